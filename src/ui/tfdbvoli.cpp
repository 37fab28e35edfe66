/*
 * Builds and drives the DBFlights screen: a navigator bar, a grid over FlightsModel, type and
 * order groups, a quick find field and a memo holding the current flight's log. Each pilot action
 * goes through Act. It finishes a cell edit, runs the action on the flights table, asks
 * resolveConflict about any EditConflict and sets reload_ when the visible rows may change. Sync
 * then reloads the model if needed, and ShowRecord puts the memo, the grid's current row and the
 * status label back on the table's record. While syncing_ is true, grid row changes and memo text
 * set by code are not taken as pilot input.
 */
#include "ui/tfdbvoli.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/messages.h"
#include "flights/flights_csv.h"
#include "flights/flight_types.h"
#include "flights/flights_table.h"
#include "settings/settings_file.h"
#include "ui/flights_model.h"
#include "ui/dialog_folders.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/tdm.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

// One navigator button: its standard icon and its hint, kept untranslated by QT_TRANSLATE_NOOP so
// that tr() in the constructor finds it under the TFDBVoli context.
struct NavigatorEntry {
    QStyle::StandardPixmap icon;
    const char* hint;
};

// Indexed by NavigatorButton: the constructor reads entry i for button i and passes i to
// LMDDBNavigator1NavBtnClick, so the order must match NavFirst through NavSearch, ten entries for
// NavButtonCount.
constexpr NavigatorEntry kNavigator[] = {
    {QStyle::SP_MediaSkipBackward, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "First record")},
    {QStyle::SP_MediaSeekBackward, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Prior record")},
    {QStyle::SP_MediaSeekForward, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Next record")},
    {QStyle::SP_MediaSkipForward, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Last record")},
    {QStyle::SP_FileDialogNewFolder, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Insert record")},
    {QStyle::SP_TrashIcon, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Delete record")},
    {QStyle::SP_FileDialogDetailedView, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Edit record")},
    {QStyle::SP_DialogApplyButton, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Post edit")},
    {QStyle::SP_DialogCancelButton, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Cancel edit")},
    {QStyle::SP_FileDialogContentsView, QT_TRANSLATE_NOOP("kestrova::ui::TFDBVoli", "Search")},
};

// Sizes the grid's columns to their content at any font size and scale: ID
// and Type to what they hold, DESCRIPTION to the rest of the width but never
// narrower than its title, so no title is cut (a scroll bar comes instead).
class ColumnFitter : public QObject {
public:
    // Parented to the grid, so it is deleted with it; it watches the grid, its viewport and its
    // header.
    explicit ColumnFitter(QTableView* grid)
        : QObject(grid), grid_(grid), viewport_(grid->viewport()), header_(grid->horizontalHeader()) {
        grid->installEventFilter(this);
        viewport_->installEventFilter(this);  // its width is known after the grid's resize
        header_->installEventFilter(this);
        // A reset or a changed cell can change what the ID and Type columns need, so both refit.
        connect(grid->model(), &QAbstractItemModel::modelReset, this, &ColumnFitter::Fit);
        connect(grid->model(), &QAbstractItemModel::dataChanged, this, &ColumnFitter::Fit);
        Fit();
    }

protected:
    // Always returns false, so every event still reaches the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared with the parts as made: while the grid is being destroyed
        // its children still send events, and the grid is no view any more.
        const bool ours = watched == grid_ || watched == viewport_ || watched == header_;
        const QEvent::Type type = event->type();
        if (ours && (type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange ||
                     type == QEvent::StyleChange))
            Fit();
        return false;
    }

private:
    // The wider of the title's hint and the content's hint, so neither the title nor a value is
    // cut.
    int Needed(int column) const {
        const auto* view = static_cast<const QAbstractItemView*>(grid_);  // there it is public
        return std::max(grid_->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
    }

    void Fit() {
        const int id = Needed(FlightsModel::ColumnId);
        const int type = Needed(FlightsModel::ColumnType);
        // May be small or negative on a narrow viewport: with width 500, ID 60 and Type 90, rest
        // is 350 and DESCRIPTION gets 350; with width 200, rest is 50, so the column takes its
        // title width (say 110) and a scroll bar appears.
        const int rest = grid_->viewport()->width() - id - type;
        grid_->setColumnWidth(FlightsModel::ColumnId, id);
        grid_->setColumnWidth(FlightsModel::ColumnType, type);
        const int title = grid_->horizontalHeader()->sectionSizeHint(FlightsModel::ColumnDescription);
        grid_->setColumnWidth(FlightsModel::ColumnDescription, std::max(title, rest));
    }

    QTableView* grid_;
    QObject* viewport_;
    QObject* header_;
};


// The memo shows a log's CR LF line ends as plain line breaks.
QString LogToMemo(const std::string& log) {
    // Memo text and log bytes differ only in line ends; MemoToLog turns the memo back into bytes.
    QString text = ToQString(log);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Passes CR LF to DocumentBytes as the line end, so a log read through LogToMemo is stored with
// the line ends it came with.
std::string MemoToLog(const QPlainTextEdit& memo) { return DocumentBytes(*memo.document(), "\r\n"); }

// The default implementation of confirmDelete; Cancel is the default button, and only an OK answer
// returns true.
bool AskDelete(QWidget* parent, const QString& text) {
    return Confirm(parent, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

// The default implementation of resolveConflict. A Deleted conflict changes the message and the
// labels of both choices, not their meaning: the accept button yields KeepMine, the destructive
// one KeepOther.
TFDBVoli::ConflictChoice AskConflict(QWidget* parent, const EditConflict& conflict) {
    const bool deleted = conflict.kind() == EditConflict::Kind::Deleted;
    const QString id = ToQString(conflict.Edited().id);
    QMessageBox box(QMessageBox::Warning, TFDBVoli::tr("Flight changed elsewhere"),
                    deleted ? TFDBVoli::tr("Flight %1 was deleted in another copy of the program since you began "
                                           "to edit it.")
                                  .arg(id)
                            : TFDBVoli::tr("Flight %1 was changed in another copy of the program since you began "
                                           "to edit it.")
                                  .arg(id),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(deleted ? TFDBVoli::tr("Store your edit as a new flight, or drop it?")
                                   : TFDBVoli::tr("Keep the other version, or overwrite it with your edit?"));
    QPushButton* mine =
        box.addButton(deleted ? TFDBVoli::tr("Store as a new flight") : TFDBVoli::tr("Overwrite it"),
                      QMessageBox::AcceptRole);
    QPushButton* other =
        box.addButton(deleted ? TFDBVoli::tr("Drop my edit") : TFDBVoli::tr("Keep the other version"),
                      QMessageBox::DestructiveRole);
    // Cancel is the default; any answer other than the two choices, closing the box included, ends
    // in Later.
    QPushButton* later = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(later);
    box.exec();
    if (box.clickedButton() == mine) return TFDBVoli::ConflictChoice::KeepMine;
    if (box.clickedButton() == other) return TFDBVoli::ConflictChoice::KeepOther;
    return TFDBVoli::ConflictChoice::Later;
}

// The side panel's groups sit closer than the kit's default.
QGroupBox* CompactRadioGroup(const QString& title, const QString& name, const QStringList& items,
                             QButtonGroup* group, QWidget* parent) {
    // Tightens the layout that RadioGroup put in the box; the cast takes that layout to be a
    // QGridLayout.
    QGroupBox* box = RadioGroup(parent, name, title, items, group);
    auto* grid = static_cast<QGridLayout*>(box->layout());
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    return box;
}

}  // namespace

// The model reads the table owned by the data module; both button groups are owned by the screen.
TFDBVoli::TFDBVoli(const ScreenServices& services, QWidget* area)
    : Screen(TranslatedMessage(msg::kCaptionDbFlights), area),
      dm_(services.dm),
      settings_(services.settings),
      workingDirectory_(services.workingDirectory),
      settingsPath_(services.settings.Path()),
      model_(new FlightsModel(services.dm.ClientDataSet1(), this)),
      typeGroup_(new QButtonGroup(this)),
      orderGroup_(new QButtonGroup(this)) {
    // Real dialogs by default; tests put their own answers in these members after construction.
    confirmDelete = AskDelete;
    resolveConflict = AskConflict;
    // Starts at flights.csv in the given folder with a CSV filter; returns an empty text when
    // cancelled.
    chooseExportFile = [](QWidget* parent, const QString& folder) {
        return QFileDialog::getSaveFileName(parent, tr("Export flights"), folder + "/flights.csv",
                                            tr("CSV files (*.csv)"));
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    LMDDBNavigator1 = new QWidget(this);
    LMDDBNavigator1->setObjectName(QStringLiteral("LMDDBNavigator1"));
    auto* nav = new QHBoxLayout(LMDDBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    // Each lambda captures its own i, so the click handler receives the matching NavigatorButton
    // value.
    for (int i = 0; i < NavButtonCount; ++i) {
        QToolButton* button =
            IconButton(LMDDBNavigator1, QString(), tr(kNavigator[i].hint), kNavigator[i].icon);
        button->setAutoRaise(true);
        nav->addWidget(button);
        NavButtons[static_cast<size_t>(i)] = button;
        connect(button, &QToolButton::clicked, this, [this, i] { LMDDBNavigator1NavBtnClick(i); });
    }
    top->addWidget(LMDDBNavigator1);
    LMDSpeedButton2 = IconButton(this, QStringLiteral("LMDSpeedButton2"), tr("Save To Report.log"),
                                 QStyle::SP_DialogSaveButton);
    LMDSpeedButton2->setAutoRaise(true);
    ExportButton = new QToolButton(this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setText(tr("Export..."));
    ExportButton->setToolTip(tr("Export the flights shown as CSV"));
    ExportButton->setAutoRaise(true);
    top->addSpacing(12);
    top->addWidget(LMDSpeedButton2);
    top->addWidget(ExportButton);
    top->addStretch(1);
    layout->addLayout(top);

    St = new QLabel(this);
    St->setObjectName(QStringLiteral("St"));
    layout->addWidget(St);

    auto* middle = new QHBoxLayout;
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(tr("Flights"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell is edited by double click, the edit key or simply typing into it.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's height plus 6 pixels, so they follow the font size.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The bare new does not leak: the fitter is a QObject child of the grid.
    new ColumnFitter(DBGrid1);
    DBGrid1->setMinimumHeight(120);
    middle->addWidget(DBGrid1, 1);

    auto* side = new QVBoxLayout;
    // "All" first, then each type: a button's id less one is its type.
    QStringList types{tr("All")};
    // Type names are translated in the FlightType context, in kFlightTypes order, matching the
    // index arithmetic in RadioGroup1Click.
    for (const FlightType& type : kFlightTypes)
        types << QCoreApplication::translate("FlightType", std::string(type.name).c_str());
    RadioGroup1 = CompactRadioGroup(tr("Type of flight"), QStringLiteral("RadioGroup1"), types,
                                    typeGroup_, this);
    // Button id 0 orders by ID and 1 by description, as ROrderChange expects.
    ROrder = CompactRadioGroup(tr("Order"), QStringLiteral("ROrder"),
                               {QStringLiteral("ID"), tr("Description")}, orderGroup_, this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(RadioGroup1);
    auto* orderAndFind = new QVBoxLayout;
    orderAndFind->addWidget(ROrder);
    auto* findLabel = new QLabel(tr("Quick Find"), this);
    Testo = new QLineEdit(this);
    Testo->setObjectName(QStringLiteral("Testo"));
    findLabel->setBuddy(Testo);
    orderAndFind->addWidget(findLabel);
    orderAndFind->addWidget(Testo);
    orderAndFind->addStretch(1);
    groups->addLayout(orderAndFind);
    side->addLayout(groups);
    side->addStretch(1);
    middle->addLayout(side);
    layout->addLayout(middle, 3);

    MemoVoli = new QPlainTextEdit(this);
    MemoVoli->setObjectName(QStringLiteral("MemoVoli"));
    MemoVoli->setAccessibleName(tr("Navigation log"));
    QFont courier = FixedFont();
    courier.setPointSize(9);
    MemoVoli->setFont(courier);
    MemoVoli->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MemoVoli, 4);

    // Never shown: it only carries the log while LMDSpeedButton2Click writes Report.log.
    S = new QPlainTextEdit(this);
    S->setObjectName(QStringLiteral("S"));
    S->hide();

    connect(typeGroup_, &QButtonGroup::idClicked, this, &TFDBVoli::RadioGroup1Click);
    connect(orderGroup_, &QButtonGroup::idClicked, this, &TFDBVoli::ROrderChange);
    connect(Testo, &QLineEdit::textChanged, this, &TFDBVoli::TestoChange);
    connect(LMDSpeedButton2, &QToolButton::clicked, this, &TFDBVoli::LMDSpeedButton2Click);
    connect(ExportButton, &QToolButton::clicked, this, &TFDBVoli::ExportButtonClick);
    connect(MemoVoli, &QPlainTextEdit::textChanged, this, &TFDBVoli::MemoEdited);
    // Also fires when ShowRecord moves the grid itself; GridRowChosen ignores that case through
    // syncing_.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GridRowChosen(current.row()); });
    // Warnings raised by the model are shown as error messages over this screen.
    connect(model_, &FlightsModel::warningMessage, this,
            [this](const QString& text) { ShowErrorMessage(this, ToBytes(text)); });
    // After a post from the grid, the memo, the current row and the status follow the stored
    // record.
    connect(model_, &FlightsModel::RecordPosted, this, &TFDBVoli::ShowRecord);
    // A cell edit met another copy's change: asked once the cell's editor is closed.
    connect(model_, &FlightsModel::EditRefused, this, [this] { Act(true, [this] { Table().Post(); }); },
            Qt::QueuedConnection);
    // From a reset until ShowRecord has put the grid back on the table's
    // record, the view's own choice of a row (the first, when it gets the
    // focus back from a closed editor) must not move the table.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { syncing_ = true; });
    // The file was found damaged after the start: the table is closed now.
    connect(&dm_, &TDM::OpenFailedLate, this, [this] {
        // The reload and ShowRecord leave an empty grid, the status "Flight: closed" and a
        // read-only memo.
        model_->Reload();
        ShowRecord();
    });
    // Row -1 before any load: "no record", or "Flight: closed" when the table is not open.
    ShowStatus(-1);
}

// Asks the data module each time; the table belongs to dm_, not to the screen.
FlightsTable& TFDBVoli::Table() const { return dm_.ClientDataSet1(); }

// Looks a button up by its id in the group; the cast takes every button there to be a
// QRadioButton.
QRadioButton* TFDBVoli::TypeButton(int index) const {
    return static_cast<QRadioButton*>(typeGroup_->button(index));
}

QRadioButton* TFDBVoli::OrderButton(int index) const {
    return static_cast<QRadioButton*>(orderGroup_->button(index));
}

// The rows are read when the pilot first comes here, not at start-up.
void TFDBVoli::FormShow() {
    // Only the first show forces a reload; later shows reload only when the table reports a change
    // elsewhere.
    const bool first = !loaded_;
    loaded_ = true;
    Refresh(first);
}

void TFDBVoli::FormActivate() {
    // A reload would close a cell editor and lose what is typed there; the
    // next activation or action looks again.
    for (const QWidget* child : DBGrid1->viewport()->findChildren<QWidget*>())
        if (child->isVisible()) return;
    // Until the first FormShow nothing has been read, so activation does nothing.
    if (loaded_) Refresh(false);
}

void TFDBVoli::Refresh(bool reload) {
    FlightsTable& table = Table();
    if (table.IsOpen()) {
        try {
            // On the first show reload is already true; later it turns true when another copy
            // committed changes.
            reload = table.ChangedElsewhere() || reload;
        } catch (const Error&) {
            // Showing the screen is no action of the pilot's: the rows are
            // read again, and the next action reports what is wrong.
            reload = true;
        }
    }
    // ShowRecord runs with or without a reload, so the memo and status always match the current
    // record.
    if (reload) model_->Reload();
    ShowRecord();
}

bool TFDBVoli::FormCloseQuery() {
    FlightsTable& table = Table();
    // With a closed table or nothing pending the program may close without asking.
    if (!table.IsOpen() || table.State() == FlightsState::Browse) return true;
    // Cleared first, so only a Later answer given during this check keeps the program open; Settle
    // sets it.
    postponed_ = false;
    // Runs through Act so that a conflict reaches Settle; an error reported by Act still lets the
    // close go on, since only postponed_ is looked at.
    Act(true, [&] { table.CheckBrowseMode(); });
    return !postponed_;
}

bool TFDBVoli::Settle(const EditConflict& conflict) {
    // KeepOther cancels the edit and KeepMine posts it over the other version; both return true so
    // that Act runs the action again.
    switch (resolveConflict(this, conflict)) {
        case ConflictChoice::KeepOther: Table().Cancel(); return true;
        case ConflictChoice::KeepMine: Table().PostOverwriting(); return true;
        case ConflictChoice::Later: break;
    }
    // Later leaves the edit pending; the false return ends Act's loop without running the action
    // again.
    postponed_ = true;
    return false;
}

bool TFDBVoli::Act(bool reload, const std::function<void()>& action) {
    // Runs before anything else, so that a cell still being edited is finished before the action
    // runs.
    model_->FinishEdit();
    FlightsTable& table = Table();
    // Set before Screen::Act runs, because Sync reads it afterwards to decide whether to reload
    // the model.
    reload_ = reload;
    return Screen::Act([&] {
        table.CheckOpen();
        // Another instance's commit, or a pending change the action posts,
        // may change the rows.
        if (table.ChangedElsewhere() || table.State() != FlightsState::Browse) reload_ = true;
        // Runs the action until it succeeds or the pilot puts the conflict off. Example: Post
        // throws a conflict, the pilot picks KeepMine, PostOverwriting runs, Settle returns true,
        // done stays false and Post runs again.
        for (bool done = false; !done;) {
            try {
                action();
                done = true;
            } catch (const EditConflict& conflict) {
                // Once settled, the action goes on: the edit no longer stands in its way.
                done = !Settle(conflict);
            }
        }
    });
}

void TFDBVoli::Sync() {
    // A table closed by the check of the file is reloaded too, so that the grid empties.
    if (reload_ || !Table().IsOpen()) model_->Reload();  // closed by the check of the file
    reload_ = false;
    ShowRecord();
}

void TFDBVoli::ShowRecord() {
    FlightsTable& table = Table();
    // Held for the whole method: the memo's textChanged and the grid's currentRowChanged raised
    // here are not pilot input.
    syncing_ = true;
    std::string log;
    if (table.IsOpen()) {
        try {
            // An open table with no shown record, or an error while reading it, leaves the memo
            // empty.
            if (const auto shown = table.Shown()) log = shown->plan;
        } catch (const Error&) {
            // The memo shows no log; the action that led here reports the trouble.
        }
    }
    const QString text = LogToMemo(log);
    // Compares in memo form and sets the text only when it differs, so the cursor and scroll
    // position are not reset and textChanged is not raised for nothing.
    if (LogToMemo(MemoToLog(*MemoVoli)) != text) MemoVoli->setPlainText(text);
    // The memo is read-only while the table is closed, and MemoEdited ignores it then.
    MemoVoli->setReadOnly(!table.IsOpen());

    // Through the view, so that it knows its current row was chosen and does
    // not pick the first one when it gets the focus back.
    const int row = model_->CurrentRow();
    if (row < 0) {
        DBGrid1->setCurrentIndex(QModelIndex());
    } else {
        // Keeps the column the pilot is in; with no current index (column -1) column 0 is used.
        const int column = std::max(DBGrid1->currentIndex().column(), 0);
        const QModelIndex index = model_->index(row, column);
        if (DBGrid1->currentIndex() != index) DBGrid1->setCurrentIndex(index);
        DBGrid1->scrollTo(index);
    }
    syncing_ = false;
    // Called after syncing_ is cleared, with the grid's row, or -1 when the table has no current
    // row.
    ShowStatus(row);
}

void TFDBVoli::ShowStatus(int row) {
    FlightsTable& table = Table();
    if (!table.IsOpen()) {
        St->setText(tr("Flight: closed"));
        return;
    }
    // Row 2 with 40 stored rows reads "record 3 of 40"; in Insert state no position is shown.
    const QString position =
        row < 0 ? tr("no record") : tr("record %1 of %2").arg(row + 1).arg(model_->StoredRows());
    switch (table.State()) {
        case FlightsState::Browse: St->setText(tr("Flight: browse, ") + position); break;
        case FlightsState::Edit: St->setText(tr("Flight: edit, ") + position); break;
        case FlightsState::Insert: St->setText(tr("Flight: insert")); break;
    }
}

void TFDBVoli::GridRowChosen(int row) {
    // Ignored while code moves the grid, for no row, and for the insert row, which has no stored
    // record.
    if (syncing_ || row < 0 || model_->IsInsertRow(row)) return;
    const int64_t rowid = model_->RowidAt(row);
    // A rowid of 0 is treated as no record.
    if (rowid == 0) return;
    // reload false: a move keeps the visible set, though Act still reloads when the table changed
    // elsewhere or an edit was pending.
    Act(false, [&] { Table().MoveTo(rowid); });
}

void TFDBVoli::MemoEdited() {
    // Text set by ShowRecord and a memo made read-only are not edits.
    if (syncing_ || MemoVoli->isReadOnly()) return;
    FlightsTable& table = Table();
    try {
        // The first change from Browse may put the table into edit, so the status is redrawn only
        // then.
        const bool wasBrowsing = table.State() == FlightsState::Browse;
        table.SetField(FlightField::Plan, MemoToLog(*MemoVoli));
        if (wasBrowsing) ShowStatus(DBGrid1->currentIndex().row());
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
    }
}

void TFDBVoli::RadioGroup1Click(int index) {
    // Valid ids run from 0 (All) to the number of types; id 2 filters on kFlightTypes[1].letter.
    if (index < 0 || index > static_cast<int>(std::size(kFlightTypes))) return;
    Act(true, [&] {
        if (index == 0) {
            Table().ClearTypeFilter();
        } else {
            Table().SetTypeFilter(std::string(kFlightTypes[index - 1].letter));
        }
    });
}

void TFDBVoli::ROrderChange(int index) {
    // Id 1 orders by the DESCRIZIONE field, any other id by ID; the new order changes the rows, so
    // reload is true.
    Act(true, [&] { Table().SetOrderByFieldName(index == 1 ? "DESCRIZIONE" : "ID"); });
}

void TFDBVoli::TestoChange(const QString& text) {
    // Searched on every keystroke; a search moves the record but keeps the visible set.
    Act(false, [&] { Table().FindNearest(ToBytes(text)); });
}

void TFDBVoli::ExportButtonClick() {
    // The start folder is the one last kept under ExportFlights, else the working directory.
    const QString file =
        chooseExportFile(this, LastFolder(settings_, QStringLiteral("ExportFlights"), PathText(workingDirectory_)));
    if (file.isEmpty()) return;
    // Kept as soon as a file is chosen, before the export runs, so the folder is remembered even
    // when writing fails.
    KeepFolder(settings_, QStringLiteral("ExportFlights"), file);
    // What the grid shows, in its order, as `kestrova-cli flights export --csv` writes it.
    int count = 0;
    const bool written = Act(false, [&] {
        const auto records = Table().VisibleRecordsWithPlans();
        WriteFlightsCsv(PathBytes(file), records, OwnedFiles(Table().Path(), workingDirectory_, settingsPath_));
        // Set inside the action; read only when Act reports success, with %n choosing the plural
        // form.
        count = static_cast<int>(records.size());
    });
    if (written) ReportStatus(tr("%n flight(s) exported to %1", "", count).arg(QFileInfo(file).fileName()));
}

void TFDBVoli::LMDSpeedButton2Click() {
    // Not through Act: there is no conflict loop and no Sync here, and errors are shown directly.
    model_->FinishEdit();
    FlightsTable& table = Table();
    try {
        table.CheckOpen();
        std::string log;
        if (const auto shown = table.Shown()) log = shown->plan;
        // S carries the log to the file and is emptied whatever happens.
        S->setPlainText(LogToMemo(log));
        // Built after setPlainText, so S is cleared on leaving this block, by return or by an
        // exception from SaveToReportLog.
        struct Empty {
            QPlainTextEdit* s;
            ~Empty() { s->clear(); }
        } empty{S};
        SaveToReportLog(table, workingDirectory_, log);
        ReportStatus(tr("Report.log written"));
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
    }
}

void TFDBVoli::LMDDBNavigator1NavBtnClick(int button) {
    FlightsTable& table = Table();
    switch (button) {
        case NavFirst: Act(false, [&] { table.First(); }); break;
        case NavPrior: Act(false, [&] { table.Prior(); }); break;
        case NavNext: Act(false, [&] { table.Next(); }); break;
        case NavLast: Act(false, [&] { table.Last(); }); break;
        // Insert, Delete, Post and Cancel may change the visible rows and reload; moves and Edit
        // do not.
        case NavInsert: Act(true, [&] { table.Insert(); }); break;
        case NavDelete:
            Act(true, [&] {
                // With nothing current in Browse there is nothing to delete, and the pilot is not
                // asked; in Edit or Insert the question is always asked.
                if (table.State() == FlightsState::Browse && !table.Current()) return;
                if (confirmDelete(this, tr("Delete record?"))) table.Delete();
            });
            break;
        case NavEdit: Act(false, [&] { table.Edit(); }); break;
        case NavPost: Act(true, [&] { table.Post(); }); break;
        case NavCancel: Act(true, [&] { table.Cancel(); }); break;
        // NavSearch and any other index only check that the table is open; Act still brings the
        // controls in line.
        default: Act(false, [&] { table.CheckOpen(); }); break;  // search: nothing of its own
    }
}

}  // namespace kestrova::ui
