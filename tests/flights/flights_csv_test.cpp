/*
 * Tests FlightsCsv, which turns flight records into CSV text; WriteFlightsCsv, which writes that
 * text to a path and refuses any file listed by OwnedFiles; and the CLI's flights export --csv.
 * Output is checked byte for byte against a hand-written fixture, and also read back by ParseCsv,
 * a separate RFC 4180 reader, so that awkward fields can be shown to round-trip. The owned-file
 * tests build Voli.cds, two logs, a settings file and links to them, then check that every refused
 * path leaves them all intact. RunCliIn passes its arguments unquoted, so tests can add shell
 * redirections.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "flights/flights_csv.h"
#include "flights/flights_table.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::ReadBytes;
using test::TempDir;

const std::string kFixture = std::string(FIXTURE_DIR) + "/flights-export-two-records.csv";

// Builds a FlightRecord from its four text fields and leaves any other field at its default.
FlightRecord Record(std::string id, std::string description, std::string plan, std::string type) {
    FlightRecord r;
    r.id = std::move(id);
    r.description = std::move(description);
    r.plan = std::move(plan);
    r.type = std::move(type);
    return r;
}

// The two records of the fixture, in ID order.
std::vector<FlightRecord> FixtureRecords() {
    // The records include a comma, quotes, CR LF, bytes above 127, and an empty plan and type, so
    // the fixture covers quoting.
    return {Record("AZ 101", "LIML LIRF", "NAVIGATION LOG\r\nLIML 045\xB0 12 NM, \"direct\"\r\n", "B"),
            Record("None", "Caf\xE9, bar", "", "")};
}

// An RFC 4180 reader written for the test, independent of the writer: rows of
// fields; fails the test on a malformed text.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        // Inside a quoted field, a doubled quote yields one quote and a lone quote ends the field.
        if (text[i] == '"') {
            ++i;
            for (;;) {
                // Text that ends inside quotes fails the test and returns the rows read so far.
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return rows;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            // An unquoted field ends at a comma or CR; a quote or LF inside it is flagged, because
            // RFC 4180 requires such a field to be quoted.
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                EXPECT_NE(text[i], '"') << "quote inside an unquoted field";
                EXPECT_NE(text[i], '\n') << "line break inside an unquoted field";
                field += text[i++];
            }
        }
        row.push_back(field);
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        // Every row, including the last, must end in CR LF. At the end of the text, compare checks
        // an empty substring and fails, so a text missing its final CR LF is caught.
        if (text.compare(i, 2, "\r\n") != 0) {
            ADD_FAILURE() << "row not ended by CR LF at byte " << i;
            return rows;
        }
        i += 2;
        rows.push_back(row);
        row.clear();
    }
    return rows;
}

TEST(FlightsCsv, MatchesTheHandWrittenFile) {
    EXPECT_EQ(FlightsCsv(FixtureRecords()), ReadBytes(kFixture));
    // With no records, the output is the header line alone, ended by CR LF.
    EXPECT_EQ(FlightsCsv({}), "ID,DESCRIZIONE,PIANO_DI_VOLO,TIPO\r\n");
}

TEST(FlightsCsv, EveryRecordReadsBackFieldForField) {
    std::string allBytes;
    // Every byte from 1 to 255, without NUL, as one plan.
    for (int b = 1; b < 256; ++b) allBytes += static_cast<char>(b);
    const std::vector<FlightRecord> records = {
        Record("", "", "", ""),
        Record("\"", "\"\"", "\"quoted\"", ""),
        Record(",", " leading and trailing ", "a,b,c", "T"),
        Record("LF", "line\nbreak", "unix\nends\n", "N"),
        Record("CR", "lone\rCR", "\r\r\n\n", "I"),
        Record("MULTI", "LIRF LIML", "HEAD\r\n\r\nLEG 1\r\nLEG 2\r\nEND", "B"),
        Record("\xC0\xE8\xFF", "8-bit \xB0\xA3", allBytes, ""),
    };
    const auto rows = ParseCsv(FlightsCsv(records));
    // One header row, then one row per record in input order.
    ASSERT_EQ(rows.size(), records.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"ID", "DESCRIZIONE", "PIANO_DI_VOLO", "TIPO"}));
    for (size_t i = 0; i < records.size(); ++i) {
        const FlightRecord& r = records[i];
        EXPECT_EQ(rows[i + 1], (std::vector<std::string>{r.id, r.description, r.plan, r.type})) << "record " << i;
    }
}

TEST(FlightsCsv, WriteReplacesTheFileOrReportsIt) {
    TempDir dir;
    const std::string path = dir.File("flights.csv");
    ASSERT_TRUE(test::WriteBytes(path, "old"));
    // An existing file is replaced completely; "old" must not survive.
    WriteFlightsCsv(path, FixtureRecords(), {});
    EXPECT_EQ(ReadBytes(path), ReadBytes(kFixture));

    const std::string missing = dir.File("no-such-folder/flights.csv");
    try {
        WriteFlightsCsv(missing, FixtureRecords(), {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // A folder that does not exist is reported through Error with the exact path.
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + missing);
    }
}

// The files the program keeps, under their own names and under others.
TEST(FlightsCsv, NeverWritesOverAFileTheProgramKeeps) {
    TempDir dir;
    FlightsTable table = FlightsTable::Open(dir.path());
    ASSERT_TRUE(table.IsOpen());
    table.InsertFlight("AZ100", "LIRF LIML", "log\r\n");
    ASSERT_TRUE(test::WriteBytes(dir.File("Report.log"), "NAVIGATION LOG\r\n"));
    ASSERT_TRUE(test::WriteBytes(dir.File("FS98.log"), "9:2,163\r\n"));
    std::filesystem::create_directory(dir.File("config"));
    ASSERT_TRUE(test::WriteBytes(dir.File("config/Kestrova.INI"), "[General]\r\n"));
    // A symbolic link to Voli.cds and a hard link to Report.log give the same files under names
    // that are not owned.
    std::filesystem::create_symlink(dir.File("Voli.cds"), dir.File("flights-link.csv"));
    std::filesystem::create_hard_link(dir.File("Report.log"), dir.File("report-copy.csv"));
    // OwnedFiles receives the table's path, the program's directory and the settings path, and the
    // result is passed to each write below.
    const std::vector<OwnedFile> owned = OwnedFiles(table.Path(), dir.path(), dir.File("config/Kestrova.INI"));

    struct Case {
        const char* name;
        std::string path;
        std::string what;
    };
    // The cases reach owned files by the plain name, a path through .., a symbolic link, a hard
    // link and a name in other capitals.
    const std::vector<Case> cases = {
        {"the open flights file", dir.File("Voli.cds"), "the flights file Voli.cds"},
        {"through another folder name", dir.File("config/../Voli.cds"), "the flights file Voli.cds"},
        {"a link to it", dir.File("flights-link.csv"), "the flights file Voli.cds"},
        {"a hard link of Report.log", dir.File("report-copy.csv"), "the navigation log Report.log"},
        {"FS98.log", dir.File("FS98.log"), "the flight record FS98.log"},
        {"the settings file", dir.File("config/Kestrova.INI"), "the settings file"},
        {"Report.log spelt otherwise", dir.File("REPORT.LOG"), "the navigation log Report.log"},
    };
    const std::string flights = ReadBytes(dir.File("Voli.cds"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteFlightsCsv(c.path, FixtureRecords(), owned);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot create file " + c.path + ": it is " + c.what + ", which the program keeps; export to "
                      "another file");
        }
        EXPECT_TRUE(ReadBytes(dir.File("Voli.cds")) == flights);
        EXPECT_EQ(ReadBytes(dir.File("Report.log")), "NAVIGATION LOG\r\n");
        EXPECT_EQ(ReadBytes(dir.File("FS98.log")), "9:2,163\r\n");
        EXPECT_EQ(ReadBytes(dir.File("config/Kestrova.INI")), "[General]\r\n");
    }
    // The refusal comes before any file is created, so REPORT.LOG never appears.
    EXPECT_FALSE(std::filesystem::exists(dir.File("REPORT.LOG")));
    EXPECT_EQ(table.VisibleRecordsWithPlans().size(), 1u);

    // An owned name the program has not made yet is still its own.
    ASSERT_TRUE(std::filesystem::remove(dir.File("FS98.log")));
    // The check goes by name, so fs98.log is refused even though FS98.log has just been removed.
    EXPECT_THROW(WriteFlightsCsv(dir.File("fs98.log"), FixtureRecords(), owned), Error);
    EXPECT_FALSE(std::filesystem::exists(dir.File("fs98.log")));
    // Any other file is written.
    WriteFlightsCsv(dir.File("Voli.cds.csv"), FixtureRecords(), owned);
    EXPECT_EQ(ReadBytes(dir.File("Voli.cds.csv")), ReadBytes(kFixture));
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Returns the program's exit status, or -1 if it did not exit normally.
int RunCliIn(const TempDir& dir, const std::string& args) {
    const std::string command = "cd " + Quote(dir.path()) + " && LC_ALL=C " + Quote(KESTROVA_CLI) + " " + args;
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(FlightsCsvCli, ExportsEveryRecordToAFileOrStandardOutput) {
    TempDir dir;
    {
        FlightsTable table = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.IsOpen());
        // Inserted out of order: the export follows the ID ordering.
        const auto records = FixtureRecords();
        // The second fixture record is inserted first, so the matching output shows the export
        // sorting by ID.
        table.InsertFlight(records[1].id, records[1].description, records[1].plan, records[1].type);
        table.InsertFlight(records[0].id, records[0].description, records[0].plan, records[0].type);
    }
    // A file argument writes to that file; with no file, or with "-", the CSV goes to standard
    // output.
    EXPECT_EQ(RunCliIn(dir, "flights export --csv out.csv"), 0);
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), ReadBytes(kFixture));
    EXPECT_EQ(RunCliIn(dir, "flights export --csv >stdout.csv"), 0);
    EXPECT_EQ(ReadBytes(dir.File("stdout.csv")), ReadBytes(kFixture));
    EXPECT_EQ(RunCliIn(dir, "flights export --csv - >dash.csv"), 0);
    EXPECT_EQ(ReadBytes(dir.File("dash.csv")), ReadBytes(kFixture));

    // The message names the absolute path, and the exit status is 1.
    EXPECT_EQ(RunCliIn(dir, "flights export --csv no-folder/x.csv 2>err.txt"), 1);
    EXPECT_EQ(ReadBytes(dir.File("err.txt")), "Cannot create file " + dir.File("no-folder/x.csv") + "\n");
    // Two file arguments are a usage error, status 2.
    EXPECT_EQ(RunCliIn(dir, "flights export --csv a.csv b.csv 2>/dev/null"), 2);

    // The flights file itself, or the settings file, is refused and stays whole.
    for (const std::string& file : {std::string("Voli.cds"), std::string("./VOLI.CDS")}) {
        SCOPED_TRACE(file);
        // Both spellings are refused as the flights file and report the path as given.
        EXPECT_EQ(RunCliIn(dir, "flights export --csv " + file + " 2>err.txt"), 1);
        EXPECT_EQ(ReadBytes(dir.File("err.txt")), "Cannot create file " + dir.File(file) +
                                                      ": it is the flights file Voli.cds, which the program keeps; "
                                                      "export to another file\n");
    }
    ASSERT_TRUE(test::WriteBytes(dir.File("my.ini"), "[General]\r\n"));
    // --settings makes my.ini the settings file, so exporting to it is refused and its content
    // kept.
    EXPECT_EQ(RunCliIn(dir, "--settings my.ini flights export --csv my.ini 2>/dev/null"), 1);
    EXPECT_EQ(ReadBytes(dir.File("my.ini")), "[General]\r\n");
    FlightsTable table = FlightsTable::Open(dir.path());
    // After the refusals, the table still passes its check and holds both records.
    ASSERT_TRUE(table.WaitForCheck()) << table.OpenError();
    EXPECT_EQ(table.VisibleRecordsWithPlans().size(), 2u);
}

}  // namespace
}  // namespace kestrova
