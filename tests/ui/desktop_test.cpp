// The main window as a desktop application: menus and keys, the keyboard on
// the navigation bar, the window's place kept in the settings file, files
// from the command line or a drop, status lines and the working folder.
#include <memory>

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "flights/flights_table.h"
#include "settings/settings_file.h"
#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/navigation_bar.h"
#include "ui/tdm.h"
#include "ui/tfconvert.h"
#include "ui/tfdbvoli.h"
#include "ui/tfmain.h"
#include "ui/tfpilot.h"
#include "ui/tfselect.h"
#include "ui/tfview.h"
#include "ui_test_support.h"

using namespace kestrova::ui;

namespace {

// Folder of sample plan files, taken from the CONVERSION_FIXTURES macro; the plan rows of
// filesReachTheirScreens and the Open Plan check read from it.
const QString kPlanFixtures = QStringLiteral(CONVERSION_FIXTURES);

// A working folder of its own, made current for the window, with the data
// module open on it.
struct Desk {
    // Declared first, so it is destroyed last: the window and the data module are gone before
    // QTemporaryDir removes the folder they worked in.
    QTemporaryDir dir;
    // Read in the member initialiser, before the constructor body makes the temporary folder
    // current, so the destructor can put the old folder back.
    QString start = QDir::currentPath();
    // Built before the window and destroyed after it, since the window is given this data module
    // when it is made.
    TDM dm;
    std::unique_ptr<TFMain> window;

    // Pass false to test the window before it is first shown, as the geometry test does. The
    // folder is made current first, so the data module and the window resolve relative paths
    // inside it.
    explicit Desk(bool show = true) {
        QDir::setCurrent(dir.path());
        dm.Open(dir.path().toStdString());
        // The settings file lives in the temporary folder, so every Desk starts with no saved
        // window place or dialog folders.
        window = std::make_unique<TFMain>(dm, Ini().toStdString());
        if (show) {
            window->show();
            // A window that never shows only gives a warning here; the checks that follow decide
            // whether the test fails.
            if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window did not show");
            // Window shortcuts such as Ctrl+O only fire in the active window, and QTest::keyClick
            // relies on them.
            window->activateWindow();
        }
    }
    // The window is destroyed explicitly while the temporary folder is still current, and before
    // the data module it was given.
    ~Desk() {
        window.reset();
        QDir::setCurrent(start);
    }
    // Each call returns the same path, so a second TFMain built from it reads what the first one
    // wrote.
    QString Ini() const { return dir.path() + "/Kestrova.INI"; }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // Empty when nothing is shown; several tests rely on that to prove no status line was set.
    QString Status() const { return window->StatusBar()->currentMessage(); }
    template <class T>
    T* Screen() {
        // Looks the screen up in the window's registry, so the test gets the instance the window
        // itself switches to.
        return window->Registry().Find<T>();
    }
};

// Finds the action by object name and returns nullptr when none has that name; the menu test
// checks for that.
QAction* Action(TFMain& window, const QString& name) { return window.findChild<QAction*>(name); }

// A single 1280 by 800 screen at the origin, used by most rows of placeWindow_data.
QList<QRect> OneScreen() { return {QRect(0, 0, 1280, 800)}; }

}  // namespace

// Most slots build their own Desk, so the current folder, settings file and flights table never
// carry over from one test to the next.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // The static folder lasts for the whole run. On Unix, QDir::tempPath follows TMPDIR, so
    // temporary files made later land in it and go when the run ends.
    void initTestCase() {
        static QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
    }

    // Each row names an action and the platform's standard key for it. That standard key may be
    // empty on some platforms; the action must still have some shortcut.
    void menusHoldTheStandardKeys() {
        Desk desk;
        const struct {
            const char* action;
            QKeySequence keys;
        } rows[] = {
            {"actionOpenLog", QKeySequence::Open},        {"actionSave", QKeySequence::Save},
            {"actionSaveAs", QKeySequence::SaveAs},       {"actionManual", QKeySequence::HelpContents},
            {"actionQuit", QKeySequence::Quit},
        };
        for (const auto& row : rows) {
            QAction* action = Action(*desk.window, row.action);
            QVERIFY2(action != nullptr, row.action);
            // The platform's own keys where it has them; never none.
            if (!row.keys.isEmpty()) QCOMPARE(action->shortcut(), row.keys);
            QVERIFY2(!action->shortcut().isEmpty(), row.action);
        }
        QStringList menus;
        for (QAction* menu : desk.window->MenuBar()->actions()) menus << menu->text();
        // The top-level menus are checked by text, including the & that marks their mnemonic
        // letter, and in this order.
        QCOMPARE(menus, QStringList({"&File", "&View", "&Help"}));
    }

    // The registry must hold exactly eight screens. Ctrl+1 to Ctrl+8 show them in the registry's
    // order, and each has a matching View action.
    void ctrlDigitsShowTheEightScreens() {
        Desk desk;
        const QStringList keys = desk.window->Registry().Keys();
        QCOMPARE(keys.size(), 8);
        // From the last down, so each key press is a real change of screen.
        for (int i = 7; i >= 0; --i) {
            // Key codes for digits are consecutive, so Qt::Key_1 + 7 is Qt::Key_8 and opens
            // keys[7].
            QTest::keyClick(desk.window.get(), Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
            QCOMPARE(desk.window->Registry().CurrentKey(), keys[i]);
            // Each action's text must equal the navigation bar's label for the same screen, so
            // menu and bar never disagree.
            QCOMPARE(Action(*desk.window, "actionShow" + keys[i])->text(), NavigationBar::ItemText(keys[i]));
        }
    }

    void fileMenuRunsTheScreensOwnActions() {
        Desk desk;
        // Open Log (Ctrl+O): the log editor's open dialog, from any screen.
        const QString log = desk.Path("flight.log");
        // Written with CRLF line ends so the test can check they come back on save.
        WriteFileBytes(log, "NAVIGATION LOG\r\nLIRF LIML\r\n");
        auto* view = desk.Screen<TFView>();
        QString askedIn;
        // Replaces the real dialog: it records the folder the dialog would start in and returns
        // the log without asking.
        view->chooseOpenFile = [&](const QString& start) {
            askedIn = start;
            return log;
        };
        // Starting on another screen shows Ctrl+O also switches to the log editor.
        desk.window->ShowScreen("TFDBVoli");
        QTest::keyClick(desk.window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFView"));
        // Both sides go through canonicalPath, so a temporary folder reached through a symlink
        // still compares equal.
        QCOMPARE(QDir(askedIn).canonicalPath(), QDir(desk.dir.path()).canonicalPath());
        // The editor shows the CRLF text with plain line feeds.
        QCOMPARE(view->LMDMemo1->toPlainText(), QString("NAVIGATION LOG\nLIRF LIML\n"));

        // Save (Ctrl+S) writes the edited text with the file's own line ends.
        view->LMDMemo1->appendPlainText("EDITED");
        // Save is pressed from an unrelated screen, yet still writes the log editor's file.
        desk.window->ShowScreen("TFPilot");
        QTest::keyClick(desk.window.get(), Qt::Key_S, Qt::ControlModifier);
        // The memo held "NAVIGATION LOG\nLIRF LIML\n". appendPlainText adds a new block after the
        // empty last line, giving "…LIML\n\nEDITED". Each \n is written back as \r\n.
        QCOMPARE(ReadFileBytes(log), QByteArray("NAVIGATION LOG\r\nLIRF LIML\r\n\r\nEDITED"));
        QCOMPARE(desk.Status(), QString("flight.log saved"));

        // Save As goes through the editor's own save dialog.
        const QString copy = desk.Path("copy.log");
        // The start folder is ignored here; the folder checks are in
        // eachDialogOpensWhereItWasLastUsed.
        view->chooseSaveFile = [&](const QString&) { return copy; };
        Action(*desk.window, "actionSaveAs")->trigger();
        // Save As writes the same bytes that Save just wrote, to the new name.
        QCOMPARE(ReadFileBytes(copy), ReadFileBytes(log));
        QCOMPARE(desk.Status(), QString("copy.log saved"));

        // Open Navlog: Select Plan's browse dialog fills its file field.
        const QString navlog = QStringLiteral(TESTS_DIR) + "/navlog/fixtures/fp_duration.txt";
        auto* select = desk.Screen<TFSelect>();
        // Stub for Select Plan's browse dialog; it returns the navlog fixture whatever it is
        // asked.
        select->SetBrowseDialog([&](QWidget*, const QString&, const QStringList&, int) { return navlog; });
        // Ctrl+Shift+O is Open Navlog. A non-empty memo shows the file was read, not only named.
        QTest::keyClick(desk.window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFSelect"));
        QCOMPARE(select->FileOpen->text(), navlog);
        QVERIFY(!select->Memo->toPlainText().isEmpty());

        // Open Plan: Conversion Block's browse dialog.
        const QString plan = kPlanFixtures + "/flt-route.flt";
        auto* convert = desk.Screen<TFConvert>();
        // Open Plan has no key checked here, so its action is triggered directly.
        convert->openDialog = [&](const FileDialogRequest&) { return plan; };
        Action(*desk.window, "actionOpenPlan")->trigger();
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFConvert"));
        QCOMPARE(convert->FEdit->text(), plan);
    }

    void exportFromTheMenuCountsTheFlights() {
        Desk desk;
        // Two flights, so the status line must report a count of 2.
        desk.dm.ClientDataSet1().InsertFlight("AZ123", "LIRF LIML", "log 1\r\n", "B");
        desk.dm.ClientDataSet1().InsertFlight("LX200", "LSZH LIRF", "log 2\r\n", "T");
        const QString csv = desk.Path("flights.csv");
        desk.Screen<TFDBVoli>()->chooseExportFile = [&](QWidget*, const QString&) { return csv; };
        // Ctrl+E exports from any screen and switches to the flights table.
        QTest::keyClick(desk.window.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFDBVoli"));
        QVERIFY(ReadFileBytes(csv).contains("AZ123"));
        QCOMPARE(desk.Status(), QString("2 flight(s) exported to flights.csv"));

        // A failure is a box, not a status line.
        desk.window->StatusBar()->clearMessage();
        desk.Screen<TFDBVoli>()->chooseExportFile = [&](QWidget*, const QString&) {
            // The folder does not exist, so writing the file fails.
            return desk.Path("no-such-folder/flights.csv");
        };
        ModalSeen box;
        // Armed before the trigger, because the box it closes opens during that call.
        CloseNextModal(box);
        Action(*desk.window, "actionExportFlights")->trigger();
        QTRY_VERIFY(box.seen);
        QVERIFY(box.text.contains("no-such-folder"));
        QCOMPARE(desk.Status(), QString());
    }

    // Both actions should say what they did in the status bar.
    void preparingAndSavingTellTheStatusBar() {
        Desk desk;
        // Opening the navlog by file goes to Select Plan, ready for the preparation step.
        desk.window->OpenFiles({QStringLiteral(TESTS_DIR) + "/navlog/fixtures/fp_duration.txt"});
        auto* select = desk.Screen<TFSelect>();
        select->LMDRADIOItems->button(TFSelect::kFlightPlanner)->click();
        select->LMDSpeedButton1->click();
        // The report is written into the current folder, which Desk made the temporary one.
        QVERIFY(QFileInfo::exists(desk.Path("Report.log")));
        QCOMPARE(desk.Status(), QString("Report.log written"));

        desk.window->ShowScreen("TFPilot");
        desk.Screen<TFPilot>()->BSave->click();
        // Only the start of the text is fixed; the rest may vary.
        QVERIFY(desk.Status().startsWith("Pilot information saved"));
    }

    // The manual opens as a local file URL when it exists. Otherwise nothing opens and the status
    // bar points to the man page.
    void helpOpensTheManualOrSaysWhereItIs() {
        Desk desk;
        QList<QUrl> opened;
        // Recorded instead of opened, and reported as success, so no browser starts during the
        // test.
        desk.window->openUrl = [&](const QUrl& url) {
            opened << url;
            return true;
        };
        const QString readme = desk.Path("README.md");
        WriteFileBytes(readme, "# Kestrova\n");
        desk.window->manualPath = readme;
        QTest::keyClick(desk.window.get(), Qt::Key_F1);
        QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(readme)}));

        desk.window->manualPath = desk.Path("absent.md");
        Action(*desk.window, "actionManual")->trigger();
        // Still the single URL from the first press: a missing manual opens nothing.
        QCOMPARE(opened.size(), 1);
        QVERIFY(desk.Status().contains("man kestrova"));

        // About runs the About screen's button: its modal box.
        ModalSeen about;
        CloseNextModal(about);
        // About also switches to the About screen, as well as showing its box.
        Action(*desk.window, "actionAbout")->trigger();
        QTRY_VERIFY(about.seen);
        QCOMPARE(about.title, QString("About"));
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFAbout"));
    }

    void quitClosesTheWindow() {
        Desk desk;
        QTest::keyClick(desk.window.get(), Qt::Key_Q, Qt::ControlModifier);
        // QTRY_VERIFY polls, since the window may hide after the key press has returned.
        QTRY_VERIFY(!desk.window->isVisible());
    }

    // Down and Up move focus along the bar's eight buttons, Return and Enter open the focused one,
    // and Up from the first wraps to the last.
    void navigationBarWorksFromTheKeyboard() {
        Desk desk;
        NavigationBar* bar = desk.window->Bar();
        const QList<QToolButton*> items = bar->Items();
        QCOMPARE(items.size(), 8);
        items.first()->setFocus(Qt::TabFocusReason);
        // Polled, because focus may arrive after setFocus returns.
        QTRY_VERIFY(items.first()->hasFocus());
        // Down walks into the next section, opening it.
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), items[3]);
        QCOMPARE(items[3]->text(), QString("Open Flight"));
        // Items 0 to 2 are the first section, so reaching item 3 opens section 1.
        QCOMPARE(bar->currentIndex(), 1);
        QTest::keyClick(items[3], Qt::Key_Return);
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFSelect"));
        // Up from the first item comes round to the last.
        QTest::keyClick(items[3], Qt::Key_Up);
        // Each press goes to the button that should have focus by then; a wrong move would send it
        // to the wrong widget.
        QTest::keyClick(items[2], Qt::Key_Up);
        QTest::keyClick(items[1], Qt::Key_Up);
        QTest::keyClick(items[0], Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), items.last());
        QTest::keyClick(items.last(), Qt::Key_Enter);
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFConnection"));
    }

    // Each row gives the screens, the saved client rectangle and where PlaceWindow must put it,
    // using frame margins of 4, 30, 4, 4.
    void placeWindow_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("placed");
        // The frame adds 4 at the sides and bottom, 30 above.
        QTest::newRow("inside stays") << OneScreen() << QRect(100, 100, 700, 500) << QRect(100, 100, 700, 500);
        // 1000 + 700 runs past 1280, so x becomes 1280 − 4 − 700 = 576, with the right frame edge
        // on the screen edge.
        QTest::newRow("past the right edge comes in")
            << OneScreen() << QRect(1000, 100, 700, 500) << QRect(1280 - 4 - 700, 100, 700, 500);
        // y of −200 would hide the title bar, so it moves down to the top margin of 30.
        QTest::newRow("above the top keeps its title bar")
            << OneScreen() << QRect(100, -200, 700, 500) << QRect(100, 30, 700, 500);
        // Width 1280 − 4 − 4 = 1272 and height 800 − 30 − 4 = 766, placed at the margins.
        QTest::newRow("larger than the screen shrinks")
            << OneScreen() << QRect(0, 0, 3000, 2000) << QRect(4, 30, 1272, 766);
        // No screen holds it, so it is centred on the first: (1280 − 700) / 2 = 290 and (800 −
        // 500) / 2 = 150.
        QTest::newRow("on a screen gone, centred on the first")
            << OneScreen() << QRect(3000, 2000, 700, 500) << QRect(290, 150, 700, 500);
        const QList<QRect> two = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
        QTest::newRow("the second screen stays") << two << QRect(1500, 200, 800, 600) << QRect(1500, 200, 800, 600);
        // 1100 to 1900 has 180 px on the first screen and 620 px on the second, so it goes to the
        // second, at x = 1280 + 4.
        QTest::newRow("across both goes where most of it is")
            << two << QRect(1100, 200, 800, 600) << QRect(1284, 200, 800, 600);
    }

    void placeWindow() {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, saved);
        QFETCH(QRect, placed);
        // Static and given the screens and margins, so each case runs without real screens.
        QCOMPARE(TFMain::PlaceWindow(saved, screens, QMargins(4, 30, 4, 4)), placed);
    }

    // Not shown first, so the test sees the size and place chosen at construction.
    void windowStateRoundTripsThroughTheSettingsFile() {
        Desk desk(false);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The first start: the default size, centred.
        QCOMPARE(desk.window->size(), QSize(753, 501));
        QVERIFY(available.contains(desk.window->geometry()));
        const QPoint offCentre = desk.window->geometry().center() - available.center();
        // One pixel on each axis is allowed: with an odd size such as 753 by 501, the centre can't
        // fall exactly on the centre of the screen.
        QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        const QRect chosen(available.x() + 20, available.y() + 40, 640, 420);
        desk.window->setGeometry(chosen);
        desk.window->Splitter()->setSizes({200, 440});
        // Read back rather than reused, because the splitter may change the sizes it is given.
        const QList<int> panes = desk.window->Splitter()->sizes();
        // Closing must succeed and is what writes the Window Geometry key checked next.
        QVERIFY(desk.window->close());
        const kestrova::SettingsFile ini(desk.Ini().toStdString());
        QVERIFY(!ini.ReadSetting("Window", "Geometry", "").empty());

        // A second window reads the same settings file and must restore both the geometry and the
        // pane sizes.
        TFMain again(desk.dm, desk.Ini().toStdString());
        QCOMPARE(again.geometry(), chosen);
        QCOMPARE(again.Splitter()->sizes(), panes);

        // A place no screen shows any more, or a damaged value, never hides the window.
        for (const char* value : {"9000,9000,640,420", "20,40,x,420", "-5000,-5000,99999,99999"}) {
            ini.WriteSetting("Window", "Geometry", value);
            TFMain moved(desk.dm, desk.Ini().toStdString());
            QVERIFY2(available.contains(moved.geometry()), value);
        }
    }

    // Each dialog's start folder is saved separately. A folder that no longer exists falls back to
    // the working folder.
    void eachDialogOpensWhereItWasLastUsed() {
        Desk desk;
        QVERIFY(QDir(desk.dir.path()).mkpath("logs"));
        QVERIFY(QDir(desk.dir.path()).mkpath("exports"));
        const QString log = desk.Path("logs/a.log");
        WriteFileBytes(log, "LOG\r\n");
        QStringList starts;
        // Installs stubs on a window's log editor and flights table. They record each dialog's
        // start folder and answer with files in logs and exports.
        auto watch = [&](TFMain& window) {
            window.Registry().Find<TFView>()->chooseOpenFile = [&](const QString& start) {
                starts << QDir(start).canonicalPath();
                return log;
            };
            window.Registry().Find<TFDBVoli>()->chooseExportFile = [&](QWidget*, const QString& start) {
                starts << QDir(start).canonicalPath();
                return desk.Path("exports/f.csv");
            };
        };
        watch(*desk.window);
        Action(*desk.window, "actionOpenLog")->trigger();
        Action(*desk.window, "actionExportFlights")->trigger();
        const QString work = QDir(desk.dir.path()).canonicalPath();
        // With no saved folders, both dialogs start in the working folder.
        QCOMPARE(starts, QStringList({work, work}));

        // The next start: each dialog where it was left.
        TFMain next(desk.dm, desk.Ini().toStdString());
        watch(next);
        starts.clear();
        next.Registry().Find<TFView>()->openClick();
        next.Registry().Find<TFDBVoli>()->ExportButtonClick();
        // Each start is the folder of the file last chosen in that dialog: logs/a.log gives logs.
        QCOMPARE(starts, QStringList({work + "/logs", work + "/exports"}));

        // A folder gone since: back to the working folder.
        QVERIFY(QDir(desk.Path("exports")).removeRecursively());
        starts.clear();
        next.Registry().Find<TFDBVoli>()->chooseExportFile = [&](QWidget*, const QString& start) {
            starts << QDir(start).canonicalPath();
            // An empty answer cancels, so this export writes nothing.
            return QString();
        };
        next.Registry().Find<TFDBVoli>()->ExportButtonClick();
        QCOMPARE(starts, QStringList({work}));
    }

    void filesReachTheirScreens_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("from");  // Conversion Block's From item, -1 when not a plan
        // From index 0 is the FlightPlanner format and 1 is WinPlanner; the type follows the
        // file's extension.
        QTest::newRow("FlightPlanner plan") << kPlanFixtures + "/fpf-all-types.fpf" << "TFConvert" << 0;
        QTest::newRow("WinPlanner plan") << kPlanFixtures + "/flt-route.flt" << "TFConvert" << 1;
        QTest::newRow("navlog text") << QStringLiteral(TESTS_DIR) + "/navlog/fixtures/wp_basic.txt"
                                     << "TFSelect" << -1;
        QTest::newRow("a log") << QStringLiteral(REVIEW_FIXTURE_DIR) + "/normal_flight.log" << "TFView" << -1;
    }

    void filesReachTheirScreens() {
        QFETCH(QString, file);
        QFETCH(QString, screen);
        QFETCH(int, from);
        // The same file arrives first from the command line, then by drop, each time on a fresh
        // Desk, so nothing from the first pass helps the second.
        for (const bool dropped : {false, true}) {
            Desk desk;
            if (!dropped) {
                desk.window->OpenFiles({file});
            } else {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(file)});
                QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(desk.window.get(), &enter);
                // The window must accept the drag on entry, or a real drop would never reach it.
                QVERIFY(enter.isAccepted());
                QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(desk.window.get(), &drop);
            }
            QCOMPARE(desk.window->Registry().CurrentKey(), screen);
            QVERIFY(!desk.Status().isEmpty());
            if (screen == "TFConvert") {
                auto* convert = desk.Screen<TFConvert>();
                QCOMPARE(convert->FEdit->text(), file);
                QCOMPARE(convert->FromItemIndex(), from);
                QVERIFY(!convert->LMDMemo1->toPlainText().isEmpty());
                // Ready: Convert runs on it without a browse.
                int saveAsked = 0;
                convert->saveDialog = [&](const FileDialogRequest&) {
                    ++saveAsked;
                    return QString();
                };
                convert->LMDSpeedButton1Click();
                QCOMPARE(saveAsked, 1);
                QVERIFY(desk.Status().startsWith("Converted to "));
            } else if (screen == "TFSelect") {
                QCOMPARE(desk.Screen<TFSelect>()->FileOpen->text(), file);
                QCOMPARE(desk.Screen<TFSelect>()->Memo->toPlainText().isEmpty(), false);
            } else {
                // CurrentFileName returns a std::string, converted with the local 8-bit encoding.
                QCOMPARE(QString::fromLocal8Bit(desk.Screen<TFView>()->CurrentFileName().c_str()), file);
            }
        }
    }

    void droppedTextIsNotAFile() {
        Desk desk;
        QMimeData data;
        data.setText("just text");
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(desk.window.get(), &enter);
        // Text with no URLs is refused at the drag-enter stage.
        QVERIFY(!enter.isAccepted());
    }

    void aMissingFileIsReportedWithAdvice() {
        Desk desk;
        const QString missing = desk.Path("gone.fpf");
        ModalSeen box;
        CloseNextModal(box);
        desk.window->OpenFiles({missing});
        QTRY_VERIFY(box.seen);
        // The box names the full path. The advice is one of its labels, separate from the main
        // text.
        QCOMPARE(box.text, "Cannot open file " + missing);
        QVERIFY(box.labels.contains("Check that the file exists and that you may read it."));
        // No file screen is opened for a file that can't be read.
        QCOMPARE(desk.window->Registry().CurrentKey(), QString("TFOverView"));
    }

    void errorAdviceForKnownCauses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("advice");  // a word the advice holds; empty for none
        // The first column is an error text and the second a word the advice must contain. Prefix
        // messages such as "Cannot open file " need something after them; the others must match
        // the whole text, so extra words mean no advice.
        QTest::newRow("no simulator") << "FS not Running" << "kestrova-sim";
        QTest::newRow("mail") << "Error sending mail" << "mail program";
        QTest::newRow("unreadable") << "Cannot open file /x/Report.log" << "exists";
        QTest::newRow("unwritable") << "Unable to write to /x/Report.log" << "disk";
        QTest::newRow("not creatable") << "Cannot create file /x/FS98.prg" << "disk";
        QTest::newRow("closed table") << "ClientDataSet1: Cannot perform this operation on a closed dataset"
                                      << "backups/";
        QTest::newRow("bad plan") << "Bad File Format. Check It!" << "From";
        QTest::newRow("a bare prefix is no match") << "Cannot open file " << "";
        QTest::newRow("unknown") << "'x' is not a valid integer value" << "";
        QTest::newRow("not a prefix of the text") << "FS not Running now" << "";
    }

    void errorAdviceForKnownCauses() {
        QFETCH(QString, text);
        QFETCH(QString, advice);
        // Takes a std::string and returns an empty QString when no cause is known.
        const QString given = ErrorAdvice(text.toStdString());
        if (advice.isEmpty())
            QCOMPARE(given, QString());
        else
            QVERIFY2(given.contains(advice), qPrintable(given));
    }

    void statusBarShowsTheFlightsFolder() {
        Desk desk;
        // Shown with native separators, so on Windows it uses backslashes.
        QVERIFY(desk.window->FolderLabel()->text().contains(QDir::toNativeSeparators(QDir::currentPath())));
        QVERIFY(desk.window->FolderLabel()->isVisible());
    }

    void commandLineFilesAndFolders() {
        QTemporaryDir here;
        // The parser resolves relative names against the current folder at the time it parses, so
        // a known folder is made current just for that call.
        const QString start = QDir::currentPath();
        QDir::setCurrent(here.path());
        const StartupOptions options =
            ParseStartupArguments({"kestrova", "plan.fpf", "--workdir", "flights", "--", "--odd.flt", "-"});
        // Put back before any check, since a failed check returns from the slot.
        QDir::setCurrent(start);
        QVERIFY(options.error.isEmpty());
        // absolutePath, not canonicalPath, because the test expects names joined to the folder
        // without resolving symlinks.
        const QString base = QDir(here.path()).absolutePath();
        QCOMPARE(options.files, QStringList({base + "/plan.fpf", base + "/--odd.flt", base + "/-"}));
        QCOMPARE(options.workDir, base + "/flights");
        QVERIFY(!options.fromDesktop);
        QVERIFY(ParseStartupArguments({"kestrova", "--desktop"}).fromDesktop);
        QVERIFY(ParseStartupArguments({"kestrova", "--version"}).showVersion);
        // --workdir as the last argument has no value, which is an error.
        QVERIFY(!ParseStartupArguments({"kestrova", "--workdir"}).error.isEmpty());
    }

    void workingFolder() {
        // The first argument acts as the XDG data home and the second as home. A relative data
        // home is ignored, as the XDG base directory rules say, and with neither there is no
        // folder.
        QCOMPARE(DesktopFlightsFolder("/data", "/home/p"), QString("/data/kestrova"));
        QCOMPARE(DesktopFlightsFolder("", "/home/p"), QString("/home/p/.local/share/kestrova"));
        QCOMPARE(DesktopFlightsFolder("relative", "/home/p"), QString("/home/p/.local/share/kestrova"));
        QCOMPARE(DesktopFlightsFolder("", ""), QString());

        QTemporaryDir data;
        // Points the desktop folder into a temporary one; unset again at the end.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        StartupOptions options;
        QString problem;
        // From a terminal: the current directory.
        QCOMPARE(ChooseWorkingFolder(options, &problem), QDir::currentPath());
        // From the desktop: a folder of its own, made on first use.
        options.fromDesktop = true;
        QCOMPARE(ChooseWorkingFolder(options, &problem), data.path() + "/kestrova");
        // The folder is created on first use.
        QVERIFY(QFileInfo(data.path() + "/kestrova").isDir());
        // --workdir wins, and is never made.
        options.workDir = data.path() + "/typo";
        // A --workdir folder that doesn't exist gives an empty result and a problem that names it.
        QCOMPARE(ChooseWorkingFolder(options, &problem), QString());
        QVERIFY(problem.contains("typo"));
        QVERIFY(!QFileInfo::exists(options.workDir));
        qunsetenv("XDG_DATA_HOME");
    }

    // Runs the real program with a fresh HOME, as a desktop menu would, and checks where the data
    // files go.
    void startedFromTheMenuKeepsTheHomeFolderClean() {
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        // Removed, so the folder comes from HOME/.local/share.
        env.remove("XDG_DATA_HOME");
        env.insert("TMPDIR", home.path());
        // The offscreen platform needs no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());  // as a desktop menu starts it
        program.start(KESTROVA_GUI_BIN, {"--desktop", "--settings", home.path() + "/k.INI", "--screenshot",
                                         home.path() + "/shot.png"});
        // The --screenshot run must end by itself within 60 seconds, with exit code 0.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFileInfo::exists(home.path() + "/.local/share/kestrova/Voli.cds"));
        // The flights file and the backups folder must not be put in the home folder itself.
        QVERIFY(!QFileInfo::exists(home.path() + "/Voli.cds"));
        QVERIFY(!QFileInfo::exists(home.path() + "/backups"));
    }

    // Under a dark palette, each navigator arrow icon must be drawn light enough to see.
    void darkPaletteShowsTheNavigatorArrows() {
        const QPalette light = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(35, 35, 35));
        dark.setColor(QPalette::Button, QColor(45, 45, 45));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        const QString theme = QIcon::themeName();
        // An empty theme name stops icons from coming from the desktop theme; the name is restored
        // afterwards.
        QIcon::setThemeName(QString());  // no desktop theme: our own drawings
        Desk desk;
        auto* db = desk.Screen<TFDBVoli>();
        for (int button : {TFDBVoli::NavFirst, TFDBVoli::NavPrior, TFDBVoli::NavNext, TFDBVoli::NavLast}) {
            const QImage image = db->NavButtons[button]->icon().pixmap(16, 16).toImage();
            int bright = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts opaque pixels brighter than 160 on the 0 to 255 lightness scale. More
                    // than 10 in a 16 by 16 icon means a light arrow was drawn.
                    if (c.alpha() > 128 && c.lightness() > 160) ++bright;
                }
            QVERIFY2(bright > 10, qPrintable(db->NavButtons[button]->toolTip()));
        }
        QIcon::setThemeName(theme);
        // Palette and theme go back so later tests see the normal look.
        QApplication::setPalette(light);
    }

    // At the normal font and at two and a half times its size, each of the first three column
    // titles must fit its column.
    void gridTitlesAreWholeAtALargeFont() {
        Desk desk;
        desk.dm.ClientDataSet1().InsertFlight("AZ123456", "LIRF LIML", "log\r\n", "B");
        desk.window->ShowScreen("TFDBVoli");
        QTableView* grid = desk.Screen<TFDBVoli>()->DBGrid1;
        for (const qreal scale : {1.0, 2.5}) {
            QFont font = QApplication::font();
            font.setPointSizeF(font.pointSizeF() * scale);
            grid->setFont(font);
            // Lets the grid lay out for the new font before the widths are read.
            QApplication::processEvents();
            for (int column = 0; column < 3; ++column)
                QVERIFY2(grid->columnWidth(column) >= grid->horizontalHeader()->sectionSizeHint(column),
                         qPrintable(QString("column %1 at %2").arg(column).arg(scale)));
        }
    }
};

// QTEST_MAIN makes the application object and runs the private slots in the order declared. The
// moc include supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
