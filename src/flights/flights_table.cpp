#include "flights/flights_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <variant>

#include "core/error.h"
#include "core/lines.h"
#include "core/messages.h"
#include "core/names.h"
#include "flights/flights_backup.h"
#include "flights/flights_file.h"
#include "navlog/select_plan.h"
#include "platform/platform.h"
#include "review/log_save.h"

namespace kestrova {

namespace {

constexpr const char* kFileName = names::kFlightsTable;
// The column order here is the one ReadRow reads by index, 0 to 4; changing one means changing the
// other.
constexpr const char* kSelect = "SELECT rowid, ID, DESCRIZIONE, PIANO_DI_VOLO, TIPO FROM ClientDataSet1";

using Params = FlightsSqlParams;

// Values are read as blobs so the stored bytes come back unchanged; a NULL column gives an empty
// string.
std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<size_t>(size));
}

// Expects the four-column SELECT of VisibleRows, so list pages never load the plan text.
FlightRow ReadListRow(sqlite3_stmt* stmt) {
    FlightRow r;
    r.rowid = sqlite3_column_int64(stmt, 0);
    r.id = ColumnString(stmt, 1);
    r.description = ColumnString(stmt, 2);
    r.type = ColumnString(stmt, 3);
    return r;
}

FlightRecord ReadRow(sqlite3_stmt* stmt) {
    FlightRecord r;
    r.rowid = sqlite3_column_int64(stmt, 0);
    r.id = ColumnString(stmt, 1);
    r.description = ColumnString(stmt, 2);
    r.plan = ColumnString(stmt, 3);
    r.type = ColumnString(stmt, 4);
    return r;
}

// Named parameters the statement does not use are skipped, so one set of
// values serves every variant of a query.
bool Bind(sqlite3_stmt* stmt, const Params& params) {
    // Cached statements are shared, so each use resets the previous run and clears old values
    // before binding.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (const auto& [name, value] : params) {
        const int index = sqlite3_bind_parameter_index(stmt, name);
        // An index of 0 means this statement has no such parameter.
        if (index == 0) continue;
        int rc;
        if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, because the Params that own it are
            // often temporaries.
            rc = sqlite3_bind_text64(stmt, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_int64(stmt, index, std::get<int64_t>(value));
        }
        // On the first failure the rest stay unbound; every caller then throws.
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

// Any value that is not Id, Description or Plan falls through to the type field.
std::string& FieldOf(FlightRecord& record, FlightField field) {
    switch (field) {
        case FlightField::Id: return record.id;
        case FlightField::Description: return record.description;
        case FlightField::Plan: return record.plan;
        case FlightField::Type: break;
    }
    return record.type;
}

// Produces, for example, "Flight ABC was changed by another instance since it was read".
std::string ConflictText(EditConflict::Kind kind, const FlightRecord& edited) {
    return "Flight " + edited.id + (kind == EditConflict::Kind::Deleted ? " was deleted" : " was changed") +
           " by another instance since it was read";
}

// BEGIN IMMEDIATE ... COMMIT: another connection cannot write between our
// read and our write. Rolled back unless committed.
class WriteTransaction {
public:
    // If BEGIN fails, began_ stays false and the destructor issues nothing; callers must check
    // Began().
    explicit WriteTransaction(sqlite3* db) : db_(db) {
        began_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteTransaction() {
        // Runs when an exception such as EditConflict leaves the scope after BEGIN succeeded,
        // undoing any partial write.
        if (began_ && !committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    bool Began() const { return began_; }
    bool Commit() {
        // A failed COMMIT leaves committed_ false, so the destructor still tries to roll back.
        committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return committed_;
    }

private:
    sqlite3* db_;
    bool began_ = false;
    bool committed_ = false;
};

}  // namespace

// stored is empty for a Deleted conflict and holds the current row for a Changed one.
EditConflict::EditConflict(Kind kind, FlightRecord edited, std::optional<FlightRecord> stored)
    : Error(ConflictText(kind, edited)), kind_(kind), edited_(std::move(edited)), stored_(std::move(stored)) {}

// Trims to the column's size in bytes; shorter text is returned whole, and the plan is never cut.
std::string CutToField(FlightField field, const std::string& text) {
    switch (field) {
        case FlightField::Id: return text.substr(0, FlightsTable::kIdSize);
        case FlightField::Description: return text.substr(0, FlightsTable::kDescriptionSize);
        case FlightField::Type: return text.substr(0, FlightsTable::kTypeSize);
        case FlightField::Plan: break;
    }
    return text;
}

FlightsTable::FlightsTable() = default;

FlightsTable::FlightsTable(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

// Members start in their default state, so the Close inside the assignment has nothing to release.
FlightsTable::FlightsTable(FlightsTable&& other) noexcept { *this = std::move(other); }

// Closes this table first, stopping its check, then takes the other's connection. The source is
// left with a null db_ and no statements, so its destructor finalizes and closes nothing a second
// time.
FlightsTable& FlightsTable::operator=(FlightsTable&& other) noexcept {
    if (this == &other) return *this;
    Close();
    db_ = std::exchange(other.db_, nullptr);
    statements_ = std::move(other.statements_);
    other.statements_.clear();
    path_ = std::move(other.path_);
    openError_ = std::move(other.openError_);
    order_ = other.order_;
    typeFilter_ = std::move(other.typeFilter_);
    currentRowid_ = other.currentRowid_;
    lastSeen_ = std::move(other.lastSeen_);
    anchors_ = std::move(other.anchors_);
    anchoredCount_ = other.anchoredCount_;
    anchorsVersion_ = other.anchorsVersion_;
    bof_ = other.bof_;
    eof_ = other.eof_;
    state_ = other.state_;
    modified_ = other.modified_;
    buffer_ = std::move(other.buffer_);
    read_ = std::move(other.read_);
    changed_ = other.changed_;
    checkStop_ = std::move(other.checkStop_);
    check_ = std::move(other.check_);
    putOffCheckTimeoutMs_ = std::exchange(other.putOffCheckTimeoutMs_, std::nullopt);
    dataVersion_ = other.dataVersion_;
    return *this;
}

FlightsTable::~FlightsTable() { Close(); }

// Stops and waits for the page check before the connection goes, so no check thread outlives the
// table. Statements are finalized before sqlite3_close_v2 so the close is not deferred.
void FlightsTable::Close() noexcept {
    anchors_.clear();
    // -1 marks the anchors as stale, so the next EnsureAnchors rebuilds them.
    anchorsVersion_ = -1;
    // A check still reading the file is stopped; the future's end waits for it.
    if (checkStop_) checkStop_->Stop();
    if (check_.valid()) check_.wait();
    check_ = {};
    checkStop_.reset();
    putOffCheckTimeoutMs_.reset();
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Never throws on a failed open. It returns a closed table whose openError_ holds the message, and
// adds the backups note unless the file was only busy.
FlightsTable FlightsTable::Open(const std::string& workingDirectory, int busyTimeoutMs, PageCheckStart checkStart) {
    const std::string path = platform::FindFileNoCase(workingDirectory, kFileName);
    flights_file::OpenProblem problem = flights_file::OpenProblem::None;
    sqlite3* db = flights_file::OpenTableFile(path, &problem, busyTimeoutMs);
    FlightsTable table(db, path);
    if (db == nullptr) {
        table.openError_ = msg::Format(
            problem == flights_file::OpenProblem::Busy ? msg::kFileBusy : msg::kCannotOpenFile, kFileName);
        // The pilot's way back is the newest good copy.
        if (problem != flights_file::OpenProblem::Busy)
            table.openError_ += "\n" + FlightsBackupsNote(workingDirectory);
        return table;
    }
    try {
        table.First();
        // Records the current data_version as the baseline, so later calls report only newer
        // changes.
        table.ChangedElsewhere();
    } catch (const Error&) {
        // Header and schema are sound (checked above); a failed first read
        // leaves no current record, and the page check below has its say.
    }
    if (checkStart == PageCheckStart::AtOnce)
        table.StartCheck(busyTimeoutMs);
    else
        table.putOffCheckTimeoutMs_ = busyTimeoutMs;
    return table;
}

// Runs at most once: the stored timeout is cleared, and a table whose check started at once has
// none stored.
void FlightsTable::StartPageCheck() {
    if (!putOffCheckTimeoutMs_) return;
    const int busyTimeoutMs = *putOffCheckTimeoutMs_;
    putOffCheckTimeoutMs_.reset();
    StartCheck(busyTimeoutMs);
}

void FlightsTable::StartCheck(int busyTimeoutMs) {
    checkStop_ = std::make_shared<flights_file::PageCheckStop>();
    // The lambda copies the path and the shared stop flag, so the thread never touches this
    // object, which may be moved.
    check_ = std::async(std::launch::async, [path = path_, stop = checkStop_, busyTimeoutMs] {
        return flights_file::CheckTablePages(path, *stop, busyTimeoutMs);
    });
}

// Blocks for the verdict. get() consumes the future, so later calls skip straight to the result. A
// Damaged verdict closes the table, drops any pending edit and stores a message with the backups
// note.
bool FlightsTable::WaitForCheck() {
    StartPageCheck();
    if (check_.valid()) {
        const flights_file::PageVerdict verdict = check_.get();
        checkStop_.reset();
        if (verdict == flights_file::PageVerdict::Damaged) {
            Close();
            state_ = FlightsState::Browse;
            modified_ = false;
            buffer_ = FlightRecord{};
            currentRowid_.reset();
            // The parent of path_ is the directory the file was found in, where the backups are
            // listed.
            openError_ = msg::Format(msg::kCannotOpenFile, kFileName) + "\n" +
                         FlightsBackupsNote(std::filesystem::path(path_).parent_path().string());
        }
    }
    return IsOpen();
}

// Polls without blocking and returns false while the check runs. Once the check is ready, or there
// is none, it applies the verdict through WaitForCheck.
bool FlightsTable::CheckFinished() {
    StartPageCheck();
    if (check_.valid() && check_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    WaitForCheck();
    return true;
}

void FlightsTable::CheckBeforeWrite() {
    // A table that is closed, whether damaged or never opened, throws the closed-dataset error
    // here.
    if (!WaitForCheck()) CheckOpen();
}

// data_version changes when another connection commits. The statement is reset after stepping so
// it holds no read open.
int64_t FlightsTable::DataVersion() {
    sqlite3_stmt* stmt = Statement("PRAGMA data_version");
    sqlite3_reset(stmt);
    const int rc = sqlite3_step(stmt);
    const int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW) ThrowRead();
    return version;
}

// The first call after Open returns whatever Open left behind. Later calls return true only when
// another connection wrote since the last call.
bool FlightsTable::ChangedElsewhere() {
    CheckOpen();
    const int64_t version = DataVersion();
    const bool changed = version != dataVersion_;
    dataVersion_ = version;
    return changed;
}

// Rebuilds only when data_version moved or DropAnchors made the cache stale. One ordered scan of
// the visible keys keeps the key at every kAnchorStride-th position and counts all rows. With a
// stride of 3 and 7 rows, the anchors are positions 0, 3 and 6, and the count is 7.
bool FlightsTable::EnsureAnchors() {
    const int64_t version = DataVersion();
    if (anchorsVersion_ == version) return true;
    DropAnchors();
    const std::string col = OrderColumn();
    sqlite3_stmt* stmt =
        Statement("SELECT " + col + ", rowid FROM ClientDataSet1" + VisibleWhere("") + " ORDER BY " + col + ", rowid");
    Params params;
    if (typeFilter_) params.emplace_back(":type", *typeFilter_);
    if (!Bind(stmt, params)) ThrowRead();
    int64_t n = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (n % kAnchorStride == 0) anchors_.push_back(Key{ColumnString(stmt, 0), sqlite3_column_int64(stmt, 1)});
        ++n;
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        // The partial list from a failed scan is discarded, never left as the cache.
        DropAnchors();
        ThrowRead();
    }
    anchoredCount_ = n;
    anchorsVersion_ = version;
    return true;
}

void FlightsTable::CheckOpen() const {
    if (db_ == nullptr) throw Error(std::string(msg::kClosedDataset));
}

// A lock that outlasted the busy timeout is told apart from a damaged file.
bool FlightsTable::Busy() const {
    // Looks at the last call's result code on the connection, so it must be read right after the
    // failing call.
    const int rc = db_ == nullptr ? SQLITE_OK : sqlite3_errcode(db_);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

void FlightsTable::ThrowRead() const {
    throw Error(msg::Format(Busy() ? msg::kFileBusy : msg::kCannotOpenFile, path_));
}

void FlightsTable::ThrowWrite() const {
    throw Error(msg::Format(Busy() ? msg::kFileBusy : msg::kUnableToWrite, path_));
}

// Prepared statements are cached by SQL text and live until Close. Each ordering, filter and seek
// variant gets its own entry.
sqlite3_stmt* FlightsTable::Statement(const std::string& sql) {
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        ThrowRead();
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

// Only these two fixed names are put into SQL text; user values are always bound.
const char* FlightsTable::OrderColumn() const { return order_ == FlightsOrder::Id ? "ID" : "DESCRIZIONE"; }

const std::string& FlightsTable::OrderValue(const FlightRecord& record) const {
    return order_ == FlightsOrder::Id ? record.id : record.description;
}

// The WHERE clause of the visible records, with an extra condition on the
// ordering key; only fixed text goes into the SQL, values are bound.
std::string FlightsTable::VisibleWhere(const std::string& extra) const {
    // With a filter and extra "ID >= :key", this gives " WHERE TIPO = :type AND ID >= :key"; with
    // neither, it gives an empty string.
    std::string where;
    if (typeFilter_) where = "TIPO = :type";
    if (!extra.empty()) where += (where.empty() ? "" : " AND ") + extra;
    return where.empty() ? std::string() : " WHERE " + where;
}

// Returns only the first row or nothing, then resets so the statement releases its read.
std::optional<FlightRecord> FlightsTable::QueryOne(const std::string& sql, const Params& params) {
    sqlite3_stmt* stmt = Statement(sql);
    if (!Bind(stmt, params)) ThrowRead();
    const int rc = sqlite3_step(stmt);
    std::optional<FlightRecord> result;
    if (rc == SQLITE_ROW) {
        result = ReadRow(stmt);
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        ThrowRead();
    }
    sqlite3_reset(stmt);
    return result;
}

// rowid breaks ties, so records with equal keys still have a strict order. Ordered by ID over
// (A,5), (A,9) and (B,2), After (A,5) gives (A,9) and Before (A,9) gives (A,5). KeyOrAfter
// compares only the key. Parameters a variant does not use are skipped by Bind.
std::optional<FlightRecord> FlightsTable::SeekVisible(Seek seek, const std::string& key, int64_t rowid) {
    const std::string col = OrderColumn();
    const std::string place = "(" + col + ", rowid)";
    std::string where;
    bool backwards = false;
    switch (seek) {
        case Seek::First: break;
        case Seek::Last: backwards = true; break;
        case Seek::After: where = place + " > (:key, :rowid)"; break;
        case Seek::From: where = place + " >= (:key, :rowid)"; break;
        case Seek::Before:
            where = place + " < (:key, :rowid)";
            backwards = true;
            break;
        case Seek::KeyOrAfter: where = col + " >= :key"; break;
    }
    Params params;
    if (typeFilter_) params.emplace_back(":type", *typeFilter_);
    params.emplace_back(":key", key);
    params.emplace_back(":rowid", rowid);
    return QueryOne(std::string(kSelect) + VisibleWhere(where) + " ORDER BY " + col +
                        (backwards ? " DESC, rowid DESC" : ", rowid") + " LIMIT 1",
                    params);
}

std::optional<FlightRecord> FlightsTable::ReadRecord(int64_t rowid) {
    CheckOpen();
    // Ignores the type filter; callers that need it check TIPO themselves.
    return QueryOne(std::string(kSelect) + " WHERE rowid = :rowid", {{":rowid", rowid}});
}

// An empty result leaves currentRowid_ as it was; callers that need no current record reset it
// first.
bool FlightsTable::Land(std::optional<FlightRecord> record) {
    if (!record) return false;
    currentRowid_ = record->rowid;
    Remember(*record);
    return true;
}

// Keeps the current record's key so Resync can find its place after another instance deletes it.
void FlightsTable::Remember(const FlightRecord& record) {
    lastSeen_ = FlightRow{record.rowid, record.id, record.description, record.type};
}

// Binds all five values, trimmed to their column sizes, and each statement takes only the ones it
// names.
void FlightsTable::Execute(const std::string& sql, const FlightRecord& values) {
    CheckBeforeWrite();
    sqlite3_stmt* stmt = Statement(sql);
    const Params params = {{":id", CutToField(FlightField::Id, values.id)},
                           {":description", CutToField(FlightField::Description, values.description)},
                           {":plan", values.plan},
                           {":type", CutToField(FlightField::Type, values.type)},
                           {":rowid", values.rowid}};
    if (!Bind(stmt, params)) ThrowWrite();
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // Anchors are dropped even when the step fails, because this connection's own writes do not
    // change data_version.
    DropAnchors();
    if (rc != SQLITE_DONE) ThrowWrite();
}

// Puts the cursor back on a visible record after the set of visible records
// changed: the current one when still visible, else the one that follows its
// place in the ordering, else the last, else none.
void FlightsTable::Resync() {
    // Reads the stored row again, ignoring the filter, and then checks TIPO by hand.
    std::optional<FlightRecord> current;
    if (currentRowid_) current = ReadRecord(*currentRowid_);
    if (current && (!typeFilter_ || current->type == *typeFilter_)) {
        Remember(*current);
        return;
    }
    // Gone from the file: its place as last read.
    if (!current && currentRowid_ && lastSeen_ && lastSeen_->rowid == *currentRowid_)
        current = FlightRecord{lastSeen_->rowid, lastSeen_->id, lastSeen_->description, {}, lastSeen_->type};
    currentRowid_.reset();
    std::optional<FlightRecord> found;
    // The record itself is gone or filtered out, so From finds the first visible record after its
    // place.
    if (current) found = SeekVisible(Seek::From, OrderValue(*current), current->rowid);
    // If a place was known, nothing after it means the cursor goes to the last record; with no
    // place, it goes to the first.
    if (!found) found = SeekVisible(current ? Seek::Last : Seek::First);
    Land(std::move(found));
}

// Writes at once without the edit buffer, in autocommit. A pending edit is posted or dropped
// first. If the new record falls outside the filter, Resync moves to the record after its place.
void FlightsTable::InsertFlight(const std::string& id, const std::string& description, const std::string& plan,
                                const std::string& type) {
    CheckOpen();
    CheckBrowseMode();
    FlightRecord values{0, id, description, plan, type};
    Execute("INSERT INTO ClientDataSet1 (ID, DESCRIZIONE, PIANO_DI_VOLO, TIPO) VALUES (:id, :description, :plan, :type)",
            values);
    // This connection's last insert, so another instance's inserts cannot be taken for it.
    currentRowid_ = sqlite3_last_insert_rowid(db_);
    bof_ = eof_ = false;
    Resync();
}

// Keeps the same current record; only its position in the order changes.
void FlightsTable::SetOrder(FlightsOrder order) {
    CheckOpen();
    CheckBrowseMode();
    if (order_ != order) DropAnchors();
    order_ = order;
    Resync();
}

// Field names are matched exactly and case-sensitively. A closed table throws the closed-dataset
// error before the unknown-name error.
void FlightsTable::SetOrderByFieldName(const std::string& fieldName) {
    if (fieldName == "ID") {
        SetOrder(FlightsOrder::Id);
    } else if (fieldName == "DESCRIZIONE") {
        SetOrder(FlightsOrder::Description);
    } else {
        CheckOpen();
        throw std::invalid_argument("no ordering on field " + fieldName);
    }
}

// A new filter always moves the cursor to the first visible record.
void FlightsTable::SetTypeFilter(const std::string& type) {
    CheckOpen();
    CheckBrowseMode();
    DropAnchors();
    typeFilter_ = type;
    First();
}

void FlightsTable::ClearTypeFilter() {
    CheckOpen();
    CheckBrowseMode();
    DropAnchors();
    typeFilter_.reset();
    First();
}

bool FlightsTable::First() {
    CheckOpen();
    CheckBrowseMode();
    auto found = SeekVisible(Seek::First);
    // bof_ is set even when a record is found; eof_ is set only when the visible set is empty.
    bof_ = true;
    eof_ = !found;
    if (!found) currentRowid_.reset();
    return Land(std::move(found));
}

bool FlightsTable::Last() {
    CheckOpen();
    CheckBrowseMode();
    auto found = SeekVisible(Seek::Last);
    eof_ = true;
    bof_ = !found;
    if (!found) currentRowid_.reset();
    return Land(std::move(found));
}

// At the end it returns false with eof_ set, and currentRowid_ is kept, so the cursor stays on the
// last record.
bool FlightsTable::Next() {
    CheckOpen();
    CheckBrowseMode();
    const auto current = Current();
    if (!current) {
        eof_ = true;
        return false;
    }
    auto found = SeekVisible(Seek::After, OrderValue(*current), current->rowid);
    bof_ = false;
    eof_ = !found;
    return Land(std::move(found));
}

// At the start it returns false with bof_ set, and the cursor stays on the first record.
bool FlightsTable::Prior() {
    CheckOpen();
    CheckBrowseMode();
    const auto current = Current();
    if (!current) {
        bof_ = true;
        return false;
    }
    auto found = SeekVisible(Seek::Before, OrderValue(*current), current->rowid);
    eof_ = false;
    bof_ = !found;
    return Land(std::move(found));
}

// Returns false and leaves the cursor where it was when the rowid is missing or filtered out.
bool FlightsTable::MoveTo(int64_t rowid) {
    CheckOpen();
    CheckBrowseMode();
    const auto record = ReadRecord(rowid);
    if (!record || (typeFilter_ && record->type != *typeFilter_)) return false;
    bof_ = eof_ = false;
    return Land(record);
}

// Lands on the first record whose key is at or after text. If no key is that large, it lands on
// the last record with eof_ set.
bool FlightsTable::FindNearest(const std::string& text) {
    CheckOpen();
    CheckBrowseMode();
    auto found = SeekVisible(Seek::KeyOrAfter, text);
    bof_ = eof_ = false;
    if (found) return Land(std::move(found));
    return Last();
}

// Reads the row again on every call, so it shows other instances' changes. If the row is gone,
// Resync picks its successor, which is then read.
std::optional<FlightRecord> FlightsTable::Current() {
    CheckOpen();
    if (!currentRowid_) return std::nullopt;
    auto record = ReadRecord(*currentRowid_);
    if (record) Remember(*record);
    if (!record) {
        // Deleted behind our back (another instance): the next record takes its place.
        Resync();
        if (currentRowid_) record = ReadRecord(*currentRowid_);
    }
    return record;
}

// While editing or inserting, returns the unposted buffer instead of the stored row.
std::optional<FlightRecord> FlightsTable::Shown() {
    CheckOpen();
    if (state_ != FlightsState::Browse) return buffer_;
    return Current();
}

int64_t FlightsTable::RecordCount() {
    CheckOpen();
    // The count is a by-product of the anchor scan, so it costs a full scan only after the data
    // changed.
    if (EnsureAnchors()) return anchoredCount_;
    sqlite3_stmt* stmt = Statement("SELECT count(*) FROM ClientDataSet1" + VisibleWhere(""));
    Params params;
    if (typeFilter_) params.emplace_back(":type", *typeFilter_);
    if (!Bind(stmt, params)) ThrowRead();
    const int rc = sqlite3_step(stmt);
    const int64_t count = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_reset(stmt);
    if (count < 0) ThrowRead();
    return count;
}

// Returns the 1-based position, or 0 when there is no current record. With a stride of 3 and
// anchors at positions 0, 3 and 6, a record at position 7 finds anchor 2 (base 6). It counts 1 row
// from that anchor up to itself, giving 6 + 1 + 1 = 8.
int64_t FlightsTable::RecordNumber() {
    const auto current = Current();
    if (!current) return 0;
    const std::string col = OrderColumn();
    // Counted from the nearest anchor at or before the record.
    EnsureAnchors();
    const Key key{OrderValue(*current), current->rowid};
    // A bytewise order on (value, rowid), matching the SQL ORDER BY col, rowid under SQLite's
    // default binary collation.
    const auto after = std::upper_bound(anchors_.begin(), anchors_.end(), key, [](const Key& a, const Key& b) {
        return a.value < b.value || (a.value == b.value && a.rowid < b.rowid);
    });
    int64_t base = 0;
    Params params = {{":key", key.value}, {":rowid", key.rowid}};
    std::string range = "(" + col + ", rowid) < (:key, :rowid)";
    if (after != anchors_.begin()) {
        const Key& anchor = *std::prev(after);
        base = (std::prev(after) - anchors_.begin()) * kAnchorStride;
        range += " AND (" + col + ", rowid) >= (:lokey, :lorowid)";
        params.emplace_back(":lokey", anchor.value);
        params.emplace_back(":lorowid", anchor.rowid);
    }
    sqlite3_stmt* stmt = Statement("SELECT count(*) FROM ClientDataSet1" + VisibleWhere(range));
    if (typeFilter_) params.emplace_back(":type", *typeFilter_);
    if (!Bind(stmt, params)) ThrowRead();
    const int rc = sqlite3_step(stmt);
    const int64_t before = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_reset(stmt);
    if (before < 0) ThrowRead();
    return base + before + 1;
}

std::vector<FlightRow> FlightsTable::VisibleRecords() { return VisibleRows(0, -1); }

// A count of -1 means no limit in SQLite. A negative first is treated as 0.
std::vector<FlightRow> FlightsTable::VisibleRows(int64_t first, int64_t count) {
    CheckOpen();
    const std::string col = OrderColumn();
    if (first < 0) first = 0;
    // From the anchor at or before the first row; the ordering index walks
    // past the rows skipped after it without reading them.
    std::string range;
    Params params;
    if (first >= kAnchorStride && EnsureAnchors() && !anchors_.empty()) {
        // With a stride of 3 and first 7, this picks anchor 2 (position 6) and leaves an OFFSET of
        // 1. The index is capped at the last anchor, with the OFFSET making up the rest.
        const size_t a = std::min(static_cast<size_t>(first / kAnchorStride), anchors_.size() - 1);
        range = "(" + col + ", rowid) >= (:lokey, :lorowid)";
        params.emplace_back(":lokey", anchors_[a].value);
        params.emplace_back(":lorowid", anchors_[a].rowid);
        first -= static_cast<int64_t>(a) * kAnchorStride;
    }
    sqlite3_stmt* stmt = Statement("SELECT rowid, ID, DESCRIZIONE, TIPO FROM ClientDataSet1" + VisibleWhere(range) +
                                   " ORDER BY " + col + ", rowid LIMIT :count OFFSET :first");
    params.emplace_back(":count", count);
    params.emplace_back(":first", first);
    if (typeFilter_) params.emplace_back(":type", *typeFilter_);
    if (!Bind(stmt, params)) ThrowRead();
    std::vector<FlightRow> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) rows.push_back(ReadListRow(stmt));
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) ThrowRead();
    return rows;
}

// Loads every visible record with its plan, in the current order, in a single query.
std::vector<FlightRecord> FlightsTable::VisibleRecordsWithPlans() {
    CheckOpen();
    const std::string col = OrderColumn();
    sqlite3_stmt* stmt = Statement(std::string(kSelect) + VisibleWhere("") + " ORDER BY " + col + ", rowid");
    Params params;
    if (typeFilter_) params.emplace_back(":type", *typeFilter_);
    if (!Bind(stmt, params)) ThrowRead();
    std::vector<FlightRecord> records;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) records.push_back(ReadRow(stmt));
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) ThrowRead();
    return records;
}

// The buffer starts empty with rowid 0, and no field is marked changed.
void FlightsTable::Insert() {
    CheckOpen();
    CheckBrowseMode();
    buffer_ = FlightRecord{};
    read_ = FlightRecord{};
    changed_ = {};
    state_ = FlightsState::Insert;
    modified_ = false;
}

// Does nothing while already editing or inserting. With no current record it starts an insert
// instead. read_ keeps the values read, for the conflict check in PostPending.
void FlightsTable::Edit() {
    CheckOpen();
    if (state_ != FlightsState::Browse) return;
    const auto current = Current();
    if (!current) {
        Insert();
        return;
    }
    buffer_ = *current;
    read_ = *current;
    changed_ = {};
    state_ = FlightsState::Edit;
    modified_ = false;
}

// The first change on a browsed record starts Edit implicitly. The value is trimmed, and the field
// is marked changed so only it is written.
void FlightsTable::SetField(FlightField field, const std::string& value) {
    CheckOpen();
    if (state_ == FlightsState::Browse) Edit();
    const std::string cut = CutToField(field, value);
    switch (field) {
        case FlightField::Id: buffer_.id = cut; break;
        case FlightField::Description: buffer_.description = cut; break;
        case FlightField::Plan: buffer_.plan = cut; break;
        case FlightField::Type: buffer_.type = cut; break;
    }
    changed_[static_cast<size_t>(field)] = true;
    modified_ = true;
}

// On a field's first change, read_ takes the value the user was shown. The conflict check then
// compares against what the user saw, not what Edit read.
void FlightsTable::SetField(FlightField field, const std::string& value, const std::string& shown) {
    CheckOpen();
    if (state_ == FlightsState::Browse) Edit();
    if (state_ == FlightsState::Edit && !changed_[static_cast<size_t>(field)])
        FieldOf(read_, field) = CutToField(field, shown);
    SetField(field, value);
}

void FlightsTable::Post() { PostPending(true); }

void FlightsTable::PostOverwriting() { PostPending(false); }

// check=true throws EditConflict on a clash; false writes over the other instance's change. An
// Edit with no changed field is cancelled, but an Insert is always written.
void FlightsTable::PostPending(bool check) {
    CheckOpen();
    if (state_ == FlightsState::Browse) return;
    if (state_ == FlightsState::Edit && std::none_of(changed_.begin(), changed_.end(), [](bool c) { return c; })) {
        Cancel();  // nothing to write
        return;
    }
    // Waits for the page check before the write lock is taken.
    CheckBeforeWrite();
    WriteTransaction transaction(db_);
    if (!transaction.Began()) ThrowWrite();
    bool inserted = state_ == FlightsState::Insert;
    if (!inserted) {
        // Read inside the IMMEDIATE transaction, so no other connection can write between this
        // check and the write.
        std::optional<FlightRecord> stored = ReadRecord(buffer_.rowid);
        if (!stored && check) throw EditConflict(EditConflict::Kind::Deleted, buffer_, std::nullopt);
        if (stored && check) {
            for (size_t f = 0; f < changed_.size(); ++f) {
                const auto field = static_cast<FlightField>(f);
                const std::string& now = FieldOf(*stored, field);
                // A changed field clashes only when the stored value differs from both the read
                // and the new value. For example, read "A", new "B", stored "C" is a clash; stored
                // "B" is not. Unchanged fields are never compared.
                if (changed_[f] && now != FieldOf(read_, field) && now != FieldOf(buffer_, field))
                    throw EditConflict(EditConflict::Kind::Changed, buffer_, std::move(stored));
            }
        }
        // Deleted meanwhile and posted all the same: the edit becomes a new record.
        inserted = !stored;
    }
    if (!inserted) {
        // Indexed by field number, so the order must match FlightField and changed_: Id,
        // Description, Plan, Type.
        static const char* const kAssignments[] = {"ID = :id", "DESCRIZIONE = :description", "PIANO_DI_VOLO = :plan",
                                                   "TIPO = :type"};
        std::string sets;
        for (size_t f = 0; f < changed_.size(); ++f)
            if (changed_[f]) sets += (sets.empty() ? "" : ", ") + std::string(kAssignments[f]);
        // Sets only the changed fields, keeping other instances' changes to the rest; sets is
        // never empty, since an edit with no changes was cancelled above.
        Execute("UPDATE ClientDataSet1 SET " + sets + " WHERE rowid = :rowid", buffer_);
    } else {
        Execute("INSERT INTO ClientDataSet1 (ID, DESCRIZIONE, PIANO_DI_VOLO, TIPO) VALUES (:id, :description, :plan, "
                ":type)",
                buffer_);
        // The new rowid becomes the current record after the commit.
        buffer_.rowid = sqlite3_last_insert_rowid(db_);
    }
    // On failure the transaction rolls back, and the buffer and state are kept, so the edit can be
    // posted again.
    if (!transaction.Commit()) ThrowWrite();
    currentRowid_ = buffer_.rowid;
    state_ = FlightsState::Browse;
    modified_ = false;
    buffer_ = FlightRecord{};
    read_ = FlightRecord{};
    changed_ = {};
    bof_ = eof_ = false;
    // Resync keeps the posted record current, or moves to the record after its place if the filter
    // hides it.
    Resync();
}

// Drops the buffer only; the cursor stays where it was.
void FlightsTable::Cancel() {
    CheckOpen();
    state_ = FlightsState::Browse;
    modified_ = false;
    buffer_ = FlightRecord{};
    read_ = FlightRecord{};
    changed_ = {};
}

// In Insert it only drops the unposted record. Otherwise a pending edit is dropped, not posted,
// and the current record is deleted in autocommit.
bool FlightsTable::Delete() {
    CheckOpen();
    if (state_ == FlightsState::Insert) {
        Cancel();
        return true;
    }
    Cancel();
    const auto current = Current();
    if (!current) return false;
    CheckBeforeWrite();
    sqlite3_stmt* stmt = Statement("DELETE FROM ClientDataSet1 WHERE rowid = :rowid");
    if (!Bind(stmt, {{":rowid", current->rowid}})) ThrowWrite();
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    DropAnchors();
    if (rc != SQLITE_DONE) ThrowWrite();
    // Resync from the deleted record's place: the one after it, else the last.
    currentRowid_.reset();
    // Moves to the record after the deleted one's place, else the last record; with no records
    // left, there is no current record.
    auto found = SeekVisible(Seek::After, OrderValue(*current), current->rowid);
    bof_ = eof_ = false;
    if (!found) found = SeekVisible(Seek::Last);
    Land(std::move(found));
    return true;
}

// Called before every move, so leaving an edited record posts it; Post may throw EditConflict,
// leaving the edit pending.
void FlightsTable::CheckBrowseMode() {
    if (state_ == FlightsState::Browse) return;
    if (modified_) {
        Post();
    } else {
        Cancel();
    }
}

TDM::TDM(const std::string& workingDirectory, PageCheckStart checkStart)
    : table_(FlightsTable::Open(workingDirectory, flights_file::kBusyTimeoutMs, checkStart)) {}

// Errors are swallowed here; call Shutdown directly to get them as text.
TDM::~TDM() {
    if (shutDown_) return;
    try {
        Shutdown();
    } catch (...) {
    }
}

// Sets shutDown_ first, so the destructor never posts again even after a failure. An empty result
// means success; a failure returns the message instead of throwing.
std::string TDM::Shutdown() {
    shutDown_ = true;
    if (!table_.IsOpen()) return std::string(msg::kClosedDataset);
    try {
        table_.CheckBrowseMode();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// The table is not used beyond CheckOpen, so a closed table throws and nothing is saved. The text
// passes through SplitLines and JoinLines before it is written.
void SaveToReportLog(const FlightsTable& table, const std::string& workingDirectory, const std::string& logText) {
    table.CheckOpen();
    // Report.log may hold the recorded times of a flight that exist nowhere
    // else: its previous version is kept as Report.BAK, as the editor does.
    review::SaveWithBackup(navlog::ReportLogPath(workingDirectory), JoinLines(SplitLines(logText)));
}

}  // namespace kestrova
