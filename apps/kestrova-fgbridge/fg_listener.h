#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "fg_http.h"

// Whose is FlightGear's port? Anyone on the machine may listen on a free port
// of localhost, and whatever answers there would feed the pilot's record. The
// bridge therefore asks only a listener of its own user, found in the
// kernel's tables of TCP sockets (/proc/net/tcp and /proc/net/tcp6).
namespace kestrova::fg {

struct LocalListener {
    // Where to connect: "127.0.0.1", or "::1" where only IPv6 listens; empty
    // when nothing listens on the port (or another user does).
    std::string address;
    // The owner of a listener that is not ours, else -1.
    long foreignUid = -1;
};

// The listener on port that a connection to 127.0.0.1 or ::1 reaches, from
// the texts of the two tables.
LocalListener FindLocalListener(int port, std::string_view tcp, std::string_view tcp6, uid_t self);

// "port 5400 on this machine is held by user nobody (uid 65534), not by you..."
std::string ForeignListenerMessage(int port, long uid);

// One exchange with the user's own FlightGear on port: refused (without a
// byte sent) when the listener belongs to another user, no answer when
// nothing listens.
HttpReply FlightGearExchange(int port, const std::string& method, const std::string& path, const std::string& body,
                             const HttpLimits& limits, const StopRequested& stop = {});

}  // namespace kestrova::fg
