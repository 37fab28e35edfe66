/*
 * Tests PrepareAndStoreLog, which writes the loaded navlog plan as Report.log in the working
 * directory and, when it is given a flights table, asks for an id through a callback and stores
 * the log as a record. The fixture loads one planner text and a pilot context before each test. It
 * also counts how often the id callback runs, so each test can check both the file written and
 * whether the question was asked.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "flights/flights_table.h"
#include "flights/prepare_log.h"
#include "platform/platform.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::ReadBytes;
using test::TempDir;

// Navlog fixtures are reached from FIXTURE_DIR by going up two levels; the same helper names both
// the input text and the expected log.
std::string Navlog(const std::string& name) { return std::string(FIXTURE_DIR) + "/../../navlog/fixtures/" + name; }

class PrepareAndStore : public ::testing::Test {
protected:
    PrepareAndStore() {
        context.workingDirectory = dir.path();
        context.pilotName = "MARIO ROSSI";
        context.pilotId = "AZ0123";
        context.pilotNumber = "42";
        navlog::LoadPlannerText(state, Navlog("fp_duration.txt"));
    }

    // Every test except the last uses the FlightPlanner reader and the same date string; the
    // callback returns a 27-character id so that truncation can be seen.
    std::optional<std::string> Prepare(FlightsTable* store) {
        return PrepareAndStoreLog(state, navlog::Planner::FlightPlanner, context, LocaleFormats{}, "12/04/01", store,
                                  [this] {
                                      ++asked;
                                      return std::string("AZ101 MILANO LINATE EXPRESS");
                                  });
    }

    TempDir dir;
    AppContext context;
    navlog::SelectPlanState state;
    int asked = 0;
};

TEST_F(PrepareAndStore, WritesReportLogAndStoresItUnderTheAskedId) {
    FlightsTable table = FlightsTable::Open(dir.path());
    ASSERT_TRUE(table.IsOpen());
    // The asked id is cut to its first 20 characters: "AZ101 " is 6, "MILANO " brings it to 13 and
    // "LINATE " to 20, so "EXPRESS" is dropped and the trailing space stays.
    EXPECT_EQ(Prepare(&table), std::optional<std::string>("AZ101 MILANO LINATE "));
    EXPECT_EQ(asked, 1);
    const std::string log = ReadBytes(dir.File("Report.log"));
    EXPECT_EQ(log, ReadBytes(Navlog("fp_duration.expected.log")));
    const std::optional<FlightRecord> stored = table.Current();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, "AZ101 MILANO LINATE ");
    EXPECT_EQ(stored->description, "LIRF     LIMC    ");
    // The record holds the same bytes that were written to Report.log, so the file and the table
    // agree.
    EXPECT_EQ(stored->plan, log);
    EXPECT_EQ(stored->type, "");
}

TEST_F(PrepareAndStore, WithoutAStoreNothingIsAsked) {
    // With no table the log is still written, but no id is asked and the result is empty.
    EXPECT_EQ(Prepare(nullptr), std::nullopt);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), ReadBytes(Navlog("fp_duration.expected.log")));
}

// A store that cannot succeed is refused before Report.log is touched.
TEST_F(PrepareAndStore, ClosedStoreWritesNothing) {
    ASSERT_TRUE(test::WriteBytes(dir.File("Report.log"), "kept\r\n"));
    FlightsTable closed;
    try {
        Prepare(&closed);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ClientDataSet1: Cannot perform this operation on a closed dataset");
    }
    // Zero asks shows the table was checked before the callback as well as before the file write.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ReadBytes(dir.File("Report.log")), "kept\r\n");
}

// A navlog the reader refuses stores nothing and asks nothing.
TEST_F(PrepareAndStore, RefusedNavlogStoresNothing) {
    FlightsTable table = FlightsTable::Open(dir.path());
    // The same planner text read with the WinPlanner reader is refused, and the three checks below
    // show the error comes before the callback, the insert and the file write.
    EXPECT_THROW(PrepareAndStoreLog(state, navlog::Planner::WinPlanner, context, LocaleFormats{}, "12/04/01", &table,
                                    [this] {
                                        ++asked;
                                        return std::string("X");
                                    }),
                 Error);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_FALSE(platform::FileExists(dir.File("Report.log")));
}

}  // namespace
}  // namespace kestrova
