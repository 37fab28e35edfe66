/*
 * Runs the built kestrova-cli through the shell inside a fresh temporary folder and checks three
 * things afterwards: its exit status, what it wrote to standard error, and the exact bytes of the
 * log and its backup. Each test puts a fixture log and an FS98 record (through WriteRecord) in the
 * folder before calling RunCli, because the command reads them from its working folder. The cases
 * cover a normal update repeated twice, a log named on the command line, failures that leave both
 * files untouched, a fuel failure that still saves the rest, and a write-protected log run as an
 * unprivileged user.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include <cstdlib>
#include <string>

#include "../common/unprivileged.h"
#include "review_test_support.h"

namespace kestrova::review {
namespace {

using testing::FixturePath;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteRecord;

// Result of one command run; exitCode stays -1 when the shell did not end through exit, for
// example when it was killed by a signal.
struct CliRun {
    int exitCode = -1;
    std::string errors;
};

// kestrova-cli run in the directory with the C locale; arguments are not quoted.
CliRun RunCli(const TempDir& dir, const std::string& args) {
    // Standard output and standard error go to .out and .err in the same folder. LC_ALL=C keeps
    // the run from taking the caller's locale. args is pasted in unquoted so that a test can pass
    // several words, such as "update flight".
    const std::string command = "cd '" + dir.path() + "' && LC_ALL=C '" + KESTROVA_CLI + "' " + args +
                                " >'" + dir.path() + "/.out' 2>'" + dir.path() + "/.err'";
    const int status = std::system(command.c_str());
    CliRun run;
    // Any status that is not a normal exit is turned into -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadBytes(dir.File(".err"));
    // Standard output is never read. Both capture files are deleted so that only the test's own
    // files remain in the folder.
    std::remove(dir.File(".out").c_str());
    std::remove(dir.File(".err").c_str());
    return run;
}

TEST(CliUpdate, UpdatesReportLogAndKeepsItsBackup) {
    TempDir dir;
    const std::string original = ReadBytes(FixturePath("normal_flight.log"));
    WriteBytes(dir.File("Report.log"), original);
    WriteBytes(dir.File("Report.BAK"), "an older backup\r\n");
    WriteRecord(dir.path(), testing::NormalFlightRecord());

    const CliRun run = RunCli(dir, "update");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), ReadBytes(FixturePath("normal_flight_updated.log")));
    // The older backup is replaced by the log exactly as it was before this update.
    EXPECT_EQ(ReadBytes(dir.File("Report.BAK")), original);

    // The same record again changes nothing, and the backup still holds the log before the update.
    const CliRun again = RunCli(dir, "update");
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), ReadBytes(FixturePath("normal_flight_updated.log")));
    EXPECT_EQ(ReadBytes(dir.File("Report.BAK")), original);
}

// With a log name given, the backup is that name plus ".BAK", here "flight.BAK".
TEST(CliUpdate, NamedLogFile) {
    TempDir dir;
    WriteBytes(dir.File("flight"), ReadBytes(FixturePath("worked_examples.log")));
    WriteRecord(dir.path(), testing::WorkedExamplesRecord());
    const CliRun run = RunCli(dir, "update flight");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.File("flight")), ReadBytes(FixturePath("worked_examples_updated.log")));
    EXPECT_EQ(ReadBytes(dir.File("flight.BAK")), ReadBytes(FixturePath("worked_examples.log")));
}

// Each case gets its own folder holding a log and an older backup, and both must come back byte
// for byte when the record fails to load.
TEST(CliUpdate, FailuresBeforeTheTableTouchNoFile) {
    auto fewer = testing::NormalFlightRecord();
    fewer.pop_back();
    struct Case {
        const char* name;
        bool writeRecord;
        std::vector<std::string> record;
        std::string message;  // "%d" stands for the directory
    };
    const std::vector<Case> cases = {
        {"missing record", false, {}, "Cannot open file %d/FS98.log\n"},
        {"one record line too few", true, fewer,
         "Points recorded with FSimulator not equals FlightPlan points\n"
         "FS98.log holds 6 recorded points, the flight plan 7 checkpoints (departure included)\n"},
        {"bad record line", true, {"x"}, "'x' is not a valid time\n"},
    };
    const std::string original = ReadBytes(FixturePath("normal_flight.log"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.File("Report.log"), original);
        WriteBytes(dir.File("Report.BAK"), "an older backup\r\n");
        if (c.writeRecord) WriteRecord(dir.path(), c.record);
        const CliRun run = RunCli(dir, "update");
        std::string expected = c.message;
        // Only the first "%d" is replaced. For example, "Cannot open file %d/FS98.log" becomes the
        // full path of the missing record.
        if (auto at = expected.find("%d"); at != std::string::npos) expected.replace(at, 2, dir.path());
        EXPECT_EQ(run.errors, expected);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir.File("Report.log")), original);
        EXPECT_EQ(ReadBytes(dir.File("Report.BAK")), "an older backup\r\n");
    }

    // With no Report.log at all, the default log name is reported with the folder's path and the
    // run fails.
    TempDir empty;
    const CliRun noLog = RunCli(empty, "update");
    EXPECT_EQ(noLog.errors, "Cannot open file " + empty.path() + "/Report.log\n");
    EXPECT_NE(noLog.exitCode, 0);
}

TEST(CliUpdate, FuelFailureSavesTheRest) {
    TempDir dir;
    const std::string original = ReadBytes(FixturePath("normal_flight.log"));
    WriteBytes(dir.File("Report.log"), original);
    auto record = testing::NormalFlightRecord();
    // The last point now carries 510 fuel. The run reports "Attention with Fuel" and exits
    // non-zero, but the totals and the estimated fuel-rate line are still written, and the
    // original is kept as the backup.
    record.back() = "10:4,2,0,12,12.75,1010,315,8,14,510,Brk 6/8";
    WriteRecord(dir.path(), record);

    const CliRun run = RunCli(dir, "update");
    EXPECT_EQ(run.errors, "Attention with Fuel\n");
    EXPECT_NE(run.exitCode, 0);
    const std::string updated = ReadBytes(dir.File("Report.log"));
    EXPECT_NE(updated.find("TOTALS: DISTANCE =120 Miles   Time=1:02\r\n"), std::string::npos);
    EXPECT_NE(updated.find("Fuel rate: 27 gal/h (Estimated)\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir.File("Report.BAK")), original);
}

// A protected log in a writable folder is refused (the rename of the save
// would replace it otherwise), and no backup is made of it. Run as a user
// that the permission bits bind.
TEST(CliUpdate, WriteProtectedLogIsRefusedAndKept) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string original = ReadBytes(FixturePath("normal_flight.log"));
    WriteBytes(dir.File("Report.log"), original);
    ::chmod(dir.File("Report.log").c_str(), 0444);
    WriteRecord(dir.path(), testing::NormalFlightRecord());
    // The checks run inside the lambda because the command runs under another user there;
    // RunUnprivileged reports whether the lambda returned true.
    const bool ran = test_support::RunUnprivileged([&] {
        const CliRun r = RunCli(dir, "update");
        return r.exitCode == 1 && r.errors == "Cannot create file " + dir.path() + "/Report.log\n";
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), original);
    // The refusal comes before any backup is made, so no Report.BAK appears.
    EXPECT_FALSE(std::filesystem::exists(dir.File("Report.BAK")));
}

}  // namespace
}  // namespace kestrova::review
