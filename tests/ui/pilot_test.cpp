/*
 * Tests the pilot information screen and the line edit that upper-cases its text. Each test builds
 * a fresh main window on a settings file in a new temporary directory, switches it to the pilot
 * screen and looks that screen up in the window's registry, then drives its three edits and its
 * Save button. The checks cover the default values, the exact bytes written on save, the values a
 * later start reads back, their use in a prepared log, and the error box when the write fails.
 * init runs before each test so IniPath has a directory, and cleanup drops the window after it.
 */
#include <memory>

#include <QDir>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/app_context.h"
#include "ui/tdm.h"
#include "ui/tfmain.h"
#include "ui/tfpilot.h"
#include "ui/tfselect.h"
#include "ui/upper_case_edit.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::ui;

class PilotTest : public QObject {
    Q_OBJECT

private:
    // Replaced in init for every test, so each one starts with an empty directory and no settings
    // file unless it writes one.
    std::unique_ptr<QTemporaryDir> dir_;
    // Declared before window_, so it is destroyed after any window built from it.
    TDM dm_;
    std::unique_ptr<TFMain> window_;

    QString IniPath() const { return dir_->path() + "/Kestrova.INI"; }

    // Returns null if the window is never exposed; every caller checks the pointer with QVERIFY
    // before using it.
    TFPilot* OpenPilotScreen(const QString& iniPath) {
        window_ = std::make_unique<TFMain>(dm_, iniPath.toStdString());
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
        window_->ShowScreen("TFPilot");
        return window_->Registry().Find<TFPilot>();
    }

    // The order is name, id, number, the same order as the Pilot, PilotID and PilotNum keys in the
    // expected file bytes.
    QStringList Edits(TFPilot* pilot) { return {pilot->EPilot->text(), pilot->EId->text(), pilot->EPilotN->text()}; }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    // Destroys the window while its settings path is still valid, before the next init replaces
    // dir_.
    void cleanup() { window_.reset(); }

    void screenLayout() {
        TFPilot* pilot = OpenPilotScreen(IniPath());
        QVERIFY(pilot);
        QCOMPARE(pilot->windowTitle(), QString("Pilot Informations"));
        QStringList labels;
        for (QLabel* label : pilot->findChildren<QLabel*>())
            if (!label->text().isEmpty()) labels << label->text();
        QVERIFY(labels.contains("Pilot Name "));
        QVERIFY(labels.contains("Pilot Id"));
        QVERIFY(labels.contains("Pilot #"));
        QCOMPARE(pilot->BSave->text(), QString("Save"));
        QCOMPARE(pilot->EPilot->objectName(), QString("EPilot"));
        QCOMPARE(pilot->EId->objectName(), QString("EId"));
        QCOMPARE(pilot->EPilotN->objectName(), QString("EPilotN"));
    }

    void withoutSettingsFileShowsNoneAndSaveCreatesIt() {
        TFPilot* pilot = OpenPilotScreen(IniPath());
        QVERIFY(pilot);
        // The default "None" is set into edits that upper-case whatever is set.
        QCOMPARE(Edits(pilot), QStringList({"NONE", "NONE", "NONE"}));
        QVERIFY(!QFile::exists(IniPath()));
        QTest::mouseClick(pilot->BSave, Qt::LeftButton);
        // Each key gets its own line ending in CRLF, and the three keys are written in a fixed
        // order after the [General] header.
        QCOMPARE(ReadFileBytes(IniPath()), QByteArray("[General]\r\nPilot=NONE\r\nPilotID=NONE\r\nPilotNum=NONE\r\n"));
    }

    void lettersTurnUpperCase_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed") << true << "mario rossi" << "MARIO ROSSI";
        QTest::newRow("typed digits and signs") << true << "amr-042/b" << "AMR-042/B";
        QTest::newRow("set") << false << "anna" << "ANNA";
        QTest::newRow("set Latin-1") << false << QString::fromLatin1("\xe0\xe9\xf1 ok") << QString::fromLatin1("\xc0\xc9\xd1 OK");
        // No upper case inside Latin-1: kept, so the text still fits 8 bits.
        QTest::newRow("set y diaeresis and sharp s") << false << QString::fromLatin1("\xff\xdf") << QString::fromLatin1("\xff\xdf");
    }

    void lettersTurnUpperCase() {
        QFETCH(bool, typed);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        // Runs each data row both ways: typed key by key, or set in one call.
        UpperCaseEdit edit;
        if (typed)
            QTest::keyClicks(&edit, input);
        else
            edit.setText(input);
        QCOMPARE(edit.text(), shown);
    }

    void typingInTheMiddleKeepsTheCaret() {
        UpperCaseEdit edit;
        edit.setText("ABCD");
        edit.setCursorPosition(2);
        QTest::keyClicks(&edit, "xy");
        QCOMPARE(edit.text(), QString("ABXYCD"));
        // Two characters inserted at position 2 leave the caret at 4, so upper-casing the text
        // does not move the caret to the end.
        QCOMPARE(edit.cursorPosition(), 4);
    }

    void saveWritesTheFile() {
        // The expected bytes keep the existing Font key and add the pilot keys after it.
        WriteFileBytes(IniPath(), "[General]\r\nFont=Courier New\r\n");
        TFPilot* pilot = OpenPilotScreen(IniPath());
        QVERIFY(pilot);
        pilot->EPilot->clear();
        QTest::keyClicks(pilot->EPilot, "mario rossi");
        pilot->EId->clear();
        QTest::keyClicks(pilot->EId, "amr123");
        pilot->EPilotN->clear();
        QTest::keyClicks(pilot->EPilotN, "42");
        QTest::mouseClick(pilot->BSave, Qt::LeftButton);
        QCOMPARE(ReadFileBytes(IniPath()),
                 QByteArray("[General]\r\nFont=Courier New\r\nPilot=MARIO ROSSI\r\nPilotID=AMR123\r\nPilotNum=42\r\n"));
        QCOMPARE(Edits(pilot), QStringList({"MARIO ROSSI", "AMR123", "42"}));

        // Unsaved edits go when the screen is left; the saved values come back.
        pilot->EPilot->setText("unsaved");
        window_->ShowScreen("TFOverView");
        window_->ShowScreen("TFPilot");
        QCOMPARE(Edits(pilot), QStringList({"MARIO ROSSI", "AMR123", "42"}));

        // The next start reads the new values.
        window_.reset();
        // A second window on the same file loads the saved values into its context without being
        // shown.
        TFMain next(dm_, IniPath().toStdString());
        QCOMPARE(next.Context().pilotName, std::string("MARIO ROSSI"));
        QCOMPARE(next.Context().pilotId, std::string("AMR123"));
        QCOMPARE(next.Context().pilotNumber, std::string("42"));
    }

    // Saved pilot data reach the next log prepared in the same run.
    void savedPilotDataReachTheNextLog() {
        const QString start = QDir::currentPath();
        // Report.log is written to the current directory, so that directory is switched here and
        // restored before any check can fail and leave it changed.
        QVERIFY(QDir::setCurrent(dir_->path()));
        WriteFileBytes(IniPath(), "[General]\r\nPilot=ANNA\r\n");
        TFPilot* pilot = OpenPilotScreen(IniPath());
        QVERIFY(pilot);
        // The values are set rather than typed, and the edits still upper-case them, as the log
        // checks show.
        pilot->EPilot->setText("mario rossi");
        pilot->EId->setText("amr123");
        pilot->EPilotN->setText("42");
        QTest::mouseClick(pilot->BSave, Qt::LeftButton);

        window_->ShowScreen("TFSelect");
        auto* select = window_->Registry().Find<TFSelect>();
        QTest::mouseClick(select->LMDRADIOItems->button(TFSelect::kWinPlanner), Qt::LeftButton);
        select->FileOpen->setText(QString(TESTS_DIR) + "/navlog/fixtures/wp_basic.txt");
        // This click prepares the log from the chosen WinPlanner fixture, using the pilot data
        // saved above.
        QTest::mouseClick(select->LMDSpeedButton1, Qt::LeftButton);
        const QByteArray log = ReadFileBytes(dir_->path() + "/Report.log");
        QDir::setCurrent(start);
        // The whole log is passed as the failure message so that a mismatch prints it.
        QVERIFY2(log.contains("\r\nPilot          :MARIO ROSSI\r\n"), log.constData());
        // The id and the number share one line, separated by a single space.
        QVERIFY(log.contains("\r\nPrepared by:AMR123 42\r\n"));
    }

    void anEmptyEditIsStoredEmptyNotNone() {
        TFPilot* pilot = OpenPilotScreen(IniPath());
        QVERIFY(pilot);
        pilot->EId->clear();
        QTest::mouseClick(pilot->BSave, Qt::LeftButton);
        window_.reset();
        TFMain next(dm_, IniPath().toStdString());
        QCOMPARE(next.Context().pilotName, std::string("NONE"));
        // The cleared id is stored as an empty value and reads back empty rather than NONE, while
        // the untouched name keeps NONE.
        QCOMPARE(next.Context().pilotId, std::string());
    }

    void refusedWriteShowsUnableToWrite() {
        // This folder is never created, so the save cannot write the file.
        const QString ini = dir_->path() + "/missing-folder/Kestrova.INI";
        TFPilot* pilot = OpenPilotScreen(ini);
        QVERIFY(pilot);
        ModalSeen seen;
        // Set up before the click, because the error box is modal; the helper closes it and
        // records its title, text, icon and buttons.
        CloseNextModal(seen);
        QTest::mouseClick(pilot->BSave, Qt::LeftButton);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, "Unable to write to " + ini);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The screen stays as it was and usable.
        QCOMPARE(Edits(pilot), QStringList({"NONE", "NONE", "NONE"}));
        QVERIFY(pilot->isVisible());
        // A failed save leaves no partial file behind.
        QVERIFY(!QFile::exists(ini));
    }
};

QTEST_MAIN(PilotTest)
#include "pilot_test.moc"
