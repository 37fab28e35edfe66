/*
 * Tests a FlightsTable over Voli.cds in a temporary directory: two orderings, a type filter,
 * cursor moves and quick find, editing with post, cancel and delete, row windows, and two
 * instances sharing the file. The fixture opens a fresh table in SetUp. Reopen is used to check
 * what actually reached the file. Edit conflicts are raised by Post, and each test settles them
 * with Cancel or PostOverwriting. The closed-table test expects every call to throw the same
 * message and the file to stay untouched. The last tests cover the TDM data module's shutdown and
 * SaveToReportLog, which keeps one earlier log in Report.BAK.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "flights/flights_table.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The exact text that every operation on a table that failed to open is expected to throw, and
// that Shutdown returns for such a table.
constexpr const char* kClosed = "ClientDataSet1: Cannot perform this operation on a closed dataset";

// Six flights whose ID order (byte order: capitals before small letters) and
// description order differ; two share the ID "None". Fresh table: rowids 1..6.
//   ID order:          2 AZ100, 5 BA300, 1 LX200, 3 None, 4 None, 6 az050
//   description order: 5 EGLL KJFK, 3 EGLL LFPG, 6 KJFK LIRF, 4 LIML LSZH, 2 LIRF LIML, 1 LSZH LIRF
void Seed(FlightsTable& table) {
    table.InsertFlight("LX200", "LSZH LIRF", "plan 1\r\n", "B");
    // The empty type matters: under any type filter this flight (rowid 2) is hidden, so it never
    // appears in the filtered expectations below.
    table.InsertFlight("AZ100", "LIRF LIML", "plan 2\r\n", "");
    table.InsertFlight("None", "EGLL LFPG", "plan 3\r\n", "T");
    table.InsertFlight("None", "LIML LSZH", "plan 4\r\n", "B");
    table.InsertFlight("BA300", "EGLL KJFK", "plan 5\r\n", "I");
    // A small letter sorts after capitals in byte order ('a' comes after 'N'), so az050 is last by
    // ID although it reads as first.
    table.InsertFlight("az050", "KJFK LIRF", "plan 6\r\n", "N");
}

// Collects the rowids of the visible records in the current order and filter, so one comparison
// checks a whole ordering.
std::vector<int64_t> Rowids(FlightsTable& table) {
    std::vector<int64_t> ids;
    for (const auto& r : table.VisibleRecords()) ids.push_back(r.rowid);
    return ids;
}

// Zero stands for "no current record"; rowids start at 1, so it never collides with a real one.
int64_t CurrentRowid(FlightsTable& table) {
    const auto r = table.Current();
    return r ? r->rowid : 0;
}

class FlightsTableTest : public ::testing::Test {
protected:
    // An ASSERT here ends the test before its body runs, so no test body works on a closed table
    // by accident.
    void SetUp() override {
        table = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.IsOpen()) << table.OpenError();
    }
    // The fixture's table is replaced by a default one before the new opening, so the returned
    // table is the only instance on the file; tests go on with the returned table.
    FlightsTable Reopen() {
        table = FlightsTable();
        return FlightsTable::Open(dir.path());
    }

    // Declared before table, so table is destroyed first, while the directory still exists.
    TempDir dir;
    FlightsTable table;
};

// SetUp found no Voli.cds, so Open created it; on the empty table every move and lookup answers
// false or 0, and Delete has nothing to remove.
TEST_F(FlightsTableTest, MissingFileIsCreatedAsEmptyTable) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("Voli.cds")));
    EXPECT_EQ(table.OpenError(), "");
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_FALSE(table.Current().has_value());
    EXPECT_FALSE(table.First());
    EXPECT_FALSE(table.Next());
    EXPECT_EQ(table.RecordNumber(), 0);
    EXPECT_FALSE(table.FindNearest("A"));
    EXPECT_FALSE(table.Delete());
    // Only the table file stays behind: no temporary or journal.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// ID is cut to 20 bytes, description to 50 and type to 1; the plan is never cut. For example
// "ABCDEFGHIJKLMNOPQRSTUVWXY" (25 bytes) is stored as "ABCDEFGHIJKLMNOPQRST", and "TI" is stored
// as "T".
TEST_F(FlightsTableTest, StoredTextsAreCutToTheirFieldsAndKeptByteForByte) {
    std::string longPlan;
    // Each line is 41 bytes, so the plan is about 123000 bytes with 8-bit bytes and CRLF, and must
    // come back unchanged.
    for (int i = 0; i < 3000; ++i) longPlan += "LIRF  \xB0 123\xE8 ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
    struct Case {
        std::string id, description, plan, type;
        std::string storedId, storedDescription, storedType;
    };
    const std::vector<Case> cases = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "LIRF LIML", "x\r\n", "B", "ABCDEFGHIJKLMNOPQRST", "LIRF LIML", "B"},
        {"12345678901234567890", std::string(60, 'D'), longPlan, "TI", "12345678901234567890", std::string(50, 'D'),
         "T"},
        {"\xC0\xE9\xB0", "LIRF \xB0 LIML", "\xB0\xFF\r\nline\r\n", "", "\xC0\xE9\xB0", "LIRF \xB0 LIML", ""},
        {"", "", "", "", "", "", ""},
    };
    // Inserted in case order into an empty table, so case i gets rowid i + 1, which the ReadRecord
    // calls below rely on.
    for (const auto& c : cases) table.InsertFlight(c.id, c.description, c.plan, c.type);

    FlightsTable reopened = Reopen();
    ASSERT_TRUE(reopened.IsOpen());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const auto r = reopened.ReadRecord(static_cast<int64_t>(i) + 1);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->id, cases[i].storedId);
        EXPECT_EQ(r->description, cases[i].storedDescription);
        EXPECT_EQ(r->plan, cases[i].plan);
        EXPECT_EQ(r->type, cases[i].storedType);
    }

    // The record buffer cuts as well.
    reopened.MoveTo(1);
    // The cut happens in the record buffer already: Shown gives the 20-byte ID before any Post.
    reopened.SetField(FlightField::Id, "0123456789012345678901234");
    reopened.SetField(FlightField::Type, "NN");
    EXPECT_EQ(reopened.Shown()->id, "01234567890123456789");
    reopened.Post();
    EXPECT_EQ(reopened.ReadRecord(1)->id, "01234567890123456789");
    EXPECT_EQ(reopened.ReadRecord(1)->type, "N");
}

TEST_F(FlightsTableTest, RecordsSurviveReopenIncludingDuplicateIds) {
    Seed(table);
    table.InsertFlight("None", "LIRF LIRF", "a\r\nb\r\n");
    FlightsTable reopened = Reopen();
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(reopened.RecordCount(), 7);
    // The new "None" (rowid 7) sorts after rowids 3 and 4 among the equal IDs, giving 2, 5, 1, 3,
    // 4, 7, 6.
    EXPECT_EQ(Rowids(reopened), (std::vector<int64_t>{2, 5, 1, 3, 4, 7, 6}));
    const auto r = reopened.ReadRecord(7);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->id, "None");
    EXPECT_EQ(r->plan, "a\r\nb\r\n");
    EXPECT_EQ(r->type, "");
    // Opening puts the cursor on the first record in ID order.
    EXPECT_EQ(CurrentRowid(reopened), 2);
}

TEST_F(FlightsTableTest, OrderingsAndCursorMoves) {
    Seed(table);
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{2, 5, 1, 3, 4, 6}));

    ASSERT_TRUE(table.First());
    // Bof is true on the first record; when Next runs out, Eof is true and the cursor stays on the
    // last record (rowid 6).
    EXPECT_TRUE(table.Bof());
    std::vector<int64_t> forward{CurrentRowid(table)};
    std::vector<int64_t> numbers{table.RecordNumber()};
    while (table.Next()) {
        forward.push_back(CurrentRowid(table));
        numbers.push_back(table.RecordNumber());
    }
    EXPECT_EQ(forward, (std::vector<int64_t>{2, 5, 1, 3, 4, 6}));
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(CurrentRowid(table), 6);

    std::vector<int64_t> backward{CurrentRowid(table)};
    while (table.Prior()) backward.push_back(CurrentRowid(table));
    EXPECT_EQ(backward, (std::vector<int64_t>{6, 4, 3, 1, 5, 2}));
    EXPECT_TRUE(table.Bof());

    // Switching the order keeps the current record.
    ASSERT_TRUE(table.MoveTo(3));
    // Rowid 3, "EGLL LFPG", is second by description after "EGLL KJFK", hence record number 2
    // while the current record stays the same.
    table.SetOrderByFieldName("DESCRIZIONE");
    EXPECT_EQ(table.Order(), FlightsOrder::Description);
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{5, 3, 6, 4, 2, 1}));
    EXPECT_EQ(CurrentRowid(table), 3);
    EXPECT_EQ(table.RecordNumber(), 2);
    ASSERT_TRUE(table.Next());
    EXPECT_EQ(CurrentRowid(table), 6);
    ASSERT_TRUE(table.Last());
    EXPECT_EQ(CurrentRowid(table), 1);

    table.SetOrderByFieldName("ID");
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{2, 5, 1, 3, 4, 6}));
    // TIPO is a field but not an ordering, so the call is refused with invalid_argument.
    EXPECT_THROW(table.SetOrderByFieldName("TIPO"), std::invalid_argument);
}

TEST_F(FlightsTableTest, TypeFilterShowsOnlyThatLetter) {
    Seed(table);
    // Inserted without a type, this record is hidden under every filter and MoveTo(7) fails; it
    // shows again only after ClearTypeFilter.
    table.InsertFlight("ZZ", "stored by a reader", "log\r\n");  // rowid 7, empty type
    struct Case {
        const char* type;
        std::vector<int64_t> byId, byDescription;
    };
    const std::vector<Case> cases = {
        {"B", {1, 4}, {4, 1}}, {"T", {3}, {3}}, {"N", {6}, {6}}, {"I", {5}, {5}}, {"b", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        table.SetOrder(FlightsOrder::Id);
        table.SetTypeFilter(c.type);
        EXPECT_EQ(Rowids(table), c.byId);
        EXPECT_EQ(table.RecordCount(), static_cast<int64_t>(c.byId.size()));
        // Setting a filter puts the cursor on the first visible record in the current order, or on
        // none when nothing matches.
        EXPECT_EQ(CurrentRowid(table), c.byId.empty() ? 0 : c.byId.front());
        table.SetOrder(FlightsOrder::Description);
        EXPECT_EQ(Rowids(table), c.byDescription);
        EXPECT_FALSE(table.MoveTo(7));  // the reader's record, no type
    }
    table.ClearTypeFilter();
    table.SetOrder(FlightsOrder::Id);
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{2, 5, 1, 3, 4, 7, 6}));
    EXPECT_TRUE(table.MoveTo(7));
}

// FindNearest lands on the first visible record whose key is equal to or after the text in byte
// order, else on the last. For example "Nonf" sorts after "None" and before "az050", giving rowid
// 6; "LJ" falls between "LIRF LIML" and "LSZH LIRF", giving rowid 1.
TEST_F(FlightsTableTest, FindNearestMovesToFirstRecordEqualOrAfter) {
    Seed(table);
    struct Case {
        FlightsOrder order;
        const char* filter;  // nullptr: all
        const char* text;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {FlightsOrder::Id, nullptr, "", 2},        {FlightsOrder::Id, nullptr, "A", 2},
        {FlightsOrder::Id, nullptr, "AZ1", 2},     {FlightsOrder::Id, nullptr, "AZ2", 5},
        {FlightsOrder::Id, nullptr, "BA300", 5},   {FlightsOrder::Id, nullptr, "C", 1},
        {FlightsOrder::Id, nullptr, "None", 3},    {FlightsOrder::Id, nullptr, "Nonf", 6},
        {FlightsOrder::Id, nullptr, "a", 6},       {FlightsOrder::Id, nullptr, "zzz", 6},  // past the end: last
        {FlightsOrder::Description, nullptr, "E", 5}, {FlightsOrder::Description, nullptr, "EGLL L", 3},
        {FlightsOrder::Description, nullptr, "KJ", 6}, {FlightsOrder::Description, nullptr, "L", 4},
        {FlightsOrder::Description, nullptr, "LI", 4}, {FlightsOrder::Description, nullptr, "LIR", 2},
        {FlightsOrder::Description, nullptr, "LJ", 1}, {FlightsOrder::Description, nullptr, "M", 1},
        {FlightsOrder::Id, "B", "A", 1},           {FlightsOrder::Id, "B", "M", 4},
        {FlightsOrder::Id, "B", "O", 4},           {FlightsOrder::Description, "B", "LIN", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.order == FlightsOrder::Id ? " by ID" : " by description") +
                     (c.filter ? std::string(" type ") + c.filter : ""));
        if (c.filter) {
            table.SetTypeFilter(c.filter);
        } else {
            table.ClearTypeFilter();
        }
        table.SetOrder(c.order);
        EXPECT_TRUE(table.FindNearest(c.text));
        EXPECT_EQ(CurrentRowid(table), c.expected);
    }
    table.SetTypeFilter("T");
    table.SetTypeFilter("x");
    // Filter "x" leaves nothing visible, so FindNearest returns false and no record is current.
    EXPECT_FALSE(table.FindNearest("A"));
    EXPECT_EQ(CurrentRowid(table), 0);
}

TEST_F(FlightsTableTest, EditPostAndCancel) {
    Seed(table);
    ASSERT_TRUE(table.MoveTo(3));
    // SetField on a browsed record starts an edit by itself; no Edit call is needed, here or below
    // after Cancel.
    table.SetField(FlightField::Description, "EGLL LFPB");
    EXPECT_EQ(table.State(), FlightsState::Edit);
    EXPECT_EQ(table.Current()->description, "EGLL LFPG");  // not stored before the post
    EXPECT_EQ(table.Shown()->description, "EGLL LFPB");
    table.Post();
    EXPECT_EQ(table.State(), FlightsState::Browse);
    EXPECT_EQ(CurrentRowid(table), 3);

    ASSERT_TRUE(table.MoveTo(1));
    table.Edit();
    table.SetField(FlightField::Id, "XX");
    // Cancel drops the typed ID, so LX200 is still stored, as the reopened check confirms.
    table.Cancel();
    EXPECT_EQ(table.State(), FlightsState::Browse);
    EXPECT_EQ(CurrentRowid(table), 1);

    // A pending edit is posted by the quick find, as by any move.
    table.SetField(FlightField::Plan, "edited\r\n");
    // The quick find first posts the pending plan of rowid 1, then moves to AZ100 (rowid 2).
    table.FindNearest("AZ");
    EXPECT_EQ(CurrentRowid(table), 2);

    FlightsTable reopened = Reopen();
    EXPECT_EQ(reopened.ReadRecord(3)->description, "EGLL LFPB");
    EXPECT_EQ(reopened.ReadRecord(1)->id, "LX200");
    EXPECT_EQ(reopened.ReadRecord(1)->plan, "edited\r\n");
}

TEST_F(FlightsTableTest, InsertPostCancelAndUnchangedInsertDropped) {
    Seed(table);
    ASSERT_TRUE(table.MoveTo(1));
    // Cancel on an untouched insert goes back to the record that was current before it (rowid 1).
    table.Insert();
    EXPECT_EQ(table.State(), FlightsState::Insert);
    table.Cancel();
    EXPECT_EQ(CurrentRowid(table), 1);
    EXPECT_EQ(table.RecordCount(), 6);

    table.Insert();
    // The unchanged insert is dropped, and Next moves on from LX200 (rowid 1) to the following ID,
    // the first "None" (rowid 3).
    table.Next();  // nothing typed: the insert is dropped
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(CurrentRowid(table), 3);

    table.Insert();
    table.SetField(FlightField::Id, "CC");
    table.SetField(FlightField::Type, "N");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 7);
    EXPECT_EQ(CurrentRowid(table), 7);
    EXPECT_EQ(table.RecordNumber(), 3);  // AZ100, BA300, CC
    EXPECT_EQ(table.ReadRecord(7)->type, "N");

    // Edit on an empty table starts an insert.
    table.SetTypeFilter("x");
    // Filter "x" empties the view, so Edit has no record to edit and starts an insert instead.
    table.Edit();
    EXPECT_EQ(table.State(), FlightsState::Insert);
    table.Cancel();
}

TEST_F(FlightsTableTest, DeleteMovesToNextOrPrior) {
    Seed(table);
    ASSERT_TRUE(table.MoveTo(1));  // LX200, between BA300 and the first None
    // LX200 is removed and its successor by ID, the first "None" (rowid 3), becomes current.
    EXPECT_TRUE(table.Delete());
    EXPECT_EQ(CurrentRowid(table), 3);
    ASSERT_TRUE(table.Last());
    // az050 (rowid 6) has no successor, so the cursor falls back to the prior record, rowid 4.
    EXPECT_TRUE(table.Delete());
    EXPECT_EQ(CurrentRowid(table), 4);
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{2, 5, 3, 4}));

    // While inserting, delete only drops the new record.
    table.Insert();
    table.SetField(FlightField::Id, "new");
    // The delete only discards the unposted "new" record; the four stored flights stay.
    EXPECT_TRUE(table.Delete());
    EXPECT_EQ(table.RecordCount(), 4);

    // Repeats until Delete returns false on the empty table; Reopen then confirms the deletions
    // were stored.
    while (table.Delete()) {
    }
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_FALSE(table.Current().has_value());
    EXPECT_EQ(Reopen().RecordCount(), 0);
}

TEST_F(FlightsTableTest, RecordLeavingTheFilterGivesWayToTheNextVisible) {
    Seed(table);
    table.SetTypeFilter("B");
    ASSERT_EQ(CurrentRowid(table), 1);
    // Changing the type to T makes rowid 1 leave the B filter on Post, so the next visible B
    // flight, rowid 4, takes its place.
    table.SetField(FlightField::Type, "T");
    table.Post();
    EXPECT_EQ(CurrentRowid(table), 4);
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{4}));

    // A flight stored by a reader has no type: hidden while a type is chosen.
    table.InsertFlight("AAA", "LIRF LIML", "log\r\n");
    EXPECT_EQ(CurrentRowid(table), 4);
    EXPECT_EQ(Rowids(table), (std::vector<int64_t>{4}));

    // The last visible record leaves the filter, so nothing is current (0) until the filter is
    // cleared and all seven flights show.
    table.SetField(FlightField::Type, "");
    table.Post();
    EXPECT_EQ(CurrentRowid(table), 0);
    table.ClearTypeFilter();
    EXPECT_EQ(table.RecordCount(), 7);
}

// VisibleRows takes a 0-based start and a count: -1 means up to the end, 0 gives nothing, and a
// start past the end gives nothing. For example start 2 with count -1 by ID gives 1, 3, 4, 6.
TEST_F(FlightsTableTest, RowWindowsFollowOrderAndFilter) {
    Seed(table);
    struct Case {
        FlightsOrder order;
        const char* filter;
        int64_t first, count;
        std::vector<int64_t> expected;
    };
    const std::vector<Case> cases = {
        {FlightsOrder::Id, nullptr, 0, 3, {2, 5, 1}},
        {FlightsOrder::Id, nullptr, 3, 3, {3, 4, 6}},
        {FlightsOrder::Id, nullptr, 4, 10, {4, 6}},
        {FlightsOrder::Id, nullptr, 6, 3, {}},
        {FlightsOrder::Id, nullptr, 2, -1, {1, 3, 4, 6}},
        {FlightsOrder::Id, nullptr, 0, 0, {}},
        {FlightsOrder::Description, nullptr, 1, 2, {3, 6}},
        {FlightsOrder::Description, "B", 0, 5, {4, 1}},
        {FlightsOrder::Id, "B", 1, 5, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
        if (c.filter) {
            table.SetTypeFilter(c.filter);
        } else {
            table.ClearTypeFilter();
        }
        table.SetOrder(c.order);
        std::vector<int64_t> got;
        for (const FlightRow& r : table.VisibleRows(c.first, c.count)) got.push_back(r.rowid);
        EXPECT_EQ(got, c.expected);
    }
    table.ClearTypeFilter();
    table.SetOrder(FlightsOrder::Id);
    const auto rows = table.VisibleRows(0, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "AZ100");
    EXPECT_EQ(rows[0].description, "LIRF LIML");
    EXPECT_EQ(rows[0].type, "");
    // All six visible records are returned with their plans loaded, the first by ID being AZ100
    // with "plan 2".
    const auto withPlans = table.VisibleRecordsWithPlans();
    ASSERT_EQ(withPlans.size(), 6u);
    EXPECT_EQ(withPlans[0].plan, "plan 2\r\n");
}

// Positions and windows far down a long list, in both orderings and under a
// filter, and after another instance changed the list.
TEST_F(FlightsTableTest, PositionsAndWindowsInALongList) {
    // IDs F0000..F0999 in rowid order; descriptions run the other way; even
    // numbers are business, odd ones touristic.
    auto id = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "F%04d", n);
        return std::string(text);
    };
    auto description = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "D%04d", 999 - n);
        return std::string(text);
    };
    // Flight n gets description D(999 - n), so flight 999 comes first by description; even n are B
    // and odd n are T.
    for (int n = 0; n < 1000; ++n) table.InsertFlight(id(n), description(n), "", n % 2 == 0 ? "B" : "T");

    struct Case {
        FlightsOrder order;
        const char* filter;
        int flight;        // found by its ordering key
        int64_t number;    // its 1-based position
        int64_t count;
    };
    // Worked case: under B by ID, flights 0, 2, …, 600 come before and up to 600, making it number
    // 301 of 500. Under T by description, flight 1 has the largest odd description (D0998), so it
    // is number 500.
    const std::vector<Case> cases = {
        {FlightsOrder::Id, nullptr, 0, 1, 1000},        {FlightsOrder::Id, nullptr, 255, 256, 1000},
        {FlightsOrder::Id, nullptr, 256, 257, 1000},    {FlightsOrder::Id, nullptr, 700, 701, 1000},
        {FlightsOrder::Id, nullptr, 999, 1000, 1000},   {FlightsOrder::Description, nullptr, 999, 1, 1000},
        {FlightsOrder::Description, nullptr, 100, 900, 1000}, {FlightsOrder::Id, "B", 600, 301, 500},
        {FlightsOrder::Id, "T", 999, 500, 500},          {FlightsOrder::Description, "T", 1, 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flight) + (c.filter ? c.filter : ""));
        if (c.filter) {
            table.SetTypeFilter(c.filter);
        } else {
            table.ClearTypeFilter();
        }
        table.SetOrder(c.order);
        ASSERT_TRUE(table.FindNearest(c.order == FlightsOrder::Id ? id(c.flight) : description(c.flight)));
        EXPECT_EQ(table.Current()->id, id(c.flight));
        EXPECT_EQ(table.RecordNumber(), c.number);
        EXPECT_EQ(table.RecordCount(), c.count);
        const auto window = table.VisibleRows(c.number - 1, 3);
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(window[0].id, id(c.flight));
        // The window is capped by what remains after the record: flight 999 at number 1000 gives a
        // single row.
        EXPECT_EQ(static_cast<int64_t>(window.size()), std::min<int64_t>(3, c.count - c.number + 1));
    }

    // Windows by ID across the anchors agree with the plain numbering.
    table.ClearTypeFilter();
    table.SetOrder(FlightsOrder::Id);
    // Start 1000 is exactly the end of the list, so an empty window is expected.
    for (const int64_t first : {0, 250, 256, 511, 512, 990, 1000}) {
        SCOPED_TRACE(first);
        const auto rows = table.VisibleRows(first, 20);
        ASSERT_EQ(static_cast<int64_t>(rows.size()), std::min<int64_t>(20, 1000 - first));
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].id, id(static_cast<int>(first + i)));
    }

    // Another instance inserts near the top and deletes one further down.
    FlightsTable other = FlightsTable::Open(dir.path());
    ASSERT_TRUE(table.FindNearest(id(800)));
    EXPECT_EQ(table.RecordNumber(), 801);
    // Both new IDs sort before F0800: "F0000a" falls after "F0000" and before "F0001".
    other.InsertFlight("F0000a", "x", "");
    other.InsertFlight("F0001a", "x", "");
    ASSERT_TRUE(other.FindNearest(id(500)));
    ASSERT_TRUE(other.Delete());
    // Table itself made no call, yet its number moved from 801 to 802: two inserts before F0800
    // add 2 and deleting F0500 takes 1. The count is 1000 + 2 - 1 = 1001.
    EXPECT_EQ(table.RecordNumber(), 802);
    EXPECT_EQ(table.RecordCount(), 1001);
    EXPECT_EQ(table.VisibleRows(801, 1)[0].id, id(800));
    // Index 1 is F0001, because the inserted "F0000a" sits at index 2 after "F0001".
    EXPECT_EQ(table.VisibleRows(1, 2)[1].id, "F0001");
}

// Two instances of the program share Voli.cds. An edit writes only the
// fields it set, so what the other instance changed meanwhile stays; an edit
// of a record the other deleted is posted only when the pilot says so, and
// then kept as a new record, log included.
TEST_F(FlightsTableTest, ChangesBehindTheCursorAreNotLost) {
    Seed(table);
    FlightsTable other = FlightsTable::Open(dir.path());
    ASSERT_TRUE(other.IsOpen());
    EXPECT_FALSE(table.ChangedElsewhere());

    ASSERT_TRUE(table.MoveTo(3));
    table.SetField(FlightField::Type, "N");  // the edit holds the log read now
    ASSERT_TRUE(other.MoveTo(3));
    other.SetField(FlightField::Plan, "newer log\r\n");
    other.SetField(FlightField::Id, "AZ333");
    other.Post();
    // ChangedElsewhere reports another instance's commit once, then false until the next one, and
    // never reports the instance's own commit.
    EXPECT_TRUE(table.ChangedElsewhere());
    EXPECT_FALSE(table.ChangedElsewhere());
    EXPECT_FALSE(other.ChangedElsewhere());  // its own commit
    // Only the type set by this edit is written, so the other instance's new plan and ID survive.
    table.Post();
    auto r = table.ReadRecord(3);
    EXPECT_EQ(r->plan, "newer log\r\n");
    EXPECT_EQ(r->id, "AZ333");
    EXPECT_EQ(r->type, "N");
    EXPECT_EQ(r->description, "EGLL LFPG");

    // Deleted behind the cursor while being edited.
    ASSERT_TRUE(table.MoveTo(4));
    table.SetField(FlightField::Description, "LIML LSZH edited");
    ASSERT_TRUE(other.MoveTo(4));
    ASSERT_TRUE(other.Delete());
    // The record was deleted by the other instance, so Post refuses. PostOverwriting stores the
    // edit as a new row with a rowid above 6 and every field the edit held, plan 4 included. The
    // count stays 6: one deleted, one re-inserted.
    EXPECT_THROW(table.Post(), EditConflict);
    table.PostOverwriting();
    const auto current = table.Current();
    ASSERT_TRUE(current.has_value());
    EXPECT_GT(current->rowid, 6);
    EXPECT_EQ(current->id, "None");
    EXPECT_EQ(current->description, "LIML LSZH edited");
    EXPECT_EQ(current->plan, "plan 4\r\n");
    EXPECT_EQ(current->type, "B");
    EXPECT_EQ(table.RecordCount(), 6);

    // Deleted behind the cursor while browsing: the next record takes its place.
    // ID order now: AZ100, AZ333, BA300, LX200, None (the re-inserted 4), az050.
    ASSERT_TRUE(table.MoveTo(1));
    ASSERT_TRUE(other.MoveTo(1));
    ASSERT_TRUE(other.Delete());
    // Rowid 1 (LX200) vanished; the next record by ID is the re-inserted "None", which becomes
    // current.
    EXPECT_EQ(CurrentRowid(table), current->rowid);
    ASSERT_TRUE(table.Last());
    ASSERT_TRUE(other.Last());
    ASSERT_TRUE(other.Delete());
    // az050 was last, so the cursor falls back to its predecessor, the re-inserted "None".
    EXPECT_EQ(CurrentRowid(table), current->rowid);  // none after it: the last
}

// An edit posted over what another instance did to the same record since
// the edit began is refused with the conflict, and stays pending.
TEST_F(FlightsTableTest, PostRefusesToUndoAnotherInstancesWork) {
    struct Case {
        const char* name;
        std::function<void(FlightsTable& other)> meanwhile;
        bool conflict;
        EditConflict::Kind kind;
        std::string storedType;  // TIPO of record 1 after a successful post
    };
    // Builds an action in which the other instance posts one field of rowid 1.
    const auto setOthers = [](FlightField field, const std::string& value) {
        return [field, value](FlightsTable& other) {
            ASSERT_TRUE(other.MoveTo(1));
            other.SetField(field, value);
            other.Post();
        };
    };
    // A change to the same field conflicts only when its value differs from this edit's value ("N"
    // against "T"). A change to another field is merged, and a deletion always conflicts.
    const std::vector<Case> cases = {
        {"nothing happened", [](FlightsTable&) {}, false, {}, "T"},
        {"the same field changed", setOthers(FlightField::Type, "N"), true, EditConflict::Kind::Changed, ""},
        {"the same field changed to this edit's value", setOthers(FlightField::Type, "T"), false, {}, "T"},
        {"another field changed", setOthers(FlightField::Plan, "theirs\r\n"), false, {}, "T"},
        {"the record deleted",
         [](FlightsTable& other) {
             ASSERT_TRUE(other.MoveTo(1));
             ASSERT_TRUE(other.Delete());
         },
         true, EditConflict::Kind::Deleted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty file: the fixture's table is released, the file is
        // removed, and Open creates it anew.
        table = FlightsTable();
        std::filesystem::remove(dir.File("Voli.cds"));
        table = FlightsTable::Open(dir.path());
        Seed(table);
        FlightsTable other = FlightsTable::Open(dir.path());
        ASSERT_TRUE(table.MoveTo(1));
        table.SetField(FlightField::Type, "T");
        c.meanwhile(other);
        if (!c.conflict) {
            table.Post();
            EXPECT_EQ(table.ReadRecord(1)->type, c.storedType);
            continue;
        }
        try {
            table.Post();
            ADD_FAILURE() << "posted";
        } catch (const EditConflict& conflict) {
            EXPECT_EQ(conflict.kind(), c.kind);
            EXPECT_EQ(conflict.Edited().type, "T");
            EXPECT_EQ(conflict.Edited().id, "LX200");
            // The stored version comes with the conflict only when the record still exists, that
            // is for Changed.
            EXPECT_EQ(conflict.Stored().has_value(), c.kind == EditConflict::Kind::Changed);
        }
        EXPECT_EQ(table.State(), FlightsState::Edit);
        EXPECT_TRUE(table.Modified());
        const auto stored = table.ReadRecord(1);
        // After a refusal the file still holds the other instance's state: type N for Changed, and
        // no record for Deleted.
        EXPECT_EQ(stored ? stored->type : "deleted", c.kind == EditConflict::Kind::Changed ? "N" : "deleted");
        // Moving on posts the pending edit, so it meets the same refusal.
        EXPECT_THROW(table.Next(), EditConflict);
        EXPECT_EQ(table.State(), FlightsState::Edit);
    }
}

// What the pilot chooses after a refusal: keep the other version (or the
// deletion), or post the edit all the same (a deleted record comes back as a
// new one).
TEST_F(FlightsTableTest, ConflictIsSettledByThePilotsChoice) {
    Seed(table);
    FlightsTable other = FlightsTable::Open(dir.path());
    ASSERT_TRUE(other.MoveTo(1));

    // Keep the other version.
    ASSERT_TRUE(table.MoveTo(1));
    table.SetField(FlightField::Description, "mine");
    other.SetField(FlightField::Description, "theirs");
    other.Post();
    EXPECT_THROW(table.Post(), EditConflict);
    table.Cancel();
    // Cancel gives up the pending edit, and the current record then shows the other instance's
    // description.
    EXPECT_EQ(table.Current()->description, "theirs");

    // Overwrite it.
    table.SetField(FlightField::Description, "mine");
    ASSERT_TRUE(other.MoveTo(1));
    other.SetField(FlightField::Description, "theirs again");
    other.Post();
    EXPECT_THROW(table.Post(), EditConflict);
    table.PostOverwriting();
    EXPECT_EQ(table.State(), FlightsState::Browse);
    EXPECT_EQ(table.ReadRecord(1)->description, "mine");
    // Overwriting writes only the edited description; plan 1 is left as stored.
    EXPECT_EQ(table.ReadRecord(1)->plan, "plan 1\r\n");

    // A grid row read before the other's change: the edit compares with
    // what the pilot saw, not with what it read when the edit began.
    ASSERT_TRUE(other.MoveTo(1));
    other.SetField(FlightField::Id, "LX201");
    other.Post();
    ASSERT_TRUE(table.MoveTo(1));
    // The third argument gives the value the pilot saw (LX200). The stored LX201 differs from it,
    // so Post refuses even though the edit began after the other's change.
    table.SetField(FlightField::Id, "LX999", "LX200");
    EXPECT_THROW(table.Post(), EditConflict);
    table.Cancel();

    // Deleted: drop the edit, or store it as a new flight.
    const auto editDeletedElsewhere = [&](int64_t rowid) {
        ASSERT_TRUE(table.MoveTo(rowid));
        table.SetField(FlightField::Plan, "my log\r\n");
        ASSERT_TRUE(other.MoveTo(rowid));
        ASSERT_TRUE(other.Delete());
        EXPECT_THROW(table.Post(), EditConflict);
    };
    editDeletedElsewhere(2);
    table.Cancel();
    // Cancel accepts the deletion: six flights less rowid 2 gives 5.
    EXPECT_EQ(table.RecordCount(), 5);
    EXPECT_FALSE(table.ReadRecord(2).has_value());

    editDeletedElsewhere(3);
    table.PostOverwriting();
    // Still 5: rowid 3 was deleted, then brought back as a new row that keeps its own description
    // and type together with the edited plan.
    EXPECT_EQ(table.RecordCount(), 5);
    const auto stored = table.Current();
    ASSERT_TRUE(stored.has_value());
    EXPECT_GT(stored->rowid, 6);
    EXPECT_EQ(stored->id, "None");
    EXPECT_EQ(stored->description, "EGLL LFPG");
    EXPECT_EQ(stored->plan, "my log\r\n");
    EXPECT_EQ(stored->type, "T");
}

// Every call, reads included, must throw the closed-dataset message. SaveToReportLog must not
// create Report.log, and the file must keep its bytes.
TEST(FlightsClosedTable, EveryOperationReportsTheClosedDataset) {
    TempDir dir;
    WriteBytes(dir.File("Voli.cds"), "not a table\r\n");
    FlightsTable table = FlightsTable::Open(dir.path());
    ASSERT_FALSE(table.IsOpen());
    EXPECT_EQ(table.OpenError(), "Cannot open file Voli.cds\nThere is no good copy of it in backups/.");

    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"InsertFlight", [&] { table.InsertFlight("A", "B", "C"); }},
        {"SetOrder", [&] { table.SetOrder(FlightsOrder::Description); }},
        {"SetOrderByFieldName", [&] { table.SetOrderByFieldName("ID"); }},
        {"SetTypeFilter", [&] { table.SetTypeFilter("B"); }},
        {"ClearTypeFilter", [&] { table.ClearTypeFilter(); }},
        {"First", [&] { table.First(); }},
        {"Prior", [&] { table.Prior(); }},
        {"Next", [&] { table.Next(); }},
        {"Last", [&] { table.Last(); }},
        {"MoveTo", [&] { table.MoveTo(1); }},
        {"FindNearest", [&] { table.FindNearest("A"); }},
        {"Current", [&] { table.Current(); }},
        {"Shown", [&] { table.Shown(); }},
        {"RecordNumber", [&] { table.RecordNumber(); }},
        {"RecordCount", [&] { table.RecordCount(); }},
        {"VisibleRecords", [&] { table.VisibleRecords(); }},
        {"VisibleRows", [&] { table.VisibleRows(0, 10); }},
        {"VisibleRecordsWithPlans", [&] { table.VisibleRecordsWithPlans(); }},
        {"ChangedElsewhere", [&] { table.ChangedElsewhere(); }},
        {"ReadRecord", [&] { table.ReadRecord(1); }},
        {"Insert", [&] { table.Insert(); }},
        {"Edit", [&] { table.Edit(); }},
        {"SetField", [&] { table.SetField(FlightField::Id, "A"); }},
        {"Post", [&] { table.Post(); }},
        {"Cancel", [&] { table.Cancel(); }},
        {"Delete", [&] { table.Delete(); }},
        {"SaveToReportLog", [&] { SaveToReportLog(table, dir.path(), "log\r\n"); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kClosed);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("Report.log")));
    EXPECT_EQ(ReadBytes(dir.File("Voli.cds")), "not a table\r\n");
}

// Shutdown posts a changed pending edit and returns an empty string; destroying the module without
// Shutdown also posts; an Edit with no change is dropped. For a table that failed to open,
// Shutdown returns the closed-dataset message and leaves the file as it was.
TEST(FlightsDataModule, ShutdownPostsChangedEditAndReportsClosedTable) {
    TempDir dir;
    {
        TDM dm(dir.path());
        EXPECT_EQ(dm.OpenMessage(), "");
        dm.ClientDataSet1().InsertFlight("AZ100", "LIRF LIML", "log\r\n");
        dm.ClientDataSet1().SetField(FlightField::Type, "B");
        EXPECT_EQ(dm.Shutdown(), "");
    }
    {
        TDM dm(dir.path());
        EXPECT_EQ(dm.ClientDataSet1().ReadRecord(1)->type, "B");
        dm.ClientDataSet1().SetField(FlightField::Type, "T");
        // Destroyed without an explicit shutdown: still posted.
    }
    {
        TDM dm(dir.path());
        EXPECT_EQ(dm.ClientDataSet1().ReadRecord(1)->type, "T");
        dm.ClientDataSet1().Edit();  // nothing changed: dropped, not posted
        EXPECT_EQ(dm.Shutdown(), "");
    }

    TempDir bad;
    WriteBytes(bad.File("Voli.cds"), "x");
    TDM dm(bad.path());
    EXPECT_EQ(dm.OpenMessage(), "Cannot open file Voli.cds\nThere is no good copy of it in backups/.");
    EXPECT_EQ(dm.Shutdown(), kClosed);
    EXPECT_EQ(ReadBytes(bad.File("Voli.cds")), "x");
}

// Every line ends in CRLF: a bare LF becomes CRLF and a missing final line end is added, while
// empty input gives an empty file. Each save moves the previous Report.log into Report.BAK.
TEST(FlightsSaveToReportLog, WritesEveryLineWithCrLf) {
    struct Case {
        const char* name;
        std::string log, expected;
    };
    const std::vector<Case> cases = {
        {"crlf", "NAVIGATION LOG\r\nLIRF\r\n", "NAVIGATION LOG\r\nLIRF\r\n"},
        {"no final line end", "NAVIGATION LOG\r\nLIRF", "NAVIGATION LOG\r\nLIRF\r\n"},
        {"lf only", "A\nB\n", "A\r\nB\r\n"},
        {"blank lines and 8-bit", "\xB0 12\r\n\r\nEND\r\n", "\xB0 12\r\n\r\nEND\r\n"},
        {"empty", "", ""},
    };
    TempDir dir;
    FlightsTable table = FlightsTable::Open(dir.path());
    ASSERT_TRUE(table.IsOpen());
    WriteBytes(dir.File("Report.log"), "old log\r\n");
    // Follows what Report.log held before each save, starting from the file written above.
    std::string previous = "old log\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveToReportLog(table, dir.path(), c.log);
        EXPECT_EQ(ReadBytes(dir.File("Report.log")), c.expected);
        // The replaced log (perhaps the only copy of a flight's recorded times) stays one save back.
        EXPECT_EQ(ReadBytes(dir.File("Report.BAK")), previous);
        previous = c.expected;
    }
}

// A directory named Report.log cannot be replaced, so the error names the full path and the
// directory is left in place.
TEST(FlightsSaveToReportLog, UnwritableReportLogGivesCannotCreateFile) {
    TempDir dir;
    FlightsTable table = FlightsTable::Open(dir.path());
    std::filesystem::create_directory(dir.File("Report.log"));
    try {
        SaveToReportLog(table, dir.path(), "log\r\n");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("Report.log"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Report.log")));
}

}  // namespace
}  // namespace kestrova
