// Saving FS98.log while the recorder writes it, through the simulator
// stand-in and the command-line recorder, as a pilot would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../simlink/test_support.h"
#include "core/error.h"
#include "platform/platform.h"
#include "review/log_save.h"

namespace kestrova::review {
namespace {

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(SaveDuringRecording, FlightRecordIsRefusedWhileRecordedAndSavedAfter) {
    ::setenv("LC_ALL", "C", 1);
    test::PrivateDirs dirs;
    test::Child sim({KESTROVA_SIM, "-"});
    ASSERT_TRUE(test::WaitForSimulator()) << sim.Err();
    test::Child cli({KESTROVA_CLI, "record"}, dirs.Work());
    sim.Send("await connect\nset 0x0239 u8 1\npress waypoint\nawait waypoint\necho first registered\n");
    ASSERT_TRUE(sim.WaitForOutput("first registered")) << sim.Err();

    const std::string record = dirs.WorkFile("FS98.log");
    const std::string backup = dirs.WorkFile("FS98.BAK");
    // The key is armed again just before the line is written.
    std::string first;
    for (int wait = 0; wait < 500 && LineCount(first) < 1; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        first = test::ReadFile(record);
    }
    ASSERT_EQ(LineCount(first), 1u) << first;
    const std::string refusal =
        "Cannot create file " + record + ": the flight recorder is writing it; save again once the recording has ended";
    // The editor's save and a plain replace: neither moves the file the recorder writes.
    for (const auto& save : {+[](const std::string& path) { SaveWithBackup(path, "edited\r\n"); },
                             +[](const std::string& path) { platform::SaveLines(path, {"edited"}); }}) {
        try {
            save(record);
            ADD_FAILURE() << "saved over the record being written";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), refusal);
        }
        EXPECT_EQ(test::ReadFile(record), first);
        EXPECT_FALSE(std::filesystem::exists(backup));
    }

    // The rest of the flight reaches FS98.log, not a backup.
    sim.Send("set 0x0239 u8 2\npress waypoint\nawait waypoint\npress end\nawait end\n");
    sim.CloseInput();
    ASSERT_EQ(cli.Wait(), 0) << cli.Err();
    const std::string whole = test::ReadFile(record);
    ASSERT_EQ(LineCount(whole), 2u) << whole;
    EXPECT_EQ(whole.substr(0, first.size()), first);
    EXPECT_EQ(whole.substr(first.size(), 4), "0:2,");
    EXPECT_FALSE(std::filesystem::exists(backup));

    // Once the recording has ended the save goes through, the record one save back.
    SaveWithBackup(record, "edited\r\n");
    EXPECT_EQ(test::ReadFile(record), "edited\r\n");
    EXPECT_EQ(test::ReadFile(backup), whole);
    EXPECT_EQ(sim.Wait(), 0) << sim.Err();
}

}  // namespace
}  // namespace kestrova::review
