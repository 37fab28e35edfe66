/*
 * Runs the built kestrova-cli through the shell against a Voli.cds created in a temporary
 * directory, and checks the exact stdout, stderr and exit status of its flights commands. RunCli
 * quotes every argument, runs the program in the table's directory under the C locale, and sends
 * both streams to files in a separate temporary directory that it then reads back. The fixture
 * inserts six flights, which take rowids 1 to 6 in insertion order. The failure tests also check
 * that Voli.cds and Report.log are left byte for byte as they were.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flights/flights_table.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

struct CliResult {
    // Stays -1 when the shell did not exit normally.
    int status = -1;
    std::string out, err;
};

// Wraps text in single quotes for sh and turns each quote inside it into '\'' (close, escaped
// quote, reopen); for example, it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs kestrova-cli in the directory, under the C locale.
CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args) {
    TempDir capture;
    // Changes into the table's directory first, so the program runs with it as its working
    // directory.
    std::string command = "cd " + Quote(dir.path()) + " && LC_ALL=C " + Quote(KESTROVA_CLI);
    for (const auto& a : args) command += " " + Quote(a);
    // Output goes to a separate temporary directory so the capture files never show up in the
    // table's directory.
    command += " >" + Quote(capture.File("out")) + " 2>" + Quote(capture.File("err"));
    const int raw = std::system(command.c_str());
    CliResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadBytes(capture.File("out"));
    r.err = ReadBytes(capture.File("err"));
    return r;
}

// A plan with a blank line and a byte above 127, to check that show and export pass plan bytes
// through unchanged.
const std::string kPlan4 = "NAVIGATION LOG\r\nLIML 045\xB0 12 NM\r\n\r\nEND\r\n";

class FlightsCliTest : public ::testing::Test {
protected:
    // Two rows share the ID None, az050 is lower case, and AZ100 has no type and a plan without a
    // final CR LF.
    void SetUp() override {
        FlightsTable table = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.IsOpen());
        table.InsertFlight("LX200", "LSZH LIRF", "plan 1\r\n", "B");
        table.InsertFlight("AZ100", "LIRF LIML", "AZ100 LOG\r\nEND");
        table.InsertFlight("None", "EGLL LFPG", "plan 3\r\n", "T");
        table.InsertFlight("None", "LIML LSZH", kPlan4, "B");
        table.InsertFlight("BA300", "EGLL KJFK", "plan 5\r\n", "I");
        table.InsertFlight("az050", "KJFK LIRF", "plan 6\r\n", "N");
    }
    void ExpectOutput(const std::vector<std::string>& args, const std::string& expected) {
        SCOPED_TRACE(args.empty() ? "" : args.back());
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected);
    }

    TempDir dir;
};

TEST_F(FlightsCliTest, ListOrdersFiltersAndFinds) {
    // The default order is by ID, compared byte by byte: capitals sort before lower case, so az050
    // comes last, and the two None rows keep rowid order. An empty type is printed as "-".
    ExpectOutput({"flights", "list"},
                 "2\tAZ100\t-\tLIRF LIML\n"
                 "5\tBA300\tI\tEGLL KJFK\n"
                 "1\tLX200\tB\tLSZH LIRF\n"
                 "3\tNone\tT\tEGLL LFPG\n"
                 "4\tNone\tB\tLIML LSZH\n"
                 "6\taz050\tN\tKJFK LIRF\n");
    ExpectOutput({"flights", "list", "--order", "description"},
                 "5\tBA300\tI\tEGLL KJFK\n"
                 "3\tNone\tT\tEGLL LFPG\n"
                 "6\taz050\tN\tKJFK LIRF\n"
                 "4\tNone\tB\tLIML LSZH\n"
                 "2\tAZ100\t-\tLIRF LIML\n"
                 "1\tLX200\tB\tLSZH LIRF\n");
    ExpectOutput({"flights", "list", "--type", "B"}, "1\tLX200\tB\tLSZH LIRF\n4\tNone\tB\tLIML LSZH\n");
    ExpectOutput({"flights", "list", "--type", "B", "--order", "description"},
                 "4\tNone\tB\tLIML LSZH\n1\tLX200\tB\tLSZH LIRF\n");
    // Each --find prints one row. The expected rows match the first row whose ordering key is at
    // or after the text, or the last row when none is: C lands on LX200 after BA300, LIR lands on
    // LIRF LIML, and zz sorts past every ID, so it lands on az050.
    ExpectOutput({"flights", "list", "--find", "C"}, "1\tLX200\tB\tLSZH LIRF\n");
    ExpectOutput({"flights", "list", "--order", "description", "--find", "LIR"}, "2\tAZ100\t-\tLIRF LIML\n");
    ExpectOutput({"flights", "list", "--type", "I", "--find", "A"}, "5\tBA300\tI\tEGLL KJFK\n");
    ExpectOutput({"flights", "list", "--find", "zz"}, "6\taz050\tN\tKJFK LIRF\n");
}

TEST_F(FlightsCliTest, ShowExportSetTypeDelete) {
    // show prints the labelled fields, then the plan's raw bytes after the PIANO_DI_VOLO line.
    ExpectOutput({"flights", "show", "4"},
                 "ROWID: 4\nID: None\nDESCRIZIONE: LIML LSZH\nTIPO: B\nPIANO_DI_VOLO:\n"
                 "NAVIGATION LOG\r\nLIML 045\xB0 12 NM\r\n\r\nEND\r\n");

    // export replaces the previous Report.log content with the plan. AZ100's plan, which lacks a
    // final CR LF, gets one added.
    WriteBytes(dir.File("Report.log"), "previous log\r\n");
    ExpectOutput({"flights", "export", "4"}, "");
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), "NAVIGATION LOG\r\nLIML 045\xB0 12 NM\r\n\r\nEND\r\n");
    ExpectOutput({"flights", "export", "2"}, "");
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), "AZ100 LOG\r\nEND\r\n");

    // The type "-" clears the type, so show then prints an empty TIPO.
    ExpectOutput({"flights", "set-type", "2", "T"}, "");
    ExpectOutput({"flights", "set-type", "3", "-"}, "");
    ExpectOutput({"flights", "list", "--type", "T"}, "2\tAZ100\tT\tLIRF LIML\n");
    ExpectOutput({"flights", "show", "3"}, "ROWID: 3\nID: None\nDESCRIZIONE: EGLL LFPG\nTIPO: \nPIANO_DI_VOLO:\nplan 3\r\n");

    ExpectOutput({"flights", "delete", "1"}, "");
    ExpectOutput({"flights", "list", "--type", "B"}, "4\tNone\tB\tLIML LSZH\n");
}

TEST_F(FlightsCliTest, FailuresAndUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Bad syntax exits with 2 and this usage text; a well-formed command that fails exits with 1.
    const std::string usage =
        "usage: kestrova-cli flights list [--type B|T|N|I] [--order id|description] [--find TEXT] | flights show "
        "ROWID | flights export ROWID | flights export --csv [FILE] | flights set-type ROWID B|T|N|I|- | flights delete ROWID\n";
    const std::vector<Case> cases = {
        {{"flights", "show", "9"}, 1, "no flight with rowid 9\n"},
        {{"flights", "export", "9"}, 1, "no flight with rowid 9\n"},
        {{"flights", "delete", "9"}, 1, "no flight with rowid 9\n"},
        {{"flights", "show", "abc"}, 1, "'abc' is not a valid integer value\n"},
        {{"flights", "show", "0"}, 1, "no flight with rowid 0\n"},
        {{"flights", "set-type", "2", "X"}, 2, usage},
        {{"flights", "list", "--type", "Q"}, 2, usage},
        {{"flights", "list", "--order"}, 2, usage},
        {{"flights", "show"}, 2, usage},
        {{"flights"}, 2, usage},
    };
    // Compared before and after, to show that no failing command writes to the table.
    const std::string before = ReadBytes(dir.File("Voli.cds"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult r = RunCli(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(dir.File("Voli.cds")), before);
    // No failing export may create Report.log.
    EXPECT_FALSE(std::filesystem::exists(dir.File("Report.log")));
}

TEST(FlightsCli, UnreadableTableIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string bytes = "not a flights table\r\n";
    WriteBytes(dir.File("Voli.cds"), bytes);
    WriteBytes(dir.File("Report.log"), "kept\r\n");
    // Every command reports the open error, the backups note and the closed-dataset message, and
    // exits 1.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"flights", "list"}, {"flights", "export", "1"}, {"flights", "delete", "1"}}) {
        SCOPED_TRACE(args[1]);
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "Cannot open file Voli.cds\nThere is no good copy of it in backups/.\n"
                  "ClientDataSet1: Cannot perform this operation on a closed dataset\n");
    }
    EXPECT_EQ(ReadBytes(dir.File("Voli.cds")), bytes);
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), "kept\r\n");
}

// A page damaged inside the file is found only by the check that runs after
// Open; prepare --store must still wait for its verdict before the insert.
TEST(FlightsCli, PrepareStoreOntoADamagedPageWritesNothingToTheTable) {
    TempDir dir;
    {
        FlightsTable table = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.IsOpen());
        // 200 records with 300-byte plans make a file of many pages.
        for (int i = 0; i < 200; ++i)
            table.InsertFlight("AZ" + std::to_string(i), "LIRF LIML", std::string(300, static_cast<char>('A' + i % 26)));
    }
    std::string damaged = ReadBytes(dir.File("Voli.cds"));
    ASSERT_GT(damaged.size(), 20000u);
    // Overwrites 600 bytes starting at 8192 with a pattern, inside the file rather than in its
    // header.
    for (size_t i = 8192; i < 8192 + 600; ++i) damaged[i] = static_cast<char>(i * 7);
    WriteBytes(dir.File("Voli.cds"), damaged);

    // The navlog fixture lies two folders above FIXTURE_DIR, under navlog/fixtures.
    const std::string navlog =
        (std::filesystem::path(FIXTURE_DIR).parent_path().parent_path() / "navlog" / "fixtures" / "wp_basic.txt").string();
    const CliResult r = RunCli(dir, {"prepare", "winplanner", navlog, "--date", "12/04/01", "--store", "AZ999"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.err, "ClientDataSet1: Cannot perform this operation on a closed dataset\n");
    // The table's bytes must be unchanged, which shows that the insert never ran.
    EXPECT_EQ(ReadBytes(dir.File("Voli.cds")), damaged);
}

TEST(FlightsCli, MissingTableIsCreatedEmpty) {
    TempDir dir;
    const CliResult r = RunCli(dir, {"flights", "list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Listing a missing table creates an empty Voli.cds and prints nothing.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("Voli.cds")));
}

}  // namespace
}  // namespace kestrova
