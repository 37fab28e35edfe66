/*
 * Tests the DBFlights screen (TFDBVoli) and its grid model FlightsModel over a FlightsTable file
 * Voli.cds created in a temporary folder. Seed stores seven flights whose ID order, byte-wise with
 * upper case first, and description order differ, so each ordering, type filter, quick find and
 * navigator step lands on a known flight. Some tests drive FlightsModel and FlightsTable directly
 * with Qt's model checker; the others open a whole main window through OpenScreen, which also
 * opens the data module and records its messages. OpenSecondScreen opens a second data module and
 * window on the same file, so the tests can change or delete records behind the first screen's
 * back and check the conflict questions it answers through its resolveConflict hook.
 */
#include <cstdio>
#include <functional>
#include <memory>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/error.h"
#include "flights/flights_table.h"
#include "ui/flights_model.h"
#include "ui/tdm.h"
#include "ui/tfdbvoli.h"
#include "ui/tfmain.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::ui;

namespace {

// The message every action must show while the table is closed.
constexpr const char* kClosed = "ClientDataSet1: Cannot perform this operation on a closed dataset";

// Six flights whose ID order and description order differ; a seventh stored
// by a planner reader has no type. Fresh table: rowids 1..7.
//   ID order:          AZ100, BA300, LX200, None(3), None(4), ZZ700, az050
//   description order: EGLL KJFK, EGLL LFPG, KJFK LIRF, LIML LSZH, LIRF LIML, LIRF LSZH, LSZH LIRF
void Seed(const QString& dir) {
    FlightsTable table = FlightsTable::Open(dir.toStdString());
    table.InsertFlight("LX200", "LSZH LIRF", "NAVIGATION LOG LX200\r\nLSZH  \xB0 047\r\n", "B");
    table.InsertFlight("AZ100", "LIRF LIML", "NAVIGATION LOG AZ100\r\nLIRF\xA0LIML\r\n", "B");
    table.InsertFlight("None", "EGLL LFPG", "log 3\r\n", "T");
    table.InsertFlight("None", "LIML LSZH", "log 4\r\n", "N");
    table.InsertFlight("BA300", "EGLL KJFK", "log 5\r\n", "I");
    table.InsertFlight("az050", "KJFK LIRF", "log 6\r\n", "T");
    table.InsertFlight("ZZ700", "LIRF LSZH", "log 7 from a reader\r\n", "");
}

// Reads one column of every row as text, in the model's current row order.
QStringList Column(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row, column).data().toString();
    return texts;
}

}  // namespace

class DbVoliTest : public QObject {
    Q_OBJECT

private:
    // A new temporary folder per test, holding Voli.cds, Kestrova.INI, Report.log and exports.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ui::TDM> dm_;
    std::unique_ptr<TFMain> window_;

    // Absolute path of a file in the test folder.
    QString Path(const QString& name) const { return dir_->path() + "/" + name; }

    TFDBVoli* OpenScreen() {
        // The screen writes Report.log into the current folder, so the test folder is entered
        // first.
        QDir::setCurrent(dir_->path());
        dm_ = std::make_unique<ui::TDM>();
        // Watched from the start: the page check may end while the window opens.
        late_ = std::make_unique<QSignalSpy>(dm_.get(), &ui::TDM::OpenFailedLate);
        // Open's message is empty when the file opened; a failure found later comes through
        // OpenFailedLate instead.
        openMessage_ = QString::fromStdString(dm_->Open(dir_->path().toStdString()));
        window_ = std::make_unique<TFMain>(*dm_, Path("Kestrova.INI").toStdString());
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
        window_->ShowScreen("TFDBVoli");
        return window_->Registry().Find<TFDBVoli>();
    }

    QString openMessage_;
    std::unique_ptr<QSignalSpy> late_;  // the data module's OpenFailedLate
    std::unique_ptr<ui::TDM> secondDm_;
    std::unique_ptr<TFMain> secondWindow_;

    // A second copy of the program on the same Voli.cds, on DBFlights; its
    // deletes are confirmed.
    TFDBVoli* OpenSecondScreen() {
        secondDm_ = std::make_unique<ui::TDM>();
        // A failed open gives up here; the second copy is only used on a sound file.
        if (!secondDm_->Open(dir_->path().toStdString()).empty()) return nullptr;
        secondWindow_ = std::make_unique<TFMain>(*secondDm_, Path("Kestrova.INI").toStdString());
        secondWindow_->show();
        if (!QTest::qWaitForWindowExposed(secondWindow_.get())) return nullptr;
        secondWindow_->ShowScreen("TFDBVoli");
        auto* second = secondWindow_->Registry().Find<TFDBVoli>();
        // Deletes from the second copy need no dialog, so only the first screen's questions are
        // counted.
        second->confirmDelete = [](QWidget*, const QString&) { return true; };
        return second;
    }

    // The ID of the grid's current row, whatever column is current; an empty string when no row is
    // current.
    static QString CurrentId(TFDBVoli* screen) {
        const QModelIndex current = screen->DBGrid1->currentIndex();
        return current.isValid() ? screen->Model()->index(current.row(), FlightsModel::ColumnId).data().toString()
                                 : QString();
    }
    // Raw text: toPlainText would show a no-break space as a blank.
    static QByteArray Memo(TFDBVoli* screen) {
        // The document's raw text separates paragraphs with ParagraphSeparator, turned into '\n'
        // so memos compare as Latin-1 bytes.
        QString text = screen->MemoVoli->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return text.toLatin1();
    }
    // On the indicator: a radio button's label may not fill its width.
    static void Click(QAbstractButton* button) {
        // Clicks 8 pixels from the left edge, at half the height.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // button is an index into NavButtons, e.g. TFDBVoli::NavNext.
    static void Nav(TFDBVoli* screen, int button) {
        Click(screen->NavButtons[static_cast<size_t>(button)]);
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        // Second copy first, then the first window before its spy and data module, each window
        // going before the data module it uses.
        secondWindow_.reset();
        secondDm_.reset();
        window_.reset();
        late_.reset();
        dm_.reset();
        // Leaves the temporary folder before QTemporaryDir removes it with the next init.
        QDir::setCurrent(QDir::tempPath());
    }

    // The grid's model on its own: ordering, filter and the insert row, with
    // Qt's model checker attached and every reset watched.
    void modelFollowsTheTable_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("current");
        // Opened on AZ100; a new ordering keeps the record, a filter goes to the first.
        QTest::newRow("by ID") << "ID" << "" << false
                               << QStringList{"AZ100", "BA300", "LX200", "None", "None", "ZZ700", "az050"}
                               << QStringList{"B", "I", "B", "T", "N", "", "T"} << 0;
        // Sorted by description AZ100 (LIRF LIML) is fifth, so keeping the record gives current
        // row 4.
        QTest::newRow("by description") << "DESCRIZIONE" << "" << false
                                        << QStringList{"BA300", "None", "az050", "None", "AZ100", "ZZ700", "LX200"}
                                        << QStringList{"I", "T", "T", "N", "B", "", "B"} << 4;
        QTest::newRow("business") << "ID" << "B" << false << QStringList{"AZ100", "LX200"} << QStringList{"B", "B"}
                                  << 0;
        QTest::newRow("touristic by description") << "DESCRIZIONE" << "T" << false << QStringList{"None", "az050"}
                                                  << QStringList{"T", "T"} << 0;
        // Filters compare case-sensitively: "b" matches no "B" flight, the model is empty and no
        // row is current (-1).
        QTest::newRow("no such type") << "ID" << "b" << false << QStringList{} << QStringList{} << -1;
        // Insert adds an insert row after BA300 with empty cells, and it becomes current (row 1).
        QTest::newRow("insert row at the end") << "ID" << "I" << true << QStringList{"BA300", ""}
                                               << QStringList{"I", ""} << 1;
    }

    void modelFollowsTheTable() {
        QFETCH(QString, order);
        QFETCH(QString, type);
        QFETCH(bool, insert);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, types);
        QFETCH(int, current);
        Seed(dir_->path());
        FlightsTable table = FlightsTable::Open(dir_->path().toStdString());
        FlightsModel model(table);
        // The checker fails the test on any model-contract breach during the two reloads.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.Reload();
        table.SetOrderByFieldName(order.toStdString());
        if (!type.isEmpty()) table.SetTypeFilter(type.toStdString());
        if (insert) table.Insert();
        model.Reload();
        // One reset per Reload, none from the table calls in between.
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("ID"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("DESCRIPTION"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Type"));
        QCOMPARE(Column(model, FlightsModel::ColumnId), ids);
        QCOMPARE(Column(model, FlightsModel::ColumnType), types);
        // With no rows this asks about row -1, which must not count as the insert row.
        QCOMPARE(model.IsInsertRow(static_cast<int>(ids.size()) - 1), insert);
        QCOMPARE(model.CurrentRow(), current);
        // Cells are editable in place; cellEditsArePostedAndKeepTheLog posts such edits.
        if (!ids.isEmpty()) QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    }

    // Rows are read a window at a time, as the view reaches them.
    void modelReadsRowsInWindows() {
        {
            FlightsTable table = FlightsTable::Open(dir_->path().toStdString());
            // 350 flights F0000..F0349 in ID order, in a block of their own so the writing table
            // is gone before the read.
            for (int i = 0; i < 350; ++i) {
                char id[16];
                std::snprintf(id, sizeof id, "F%04d", i);
                table.InsertFlight(id, "LIRF LIML", "log\r\n");
            }
        }
        FlightsTable table = FlightsTable::Open(dir_->path().toStdString());
        FlightsModel model(table);
        model.Reload();
        QCOMPARE(model.rowCount(), 350);
        // Reload counts rows but reads none.
        QCOMPARE(model.WindowsRead(), 0);
        QCOMPARE(model.index(5, 0).data().toString(), QString("F0005"));
        QCOMPARE(model.index(99, 0).data().toString(), QString("F0099"));
        // Rows 5 and 99 come from one window.
        QCOMPARE(model.WindowsRead(), 1);
        QCOMPARE(model.index(349, 0).data().toString(), QString("F0349"));
        // Row 349 needs a second window.
        QCOMPARE(model.WindowsRead(), 2);
        QCOMPARE(model.index(250, 0).data().toString(), QString("F0250"));
        // Going back to row 250 takes a third read, not served by the window read for 349.
        QCOMPARE(model.WindowsRead(), 3);
    }

    // A cell edit is posted at once and touches only its field: the log
    // stays, even one another instance wrote after the rows were read.
    void cellEditsArePostedAndKeepTheLog() {
        Seed(dir_->path());
        FlightsTable table = FlightsTable::Open(dir_->path().toStdString());
        FlightsTable other = FlightsTable::Open(dir_->path().toStdString());
        FlightsModel model(table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Reload();
        // LX200 was inserted first, so it has rowid 1 but is row 2 in ID order.
        QCOMPARE(model.index(2, 0).data().toString(), QString("LX200"));  // rows read, without logs
        QVERIFY(other.MoveTo(1));
        // Another table writes a new log for rowid 1 after this model read its rows, so a
        // whole-record write from the model would lose it.
        other.SetField(FlightField::Plan, "rewritten elsewhere\r\n");
        other.Post();

        struct Case {
            int row, column;
            QString value;
            QString id, description, type;
        };
        const std::vector<Case> cases = {
            {2, FlightsModel::ColumnType, "N", "LX200", "LSZH LIRF", "N"},
            {2, FlightsModel::ColumnDescription, "LSZH LIRF LIML", "LX200", "LSZH LIRF LIML", "N"},
            {2, FlightsModel::ColumnId, "AA0123456789012345678901", "AA012345678901234567", "LSZH LIRF LIML", "N"},
        };
        // RecordPosted fires once per edit, possibly after setData returns, hence QTRY_COMPARE.
        QSignalSpy posted(&model, &FlightsModel::RecordPosted);
        for (const auto& c : cases) {
            const int64_t rowid = model.RowidAt(c.row);
            QCOMPARE(rowid, int64_t{1});
            QVERIFY(model.setData(model.index(c.row, c.column), c.value));
            // &c - cases.data() is the index of this case, so posts must reach 1, 2, then 3.
            QTRY_COMPARE(posted.count(), static_cast<int>(&c - cases.data()) + 1);
            // ReadRecord by rowid through the other table's connection.
            const auto stored = other.ReadRecord(1);  // committed: another connection sees it
            QCOMPARE(QString::fromLatin1(stored->id.c_str()), c.id);
            QCOMPARE(QString::fromLatin1(stored->description.c_str()), c.description);
            QCOMPARE(QString::fromLatin1(stored->type.c_str()), c.type);
            // Every edit leaves the log written elsewhere in place.
            QCOMPARE(QByteArray::fromStdString(stored->plan), QByteArray("rewritten elsewhere\r\n"));
        }
        QCOMPARE(posted.count(), 3);
        // The new ID sorts first now; the table's cursor is on it.
        QCOMPARE(model.index(0, 0).data().toString(), QString("AA012345678901234567"));
        QCOMPARE(model.CurrentRow(), 0);
    }

    void screenLayout() {
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QString("DBFlights"));
        QCOMPARE(screen->RadioGroup1->title(), QString("Type of flight"));
        QCOMPARE(screen->ROrder->title(), QString("Order"));
        QStringList types, orders;
        // Five type buttons and two order buttons, both starting on their first choice.
        for (int i = 0; i < 5; ++i) types << screen->TypeButton(i)->text();
        for (int i = 0; i < 2; ++i) orders << screen->OrderButton(i)->text();
        QCOMPARE(types, QStringList({"All", "Business", "Touristic", "National", "International"}));
        QCOMPARE(orders, QStringList({"ID", "Description"}));
        QVERIFY(screen->TypeButton(0)->isChecked());
        QVERIFY(screen->OrderButton(0)->isChecked());
        QCOMPARE(screen->LMDSpeedButton2->accessibleName(), QString("Save To Report.log"));
        QCOMPARE(screen->LMDSpeedButton2->toolTip(), QString("Save To Report.log"));
        for (QToolButton* button : screen->NavButtons) QVERIFY(!button->accessibleName().isEmpty());
        QCOMPARE(screen->NavButtons[TFDBVoli::NavDelete]->accessibleName(), QString("Delete record"));
        QCOMPARE(screen->Testo->text(), QString());
        // S is not visible.
        QVERIFY(!screen->S->isVisible());
        QCOMPARE(screen->MemoVoli->font().family(), QString("Courier New"));
        // Widgets must be found by name.
        for (const char* name : {"LMDDBNavigator1", "LMDSpeedButton2", "St", "DBGrid1", "RadioGroup1", "ROrder", "Testo",
                                 "MemoVoli", "S"})
            QVERIFY2(screen->findChild<QWidget*>(name) != nullptr, name);
        QLabel* findLabel = nullptr;
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->text() == "Quick Find") findLabel = label;
        QVERIFY(findLabel);
        // The "Quick Find" label is the buddy of Testo, the quick find box.
        QCOMPARE(findLabel->buddy(), static_cast<QWidget*>(screen->Testo));
    }

    void browsingShowsTheLogOfTheCurrentRecord() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        // An empty open message: the seeded file opened cleanly.
        QCOMPARE(openMessage_, QString());
        QCOMPARE(CurrentId(screen), QString("AZ100"));
        // AZ100's log has a 0xA0 byte between the names, kept as a no-break space; Memo reads the
        // raw text so it is not turned into a blank.
        QCOMPARE(Memo(screen), QByteArray("NAVIGATION LOG AZ100\nLIRF\xA0LIML\n"));
        // The status bar reports the mode and the current position in the filtered rows.
        QCOMPARE(screen->St->text(), QString("Flight: browse, record 1 of 7"));
        struct Step {
            int button;
            const char* id;
        };
        // Next and Prior stop at the ends: Next on the last (az050) and Prior on the first (AZ100)
        // stay put; Search leaves the record unchanged.
        const Step steps[] = {{TFDBVoli::NavNext, "BA300"}, {TFDBVoli::NavNext, "LX200"}, {TFDBVoli::NavLast, "az050"},
                              {TFDBVoli::NavNext, "az050"}, {TFDBVoli::NavPrior, "ZZ700"}, {TFDBVoli::NavFirst, "AZ100"},
                              {TFDBVoli::NavPrior, "AZ100"}, {TFDBVoli::NavSearch, "AZ100"}};
        for (const Step& step : steps) {
            Nav(screen, step.button);
            QCOMPARE(CurrentId(screen), QString(step.id));
        }
        Nav(screen, TFDBVoli::NavNext);
        Nav(screen, TFDBVoli::NavNext);
        QCOMPARE(Memo(screen), QByteArray("NAVIGATION LOG LX200\nLSZH  \xB0 047\n"));
        QCOMPARE(screen->St->text(), QString("Flight: browse, record 3 of 7"));
        // Choosing a row in the grid moves the table.
        screen->DBGrid1->setCurrentIndex(screen->Model()->index(4, 1));
        QCOMPARE(Memo(screen), QByteArray("log 4\n"));
        Nav(screen, TFDBVoli::NavNext);
        QCOMPARE(CurrentId(screen), QString("ZZ700"));
    }

    void filtersAndOrdering() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        struct Step {
            int type;   // -1: leave
            int order;  // -1: leave
            QStringList ids;
        };
        // Type 1 is Business, 2 Touristic, 3 National, 4 International; order 1 is by description,
        // 0 by ID.
        const std::vector<Step> steps = {
            {1, -1, {"AZ100", "LX200"}},
            {-1, 1, {"AZ100", "LX200"}},  // LIRF LIML before LSZH LIRF
            {2, -1, {"None", "az050"}},
            {3, -1, {"None"}},
            {4, -1, {"BA300"}},
            {0, -1, {"BA300", "None", "az050", "None", "AZ100", "ZZ700", "LX200"}},
            {-1, 0, {"AZ100", "BA300", "LX200", "None", "None", "ZZ700", "az050"}},
        };
        for (const Step& step : steps) {
            if (step.type >= 0) Click(screen->TypeButton(step.type));
            if (step.order >= 0) Click(screen->OrderButton(step.order));
            QCOMPARE(Column(*screen->Model(), FlightsModel::ColumnId), step.ids);
            // The first visible record is current after a filter change.
            if (step.type >= 0) QCOMPARE(CurrentId(screen), step.ids.first());
        }
        // The reader's record (no type) is gone under a type and back under All.
        Click(screen->TypeButton(1));
        QVERIFY(!Column(*screen->Model(), 0).contains("ZZ700"));
        Click(screen->TypeButton(0));
        QVERIFY(Column(*screen->Model(), 0).contains("ZZ700"));
        // The choices stay while the screen is hidden.
        Click(screen->OrderButton(1));
        // Switching to another screen and back must not reset the radio buttons or the model.
        window_->ShowScreen("TFOverView");
        window_->ShowScreen("TFDBVoli");
        QVERIFY(screen->OrderButton(1)->isChecked());
        QCOMPARE(Column(*screen->Model(), 0).first(), QString("BA300"));
    }

    void quickFindMovesAtEveryKeystroke_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("landings");
        // Each landing is the first record at or after the text typed so far: "A" and "AZ" land on
        // AZ100, "AZ2" sorts after "AZ100" so it lands on BA300.
        QTest::newRow("by ID") << 0 << "AZ2" << QStringList{"AZ100", "AZ100", "BA300"};
        // "LZ" sorts after LX200, so the next record, the first "None", is found.
        QTest::newRow("by ID, between") << 0 << "LZ" << QStringList{"LX200", "None"};
        // Lower case sorts after upper case; nothing is at or past "z", so az050, the last record,
        // stays current.
        QTest::newRow("by ID, past the end") << 0 << "zz" << QStringList{"az050", "az050"};
        // By description: "L" to "LI" land on LIML LSZH (None), "LIR" to "LIRF L" on LIRF LIML
        // (AZ100), "LIRF LS" on LIRF LSZH (ZZ700).
        QTest::newRow("by description") << 1 << "LIRF LS"
                                        << QStringList{"None", "None", "AZ100", "AZ100", "AZ100", "AZ100", "ZZ700"};
        QTest::newRow("by description, first") << 1 << "EGLL L" << QStringList{"BA300", "BA300", "BA300", "BA300",
                                                                               "BA300", "None"};
    }

    void quickFindMovesAtEveryKeystroke() {
        QFETCH(int, order);
        QFETCH(QString, typed);
        QFETCH(QStringList, landings);
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        Click(screen->OrderButton(order));
        QStringList seen;
        for (const QChar c : typed) {
            // One key at a time, so the move after each keystroke is recorded.
            QTest::keyClick(screen->Testo, c.toLatin1());
            seen << CurrentId(screen);
        }
        QCOMPARE(seen, landings);
        QCOMPARE(screen->Testo->text(), typed);
    }

    // A log edited in the memo and not yet posted is posted by the quick
    // find, and written by "Save To Report.log" as shown.
    void pendingMemoEditIsPostedByQuickFind() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        screen->MemoVoli->moveCursor(QTextCursor::End);
        // Typing in the memo puts the record into edit mode without posting.
        QTest::keyClicks(screen->MemoVoli, "TOTAL 0:45");
        QCOMPARE(screen->St->text(), QString("Flight: edit, record 1 of 7"));
        Click(screen->LMDSpeedButton2);
        // The report is written as the memo shows it, with CR LF ending each line including the
        // last; S stays empty.
        QCOMPARE(ReadFileBytes(Path("Report.log")), QByteArray("NAVIGATION LOG AZ100\r\nLIRF\xA0LIML\r\nTOTAL 0:45\r\n"));
        QCOMPARE(screen->S->toPlainText(), QString());
        // A quick find posts the pending edit before moving, and the screen is back in browse mode
        // on LX200.
        QTest::keyClick(screen->Testo, 'L');
        QCOMPARE(CurrentId(screen), QString("LX200"));
        QCOMPARE(screen->St->text(), QString("Flight: browse, record 3 of 7"));
        FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
        // Rowid 2 is AZ100; the stored log has no CR LF after the typed text.
        QCOMPARE(QByteArray::fromStdString(check.ReadRecord(2)->plan),
                 QByteArray("NAVIGATION LOG AZ100\r\nLIRF\xA0LIML\r\nTOTAL 0:45"));
    }

    void deleteAsksFirst() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        Nav(screen, TFDBVoli::NavNext);  // BA300
        // The real question, answered by closing it: Cancel keeps the record.
        ModalSeen seen;
        // Armed before the click because the question is modal; closing it acts as Cancel.
        CloseNextModal(seen);
        Nav(screen, TFDBVoli::NavDelete);
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QString("Delete record?"));
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel));
        QCOMPARE(screen->Model()->rowCount(), 7);
        QCOMPARE(CurrentId(screen), QString("BA300"));

        QStringList asked;
        screen->confirmDelete = [&](QWidget*, const QString& text) {
            asked << text;
            return true;
        };
        // From here on the hook answers OK without a dialog.
        Nav(screen, TFDBVoli::NavDelete);
        QCOMPARE(asked, QStringList{"Delete record?"});
        QCOMPARE(Column(*screen->Model(), 0), QStringList({"AZ100", "LX200", "None", "None", "ZZ700", "az050"}));
        // After a delete the next record becomes current.
        QCOMPARE(CurrentId(screen), QString("LX200"));
        Nav(screen, TFDBVoli::NavLast);
        Nav(screen, TFDBVoli::NavDelete);
        // With no record after az050, the one before it, ZZ700, becomes current; 7 - 2 = 5 records
        // remain in the file.
        QCOMPARE(CurrentId(screen), QString("ZZ700"));
        FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
        QCOMPARE(check.RecordCount(), int64_t{5});

        // Nothing to delete: no question.
        Click(screen->TypeButton(4));
        asked.clear();
        Nav(screen, TFDBVoli::NavDelete);
        QCOMPARE(asked, QStringList());
    }

    void insertEditPostAndCancelFromTheNavigator() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        Nav(screen, TFDBVoli::NavInsert);
        // Insert adds row 7 after the seven flights, makes it current and empties the memo.
        QCOMPARE(screen->St->text(), QString("Flight: insert"));
        QCOMPARE(screen->Model()->rowCount(), 8);
        QVERIFY(screen->Model()->IsInsertRow(7));
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 7);
        QCOMPARE(Memo(screen), QByteArray());
        // Cancel drops the insert row and returns to the first record.
        Nav(screen, TFDBVoli::NavCancel);
        QCOMPARE(screen->Model()->rowCount(), 7);
        QCOMPARE(CurrentId(screen), QString("AZ100"));

        // A new flight typed in the grid's insert row is stored at once.
        Nav(screen, TFDBVoli::NavInsert);
        // The log is typed before the ID; both go into the one new record.
        QTest::keyClicks(screen->MemoVoli, "NEW LOG");
        const QModelIndex idCell = screen->Model()->index(7, FlightsModel::ColumnId);
        screen->DBGrid1->setCurrentIndex(idCell);
        screen->DBGrid1->edit(idCell);
        auto* editor = screen->DBGrid1->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("CC900");
        QTest::keyClick(editor, Qt::Key_Return);  // the delegate commits from the event loop
        // The record is stored once the delegate commits; the ID ends up current and the memo
        // keeps "NEW LOG".
        QTRY_COMPARE(CurrentId(screen), QString("CC900"));
        QCOMPARE(screen->Model()->rowCount(), 8);
        QCOMPARE(Memo(screen), QByteArray("NEW LOG"));
        {
            FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
            QVERIFY(check.FindNearest("CC900"));
            QCOMPARE(QByteArray::fromStdString(check.Current()->plan), QByteArray("NEW LOG"));
            // No type was entered, so the record is stored with an empty type.
            QCOMPARE(QByteArray::fromStdString(check.Current()->type), QByteArray());
        }

        // Edit, change the log, Cancel: the stored log comes back.
        Nav(screen, TFDBVoli::NavEdit);
        // CC900 sorts after AZ100 and BA300, so it is record 3 of 8.
        QCOMPARE(screen->St->text(), QString("Flight: edit, record 3 of 8"));
        QTest::keyClicks(screen->MemoVoli, " changed");
        Nav(screen, TFDBVoli::NavCancel);
        // Cancel reloads the stored log and drops " changed".
        QCOMPARE(Memo(screen), QByteArray("NEW LOG"));
        screen->MemoVoli->moveCursor(QTextCursor::End);
        QTest::keyClicks(screen->MemoVoli, "!");
        // Post stores the edit and returns to browse mode.
        Nav(screen, TFDBVoli::NavPost);
        QCOMPARE(screen->St->text(), QString("Flight: browse, record 3 of 8"));
        FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
        QVERIFY(check.FindNearest("CC900"));
        QCOMPARE(QByteArray::fromStdString(check.Current()->plan), QByteArray("NEW LOG!"));
    }

    void saveToReportLog() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        Nav(screen, TFDBVoli::NavNext);
        // LX200's log holds a 0xB0 byte, which must reach the file unchanged.
        Nav(screen, TFDBVoli::NavNext);  // LX200: a byte B0 in its log
        WriteFileBytes(Path("Report.log"), "old\r\n");
        Click(screen->LMDSpeedButton2);
        // Saving moves the old Report.log to Report.BAK before writing the current log.
        QCOMPARE(ReadFileBytes(Path("Report.log")), QByteArray("NAVIGATION LOG LX200\r\nLSZH  \xB0 047\r\n"));
        QCOMPARE(ReadFileBytes(Path("Report.BAK")), QByteArray("old\r\n"));
        QCOMPARE(screen->S->toPlainText(), QString());

        // No record: an empty Report.log.
        FlightsTable other = FlightsTable::Open(dir_->path().toStdString());
        // National holds only the second "None" (rowid 4); the other table deletes it behind the
        // screen.
        Click(screen->TypeButton(3));  // one National flight; another instance deletes it
        QVERIFY(other.MoveTo(4));
        QVERIFY(other.Delete());
        // The move reads the rows again and finds none.
        Nav(screen, TFDBVoli::NavFirst);
        QCOMPARE(screen->Model()->rowCount(), 0);
        Click(screen->LMDSpeedButton2);
        // With no record Report.log is written empty, not left as it was.
        QCOMPARE(ReadFileBytes(Path("Report.log")), QByteArray());

        // Report.log that cannot be written: the message, S emptied all the same.
        QFile::remove(Path("Report.log"));
        // A folder named Report.log makes the file impossible to create.
        QVERIFY(QDir(dir_->path()).mkdir("Report.log"));
        Click(screen->TypeButton(0));
        ModalSeen seen;
        CloseNextModal(seen);
        Click(screen->LMDSpeedButton2);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, "Cannot create file " + Path("Report.log"));
        QCOMPARE(screen->S->toPlainText(), QString());
        // The folder stays in place; the failed save removes nothing.
        QVERIFY(QFileInfo(Path("Report.log")).isDir());
    }

    // "Export..." writes the flights the grid shows, in its order, logs whole.
    void exportShownFlightsAsCsv() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        QString folderAsked;
        QString answer;
        // The hook takes the dialog's place: it gets the starting folder and returns the chosen
        // path, empty for Cancel.
        screen->chooseExportFile = [&](QWidget*, const QString& folder) {
            folderAsked = folder;
            return answer;
        };
        // Empty answer: nothing written, and the dialog opened in the test folder.
        Click(screen->ExportButton);  // cancelled
        QCOMPARE(folderAsked, dir_->path());
        QVERIFY(QDir(dir_->path()).entryList({"*.csv"}).isEmpty());

        Click(screen->TypeButton(1));  // Business: LX200 and AZ100, in ID order
        answer = Path("business.csv");
        Click(screen->ExportButton);
        // A header of the table's field names, then one row per shown flight; the log is quoted
        // because it holds line breaks, and its bytes are kept.
        QCOMPARE(ReadFileBytes(answer),
                 QByteArray("ID,DESCRIZIONE,PIANO_DI_VOLO,TIPO\r\n"
                            "AZ100,LIRF LIML,\"NAVIGATION LOG AZ100\r\nLIRF\xA0LIML\r\n\",B\r\n"
                            "LX200,LSZH LIRF,\"NAVIGATION LOG LX200\r\nLSZH  \xB0 047\r\n\",B\r\n"));

        // A file that cannot be written: the message, nothing else changes.
        QVERIFY(QDir(dir_->path()).mkdir("taken.csv"));
        answer = Path("taken.csv");
        ModalSeen seen;
        CloseNextModal(seen);
        Click(screen->ExportButton);
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, "Cannot create file " + answer);
        QCOMPARE(screen->Model()->rowCount(), 2);

        // The flights file itself: refused, and every flight is still there.
        const QByteArray flights = ReadFileBytes(Path("Voli.cds"));
        answer = Path("Voli.cds");
        ModalSeen refused;
        CloseNextModal(refused);
        Click(screen->ExportButton);
        QVERIFY(refused.seen);
        // Exporting over the open flights file is refused by name before anything is written.
        QCOMPARE(refused.text, "Cannot create file " + answer +
                                   ": it is the flights file Voli.cds, which the program keeps; export to another "
                                   "file");
        QVERIFY(ReadFileBytes(Path("Voli.cds")) == flights);
        Click(screen->TypeButton(0));
        QCOMPARE(screen->Model()->rowCount(), 7);
    }

    void closedTableRefusesEveryAction() {
        // A file that is not a flights table, so the data module opens with no table.
        WriteFileBytes(Path("Voli.cds"), "not a flights table\r\n");
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        // No sound copy was found in backups/ either, so the table stays closed.
        QCOMPARE(openMessage_, QString("Cannot open file Voli.cds\nThere is no good copy of it in backups/."));
        QCOMPARE(screen->St->text(), QString("Flight: closed"));
        QCOMPARE(screen->Model()->rowCount(), 0);
        QVERIFY(screen->MemoVoli->isReadOnly());
        std::vector<std::pair<QString, std::function<void()>>> actions;
        // Every navigator button plus the save, filter, order and quick find actions, each named
        // for the failure message.
        for (int b = 0; b < TFDBVoli::NavButtonCount; ++b)
            actions.emplace_back(screen->NavButtons[static_cast<size_t>(b)]->accessibleName(),
                                 [screen, b] { Nav(screen, b); });
        actions.emplace_back("Save To Report.log", [screen] { Click(screen->LMDSpeedButton2); });
        actions.emplace_back("Business", [screen] { Click(screen->TypeButton(1)); });
        actions.emplace_back("All", [screen] { Click(screen->TypeButton(0)); });
        actions.emplace_back("Description", [screen] { Click(screen->OrderButton(1)); });
        actions.emplace_back("Quick Find", [screen] { QTest::keyClick(screen->Testo, 'A'); });
        // Each action is refused with the closed-table error, and none of them writes Report.log
        // or changes Voli.cds.
        for (const auto& [name, action] : actions) {
            ModalSeen seen;
            CloseNextModal(seen);
            action();
            QVERIFY2(seen.seen, qPrintable(name));
            QCOMPARE(seen.title, QString("Error"));
            QCOMPARE(seen.text, QString(kClosed));
        }
        QVERIFY(!QFile::exists(Path("Report.log")));
        QCOMPARE(ReadFileBytes(Path("Voli.cds")), QByteArray("not a flights table\r\n"));
    }

    // A file whose header and schema are sound opens at once; the check of
    // its pages, found damaged after the start, closes the table, the user is
    // told, and the file is never written.
    void damagedFileFoundAfterTheStart() {
        {
            FlightsTable table = FlightsTable::Open(dir_->path().toStdString());
            // 200 flights with 300-byte logs make a file of several pages, so the bytes changed
            // below lie past the first page.
            for (int i = 0; i < 200; ++i)
                table.InsertFlight("AZ" + std::to_string(i), "LIRF LIML", std::string(300, static_cast<char>('A' + i % 26)));
        }
        QByteArray bytes = ReadFileBytes(Path("Voli.cds"));
        // 600 bytes from offset 8192 are overwritten with a pattern; the header and schema before
        // them stay intact.
        for (int i = 8192; i < 8192 + 600; ++i) bytes[i] = static_cast<char>(i * 7);
        WriteFileBytes(Path("Voli.cds"), bytes);

        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        // The damage is not found during Open, which succeeds.
        QCOMPARE(openMessage_, QString());
        QSignalSpy& late = *late_;
        // The page check ends later and reports the failure once through OpenFailedLate.
        QTRY_COMPARE(late.count(), 1);
        QCOMPARE(late.at(0).at(0).toString(), QString("Cannot open file Voli.cds\nThere is no good copy of it in backups/."));
        // The data module closes the table, and the screen shows it as closed.
        QVERIFY(!dm_->IsOpen());
        QCOMPARE(screen->St->text(), QString("Flight: closed"));
        QCOMPARE(screen->Model()->rowCount(), 0);
        ModalSeen seen;
        CloseNextModal(seen);
        Nav(screen, TFDBVoli::NavInsert);
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QString(kClosed));
        // Voli.cds keeps the damaged bytes exactly; nothing was written to it.
        QCOMPARE(ReadFileBytes(Path("Voli.cds")), bytes);
    }

    // Two instances of the program on one Voli.cds: what one changes or
    // deletes behind the other's cursor is neither lost nor written over.
    void twoInstancesShareTheTable() {
        Seed(dir_->path());
        TFDBVoli* first = OpenScreen();
        QVERIFY(first);
        TFDBVoli* second = OpenSecondScreen();
        QVERIFY(second);

        // The second deletes the record the first is on.
        Nav(first, TFDBVoli::NavNext);  // BA300
        // The second screen moves from AZ100 to BA300 and deletes it.
        Nav(second, TFDBVoli::NavNext);
        Nav(second, TFDBVoli::NavDelete);
        // The first screen's move reads the rows again and steps past BA300's old place, so it
        // lands on the first "None".
        Nav(first, TFDBVoli::NavNext);  // the grid is read again: 6 rows, on from BA300's place
        QCOMPARE(first->Model()->rowCount(), 6);
        QCOMPARE(CurrentId(first), QString("None"));

        // The second rewrites a log; the first changes that flight's type in the grid.
        QTest::keyClicks(second->Testo, "LX");
        second->MemoVoli->moveCursor(QTextCursor::End);
        QTest::keyClicks(second->MemoVoli, "ATA 12:30");
        Nav(second, TFDBVoli::NavPost);
        // In the first screen, LX200 is now row 1; its type edit is posted and moves the cursor
        // there, and the memo shows the second's log.
        QVERIFY(first->Model()->setData(first->Model()->index(1, FlightsModel::ColumnType), "N"));
        QTRY_COMPARE(CurrentId(first), QString("LX200"));
        QCOMPARE(Memo(first), QByteArray("NAVIGATION LOG LX200\nLSZH  \xB0 047\nATA 12:30"));

        // The first edits a log the second then deletes: the pilot is asked,
        // and keeps the edit as a new flight.
        QList<EditConflict::Kind> asked;
        first->resolveConflict = [&](QWidget*, const EditConflict& conflict) {
            asked << conflict.kind();
            return TFDBVoli::ConflictChoice::KeepMine;
        };
        first->MemoVoli->moveCursor(QTextCursor::End);
        QTest::keyClicks(first->MemoVoli, " ok");
        // The second deletes LX200 while the first holds an unposted log edit on it.
        Nav(second, TFDBVoli::NavDelete);  // second is on LX200 as well
        Nav(first, TFDBVoli::NavPost);
        // The first is asked once, about a deleted record; KeepMine stores the edited log and the
        // type "N" as a new LX200.
        QCOMPARE(asked, QList<EditConflict::Kind>({EditConflict::Kind::Deleted}));
        FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
        QVERIFY(check.FindNearest("LX200"));
        QCOMPARE(QByteArray::fromStdString(check.Current()->id), QByteArray("LX200"));
        QCOMPARE(QByteArray::fromStdString(check.Current()->plan),
                 QByteArray("NAVIGATION LOG LX200\r\nLSZH  \xB0 047\r\nATA 12:30 ok"));
        QCOMPARE(QByteArray::fromStdString(check.Current()->type), QByteArray("N"));
        // Seven seeded, BA300 and LX200 deleted, LX200 stored again: 6 records.
        QCOMPARE(check.RecordCount(), int64_t{6});
    }

    // Moving through the records keeps the grid's column: the grid edits on
    // any key, so landing on ID after a move would let the next key rewrite it.
    void gridKeepsItsColumnAcrossMoves() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        // Export must not move the grid's cursor either.
        screen->chooseExportFile = [&](QWidget*, const QString&) { return Path("shown.csv"); };
        // The Description column is current, so a move that reset it to ID would put the next key
        // into the ID.
        screen->DBGrid1->setCurrentIndex(screen->Model()->index(0, FlightsModel::ColumnDescription));
        struct Step {
            const char* name;
            std::function<void()> act;
            int row;
        };
        const Step steps[] = {
            {"next", [&] { Nav(screen, TFDBVoli::NavNext); }, 1},
            {"next again", [&] { Nav(screen, TFDBVoli::NavNext); }, 2},
            {"prior", [&] { Nav(screen, TFDBVoli::NavPrior); }, 1},
            {"export", [&] { Click(screen->ExportButton); }, 1},
            {"last", [&] { Nav(screen, TFDBVoli::NavLast); }, 6},
            {"first", [&] { Nav(screen, TFDBVoli::NavFirst); }, 0},
        };
        // Each move keeps the Description column and lands on the expected row.
        for (const Step& step : steps) {
            step.act();
            const QModelIndex current = screen->DBGrid1->currentIndex();
            QVERIFY2(current.row() == step.row && current.column() == FlightsModel::ColumnDescription,
                     qPrintable(QString("%1: row %2, column %3").arg(step.name).arg(current.row()).arg(current.column())));
        }
        QVERIFY(QFile::exists(Path("shown.csv")));
    }

    // Two screens over one Voli.cds edit the same flight's log. The one that
    // posts last is told and chooses; the grid shows the other's changes as
    // soon as its window is activated.
    void twoScreensEditTheSameFlight() {
        Seed(dir_->path());
        TFDBVoli* first = OpenScreen();
        QVERIFY(first);
        TFDBVoli* second = OpenSecondScreen();
        QVERIFY(second);
        // Answers queued per test step; when none is queued the hook answers Later.
        QList<TFDBVoli::ConflictChoice> answers;
        QStringList asked;
        first->resolveConflict = [&](QWidget*, const EditConflict& conflict) {
            asked << QString::fromStdString(conflict.Edited().id) +
                         (conflict.kind() == EditConflict::Kind::Deleted ? " deleted" : " changed");
            return answers.isEmpty() ? TFDBVoli::ConflictChoice::Later : answers.takeFirst();
        };
        const auto stored = [&](const char* id) {
            FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
            return check.FindNearest(id) && check.Current()->id == id ? QByteArray::fromStdString(check.Current()->plan)
                                                                      : QByteArray("<none>");
        };
        // Quick-finds the flight and appends text to its log without posting.
        const auto editLog = [](TFDBVoli* screen, const char* id, const char* text) {
            screen->Testo->clear();
            QTest::keyClicks(screen->Testo, id);
            screen->MemoVoli->moveCursor(QTextCursor::End);
            QTest::keyClicks(screen->MemoVoli, text);
        };

        // Put off, then the other version kept.
        editLog(first, "BA300", " first");
        editLog(second, "BA300", " second");
        Nav(second, TFDBVoli::NavPost);
        // The second posts first; the first is asked, puts it off (Later) and stays in edit mode,
        // while the second's log stays stored.
        Nav(first, TFDBVoli::NavPost);
        QCOMPARE(asked, QStringList({"BA300 changed"}));
        QCOMPARE(first->St->text(), QString("Flight: edit, record 2 of 7"));
        QCOMPARE(stored("BA300"), QByteArray("log 5\r\n second"));
        answers << TFDBVoli::ConflictChoice::KeepOther;
        // The move posts again and asks again; KeepOther drops the first's edit and the move still
        // goes on to LX200.
        Nav(first, TFDBVoli::NavNext);  // moving on posts: asked again
        QCOMPARE(asked.size(), 2);
        QCOMPARE(stored("BA300"), QByteArray("log 5\r\n second"));
        QCOMPARE(CurrentId(first), QString("LX200"));  // the move went on
        Nav(first, TFDBVoli::NavPrior);
        // Back on BA300 the memo holds the second's stored log.
        QCOMPARE(Memo(first), QByteArray("log 5\n second"));

        // Overwritten.
        editLog(first, "BA300", " mine");
        // The first's new edit starts from the second's log; KeepMine then writes over the
        // second's " again".
        editLog(second, "BA300", " again");
        Nav(second, TFDBVoli::NavPost);
        answers << TFDBVoli::ConflictChoice::KeepMine;
        Nav(first, TFDBVoli::NavPost);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(stored("BA300"), QByteArray("log 5\r\n second mine"));

        // Deleted by the other, the edit dropped.
        editLog(first, "ZZ700", " late");
        Nav(second, TFDBVoli::NavLast);
        // In ID order ZZ700 is just before az050, the last.
        Nav(second, TFDBVoli::NavPrior);  // ZZ700, before az050
        QCOMPARE(CurrentId(second), QString("ZZ700"));
        Nav(second, TFDBVoli::NavDelete);
        // KeepOther on a deleted record drops the edit, and the flight stays deleted.
        answers << TFDBVoli::ConflictChoice::KeepOther;
        Nav(first, TFDBVoli::NavPost);
        QCOMPARE(asked.last(), QString("ZZ700 deleted"));
        QCOMPARE(stored("ZZ700"), QByteArray("<none>"));
        QCOMPARE(first->Model()->rowCount(), 6);

        // The other's change appears when the first window is activated.
        QCOMPARE(first->Model()->index(0, FlightsModel::ColumnDescription).data().toString(), QString("LIRF LIML"));
        // The second changes the description of the first row, AZ100.
        QVERIFY(second->Model()->setData(second->Model()->index(0, FlightsModel::ColumnDescription), "LIRF LIPZ"));
        QTRY_COMPARE(second->Model()->index(0, FlightsModel::ColumnDescription).data().toString(),
                     QString("LIRF LIPZ"));
        // The first does not read the change on its own.
        QCOMPARE(first->Model()->index(0, FlightsModel::ColumnDescription).data().toString(), QString("LIRF LIML"));
        QEvent activate(QEvent::WindowActivate);
        // Activating the first window reloads its model and shows the change.
        QApplication::sendEvent(window_.get(), &activate);
        QCOMPARE(first->Model()->index(0, FlightsModel::ColumnDescription).data().toString(), QString("LIRF LIPZ"));

        // A conflict met at the end of the run: put off, the program stays.
        editLog(first, "LX200", " end");
        editLog(second, "LX200", " other");
        Nav(second, TFDBVoli::NavPost);
        // Closing posts the pending edit; with no answer queued the conflict is put off (Later)
        // and the close is refused.
        QVERIFY(!window_->close());
        QCOMPARE(asked.last(), QString("LX200 changed"));
        answers << TFDBVoli::ConflictChoice::KeepMine;
        // With KeepMine queued the second close posts the first's edit and the window closes.
        QVERIFY(window_->close());
        QCOMPARE(stored("LX200"), QByteArray("NAVIGATION LOG LX200\r\nLSZH  \xB0 047\r\n end"));
    }

    // A grid cell edited from a row read before another copy changed that
    // cell: the pilot is asked, not overruled.
    void cellEditOverAnotherCopysChange() {
        Seed(dir_->path());
        TFDBVoli* screen = OpenScreen();
        QVERIFY(screen);
        int asked = 0;
        screen->resolveConflict = [&](QWidget*, const EditConflict& conflict) {
            ++asked;
            // QCOMPARE returns from the function it is in, so it is wrapped in a lambda that is
            // called at once.
            [&] { QCOMPARE(conflict.kind(), EditConflict::Kind::Changed); }();
            return TFDBVoli::ConflictChoice::KeepOther;
        };
        // The model's rows are read now, with LX200's type B, before the other table changes it to
        // I.
        QCOMPARE(screen->Model()->index(2, FlightsModel::ColumnType).data().toString(), QString("B"));  // LX200
        {
            FlightsTable other = FlightsTable::Open(dir_->path().toStdString());
            QVERIFY(other.FindNearest("LX200"));
            other.SetField(FlightField::Type, "I");
            other.Post();
        }
        // setData is refused because the row read before is out of date; the question comes
        // afterwards.
        QVERIFY(!screen->Model()->setData(screen->Model()->index(2, FlightsModel::ColumnType), "T"));
        QTRY_COMPARE(asked, 1);
        FlightsTable check = FlightsTable::Open(dir_->path().toStdString());
        QVERIFY(check.FindNearest("LX200"));
        QCOMPARE(QByteArray::fromStdString(check.Current()->type), QByteArray("I"));
        QCOMPARE(screen->Model()->index(2, FlightsModel::ColumnType).data().toString(), QString("I"));
    }
};

QTEST_MAIN(DbVoliTest)
#include "dbvoli_test.moc"
