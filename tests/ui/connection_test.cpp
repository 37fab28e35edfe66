/*
 * Drives the main window's Connection screen with Qt Test against a simulator child process,
 * checking its layout, its three toolbar buttons, the resume question, the record file FS98.log in
 * a private work folder, and the memo and altitude chart that show it. Each slot runs between
 * init, which makes fresh folders and enters the work folder, and cleanup, which destroys the
 * window before closing the IPC link and leaving the folder. Open builds the window and collects
 * every title change into titles_, which the tests poll with QTRY macros to follow the recorder
 * thread. StartSimulator, StartSimulatorWhileRetried and Fly feed the simulator scripts of set,
 * press and await commands built from Versions, Waypoint and kEnd. With KESTROVA_FGBRIDGE defined,
 * two more slots cover the FlightGear bridge; main with --picture FOLDER saves a screenshot
 * instead of running the tests.
 */
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "../simlink/test_support.h"
#ifdef KESTROVA_FGBRIDGE
#include <signal.h>

#include <cerrno>

#include "../fgbridge/fake_flightgear.h"
#endif
#include "core/app_context.h"
#include "simlink/flight_record_file.h"
#include "simlink/ipc_client.h"
#include "simlink/recorder.h"
#include "ui/altitude_chart.h"
#include "ui/tdm.h"
#include "ui/tfconnection.h"
#include "ui/tfmain.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::ui;
using namespace std::chrono_literals;

namespace {

// Whole window titles the recorder reports, compared against titles_: kConnected once the link is
// made, kPrepared once the end key has closed the record, kThreadError once a reply came too late.
const QString kConnected = "Altamarinola Reporter 2002 -->Connected with FS98  IPC 2.690b";
const QString kPrepared = "Altamarinola Reporter 2002 -->file prepared by thread";
const QString kThreadError = "Altamarinola Reporter 2002 -->error in thread FS2000";

// The stand-in's versions (FS98, 2.690b) and a waypoint at an altitude in
// whole metres: the record's field 4 is metres x 3.281, truncated.
std::string Versions() { return "set 0x3304 u32 0x26900002\nset 0x3308 u16 1\n"; }
// Sets the minute and then the altitude twice, as a 64-bit value holding the metres in its upper
// 32 bits (100 m gives 100 << 32 = 429496729600) and as a 32-bit value, then presses waypoint and
// awaits it before the script goes on. The record then holds 100 m as 328 ft (100 x 3.281 = 328.1,
// truncated) and 1000 m as 3281 ft.
std::string Waypoint(int minute, long long metres) {
    return "set 0x0239 u8 " + std::to_string(minute) + "\nset 0x0570 s64 " + std::to_string(metres << 32) +
           "\nset 0x0574 s32 " + std::to_string(metres) + "\npress waypoint\nawait waypoint\n";
}
// Closes a script: after the end key the recorder writes kPrepared to the title and stops
// recording.
const std::string kEnd = "press end\nawait end\n";

}  // namespace

// Each private slot is one test; TakePicture is public so that main can call it outside
// QTest::qExec.
class ConnectionTest : public QObject {
    Q_OBJECT

private:
    // Fresh root and work folders per test; Work() and RecordPath() are only valid between init
    // and cleanup.
    std::unique_ptr<test::PrivateDirs> dirs_;
    // The current folder before init, put back by cleanup, since the screen writes FS98.log into
    // the current folder.
    QString oldDirectory_;
    TDM dm_;
    // Owns the screen; cleanup and the quitting tests reset it to end the recorder.
    std::unique_ptr<TFMain> window_;
    // Borrowed from window_; set to null whenever window_ is reset so that no test reaches a
    // destroyed screen.
    TFConnection* screen_ = nullptr;
    // Every window title in the order it was set; tests match whole sequences, so init clears it.
    QStringList titles_;
    // Set when a title change arrives off the GUI thread; the recording tests require it to stay
    // false.
    bool titleOffThread_ = false;
    // How many times the resume question was asked through the hook Open installs.
    int questions_ = 0;

    QString Work() const { return QString::fromStdString(dirs_->Work()); }
    // Path of the record the recorder writes and the two viewers read, e.g. WORK/FS98.log.
    QString RecordPath() const { return Work() + "/FS98.log"; }

    // The main window on the Connection screen, started in the work folder.
    // The resume question is answered with `resume` and counted (without it
    // the screen asks in its own box); the recorder polls fast so that the
    // tests stay short.
    bool Open(std::optional<bool> resume = false) {
        window_ = std::make_unique<TFMain>(dm_, (dirs_->Root() + "/Kestrova.INI"));
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) return false;
        window_->ShowScreen("TFConnection");
        screen_ = window_->Registry().Find<TFConnection>();
        // With std::nullopt no hook is installed and the screen shows its real Yes/No box, which
        // resumeQuestionBox checks.
        if (resume) {
            screen_->askResume = [this, answer = *resume] {
                ++questions_;
                return answer;
            };
        }
        // A colon between the two numbers of the first field, so that records start like "0:1,".
        screen_->recorderOptions.timeSeparator = ':';
        // Short poll and retry pauses keep the stall and restart tests within their QTRY
        // time-outs.
        screen_->recorderOptions.pollPause = 100ms;
        screen_->recorderOptions.retryPause = 100ms;
        // Connected after ShowScreen, so titles set while the window opens are not collected; the
        // lambda runs in the emitting thread, which lets it notice an off-thread title.
        connect(window_.get(), &QWidget::windowTitleChanged, this, [this](const QString& title) {
            if (QThread::currentThread() != qApp->thread()) titleOffThread_ = true;
            titles_ << title;
        });
        return screen_ != nullptr;
    }

    // Launches the simulator reading commands from its standard input ("-"), waits until it can be
    // reached, then sends the version values and waits for their echo before the caller's script,
    // so a Connect click can never read them unset. Returns null if either wait fails.
    std::unique_ptr<test::Child> StartSimulator(const std::string& commands = {}) {
        auto sim = std::make_unique<test::Child>(std::vector<std::string>{KESTROVA_SIM, "-"});
        if (!test::WaitForSimulator()) return nullptr;
        // The versions are in place before anyone can connect.
        sim->Send(Versions() + "echo versions set\n");
        if (!sim->WaitForOutput("versions set")) return nullptr;
        sim->Send(commands);
        return sim;
    }

    // A simulator that comes up while the recorder keeps retrying: its
    // versions are in place before it serves, or the retry could read them unset.
    std::unique_ptr<test::Child> StartSimulatorWhileRetried(const std::string& commands) {
        // The versions go first in a scenario file the simulator reads at start, since no input
        // can be sent before a retrying recorder finds it.
        const std::string scenario = dirs_->Root() + "/back.txt";
        test::WriteFile(scenario, Versions() + commands);
        return std::make_unique<test::Child>(std::vector<std::string>{KESTROVA_SIM, scenario});
    }

    // A whole flight: connect, the waypoints at these altitudes, the end key.
    void Fly(const std::vector<long long>& metres, bool resume) {
        // Open(resume) installs a hook that answers resume, so each flight asks exactly one
        // question.
        QVERIFY(Open(resume));
        std::string commands = "await connect\n";
        // Waypoint i is taken at minute i, so the lines start "0:0", "0:1" and so on.
        for (size_t i = 0; i < metres.size(); ++i) commands += Waypoint(static_cast<int>(i), metres[i]);
        auto sim = StartSimulator(commands + kEnd);
        QVERIFY(sim);
        // No further commands follow the script; the simulator ends after the end key once the
        // link is closed.
        sim->CloseInput();
        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        // The click only starts the recorder thread; the title shows when the record is prepared,
        // and Recording() turns false somewhat later.
        QTRY_VERIFY_WITH_TIMEOUT(titles_.contains(kPrepared), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen_->Recording(), 5000);
        QCOMPARE(sim->Wait(), 0);  // it ends once the recorder closed its link
    }

    // The modal is closed from inside the click's event loop, so CloseNextModal must be armed
    // first. Returns an empty string on success so that QCOMPARE against QString() prints the
    // reason on failure.
    QString ClickExpectingModal(QToolButton* button, ModalSeen& seen) {
        CloseNextModal(seen);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!seen.seen) return "no message box";
        return {};
    }

private slots:
    void init() {
        dirs_ = std::make_unique<test::PrivateDirs>();
        oldDirectory_ = QDir::currentPath();
        // The screen writes and reads FS98.log relative to the current folder, so each test enters
        // its own work folder.
        QVERIFY(QDir::setCurrent(Work()));
        titles_.clear();
        titleOffThread_ = false;
        questions_ = 0;
    }

    void cleanup() {
        // The window goes first, ending any recorder before the link is closed and the folders are
        // removed under it.
        window_.reset();
        screen_ = nullptr;
        // Closes the shared IPC link in case a test left it open.
        IpcClose();
        QDir::setCurrent(oldDirectory_);
        dirs_.reset();
    }

    void screenLayout() {
        QVERIFY(Open());
        QCOMPARE(screen_->windowTitle(), QString("Connection"));
        QCOMPARE(screen_->ControlBar1->objectName(), QString("ControlBar1"));
        // Fixed geometry the tests pin: a 67-pixel bar at the top, three 100 x 48 buttons at x =
        // 11, 124 and 237.
        QCOMPARE(screen_->ControlBar1->height(), 67);
        QCOMPARE(screen_->ControlBar1->geometry().top(), 0);
        struct Row {
            QToolButton* button;
            const char* name;
            int x;
            const char* tip;
        };
        // Each button's tooltip is also its accessible name once trimmed; "View Graph " keeps its
        // trailing space in the tooltip only.
        const Row rows[] = {
            {screen_->LMDSpeedButton2, "LMDSpeedButton2", 11, "Connect to FSim"},
            {screen_->LMDSpeedButton1, "LMDSpeedButton1", 124, "View Graph "},
            {screen_->LMDSpeedButton3, "LMDSpeedButton3", 237, "View Generated File"},
        };
        for (const Row& row : rows) {
            QCOMPARE(row.button->objectName(), QString(row.name));
            QCOMPARE(row.button->parentWidget(), screen_->ControlBar1);
            QCOMPARE(row.button->x(), row.x);
            QCOMPARE(row.button->size(), QSize(100, 48));
            QCOMPARE(row.button->toolTip(), QString(row.tip));
            QCOMPARE(row.button->accessibleName(), QString(row.tip).trimmed());
            QVERIFY(!row.button->icon().isNull());
            // Buttons show icons only: either no text or a style that hides it.
            QVERIFY(row.button->text().isEmpty() || row.button->toolButtonStyle() == Qt::ToolButtonIconOnly);
        }
        QCOMPARE(screen_->StatusBar1->objectName(), QString("StatusBar1"));
        // The status bar reaches the screen's bottom edge.
        QCOMPARE(screen_->StatusBar1->geometry().bottom(), screen_->rect().bottom());
        QVERIFY(!screen_->StatusBar1->isSizeGripEnabled());  // a screen's bar cannot resize the window
        QCOMPARE(screen_->Memo1->objectName(), QString("Memo1"));
        QCOMPARE(screen_->Chart1->objectName(), QString("Chart1"));
        // Memo and chart stay hidden until one of the viewer buttons is pressed.
        QVERIFY(screen_->Memo1->isHidden());
        QVERIFY(screen_->Chart1->isHidden());
        QCOMPARE(screen_->Chart1->Title(), QString("Altitudes"));
        QCOMPARE(screen_->Chart1->XAxisTitle(), QString("Checkpoint"));
        QCOMPARE(screen_->Chart1->YAxisTitle(), QString("Altitude (ft)"));
        QCOMPARE(screen_->Chart1->SeriesCount(), 0);
        // Round axes before the first flight.
        QCOMPARE(screen_->Chart1->XRange(), QPointF(0, 1));
        // Before any record is charted the axes run 0..1 and 0..1000;
        // emptyRecordGivesEmptyMemoAndEmptySeries expects the same Y range for an empty series.
        QCOMPARE(screen_->Chart1->YRange(), QPointF(0, 1000));
    }

    void noSimulatorShowsFsNotRunning() {
        QVERIFY(Open());
        // An existing record, used to prove a failed Connect neither truncates nor appends to it.
        WriteFileBytes(RecordPath(), "old\r\n");
        ModalSeen seen;
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton2, seen), QString());
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, QString("FS not Running"));
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The error comes before the resume question, so the hook is never called and
        // ResumeConnection stays 0.
        QCOMPARE(questions_, 0);
        // No simulator: no answer was taken.
        QCOMPARE(screen_->ResumeConnection(), uint8_t{0});
        QVERIFY(!screen_->Recording());
        QCOMPARE(ReadFileBytes(RecordPath()), QByteArray("old\r\n"));
        // No connection title was set.
        QCOMPARE(window_->windowTitle(), TFMain::DefaultTitle());
    }

#ifdef KESTROVA_FGBRIDGE
    // FlightGear up and no simulator window: Connect starts the bridge (the
    // real program, reading a fake FlightGear), which ends with the program.
    void connectStartsTheFlightGearBridge() {
        // A FlightGear answering on a local port; the bridge program is pointed at it below
        // through the screen's options.
        fg::FakeFlightGear flightGear;
        fg::FakeFlightGearServer server(flightGear);
        QVERIFY(server.Port() != 0);
        QVERIFY(Open());
        screen_->flightGear.Options().port = server.Port();
        screen_->flightGear.Options().bridge = KESTROVA_FGBRIDGE;
        screen_->flightGear.Options().wait = 30s;  // for a busy test machine; the link comes far sooner
        // Only the FlightGear path can connect: no simulator window exists.
        QVERIFY(!FindSimulatorWindow(kFsInfo.windowClass));
        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        // (The fake gives no FlightGear version.)
        QTRY_VERIFY_WITH_TIMEOUT(titles_.contains("Altamarinola Reporter 2002 -->Connected with Any  IPC 0.000"), 10000);
        QCOMPARE(questions_, 1);
        QVERIFY(screen_->Recording());
        // The bridge's process id, checked after quitting.
        const long bridge = screen_->flightGear.BridgeId();
        QVERIFY(bridge != 0);
        QTRY_VERIFY_WITH_TIMEOUT(!flightGear.Shown().empty(), 10000);  // the welcome reached FlightGear

        // Quitting: the recorder closes its link, then the bridge is ended and reaped.
        window_.reset();
        screen_ = nullptr;
        QVERIFY(!TTest2000::AnyRunning());
        QVERIFY(!FindSimulatorWindow(kFsInfo.windowClass));
        // kill with signal 0 only tests whether the process exists; -1 with ESRCH means the bridge
        // was ended and reaped, not left running or as a zombie.
        QCOMPARE(::kill(static_cast<pid_t>(bridge), 0), -1);
        QCOMPARE(errno, ESRCH);
    }

    // Without FlightGear: the old message, without waiting out the bound, and no bridge left.
    void connectWithoutFlightGearShowsFsNotRunning() {
        QVERIFY(Open());
        // A port with nothing listening, so the connect attempt fails at once.
        screen_->flightGear.Options().port = fg::ClosedPort();
        screen_->flightGear.Options().bridge = KESTROVA_FGBRIDGE;
        screen_->flightGear.Options().wait = 60s;
        ModalSeen seen;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton2, seen), QString());
        // The 60 s wait is a bound, not a delay: a refused port must end the attempt well before
        // it.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QCOMPARE(seen.text, QString("FS not Running"));
        QCOMPARE(questions_, 0);
        QVERIFY(!screen_->Recording());
        // No bridge was started, or it was ended before the message.
        QCOMPARE(screen_->flightGear.BridgeId(), 0L);
    }
#endif

    // Two waypoints from the stand-in: the titles, the file, the chart.
    void recordsTwoWaypointsAndShowsThem() {
        // 100 m and 1000 m become 328 ft and 3281 ft in field 4 of the two lines.
        Fly({100, 1000}, false);
        // Fly's QVERIFYs only leave Fly, so the test checks for a failure before going on.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(questions_, 1);
        QCOMPARE(screen_->ResumeConnection(), uint8_t{0});
        // Exactly two titles, connected then prepared; a retry or error would add more.
        QCOMPARE(titles_, QStringList({kConnected, kPrepared}));
        QVERIFY(!titleOffThread_);
        QCOMPARE(window_->windowTitle(), kPrepared);

        const QByteArray record = ReadFileBytes(RecordPath());
        const QList<QByteArray> lines = record.split('\n');
        // Splitting "line1\r\nline2\r\n" at '\n' gives two lines ending in '\r' and an empty
        // third.
        QCOMPARE(lines.size(), 3);  // two lines ended by CR LF
        QVERIFY(lines[0].startsWith("0:0,0,0,328,") && lines[0].endsWith("\r"));
        QVERIFY(lines[1].startsWith("0:1,0,0,3281,") && lines[1].endsWith("\r"));

        // View Generated File shows the record in the memo without its CRs and hides the chart.
        QTest::mouseClick(screen_->LMDSpeedButton3, Qt::LeftButton);
        QVERIFY(screen_->Memo1->isVisible());
        QVERIFY(screen_->Chart1->isHidden());
        QCOMPARE(screen_->Memo1->toPlainText(),
                 QString::fromLatin1(lines[0].chopped(1) + "\n" + lines[1].chopped(1)));

        // View Graph hides the memo and adds one red series: x is the line index, y field 4,
        // labels the index.
        QTest::mouseClick(screen_->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY(screen_->Memo1->isHidden());
        QVERIFY(screen_->Chart1->isVisible());
        QCOMPARE(screen_->Chart1->SeriesCount(), 1);
        QCOMPARE(screen_->Chart1->SeriesPoints(0), QList<QPointF>({{0, 328}, {1, 3281}}));
        QCOMPARE(screen_->Chart1->SeriesLabels(0), QStringList({"0", "1"}));
        QCOMPARE(screen_->Chart1->SeriesColor(0), QColor(Qt::red));
        // Each label stands just above its own point, not under the marker.
        const auto labelsAbovePoints = [this] {
            for (const QPointF& offset : screen_->Chart1->SeriesLabelOffsets(0))
                if (qAbs(offset.x()) > 1 || offset.y() > -8 || offset.y() < -30) return false;
            return true;
        };
        QTRY_VERIFY(labelsAbovePoints());
        // Both points lie inside the ranges shown.
        QVERIFY(screen_->Chart1->XRange().x() <= 0 && screen_->Chart1->XRange().y() >= 1);
        // The Y range must go strictly above 3281 so the top point is not drawn on the edge.
        QVERIFY(screen_->Chart1->YRange().x() <= 328 && screen_->Chart1->YRange().y() > 3281);
    }

    // The record's own example, then the series piling up per click.
    void threeAltitudesThenSeriesPileUp() {
        QVERIFY(Open());
        // Field 5 of the third line is "> 50" and the first line has an extra comma in "Cessna,
        // 182"; neither keeps field 4 (1200, 3500, 3490) from being charted.
        WriteFileBytes(RecordPath(),
                       "14:5,260,0,1200,12,1013,240,6,15,87,Few 1/8,,,15:5,0,366,Cessna, 182,0,0\r\n"
                       "14:14,101,239,3500,25,1013,250,12,15,81,Few 2/8,,,15:14,0,1066,Cessna,0,0\r\n"
                       "14:23,97,263,3490,> 50,1013,260,18,15,74,Sct 3/8,,,15:23,0,1063,Cessna,0,0\r\n");
        QTest::mouseClick(screen_->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY(screen_->Chart1->isVisible());
        QCOMPARE(screen_->Chart1->SeriesCount(), 1);
        QCOMPARE(screen_->Chart1->SeriesPoints(0), QList<QPointF>({{0, 1200}, {1, 3500}, {2, 3490}}));
        QCOMPARE(screen_->Chart1->SeriesLabels(0), QStringList({"0", "1", "2"}));

        QTest::mouseClick(screen_->LMDSpeedButton3, Qt::LeftButton);
        QVERIFY(screen_->Memo1->isVisible());
        QVERIFY(screen_->Chart1->isHidden());
        // One block per line, with no empty block for the final CR LF.
        QCOMPARE(screen_->Memo1->document()->blockCount(), 3);
        // Each View Graph click reads the record again and adds a series; the second click gives
        // series 1 equal to series 0.
        QTest::mouseClick(screen_->LMDSpeedButton1, Qt::LeftButton);
        QCOMPARE(screen_->Chart1->SeriesCount(), 2);
        QCOMPARE(screen_->Chart1->SeriesPoints(1), screen_->Chart1->SeriesPoints(0));
        QVERIFY(screen_->Memo1->isHidden());
    }

    void emptyRecordGivesEmptyMemoAndEmptySeries() {
        QVERIFY(Open());
        // A file that exists but is empty, unlike the "no record" row where there is no file.
        WriteFileBytes(RecordPath(), "");
        screen_->Memo1->setPlainText("earlier text");
        QTest::mouseClick(screen_->LMDSpeedButton3, Qt::LeftButton);
        // The earlier memo text is replaced by the empty record.
        QCOMPARE(screen_->Memo1->toPlainText(), QString());
        QTest::mouseClick(screen_->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY(screen_->Chart1->isVisible());
        QCOMPARE(screen_->Chart1->SeriesCount(), 1);
        QVERIFY(screen_->Chart1->SeriesPoints(0).isEmpty());
        // An empty series leaves the Y range at its 0..1000 default.
        QCOMPARE(screen_->Chart1->YRange(), QPointF(0, 1000));
    }

    void recordThatCannotBeReadChangesNothing_data() {
        // The "empty line" row fails on the blank line between two good ones, and "not a number"
        // on "12a" in field 4; both rows write a file.
        QTest::addColumn<QByteArray>("record");  // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("no record") << QByteArray() << "Cannot open file %1/FS98.log";
        QTest::newRow("empty line") << QByteArray("1:2,3,4,1200\r\n\r\n1:4,3,4,1300\r\n")
                                    << "'' is not a valid integer value";
        QTest::newRow("not a number") << QByteArray("1:2,3,4,1200\r\n1:3,3,4,12a,5\r\n")
                                      << "'12a' is not a valid integer value";
    }

    void recordThatCannotBeReadChangesNothing() {
        QFETCH(QByteArray, record);
        QFETCH(QString, message);
        // Only the "Cannot open" message names the folder, e.g. "Cannot open file WORK/FS98.log".
        const QString expected = message.contains("%1") ? message.arg(Work()) : message;
        QVERIFY(Open());
        // An empty record means no file at all for this row.
        if (!record.isEmpty()) WriteFileBytes(RecordPath(), record);

        // View Graph: a message, and neither the memo nor the chart changes.
        screen_->Memo1->setPlainText("earlier text");
        screen_->Memo1->show();
        ModalSeen graph;
        // The failed View Graph adds no series, and the memo stays shown with its text.
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton1, graph), QString());
        QCOMPARE(graph.title, QString("Error"));
        QCOMPARE(graph.text, expected);
        QCOMPARE(screen_->Chart1->SeriesCount(), 0);
        QVERIFY(screen_->Memo1->isVisible());
        QVERIFY(screen_->Chart1->isHidden());
        QCOMPARE(screen_->Memo1->toPlainText(), QString("earlier text"));

        // Only the missing file is tried with View Generated File; the memo is hidden first to
        // show the click brings it back unchanged.
        if (record.isEmpty()) {
            // View Generated File: the memo is shown already and keeps its text.
            screen_->Memo1->hide();
            ModalSeen file;
            QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton3, file), QString());
            QCOMPARE(file.text, expected);
            QVERIFY(screen_->Memo1->isVisible());
            QCOMPARE(screen_->Memo1->toPlainText(), QString("earlier text"));
        }
    }

    // Yes keeps the old lines and adds the new one; No starts a new record.
    void resumeAppendsOrTruncates_data() {
        QTest::addColumn<bool>("resume");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void resumeAppendsOrTruncates() {
        QFETCH(bool, resume);
        // One line of an earlier flight; with Yes it must stay first and whole.
        const QByteArray old = "12:0,90,100,1500,10,1013,0,0,15,50,Haze,,,13:0,0,457,Old,0,0\r\n";
        WriteFileBytes(RecordPath(), old);
        Fly({50}, resume);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(questions_, 1);
        // ResumeConnection keeps the answer as 1 for Yes, 0 for No.
        QCOMPARE(screen_->ResumeConnection(), static_cast<uint8_t>(resume ? 1 : 0));
        const QByteArray record = ReadFileBytes(RecordPath());
        // Yes appends one line to the old one (2 newlines); No truncates to the new line (1).
        QCOMPARE(record.count('\n'), resume ? 2 : 1);
        QCOMPARE(record.startsWith(old), resume);
        QVERIFY(record.endsWith("\r\n"));
        // 50 m x 3.281 = 164.05, truncated to 164 ft; with Yes the new line starts right after the
        // old bytes.
        QVERIFY(record.mid(resume ? old.size() : 0).startsWith("0:0,0,0,164,"));  // 50 m
    }

    // The real question box: its text and buttons; closing it counts as No.
    void resumeQuestionBox() {
        // No hook, so Connect opens the screen's own question box.
        QVERIFY(Open(std::nullopt));
        auto sim = StartSimulator();
        QVERIFY(sim);
        ModalSeen seen;
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton2, seen), QString());
        QCOMPARE(seen.text, QString("Resume Broken Connection?"));
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        // Closing the box counts as No: nothing is resumed, but recording still starts.
        QCOMPARE(screen_->ResumeConnection(), uint8_t{0});
        QVERIFY(screen_->Recording());
    }

    // While a recorder holds the record: a second Connect is refused and the
    // viewers cannot open it; after the end key both work again.
    void whileRecording() {
        QVERIFY(Open());
        // The script stops after one waypoint at minute 7 with no end key, so the recorder keeps
        // the record open.
        auto sim = StartSimulator("await connect\n" + Waypoint(7, 300));
        QVERIFY(sim);
        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(titles_.contains(kConnected), 10000);
        QVERIFY(screen_->Recording());
        // Waits for the first CR LF, so the waypoint line is written before the viewers are tried.
        QTRY_VERIFY_WITH_TIMEOUT(test::ReadFile(dirs_->WorkFile("FS98.log")).find("\r\n") != std::string::npos,
                                 10000);

        ModalSeen second;
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton2, second), QString());
        QCOMPARE(second.title, QString("Error"));
        QCOMPARE(second.text, QString("A flight recorder is already running"));
        // A second Connect is refused before the question, so the count stays at 1.
        QCOMPARE(questions_, 1);

        ModalSeen file;
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton3, file), QString());
        // Both viewers fail to open the record while the recorder holds it, and the chart gets no
        // series.
        QCOMPARE(file.text, "Cannot open file " + RecordPath());
        ModalSeen graph;
        QCOMPARE(ClickExpectingModal(screen_->LMDSpeedButton1, graph), QString());
        QCOMPARE(graph.text, "Cannot open file " + RecordPath());
        QCOMPARE(screen_->Chart1->SeriesCount(), 0);

        // The end key is sent now; 300 m gives 984 ft (984.3 truncated) on a line starting "0:7".
        sim->Send(kEnd);
        sim->CloseInput();
        QTRY_VERIFY_WITH_TIMEOUT(titles_.contains(kPrepared), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen_->Recording(), 5000);
        QTest::mouseClick(screen_->LMDSpeedButton3, Qt::LeftButton);
        QVERIFY(screen_->Memo1->toPlainText().startsWith("0:7,0,0,984,"));
        QCOMPARE(sim->Wait(), 0);

        // Ended, a recorder may start again.
        auto next = StartSimulator("await connect\n" + kEnd);
        QVERIFY(next);
        next->CloseInput();
        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        QCOMPARE(questions_, 2);
        QTRY_VERIFY_WITH_TIMEOUT(titles_.count(kPrepared) == 2, 10000);
        QCOMPARE(next->Wait(), 0);
    }

    // A slow and then a vanished simulator: the title tells, the event loop
    // keeps turning, and a simulator started again is recorded from.
    void simulatorStallsAndDiesWhileTheGuiStaysResponsive() {
        QVERIFY(Open());
        // After the waypoint the simulator stalls replies for 2500 ms, longer than the 2000 ms
        // reply time-out.
        auto sim = StartSimulator("await connect\n" + Waypoint(1, 200) + "fault stall 2500\n");
        QVERIFY(sim);

        // A 20 ms timer measures the longest gap between its ticks; a blocked GUI thread would
        // show as a gap of 1500 ms or more.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        connect(&ticker, &QTimer::timeout, this, [&] {
            // The first tick only starts the clock, so only gaps between ticks count.
            if (ticks++ > 0) longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.restart();
        });
        ticker.start();
        sinceTick.start();

        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        // Replies later than the 2000 ms time-out: the recorder reports the error.
        QTRY_VERIFY_WITH_TIMEOUT(titles_.contains(kThreadError), 15000);
        // The simulator is killed between two waits; the recorder must keep retrying with the
        // title left at kThreadError.
        QTest::qWait(1500);
        sim->Kill(SIGKILL);
        sim->Wait();
        QTest::qWait(1500);
        QCOMPARE(window_->windowTitle(), kThreadError);
        QVERIFY(screen_->Recording());
        QVERIFY2(longestGap < 1500, qPrintable(QString("the event loop stood still for %1 ms").arg(longestGap)));
        // Over 3 s of waiting at 20 ms a working loop ticks about 150 times; more than 50 proves
        // the timer ran.
        QVERIFY(ticks > 50);

        // Started as a scenario file, since the recorder may connect before anything could be
        // sent.
        auto back = StartSimulatorWhileRetried("await connect\n" + Waypoint(2, 400) + kEnd);
        QTRY_VERIFY_WITH_TIMEOUT(titles_.contains(kPrepared), 20000);
        QCOMPARE(titles_.first(), kConnected);
        // The first and last two titles are connected, then connected and prepared after the
        // restart; errors may come between.
        QCOMPARE(titles_.mid(titles_.size() - 2), QStringList({kConnected, kPrepared}));
        QVERIFY(!titleOffThread_);
        QVERIFY2(longestGap < 1500, qPrintable(QString("the event loop stood still for %1 ms").arg(longestGap)));
        const std::string record = test::ReadFile(dirs_->WorkFile("FS98.log"));
        // Lines from both simulators: minute 1 from the first and minute 2 from the second, in one
        // record.
        QCOMPARE(std::count(record.begin(), record.end(), '\n'), 2);
        QCOMPARE(record.substr(0, 4), std::string("0:1,"));
        QCOMPARE(record.substr(record.find('\n') + 1, 4), std::string("0:2,"));
        QCOMPARE(back->Wait(), 0);
    }

    // Closing the program mid-flight ends the recorder: the lines written
    // stay whole, the record is let go, the link is closed.
    void quittingWhileRecording_data() {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("simulator answering") << false;
        QTest::newRow("simulator too slow") << true;
    }

    void quittingWhileRecording() {
        QFETCH(bool, stalled);
        QVERIFY(Open());
        // 600 m gives 1968 ft (1968.6 truncated), checked in the record after quitting.
        auto sim = StartSimulator("await connect\n" + Waypoint(3, 600) + (stalled ? "fault stall 2500\n" : ""));
        QVERIFY(sim);
        sim->CloseInput();
        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(test::ReadFile(dirs_->WorkFile("FS98.log")).find("\r\n") != std::string::npos,
                                 10000);
        // In the stalled row the quit happens while a reply is overdue.
        if (stalled) QTRY_VERIFY_WITH_TIMEOUT(titles_.contains(kThreadError), 15000);
        QVERIFY(TTest2000::AnyRunning());

        // close() runs the window's close handling before the destructor.
        window_->close();
        QElapsedTimer quitting;
        quitting.start();
        window_.reset();
        screen_ = nullptr;
        // Bounded by the link's time-outs, never a hang.
        QVERIFY2(quitting.elapsed() < 10000, qPrintable(QString("%1 ms").arg(quitting.elapsed())));
        QVERIFY(!TTest2000::AnyRunning());
        QVERIFY(!IpcIsOpen());
        const std::string record = test::ReadFile(dirs_->WorkFile("FS98.log"));
        // One whole line ending in CR LF: nothing half-written is left after the recorder ends.
        QCOMPARE(record.substr(0, 12), std::string("0:3,0,0,1968"));
        QCOMPARE(std::count(record.begin(), record.end(), '\n'), 1);
        QVERIFY(record.size() > 2 && record.substr(record.size() - 2) == "\r\n");
        // No recorder holds the record any more.
        QVERIFY(LoadFlightRecord(dirs_->Work()).size() == 1);
        // Only the answering simulator is checked for a clean exit code.
        if (!stalled) QCOMPARE(sim->Wait(), 0);  // the stand-in ends when the link closes
    }

public:
    // The README picture: the chart of the stand-in's demonstration flight,
    // recorded through the screen (about 20 s). Not a test: run the program
    // with --picture FOLDER. An empty string when the picture was saved.
    QString TakePicture(const QString& folder) {
        // Called outside QTest::qExec, so init and cleanup are run by hand; the scope guard runs
        // cleanup on every return.
        init();
        const auto done = qScopeGuard([this] { cleanup(); });
        if (!Open()) return "no main window";
        // The simulator's built-in demonstration flight gives six waypoints without a script.
        test::Child sim({KESTROVA_SIM, "--demo"});
        if (!test::WaitForSimulator()) return "no simulator";
        QTest::mouseClick(screen_->LMDSpeedButton2, Qt::LeftButton);
        // The flight takes about 20 s, so the wait allows up to 60 s for the record to be prepared
        // and the recorder to stop.
        if (!QTest::qWaitFor([this] { return titles_.contains(kPrepared) && !screen_->Recording(); }, 60000))
            return "the demonstration flight did not end";
        QTest::mouseClick(screen_->LMDSpeedButton1, Qt::LeftButton);
        if (screen_->Chart1->SeriesCount() != 1 || screen_->Chart1->SeriesPoints(0).size() != 6)
            return "not the six points of the demonstration flight";
        // Half a second for the chart to finish painting before the window is grabbed.
        QTest::qWait(500);
        const QString png = folder + "/screenshot-tfconnection.png";
        if (!window_->grab().save(png, "PNG")) return "cannot write " + png;
        return sim.Wait() == 0 ? QString() : "the simulator did not end";
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ConnectionTest test;
    // Exactly "--picture FOLDER" selects the screenshot; the exit status is 1 when TakePicture
    // names a problem.
    if (argc == 3 && QByteArray(argv[1]) == "--picture") {
        const QString problem = test.TakePicture(QString::fromLocal8Bit(argv[2]));
        if (!problem.isEmpty()) qWarning("%s", qPrintable(problem));
        return problem.isEmpty() ? 0 : 1;
    }
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "connection_test.moc"
