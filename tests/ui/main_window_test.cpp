/*
 * Tests the main window: its eight screens in a fixed order, its frame and navigation bar, and the
 * Shown and Hidden signals on switching. It compares screens made at start with screens made when
 * first shown, and checks the paint signal, what closing writes and the context read from the
 * settings file. It also covers start-up from another directory, a closed or unreadable flights
 * table, the command line and the about screen. Picture turns a screen into text lines so that two
 * ways of building it can be compared line for line. Each window is built over a settings file in
 * a temporary directory that is also TMPDIR, often one that does not exist.
 */
#include <clocale>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/app_context.h"
#include "core/error.h"
#include "flights/flights_table.h"
#include "ui/application.h"
#include "ui/credits_scroller.h"
#include "ui/navigation_bar.h"
#include "ui/screen.h"
#include "platform/platform.h"
#include "ui/tdm.h"
#include "ui/tfabout.h"
#include "ui/tfconvert.h"
#include "ui/tfmain.h"
#include "ui/tfview.h"
#include "ui_test_support.h"

using kestrova::DataFilePath;
using namespace kestrova::ui;

namespace {

// What a user sees of a screen: the content of each standard control in sight,
// in the order of creation, and the entries of its menus.
QStringList Picture(QWidget* screen) {
    // Lines follow the order findChildren returns, the order of creation. Menus are popups and are
    // not visible, so their entries are listed before the visibility check; every other control
    // appears only if it would be visible with the screen.
    QStringList lines;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Unnamed widgets fall back to their class name, so two of one class give lines with the
        // same prefix.
        const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (const QAction* action : menu->actions()) lines << name + " item " + action->text();
            continue;
        }
        // isVisibleTo asks about visibility relative to the screen, so the result does not change
        // with whether the screen itself is shown.
        if (!w->isVisibleTo(screen)) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            lines << name + " = " + edit->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The check mark is written for every button; buttons that cannot be checked read "[
            // ]".
            lines << name + " " + button->text() + (button->isChecked() ? " [x]" : " [ ]");
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A combo shows its current text and the number of items, not the items themselves.
            lines << name + " = " + combo->currentText() + " of " + QString::number(combo->count());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            lines << name + " = " + text->toPlainText();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            lines << name + " = " + label->text();
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            lines << name + " " + box->title();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < model->columnCount(); ++column)
                    cells << model->index(row, column).data().toString();
                lines << name + " row " + cells.join(" | ");
            }
        }
    }
    return lines;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings files and is TMPDIR for every test.
    QTemporaryDir temp_;

    // Every screen's picture when first shown, and the folders its file
    // dialogs start in. With atStart every screen is made with the window, as
    // a start that makes them all would; otherwise each is made when shown,
    // after the current directory has moved away from the working directory.
    void ShowEveryScreen(const QString& dir, const QString& ini, bool atStart, std::map<QString, QStringList>& pictures) {
        // The current directory is restored at the end; elsewhere is a second directory to move to
        // in the on-demand case.
        const QString start = QDir::currentPath();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(dir));
        TDM dm;
        // Open returns an error text, empty on success, so the comparison is with an empty
        // QString.
        QCOMPARE(QString::fromStdString(dm.Open(dir.toStdString())), QString());
        TFMain window(dm, ini.toStdString());
        ScreenRegistry& registry = window.Registry();
        // Find is relied on to make a screen not made yet, while Made only reports one already
        // made; asking each key here makes all eight at start.
        if (atStart)
            for (const QString& key : registry.Keys()) QVERIFY(registry.Find(key) != nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!atStart) {
            // Only the first screen was paid for.
            for (const QString& key : registry.Keys())
                QCOMPARE(registry.Made(key) != nullptr, key == QLatin1String("TFOverView"));
            // The current directory moves away only after the window exists, so screens made later
            // must use the directory taken at start.
            QVERIFY(QDir::setCurrent(elsewhere.path()));
        }
        for (const QString& key : registry.Keys()) {
            window.ShowScreen(key);
            QCoreApplication::processEvents();
            // Each picture is taken right after the screen's first show.
            pictures[key] = Picture(registry.Find(key));
        }
        auto* convert = registry.Find<TFConvert>();
        convert->openDialog = [&pictures](const FileDialogRequest& request) {
            pictures["TFConvert"] << "browse starts in " + request.directory;
            return QString();
        };
        window.ShowScreen("TFConvert");
        QTest::mouseClick(convert->FEditBrowse, Qt::LeftButton);
        auto* view = registry.Find<TFView>();
        view->chooseOpenFile = [&pictures](const QString& folder) {
            pictures["TFView"] << "open starts in " + folder;
            return QString();
        };
        window.ShowScreen("TFView");
        view->open->click();
        QVERIFY(QDir::setCurrent(start));
    }

    // Returns null if the window is never exposed, so each caller's QVERIFY(window) fails instead
    // of testing an undrawn window.
    std::unique_ptr<TFMain> MakeWindow(TDM& dm, const QString& settingsPath) {
        auto window = std::make_unique<TFMain>(dm, settingsPath.toStdString());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return window;
    }

private slots:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
    }

    void registryHoldsTheEightScreensInOrder() {
        TDM dm;
        TFMain window(dm, (temp_.path() + "/none.INI").toStdString());
        const QStringList expected = {"TFOverView", "TFSelect", "TFView", "TFConvert",
                                      "TFPilot",    "TFConnection", "TFDBVoli", "TFAbout"};
        const ScreenRegistry& registry = window.Registry();
        QCOMPARE(registry.Keys(), expected);
        // Each key finds the screen of that window class.
        for (const QString& key : expected)
            QCOMPARE(QString(registry.Find(key)->metaObject()->className()), "kestrova::ui::" + key);
        // The typed Find gives the same object as the lookup by key.
        QCOMPARE(registry.Find<TFAbout>(), qobject_cast<TFAbout*>(registry.Find("TFAbout")));
        QVERIFY(registry.Find("TFNothing") == nullptr);
        // The overview is current from the start; the others wait hidden.
        QCOMPARE(registry.CurrentKey(), QString("TFOverView"));
        for (const QString& key : expected.mid(1)) QVERIFY(registry.Find(key)->isHidden());
        QCOMPARE(registry.Find("TFSelect")->windowTitle(), QString("Select Plan"));
        QCOMPARE(registry.Find("TFConvert")->windowTitle(), QString("Conversion Block"));
        QCOMPARE(registry.Find("TFPilot")->windowTitle(), QString("Pilot Informations"));
        QCOMPARE(registry.Find("TFConnection")->windowTitle(), QString("Connection"));
        QCOMPARE(registry.Find("TFDBVoli")->windowTitle(), QString("DBFlights"));
    }

    void mainWindowFrame() {
        TDM dm;
        auto window = MakeWindow(dm, temp_.path() + "/none.INI");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Altamarinola Reporter 2002  -  V1.0"));
        // A fixed size of 753 by 501; the splitter's first pane, the navigation bar, is 148 wide.
        QCOMPARE(window->size(), QSize(753, 501));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->Splitter()->orientation(), Qt::Horizontal);
        QCOMPARE(window->Splitter()->sizes().value(0), 148);
        // Every screen covers the whole screen area.
        window->ShowScreen("TFPilot");
        QCOMPARE(window->Registry().Find("TFPilot")->geometry(), window->Registry().Area()->rect());
    }

    void navigationBarItemsShowTheirScreens() {
        // One row per item: the section's index and title, the item's text, and the key of the
        // screen it must show.
        struct Row {
            int section;
            const char* sectionText;
            const char* item;
            const char* screen;
        };
        const Row rows[] = {
            {0, "Kestrova 2000", "OverView", "TFOverView"},
            {0, "Kestrova 2000", "Pilot Information", "TFPilot"},
            {0, "Kestrova 2000", "About", "TFAbout"},
            {1, "Manage Flights", "Open Flight", "TFSelect"},
            {1, "Manage Flights", "Review Flight", "TFView"},
            {1, "Manage Flights", "Convert Flight", "TFConvert"},
            {1, "Manage Flights", "DB Flights", "TFDBVoli"},
            {2, "Connection with FS", "Connection to FS", "TFConnection"},
        };
        TDM dm;
        auto window = MakeWindow(dm, temp_.path() + "/none.INI");
        QVERIFY(window);
        NavigationBar* bar = window->Bar();
        QCOMPARE(bar->count(), 3);
        int items = 0;
        for (const Row& row : rows) {
            QCOMPARE(bar->itemText(row.section), QString(row.sectionText));
            QToolButton* button = nullptr;
            // The button is found by its text within that section's page; if two matched, the
            // later would be used.
            for (QToolButton* b : bar->widget(row.section)->findChildren<QToolButton*>())
                if (b->text() == row.item) button = b;
            QVERIFY2(button != nullptr, row.item);
            QVERIFY(!button->icon().isNull());
            bar->setCurrentIndex(row.section);
            // Retries until the newly chosen section shows the button, so the click lands on it.
            QTRY_VERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(window->Registry().CurrentKey() == row.screen, row.item);
            QVERIFY(window->Registry().Find(row.screen)->isVisible());
            ++items;
        }
        // As many buttons as rows, so the bar has no item this table leaves out.
        QCOMPARE(bar->findChildren<QToolButton*>().size(), items);
        // A screen shown without a click brings its section into sight.
        window->ShowScreen("TFDBVoli");
        QCOMPARE(bar->currentIndex(), 1);
        window->ShowScreen("TFConnection");
        QCOMPARE(bar->currentIndex(), 2);
    }

    void showScreenRunsHandlersOnlyOnAChange() {
        TDM dm;
        auto window = MakeWindow(dm, temp_.path() + "/none.INI");
        QVERIFY(window);
        ScreenRegistry& registry = window->Registry();
        // One spy per signal per screen, kept in maps keyed like the registry.
        std::map<QString, std::unique_ptr<QSignalSpy>> shown, hidden;
        for (const QString& key : registry.Keys()) {
            shown[key] = std::make_unique<QSignalSpy>(registry.Find(key), &Screen::Shown);
            hidden[key] = std::make_unique<QSignalSpy>(registry.Find(key), &Screen::Hidden);
        }
        auto counts = [&] {
            QList<int> list;
            for (const QString& key : registry.Keys()) list << int(shown[key]->count()) << int(hidden[key]->count());
            return list;
        };
        const QList<int> none = counts();
        // 16 counts: eight screens, one shown and one hidden count each.
        QCOMPARE(none, QList<int>(16, 0));

        // Neither the current key nor an unknown one emits anything or changes the current screen.
        window->ShowScreen("TFOverView");  // already current
        window->ShowScreen("TFNothing");   // no such screen
        QCOMPARE(counts(), none);
        QCOMPARE(registry.CurrentKey(), QString("TFOverView"));

        Screen* overview = registry.Find("TFOverView");
        Screen* pilot = registry.Find("TFPilot");
        window->ShowScreen("TFPilot");
        QCOMPARE(hidden["TFOverView"]->count(), 1);
        QCOMPARE(shown["TFPilot"]->count(), 1);
        QCOMPARE(registry.Current(), pilot);
        QVERIFY(!overview->isVisible());
        QVERIFY(pilot->isVisible());

        const QList<int> afterSwitch = counts();
        window->ShowScreen("TFPilot");
        QCOMPARE(counts(), afterSwitch);

        window->ShowScreen("TFOverView");
        QCOMPARE(hidden["TFPilot"]->count(), 1);
        QCOMPARE(shown["TFOverView"]->count(), 1);
        // The same objects come back: screens are never re-created.
        QCOMPARE(registry.Find("TFOverView"), overview);
        QCOMPARE(registry.Find("TFPilot"), pilot);
        int visible = 0;
        for (const QString& key : registry.Keys()) visible += registry.Find(key)->isVisible() ? 1 : 0;
        // After any switch exactly one screen is visible.
        QCOMPARE(visible, 1);
    }

    void registryRefusesASecondScreenOfOneClass() {
        ScreenArea area;
        // A bare registry over its own area has no current screen until the first Register call
        // passes true, which makes that screen current.
        ScreenRegistry fresh(&area);
        QCOMPARE(fresh.CurrentKey(), QString());
        QVERIFY(fresh.Register(new TFAbout(nullptr), true));  // owned by the area from here on
        QCOMPARE(fresh.CurrentKey(), QString("TFAbout"));

        TDM dm;
        TFMain window(dm, (temp_.path() + "/none.INI").toStdString());
        auto* second = new TFAbout(nullptr);
        // The window's registry already holds a TFAbout, so it refuses this one, keeps its current
        // screen, and the caller still owns the object.
        QVERIFY(!window.Registry().Register(second, true));
        QVERIFY(window.Registry().Find("TFAbout") != second);
        QCOMPARE(window.Registry().CurrentKey(), QString("TFOverView"));
        delete second;
    }

    void screenMadeWhenFirstShownMatchesOneMadeAtStart() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // The canonical path, so it matches the directories the program reports even when the
        // temporary path runs through a symlink.
        const QString dir = QDir(work.path()).canonicalPath();
        {
            // The table is closed at the end of the block, before the window's data module opens
            // the same folder.
            kestrova::FlightsTable table = kestrova::FlightsTable::Open(dir.toStdString());
            table.InsertFlight("AZ100", "LIRF LIML", "NAVIGATION LOG AZ100\r\n", "B");
            table.InsertFlight("AZ007", "LIML EGLL", "NAVIGATION LOG AZ007\r\n", "I");
            table.InsertFlight("AZ300", "LIPZ LIRF", "NAVIGATION LOG AZ300\r\n", "");
        }
        WriteFileBytes(dir + "/Report.log", "NAVIGATION LOG\r\n");
        const QString ini = dir + "/Kestrova.INI";
        // The settings hold the pilot, a font and one recent file, Report.log, under the editor's
        // MRU section.
        const QByteArray settings = "[General]\r\nPilot=ANNA BIANCHI\r\nPilotID=AMR042\r\nPilotNum=42\r\n"
                                    "Font=Liberation Mono\r\n[FView.MRUList]\r\nH0=" +
                                    dir.toLocal8Bit() + "/Report.log\r\n";
        WriteFileBytes(ini, settings);

        std::map<QString, QStringList> atStart, onDemand;
        ShowEveryScreen(dir, ini, true, atStart);
        // A QVERIFY that fails inside the helper returns only from the helper, so the test stops
        // here itself.
        if (QTest::currentTestFailed()) return;
        // The first window may have written to the file on closing, so the second starts from the
        // same bytes.
        WriteFileBytes(ini, settings);  // as the first run found it
        ShowEveryScreen(dir, ini, false, onDemand);
        if (QTest::currentTestFailed()) return;

        // All eight screens were shown and pictured in the on-demand run.
        QCOMPARE(onDemand.size(), size_t(8));
        for (const auto& [key, picture] : atStart) QCOMPARE(onDemand[key], picture);
        // And what they show is the start's: settings, flights, working directory.
        const QStringList& pilot = onDemand["TFPilot"];
        QVERIFY(pilot.contains("EPilot = ANNA BIANCHI"));
        QVERIFY(pilot.contains("EId = AMR042"));
        QVERIFY(pilot.contains("EPilotN = 42"));
        const QString grid = onDemand["TFDBVoli"].join('\n');
        for (const char* id : {"AZ007", "AZ100", "AZ300"}) QVERIFY2(grid.contains(id), id);
        // The recent list entry carries the "&1" accelerator before the path.
        QVERIFY(onDemand["TFView"].contains("mru item &1 " + dir + "/Report.log"));
        QVERIFY(onDemand["TFView"].contains("open starts in " + dir));
        QVERIFY(onDemand["TFConvert"].contains("browse starts in " + dir));
    }

    void firstPaintedOnceTheWindowIsDrawn() {
        TDM dm;
        TFMain window(dm, (temp_.path() + "/none.INI").toStdString());
        QSignalSpy painted(&window, &TFMain::FirstPainted);
        // A short wait with the window never shown: the signal does not fire.
        QTest::qWait(50);
        QCOMPARE(painted.count(), 0);  // nothing drawn before the window is shown
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(painted.count(), 1);
        // Hiding and showing again is a second exposure, and the signal still fires only once.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Past the time after which an unexposed window gets it anyway.
        QTest::qWait(2200);
        QCOMPARE(painted.count(), 1);
    }

    void closingWritesNothingForScreensNeverShown() {
        // The log editor stores its font when it is left or the window closes;
        // one never shown has no font of its own to store over the pilot's.
        const QString ini = temp_.path() + "/font.INI";
        const QByteArray settings = "[General]\r\nFont=Liberation Mono\r\n[FView.MRUList]\r\nH0=/nowhere/a.log\r\n";
        WriteFileBytes(ini, settings);
        {
            TDM dm;
            auto window = MakeWindow(dm, ini);
            QVERIFY(window);
            window->ShowScreen("TFPilot");
            QVERIFY(window->close());
        }
        // The window keeps its own place on closing; nothing else may change.
        QByteArray written = ReadFileBytes(ini);
        // Everything from "[Window]" on is cut and a line end added back, so only that section,
        // expected last in the file, may differ from what was written.
        if (const qsizetype place = written.indexOf("[Window]"); place >= 0) written = written.left(place).trimmed() + "\r\n";
        QCOMPARE(written, settings);
    }

    void contextFromTheSettingsFile() {
        const QString ini = temp_.path() + "/pilot.INI";
        // Lower-case section and mixed-case keys are still found; the missing PilotNum reads as
        // "None".
        WriteFileBytes(ini, "[general]\r\npilot=ANNA BIANCHI\r\nPILOTID=AMR042\r\n");
        // The environment's numeric locale is applied before the window is made; the checks below
        // expect "." as the decimal point in both Qt and C after construction.
        std::setlocale(LC_NUMERIC, "");
        TDM dm;
        TFMain window(dm, ini.toStdString());
        QCOMPARE(window.Context().pilotName, std::string("ANNA BIANCHI"));
        QCOMPARE(window.Context().pilotId, std::string("AMR042"));
        QCOMPARE(window.Context().pilotNumber, std::string("None"));
        QCOMPARE(window.Context().resumeConnection, uint8_t(0));
        QCOMPARE(QString::fromStdString(window.Context().workingDirectory), QDir::currentPath());
        QCOMPARE(QLocale().decimalPoint(), QString("."));
        QCOMPARE(std::string(std::localeconv()->decimal_point), std::string("."));

        // With no settings file every pilot field is "None".
        TFMain withoutFile(dm, (temp_.path() + "/absent.INI").toStdString());
        QCOMPARE(withoutFile.Context().pilotName, std::string("None"));
        QCOMPARE(withoutFile.Context().pilotId, std::string("None"));
        QCOMPARE(withoutFile.Context().pilotNumber, std::string("None"));
    }

    void startupFromAnotherCurrentDirectory() {
        const QString start = QDir::currentPath();
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QVERIFY(QDir::setCurrent(work.path()));

        // With no --settings the file is Kestrova.INI beside the executable, not in the current
        // directory.
        const StartupOptions options = ParseStartupArguments({"kestrova"});
        QVERIFY(options.error.isEmpty());
        const QString besideExecutable = QCoreApplication::applicationDirPath() + "/Kestrova.INI";
        QCOMPARE(QString::fromStdString(options.settingsPath), besideExecutable);

        WriteFileBytes(besideExecutable, "[General]\r\nPilot=FROM EXE DIR\r\n");
        TDM dm;
        QCOMPARE(QString::fromStdString(dm.Open(kestrova::platform::CurrentDirectory())), QString());
        TFMain window(dm, options.settingsPath);
        // The file beside the executable is removed right after the window reads it, and the
        // current directory goes back before the checks.
        QFile::remove(besideExecutable);
        QVERIFY(QDir::setCurrent(start));

        const QString workDir = QDir(work.path()).canonicalPath();
        QCOMPARE(QDir(QString::fromStdString(window.Context().workingDirectory)).canonicalPath(), workDir);
        // Data files are addressed in the working directory, the settings file was not.
        const QFileInfo report(QString::fromStdString(DataFilePath(window.Context(), "Report.log")));
        QCOMPARE(report.fileName(), QString("Report.log"));
        QCOMPARE(QDir(report.absolutePath()).canonicalPath(), workDir);
        QCOMPARE(window.Context().pilotName, std::string("FROM EXE DIR"));
        // The data module keeps its flights table there too, created empty.
        QVERIFY(QFileInfo::exists(work.path() + "/Voli.cds"));
        QVERIFY(dm.IsOpen());
        QCOMPARE(QString::fromStdString(dm.Save()), QString());
    }

    void unreadableFlightsTableIsReportedAndLeftAlone() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString path = work.path() + "/Voli.cds";
        WriteFileBytes(path, "not a flights table");
        TDM dm;
        // The error names the file and says backups/ has no good copy of it; the bytes checked
        // below show the file is left untouched.
        QCOMPARE(QString::fromStdString(dm.Open(work.path().toStdString())), QString("Cannot open file Voli.cds\nThere is no good copy of it in backups/."));
        QVERIFY(!dm.IsOpen());
        // Using the closed table throws kestrova::Error, while Save reports the same condition as
        // text instead of throwing.
        QVERIFY_THROWS_EXCEPTION(kestrova::Error, dm.ClientDataSet1().First());
        QCOMPARE(QString::fromStdString(dm.Save()),
                 QString("ClientDataSet1: Cannot perform this operation on a closed dataset"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a flights table"));
    }

    void neverOpenedModuleHoldsAClosedTable() {
        TDM dm;
        QVERIFY(!dm.IsOpen());
        try {
            dm.ClientDataSet1().RecordCount();
            QFAIL("a closed table answered");
        } catch (const kestrova::Error& e) {
            // The exception text names the dataset and the closed state, the same text Save
            // returns in the test above.
            QCOMPARE(QString(e.what()), QString("ClientDataSet1: Cannot perform this operation on a closed dataset"));
        }
    }

    void commandLine() {
        const StartupOptions given = ParseStartupArguments({"kestrova", "--settings", "my.INI"});
        QVERIFY(given.error.isEmpty());
        QCOMPARE(given.settingsPath, std::string("my.INI"));
        // A --settings without its value and an unknown option both give an error text.
        QVERIFY(!ParseStartupArguments({"kestrova", "--settings"}).error.isEmpty());
        QVERIFY(!ParseStartupArguments({"kestrova", "--bogus"}).error.isEmpty());
        QVERIFY(ParseStartupArguments({"kestrova", "--help"}).showHelp);
        const StartupOptions screen =
            ParseStartupArguments({"kestrova", "--screen", "TFDBVoli", "--screenshot", "db.png"});
        QVERIFY(screen.error.isEmpty());
        QCOMPARE(screen.screen, QString("TFDBVoli"));
        QCOMPARE(screen.screenshotPath, QString("db.png"));
        // --screen without its value is an error as well.
        QVERIFY(!ParseStartupArguments({"kestrova", "--screen"}).error.isEmpty());
    }

    void aboutCreditsStartOverOnEveryShow() {
        TDM dm;
        auto window = MakeWindow(dm, temp_.path() + "/none.INI");
        QVERIFY(window);
        auto* about = window->Registry().Find<TFAbout>();
        QVERIFY(about);
        // The credits run from "Thanks to:" down to the last thanks line.
        QCOMPARE(about->Credits->Lines().first(), QString("Thanks to:"));
        QCOMPARE(about->Credits->Lines().last(), QString("The staff and all pilots of Altamarinola for encouragement"));

        window->ShowScreen("TFAbout");
        // The offset only grows while the screen is shown; waiting past 10 proves it scrolls.
        QTRY_VERIFY(about->Credits->Offset() > 10);
        window->ShowScreen("TFOverView");
        const int stoppedAt = about->Credits->Offset();
        QTest::qWait(150);
        QCOMPARE(about->Credits->Offset(), stoppedAt);  // no scrolling while hidden
        window->ShowScreen("TFAbout");
        // Showing the screen again starts the credits over at the top, allowing at most one step
        // already taken.
        QVERIFY(about->Credits->Offset() < stoppedAt);
        QVERIFY(about->Credits->Offset() <= 1);
    }

    void aboutButtonOpensTheAboutBox() {
        TDM dm;
        auto window = MakeWindow(dm, temp_.path() + "/none.INI");
        QVERIFY(window);
        window->ShowScreen("TFAbout");
        auto* about = window->Registry().Find<TFAbout>();
        QCOMPARE(about->BAbout->text(), QString("About"));
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(about->BAbout, Qt::LeftButton);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QString("About"));
        QVERIFY(seen.labels.contains("Kestrova 2000"));
        QVERIFY(seen.labels.contains("Report and Conversion Application for FlightSimulator FS98-FS2000"));
        QVERIFY(seen.labels.contains("3.0 (1.0)"));
        bool contact = false;
        // The contact label is on the about screen, not in the box, so the screen's own labels are
        // searched.
        for (QLabel* label : about->findChildren<QLabel*>()) contact |= label->text() == "Contact the Autor";
        QVERIFY(contact);
    }

    void bringToFrontRestoresAMinimisedWindow() {
        TDM dm;
        auto window = MakeWindow(dm, temp_.path() + "/none.INI");
        QVERIFY(window);
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        // The window is expected to come back from being minimised, not only to be raised.
        window->BringToFront();
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
