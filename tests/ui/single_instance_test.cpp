/*
 * Checks the one-instance rule with real program processes, started offscreen from
 * KESTROVA_GUI_BIN and sharing this test's private TMPDIR, where the instance socket and lock
 * live. In two tests this process is itself the first instance, through SingleInstance::Claim. In
 * the first, a second start exits at once with code 0 and raises the minimized window. In the
 * second, file names given on later starts arrive through OpenRequested as absolute paths. The
 * third test kills a running instance and checks that the stale socket and lock do not stop the
 * next start from taking over. The first instance can only answer while this process's event loop
 * runs, which the QTRY_ waits provide.
 */
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/platform.h"
#include "ui/single_instance.h"
#include "ui/tdm.h"
#include "ui/tfmain.h"

using namespace kestrova::ui;

// Real kestrova processes against one private temporary directory, which is
// where the program keeps its instance lock and socket.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    // Shared by the test process and every child, so all of them find the same socket.
    QTemporaryDir temp_;
    // The path the socket is expected to have, computed in initTestCase.
    QString socketPath_;

    // Returns the process without waiting; the caller owns it, and QProcess kills a still-running
    // child when destroyed.
    std::unique_ptr<QProcess> Start(const QStringList& files = {}, const QString& folder = QString()) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same TMPDIR as this process, so the child looks for the instance at socketPath_.
        env.insert("TMPDIR", temp_.path());
        // Needs no display; windows are drawn offscreen.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(env);
        // The child's error output goes to the test log; its standard output is captured.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Relative file names on the command line are resolved against this folder.
        if (!folder.isEmpty()) process->setWorkingDirectory(folder);
        // Each start uses a settings file inside temp_, never the user's own.
        process->start(KESTROVA_GUI_BIN, QStringList({"--settings", temp_.path() + "/Kestrova.INI"}) + files);
        return process;
    }

    // True only if a server accepts a connection within 200 ms; the connection is dropped at once.
    static bool Answers(const QString& path) {
        QLocalSocket socket;
        socket.connectToServer(path);
        const bool up = socket.waitForConnected(200);
        socket.abort();
        return up;
    }

private slots:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        // Set before SystemTempDirectory is called, so it resolves to temp_.
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
        // The string is joined without a separator, so the socket name is appended directly to
        // what SystemTempDirectory returns.
        socketPath_ = QString::fromLocal8Bit(kestrova::platform::SystemTempDirectory().c_str()) + "kestrova.instance";
    }

    void secondStartRaisesTheFirstAndEnds() {
        // This test process is the first instance.
        SingleInstance first;
        QVERIFY(first.Claim());
        QCOMPARE(first.SocketPath(), socketPath_);
        TDM dm;
        TFMain window(dm, (temp_.path() + "/Kestrova.INI").toStdString());
        // A raise request from a later start brings this window forward.
        connect(&first, &SingleInstance::RaiseRequested, &window, &TFMain::BringToFront);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMinimized();
        // Minimizing may be applied later, so the QTRY macro polls until it shows.
        QTRY_VERIFY(window.isMinimized());

        QElapsedTimer clock;
        clock.start();
        auto second = Start();
        QVERIFY(second->waitForStarted());
        // Keep our event loop running so the first instance can answer.
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 15000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // A second start that ended only because of a timeout would take much longer than 10 s.
        QVERIFY2(clock.elapsed() < 10000, "the second start should end at once");
        // The raise request restored the minimized window.
        QTRY_VERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    void secondStartHandsItsFilesOver() {
        SingleInstance first;
        QVERIFY(first.Claim());
        // The spies count signals without any window attached.
        QSignalSpy raised(&first, &SingleInstance::RaiseRequested);
        QSignalSpy opened(&first, &SingleInstance::OpenRequested);
        // Named as a file manager gives them, relative to the second start's
        // folder; a file name may hold a line break.
        QTemporaryDir there;
        // A name with a line break and a non-ASCII letter must reach the first instance unchanged.
        const QString odd = QStringLiteral("plan\nwith break \u00e8.fpf");
        // Given as relative names, started in the folder there.
        auto second = Start({"route.flt", odd}, there.path());
        QVERIFY(second->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 15000);
        QCOMPARE(second->exitCode(), 0);
        // One request carrying both files.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(raised.count(), 1);
        // canonicalPath resolves symbolic links in the temporary path, as the handed-over paths
        // are expected to be resolved.
        const QString base = QDir(there.path()).canonicalPath();
        // The first argument of the first signal: both names made absolute, in command-line order.
        QCOMPARE(opened.first().first().toStringList(), QStringList({base + "/route.flt", base + "/" + odd}));

        // A start without files only raises.
        auto third = Start();
        QVERIFY(third->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(third->state() == QProcess::NotRunning, 15000);
        // The third start raised again.
        QTRY_COMPARE(raised.count(), 2);
        // Gives a late OpenRequested time to arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(opened.count(), 1);
    }

    // A killed instance leaves its socket and lock behind.
    void crashedInstanceDoesNotBlockTheNextStart() {
        auto crashed = Start();
        QVERIFY(crashed->waitForStarted());
        // Waits until the child answers, so it is known to be the running instance before it is
        // killed.
        QTRY_VERIFY_WITH_TIMEOUT(Answers(socketPath_), 15000);
        // kill ends the child without letting it clean up.
        crashed->kill();
        QVERIFY(crashed->waitForFinished());
        // What the crash left behind.
        QVERIFY(QFile::exists(socketPath_));
        QVERIFY(QFile::exists(socketPath_ + ".lock"));
        // The socket file exists, but nothing is listening on it.
        QVERIFY(!Answers(socketPath_));

        auto next = Start();
        QVERIFY(next->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Answers(socketPath_), 15000);
        // The start after the crash became the instance instead of exiting.
        QVERIFY2(next->state() == QProcess::Running, "the start after a crash must keep running");

        // And it is now the one that answers later starts.
        auto third = Start();
        // A later start hands over to the new instance and ends on its own.
        QVERIFY(third->waitForFinished(15000));
        QCOMPARE(third->exitStatus(), QProcess::NormalExit);
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);

        // Stops the remaining instance so it does not outlive the test.
        next->kill();
        next->waitForFinished();
    }
};

// Builds the application object and runs every private slot as a test.
QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
