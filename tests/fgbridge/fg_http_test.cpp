// One exchange against answers given whole: what comes back, and the bounds
// that keep a hostile answer from holding the bridge.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fake_flightgear.h"
#include "fg_http.h"

namespace kestrova::fg {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The answer given whole to the request; the connection closed after it
// unless kept open.
HttpReply Answer(const std::string& answer, const HttpLimits& limits, bool keepOpen = false,
                 const StopRequested& stop = {}) {
    // The lambda below answers the connection with the given bytes as they stand, so each case
    // controls every byte the client reads.
    FakeFlightGear unused;
    FakeFlightGearServer server(unused);
    server.Hostile([&](int fd, const std::atomic<bool>& stopServer) {
        // MSG_NOSIGNAL makes a send to a peer that already closed fail with an error instead of
        // raising SIGPIPE; the count sent is not checked.
        [[maybe_unused]] const ssize_t n = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        // Closing our write side gives the client end of stream right after the answer, so a body
        // without a length ends there; with keepOpen nothing more comes, and only the client's
        // time bounds or stop end the wait.
        if (!keepOpen) ::shutdown(fd, SHUT_WR);
        hostile::UntilClosed(fd, stopServer);
    });
    // One GET of kReadPath with an empty body, under the given limits and stop check.
    return HttpExchange("127.0.0.1", server.Port(), "GET", kReadPath, "", limits, stop);
}

TEST(FgHttpTest, AnswersAndTheirBounds) {
    // The limits are inclusive: 100 body bytes pass and 101 fail, as the "to the end" and "body
    // past the limit" cases show.
    HttpLimits small;
    small.maxBody = 100;
    small.maxHeader = 300;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // A status of 0 means the exchange failed; bodyOrError is then the expected error text, and an
    // empty one accepts any non-empty error.
    struct Case {
        const char* what;
        std::string answer;
        int status;
        std::string bodyOrError;
    };
    const std::vector<Case> cases {
        {"length", ok + "Content-Length: 2\r\n\r\n{}", 200, "{}"},
        {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\n{\"\r\n3\r\na\":\r\n1\r\n}\r\n0\r\n\r\n", 200,
         "{\"a\":}"},
        {"to the end", ok + "\r\n" + std::string(100, 'x'), 200, std::string(100, 'x')},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 404, ""},
        {"chunk size near 2^64", ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffec\r\nabcdef", 0, ""},
        {"chunked body cut short", ok + "Transfer-Encoding: chunked\r\n\r\n10\r\nabc", 0, ""},
        {"body past the limit", ok + "\r\n" + std::string(101, 'x'), 0, "answer larger than 100 bytes"},
        {"chunks past the limit", ok + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') + "\r\n40\r\n" +
                                      std::string(64, 'x') + "\r\n0\r\n\r\n",
         0, "answer larger than 100 bytes"},
        {"length past the limit", ok + "Content-Length: 5000\r\n\r\n", 0, "answer larger than 100 bytes"},
        {"header past the limit", ok + [] {
             // Each padding line is 11 + 20 + 2 = 33 bytes, so 20 of them make 660 header bytes,
             // past the 300 allowed.
             std::string lines;
             for (int i = 0; i < 20; ++i) lines += "X-Padding: " + std::string(20, 'a') + "\r\n";
             return lines;
         }() + "\r\n{}",
         0, "answer header larger than 300 bytes"},
        {"not HTTP", "hello\r\n\r\n{}", 0, ""},
        {"nothing", "", 0, ""},
    };
    // The cases include 0xffffffffffffffec, which is 2^64 - 20 and would wrap if added to a
    // running size; a chunk that promises 0x10 = 16 bytes but delivers 3; and two 0x40 = 64-byte
    // chunks, each under the limit but 128 together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply reply = Answer(c.answer, small);
        EXPECT_EQ(reply.status, c.status) << reply.error;
        if (c.status != 0) {
            EXPECT_EQ(reply.body, c.bodyOrError);
        } else {
            // A failed exchange hands back no partial body, only its error.
            EXPECT_TRUE(reply.body.empty());
            EXPECT_FALSE(reply.error.empty());
            if (!c.bodyOrError.empty()) {
                EXPECT_EQ(reply.error, c.bodyOrError);
            }
        }
        // Every case here reached a listener, so none is reported as refused.
        EXPECT_FALSE(reply.refused);
    }
}

TEST(FgHttpTest, SilenceAndSlownessAreBoundedInTime) {
    HttpLimits quick;
    quick.firstByte = 300ms;
    quick.whole = 800ms;
    // Nothing at all: the first-byte bound.
    auto start = Clock::now();
    // The connection stays open and nothing at all is sent, so only the first-byte bound can end
    // the wait.
    HttpReply reply = Answer("", quick, true);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.error, "no answer within 300 ms");
    // The bounds are the transfer's own, counted from a moment after ours and
    // in whole milliseconds: they may end a hair before our clock says so.
    EXPECT_GE(Clock::now() - start, 290ms);
    EXPECT_LT(Clock::now() - start, 2s);
    // A start, and never the rest: the whole-answer bound.
    start = Clock::now();
    // The header promises 10 body bytes but only "{" follows, so the first byte arrives in time
    // and the whole-answer bound of 800 ms is what ends it.
    reply = Answer("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{", quick, true);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.error, "answer not complete within 800 ms");
    EXPECT_GE(Clock::now() - start, 790ms);
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST(FgHttpTest, AStopRequestEndsTheWaitAtOnce) {
    const auto start = Clock::now();
    // The stop check turns true after 200 ms, long before the default limits would end a silent
    // wait.
    const HttpReply reply = Answer("", HttpLimits {}, true, [&] { return Clock::now() - start > 200ms; });
    EXPECT_TRUE(reply.stopped);
    EXPECT_EQ(reply.status, 0);
    // Under one second shows the stop was noticed while waiting, not only when a time bound
    // expired.
    EXPECT_LT(Clock::now() - start, 1s);
}

}  // namespace
}  // namespace kestrova::fg
