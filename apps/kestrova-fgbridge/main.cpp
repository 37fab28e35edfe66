// kestrova-fgbridge: the simulator's side of the link, fed by FlightGear.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <algorithm>
#include <thread>

#include "core/version.h"
#include "fg_bridge.h"
#include "fg_listener.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

extern "C" void OnSignal(int) { gStop = 1; }

void PrintUsage(std::ostream& out) {
    out << "usage: kestrova-fgbridge [--port PORT] [--exit-without-flightgear] [--exit-with-parent]\n"
           "       kestrova-fgbridge --version\n\n"
           "Serves the simulator link for Kestrova from a running FlightGear, read through its\n"
           "property server (fgfs --httpd=PORT, default 5400, on localhost) and the Kestrova add-on\n"
           "(fgfs --addon=DIR, DIR being the add-on folder shipped with Kestrova). Waits for\n"
           "FlightGear to answer and closes the link when it stops answering. Only a FlightGear of\n"
           "your own user is read: a port that another user listens on is refused.\n"
           "In FlightGear, Ctrl-K registers a waypoint and Ctrl-E ends the recording.\n\n"
           "  --exit-without-flightgear  end at once, quietly, with status 3 when FlightGear does not\n"
           "                             answer the first request (later silences are waited out),\n"
           "                             with status 4 when the port is another user's\n"
           "  --exit-with-parent         end when the program that started this one ends\n"
           "Kestrova starts the bridge itself with both options when FlightGear answers.\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestrova;
    int port = 5400;
    bool exitWithoutFlightGear = false;
    bool exitWithParent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (arg == "--version") {
            std::cout << "kestrova-fgbridge " << kVersion << "\n";
            return 0;
        }
        if (arg == "--exit-without-flightgear") {
            exitWithoutFlightGear = true;
            continue;
        }
        if (arg == "--exit-with-parent") {
            exitWithParent = true;
            continue;
        }
        if (arg == "--port" && i + 1 < argc) {
            const std::string value = argv[++i];
            char* end = nullptr;
            const long p = std::strtol(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == '\0' && p > 0 && p < 65536) {
                port = static_cast<int>(p);
                continue;
            }
        }
        PrintUsage(std::cerr);
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    // The parent as it is now: a parent that ends leaves this process to
    // another one, and getppid() changes.
    const pid_t parent = ::getppid();
    // The first round's words are held back: a bridge started on the chance
    // that FlightGear runs ends silently when it does not.
    std::ostringstream firstRound;
    std::ostream log(exitWithoutFlightGear ? firstRound.rdbuf() : std::cerr.rdbuf());

    const auto stopping = [&] { return gStop != 0 || (exitWithParent && ::getppid() != parent); };
    // Once asked to stop, the texts still held get what is left of this, all
    // together: the program ends within a second, whatever FlightGear does.
    const auto kFinishTime = std::chrono::milliseconds(600);
    std::chrono::steady_clock::time_point finishBy {};
    SimServer server;
    fg::FgBridge bridge(
        server,
        [&](const std::string& method, const std::string& path, const std::string& body) {
            fg::HttpLimits limits;
            if (finishBy == std::chrono::steady_clock::time_point {})
                return fg::FlightGearExchange(port, method, path, body, limits, stopping);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(finishBy - std::chrono::steady_clock::now());
            if (left.count() <= 0) return fg::HttpReply {0, "", "no time left"};
            limits.connect = limits.firstByte = limits.whole = std::min(limits.whole, left);
            return fg::FlightGearExchange(port, method, path, body, limits);
        },
        log);
    log << "kestrova-fgbridge: reading FlightGear at localhost:" << port << std::endl;
    bool first = true;
    while (!stopping()) {
        const fg::FgBridge::Round round = bridge.Step();
        if (first && exitWithoutFlightGear) {
            if (round == fg::FgBridge::Round::NoAnswer) return 3;
            if (round == fg::FgBridge::Round::Refused) {
                std::cerr << firstRound.str() << std::flush;
                return 4;
            }
            std::cerr << firstRound.str() << std::flush;
            log.rdbuf(std::cerr.rdbuf());
        }
        first = false;
        // FlightGear answers once a frame; between frames there is nothing new.
        // Slept in slices, so that a stop request ends the bridge at once.
        const int slices = round == fg::FgBridge::Round::Served ? 1 : 10;
        for (int i = 0; i < slices && !stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    finishBy = std::chrono::steady_clock::now() + kFinishTime;
    bridge.Finish();
    return 0;
}
