/*
 * Tests UpdateLog, which takes the lines of a flight log and reads the FS98 record from a folder.
 * It returns a LogUpdateResult with the rebuilt lines, messages and detail text, plus the flags
 * recordRead, rewritten and changed. Two other entry points are tested as well: ReadRecordPoints,
 * which parses record lines into points, and UpdateLogFile, which updates a log on disk and keeps
 * a .BAK copy. The tests compare fixture logs with hand-written updated ones, or with minimal logs
 * built by SmallLog. A failure before the leg table is rebuilt leaves the lines untouched with
 * rewritten false. A fuel failure still rewrites everything but the fuel block.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "review/log_update.h"
#include "review_test_support.h"

namespace kestrova::review {
namespace {

using testing::ExpectSameLines;
using testing::FixtureLines;
using testing::TempDir;
using testing::WriteRecord;

const LocaleFormats kLocale{};  // ':' and "hh:nn:ss"

// Only the first message is shown, as failure text for the test; with no messages it gives "".
std::string Message(const LogUpdateResult& r) { return r.messages.empty() ? "" : r.messages.front(); }

// Index of the first line holding the text.
size_t LineWith(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    // The failure is recorded, but 0 is returned so the caller indexes the first line instead of
    // reading past the end.
    ADD_FAILURE() << "no line with " << text;
    return 0;
}

TEST(LogUpdate, NormalFlightMatchesTheHandWrittenLog) {
    TempDir dir;
    WriteRecord(dir.path(), testing::NormalFlightRecord());
    const auto before = FixtureLines("normal_flight.log");
    const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
    EXPECT_TRUE(r.messages.empty()) << Message(r);
    EXPECT_TRUE(r.recordRead);
    EXPECT_TRUE(r.rewritten);
    EXPECT_TRUE(r.changed);
    // A normal update sets recordRead, rewritten and changed, and reproduces the hand-written
    // updated log line for line.
    ExpectSameLines(r.lines, FixtureLines("normal_flight_updated.log"));
}

TEST(LogUpdate, WorkedExamples) {
    // Revised estimates 33 and 22 (22.5 cut) with 10:37, a negative altitude,
    // the totals line, take-off and landing rows (wind "  90/5"), fuel 500/380/80.
    TempDir dir;
    WriteRecord(dir.path(), testing::WorkedExamplesRecord());
    const LogUpdateResult r = UpdateLog(FixtureLines("worked_examples.log"), dir.path(), kLocale);
    EXPECT_TRUE(r.messages.empty()) << Message(r);
    ExpectSameLines(r.lines, FixtureLines("worked_examples_updated.log"));
}

TEST(LogUpdate, RunningTwiceGivesTheSameText) {
    TempDir dir;
    WriteRecord(dir.path(), testing::NormalFlightRecord());
    const LogUpdateResult once = UpdateLog(FixtureLines("normal_flight.log"), dir.path(), kLocale);
    // A second update of the first update's own output is rewritten but not changed. This shows
    // that changed compares the result with the input text.
    const LogUpdateResult twice = UpdateLog(once.lines, dir.path(), kLocale);
    EXPECT_TRUE(twice.messages.empty()) << Message(twice);
    EXPECT_TRUE(twice.rewritten);
    EXPECT_FALSE(twice.changed);
    ExpectSameLines(twice.lines, once.lines);
}

TEST(LogUpdate, LocaleTimeFormsAreUsed) {
    TempDir dir;
    auto record = testing::WorkedExamplesRecord();
    // Replaces only the first ':' in each record line, which is the time's separator; for example
    // "10:4" becomes "10.4".
    for (auto& line : record) line[line.find(':')] = '.';
    WriteRecord(dir.path(), record);
    LocaleFormats dotted;
    dotted.timeSeparator = '.';
    dotted.longTimeFormat = "h:nn:ss";
    const LogUpdateResult r = UpdateLog(FixtureLines("worked_examples.log"), dir.path(), dotted);
    ASSERT_TRUE(r.messages.empty()) << Message(r);
    const auto& out = r.lines;
    // The first leg-table row sits three lines below the "CHK-PNT" caption: past the second
    // caption line and the dash line.
    const size_t table = LineWith(out, "CHK-PNT") + 3;
    EXPECT_EQ(out[table], "LIRA    |      |      |    |      |      |  -/0125|-    |09.05|");
    EXPECT_EQ(out[table + 3], "BRAVO   |      |      | 120|2500  |   200|030/0045|33   |10.33|");
    // BRAVO's actuals line, the fourth row after the departure, shows its leg time and arrival
    // with the dotted separator.
    EXPECT_EQ(out[table + 4], "        |      |      |    |      |      |        |00.15|10.15|");
    EXPECT_EQ(out[LineWith(out, "TOTALS:")], "TOTALS: DISTANCE =123 Miles   Time=1.20");
    // The long-time prefix keeps five characters of "9.05.00".
    EXPECT_EQ(out[LineWith(out, "TAKE-OFF DATA") + 4],
              "    |           | 9.05.|270/12|> 50 mi     |Few 1/8 |15    |1013 |");
    EXPECT_EQ(out[LineWith(out, "LANDING DATA") + 4],
              "    |           | 10.25|  90/5|10 mi       |Sct 3/8 |17    |1009 |");
}

// A minimal log: the three caption lines, the table and the totals line, no tail.
std::vector<std::string> SmallLog(const std::vector<std::string>& table,
                                  const std::string& totals = "TOTALS: DISTANCE =99 Miles   Time= 00:30 Approach Time =00:10") {
    // Five header lines come first, so the table always starts at index 5. The line under the
    // table is 67 dashes, while the caption dashes are 68.
    std::vector<std::string> log = {"Clearance:LIRA    ->ALPHA->BRAVO", std::string(68, '-'),
                                    "CHK-PNT | Frequency   | HDG| ALT  | Wind |Distance| ETE | ETO |NOTE",
                                    "or FIXES| VOR  | NDB  |    | (FL) |      |Leg/Rema| ATE | ATO |", std::string(68, '-')};
    log.insert(log.end(), table.begin(), table.end());
    log.push_back(std::string(67, '-'));
    log.push_back(totals);
    return log;
}

// An actuals line as it stands before an update, with "--" and "--:--" placeholders. kActualsHead
// is the same line cut before the ATE field, which the update fills in.
const std::string kActuals = "        |      |      |    |      |      |        |--   |--:--|";
const std::string kActualsHead = "        |      |      |    |      |      |        |";

TEST(LogUpdate, MidnightCrossing) {
    TempDir dir;
    WriteRecord(dir.path(), {"23:50,0,0,100,20,1013,10,5,10,300,Haze",
                             "0:10,0,0,3000,20,1013,20,5,10,290,Haze",
                             "0:10,0,0,3500,20,1013,30,5,10,280,Haze"});
    const auto before = SmallLog({"LIRA    |      |      |    |      |      |  -/0060|-    |23:45|",
                                  "ALPHA   |      |      | 090| 3000 |      |040/0020|20   |00:05|", kActuals,
                                  "BRAVO   |      |      | 090| 3000 |      |020/0000|10   |00:15|", kActuals});
    // The departure time 23:45 becomes the first record time 23:50. ALPHA's leg then runs from
    // 23:50 to 0:10 across midnight, which is 20 minutes.
    const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
    // No fuel block in this log: nothing written and nothing to say.
    EXPECT_TRUE(r.messages.empty()) << Message(r);
    // Everything from the first table row to the end: the rows, the dash line and the totals line.
    const std::vector<std::string> table(r.lines.begin() + 5, r.lines.end());
    // The column after ALT takes each point's recorded wind direction: 20 for ALPHA, 30 for BRAVO.
    // The totals drop the " Approach Time" part and show 23:50 to 0:10 as "0:20".
    ExpectSameLines(table, {"LIRA    |      |      |    |      |      |  -/0060|-    |23:50|",
                            "ALPHA   |      |      | 090|3000  |    20|040/0020|00:20|00:10|",
                            kActualsHead + "00:20|00:10|",
                            // (20 / 40) x 20 minutes; the same minute twice is a leg of 00:00
                            "BRAVO   |      |      | 090|3500  |    30|020/0000|10   |00:20|",
                            kActualsHead + "00:00|00:10|", std::string(67, '-'),
                            "TOTALS: DISTANCE =99 Miles   Time=0:20"});
}

TEST(LogUpdate, RevisedEstimatePastMidnightAndBelowTenMinutes) {
    TempDir dir;
    WriteRecord(dir.path(), {"23:30,0,0,0,20,1013,0,0,10,300,Haze", "23:50,0,0,0,20,1013,0,0,10,290,Haze",
                             "0:25,0,0,0,20,1013,0,0,10,280,Haze", "0:31,0,0,0,20,1013,0,0,10,270,Haze"});
    const auto before = SmallLog({"LIRA    |      |      |    |      |      |  -/0090|-    |23:30|",
                                  "ALPHA   |      |      |    |      |      |040/0050|20   |23:50|", kActuals,
                                  "BRAVO   |      |      |    |      |      |080/0010|40   |00:30|", kActuals,
                                  "CHARLIE |      |      |    |      |      |010/0000|05   |00:35|", kActuals});
    const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
    EXPECT_TRUE(r.messages.empty()) << Message(r);
    // BRAVO: 80/40 x 20 = 40 minutes after 23:50; CHARLIE: 10/80 x 35 = 4.375.
    EXPECT_EQ(r.lines[8], "BRAVO   |      |      |    |0     |     0|080/0010|40   |00:30|");
    // BRAVO's actual leg runs from 23:50 to 0:25, which is 35 minutes.
    EXPECT_EQ(r.lines[9], kActualsHead + "00:35|00:25|");
    // 4.375 is cut to 04, and the arrival 00:25 plus 4 minutes gives 00:29.
    EXPECT_EQ(r.lines[10], "CHARLIE |      |      |    |0     |     0|010/0000|04   |00:29|");
    // From 23:30 to 0:31 is 61 minutes, written "1:01" with no leading zero on the hour.
    EXPECT_EQ(r.lines.back(), "TOTALS: DISTANCE =99 Miles   Time=1:01");
}

TEST(LogUpdate, ExactWholeRevisedEstimateIsNotCutShort) {
    // 13 / 3 x 27 is exactly 117; a binary fraction of 13 / 3 would give 116.99...
    TempDir dir;
    WriteRecord(dir.path(), {"10:0,0,0,0,20,1013,0,0,10,300,Haze", "10:27,0,0,0,20,1013,0,0,10,290,Haze",
                             "12:24,0,0,0,20,1013,0,0,10,280,Haze"});
    const auto before = SmallLog({"LIRA    |      |      |    |      |      |  -/0016|-    |10:00|",
                                  "ALPHA   |      |      |    |      |      |003/0013|02   |10:02|", kActuals,
                                  "BRAVO   |      |      |    |      |      |013/0000|09   |10:11|", kActuals});
    const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
    // The revised ETE is 117, and 10:27 plus 117 minutes gives the ETO 12:24.
    EXPECT_EQ(r.lines[8], "BRAVO   |      |      |    |0     |     0|013/0000|117  |12:24|");
}

TEST(LogUpdate, OneCheckpointAndNoCheckpoint) {
    TempDir dir;
    WriteRecord(dir.path(), {"8:0,0,0,0,20,1013,0,0,10,300,Haze", "8:42,0,0,-7,20,1013,360,0,10,290,Haze"});
    const LogUpdateResult one =
        UpdateLog(SmallLog({"LIRA    |      |      |    |      |      |  -/0040|-    |08:00|",
                            "ALPHA   |      |      |    |      |      |040/0000|30   |08:30|", kActuals}),
                  dir.path(), kLocale);
    EXPECT_TRUE(one.messages.empty()) << Message(one);
    // ALPHA's planned row takes the actual 00:42 and 08:42, just as the first leg does in
    // MidnightCrossing. The negative altitude -7 and the wind direction 360 are written as
    // recorded.
    EXPECT_EQ(one.lines[6], "ALPHA   |      |      |    |-7    |   360|040/0000|00:42|08:42|");
    EXPECT_EQ(one.lines.back(), "TOTALS: DISTANCE =99 Miles   Time=0:42");

    // A table of the departure alone; the fuel did not change.
    WriteRecord(dir.path(), {"8:0,0,0,0,20,1013,0,0,10,300,Haze"});
    const LogUpdateResult alone =
        UpdateLog(SmallLog({"LIRA    |      |      |    |      |      |  -/0000|-    |07:55|"}), dir.path(), kLocale);
    // With a single point the first and last fuel are the same, which gives the fuel message. The
    // departure time is still set to 08:00 and the totals to 0:00.
    EXPECT_EQ(alone.messages, std::vector<std::string>{"Attention with Fuel"});
    EXPECT_EQ(alone.lines[5], "LIRA    |      |      |    |      |      |  -/0000|-    |08:00|");
    EXPECT_EQ(alone.lines.back(), "TOTALS: DISTANCE =99 Miles   Time=0:00");
}

TEST(LogUpdate, FailuresBeforeTheTableLeaveTheTextUnchanged) {
    const auto record = testing::NormalFlightRecord();
    auto withLine = [&](size_t at, const std::string& line) {
        auto r = record;
        r[at] = line;
        return r;
    };
    auto more = record;
    more.push_back(record.back());
    auto fewer = record;
    fewer.pop_back();
    auto blankInside = record;
    // The record now has eight lines, yet the time error is reported rather than the count. This
    // shows that every line is parsed before the points are counted.
    blankInside.insert(blankInside.begin() + 3, "");
    const std::string pointsMessage = "Points recorded with FSimulator not equals FlightPlan points";

    struct Case {
        const char* name;
        std::vector<std::string> record;
        std::string message;
        std::string detail = "";  // the counts, with the points message only
    };
    const std::vector<Case> cases = {
        {"one record line too many", more, pointsMessage,
         "FS98.log holds 8 recorded points, the flight plan 7 checkpoints (departure included)"},
        {"one record line too few", fewer, pointsMessage,
         "FS98.log holds 6 recorded points, the flight plan 7 checkpoints (departure included)"},
        {"empty record", {}, pointsMessage,
         "FS98.log holds 0 recorded points, the flight plan 7 checkpoints (departure included)"},
        {"bad time", withLine(2, "9h24,310,121,4510,20,1012,280,18,9,475,Sct 3/8"), "'9h24' is not a valid time"},
        {"empty line", blankInside, "'' is not a valid time"},
        {"non-numeric altitude", withLine(1, "9:9,253,118,29z0,25,1012,265,14,12,492,Sct 3/8"),
         "'29z0' is not a valid integer value"},
        {"too few fields", withLine(6, "10:4,2,0,12,12.75,1010,315,8"), "'' is not a valid integer value"},
        {"fuel with a point", withLine(0, "9:2,163,0,15,> 50,1013,270,12,15,500.5,Few 1/8"),
         "'500.5' is not a valid integer value"},
    };
    const auto before = FixtureLines("normal_flight.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteRecord(dir.path(), c.record);
        const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(r.detail, c.detail);
        EXPECT_FALSE(r.rewritten);
        EXPECT_FALSE(r.changed);
        // Nothing is rewritten, and the returned lines equal the input exactly.
        EXPECT_EQ(r.lines, before);
    }
}

TEST(LogUpdate, BrokenTablesLeaveTheTextUnchanged) {
    const auto normal = FixtureLines("normal_flight.log");
    const size_t table = LineWith(normal, "CHK-PNT") + 3;
    auto edit = [&](size_t at, const std::string& line) {
        auto log = normal;
        log[at] = line;
        return log;
    };
    auto withoutTotals = normal;
    withoutTotals.erase(withoutTotals.begin() + static_cast<long>(LineWith(normal, "TOTALS:")));
    auto withoutCaptions = normal;
    withoutCaptions.erase(withoutCaptions.begin() + static_cast<long>(table) - 3);
    auto totalsFirst = normal;
    totalsFirst.insert(totalsFirst.begin(), "TOTALS: DISTANCE =120 Miles   Time= 00:59");
    totalsFirst.erase(totalsFirst.begin() + static_cast<long>(LineWith(normal, "TOTALS:")) + 1);
    // An extra line shifts the pairing: the actuals line below it is read as a planned line.
    auto blankInside = normal;
    blankInside.insert(blankInside.begin() + static_cast<long>(table) + 3, "");
    // An unnamed pair of lines keeps the names in step with the points but not the rows.
    auto unnamedPair = normal;
    unnamedPair.insert(unnamedPair.begin() + static_cast<long>(LineWith(normal, "TOTALS:")) - 1,
                       {"        |      |      |    |      |      |010/0000|05   |10:04|",
                        "        |      |      |    |      |      |        |--   |--:--|"});
    const std::string pointsMessage = "Points recorded with FSimulator not equals FlightPlan points";

    // When no table can be found between a "CHK-PNT" caption and a following totals line, the plan
    // counts zero checkpoints.
    const std::string noTable = "FS98.log holds 7 recorded points, the flight plan 0 checkpoints (departure included)";
    struct Case {
        const char* name;
        std::vector<std::string> log;
        std::string message;
        std::string detail = "";
    };
    const std::vector<Case> cases = {
        {"distance of two digits", edit(table + 7, "ELBAISLE|      | 376.0| 343| 3500 |      |12/0019 |06   |09:49|"),
         "'12/' is not a valid integer value"},
        {"empty document", {}, pointsMessage, noTable},
        {"no totals line", withoutTotals, pointsMessage, noTable},
        {"no captions line", withoutCaptions, pointsMessage, noTable},
        {"totals above the captions", totalsFirst, pointsMessage, noTable},
        {"blank line inside the table", blankInside, "'' is not a valid integer value"},
        {"unnamed pair of lines", unnamedPair, pointsMessage,
         "FS98.log holds 7 recorded points, the flight plan 7 checkpoints (departure included), but its leg table "
         "does not pair them as planned and actual lines"},
        {"first leg of zero miles", edit(table + 1, "OSTIA   |114.90|      | 253| 3000 |      |000/0106|06   |09:06|"),
         "Floating point division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteRecord(dir.path(), testing::NormalFlightRecord());
        const LogUpdateResult r = UpdateLog(c.log, dir.path(), kLocale);
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(r.detail, c.detail);
        EXPECT_FALSE(r.rewritten);
        // Only the lines are compared with the input here; changed is not checked.
        EXPECT_EQ(r.lines, c.log);
    }
}

TEST(LogUpdate, ZeroLegDistances) {
    TempDir dir;
    WriteRecord(dir.path(), {"10:0,0,0,0,20,1013,0,0,10,300,Haze", "10:10,0,0,0,20,1013,0,0,10,290,Haze",
                             "10:20,0,0,0,20,1013,0,0,10,280,Haze"});
    const std::string departure = "LIRA    |      |      |    |      |      |  -/0020|-    |10:00|";
    const std::string planned2 = "BRAVO   |      |      |    |      |      |000/0000|05   |10:15|";

    // Zero over zero is the other floating point failure.
    const auto both = SmallLog({departure, "ALPHA   |      |      |    |      |      |000/0020|10   |10:10|", kActuals,
                                planned2, kActuals});
    const LogUpdateResult r = UpdateLog(both, dir.path(), kLocale);
    // BRAVO's distance over ALPHA's is 0 / 0, scaled by ALPHA's 10 minutes. The text comes back
    // unchanged.
    EXPECT_EQ(r.messages, std::vector<std::string>{"Invalid floating point operation"});
    EXPECT_EQ(r.lines, both);

    // Only legs that divide must not be zero: the last one may.
    const auto last = SmallLog({departure, "ALPHA   |      |      |    |      |      |020/0000|10   |10:10|", kActuals,
                                planned2, kActuals});
    const LogUpdateResult ok = UpdateLog(last, dir.path(), kLocale);
    EXPECT_TRUE(ok.messages.empty()) << Message(ok);
    // 0 / 20 x 10 gives an ETE of 00, and ALPHA's arrival 10:10 plus nothing gives 10:10.
    EXPECT_EQ(ok.lines[8], "BRAVO   |      |      |    |0     |     0|000/0000|00   |10:10|");
}

TEST(LogUpdate, FuelNotUsedKeepsTheFuelBlockButWritesTheRest) {
    TempDir dir;
    auto record = testing::NormalFlightRecord();
    // Last point with more fuel than the first (refuelled in flight).
    record.back() = "10:4,2,0,12,12.75,1010,315,8,14,510,Brk 6/8";
    WriteRecord(dir.path(), record);
    const auto before = FixtureLines("normal_flight.log");
    const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Attention with Fuel"});
    EXPECT_TRUE(r.rewritten);
    auto expected = FixtureLines("normal_flight_updated.log");
    const size_t fuel = LineWith(expected, "Fuel rate:");
    // The eight lines starting at "Fuel rate:" stay exactly as they were before the update. All
    // other lines match the updated fixture.
    for (size_t i = fuel; i <= fuel + 7; ++i) expected[i] = before[i];
    ExpectSameLines(r.lines, expected);

    // Fuel unchanged is no better.
    record.back() = "10:4,2,0,12,12.75,1010,315,8,14,500,Brk 6/8";
    WriteRecord(dir.path(), record);
    // Equal first and last fuel (500 both) gives the same message as a rise.
    EXPECT_EQ(UpdateLog(before, dir.path(), kLocale).messages, std::vector<std::string>{"Attention with Fuel"});
}

// One leg of a mile, followed by the worked examples' take-off, landing and fuel blocks.
std::vector<std::string> OneMileLog() {
    const auto worked = FixtureLines("worked_examples.log");
    auto log = SmallLog({"LIRA    |      |      |    |      |      |  -/0001|-    |10:00|",
                         "ALPHA   |      |      |    |      |      |001/0000|01   |10:01|", kActuals});
    // Adds everything from the worked examples after its totals line: the take-off, landing and
    // fuel blocks.
    log.insert(log.end(), worked.begin() + static_cast<long>(LineWith(worked, "TOTALS:")) + 1, worked.end());
    return log;
}

TEST(LogUpdate, FlightUnderAMinuteFailsOnlyTheFuelBlock) {
    TempDir dir;
    // Both points are at 10:0, so the whole flight lasts zero minutes.
    WriteRecord(dir.path(), {"10:0,0,0,0,20,1013,0,0,10,300,Haze", "10:0,0,0,0,20,1013,0,0,10,299,Haze"});
    const LogUpdateResult r = UpdateLog(OneMileLog(), dir.path(), kLocale);
    // Only the fuel block fails. Its division by the flight time raises the message, while
    // rewritten stays true.
    EXPECT_EQ(r.messages, std::vector<std::string>{"Floating point division by zero"});
    EXPECT_TRUE(r.rewritten);
    EXPECT_EQ(r.lines[6], "ALPHA   |      |      |    |0     |     0|001/0000|00:00|10:00|");
    // The take-off row takes the first point's values: time 10:00, wind 0/0, visibility 20, clouds
    // "Haze", temperature 10 and QNH 1013.
    EXPECT_EQ(r.lines[LineWith(r.lines, "TAKE-OFF DATA") + 4],
              "    |           | 10:00|   0/0|20 mi       |Haze    |10    |1013 |");
    EXPECT_EQ(r.lines[LineWith(r.lines, "Fuel rate:")], "Fuel rate: 27 gal/h (Estimated)");
}

TEST(LogUpdate, TemperaturesBelowFreezingKeepTheirSign) {
    TempDir dir;
    // A 250 written by a recorder that read the word unsigned is -5.3 degrees cut to -6.
    WriteRecord(dir.path(), {"10:0,0,0,0,20,1013,0,0,-5,300,Haze", "10:30,0,0,0,20,1013,0,0,250,250,Haze"});
    const LogUpdateResult r = UpdateLog(OneMileLog(), dir.path(), kLocale);
    EXPECT_TRUE(r.messages.empty()) << Message(r);
    EXPECT_EQ(r.lines[LineWith(r.lines, "TAKE-OFF DATA") + 4],
              "    |           | 10:00|   0/0|20 mi       |Haze    |-5    |1013 |");
    EXPECT_EQ(r.lines[LineWith(r.lines, "LANDING DATA") + 4],
              "    |           | 10:30|   0/0|20 mi       |Haze    |-6    |1013 |");
}

TEST(LogUpdate, MissingOrLockedRecord) {
    TempDir dir;
    const auto before = FixtureLines("normal_flight.log");
    int started = 0;
    // The first hook counts starts and the second does nothing, so started shows whether reading
    // ever began.
    const LogUpdateHooks hooks{[&] { ++started; }, [&] {}};
    const LogUpdateResult missing = UpdateLog(before, dir.path(), kLocale, hooks);
    EXPECT_EQ(missing.messages, std::vector<std::string>{"Cannot open file " + dir.path() + "/FS98.log"});
    EXPECT_FALSE(missing.recordRead);
    // A missing record fails before reading starts, so the start hook is never called and
    // recordRead stays false.
    EXPECT_EQ(started, 0);
    EXPECT_EQ(missing.lines, before);

    // A recorder holds the record under an exclusive lock while it writes.
    WriteRecord(dir.path(), testing::NormalFlightRecord());
    const int fd = ::open(dir.File("FS98.log").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Called while this descriptor holds the exclusive lock. The lock goes away with the close on
    // the next line.
    const LogUpdateResult locked = UpdateLog(before, dir.path(), kLocale, hooks);
    ::close(fd);
    EXPECT_EQ(locked.messages, std::vector<std::string>{"Cannot open file " + dir.path() + "/FS98.log"});
    EXPECT_EQ(locked.lines, before);
    // A locked record gives the same message as a missing one, and the start hook is still not
    // called.
    EXPECT_EQ(started, 0);

    // Once the recorder has let go, the same record is read; the name's case does not matter.
    ::rename(dir.File("FS98.log").c_str(), dir.File("Fs98.LOG").c_str());
    // Called without hooks, and the record is found under its mixed-case name.
    EXPECT_TRUE(UpdateLog(before, dir.path(), kLocale).messages.empty());
}

TEST(LogUpdate, ReadingHooksArePairedAlsoOnFailure) {
    TempDir dir;
    std::string calls;
    const LogUpdateHooks hooks{[&] { calls += "started "; }, [&] { calls += "finished "; }};
    WriteRecord(dir.path(), {"nonsense"});
    const LogUpdateResult bad = UpdateLog(FixtureLines("normal_flight.log"), dir.path(), kLocale, hooks);
    // The record fails to parse, yet the finish hook follows the start hook exactly once.
    EXPECT_EQ(calls, "started finished ");
    EXPECT_TRUE(bad.recordRead);  // the screen's title has already changed
    EXPECT_EQ(bad.messages, std::vector<std::string>{"'nonsense' is not a valid time"});
}

TEST(LogUpdate, MarkersPastColumnEightyAreIgnored) {
    TempDir dir;
    WriteRecord(dir.path(), testing::NormalFlightRecord());
    auto before = FixtureLines("normal_flight.log");
    const size_t notes = LineWith(before, "Notes:") + 1;
    // "CHK-PNT" starts at the 75th column and runs past the 80th, and the other two markers start
    // beyond it. None of them is taken as a marker, so the Notes line is kept as it is.
    before[notes] = std::string(74, ' ') + "CHK-PNT TOTALS: Fuel rate:";
    auto expected = FixtureLines("normal_flight_updated.log");
    expected[notes] = before[notes];
    // A long remark in the NOTE column goes with the rebuilt line.
    const size_t table = LineWith(before, "CHK-PNT") + 3;
    // The remark is added to the first leg's actuals line. The expected lines keep the updated
    // fixture's line without it, so rebuilding the line drops the remark.
    before[table + 2] += "remark written by the pilot beyond the eightieth column of the line";
    const LogUpdateResult r = UpdateLog(before, dir.path(), kLocale);
    EXPECT_TRUE(r.messages.empty()) << Message(r);
    ExpectSameLines(r.lines, expected);
}

TEST(LogUpdate, NarrowFieldsKeepTheirLowBitsAndLength) {
    const LocaleFormats locale;
    // Narrow fields keep only their low bits. 65537 becomes heading 1, 66549 - 65536 gives QNH
    // 1013, 65896 gives wind direction 360, 300 - 256 gives wind speed 44, and the low byte of
    // -255 gives temperature 1. Altitude keeps its full value. Visibility is cut to four
    // characters and clouds to twenty.
    const auto points = ReadRecordPoints(
        {"12:0,65537,70000,-1234567,123456,66549,65896,300,-255,65636,Overcast clouds over everything",
         "12:3,0,0,0,5,0,0,0,0,0,"},
        locale);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].heading, 1);
    EXPECT_EQ(points[0].speed, 70000 - 65536);
    EXPECT_EQ(points[0].altitude, -1234567);
    EXPECT_EQ(points[0].visibility, "1234");
    EXPECT_EQ(points[0].qnh, 66549 - 65536);
    EXPECT_EQ(points[0].windDirection, 360);
    EXPECT_EQ(points[0].windSpeed, 300 - 256);
    EXPECT_EQ(points[0].temperature, 1);
    EXPECT_EQ(points[0].fuel, 100);
    EXPECT_EQ(points[0].clouds, "Overcast clouds over");
    // The first point has no leg before it, so its leg time is zero.
    EXPECT_EQ(points[0].legTime, 0.0);
    // The second point's leg runs from 12:0 to 12:3, so it decodes to minute 3.
    EXPECT_EQ(DecodeTime(points[1].legTime).minute, 3);
    // An empty last field after a trailing comma gives empty clouds.
    EXPECT_EQ(points[1].clouds, "");
}

}  // namespace
}  // namespace kestrova::review

namespace kestrova::review {
namespace {

// Each line that SplitLines returns gets lineEnd appended, the last line included.
std::string WithLineEnds(std::string crlf, const std::string& lineEnd) {
    std::string out;
    for (const std::string& line : SplitLines(crlf)) out += line + lineEnd;
    return out;
}

// The command line and the editor write a log in its own line ends: an LF
// log stays LF, a CR LF one CR LF; in a mixed one each line keeps its own.
TEST(LogUpdateFile, KeepsTheLogsOwnLineEnds) {
    const std::string original = testing::ReadBytes(testing::FixturePath("normal_flight.log"));
    const std::string updated = testing::ReadBytes(testing::FixturePath("normal_flight_updated.log"));
    std::string mixed = WithLineEnds(original, "\n");
    // Only the first line end becomes CR LF, so the mixed log has one CR LF line followed by LF
    // lines.
    mixed.replace(mixed.find('\n'), 1, "\r\n");
    std::string mixedUpdated = WithLineEnds(updated, "\n");  // the update leaves the first line alone
    mixedUpdated.replace(mixedUpdated.find('\n'), 1, "\r\n");
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"CR LF", original, updated},
        {"LF", WithLineEnds(original, "\n"), WithLineEnds(updated, "\n")},
        {"mixed", mixed, mixedUpdated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteRecord(dir.path(), testing::NormalFlightRecord());
        const std::string log = dir.File("Report.log");
        testing::WriteBytes(log, c.before);
        // An empty list of messages means the file was updated without any warning.
        EXPECT_EQ(UpdateLogFile(log, dir.path(), kLocale), std::vector<std::string>{});
        EXPECT_EQ(testing::ReadBytes(log), c.after);
        // The backup holds the log's bytes exactly as they were before, line ends included.
        EXPECT_EQ(testing::ReadBytes(dir.File("Report.BAK")), c.before);
    }
}

TEST(LogUpdateFile, MissingLogWritesNothing) {
    TempDir dir;
    WriteRecord(dir.path(), testing::NormalFlightRecord());
    // The missing log raises Error, and neither the log nor a backup is created.
    EXPECT_THROW(UpdateLogFile(dir.File("Report.log"), dir.path(), kLocale), Error);
    EXPECT_FALSE(platform::FileExists(dir.File("Report.log")));
    EXPECT_FALSE(platform::FileExists(dir.File("Report.BAK")));
}

}  // namespace
}  // namespace kestrova::review
