// The bridge program against a FlightGear that misbehaves on purpose, with a
// recorder linked throughout: the bridge stays within its bounds of memory
// and time, comes back when FlightGear does, and the record holds only what
// the pilot pressed. Also the bridge's end on a signal.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../simlink/test_support.h"
#include "fake_flightgear.h"
#include "fg_bridge.h"
#include "simlink/recorder.h"

namespace kestrova::fg {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the bridge process has used so far.
struct Figures {
    long peakKiB = -1;     // VmHWM
    double cpuSeconds = -1;  // user + system
};

Figures FiguresOf(pid_t pid) {
    Figures f;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) f.peakKiB = std::stol(line.substr(6));
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(all.substr(close + 2));
        std::string field;
        std::vector<std::string> fields;
        while (rest >> field) fields.push_back(field);
        // Fields 14 and 15 of the line; the list starts at field 3.
        if (fields.size() > 12)
            f.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return f;
}

// Bounds for the bridge whatever FlightGear sends: memory several times what
// it needs at rest, CPU a small part of the time a hostile answer lasts.
constexpr long kMaxPeakKiB = 64 * 1024;
constexpr double kMaxCpuShare = 0.25;

class HostileFlightGearTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);
        ASSERT_NE(server_.Port(), 0);
    }
    void TearDown() override { IpcClose(); }

    std::unique_ptr<test::Child> StartBridge() {
        auto bridge = std::make_unique<test::Child>(
            std::vector<std::string> {KESTROVA_FGBRIDGE, "--port", std::to_string(server_.Port())});
        EXPECT_TRUE(test::WaitForSimulator(10s)) << bridge->Err();
        return bridge;
    }
    bool WaitShown(size_t n, std::chrono::milliseconds timeout = 10s) {
        const auto deadline = Clock::now() + timeout;
        while (fg_.Shown().size() < n) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // Waits until the bridge has read FlightGear a few more times.
    void WaitReads(int n) {
        const int until = server_.Requests() + n;
        for (int i = 0; i < 500 && server_.Requests() < until; ++i) std::this_thread::sleep_for(10ms);
    }

    // Records a flight through the bridge: hostile() runs while the recorder
    // is linked and greeted; the pilot then presses the waypoint key once and
    // the end key. Returns the record.
    std::string Fly(const std::function<void()>& hostile) {
        test::TitleLetters titles;
        AppContext context;
        context.workingDirectory = dirs_.Work();
        RecorderOptions options;
        options.pollPause = 20ms;
        CallQueue queue;
        TTest2000 recorder(context, titles, queue, options);
        std::thread serve([&] { test::ServeUntilFinished(queue, recorder, 90s); });
        if (WaitShown(1)) {
            hostile();
            fg_.Set([](FakeFlightGear& f) { f.waypointsText.clear(), f.waypoints += 1; });
            if (WaitShown(2, 30s)) fg_.Set([](FakeFlightGear& f) { f.ends += 1; });
        }
        serve.join();
        WaitShown(3, 5s);  // the goodbye goes with the bridge's next round
        EXPECT_EQ(recorder.Outcome(), RecorderOutcome::Completed);
        // The link never broke: no error title between connected and prepared.
        EXPECT_EQ(titles.list, "CP");
        EXPECT_EQ(fg_.Shown(), (std::vector<std::string> {"Welcome on board by Altamarinola Airlines and Kestrova 2002|5",
                                                          "REGISTERED WAYPOINT #1|5", "END CONNECTION, GOODBYE|5"}));
        return test::ReadFile(dirs_.WorkFile("FS98.log"));
    }

    test::PrivateDirs dirs_;
    FakeFlightGear fg_;
    FakeFlightGearServer server_ {fg_};
};

TEST_F(HostileFlightGearTest, HostileAnswersCostLittleAndPassOver) {
    struct Case {
        const char* what;
        FakeFlightGearServer::Answerer answer;
        std::string said;                     // in the bridge's words
        std::chrono::milliseconds within;     // from the first hostile answer
    };
    const std::vector<Case> cases {
        {"chunk size near 2^64", hostile::ChunkOverflow, "no answer from FlightGear (", 3s},
        {"endless body", hostile::EndlessBody, "no answer from FlightGear (answer larger than 1048576 bytes)", 3s},
        {"endless header", hostile::EndlessHeader, "no answer from FlightGear (answer header larger than 16384 bytes)",
         3s},
        // Silence is waited out for the time a slow simulator frame may take.
        {"silence", hostile::Silence, "no answer from FlightGear (no answer within 10000 ms)", 13s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fg_.Set([](FakeFlightGear& f) { f.shown.clear(); });
        const auto bridge = StartBridge();
        const pid_t id = bridge->Id();
        Figures before, after;
        std::chrono::milliseconds took {};
        const std::string record = Fly([&] {
            before = FiguresOf(id);
            const auto start = Clock::now();
            server_.Hostile(c.answer);
            EXPECT_TRUE(bridge->WaitForError(c.said, c.within + 2s)) << bridge->Err();
            took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            // The bridge keeps asking, and keeps getting the same: nothing piles up.
            WaitReads(2);
            after = FiguresOf(id);
            server_.Hostile(nullptr);
            const double share = (after.cpuSeconds - before.cpuSeconds) /
                                 std::chrono::duration<double>(Clock::now() - start).count();
            const std::string& err = bridge->Err();
            const size_t at = err.find(c.said);
            std::cout << "[ figures  ] " << c.what << ": \""
                      << (at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at)) << "\" after "
                      << took.count() << " ms, peak "
                      << after.peakKiB << " KiB (at rest " << before.peakKiB << " KiB), CPU "
                      << after.cpuSeconds - before.cpuSeconds << " s = " << static_cast<int>(share * 100)
                      << " % of the hostile phase" << std::endl;
            EXPECT_LT(took, c.within);
            EXPECT_GT(after.peakKiB, 0);
            EXPECT_LT(after.peakKiB, kMaxPeakKiB);
            EXPECT_LT(share, kMaxCpuShare);
        });
        EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
        bridge->Kill(SIGTERM);
        EXPECT_EQ(bridge->Wait(2s), 0) << bridge->Err();
        EXPECT_EQ(bridge->Err().find(c.said), bridge->Err().rfind(c.said)) << "said once: " << bridge->Err();
    }
}

TEST_F(HostileFlightGearTest, KeyCountersThatJumpOrFallPressNothing) {
    fg_.Set([](FakeFlightGear& f) { f.waypoints = 1; });
    const auto bridge = StartBridge();
    const pid_t id = bridge->Id();
    Figures before, after;
    const std::string record = Fly([&] {
        before = FiguresOf(id);
        const auto start = Clock::now();
        for (const char* count : {"1000000", "2", "1000000000000000", "1e300", "3", "0"}) {
            fg_.Set([&](FakeFlightGear& f) { f.waypointsText = count; });
            WaitReads(3);
            // Hold on a little: a press replayed from the jump would come now.
            std::this_thread::sleep_for(150ms);
        }
        fg_.Set([](FakeFlightGear& f) { f.waypoints = 0; });
        after = FiguresOf(id);
        std::cout << "[ figures  ] key counters: peak " << after.peakKiB << " KiB, CPU "
                  << after.cpuSeconds - before.cpuSeconds << " s in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() << " ms"
                  << std::endl;
        EXPECT_LT(after.peakKiB, kMaxPeakKiB);
        EXPECT_EQ(fg_.Shown().size(), 1u) << "no waypoint registered";
    });
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
    bridge->Kill(SIGTERM);
    EXPECT_EQ(bridge->Wait(2s), 0);
    for (const char* said : {"waypoint key count went from 1 to 1000000: taken for no press",
                             "waypoint key count went from 1000000 to 2: taken for no press",
                             "waypoint key count unreadable: taken for no press",
                             "waypoint key count went from 3 to 0: taken for no press"})
        EXPECT_NE(bridge->Err().find(said), std::string::npos) << said << "\n" << bridge->Err();
}

// A signal while FlightGear takes its time over a frame: the bridge gives up
// the read, shows the texts it still holds, removes its socket and ends
// with status 0, all within a second.
TEST_F(HostileFlightGearTest, SignalsEndTheBridgeCleanlyMidExchange) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fg_.Set([](FakeFlightGear& f) { f.shown.clear(), f.frameTime = 0ms; });
        const auto bridge = StartBridge();
        const SimWindow window = FindSimulatorWindow(kFsInfo.windowClass);
        ASSERT_TRUE(window);
        ASSERT_TRUE(test::FileExists(window.address));
        fg_.Set([](FakeFlightGear& f) { f.frameTime = 20s; });
        std::this_thread::sleep_for(300ms);  // the next read has begun and waits for its frame
        const int requests = server_.Requests();
        const std::string goodbye = "END CONNECTION, GOODBYE";
        const uint16_t seconds = 5;
        ASSERT_TRUE(IpcOpen(window, 65536, 2000));
        ASSERT_TRUE(IpcBegin() && IpcWrite(kMessageControlOffset, 2, &seconds) &&
                    IpcWrite(kMessageTextOffset, static_cast<uint32_t>(goodbye.size() + 1), goodbye.c_str()) &&
                    IpcProcess());
        IpcClose();
        EXPECT_EQ(server_.Requests(), requests) << "still in the same read";
        const auto start = Clock::now();
        bridge->Kill(signal);
        EXPECT_EQ(bridge->Wait(5s), 0) << bridge->Err();
        EXPECT_LT(Clock::now() - start, 1s);
        EXPECT_EQ(fg_.Shown(), std::vector<std::string> {"END CONNECTION, GOODBYE|5"}) << bridge->Err();
        EXPECT_FALSE(test::FileExists(window.address));
        EXPECT_FALSE(FindSimulatorWindow(kFsInfo.windowClass));
    }
}

}  // namespace
}  // namespace kestrova::fg
