// FlightGear's bridge started by the recorder's callers: the library call
// with the real bridge program against a fake FlightGear over HTTP, and
// kestrova-cli record, which finds the bridge beside itself in the build tree.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "../simlink/test_support.h"
#include "fake_flightgear.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "simlink/flightgear_autostart.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Bridge processes reading FlightGear on this port, found by their command
// line (every test uses a port of its own).
int BridgesFor(int port) {
    // Counts processes whose program path ends in kestrova-fgbridge and whose arguments hold
    // "--port" followed by this port; returns -1 when /proc cannot be opened.
    int count = 0;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return -1;
    while (dirent* entry = ::readdir(proc)) {
        // Only /proc entries whose name starts with a digit are taken as processes; all others are
        // skipped.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string cmdline = test::ReadFile(std::string("/proc/") + entry->d_name + "/cmdline");
        // cmdline holds the arguments separated by NUL bytes, so the first argument runs up to the
        // first NUL.
        const std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
        // 17 is the length of "kestrova-fgbridge". The search needs a NUL on both sides of the
        // port, so that port 540 does not match an argument of 5400.
        if (argv0.size() >= 17 && argv0.compare(argv0.size() - 17, 17, "kestrova-fgbridge") == 0 &&
            cmdline.find(std::string("--port\0", 7) + std::to_string(port) + '\0') != std::string::npos)
            ++count;
    }
    ::closedir(proc);
    return count;
}

bool WaitForNoBridge(int port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polls every 20 ms. A result of -1 from an unreadable /proc also keeps the loop waiting, so
    // in that case it returns false at the deadline.
    while (BridgesFor(port) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(FlightGearOptionsTest, PortComesFromTheEnvironmentValue) {
    struct Case {
        std::string value;
        bool enabled;
        int port;
        bool problem;
    };
    // An empty value means the default port 5400, and "off" or "0" turn the bridge off with no
    // problem. A value of 65536, a sign, other characters or a leading space also turn it off, but
    // with a problem that names the variable, and the port stays 5400.
    for (const Case& c : std::vector<Case> {{"", true, 5400, false},
                                            {"5401", true, 5401, false},
                                            {"65535", true, 65535, false},
                                            {"off", false, 5400, false},
                                            {"0", false, 5400, false},
                                            {"65536", false, 5400, true},
                                            {"-1", false, 5400, true},
                                            {"54x", false, 5400, true},
                                            {" 5400", false, 5400, true}}) {
        SCOPED_TRACE("'" + c.value + "'");
        const FlightGearOptions options = FlightGearOptionsFrom(c.value);
        EXPECT_EQ(options.enabled, c.enabled);
        EXPECT_EQ(options.port, c.port);
        EXPECT_EQ(!options.problem.empty(), c.problem) << options.problem;
        if (c.problem) {
            EXPECT_NE(options.problem.find("KESTROVA_FLIGHTGEAR_PORT"), std::string::npos);
        }
    }
}

class AutostartTest : public ::testing::Test {
protected:
    // The locale variable is set for this process and for every program it starts. The options
    // point the bridge at the fake server's port and at the built bridge program.
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);
        ASSERT_NE(server_.Port(), 0);
        options_.port = server_.Port();
        options_.bridge = KESTROVA_FGBRIDGE;
        options_.wait = 30s;  // a bound for a busy test machine; the link comes far sooner
    }
    void TearDown() override { IpcClose(); }

    test::PrivateDirs dirs_;
    // fg_ is declared before server_, which keeps a reference to it. So fg_ is built first and
    // destroyed last, after the server's destructor has joined its thread.
    fg::FakeFlightGear fg_;
    fg::FakeFlightGearServer server_ {fg_};
    FlightGearOptions options_;
};

TEST_F(AutostartTest, StartsTheBridgeWhenFlightGearAnswersAndEndsItWithTheCaller) {
    // The window must be absent at first, so that finding it afterwards shows this start made it.
    ASSERT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
    auto autostart = std::make_unique<FlightGearAutostart>(options_);
    // "stale" checks that a successful call clears the reason text rather than leaving the old
    // one.
    std::string why = "stale";
    ASSERT_TRUE(autostart->FindOrStartSimulator(why)) << why;
    EXPECT_EQ(why, "");
    EXPECT_TRUE(FindSimulatorWindow(kFsInfo.windowClass));
    const long id = autostart->BridgeId();
    EXPECT_NE(id, 0);
    EXPECT_EQ(BridgesFor(options_.port), 1);
    // Asked again (a second Connect): the window is there, nothing more is started.
    EXPECT_TRUE(autostart->FindOrStartSimulator(why));
    EXPECT_EQ(autostart->BridgeId(), id);
    EXPECT_EQ(BridgesFor(options_.port), 1);

    // Destroying the autostart must end the bridge it started, so the window and the process are
    // gone right after the reset.
    autostart.reset();
    EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
    EXPECT_EQ(BridgesFor(options_.port), 0);
    // kill with signal 0 only checks that the process exists. ESRCH means no process has this id,
    // so the child was also waited for and left no zombie.
    EXPECT_EQ(::kill(static_cast<pid_t>(id), 0), -1);  // reaped, not a zombie
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(AutostartTest, WithoutFlightGearTheBridgeEndsAtOnce) {
    // Nothing on the port, and a server that takes the request but never answers.
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "silent server" : "closed port");
        // With running false the fake closes each connection without an answer, which makes the
        // silent server. The other pass uses a port where nothing listens.
        fg_.Set([](fg::FakeFlightGear& f) { f.running = false; });
        FlightGearOptions options = options_;
        if (!listening) options.port = fg::ClosedPort();
        // Far more than the bridge's own first request may take: the bridge's
        // end is the answer, not the wait running out.
        options.wait = 60s;
        FlightGearAutostart autostart(options);
        const auto start = std::chrono::steady_clock::now();
        std::string why;
        EXPECT_FALSE(autostart.FindOrStartSimulator(why));
        // Returning well before the 60 s wait shows the call gave up because the bridge exited.
        // Both cases give the same message.
        EXPECT_LT(std::chrono::steady_clock::now() - start, options.wait);
        const std::string port = std::to_string(options.port);
        EXPECT_EQ(why, "FlightGear does not answer on localhost:" + port + " (fgfs --httpd=" + port + ")");
        EXPECT_EQ(autostart.BridgeId(), 0);
        EXPECT_EQ(BridgesFor(options.port), 0);
        EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
    }
}

TEST_F(AutostartTest, ABridgeWaitingForTheAircraftIsKeptAndUsedLater) {
    fg_.Set([](fg::FakeFlightGear& f) { f.ready = false; });
    // A short wait, so that the first call returns while the fake still reports not ready.
    options_.wait = 1500ms;
    FlightGearAutostart autostart(options_);
    std::string why;
    EXPECT_FALSE(autostart.FindOrStartSimulator(why));
    EXPECT_NE(why.find("FlightGear answers on localhost:" + std::to_string(options_.port) +
                       ", but the simulator link is not served yet"),
              std::string::npos)
        << why;
    // The failed call leaves its bridge running, so BridgeId stays non-zero. The second call, made
    // once ready is set and the wait is longer through Options(), reuses that bridge instead of
    // starting another.
    const long id = autostart.BridgeId();
    EXPECT_NE(id, 0);
    fg_.Set([](fg::FakeFlightGear& f) { f.ready = true; });
    autostart.Options().wait = 30s;
    EXPECT_TRUE(autostart.FindOrStartSimulator(why)) << why;
    EXPECT_EQ(autostart.BridgeId(), id);
    EXPECT_EQ(BridgesFor(options_.port), 1);
}

TEST_F(AutostartTest, ABridgeStartedByHandIsUsed) {
    // A bridge started outside the autostart, awaited until its simulator window shows.
    test::Child byHand({KESTROVA_FGBRIDGE, "--port", std::to_string(options_.port)});
    ASSERT_TRUE(test::WaitForSimulator(10s)) << byHand.Err();
    FlightGearAutostart autostart(options_);
    std::string why;
    EXPECT_TRUE(autostart.FindOrStartSimulator(why));
    // BridgeId stays 0: the autostart found the running bridge and started none of its own.
    EXPECT_EQ(autostart.BridgeId(), 0);
    EXPECT_EQ(BridgesFor(options_.port), 1);
}

// Each case fails before any bridge starts. Turned off gives no reason, an unreadable setting
// repeats the problem text, and a missing program gives the start error.
TEST_F(AutostartTest, NothingStartsWhenTurnedOffOrWithoutTheProgram) {
    struct Case {
        const char* name;
        std::function<void(FlightGearOptions&)> change;
        std::string why;
    };
    const std::vector<Case> cases {
        {"turned off", [](FlightGearOptions& o) { o.enabled = false; }, ""},
        {"unreadable setting", [](FlightGearOptions& o) { o = FlightGearOptionsFrom("x"); },
         "KESTROVA_FLIGHTGEAR_PORT is neither a port number nor off: x"},
        {"no program", [](FlightGearOptions& o) { o.bridge = "/nonexistent/kestrova-fgbridge"; },
         "cannot start /nonexistent/kestrova-fgbridge: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightGearOptions options = options_;
        c.change(options);
        FlightGearAutostart autostart(options);
        std::string why;
        EXPECT_FALSE(autostart.FindOrStartSimulator(why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(autostart.BridgeId(), 0);
        EXPECT_EQ(BridgesFor(options_.port), 0);
        EXPECT_EQ(server_.Requests(), 0);  // FlightGear was not even asked
    }
}

// kestrova-cli record, as the pilot runs it with FlightGear up.
class CliAutostartTest : public AutostartTest {
protected:
    void SetUp() override {
        AutostartTest::SetUp();
        // The variable is saved before the test's port replaces it, and it is set back in
        // TearDown.
        oldPort_ = platform::EnvironmentValue("KESTROVA_FLIGHTGEAR_PORT");
        ::setenv("KESTROVA_FLIGHTGEAR_PORT", std::to_string(options_.port).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("KESTROVA_FLIGHTGEAR_PORT", oldPort_.c_str(), 1);
        AutostartTest::TearDown();
    }
    // Polls every 10 ms, up to 1000 times (about ten seconds), until the fake has shown at least n
    // messages.
    bool WaitShown(size_t n) {
        for (int i = 0; i < 1000 && fg_.Shown().size() < n; ++i) std::this_thread::sleep_for(10ms);
        return fg_.Shown().size() >= n;
    }
    std::string oldPort_;
};

TEST_F(CliAutostartTest, RecordStartsTheBridgeAndEndsItOnExit) {
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    ASSERT_TRUE(cli.WaitForOutput("Connected with", 20s)) << cli.Out() << cli.Err();
    EXPECT_EQ(BridgesFor(options_.port), 1);
    // Waits for the first message shown through the fake, then turns the waypoint key counter and
    // waits for a second message.
    ASSERT_TRUE(WaitShown(1));
    fg_.Set([](fg::FakeFlightGear& f) { f.waypoints += 1; });
    ASSERT_TRUE(WaitShown(2));
    // Turning the end counter ends the recording; the command must then exit with status 0.
    fg_.Set([](fg::FakeFlightGear& f) { f.ends += 1; });
    ASSERT_EQ(cli.Wait(30s), 0) << cli.Err();
    // (The fake gives no FlightGear version: the interface version reads 0.)
    EXPECT_EQ(cli.Out(),
              "Altamarinola Reporter 2002 -->Connected with Any  IPC 0.000\n"
              "Altamarinola Reporter 2002 -->file prepared by thread\n");
    const std::string record = test::ReadFile(dirs_.WorkFile("FS98.log"));
    // The bridge's own words come on the command's standard error.
    EXPECT_NE(cli.Err().find("kestrova-fgbridge: FlightGear answers, serving the simulator link"), std::string::npos)
        << cli.Err();
    // After one waypoint key and one end, the log holds exactly one line.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
    // Ended before the command returned: no window, no process left.
    EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
    EXPECT_EQ(BridgesFor(options_.port), 0);
}

TEST_F(CliAutostartTest, RecordWithoutFlightGearFailsAsBefore) {
    const std::string port = std::to_string(fg::ClosedPort());
    ::setenv("KESTROVA_FLIGHTGEAR_PORT", port.c_str(), 1);
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    // Exit status 1. The bridge's reason is printed before the command's own "FS not Running"
    // line, and no bridge is left on that port.
    EXPECT_EQ(cli.Wait(30s), 1);
    EXPECT_EQ(cli.Err(), "FlightGear does not answer on localhost:" + port + " (fgfs --httpd=" + port +
                             ")\nFS not Running\n");
    EXPECT_EQ(cli.Out(), "");
    EXPECT_EQ(BridgesFor(std::stoi(port)), 0);

    // Turned off: the message alone, as where no bridge exists.
    ::setenv("KESTROVA_FLIGHTGEAR_PORT", "off", 1);
    // With "off", only the command's own line appears, and the fake gets no request.
    test::Child off({KESTROVA_CLI, "record"}, dirs_.Work());
    EXPECT_EQ(off.Wait(30s), 1);
    EXPECT_EQ(off.Err(), "FS not Running\n");
    EXPECT_EQ(server_.Requests(), 0);
}

// The link's shared-memory objects of a process, as the block names carry its id.
std::vector<std::string> SharedMemoryOf(pid_t pid) {
    // The prefix carries the id in upper-case hexadecimal, so id 4660 gives "FSASMLIB:IPC:1234:".
    // It is matched at the start of each name in /dev/shm.
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "FSASMLIB:IPC:%X:", static_cast<unsigned>(pid));
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    return found;
}

// Ended by the user or the system mid-flight: the record is closed, the
// shared memory and the bridge go, within a second.
TEST_F(CliAutostartTest, RecordEndsCleanlyOnASignal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
        ASSERT_TRUE(cli.WaitForOutput("Connected with", 20s)) << cli.Out() << cli.Err();
        ASSERT_TRUE(WaitShown(1));
        fg_.Set([](fg::FakeFlightGear& f) { f.waypoints += 1; });
        ASSERT_TRUE(WaitShown(2));
        // While recording, exactly one shared-memory object carries the command's id.
        EXPECT_EQ(SharedMemoryOf(cli.Id()).size(), 1u);
        const pid_t id = cli.Id();
        const auto start = std::chrono::steady_clock::now();
        cli.Kill(signal);
        // The command ended by the signal must report 128 plus the signal's number, so SIGTERM's
        // 15 gives 143. Its shared memory, bridge and window must all be gone afterwards.
        EXPECT_EQ(cli.Wait(5s), 128 + signal) << cli.Err();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_EQ(SharedMemoryOf(id), std::vector<std::string> {});
        EXPECT_EQ(BridgesFor(options_.port), 0);
        EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
        EXPECT_EQ(cli.Out(),
                  "Altamarinola Reporter 2002 -->Connected with Any  IPC 0.000\n"
                  "Altamarinola Reporter 2002 -->file prepared by thread\n");
        const std::string record = test::ReadFile(dirs_.WorkFile("FS98.log"));
        EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
        // Clears the shown messages so that WaitShown in the next pass counts from zero again.
        fg_.Set([](fg::FakeFlightGear& f) { f.shown.clear(); });
    }
}

TEST_F(CliAutostartTest, ABridgeOutlivesNoKilledCommand) {
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    ASSERT_TRUE(cli.WaitForOutput("Connected with", 20s)) << cli.Out() << cli.Err();
    ASSERT_EQ(BridgesFor(options_.port), 1);
    cli.Kill(SIGKILL);  // no chance to end the bridge itself
    cli.Wait(10s);
    // Killed with SIGKILL, the command cannot end the bridge itself, so the bridge must exit on
    // its own within ten seconds.
    EXPECT_TRUE(WaitForNoBridge(options_.port, 10s));
    EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
}

}  // namespace
}  // namespace kestrova
