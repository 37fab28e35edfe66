// Only the user's own FlightGear is read: a listener of another user on the
// port is refused before a byte is sent.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../simlink/test_support.h"
#include "fake_flightgear.h"
#include "fg_bridge.h"
#include "fg_listener.h"

namespace kestrova::fg {
namespace {

using namespace std::chrono_literals;

// The forked listener drops to this uid and gid; the expected log text names it nobody, so the
// host's user database must map 65534 to that name.
constexpr uid_t kNobody = 65534;

// Builds one row in the layout of Linux /proc/net/tcp: the local address and port in hex, a zero
// remote end, a state code, and the owner's uid after the retransmit column.
std::string Entry(const std::string& local, const std::string& state, long uid) {
    return "   0: " + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000 " +
           std::to_string(uid) + "        0 12345 1 0000000000000000 100 0 0 10 0\n";
}

TEST(FindLocalListenerTest, WhoseListenerAConnectionWouldReach) {
    const std::string head = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const std::string v6Any = "00000000000000000000000000000000", v6Loop = "00000000000000000000000001000000";
    const uid_t self = 1000;
    struct Case {
        const char* what;
        std::string tcp, tcp6;
        std::string address;
        long foreign;
    };
    const std::vector<Case> cases {
        {"nothing", "", "", "", -1},
        {"ours on 127.0.0.1", Entry("0100007F:1518", "0A", 1000), "", "127.0.0.1", -1},
        {"ours on any address", Entry("00000000:1518", "0A", 1000), "", "127.0.0.1", -1},
        {"ours on IPv6 any", "", Entry(v6Any + ":1518", "0A", 1000), "127.0.0.1", -1},
        {"ours on ::1 only", "", Entry(v6Loop + ":1518", "0A", 1000), "::1", -1},
        {"another port", Entry("0100007F:1519", "0A", 1003), "", "", -1},
        {"another address", Entry("0200007F:1518", "0A", 1003), "", "", -1},
        {"a connection, not a listener", Entry("0100007F:1518", "01", 1003), "", "", -1},
        {"another user's", Entry("0100007F:1518", "0A", 1003), "", "", 1003},
        {"root's", Entry("00000000:1518", "0A", 0), "", "", 0},
        {"ours and another user's on ::1", Entry("0100007F:1518", "0A", 1000), Entry(v6Loop + ":1518", "0A", 1003),
         "", 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // found.address is where our own listener would be reached, and foreignUid is -1 unless
        // another user's listener on the port would be reached.
        const LocalListener found = FindLocalListener(0x1518, head + c.tcp, head + c.tcp6, self);
        EXPECT_EQ(found.address, c.address);
        EXPECT_EQ(found.foreignUid, c.foreign);
    }
}

// Another user listening on a port of 127.0.0.1, answering every request
// with the add-on's tree as FlightGear would.
class ForeignFlightGear {
public:
    // The answer is built before the fork so the child only replays fixed bytes; the pipe carries
    // the chosen port back and marks that the socket is already listening.
    ForeignFlightGear() {
        FakeFlightGear fg;
        const std::string tree = fg.Tree();
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tree.size()) +
                                   "\r\nConnection: close\r\n\r\n" + tree;
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            // Group goes before user because after setuid the process can no longer change its
            // group; without the privilege to do either the child exits, the parent reads no port,
            // and SetUp stops the test on port 0.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr {};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof addr;
            // sin_port is still zero from the braced initialiser, so the kernel picks a free port,
            // and getsockname reads it back.
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
                ::_exit(4);
            const int port = ntohs(addr.sin_port);
            if (::write(ready[1], &port, sizeof port) != sizeof port) ::_exit(5);
            // Each connection gets one read of the request, the fixed answer and a close; the loop
            // never ends, and the destructor kills the child.
            for (;;) {
                const int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) continue;
                char buf[4096];
                [[maybe_unused]] ssize_t n = ::recv(c, buf, sizeof buf, 0);
                n = ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        }
        ::close(ready[1]);
        // The parent closed its own write end first, so if the child exits before writing, this
        // read sees end of file instead of blocking.
        if (::read(ready[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        ::close(ready[0]);
    }
    ~ForeignFlightGear() {
        // pid_ stays -1 when the pipe or the fork failed; the child never gets here because it
        // never leaves its accept loop.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class ForeignListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);
        // A port of 0 means the child never reported a listening socket, and nothing after it
        // could mean anything.
        ASSERT_NE(foreign_.Port(), 0);
    }
    test::PrivateDirs dirs_;
    ForeignFlightGear foreign_;
};

TEST_F(ForeignListenerTest, TheBridgeRefusesAnotherUsersPort) {
    SimServer server;
    std::ostringstream log;
    FgBridge bridge(
        server,
        [&](const std::string& method, const std::string& path, const std::string& body) {
            // Each exchange goes to the foreign listener's port with default limits; the refusal
            // must come before any request is sent.
            return FlightGearExchange(foreign_.Port(), method, path, body, HttpLimits {});
        },
        log, 0ms);
    EXPECT_EQ(bridge.Step(), FgBridge::Round::Refused);
    EXPECT_EQ(bridge.Step(), FgBridge::Round::Refused);
    // Two refusals in a row still never open the simulator window, and nothing is served.
    EXPECT_FALSE(bridge.Serving());
    EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
    const std::string said = "port " + std::to_string(foreign_.Port()) +
                             " on this machine is held by user nobody (uid 65534), not by you";
    EXPECT_NE(log.str().find(said), std::string::npos) << log.str();
    // The first and last occurrence being the same shows the refusal was logged once across both
    // rounds.
    EXPECT_EQ(log.str().find(said), log.str().rfind(said)) << "said once";
}

TEST_F(ForeignListenerTest, RecordSaysWhyNothingIsRecorded) {
    const std::string port = std::to_string(foreign_.Port());
    ::setenv("KESTROVA_FLIGHTGEAR_PORT", port.c_str(), 1);
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    // Exit status 1 with the reasons below on standard error, and no FS98.log in the working
    // directory.
    EXPECT_EQ(cli.Wait(30s), 1);
    ::unsetenv("KESTROVA_FLIGHTGEAR_PORT");
    EXPECT_NE(cli.Err().find("held by user nobody (uid 65534), not by you"), std::string::npos) << cli.Err();
    EXPECT_NE(cli.Err().find("the port of localhost:" + port + " belongs to another user"), std::string::npos)
        << cli.Err();
    EXPECT_NE(cli.Err().find("FS not Running"), std::string::npos);
    EXPECT_FALSE(test::FileExists(dirs_.WorkFile("FS98.log")));
}

}  // namespace
}  // namespace kestrova::fg
