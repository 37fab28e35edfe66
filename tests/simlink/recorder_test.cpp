/*
 * Tests the flight recorder against an in-process simulator server. In each fixture test a
 * TTest2000 recorder polls the server, its status callbacks are queued on a CallQueue and served
 * on the test's thread, and a second thread plays the pilot by setting simulator values and
 * pressing the waypoint key at 0x3210 and the end key at 0x3214. The fixture gathers the messages
 * the server shows under a mutex and the status titles in Titles. Each test then checks the
 * FS98.log text, the messages, the titles and the recorder's outcome. Further cases cover
 * resuming, a simulator restart, failed polls, locking of the record, a second recorder,
 * termination and the order of StartRecording's checks.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <sys/file.h>
#endif

#include <gtest/gtest.h>

#include "core/error.h"
#include "simlink/flight_record_file.h"
#include "simlink/ipc_client.h"
#include "simlink/recorder.h"
#include "simlink/recording.h"
#include "simlink/sim_server.h"
#include "test_support.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// One whole unit in the 64-bit offsets, whose whole part sits in the high 32 bits: 1524 * kOne is
// 1524 m, which the first record line shows as 5000 ft.
constexpr int64_t kOne = int64_t {1} << 32;
// The exact titles the recorder reports; the tests compare them after the one-letter prefix that
// Titles adds.
const std::string kConnected = "Altamarinola Reporter 2002 -->Connected with FS2K  IPC 2.690b";
const std::string kPrepared = "Altamarinola Reporter 2002 -->file prepared by thread";
const std::string kError = "Altamarinola Reporter 2002 -->error in thread FS2000";

// Collects the status titles and checks that each ran on the test's thread.
class Titles final : public RecorderStatus {
public:
    // Each kind gets its own letter (C, P, E) so that one list keeps both the kind and the order
    // of the reports.
    void ReportConnected(const std::string& t) override { Add("C " + t); }
    void ReportFilePrepared(const std::string& t) override { Add("P " + t); }
    void ReportThreadError(const std::string& t) override { Add("E " + t); }
    std::vector<std::string> list;
    // Taken when the fixture is built on the test's thread, so any callback that runs elsewhere
    // sets offThread.
    std::thread::id caller = std::this_thread::get_id();
    bool offThread = false;

private:
    void Add(const std::string& t) {
        if (std::this_thread::get_id() != caller) offThread = true;
        list.push_back(t);
    }
};

// Gives each server the two values a flight needs before the recorder connects; the restart test
// calls it again for the new server.
void SetFlight(SimServer& sim) {
    sim.Set<uint32_t>(0x3304, 0x26900002);
    sim.Set<uint16_t>(0x3308, 2);
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<SimServer>();
        // Start returns an empty string on success, and any text it returns becomes the failure
        // message.
        ASSERT_EQ(server_->Start(), "");
        SetFlight(*server_);
        // Messages arrive on the server's side while the test may read them through Messages(),
        // hence the lock.
        server_->OnMessage([this](const std::string& text) {
            std::lock_guard lock(mutex_);
            messages_.push_back(text);
        });
    }
    // Closes any link a failed test left open so it cannot carry into the next test.
    void TearDown() override { IpcClose(); }

    // Runs a recorder while the simulator side plays `pilot` on another thread;
    // the status callbacks run here, on the test's thread.
    RecorderOutcome Record(uint8_t resume, const std::function<void()>& pilot) {
        AppContext context;
        context.workingDirectory = dirs_.Work();
        context.resumeConnection = resume;
        RecorderOptions options;
        // Short pauses keep each flight brief: about fifty polls a second, and reconnect attempts
        // every 50 ms.
        options.pollPause = 20ms;
        options.retryPause = 50ms;
        CallQueue queue;
        TTest2000 recorder(context, titles_, queue, options);
        std::atomic<bool> pilotDone {false};
        std::thread side([&] {
            pilot();
            pilotDone = true;
        });
        // Runs the queued status calls here until the recorder finishes, which is why offThread
        // can stay false; a 30 s limit turns a hang into a failure.
        if (!test::ServeUntilFinished(queue, recorder, 30s)) ADD_FAILURE() << "the recorder did not end";
        // The pilot thread is joined before Wait, so every simulator change has been made before
        // the outcome is read.
        side.join();
        recorder.Wait();
        return recorder.Outcome();
    }

    // Returns the whole record as text; Lines counts its '\n', and each record line ends in
    // "\r\n".
    std::string Record() const { return test::ReadFile(dirs_.WorkFile("FS98.log")); }

    std::vector<std::string> Messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    test::PrivateDirs dirs_;
    std::unique_ptr<SimServer> server_;
    Titles titles_;
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Presses the key and waits until the recorder has handled it.
void Press(SimServer& sim, uint32_t slot) {
    // Waiting for the key to be armed again means the line is written; without this the next Set
    // could change values before the recorder reads them.
    sim.PressKey(slot);
    ASSERT_TRUE(sim.AwaitKeyRearmed(slot, 10s));
}

TEST_F(RecorderTest, RecordsEachWaypointWithItsValues) {
    SimServer& sim = *server_;
    // Writes 26 bytes, the 25 characters of the title plus its terminating null; the title
    // reappears inside each record line.
    sim.Write(0x3D00, "Cessna 172, Skyhawk, N123", 26);
    const auto outcome = Record(0, [&] {
        ASSERT_TRUE(sim.AwaitConnect(10s));
        // Departure: values worked out in the record line test.
        sim.Set<uint8_t>(0x0238, 11);
        sim.Set<uint8_t>(0x0239, 7);
        sim.Set<uint8_t>(0x023B, 9);
        sim.Set<uint8_t>(0x023C, 0xEE);  // the byte after the zulu hour is not used
        sim.Set<int64_t>(0x0560, 1000000 * kOne);
        sim.Set<int64_t>(0x0568, -(int64_t {1} << 60));
        sim.Set<int64_t>(0x0570, 1524 * kOne);
        // 0x0574 is the high four bytes of 0x0570, so it gets the same whole number of metres.
        sim.Set<int32_t>(0x0574, 1524);
        sim.Set<uint32_t>(0x02B8, 120 * 256);
        // 2^30 is a quarter of the 2^32 circle, 90 degrees true (2^31 gives the climb's 180); the
        // 92 in the first line also carries the variation set at 0x02A0.
        sim.Set<uint32_t>(0x0580, 1u << 30);
        // 1250 / 100 = 12.5 miles of visibility, as shown; the climb's 5001 gives 50.01 and is
        // written as "> 50".
        sim.Set<uint16_t>(0x04C0, 1250);
        // QNH: 16213 / 16 = 1013.3, shown as 1013.
        sim.Set<uint16_t>(0x0EC6, 16213);
        // Wind direction: 43691 * 360 / 65536 = 240.0, shown as 240.
        sim.Set<uint16_t>(0x0E92, 43691);
        sim.Set<uint16_t>(0x0E90, 14);
        // Temperature: 3968 / 256 = 15.5, shown as 15, so the fraction is dropped.
        sim.Set<uint16_t>(0x0F42, 3968);
        const uint32_t fuel[14] = {8388608, 40, 4194304, 40, 8388608, 6, 8388608, 100, 2097152, 10, 0, 30, 8388608, 100};
        sim.Write(0x0B74, fuel, sizeof fuel);
        sim.Set<uint16_t>(0x0EA6, 0x6000);
        sim.Set<uint16_t>(0x02A0, 64990);
        Press(sim, 0x3210);

        // Climb: 15:42 local, zulu 13; 2000000 units north (17.99685055115354,
        // 59.8110330692124 min, 48.661984 s) on the prime meridian; 2500.5 m (8204.1405 ft); 240.5 kt raw 61568 ->
        // 480.2785; heading 180 true, no variation; visibility 50.01 mi;
        // QNH 16216 / 16 = 1013.5 -> 1014; wind 4096 -> 22.5 -> 22;
        // temperature 0 C; fuel 30 + 0 + 0 + 3 + 0 = 33; clouds 0x1000.
        sim.Set<uint8_t>(0x0238, 15);
        sim.Set<uint8_t>(0x0239, 42);
        sim.Set<uint8_t>(0x023B, 13);
        sim.Set<int64_t>(0x0560, 2000000 * kOne);
        sim.Set<int64_t>(0x0568, 0);
        sim.Set<int64_t>(0x0570, 2500 * kOne + kOne / 2);
        sim.Set<int32_t>(0x0574, 2500);
        sim.Set<uint32_t>(0x02B8, 61568);
        sim.Set<uint32_t>(0x0580, 1u << 31);
        sim.Set<uint16_t>(0x02A0, 0);
        sim.Set<uint16_t>(0x04C0, 5001);
        sim.Set<uint16_t>(0x0EC6, 16216);
        sim.Set<uint16_t>(0x0E92, 4096);
        sim.Set<uint16_t>(0x0E90, 25);
        sim.Set<uint16_t>(0x0F42, 0);
        const uint32_t fuel2[14] = {6291456, 40, 0, 40, 4194304, 6, 8388608, 100, 0, 10, 0, 30, 8388608, 100};
        sim.Write(0x0B74, fuel2, sizeof fuel2);
        sim.Set<uint16_t>(0x0EA6, 0x1000);
        Press(sim, 0x3210);

        // Below sea level, west: -10 m (-32.81 ft), longitude -2^28 units.
        sim.Set<int64_t>(0x0570, -10 * kOne);
        sim.Set<int32_t>(0x0574, -10);
        sim.Set<int64_t>(0x0568, -(int64_t {1} << 60));
        // The third waypoint changes only the altitude and longitude, so its line repeats the
        // climb's other values; the end key follows.
        Press(sim, 0x3210);
        Press(sim, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    const std::string lat2 = "+17d59'48.66\"";
    // The last two columns are latitude and longitude in decimal degrees: 1000000 units give
    // 8.99842527557677 and twice as many give 17.9968505511535.
    EXPECT_EQ(Record(),
              "9:7,92,239,5000,12.5,1013,240,14,15,68,Sct 3/8,+08d59'54.33\",-22d30'00.00\",11:7,0,1524,"
              "Cessna 172, Skyhawk, N123,8.99842527557677,-22.5\r\n"
              "13:42,180,480,8204,> 50,1014,22,25,0,33,N/A," + lat2 + ",+00d00'00.00\",15:42,0,2500,"
              "Cessna 172, Skyhawk, N123,17.9968505511535,0\r\n"
              "13:42,180,480,-32,> 50,1014,22,25,0,33,N/A," + lat2 + ",-22d30'00.00\",15:42,0,-10,"
              "Cessna 172, Skyhawk, N123,17.9968505511535,-22.5\r\n");
    // One welcome when the link is made, one numbered message per waypoint counting from 1, and a
    // goodbye at the end.
    EXPECT_EQ(Messages(), (std::vector<std::string> {"Welcome on board by Altamarinola Airlines and Kestrova 2002",
                                                     "REGISTERED WAYPOINT #1", "REGISTERED WAYPOINT #2",
                                                     "REGISTERED WAYPOINT #3", "END CONNECTION, GOODBYE"}));
    // A clean flight reports no E title.
    EXPECT_EQ(titles_.list, (std::vector<std::string> {"C " + kConnected, "P " + kPrepared}));
    EXPECT_FALSE(titles_.offThread);
    // The recorder has closed its link to the server once the flight ends.
    EXPECT_TRUE(server_->AwaitLinksClosed(1s));
    EXPECT_EQ(server_->Get<uint32_t>(0x3214), kEndKey);
    EXPECT_EQ(server_->Get<uint16_t>(0x32FA), 5);
}

TEST_F(RecorderTest, ResumeAppendsAndCountsFromOne) {
    // The existing record's name differs in letter case; the recorder still finds it and appends
    // to it.
    test::WriteFile(dirs_.WorkFile("fs98.LOG"), "old line\r\n");  // any letter case
    const auto outcome = Record(1, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        Press(*server_, 0x3210);
        Press(*server_, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    const std::string text = test::ReadFile(dirs_.WorkFile("fs98.LOG"));
    EXPECT_EQ(text.substr(0, 10), "old line\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // Index 0 is the welcome; the count starts at #1 even though the file already held a line.
    EXPECT_EQ(Messages().at(1), "REGISTERED WAYPOINT #1");
    // The record keeps its name; no second file in the canonical case.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dirs_.Work()))
        names.push_back(entry.path().filename().string());
    // Only the original file is left, so no FS98.log was created beside it.
    EXPECT_EQ(names, std::vector<std::string> {"fs98.LOG"});
}

TEST_F(RecorderTest, EndWithoutWaypoint) {
    // Both runs share one server; resume 0 empties the old record even when no waypoint follows,
    // while resume 1 leaves it as it was.
    for (const uint8_t resume : {0, 1}) {
        SCOPED_TRACE(resume);
        test::WriteFile(dirs_.WorkFile("FS98.log"), "kept?\r\n");
        const auto outcome = Record(resume, [&] {
            ASSERT_TRUE(server_->AwaitConnect(10s));
            Press(*server_, 0x3214);
        });
        EXPECT_EQ(outcome, RecorderOutcome::Completed);
        EXPECT_EQ(Record(), resume == 1 ? "kept?\r\n" : "");
    }
}

TEST_F(RecorderTest, ResumeWithoutRecordCreatesIt) {
    const auto outcome = Record(1, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        Press(*server_, 0x3210);
        Press(*server_, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    // With nothing to resume, the record is created and holds just the new line.
    EXPECT_EQ(Lines(Record()), 1);
}

TEST_F(RecorderTest, WaypointAndEndInTheSamePoll) {
    // Both keys go down together, so one poll sees both: the line, then the goodbye.
    const auto outcome = Record(0, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        // Both key slots are written in one block so that they change together and a single poll
        // sees both presses.
        const uint32_t both[2] = {kWaypointKey | 0x01000000u, kEndKey | 0x01000000u};
        server_->Write(0x3210, both, sizeof both);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    EXPECT_EQ(Lines(Record()), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string> {"Welcome on board by Altamarinola Airlines and Kestrova 2002",
                                                     "REGISTERED WAYPOINT #1", "END CONNECTION, GOODBYE"}));
}

TEST_F(RecorderTest, NoSimulatorEndsAtOnceLeavingNothing) {
    server_->Stop();
    const auto outcome = Record(0, [] {});
    // With no simulator the recorder ends before reporting anything, creating the record or
    // leaving a link open.
    EXPECT_EQ(outcome, RecorderOutcome::NoSimulator);
    EXPECT_TRUE(titles_.list.empty());
    EXPECT_FALSE(test::FileExists(dirs_.WorkFile("FS98.log")));
    EXPECT_FALSE(IpcIsOpen());
}

TEST_F(RecorderTest, SimulatorRestartedMidFlightIsPickedUpAgain) {
    const auto outcome = Record(0, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        // The minute marks which server each line came from, since the zulu hour stays 0: "0:1,"
        // from the first server and "0:2," from the second.
        server_->Set<uint8_t>(0x0239, 1);
        Press(*server_, 0x3210);
        server_->Stop();
        std::this_thread::sleep_for(200ms);  // a few failed attempts
        // A fresh server takes the old one's place; its handler prefixes "new: " so the checks can
        // tell which server showed a message.
        server_ = std::make_unique<SimServer>();
        server_->OnMessage([this](const std::string& text) {
            std::lock_guard lock(mutex_);
            messages_.push_back("new: " + text);
        });
        SetFlight(*server_);
        server_->Set<uint8_t>(0x0239, 2);
        ASSERT_EQ(server_->Start(), "");
        ASSERT_TRUE(server_->AwaitConnect(10s));  // the keys are armed again
        Press(*server_, 0x3210);
        Press(*server_, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    const std::string text = Record();
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(text.substr(0, 4), "0:1,");
    EXPECT_EQ(text.substr(text.find('\n') + 1, 4), "0:2,");
    // The lost link shows as one E title between the two connects.
    EXPECT_EQ(titles_.list, (std::vector<std::string> {"C " + kConnected, "E " + kError, "C " + kConnected,
                                                       "P " + kPrepared}));
    const auto messages = Messages();
    EXPECT_EQ(messages.back(), "new: END CONNECTION, GOODBYE");
    EXPECT_EQ(messages[messages.size() - 2], "new: REGISTERED WAYPOINT #2");
}

TEST_F(RecorderTest, PendingPressSurvivesAFailedPoll) {
    // The simulator answers one poll with failure while a press is pending;
    // the reconnect must not re-arm (and so drop) that press.
    const auto outcome = Record(0, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        server_->SetReplyValue(0);
        // Polls fail while the press is pending; 100 ms at a 20 ms poll pause spans several failed
        // polls.
        server_->PressKey(0x3210);
        std::this_thread::sleep_for(100ms);
        server_->SetReplyValue(1);
        // The press is already made, so only the re-arm is awaited, which shows the pending press
        // was still handled.
        ASSERT_TRUE(server_->AwaitKeyRearmed(0x3210, 10s));
        Press(*server_, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    EXPECT_EQ(Lines(Record()), 1);
    ASSERT_GE(titles_.list.size(), 3u);
    // Index 0 is the first connect; the failed poll is reported as the next title.
    EXPECT_EQ(titles_.list[1], "E " + kError);
}

TEST_F(RecorderTest, RecordIsLockedWhileRecording) {
    test::WriteFile(dirs_.WorkFile("FS98.log"), "");
    bool refused = false;
    std::string message;
    const auto outcome = Record(1, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        Press(*server_, 0x3210);
        try {
            // Runs on the pilot's thread between the two presses, while the recorder holds the
            // record open.
            LoadFlightRecord(dirs_.Work());
        } catch (const Error& e) {
            refused = true;
            message = e.what();
        }
        Press(*server_, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    EXPECT_TRUE(refused);
    EXPECT_EQ(message, "Cannot open file " + dirs_.WorkFile("FS98.log"));
    // After recording the record loads normally: the empty file plus the one waypoint line.
    EXPECT_EQ(LoadFlightRecord(dirs_.Work()).size(), 1u);
}

#ifndef _WIN32
// A save that replaced FS98.log while the recorder waited for its lock: the
// recorder writes into the new file, not into the copy that became the backup.
TEST_F(RecorderTest, WriterTakesTheFileThatIsThereOnceTheLockIsFree) {
    const std::string path = dirs_.WorkFile("FS98.log");
    test::WriteFile(path, "old\r\n");
    const int saving = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    // The exclusive lock stands in for a save in progress, so the writer's Open on the other
    // thread has to wait.
    ASSERT_EQ(::flock(saving, LOCK_EX), 0);
    FlightRecordWriter writer;
    bool opened = false;
    std::thread recorder([&] { opened = writer.Open(path, true); });
    // Gives the writer time to reach the lock before the file is replaced.
    std::this_thread::sleep_for(200ms);
    test::WriteFile(dirs_.WorkFile("FS98.new"), "saved\r\n");
    // The rename swaps a new file into the path while the writer still waits; closing the
    // descriptor then releases the lock.
    ASSERT_EQ(::rename(dirs_.WorkFile("FS98.new").c_str(), path.c_str()), 0);
    ::close(saving);
    recorder.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(writer.WriteLine("9:7,92"));
    EXPECT_TRUE(writer.Close());
    // The line lands after the saved content, so the writer opened the file that was at the path
    // once the lock was free.
    EXPECT_EQ(test::ReadFile(path), "saved\r\n9:7,92\r\n");
}
#endif

TEST_F(RecorderTest, RecordThatCannotBeOpenedEndsVisiblyAndClosesTheLink) {
    // A directory at the record's path makes the open fail after the link is made, which gives the
    // C then E titles.
    std::filesystem::create_directory(dirs_.WorkFile("FS98.log"));  // a directory in its place
    const auto outcome = Record(0, [] {});
    EXPECT_EQ(outcome, RecorderOutcome::RecordFailed);
    EXPECT_EQ(titles_.list, (std::vector<std::string> {"C " + kConnected, "E " + kError}));
    EXPECT_FALSE(IpcIsOpen());
    EXPECT_TRUE(server_->AwaitLinksClosed(2s));
}

TEST_F(RecorderTest, SecondRecorderIsRefusedWhileOneRuns) {
    std::string refusal;
    const auto outcome = Record(0, [&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        // Checked on the pilot's thread while the first recorder runs.
        EXPECT_TRUE(TTest2000::AnyRunning());
        Titles other;
        CallQueue queue;
        AppContext context;
        try {
            // The refusal comes from the constructor itself, before this recorder could connect or
            // report anything.
            TTest2000 second(context, other, queue);
        } catch (const Error& e) {
            refusal = e.what();
        }
        Press(*server_, 0x3214);
    });
    EXPECT_EQ(outcome, RecorderOutcome::Completed);
    EXPECT_EQ(refusal, "A flight recorder is already running");
    // The running flag is cleared once the first recorder has finished.
    EXPECT_FALSE(TTest2000::AnyRunning());
}

TEST_F(RecorderTest, TerminateClosesRecordAndLink) {
    std::atomic<bool> ask {false};
    AppContext context;
    context.workingDirectory = dirs_.Work();
    RecorderOptions options;
    options.pollPause = 20ms;
    CallQueue queue;
    TTest2000 recorder(context, titles_, queue, options);
    std::thread side([&] {
        EXPECT_TRUE(server_->AwaitConnect(10s));
        server_->PressKey(0x3210);
        EXPECT_TRUE(server_->AwaitKeyRearmed(0x3210, 10s));
        // Terminate is called from another thread after one waypoint; Serve has no time limit and
        // returns once Finished is true.
        recorder.Terminate();
    });
    queue.Serve([&] { return recorder.Finished(); });
    side.join();
    EXPECT_EQ(recorder.Outcome(), RecorderOutcome::Terminated);
    EXPECT_EQ(titles_.list.back(), "P " + kPrepared);
    // The waypoint written before termination stays in the record.
    EXPECT_EQ(LoadFlightRecord(dirs_.Work()).size(), 1u);
    EXPECT_FALSE(IpcIsOpen());
}

// Record as both front ends start it: the simulator is looked for first, the
// resume question comes once it is there, and a second recorder is refused.
TEST_F(RecorderTest, StartRecordingAsksResumeOnceTheSimulatorIsThere) {
    test::WriteFile(dirs_.WorkFile("FS98.log"), "old line\r\n");
    FlightGearAutostart flightGear(FlightGearOptionsFrom("off"));
    RecorderOptions options;
    options.pollPause = 20ms;
    CallQueue queue;
    int asked = 0;
    std::string why;
    // The question callback answers yes only the first time; the counter shows how often
    // StartRecording asked.
    std::unique_ptr<TTest2000> recorder = StartRecording(flightGear, dirs_.Work(), [&] { return ++asked == 1; },
                                                         titles_, queue, options, why);
    ASSERT_TRUE(recorder);
    EXPECT_EQ(asked, 1);
    try {
        StartRecording(flightGear, dirs_.Work(), [&] { return ++asked == 1; }, titles_, queue, options, why);
        ADD_FAILURE() << "a second recorder started";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "A flight recorder is already running");
    }
    // The refused second start never asked, so the running check comes before the question.
    EXPECT_EQ(asked, 1);
    std::thread side([&] {
        ASSERT_TRUE(server_->AwaitConnect(10s));
        Press(*server_, 0x3210);
        Press(*server_, 0x3214);
    });
    EXPECT_TRUE(test::ServeUntilFinished(queue, *recorder, 30s));
    side.join();
    recorder->Wait();
    EXPECT_EQ(recorder->Outcome(), RecorderOutcome::Completed);
    // Resumed: the old line stays, the new one follows.
    EXPECT_EQ(Record().substr(0, 10), "old line\r\n");
    EXPECT_EQ(Lines(Record()), 2);
}

TEST_F(RecorderTest, StartRecordingWithoutSimulatorAsksNothing) {
    server_->Stop();
    FlightGearAutostart flightGear(FlightGearOptionsFrom("off"));
    CallQueue queue;
    bool asked = false;
    std::string why;
    try {
        // A set flag would show the question was asked; the error comes first, and neither the why
        // text nor the record is touched.
        StartRecording(flightGear, dirs_.Work(), [&] { return asked = true; }, titles_, queue, {}, why);
        ADD_FAILURE() << "started without a simulator";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "FS not Running");
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(why, "");
    EXPECT_FALSE(test::FileExists(dirs_.WorkFile("FS98.log")));
}

}  // namespace
}  // namespace kestrova
