/*
 * Drives the Select Plan screen of the real main window with Qt Test, as a pilot would, by
 * clicking, typing and choosing planners. Each test gets a fresh data module and window inside its
 * own temporary working folder, which also holds a pilot settings file. The tests compare
 * Report.log, the two text panes and any message box with hand-written fixtures. initTestCase must
 * run first: it sets the C locale and points TMPDIR at a private folder. init then creates the
 * work folder and makes it current, and cleanup undoes this in reverse. The file dialog and the
 * flight ID box are replaced through the screen's SetBrowseDialog and SetInputBox hooks, so no
 * test blocks on a real dialog.
 */
#include <memory>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "flights/flights_table.h"
#include "ui/tdm.h"
#include "ui/tfmain.h"
#include "ui/tfselect.h"
#include "ui_test_support.h"

using kestrova::ui::TFMain;
using kestrova::ui::TFSelect;
using DataModule = kestrova::ui::TDM;

namespace {

// Fixtures live under the compile-time TESTS_DIR, in navlog/fixtures; the name passed in must
// carry its own extension.
QString Fixture(const QString& name) { return QString(TESTS_DIR) + "/navlog/fixtures/" + name; }

// The hand-written expected log of a fixture, dated today as the screen dates
// it (the C locale's short date, mm/dd/yy).
QByteArray ExpectedLogToday(const QString& name) {
    // The expected logs are written with the literal date 12/04/01 wherever the screen stamps the
    // current date.
    QByteArray bytes = ReadFileBytes(Fixture(name));
    // QByteArray::replace swaps every occurrence, so a log that names the date twice is adjusted
    // in both places; the format matches the C locale set in initTestCase.
    bytes.replace("12/04/01", QDate::currentDate().toString("MM/dd/yy").toLatin1());
    return bytes;
}

}  // namespace

class SelectTest : public QObject {
    Q_OBJECT

private:
    // Created when the test object is built, before TMPDIR is changed, so this one folder sits in
    // the system's usual temporary location.
    QTemporaryDir base_;  // every test's folders, and the private temporary folder
    // The working folder of the current test, named work-XXXXXX under base_; rebuilt by init and
    // removed by cleanup after the current folder has been moved off it.
    std::unique_ptr<QTemporaryDir> dir_;
    // The current folder before init changed it, restored by cleanup.
    QString start_;
    // A new data module for each OpenScreen call; cleanup saves it before dropping it.
    std::unique_ptr<DataModule> dm_;
    // Built from *dm_, so cleanup destroys it before the data module.
    std::unique_ptr<TFMain> window_;

    // Every file the screen writes is looked up here, because init makes this folder the current
    // one.
    QString Work(const QString& name) const { return dir_->path() + "/" + name; }

    // The main window started in the temporary working directory, on the
    // Select Plan screen; with openTable the flights table is opened there.
    TFSelect* OpenScreen(bool openTable) {
        // Replaced on every call, so no table state carries over from an earlier test.
        dm_ = std::make_unique<DataModule>();
        // Open's result is treated as an error text: any non-empty result makes OpenScreen return
        // null, which the callers' QVERIFY(screen) reports as a failure.
        if (openTable && !dm_->Open(dir_->path().toStdString()).empty()) return nullptr;
        // The settings file is the pilot.ini that init wrote, so the pilot fields are always the
        // same.
        window_ = std::make_unique<TFMain>(*dm_, Work("pilot.ini").toStdString());
        window_->show();
        // Clicks only reach a window that is exposed; a timeout gives null rather than a
        // half-shown screen.
        if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
        window_->ShowScreen("TFSelect");
        // The screen is switched by name and then fetched from the window's registry, so the
        // pointer is the same object the window shows.
        return window_->Registry().Find<TFSelect>();
    }

    // Clicks the button the radio group holds under the id planner, so the group's own
    // checked-state handling runs, not just a setter.
    static void Choose(TFSelect* screen, int planner) {
        QTest::mouseClick(screen->LMDRADIOItems->button(planner), Qt::LeftButton);
    }

    static QStringList Lines(const QPlainTextEdit* text) { return text->toPlainText().split('\n'); }

private slots:
    void initTestCase() {
        // Set before any window exists, so the date the screen writes follows the C locale's
        // mm/dd/yy that ExpectedLogToday expects.
        qputenv("LC_ALL", "C");
        QVERIFY(base_.isValid());
        // From here on, temporary folders made by the program or by QTemporaryDir land under
        // base_, which is removed when the test object ends.
        qputenv("TMPDIR", base_.path().toLocal8Bit());
    }

    void init() {
        // QTemporaryDir replaces the XXXXXX with random characters, so each test's folder is new.
        dir_ = std::make_unique<QTemporaryDir>(base_.path() + "/work-XXXXXX");
        QVERIFY(dir_->isValid());
        // Written with CR LF line ends; the screen reads pilot name, ID and number from it.
        WriteFileBytes(Work("pilot.ini"), "[General]\r\nPilot=MARIO ROSSI\r\nPilotID=AZ0123\r\nPilotNum=42\r\n");
        // The old folder is recorded before the change so cleanup can return to it even if the
        // test fails.
        start_ = QDir::currentPath();
        // The screen writes Report.log and the flights table relative to the current folder, which
        // is why every check uses Work().
        QVERIFY(QDir::setCurrent(dir_->path()));
    }

    void cleanup() {
        // The window goes first, since it was built on the data module.
        window_.reset();
        // dm_ is null if the test never reached OpenScreen; otherwise the table is saved before
        // being released.
        if (dm_) dm_->Save();
        dm_.reset();
        // The old folder must be current again before dir_ is removed, or the process would sit in
        // a deleted folder.
        QDir::setCurrent(start_);
        dir_.reset();
    }

    // Checks the screen's captions, its defaults (FlightPlanner chosen, box unticked, no file
    // name), the hints, and the settings of the text panes.
    void controlsAtStart() {
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QString("Select Plan"));
        QCOMPARE(screen->LMDRADIO->title(), QString("Planner"));
        QCOMPARE(screen->LMDRADIOItems->button(0)->text(), QString("FlightPlanner"));
        QCOMPARE(screen->LMDRADIOItems->button(1)->text(), QString("WinPlannner"));
        QCOMPARE(screen->LMDRADIOItems->checkedId(), int(TFSelect::kFlightPlanner));
        QCOMPARE(screen->CheckDb->text(), QString("Save To DbFlights"));
        QVERIFY(!screen->CheckDb->isChecked());
        QCOMPARE(screen->FileOpen->text(), QString());
        QCOMPARE(screen->LMDButton1->toolTip(), QString("Search File"));
        QCOMPARE(screen->LMDSpeedButton1->toolTip(), QString("Prepare Log"));
        // Icon-only buttons are named for assistive technology by their hints.
        QCOMPARE(screen->LMDSpeedButton1->accessibleName(), QString("Prepare Log"));
        // The navlog pane neither wraps nor changes font, so columns of the planner text stay
        // aligned.
        QCOMPARE(screen->s->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(screen->s->font().family(), QString("Courier New"));
        // Only the pane s is shown; Memo is kept hidden and used as a copy in the tests below.
        QVERIFY(screen->s->isVisible());
        QVERIFY(!screen->Memo->isVisible());
        // The file dialog starts in the working folder, compared as an absolute path.
        QCOMPARE(screen->DialogDirectory(), QDir(dir_->path()).absolutePath());
    }

    // Two FlightPlanner fixtures, one timed by duration and one by clock past midnight, and one
    // WinPlanner fixture; each row names the .txt navlog and its .expected.log.
    void prepareFromEachPlanner_data() {
        QTest::addColumn<int>("planner");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("FlightPlanner by duration") << int(TFSelect::kFlightPlanner) << "fp_duration";
        QTest::newRow("FlightPlanner past midnight") << int(TFSelect::kFlightPlanner) << "fp_clock_midnight";
        QTest::newRow("WinPlanner") << int(TFSelect::kWinPlanner) << "wp_basic";
    }

    void prepareFromEachPlanner() {
        QFETCH(int, planner);
        QFETCH(QString, fixture);
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        Choose(screen, planner);
        // Setting the name is enough to load the file: the pane is checked on the next line
        // without any confirmation key.
        screen->FileOpen->setText(Fixture(fixture + ".txt"));
        const QByteArray navlog = ReadFileBytes(Fixture(fixture + ".txt"));
        // The pane holds the file trimmed of surrounding whitespace, with CR LF turned into LF.
        QCOMPARE(screen->s->toPlainText().toLatin1(), navlog.trimmed().replace("\r\n", "\n"));
        QCOMPARE(screen->Memo->toPlainText(), screen->s->toPlainText());

        // Prepare Log turns the loaded navlog into Report.log in the working folder.
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        const QByteArray expected = ExpectedLogToday(fixture + ".expected.log");
        // The comparison is byte for byte, line ends included, with only the date adjusted.
        QCOMPARE(ReadFileBytes(Work("Report.log")), expected);
        // The screen shows the log it wrote.
        QCOMPARE(screen->s->toPlainText().toLatin1() + "\n", QByteArray(expected).replace("\r\n", "\n"));
        // Nothing was stored: the box was not ticked.
        QVERIFY(!QFile::exists(Work("Voli.cds")));
        // The window as the pilot sees it now, for the documentation.
        if (planner == TFSelect::kWinPlanner)
            QVERIFY(window_->grab().save(QString(BINARY_DIR) + "/kestrova-screen-tfselect.png"));
    }

    // A FlightPlanner preparation leaves the log in both texts, so a second
    // press finds no navlog; a WinPlanner one keeps the planner text.
    void secondPrepare() {
        // Opens the screen on the default planner, FlightPlanner, with no table.
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        screen->FileOpen->setText(Fixture("fp_duration.txt"));
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        QByteArray first = ReadFileBytes(Work("Report.log"));
        // Removed so that the check at the end can show the second press wrote nothing.
        QFile::remove(Work("Report.log"));
        ModalSeen seen;
        // Armed before the click, so the box the click raises is recorded and closed instead of
        // blocking the test.
        CloseNextModal(seen);
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, QString("Oops no file loaded or unknown"));
        QVERIFY(!QFile::exists(Work("Report.log")));
        // After the failed press the pane still shows the first log.
        QCOMPARE(screen->s->toPlainText().toLatin1() + "\n", first.replace("\r\n", "\n"));

        // WinPlanner keeps the planner text in the pane, so the same press gives the same
        // Report.log twice.
        Choose(screen, TFSelect::kWinPlanner);
        screen->FileOpen->setText(Fixture("wp_basic.txt"));
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        const QByteArray once = ReadFileBytes(Work("Report.log"));
        QFile::remove(Work("Report.log"));
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        // Byte-identical to the first preparation, which shows the second press read the same
        // input.
        QCOMPARE(ReadFileBytes(Work("Report.log")), once);
    }

    // A FlightPlanner navlog read as WinPlanner is refused with the generic message, and so is a
    // name that cannot be read.
    void wrongPlannerAndUnreadableFile() {
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        Choose(screen, TFSelect::kWinPlanner);
        screen->FileOpen->setText(Fixture("fp_duration.txt"));
        // The pane after loading, kept to show that the failures below leave it alone.
        const QString shown = screen->s->toPlainText();
        {
            ModalSeen seen;
            CloseNextModal(seen);
            QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
            QCOMPARE(seen.text, QString("Oops no file loaded or unknown"));
        }
        QVERIFY(!QFile::exists(Work("Report.log")));
        // A name that cannot be read is reported, with the name as typed,
        // when the pilot confirms it with Enter or Prepare Log; the texts
        // keep what they held and Report.log is not written.
        QTest::keyClick(screen->FileOpen, Qt::Key_X);
        // Each route gets its own catcher, so a box left over from one route cannot pass the
        // other.
        for (const char* how : {"Enter", "Prepare Log"}) {
            ModalSeen seen;
            CloseNextModal(seen);
            if (QByteArray(how) == "Enter")
                QTest::keyClick(screen->FileOpen, Qt::Key_Return);
            else
                QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
            // The route name is passed as the failure message, so a failed run says which route
            // raised no box.
            QVERIFY2(seen.seen, how);
            QCOMPARE(seen.title, QString("Error"));
            QCOMPARE(seen.text, QString("Cannot open file ") + Fixture("fp_duration.txtx"));
            QCOMPARE(screen->s->toPlainText(), shown);
            QCOMPARE(screen->Memo->toPlainText(), shown);
        }
        // Neither failure wrote a log.
        QVERIFY(!QFile::exists(Work("Report.log")));
    }

    // The pilot types a name key by key: no box interrupts the typing, and
    // the file is loaded as soon as the name is readable ("plan" on the way
    // to "plan.txt"), then again when it names another.
    void typingANameKeyByKey() {
        // The two copies hold different planner texts, so the pane shows which name was loaded.
        QVERIFY(QFile::copy(Fixture("fp_duration.txt"), Work("plan")));
        QVERIFY(QFile::copy(Fixture("wp_basic.txt"), Work("plan.txt")));
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        // WinPlanner, so the final Prepare Log below matches the wp_basic expected log.
        Choose(screen, TFSelect::kWinPlanner);
        ModalSeen seen;
        // One catcher for the whole test: any box during typing or preparing would set seen.
        CloseNextModal(seen);
        // Key clicks go to the focused widget, so the name field must have focus first.
        screen->FileOpen->setFocus();
        // No file is called pla, and nothing is loaded.
        QTest::keyClicks(screen->FileOpen, "pla");
        QCOMPARE(screen->s->toPlainText(), QString());
        // With "n" the name becomes plan, a readable file, which is loaded at once.
        QTest::keyClicks(screen->FileOpen, "n");
        QCOMPARE(screen->s->toPlainText().toLatin1(), ReadFileBytes(Work("plan")).trimmed().replace("\r\n", "\n"));
        QTest::keyClicks(screen->FileOpen, ".txt");
        // Gives any queued message box time to show before seen is checked.
        QTest::qWait(100);
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(screen->FileOpen->text(), QString("plan.txt"));
        const QByteArray plan = ReadFileBytes(Work("plan.txt")).trimmed().replace("\r\n", "\n");
        QCOMPARE(screen->s->toPlainText().toLatin1(), plan);
        QCOMPARE(screen->Memo->toPlainText().toLatin1(), plan);

        // Erasing the name is no error either; the loaded text stays, and
        // Prepare Log works on it.
        screen->FileOpen->selectAll();
        QTest::keyClick(screen->FileOpen, Qt::Key_Backspace);
        QCOMPARE(screen->FileOpen->text(), QString());
        // Prepare Log uses the text already loaded, the copy of wp_basic.txt, despite the empty
        // name.
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(ReadFileBytes(Work("Report.log")), ExpectedLogToday("wp_basic.expected.log"));
    }

    // "Search File" opens the file dialog, as its hint says; a file picked
    // there that cannot be read is reported.
    void searchFileOpensTheDialog() {
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        int asked = 0;
        QString answer = Fixture("wp_basic.txt");
        // Replaces the file dialog: it counts each call and returns whatever answer holds at that
        // moment.
        screen->SetBrowseDialog([&](QWidget*, const QString&, const QStringList&, int) {
            ++asked;
            return answer;
        });
        // LMDButton1 is the Search File button; its click must open the dialog exactly once.
        QTest::mouseClick(screen->LMDButton1, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(screen->FileOpen->text(), answer);
        QCOMPARE(screen->s->toPlainText().toLatin1(), ReadFileBytes(answer).trimmed().replace("\r\n", "\n"));

        // A folder named like a text file gets past the name but fails when opened.
        QVERIFY(QDir().mkdir(Work("folder.txt")));
        answer = Work("folder.txt");
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(screen->LMDButton1, Qt::LeftButton);
        QCOMPARE(asked, 2);
        QCOMPARE(seen.text, "Cannot open file " + Work("folder.txt"));
        // The failed choice leaves the pane with the earlier file's text.
        QCOMPARE(screen->s->toPlainText().toLatin1(),
                 ReadFileBytes(Fixture("wp_basic.txt")).trimmed().replace("\r\n", "\n"));
    }

    // The dialog's current filter follows the planner choice; its choice is
    // loaded into both texts.
    void browseDialog() {
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        QStringList seenFilters;
        QList<int> seenCurrent;
        QString seenDir;
        QString answer;
        // Records the folder, the filter list and the current filter index for each opening; an
        // empty answer stands for Cancel.
        screen->SetBrowseDialog([&](QWidget*, const QString& dir, const QStringList& filters, int current) {
            seenDir = dir;
            seenFilters = filters;
            seenCurrent << current;
            return answer;
        });
        // answer is still empty, so the name field stays empty.
        QTest::mouseClick(screen->FileOpenBrowse, Qt::LeftButton);  // cancelled
        QCOMPARE(screen->FileOpen->text(), QString());
        // Two filters, text files first.
        QCOMPARE(seenFilters, QStringList({"Text Files (*.txt)", "Planner (*.pln)"}));
        QCOMPARE(seenDir, QDir(dir_->path()).absolutePath());

        Choose(screen, TFSelect::kWinPlanner);
        QTest::mouseClick(screen->FileOpenBrowse, Qt::LeftButton);
        Choose(screen, TFSelect::kFlightPlanner);
        QTest::mouseClick(screen->FileOpenBrowse, Qt::LeftButton);
        Choose(screen, TFSelect::kWinPlanner);
        Choose(screen, TFSelect::kFlightPlanner);
        answer = Fixture("wp_basic.txt");
        QTest::mouseClick(screen->FileOpenBrowse, Qt::LeftButton);
        // One entry per opening, in the order of the four clicks above.
        QCOMPARE(seenCurrent, QList<int>({0, 0, 1, 1}));
        QCOMPARE(screen->FileOpen->text(), answer);
        // A chosen file is loaded as typing its name would load it.
        QCOMPARE(screen->s->toPlainText().toLatin1(), ReadFileBytes(answer).trimmed().replace("\r\n", "\n"));
        QCOMPARE(screen->Memo->toPlainText(), screen->s->toPlainText());
    }

    // A given ID is stored as typed; a cancelled box stores the preset None.
    void storeInTheFlightsTable_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("id");
        QTest::newRow("ID given") << true << "AZ100";
        QTest::newRow("box cancelled keeps the preset") << false << "None";
    }

    void storeInTheFlightsTable() {
        QFETCH(bool, answered);
        QFETCH(QString, id);
        // With true the flights table is opened in the working folder before the window is built.
        TFSelect* screen = OpenScreen(true);
        QVERIFY(screen);
        QStringList asked;
        // Records caption, prompt and preset; std::nullopt stands for a cancelled box.
        screen->SetInputBox([&](QWidget*, const QString& caption, const QString& prompt, const QString& preset) {
            asked << caption << prompt << preset;
            return answered ? std::optional<QString>(id) : std::nullopt;
        });
        // Ticked by a real click, so the box's own signal handling runs.
        QTest::mouseClick(screen->CheckDb, Qt::LeftButton);
        QVERIFY(screen->CheckDb->isChecked());
        screen->FileOpen->setText(Fixture("fp_duration.txt"));
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        // The box was shown once, with this caption, prompt and preset.
        QCOMPARE(asked, QStringList({"Insert Flight ID", "ID", "None"}));

        // ClientDataSet1 is the table the screen stores into.
        kestrova::FlightsTable& table = dm_->ClientDataSet1();
        // One record after one preparation.
        QCOMPARE(table.RecordCount(), int64_t(1));
        const std::optional<kestrova::FlightRecord> stored = table.Current();
        QVERIFY(stored.has_value());
        QCOMPARE(QString::fromStdString(stored->id), id);
        // The stored plan is exactly the bytes written to Report.log, CR LF included.
        QCOMPARE(QByteArray::fromStdString(stored->plan), ReadFileBytes(Work("Report.log")));
        // The description is only required to hold a space; its exact text is not fixed here.
        QVERIFY(QString::fromStdString(stored->description).contains(' '));
        QCOMPARE(QString::fromStdString(stored->type), QString());
    }

    // With the table closed the store cannot succeed: that is said before
    // anything is written, and Report.log is not touched.
    void storeWithTheTableClosed() {
        // The table is left closed.
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        bool asked = false;
        // Sets asked if the screen ever asks for an ID.
        screen->SetInputBox([&](QWidget*, const QString&, const QString&, const QString&) {
            asked = true;
            return std::optional<QString>("AZ1");
        });
        // A sentinel log, so any write over it would show.
        WriteFileBytes(Work("Report.log"), "kept\r\n");
        screen->CheckDb->setChecked(true);
        screen->FileOpen->setText(Fixture("fp_duration.txt"));
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        // The closed-table message comes first and ends the preparation.
        QCOMPARE(seen.text, QString("ClientDataSet1: Cannot perform this operation on a closed dataset"));
        // The ID box never appeared.
        QVERIFY(!asked);
        // Report.log still holds the sentinel.
        QCOMPARE(ReadFileBytes(Work("Report.log")), QByteArray("kept\r\n"));
    }

    // Showing another screen and coming back keeps what was loaded and chosen.
    void stateSurvivesScreenSwitches() {
        TFSelect* screen = OpenScreen(false);
        QVERIFY(screen);
        Choose(screen, TFSelect::kWinPlanner);
        screen->CheckDb->setChecked(true);
        screen->FileOpen->setText(Fixture("wp_basic.txt"));
        // The loaded text, to compare after coming back.
        const QString shown = screen->s->toPlainText();
        // Switching to another screen and back must not reload or reset this one.
        window_->ShowScreen("TFPilot");
        window_->ShowScreen("TFSelect");
        QCOMPARE(screen->s->toPlainText(), shown);
        QCOMPARE(screen->LMDRADIOItems->checkedId(), int(TFSelect::kWinPlanner));
        QVERIFY(screen->CheckDb->isChecked());
    }
};

// Builds the application object and runs every private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(SelectTest)
#include "select_test.moc"
