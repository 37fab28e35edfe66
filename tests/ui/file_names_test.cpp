#include <memory>

#include <QAction>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "flights/flights_table.h"
#include "settings/settings_file.h"
#include "ui/application.h"
#include "ui/tdm.h"
#include "ui/tfconvert.h"
#include "ui/tfdbvoli.h"
#include "ui/tfselect.h"
#include "ui/tfview.h"
#include "ui/widget_kit.h"
#include "ui_test_support.h"

using kestrova::ui::FileDialogRequest;
using kestrova::ui::PathBytes;
using kestrova::ui::TFConvert;
using kestrova::ui::TFDBVoli;
using kestrova::ui::TFSelect;
using kestrova::ui::TFView;

namespace {

QByteArray Fixture(const QString& name) { return ReadFileBytes(QString(TESTS_DIR) + "/" + name); }

// The hand-written log of fp_duration.txt, prepared on the given date (mm/dd/yy).
QByteArray ExpectedLog(const QString& date) {
    return Fixture("navlog/fixtures/fp_duration.expected.log").replace("12/04/01", date.toLatin1());
}

}  // namespace

// Every place that takes a file name, with the same names: a working folder
// and files whose names carry UTF-8 accents, blanks or a leading dash. Each
// screen is built alone over that folder.
class FileNamesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> base_;
    QString start_;
    QString folder_;  // the working directory
    QString name_;    // the stem of every file the row uses
    std::unique_ptr<QObject> host_;

    QString Work(const QString& suffix) const { return folder_ + "/" + name_ + suffix; }

    // The screen over the row's folder. Its host lives until the next call
    // or the end of the row.
    template <class T>
    T* OpenScreen(const std::string& settingsPath, bool openTable = false) {
        host_.reset();
        auto* host = new Host<T>(PathBytes(folder_), settingsPath);
        host_.reset(host);
        if (openTable && !host->DataModule().Open(PathBytes(folder_)).empty()) return nullptr;
        return host->Screen();
    }

    template <class T>
    struct Host : QObject, ScreenHost<T> {
        using ScreenHost<T>::ScreenHost;
    };

    // The pilot's settings under the row's name.
    QString WriteSettings() {
        WriteFileBytes(Work(".ini"), "[General]\r\nPilot=MARIO ROSSI\r\nPilotID=AZ0123\r\nPilotNum=42\r\n");
        return Work(".ini");
    }

    static void AddNameRows() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("UTF-8 accents") << QString::fromUtf8("Voli però là") << QString::fromUtf8("rotta ò à");
        QTest::newRow("blanks") << "my flights" << "plan one";
        QTest::newRow("leading dash") << "-flights" << "-navlog";
    }

    void EnterRow() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        folder_ = base_->path() + "/" + folder;
        name_ = name;
        QVERIFY(QDir().mkpath(folder_));
        QVERIFY(QDir::setCurrent(folder_));
    }

private slots:
    void initTestCase() { qputenv("LC_ALL", "C"); }

    void init() {
        base_ = std::make_unique<QTemporaryDir>();
        QVERIFY(base_->isValid());
        QVERIFY(QDir().mkpath(base_->path() + "/tmp"));
        qputenv("TMPDIR", (base_->path() + "/tmp").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (base_->path() + "/data").toLocal8Bit());
        start_ = QDir::currentPath();
    }

    void cleanup() {
        host_.reset();
        QDir::setCurrent(start_);
        qunsetenv("TMPDIR");
        qunsetenv("XDG_DATA_HOME");
        base_.reset();
    }

    // Select Plan loads the navlog and writes Report.log with the pilot of the
    // settings file named by --settings.
    void selectPlanPrepares_data() { AddNameRows(); }
    void selectPlanPrepares() {
        EnterRow();
        const kestrova::ui::StartupOptions options =
            kestrova::ui::ParseStartupArguments({"kestrova", "--settings", WriteSettings()});
        QCOMPARE(options.settingsPath, PathBytes(Work(".ini")));
        WriteFileBytes(Work(".txt"), Fixture("navlog/fixtures/fp_duration.txt"));
        TFSelect* screen = OpenScreen<TFSelect>(options.settingsPath);
        QVERIFY(screen);
        QCOMPARE(screen->DialogDirectory(), folder_);
        ModalSeen loaded;
        CloseNextModal(loaded);
        screen->FileOpen->setText(Work(".txt"));
        QVERIFY2(!loaded.seen, qPrintable(loaded.text));
        ModalSeen prepared;
        CloseNextModal(prepared);
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY2(!prepared.seen, qPrintable(prepared.text));
        QCOMPARE(ReadFileBytes(folder_ + "/Report.log"), ExpectedLog(QDate::currentDate().toString("MM/dd/yy")));
    }

    // The same from the command line, whose names come as argv bytes.
    void cliPrepares_data() { AddNameRows(); }
    void cliPrepares() {
        EnterRow();
        WriteFileBytes(Work(".txt"), Fixture("navlog/fixtures/fp_duration.txt"));
        QProcess cli;
        cli.setWorkingDirectory(folder_);
        cli.start(KESTROVA_CLI, {"--settings", WriteSettings(), "prepare", "flightplanner", Work(".txt"), "--date",
                                 "12/04/01"});
        QVERIFY(cli.waitForFinished(30000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QCOMPARE(ReadFileBytes(folder_ + "/Report.log"), ExpectedLog("12/04/01"));
    }

    // The editor opens, saves (with its backup), saves as, and remembers the
    // files in its recent list across runs.
    void editorOpensSavesAndRemembers_data() { AddNameRows(); }
    void editorOpensSavesAndRemembers() {
        EnterRow();
        const std::string ini = PathBytes(WriteSettings());
        WriteFileBytes(Work(".log"), "FIRST\nLINE \xB0\n");
        TFView* view = OpenScreen<TFView>(ini);
        QVERIFY(view);
        QString startedIn;
        QString saveAs;
        view->chooseOpenFile = [&](const QString& start) {
            startedIn = start;
            return Work(".log");
        };
        view->chooseSaveFile = [&](const QString&) { return saveAs; };
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(view->open, Qt::LeftButton);
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(startedIn, folder_);
        QCOMPARE(view->windowTitle(), name_ + ".log");
        QCOMPARE(view->CurrentFileName(), PathBytes(Work(".log")));

        QTest::keyClicks(view->LMDMemo1, "X");
        QVERIFY(view->Save1Click());
        QCOMPARE(ReadFileBytes(Work(".log")), QByteArray("XFIRST\nLINE \xB0\n"));
        QCOMPARE(ReadFileBytes(Work(".BAK")), QByteArray("FIRST\nLINE \xB0\n"));

        saveAs = Work(" copy.log");
        QVERIFY(view->SaveAs1Click());
        QCOMPARE(ReadFileBytes(Work(" copy.log")), QByteArray("XFIRST\nLINE \xB0\n"));

        // The list is written at the end of the run and read at the next start.
        host_.reset();
        view = OpenScreen<TFView>(ini);
        QVERIFY(view);
        QCOMPARE(view->mru().Paths(), (std::vector<std::string>{PathBytes(Work(" copy.log")), PathBytes(Work(".log"))}));
        emit view->mruMenu->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* action : view->mruMenu->actions())
            if (action->text().endsWith(" " + QString(Work(".log")).replace("&", "&&"))) entry = action;
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(view->CurrentFileName(), PathBytes(Work(".log")));
        QCOMPARE(view->LMDMemo1->toPlainText(), QString::fromLatin1("XFIRST\nLINE \xB0\n"));
    }

    // Conversion Block reads the plan and copies the route to the chosen name.
    void conversionReadsAndSaves_data() { AddNameRows(); }
    void conversionReadsAndSaves() {
        EnterRow();
        WriteFileBytes(Work(".fpf"), Fixture("conversion/fixtures/fpf-all-types.fpf"));
        TFConvert* screen = OpenScreen<TFConvert>(PathBytes(WriteSettings()));
        QVERIFY(screen);
        QString savedIn;
        screen->openDialog = [&](const FileDialogRequest&) { return Work(".fpf"); };
        screen->saveDialog = [&](const FileDialogRequest& r) {
            savedIn = r.directory;
            return Work(".prg");
        };
        QTest::mouseClick(screen->FEditBrowse, Qt::LeftButton);
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(screen->LMDSpeedButton1, Qt::LeftButton);  // FlightPlanner to ACS-GPS
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(savedIn, folder_);
        QCOMPARE(ReadFileBytes(Work(".prg")), Fixture("conversion/fixtures/expected/fpf-all-types.prg"));
    }

    // DBFlights exports the shown flights to the chosen file.
    void flightsExport_data() { AddNameRows(); }
    void flightsExport() {
        EnterRow();
        TFDBVoli* screen = OpenScreen<TFDBVoli>(PathBytes(WriteSettings()), true);
        QVERIFY(screen);
        static_cast<Host<TFDBVoli>*>(host_.get())
            ->DataModule()
            .ClientDataSet1()
            .InsertFlight("AZ100", "LIRF LIML", "NAVIGATION LOG\r\n", "B");
        QString folderAsked;
        screen->chooseExportFile = [&](QWidget*, const QString& folder) {
            folderAsked = folder;
            return Work(".csv");
        };
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(screen->ExportButton, Qt::LeftButton);
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(folderAsked, folder_);
        QCOMPARE(ReadFileBytes(Work(".csv")),
                 QByteArray("ID,DESCRIZIONE,PIANO_DI_VOLO,TIPO\r\nAZ100,LIRF LIML,\"NAVIGATION LOG\r\n\",B\r\n"));
    }
};

QTEST_MAIN(FileNamesTest)
#include "file_names_test.moc"
