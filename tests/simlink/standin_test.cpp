#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "simlink/ipc_client.h"
#include "simlink/recorder.h"
#include "simlink/sim_server.h"
#include "test_support.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "../common/unprivileged.h"
#endif

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// dirs_ is built before SetUp and destroyed after TearDown, so the environment it sets spans each
// whole test.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        ::setenv("LC_ALL", "C", 1);  // ':' between hours and minutes (on Windows the user locale's)
#endif
    }
    // Closes an in-process link that a test opened with IpcOpen, including when an assertion
    // returns early.
    void TearDown() override { IpcClose(); }
    test::PrivateDirs dirs_;
};

// Two waypoint presses give two CRLF-ended lines. Only the ninth field differs: 21, then -5 after
// 0x0F42 is set to -1357 (-5.3 degrees). The altitude of -16.405 ft is written as -16.
TEST_F(StandInTest, CommandLineRecordsAFlight) {
    const std::string scenario = dirs_.Root() + "/flight.txt";
    test::WriteFile(scenario,
                    "# one waypoint, then the end\n"
                    "set 0x3304 u32 0x26900002\n"
                    "set 0x3308 u16 1\n"
                    "set 0x3D00 str Boeing 737-400, Altamarinola, I-ALTA\n"
                    "await connect\n"
                    "set 0x0238 u8 8\n"
                    "set 0x0239 u8 30\n"
                    "set 0x023B u8 7\n"
                    "set 0x0574 s32 -5\n"
                    "set 0x0570 s64 -21474836480\n"   // -5 m: -16.405 ft
                    "set 0x04C0 u16 5000\n"
                    "set 0x0EA6 u16 0xFFFF\n"
                    "set 0x0F42 u16 5376\n"           // 21 degrees
                    "set 0x0B74 u32 8388608\n"
                    "set 0x0B78 u32 100\n"            // pair 1 full of 100
                    "press waypoint\n"
                    "await waypoint\n"
                    "set 0x0F42 s16 -1357\n"          // -5.3 degrees
                    "press waypoint\n"
                    "await waypoint\n"
                    "press end\n");
    test::Child sim({KESTROVA_SIM, scenario});
    // WaitForSimulator polls every 10 ms for up to 10 s. A recorder started sooner could find no
    // simulator.
    ASSERT_TRUE(test::WaitForSimulator()) << sim.Err();
    // Run in the work folder so that FS98.log is created there.
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    ASSERT_EQ(cli.Wait(), 0) << cli.Err();
    EXPECT_EQ(cli.Out(),
              "Altamarinola Reporter 2002 -->Connected with FS98  IPC 2.690b\n"
              "Altamarinola Reporter 2002 -->file prepared by thread\n");
    EXPECT_EQ(test::ReadFile(dirs_.WorkFile("FS98.log")),
              "7:30,0,0,-16,50,0,0,0,21,100,Overcas,+00d00'00.00\",+00d00'00.00\",8:30,0,-5,"
              "Boeing 737-400, Altamarinola, I-ALTA,0,0\r\n"
              "7:30,0,0,-16,50,0,0,0,-5,100,Overcas,+00d00'00.00\",+00d00'00.00\",8:30,0,-5,"
              "Boeing 737-400, Altamarinola, I-ALTA,0,0\r\n");
    ASSERT_EQ(sim.Wait(), 0) << sim.Err();  // it ends once the link is closed
    EXPECT_EQ(sim.Out(),
              "message: Welcome on board by Altamarinola Airlines and Kestrova 2002\n"
              "message: REGISTERED WAYPOINT #1\n"
              "message: REGISTERED WAYPOINT #2\n"
              "message: END CONNECTION, GOODBYE\n");
}

// A record that cannot be made says which file and why on standard error,
// besides the status title on standard output.
TEST_F(StandInTest, CommandLineTellsWhyTheRecordFailed) {
    std::filesystem::create_directory(dirs_.WorkFile("FS98.log"));
    const std::string scenario = dirs_.Root() + "/flight.txt";
    test::WriteFile(scenario, "set 0x3304 u32 0x26900002\nawait connect\n");
    test::Child sim({KESTROVA_SIM, scenario});
    ASSERT_TRUE(test::WaitForSimulator()) << sim.Err();
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    ASSERT_EQ(cli.Wait(), 1) << cli.Err();
#ifdef _WIN32
    const std::string reason = "Permission denied";  // what Windows says of a folder opened as a file
#else
    const std::string reason = "Is a directory";
#endif
    // All of standard error is this one line, naming the path and the system's reason. Standard
    // output only has to contain the error title, hence find.
    EXPECT_EQ(cli.Err(), "Cannot create file " + dirs_.WorkFile("FS98.log") + ": " + reason + "\n");
    EXPECT_NE(cli.Out().find("-->error in thread FS2000\n"), std::string::npos) << cli.Out();
}

TEST_F(StandInTest, CommandLineWithoutSimulator) {
#ifndef _WIN32
    // No FlightGear bridge is tried either (tests/fgbridge covers that).
    ::setenv("KESTROVA_FLIGHTGEAR_PORT", "off", 1);
#endif
    // The Child constructor forks and execs here, so the child inherits the variable even though
    // it is removed right after.
    test::Child cli({KESTROVA_CLI, "record", "--resume"}, dirs_.Work());
#ifndef _WIN32
    ::unsetenv("KESTROVA_FLIGHTGEAR_PORT");
#endif
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_EQ(cli.Err(), "FS not Running\n");
    EXPECT_EQ(cli.Out(), "");
    EXPECT_FALSE(test::FileExists(dirs_.WorkFile("FS98.log")));
}

#ifndef _WIN32
// Without XDG_RUNTIME_DIR the socket's folder is a per-user name in the
// shared temporary folder, which another user may have taken first.
class SharedRunFolderTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // PrivateDirs has already set XDG_RUNTIME_DIR, so getenv returns its runtime folder, which
        // TearDown restores.
        xdg_ = std::getenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_RUNTIME_DIR");
        // The shared base: world-writable, as /tmp is.
        base_ = dirs_.Root() + "/tmp";
        std::filesystem::create_directory(base_);
        ::chmod(base_.c_str(), 01777);
        ::setenv("TMPDIR", base_.c_str(), 1);
        // The per-user folder name; for example, uid 1000 gives base_/kestrova-run-1000.
        taken_ = base_ + "/kestrova-run-" + std::to_string(::geteuid());
    }
    void TearDown() override {
        ::setenv("XDG_RUNTIME_DIR", xdg_.c_str(), 1);
        ::unsetenv("TMPDIR");
        // The runtime folder is restored first, and PrivateDirs' destructor later puts back
        // whatever value came before the test.
        StandInTest::TearDown();
    }
    std::string xdg_, base_, taken_;
};

TEST_F(SharedRunFolderTest, StandInAndRecorderMeetDespiteAFolderTakenByAnotherUser) {
    ASSERT_EQ(::mkdir(taken_.c_str(), 0777), 0);
    ASSERT_EQ(::chown(taken_.c_str(), 65534, 65534), 0);
    const std::string scenario = dirs_.Root() + "/flight.txt";
    test::WriteFile(scenario, "set 0x3304 u32 0x26900002\nawait connect\npress waypoint\nawait waypoint\npress end\n");
    test::Child sim({KESTROVA_SIM, scenario});
    ASSERT_TRUE(test::WaitForSimulator()) << sim.Err();
    const SimWindow window = FindSimulatorWindow(kFsInfo.windowClass);
    // A compare over the first taken_.size()+1 characters returning 0 means the address starts
    // with taken_ followed by a dot.
    EXPECT_EQ(window.address.compare(0, taken_.size() + 1, taken_ + "."), 0) << window.address;
    test::Child cli({KESTROVA_CLI, "record"}, dirs_.Work());
    ASSERT_EQ(cli.Wait(), 0) << cli.Err();
    const std::string record = test::ReadFile(dirs_.WorkFile("FS98.log"));
    // One waypoint was pressed, so exactly one line is recorded.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
    EXPECT_EQ(sim.Wait(), 0) << sim.Err();
    EXPECT_TRUE(std::filesystem::is_empty(taken_));
}

TEST_F(SharedRunFolderTest, WhenNoFolderCanBeHadTheStandInSaysWhoseItIsAndWhatToDo) {
    // Taken by root, in a base the user cannot write in.
    ::chmod(base_.c_str(), 0755);
    ::chmod(dirs_.Root().c_str(), 0755);
    // The name carries uid 65534, but this process creates the folder with mode 0700, and the
    // expected message says it belongs to root.
    const std::string taken = base_ + "/kestrova-run-65534";
    ASSERT_EQ(::mkdir(taken.c_str(), 0700), 0);
    EXPECT_TRUE(test_support::RunUnprivileged([&] {
        // Starting SimServer in-process lets the test check the error text that Start returns.
        SimServer server;
        const std::string error = server.Start();
        // The message must begin with the folder and its owner and go on to name both remedies.
        return error.find("no folder for the simulator socket: " + taken + " belongs to user root (uid 0)") == 0 &&
               error.find("remove " + taken) != std::string::npos &&
               error.find("set XDG_RUNTIME_DIR") != std::string::npos;
    }));
}
#endif

TEST_F(StandInTest, ScenarioErrorsNameTheLine) {
    const std::string scenario = dirs_.Root() + "/bad.txt";
    test::WriteFile(scenario, "set 0x0238 u8 14\nset 0x0239 u8 300\n");
    test::Child sim({KESTROVA_SIM, scenario});
    EXPECT_EQ(sim.Wait(), 1);
    EXPECT_NE(sim.Err().find("line 2: bad u8 value '300'"), std::string::npos) << sim.Err();
}

// A client that links the moment the window appears (a recorder retrying)
// reads what the scenario's leading set lines put in, however many they are.
TEST_F(StandInTest, LeadingSetLinesOfAFileAreInPlaceBeforeItServes) {
    std::string text = "# versions last, after a long preamble\n";
    // Each of the 300000 preamble values is i % 24, so all fit in u8; the version is set only
    // after them.
    for (int i = 0; i < 300000; ++i) text += "set 0x0238 u8 " + std::to_string(i % 24) + "\n";
    text += "set 0x3304 u32 0x26900002\n";
    const std::string scenario = dirs_.Root() + "/preamble.txt";
    test::WriteFile(scenario, text);
    test::Child sim({KESTROVA_SIM, scenario});
    ASSERT_TRUE(test::WaitForSimulator()) << sim.Err();
    ASSERT_TRUE(IpcOpen(FindSimulatorWindow(kFsInfo.windowClass), 65536, 2000));
    uint32_t version = 0;
    ASSERT_TRUE(IpcBegin() && IpcRead(0x3304, 4, &version) && IpcProcess());
    EXPECT_EQ(version, 0x26900002u);
    IpcClose();
    EXPECT_EQ(sim.Wait(), 0) << sim.Err();
}

TEST_F(StandInTest, RecorderSurvivesTheSimulatorKilledAndStartedAgain) {
    test::TitleLetters titles;

    // With "-" the scenario comes from standard input, fed through Send.
    auto first = std::make_unique<test::Child>(std::vector<std::string> {KESTROVA_SIM, "-"});
    ASSERT_TRUE(test::WaitForSimulator()) << first->Err();
    AppContext context;
    context.workingDirectory = dirs_.Work();
    RecorderOptions options;
    // Short pauses keep polling and reconnecting quick within the 40 s limit.
    options.pollPause = 20ms;
    options.retryPause = 50ms;
    CallQueue queue;
    TTest2000 recorder(context, titles, queue, options);
    std::string secondOut;
    int secondExit = -1;
    std::thread pilot([&] {
        first->Send("await connect\nset 0x0239 u8 1\npress waypoint\nawait waypoint\necho first done\n");
        EXPECT_TRUE(first->WaitForOutput("first done")) << first->Err();
        first->Kill(test::kKillSignal);  // leaves its socket file behind
        first->Wait();
        test::Child second({KESTROVA_SIM, "-"});
        second.Send("await connect\nset 0x0239 u8 2\npress waypoint\nawait waypoint\npress end\nawait end\n");
        second.CloseInput();
        secondExit = second.Wait();
        secondOut = second.Out();
    });
    // Serves queued recorder calls here until the recorder finishes, or terminates it after 40 s.
    test::ServeUntilFinished(queue, recorder, 40s);
    pilot.join();
    EXPECT_EQ(recorder.Outcome(), RecorderOutcome::Completed);
    EXPECT_EQ(titles.list.front(), 'C');
    EXPECT_EQ(titles.list.substr(titles.list.size() - 3), "ECP");
    const std::string record = test::ReadFile(dirs_.WorkFile("FS98.log"));
    ASSERT_EQ(std::count(record.begin(), record.end(), '\n'), 2) << record;
    EXPECT_EQ(record.substr(0, 4), "0:1,");
    EXPECT_EQ(record.substr(record.find('\n') + 1, 4), "0:2,");
    EXPECT_EQ(secondExit, 0);
    EXPECT_NE(secondOut.find("message: REGISTERED WAYPOINT #2\n"), std::string::npos) << secondOut;
}

}  // namespace
}  // namespace kestrova
