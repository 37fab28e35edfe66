/*
 * Presents the flights table as a three-column Qt table model read lazily. RowAt fetches rows in
 * windows of kWindowRows through VisibleRows and caches them. Reload alone sets count_ and
 * insertRow_, so rowCount stays fixed until the next reload. setData moves the table to the row's
 * record, sets one field, posts it, then defers the reset to FinishEdit on the event loop so the
 * view can close its editor first. CurrentRow and RowidAt map between view rows and the table's
 * records.
 */
#include "ui/flights_model.h"

#include <algorithm>

#include <QTimer>

#include "core/error.h"
#include "ui/latin1.h"

namespace kestrova::ui {

namespace {

// Cap on cached windows: with 100 rows a window, up to 4000 rows are held before the cache is
// dropped.
constexpr size_t kWindowsKept = 40;

// Any column past Description maps to Type, matching TextOf.
FlightField FieldOf(int column) {
    switch (column) {
        case FlightsModel::ColumnId: return FlightField::Id;
        case FlightsModel::ColumnDescription: return FlightField::Description;
        default: return FlightField::Type;
    }
}

const std::string& TextOf(const FlightRow& row, int column) {
    switch (column) {
        case FlightsModel::ColumnId: return row.id;
        case FlightsModel::ColumnDescription: return row.description;
        default: return row.type;
    }
}

}  // namespace

FlightsModel::FlightsModel(FlightsTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

int FlightsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return count_ + (insertRow_ ? 1 : 0);
}

int FlightsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FlightsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
        case ColumnId: return QStringLiteral("ID");
        case ColumnDescription: return tr("DESCRIPTION");
        case ColumnType: return tr("Type");
        default: return QVariant();
    }
}

Qt::ItemFlags FlightsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

const FlightRow* FlightsModel::RowAt(int row) const {
    if (row < 0 || row >= count_) return nullptr;
    // Row 250 falls in window 2 (rows 200 to 299) at offset 50; a missing window is read with one
    // VisibleRows call starting at row 200.
    const int window = row / kWindowRows;
    auto it = windows_.find(window);
    if (it == windows_.end()) {
        // At the cap every window is dropped, not just the oldest.
        if (windows_.size() >= kWindowsKept) windows_.clear();
        std::vector<FlightRow> rows;
        try {
            rows = table_.VisibleRows(static_cast<int64_t>(window) * kWindowRows, kWindowRows);
        } catch (const Error&) {
            // Shown empty; the screen's next action reports the trouble.
        }
        // A failed read still stores an empty window and counts it, so that window is not read
        // again until the cache is cleared; its rows then give null.
        ++windowsRead_;
        it = windows_.emplace(window, std::move(rows)).first;
    }
    const size_t offset = static_cast<size_t>(row % kWindowRows);
    // A window shorter than kWindowRows, such as the last one or one whose records went meanwhile,
    // gives null past its end, shown as empty cells.
    return offset < it->second.size() ? &it->second[offset] : nullptr;
}

QVariant FlightsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    if (IsInsertRow(index.row())) {
        try {
            const auto shown = table_.Shown();
            // The insert row is not among the stored rows; its text comes from the table's shown
            // record, wrapped in a FlightRow with rowid 0 so TextOf can pick the column.
            return shown ? ToQString(TextOf(FlightRow{0, shown->id, shown->description, shown->type}, index.column()))
                         : QString();
        } catch (const Error&) {
            // A cell shows empty; the screen's next action reports the trouble.
            return QString();
        }
    }
    const FlightRow* row = RowAt(index.row());
    return row ? ToQString(TextOf(*row, index.column())) : QString();
}

bool FlightsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    try {
        if (!IsInsertRow(index.row())) {
            const int64_t rowid = RowidAt(index.row());
            // A rowid of 0 means the row could not be read; MoveTo failing means the record no
            // longer exists.
            if (rowid == 0 || !table_.MoveTo(rowid)) {
                Reload();  // gone meanwhile (another instance)
                emit RecordPosted();
                return false;
            }
        }
        const FlightField field = FieldOf(index.column());
        // Compared at the post with what this row showed, which may be older
        // than the record read now.
        if (const FlightRow* shown = RowAt(index.row()))
            table_.SetField(field, ToBytes(value.toString()), TextOf(*shown, index.column()));
        else
            table_.SetField(field, ToBytes(value.toString()));
        table_.Post();
    } catch (const EditConflict&) {
        emit EditRefused();
        return false;
    } catch (const Error& e) {
        emit warningMessage(ToQString(e.what()));
        return false;
    }
    // The edit may move the record in the ordering or out of the filter, so
    // the rows are read again, once the view has closed its editor.
    windows_.clear();
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    // reloadPending_ makes FinishEdit a no-op if a Reload runs before the queued call arrives.
    reloadPending_ = true;
    QTimer::singleShot(0, this, &FlightsModel::FinishEdit);
    return true;
}

void FlightsModel::FinishEdit() {
    if (!reloadPending_) return;
    Reload();
    emit RecordPosted();
}

void FlightsModel::Reload() {
    reloadPending_ = false;
    beginResetModel();
    windows_.clear();
    windowsRead_ = 0;
    count_ = 0;
    insertRow_ = false;
    if (table_.IsOpen()) {
        try {
            // Clamped so the count fits an int even after rowCount adds one for the insert row.
            count_ = static_cast<int>(std::min<int64_t>(table_.RecordCount(), INT32_MAX - 1));
            insertRow_ = table_.State() == FlightsState::Insert;
        } catch (const Error&) {
            // No rows; the screen's next action reports the trouble.
            count_ = 0;
        }
    }
    endResetModel();
}

int FlightsModel::CurrentRow() const {
    // The insert row sits just after the stored rows, at index count_.
    if (insertRow_) return count_;
    if (!table_.IsOpen()) return -1;
    try {
        const int64_t number = table_.RecordNumber();
        // RecordNumber is 1-based; 0, a negative number or one beyond the counted rows gives -1.
        return number > 0 && number <= count_ ? static_cast<int>(number - 1) : -1;
    } catch (const Error&) {
        // No current row; the screen's next action reports the trouble.
        return -1;
    }
}

int64_t FlightsModel::RowidAt(int row) const {
    const FlightRow* r = RowAt(row);
    return r ? r->rowid : 0;
}

}  // namespace kestrova::ui
