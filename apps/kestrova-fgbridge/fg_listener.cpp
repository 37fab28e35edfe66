/*
 * Decides whether the user's own process holds FlightGear's port before any byte is sent to it.
 * FlightGearExchange reads the kernel's IPv4 and IPv6 socket tables as text and passes them to
 * FindLocalListener. FindLocalListener runs Scan over both tables, keeping only listening entries
 * on the port whose local address a loopback connection reaches. The result is a refusal worded by
 * ForeignListenerMessage, a report that nothing listens, or the chosen loopback address handed to
 * HttpExchange. The tables arrive as strings, so FindLocalListener itself touches no files.
 */
#include "fg_listener.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <vector>

#include "platform/platform.h"

namespace kestrova::fg {

namespace {

// The state column's text for a listening socket, compared as text, so only this exact spelling
// matches.
constexpr std::string_view kListen = "0A";

// Local addresses, as the tables write them, that a connection to
// 127.0.0.1 reaches: 127.0.0.1 and any address, in IPv4 and as IPv6
// (mapped addresses, and the any address of a dual-stack socket).
constexpr std::string_view kReachV4[] = {"0100007F", "00000000", "0000000000000000FFFF00000100007F",
                                         "0000000000000000FFFF000000000000", "00000000000000000000000000000000"};
// ... and those that a connection to ::1 reaches.
constexpr std::string_view kReachV6[] = {"00000000000000000000000001000000", "00000000000000000000000000000000"};

// An address counts only when it is spelled exactly as one entry of the range; nothing is parsed
// or normalised.
bool OneOf(std::string_view address, const std::string_view* begin, const std::string_view* end) {
    for (const std::string_view* a = begin; a != end; ++a)
        if (address == *a) return true;
    return false;
}

// Splits on runs of spaces and tabs and drops empty fields, so a line's leading padding and column
// alignment do not shift the indexes Scan relies on.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// Looks through one table; reachV4/reachV6 tell what was found.
void Scan(std::string_view table, int port, uid_t self, LocalListener& found, bool& reachV4, bool& reachV6) {
    // The header line has "st" where the state goes, so it fails the state check and is skipped
    // like any other non-matching line.
    while (!table.empty()) {
        const size_t eol = table.find('\n');
        const std::string_view line = table.substr(0, eol);
        // The last line may lack a newline; npos then empties the table and ends the loop after
        // that line.
        table = eol == std::string_view::npos ? std::string_view() : table.substr(eol + 1);
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
        const std::vector<std::string_view> f = Fields(line);
        // Fewer than eight fields would leave the uid column f[7] out of reach.
        if (f.size() < 8 || f[3] != kListen) continue;
        const size_t colon = f[1].find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view address = f[1].substr(0, colon), portText = f[1].substr(colon + 1);
        int entryPort = 0;
        // The port follows the colon in hex, so port 5400 appears as 1518. A partly parsed number
        // or a different port skips the entry.
        if (std::from_chars(portText.data(), portText.data() + portText.size(), entryPort, 16).ptr !=
                portText.data() + portText.size() ||
            entryPort != port)
            continue;
        const bool v4 = OneOf(address, std::begin(kReachV4), std::end(kReachV4));
        const bool v6 = OneOf(address, std::begin(kReachV6), std::end(kReachV6));
        // Listeners bound to any other local address are not reached by a loopback connection and
        // are ignored.
        if (!v4 && !v6) continue;
        long uid = -1;
        if (std::from_chars(f[7].data(), f[7].data() + f[7].size(), uid).ptr != f[7].data() + f[7].size()) uid = -1;
        if (uid != static_cast<long>(self)) {
            // Only the first foreign owner is kept for the message. Later ones change nothing,
            // since one is enough to refuse.
            if (found.foreignUid < 0) found.foreignUid = uid;
            continue;
        }
        // Own listeners only widen what is reachable. A mapped or dual-stack entry found in tcp6
        // also sets reachV4.
        reachV4 = reachV4 || v4;
        reachV6 = reachV6 || v6;
    }
}

}  // namespace

LocalListener FindLocalListener(int port, std::string_view tcp, std::string_view tcp6, uid_t self) {
    LocalListener found;
    bool reachV4 = false, reachV6 = false;
    // Both tables share found and the two flags. A foreign listener in either table refuses, and
    // reachV4 from either table is enough to choose 127.0.0.1.
    Scan(tcp, port, self, found, reachV4, reachV6);
    Scan(tcp6, port, self, found, reachV4, reachV6);
    // One foreign listener is enough to refuse: which of two the kernel picks
    // for a connection is not ours to know.
    if (found.foreignUid >= 0) return found;
    if (reachV4) found.address = "127.0.0.1";
    else if (reachV6) found.address = "::1";
    return found;
}

std::string ForeignListenerMessage(int port, long uid) {
    // Falls back to the bare number when the uid is negative or the password lookup fails or finds
    // no entry.
    std::string who = "uid " + std::to_string(uid);
    passwd entry {};
    passwd* result = nullptr;
    // Fixed scratch space for getpwuid_r. A record that does not fit makes the call fail, and the
    // plain uid text is used.
    std::vector<char> buffer(16384);
    if (uid >= 0 && ::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr)
        who = "user " + std::string(result->pw_name) + " (" + who + ")";
    return "port " + std::to_string(port) + " on this machine is held by " + who +
           ", not by you: it is not your FlightGear, and nothing is read from it. Start FlightGear with another "
           "port (fgfs --httpd=PORT, KESTROVA_FLIGHTGEAR_PORT=PORT)";
}

HttpReply FlightGearExchange(int port, const std::string& method, const std::string& path, const std::string& body,
                             const HttpLimits& limits, const StopRequested& stop) {
    std::string tcp, tcp6;
    // A table that cannot be read (no IPv6) holds no listener.
    const bool v4Table = platform::ReadWholeFile("/proc/net/tcp", tcp);
    const bool v6Table = platform::ReadWholeFile("/proc/net/tcp6", tcp6);
    HttpReply reply;
    // Refuses only when neither table can be read. With one readable table, the other stays an
    // empty string and holds no listener.
    if (!v4Table && !v6Table) {
        reply.refused = true;
        reply.error = "cannot tell who listens on port " + std::to_string(port) + ": /proc/net/tcp is not readable";
        return reply;
    }
    // Listeners count as own only when their uid equals this process's effective uid.
    const LocalListener listener = FindLocalListener(port, tcp, tcp6, ::geteuid());
    if (listener.foreignUid >= 0) {
        reply.refused = true;
        reply.error = ForeignListenerMessage(port, listener.foreignUid);
        return reply;
    }
    // Not a refusal: status stays 0 with an error, the same shape of reply as a failed connection.
    if (listener.address.empty()) {
        reply.error = "nothing listens on port " + std::to_string(port);
        return reply;
    }
    // Connects to the address the tables chose, with the caller's limits and stop.
    return HttpExchange(listener.address, port, method, path, body, limits, stop);
}

}  // namespace kestrova::fg
