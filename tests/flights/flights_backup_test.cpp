/*
 * Tests the backups of Voli.cds made by BackupFlightsFile, the recovery note from
 * FlightsBackupsNote and the background job from StartFlightsBackup, all against a real table
 * built through FlightsTable in a temporary directory. The fixture fills the table with 60 large
 * records so the file spans many pages, and Change commits one more record so the next backup sees
 * a new state. Times are fixed offsets from kTime, so copy names such as
 * Voli-20010909-014640-123.cds (date, time, milliseconds) can be predicted exactly. Damaged,
 * unchanged and unwritable cases must leave every existing copy and the list Voli-backups.txt as
 * they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flights/flights_backup.h"
#include "flights/flights_table.h"
#include "temp_dir.h"
#include "../common/unprivileged.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Outcome = FlightsBackupResult::Outcome;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// 2001-09-09 01:46:40.123 UTC.
const std::chrono::system_clock::time_point kTime{std::chrono::milliseconds(1000000000123)};

// Returns the names in backups/ sorted, so comparisons do not depend on directory order; with the
// error_code overload a missing folder gives an empty list instead of throwing.
std::vector<std::string> BackupNames(const TempDir& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir.File("backups"), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FlightsBackupTest : public ::testing::Test {
protected:
    // A commit to Voli.cds, as a run of the program makes one.
    void Change() {
        // Opens the table anew on each call, so every call is a separate commit; the counter makes
        // the IDs NEW1, NEW2 and so on distinct.
        FlightsTable table = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.IsOpen());
        table.InsertFlight("NEW" + std::to_string(++changes_), "LIRF LIML", "log\r\n");
    }
    // Number of Change calls so far, used only to keep the inserted IDs unique.
    int changes_ = 0;

    void SetUp() override {
        // Builds 60 flights with 2000-byte plans, which is more than 16 pages of 4096 bytes (the
        // damage test asserts this). Letters cycle A to Z by i % 26, and odd rows get type B while
        // even rows get an empty type.
        FlightsTable table = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.IsOpen());
        // Enough flights for a file of many pages, so damage can hit one inside.
        for (int i = 0; i < 60; ++i)
            table.InsertFlight("AZ" + std::to_string(i), "LIRF LIML", std::string(2000, static_cast<char>('A' + i % 26)) + "\r\n",
                               i % 2 ? "B" : "");
    }
    TempDir dir;
};

TEST_F(FlightsBackupTest, CopyIsTheSameTableUnderATimeName) {
    const FlightsBackupResult r = BackupFlightsFile(dir.path(), kTime);
    ASSERT_EQ(r.outcome, Outcome::Copied);
    // kTime is 2001-09-09 01:46:40.123 UTC, so the name reads 20010909-014640-123.
    EXPECT_EQ(r.path, dir.File("backups/Voli-20010909-014640-123.cds"));
    EXPECT_EQ(BackupNames(dir), (std::vector<std::string>{"Voli-20010909-014640-123.cds", "Voli-backups.txt"}));
    // The list names the copy with the state of Voli.cds it holds: change counter and size.
    const std::string header = ReadBytes(dir.File("Voli.cds")).substr(0, 28);
    // Reads header bytes 24 to 27 as a big-endian 32-bit number, which is SQLite's change counter;
    // for example, bytes 00 00 01 02 give 258.
    const uint32_t counter = static_cast<uint32_t>(static_cast<unsigned char>(header[24])) << 24 |
                             static_cast<uint32_t>(static_cast<unsigned char>(header[25])) << 16 |
                             static_cast<uint32_t>(static_cast<unsigned char>(header[26])) << 8 |
                             static_cast<unsigned char>(header[27]);
    // Each list line is the copy's name, a space, then counter:size of the Voli.cds it holds,
    // ending in a newline.
    EXPECT_EQ(ReadBytes(dir.File("backups/Voli-backups.txt")),
              "Voli-20010909-014640-123.cds " + std::to_string(counter) + ":" +
                  std::to_string(fs::file_size(dir.File("Voli.cds"))) + "\n");

    // The copy opens as a flights table with every record of the original.
    TempDir restored;
    // The copy is placed under the name Voli.cds in a fresh directory, because FlightsTable::Open
    // takes a directory.
    fs::copy_file(r.path, restored.File("Voli.cds"));
    FlightsTable copy = FlightsTable::Open(restored.path());
    FlightsTable original = FlightsTable::Open(dir.path());
    ASSERT_TRUE(copy.IsOpen());
    const auto a = original.VisibleRecordsWithPlans();
    const auto b = copy.VisibleRecordsWithPlans();
    ASSERT_EQ(a.size(), 60u);
    ASSERT_EQ(b.size(), a.size());
    // Rows are compared position by position, so the copy must return them in the same order with
    // the same rowids.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].rowid, a[i].rowid);
        EXPECT_EQ(b[i].id, a[i].id);
        EXPECT_EQ(b[i].plan, a[i].plan);
        EXPECT_EQ(b[i].type, a[i].type);
    }
}

TEST_F(FlightsBackupTest, KeepsTheFiveNewestAndLeavesOtherFilesAlone) {
    // The two files written here do not follow the timestamp naming, so pruning must leave them
    // alone.
    fs::create_directory(dir.File("backups"));
    ASSERT_TRUE(WriteBytes(dir.File("backups/notes.txt"), "mine"));
    ASSERT_TRUE(WriteBytes(dir.File("backups/Voli-copy.cds"), "mine too"));
    // Seven daily copies, 09-09 to 09-15; only the five newest (09-11 to 09-15) remain.
    for (int day = 0; day < 7; ++day) {
        Change();
        ASSERT_EQ(BackupFlightsFile(dir.path(), kTime + std::chrono::hours(24 * day)).outcome, Outcome::Copied);
    }
    EXPECT_EQ(BackupNames(dir), (std::vector<std::string>{
                                    "Voli-20010911-014640-123.cds", "Voli-20010912-014640-123.cds",
                                    "Voli-20010913-014640-123.cds", "Voli-20010914-014640-123.cds",
                                    "Voli-20010915-014640-123.cds", "Voli-backups.txt", "Voli-copy.cds",
                                    "notes.txt"}));
    // Two starts within one millisecond do not overwrite each other.
    Change();
    // Both calls use the same millisecond: the first copy takes -123 and the second gets -124
    // instead of overwriting it. Six copies would then exist, so the oldest, 09-12, is dropped and
    // 09-13 becomes the first name.
    ASSERT_EQ(BackupFlightsFile(dir.path(), kTime + std::chrono::hours(24 * 7)).path,
              dir.File("backups/Voli-20010916-014640-123.cds"));
    Change();
    ASSERT_EQ(BackupFlightsFile(dir.path(), kTime + std::chrono::hours(24 * 7)).path,
              dir.File("backups/Voli-20010916-014640-124.cds"));
    EXPECT_EQ(BackupNames(dir).front(), "Voli-20010913-014640-123.cds");
}

TEST_F(FlightsBackupTest, DamagedFileNeverReplacesAGoodBackup) {
    // Five copies, 09-09 to 09-13; five is the number kept, so one more copy would prune the 09-09
    // one.
    for (int day = 0; day < 5; ++day) {
        Change();
        ASSERT_EQ(BackupFlightsFile(dir.path(), kTime + std::chrono::hours(24 * day)).outcome, Outcome::Copied);
    }
    const std::vector<std::string> before = BackupNames(dir);
    const std::string oldest = ReadBytes(dir.File("backups/" + before.front()));

    const std::string good = ReadBytes(dir.File("Voli.cds"));
    // The file must hold more than 16 pages so that page 8, bytes 32768 to 36863, lies well inside
    // it.
    ASSERT_GT(good.size(), 16u * 4096u);
    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string torn = good;
    std::fill(torn.begin() + 8 * 4096, torn.begin() + 9 * 4096, '\xA5');  // a page overwritten
    const Damage cases[] = {
        {"page overwritten", torn},
        {"cut short", good.substr(0, good.size() / 2)},
        {"not a database", std::string(good.size(), 'x')},
        {"empty file", ""},
    };
    // Each damaged version is tried at day 30, where a successful copy would prune the oldest one;
    // the list and the oldest copy's bytes must stay the same.
    for (const Damage& d : cases) {
        ASSERT_TRUE(WriteBytes(dir.File("Voli.cds"), d.bytes));
        const FlightsBackupResult r = BackupFlightsFile(dir.path(), kTime + std::chrono::hours(24 * 30));
        EXPECT_NE(r.outcome, Outcome::Copied) << d.name;
        EXPECT_EQ(BackupNames(dir), before) << d.name;
        // Compared as a flag: a failure should name the case, not print a database.
        EXPECT_TRUE(ReadBytes(dir.File("backups/" + before.front())) == oldest) << d.name;
    }
    // The page damaged by a later commit: the pilot hears of it and of the way back.
    torn[27] = static_cast<char>(torn[27] + 1);  // SQLite's change counter
    // With the counter raised, the counter and size match no entry in Voli-backups.txt, so the
    // file cannot pass as a state that was already copied, and the outcome must be Damaged.
    ASSERT_TRUE(WriteBytes(dir.File("Voli.cds"), torn));
    const FlightsBackupResult r = BackupFlightsFile(dir.path(), kTime);
    EXPECT_EQ(r.outcome, Outcome::Damaged);
    // The newest good copy is the one from day 4, 09-13.
    EXPECT_EQ(r.message, "No backup of Voli.cds was made: the file is damaged. The newest good copy of it is "
                         "backups/Voli-20010913-014640-123.cds: close the program and copy it over Voli.cds to go "
                         "back to it.");
    EXPECT_EQ(BackupNames(dir), before);
}

TEST_F(FlightsBackupTest, UnchangedFileOverThreeStartsGivesOneBackup) {
    std::vector<Outcome> outcomes;
    // Each start opens the table through TDM, waits for its check, moves to the last record and
    // shuts down without writing. Only the first backup copies; the next two find the state
    // unchanged.
    for (int start = 0; start < 3; ++start) {
        // A run that reads and browses but changes nothing.
        {
            TDM dm(dir.path());
            FlightsTable& table = dm.ClientDataSet1();
            ASSERT_TRUE(table.WaitForCheck());
            table.Last();
            EXPECT_EQ(dm.Shutdown(), "");
        }
        outcomes.push_back(BackupFlightsFile(dir.path(), kTime + std::chrono::hours(start)).outcome);
    }
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::Copied, Outcome::Unchanged, Outcome::Unchanged}));
    EXPECT_EQ(BackupNames(dir), (std::vector<std::string>{"Voli-20010909-014640-123.cds", "Voli-backups.txt"}));
    // An Unchanged result still reports the path of the existing copy that holds this state, with
    // no message.
    const FlightsBackupResult unchanged = BackupFlightsFile(dir.path(), kTime + std::chrono::hours(5));
    EXPECT_EQ(unchanged.path, dir.File("backups/Voli-20010909-014640-123.cds"));
    EXPECT_EQ(unchanged.message, "");

    Change();
    EXPECT_EQ(BackupFlightsFile(dir.path(), kTime + std::chrono::hours(6)).outcome, Outcome::Copied);
    // Two copies plus Voli-backups.txt.
    EXPECT_EQ(BackupNames(dir).size(), 3u);
}

// A clock that ran ahead named five copies in 2011; set right again, it names
// the new ones in 2001. They are still the newest taken.
TEST_F(FlightsBackupTest, CopiesDatedInTheFutureGoFirst) {
    // 3652 days is ten years plus two leap days, so these names read 2011-09-09; the minutes step
    // them from 014640 to 015040.
    const auto ahead = kTime + std::chrono::hours(24 * 3652);
    for (int i = 0; i < 5; ++i) {
        Change();
        ASSERT_EQ(BackupFlightsFile(dir.path(), ahead + std::chrono::minutes(i)).outcome, Outcome::Copied);
    }
    Change();
    const FlightsBackupResult r = BackupFlightsFile(dir.path(), kTime);
    ASSERT_EQ(r.outcome, Outcome::Copied);
    EXPECT_TRUE(fs::exists(r.path));
    // The 2001 copy was taken last, so the 2011 copy named 014640, the first one taken, is the one
    // pruned, even though its name sorts later.
    EXPECT_EQ(BackupNames(dir), (std::vector<std::string>{
                                    "Voli-20010909-014640-123.cds", "Voli-20110909-014740-123.cds",
                                    "Voli-20110909-014840-123.cds", "Voli-20110909-014940-123.cds",
                                    "Voli-20110909-015040-123.cds", "Voli-backups.txt"}));
    // The copy to go back to is the newest taken, whatever its name says.
    ASSERT_TRUE(WriteBytes(dir.File("Voli.cds"), "not a database any more"));
    // The open error points to the 2001 copy because it is the newest one taken, not the newest by
    // name.
    EXPECT_EQ(FlightsTable::Open(dir.path()).OpenError(),
              "Cannot open file Voli.cds\nThe newest good copy of it is backups/Voli-20010909-014640-123.cds: close "
              "the program and copy it over Voli.cds to go back to it.");
    // A copy that no longer opens is passed over.
    ASSERT_TRUE(WriteBytes(r.path, "rotten"));
    // Once the 2001 copy is overwritten, the note falls back to the next newest copy taken, 2011
    // 015040.
    EXPECT_EQ(FlightsBackupsNote(dir.path()),
              "The newest good copy of it is backups/Voli-20110909-015040-123.cds: close the program and copy it "
              "over Voli.cds to go back to it.");
}

TEST_F(FlightsBackupTest, FailuresAreToldWithTheirReason) {
    const std::string folder = dir.File("backups");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string why;
    };
    // A plain file, a dangling link and a link to a file are each reported as "not a folder".
    const std::vector<Case> cases = {
        {"backups is a file", [&] { ASSERT_TRUE(WriteBytes(folder, "notes")); }, folder + " is not a folder"},
        {"backups is a link to nothing", [&] { fs::create_symlink(dir.File("gone"), folder); },
         folder + " is not a folder"},
        {"backups is a link to a file", [&] {
             ASSERT_TRUE(WriteBytes(dir.File("notes.txt"), "notes"));
             fs::create_symlink(dir.File("notes.txt"), folder);
         }, folder + " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const FlightsBackupResult r = BackupFlightsFile(dir.path(), kTime);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.message, "No backup of Voli.cds was made: " + c.why);
        // The backup must not follow the dangling link and create its target.
        EXPECT_FALSE(fs::exists(dir.File("gone")));
        // Clears backups between cases so each one starts from nothing. fs::remove deletes a link
        // and not its target, which is why notes.txt survives.
        fs::remove(folder);
    }
    EXPECT_EQ(ReadBytes(dir.File("notes.txt")), "notes");

    // A folder the pilot's user cannot write into.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.File("Voli.cds").c_str(), 0644);
    // Mode 0555 leaves the folder readable but not writable, while the earlier chmod calls keep
    // the directory and Voli.cds readable to other users.
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
    const bool told = test_support::RunUnprivileged([&] {
        const FlightsBackupResult r = BackupFlightsFile(dir.path(), kTime);
        return r.outcome == Outcome::Failed &&
               r.message == "No backup of Voli.cds was made: the folder " + folder + " is not writable";
    });
    EXPECT_TRUE(told);
    // A refused backup must leave no partial copy behind.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(FlightsBackup, NoFlightsFileNoBackupFolder) {
    TempDir dir;
    EXPECT_EQ(BackupFlightsFile(dir.path(), kTime).outcome, Outcome::NoFile);
    // With no Voli.cds, the backups folder is not even created.
    EXPECT_FALSE(fs::exists(dir.File("backups")));
}

TEST_F(FlightsBackupTest, WorkerThreadCopiesWhileTheTableIsWritten) {
    FlightsTable table = FlightsTable::Open(dir.path());
    ASSERT_TRUE(table.IsOpen());
    // The job runs while 20 inserts commit, so the copy holds 60 to 80 records, depending on when
    // its snapshot was taken.
    auto job = StartFlightsBackup(dir.path());
    // The table's own connection keeps working while the copy is taken.
    for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(table.InsertFlight("NEW" + std::to_string(i), "LIRF LIML", "log\r\n"));
    const FlightsBackupResult r = job->Wait();
    ASSERT_EQ(r.outcome, Outcome::Copied);
    TempDir restored;
    fs::copy_file(r.path, restored.File("Voli.cds"));
    FlightsTable copy = FlightsTable::Open(restored.path());
    ASSERT_TRUE(copy.IsOpen());
    const int64_t count = copy.RecordCount();
    EXPECT_GE(count, 60);
    EXPECT_LE(count, 80);
}

}  // namespace
}  // namespace kestrova
