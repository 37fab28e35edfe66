#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// One HTTP/1.1 exchange with FlightGear's property server, a connection per
// exchange (the server is on the same machine, so a connection costs nothing
// next to the simulator frame each request waits for). The transfer itself is
// libcurl's; every exchange is bounded in time and size, so that whatever
// answers on the port cannot hold the bridge or fill its memory.
namespace kestrova::fg {

struct HttpReply {
    int status = 0;       // 0 when no answer came
    std::string body;
    std::string error;    // why no answer came
    bool refused = false;  // not asked at all: the port is not the user's own
    bool stopped = false;  // given up on a stop request, not for FlightGear's fault
};

struct HttpLimits {
    std::chrono::milliseconds connect {2000};
    // FlightGear answers once a frame; a software-rendered frame on a busy
    // machine can take seconds.
    std::chrono::milliseconds firstByte {10000};
    std::chrono::milliseconds whole {15000};
    // The add-on's whole tree is a few kilobytes; FlightGear's largest
    // subtrees a test reads stay far below these.
    size_t maxHeader = 16 * 1024;
    size_t maxBody = 1024 * 1024;
};

// Asked between reads and while waiting: true ends the exchange at once.
using StopRequested = std::function<bool()>;

// The exchange with the server at address ("127.0.0.1" or "::1") and port.
HttpReply HttpExchange(const std::string& address, int port, const std::string& method, const std::string& path,
                       const std::string& body, const HttpLimits& limits, const StopRequested& stop = {});

}  // namespace kestrova::fg
