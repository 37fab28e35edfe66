/*
 * Exercises the log editor screen TFView inside a real main window. It covers byte-exact open and
 * save with .BAK backups and line ends, reload offers when the file changes on disk, and the
 * recent-files menu kept in Kestrova.INI. It also covers font settings, the status panels, Update
 * Log against a recorded FS98.log, and Send Log through a mail hand-off. Start replaces every
 * question and file dialog of the view with a lambda that records what was asked and takes the
 * answer from this object's queues; init empties those queues and makes a new temporary folder
 * current before each test. dm_ lasts for the whole run, while window_ is rebuilt by each test.
 */
#include <stdio.h>
#include <stdlib.h>

#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>

#include "platform/mail_handoff.h"
#include "ui/tdm.h"
#include "ui/tfmain.h"
#include "ui/tfview.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::ui;

namespace {

// A mail hand-off that keeps what it was given, or refuses it.
class RecordingMail : public platform::MailHandOff {
public:
    // bodies is held by reference, so the caller's list must outlive the hand-off.
    RecordingMail(QByteArrayList& bodies, bool accept) : bodies_(bodies), accept_(accept) {}
    // Records each body as raw bytes, including the empty one, and reports success only if accept_
    // is set.
    bool Send(std::string_view body) override {
        bodies_ << QByteArray(body.data(), static_cast<qsizetype>(body.size()));
        return accept_;
    }

private:
    QByteArrayList& bodies_;
    bool accept_;
};

// The flight of tests/review/fixtures/normal_flight.log, as the recorder wrote it.
QByteArray NormalFlightRecord() {
    // Every record line ends with the same aircraft fields; a fixed tail keeps the seven lines
    // below short.
    const QByteArray tail = ",Cessna Skylane RG, Altamarinola, I-KEST,41.8,12.2\r\n";
    // Seven records, each ending in CR LF; one Update Log test cuts off the last to leave six.
    return "9:2,163,0,15,> 50,1013,270,12,15,500,Few 1/8,N41 48' 0.00\",E12 14' 0.00\",11:2,0,5" + tail +
           "9:9,253,118,2980,25,1012,265,14,12,492,Sct 3/8,N41 44' 1.20\",E12 16' 3.00\",11:9,0,908" + tail +
           "9:24,310,121,4510,20,1012,280,18,9,475,Sct 3/8,N42 4' 0.00\",E11 50' 0.00\",11:24,0,1374" + tail +
           "9:45,321,125,4490,18.5,1011,290,20,9,451,Sct 4/8,N42 45' 0.00\",E11 6' 0.00\",11:45,0,1368" + tail +
           "9:52,343,119,3520,15,1011,300,16,10,443,Brk 5/8,N42 48' 0.00\",E10 20' 0.00\",11:52,0,1072" + tail +
           "9:58,355,110,2005,12.5,1010,310,10,12,436,Brk 5/8,N43 39' 0.00\",E10 24' 0.00\",11:58,0,611" + tail +
           "10:4,2,0,12,12.75,1010,315,8,14,430,Brk 6/8,N43 41' 0.00\",E10 23' 0.00\",12:4,0,4" + tail;
}

// Reads a whole file from REVIEW_FIXTURE_DIR.
QByteArray Fixture(const char* name) { return ReadFileBytes(QString(REVIEW_FIXTURE_DIR) + "/" + name); }

// The length is passed explicitly, so NUL bytes inside the string are kept.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

class TFViewTest : public QObject {
    Q_OBJECT

private:
    // The current test's folder; it is made the current folder in init.
    std::unique_ptr<QTemporaryDir> dir_;
    // The folder current at start, restored after every test.
    QString oldCurrent_;
    // One data module for the whole run; each window is built on it.
    TDM dm_;
    std::unique_ptr<TFMain> window_;
    QString nextOpen_;               // what the open dialog answers
    QString nextSave_;               // what the save dialog answers
    QStringList saveDialogPresets_;  // the file names the save dialog was opened with
    QStringList openDialogStarts_;   // the folders the open dialog started in
    QList<QMessageBox::StandardButton> answers_;  // to the unsaved-changes question
    // How often the unsaved-changes question was asked.
    int questions_ = 0;
    QStringList reloadQuestions_;     // file name, and " modified" when the text was
    QList<bool> reloadAnswers_;       // to the reload question; no when empty
    QStringList saveOverQuestions_;   // the files Save asked about
    QList<bool> saveOverAnswers_;     // to the save-over question; cancel when empty

    // Files the view opens and saves are named in the test's folder.
    QString Path(const QString& name) const { return dir_->path() + "/" + name; }
    // Each window reads and writes its settings here, so settings persist across a window rebuilt
    // within one test.
    QString IniPath() const { return Path("Kestrova.INI"); }

    // The main window in the work directory, on the log editor, with the
    // dialogs answered by the test.
    TFView* Start() {
        // A window built on the shared data module, with this test's settings file.
        window_ = std::make_unique<TFMain>(dm_, IniPath().toStdString());
        window_->show();
        // Clicks only reach an exposed window; a timeout gives null, which callers turn into a
        // failure.
        if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
        window_->ShowScreen("TFView");
        TFView* view = window_->Registry().Find<TFView>();
        // Records each folder the open dialog starts in and answers with nextOpen_; an empty
        // answer stands for Cancel.
        view->chooseOpenFile = [this](const QString& start) {
            openDialogStarts_ << start;
            return nextOpen_;
        };
        view->chooseSaveFile = [this](const QString& current) {
            saveDialogPresets_ << current;
            return nextSave_;
        };
        view->askSaveChanges = [this] {
            ++questions_;
            // With nothing queued the answer is Cancel, so an unplanned question stops the action.
            return answers_.isEmpty() ? QMessageBox::Cancel : answers_.takeFirst();
        };
        view->askReload = [this](const QString& file, bool modified) {
            reloadQuestions_ << file + (modified ? " modified" : "");
            // With nothing queued the answer is no.
            return !reloadAnswers_.isEmpty() && reloadAnswers_.takeFirst();
        };
        view->askSaveOverChanged = [this](const QString& file) {
            saveOverQuestions_ << file;
            // With nothing queued the answer is no, which cancels the save.
            return !saveOverAnswers_.isEmpty() && saveOverAnswers_.takeFirst();
        };
        return view;
    }

    // Queues the dialog's answer and then clicks the Open button, so the view takes its own open
    // path.
    void OpenThroughDialog(TFView* view, const QString& path) {
        nextOpen_ = path;
        QTest::mouseClick(view->open, Qt::LeftButton);
    }

    // Copies the list in its stored order, most recent first.
    QStringList MruPaths(TFView* view) {
        QStringList list;
        for (const std::string& p : view->mru().Paths()) list << QString::fromStdString(p);
        return list;
    }

    QStringList MenuCaptions(TFView* view) {
        // Tests rely on the menu filling itself on aboutToShow, so this signal is emitted before
        // the entries are read.
        emit view->mruMenu->aboutToShow();
        QStringList captions;
        for (QAction* action : view->mruMenu->actions())
            captions << (action->isSeparator() ? QString("-") : action->text() + (action->isEnabled() ? "" : " [off]"));
        return captions;
    }

    QAction* MenuEntry(TFView* view, const QString& path) {
        emit view->mruMenu->aboutToShow();
        for (QAction* action : view->mruMenu->actions())
            if (action->text().endsWith(" " + path)) return action;
        return nullptr;
    }

private slots:
    void initTestCase() {
        // Update Log reads times with the C locale's ":" separator.
        qputenv("LC_ALL", "C");
        // Saved once, before any test changes the current folder.
        oldCurrent_ = QDir::currentPath();
    }

    void init() {
        // A new folder under TMPDIR for each test, removed when dir_ is replaced.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir::setCurrent(dir_->path()));
        // Every answer queue and record starts empty, so nothing leaks from one test into the
        // next.
        nextOpen_.clear();
        nextSave_.clear();
        saveDialogPresets_.clear();
        openDialogStarts_.clear();
        answers_.clear();
        questions_ = 0;
        reloadQuestions_.clear();
        reloadAnswers_.clear();
        saveOverQuestions_.clear();
        saveOverAnswers_.clear();
    }

    void cleanup() {
        // Clears the modified flag first, so destroying the window asks no unsaved-changes
        // question that nobody would answer.
        if (window_) window_->Registry().Find<TFView>()->LMDMemo1->document()->setModified(false);
        window_.reset();
        QDir::setCurrent(oldCurrent_);
    }

    void toolBarAndStatusBar() {
        TFView* view = Start();
        QVERIFY(view);
        // Each control's object name and hint, checked together.
        const struct {
            QWidget* widget;
            const char* name;
            const char* hint;
        } controls[] = {{view->open, "open", "Open file"},
                        {view->Nuovo, "Nuovo", "New file"},
                        {view->LMDSpeedButton6, "LMDSpeedButton6", "Save"},
                        {view->LMDSpeedButton2, "LMDSpeedButton2", "Send Log"},
                        {view->fc, "fc", "Select Font"},
                        {view->fcs, "fcs", "Select Fontsize"},
                        {view->LMDSpeedButton1, "LMDSpeedButton1", "Update Log"}};
        for (const auto& c : controls) {
            QCOMPARE(c.widget->objectName(), QString(c.name));
            QCOMPARE(c.widget->toolTip(), QString(c.hint));
        }
        // The four icon-only buttons take their accessible names from their hints.
        for (QToolButton* icon : {view->open, view->Nuovo, view->LMDSpeedButton6, view->LMDSpeedButton2}) {
            QCOMPARE(icon->accessibleName(), icon->toolTip());
            QCOMPARE(icon->iconSize(), QSize(22, 22));  // the tool bar's own size, not the style's
        }
        QCOMPARE(view->LMDMemo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(view->LMDMemo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(view->LMDMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // The first six panels have fixed widths, in pixels.
        const int widths[] = {90, 70, 60, 55, 55, 55};
        for (int i = 0; i < 6; ++i) QCOMPARE(view->Panel(i)->width(), widths[i]);
        // The caret panels are live from the start; the lock panels keep their
        // captions where the window system cannot tell (offscreen).
        const QStringList texts = {"1:0", "1:1", "1", "Num:", "Caps:", "Scroll:", "Ins", ""};
        for (int i = 0; i < 8; ++i) QCOMPARE(view->Panel(i)->text(), texts[i]);

        // Each caption label focuses the combo box it names.
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text() == "Font:") QCOMPARE(label->buddy(), view->fc);
            if (label->text() == "FontSize:") QCOMPARE(label->buddy(), view->fcs);
        }
        // An empty list shows one disabled "(None)" entry.
        QCOMPARE(MenuCaptions(view), QStringList({"(None) [off]"}));
    }

    // Bytes above 127, a no-break space and a form feed come back unchanged.
    void openEditSaveTwiceKeepsTheFirstSaveAsBackup() {
        // The content is kept as raw bytes throughout the test.
        const QByteArray original = "NAVIGATION LOG\r\nTemp 15\xb0" "C\xa0ok\r\n\x0c" "end\r\n";
        WriteFileBytes(Path("Report.log"), original);
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        // The title shows the file name without its folder.
        QCOMPARE(view->windowTitle(), QString("Report.log"));
        QCOMPARE(QString::fromStdString(view->CurrentFileName()), Path("Report.log"));
        QCOMPARE(Bytes(view->EditorBytes()), original);
        // A freshly loaded file is not modified.
        QVERIFY(!view->LMDMemo1->document()->isModified());

        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "A");
        QVERIFY(view->LMDMemo1->document()->isModified());
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        // The caret sits at the start after opening, so the typed A comes first.
        const QByteArray first = "A" + original;
        QCOMPARE(ReadFileBytes(Path("Report.log")), first);
        // The backup replaces the extension with .BAK and holds the file as it was before the
        // save.
        QCOMPARE(ReadFileBytes(Path("Report.BAK")), original);
        QVERIFY(!view->LMDMemo1->document()->isModified());

        QTest::keyClicks(view->LMDMemo1, "B");
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QCOMPARE(ReadFileBytes(Path("Report.log")), "AB" + original);
        // The second backup holds the first save, so the backup is always the file just before the
        // latest save.
        QCOMPARE(ReadFileBytes(Path("Report.BAK")), first);
        // A file with a name is saved without asking for one.
        QVERIFY(saveDialogPresets_.isEmpty());
        // The open dialog was used once and started in the current folder.
        QCOMPARE(openDialogStarts_, QStringList({QDir::currentPath()}));
    }

    void lineEndsOfTheFileAreKept_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF, no end after the last line") << QByteArray("one\r\ntwo");
        QTest::newRow("LF only") << QByteArray("one\ntwo\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n\r\n");
        QTest::newRow("CR LF, LF and CR mixed") << QByteArray("one\r\ntwo\nthree\rfour\n\r\r\n");
        // The explicit length keeps the NULs that a C string would cut off.
        QTest::newRow("NULs") << QByteArray("a\0b\r\n\0\0\r\n", 10);
        // 768 bytes: every value from 255 down to 0, three times.
        QByteArray everyByte;
        for (int round = 0; round < 3; ++round)
            for (int b = 255; b >= 0; --b) everyByte += char(b);
        QTest::newRow("binary: every byte value") << everyByte;
    }

    // Opening and then saving without edits must give back the same bytes.
    void lineEndsOfTheFileAreKept() {
        QFETCH(QByteArray, bytes);
        WriteFileBytes(Path("log.txt"), bytes);
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("log.txt"));
        QCOMPARE(Bytes(view->EditorBytes()), bytes);
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QCOMPARE(ReadFileBytes(Path("log.txt")), bytes);
    }

    // The pilot edits one line of a file with mixed line ends, and adds one.
    void editedLinesKeepTheirNeighboursLineEnds() {
        // 21 bytes mixing CR LF, LF, lone CR and NULs.
        WriteFileBytes(Path("log.txt"), QByteArray("one\r\ntwo\nthree\r\0four\0", 21));
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("log.txt"));
        view->LMDMemo1->setFocus();
        // Down puts the caret at the start of line two, so "2:" is typed before "two".
        QTest::keyClick(view->LMDMemo1, Qt::Key_Down);
        QTest::keyClicks(view->LMDMemo1, "2:");
        QTest::keyClick(view->LMDMemo1, Qt::Key_End);
        // Return at the end of line two starts a new line after it.
        QTest::keyClick(view->LMDMemo1, Qt::Key_Return);
        QTest::keyClicks(view->LMDMemo1, "new");
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        // The break typed after "2:two" is written as LF, like the break that line already had;
        // the other lines keep theirs, making 27 bytes.
        QCOMPARE(ReadFileBytes(Path("log.txt")), QByteArray("one\r\n2:two\nnew\nthree\r\0four\0", 27));
    }

    void saveWithoutFileAsksForANameAndBacksUpWithoutExtension() {
        TFView* view = Start();
        QVERIFY(view);
        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "first");
        nextSave_.clear();  // cancelled: nothing written, the text stays
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        // Saving with no file asks for a name, starting from an empty one.
        QCOMPARE(saveDialogPresets_, QStringList({""}));
        // A cancelled save names no file.
        QVERIFY(view->CurrentFileName().empty());

        nextSave_ = Path("flight");
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QCOMPARE(ReadFileBytes(Path("flight")), QByteArray("first"));
        QCOMPARE(view->windowTitle(), QString("flight"));
        // A file named by Save also enters the recent list.
        QCOMPARE(MruPaths(view), QStringList({Path("flight")}));

        QTest::keyClicks(view->LMDMemo1, " second");
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        // Still two dialogs, so the save after naming asked for no name.
        QCOMPARE(saveDialogPresets_.size(), 2);
        QCOMPARE(ReadFileBytes(Path("flight")), QByteArray("first second"));
        // With no extension to replace, .BAK is appended.
        QCOMPARE(ReadFileBytes(Path("flight.BAK")), QByteArray("first"));
    }

    // Another program rewrote the open file: the watcher notices and the
    // pilot chooses; a version declined is not offered again.
    void changeOnDiskIsOfferedForReloading() {
        WriteFileBytes(Path("Report.log"), "old\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        // The yes is queued before the change, because the question may come as soon as the
        // watcher reports.
        reloadAnswers_ << true;
        WriteFileBytes(Path("Report.log"), "newer\r\n");
        // QTRY waits for the watcher's notice to be processed.
        QTRY_COMPARE(reloadQuestions_, QStringList({"Report.log"}));
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("newer\r\n"));
        // A reloaded text counts as unmodified.
        QVERIFY(!view->LMDMemo1->document()->isModified());

        // With unsaved changes the question says so; no keeps the text.
        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "mine ");
        WriteFileBytes(Path("Report.log"), "newest\r\n");
        QTRY_COMPARE(reloadQuestions_.size(), 2);
        QCOMPARE(reloadQuestions_[1], QString("Report.log modified"));
        // The queue is empty, so the answer is no and the pilot's edit stays, still on top of the
        // reloaded text.
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("mine newer\r\n"));
        QEvent activate(QEvent::WindowActivate);
        // Activating the window checks the disk again, but the declined version is not offered a
        // second time.
        QApplication::sendEvent(window_.get(), &activate);
        QTest::qWait(100);
        QCOMPARE(reloadQuestions_.size(), 2);

        // Replaced by a rename, as the program's own saves replace files.
        WriteFileBytes(Path("Report.new"), "renamed\r\n");
        // rename replaces the file with a new one, which a watcher on the old file could miss.
        QCOMPARE(::rename(qPrintable(Path("Report.new")), qPrintable(Path("Report.log"))), 0);
        reloadAnswers_ << true;
        QTRY_COMPARE(reloadQuestions_.size(), 3);
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("renamed\r\n"));
        WriteFileBytes(Path("Report.log"), "in place again\r\n");  // still watched
        // The fourth question shows the new file is still watched after the rename.
        QTRY_COMPARE(reloadQuestions_.size(), 4);
    }

    // The file changed while the pilot was on another screen (Select Plan
    // prepared a new Report.log): coming back, or back to the window, asks.
    void changeWhileAwayIsOfferedOnReturn() {
        WriteFileBytes(Path("Report.log"), "old\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        // While another screen is shown, changes are noted but not asked about.
        window_->ShowScreen("TFSelect");
        WriteFileBytes(Path("Report.log"), "prepared\r\n");
        QTest::qWait(100);
        QCOMPARE(reloadQuestions_, QStringList());  // not over another screen
        reloadAnswers_ << true;
        // Coming back asks at once, so there is no QTRY here.
        window_->ShowScreen("TFView");
        QCOMPARE(reloadQuestions_, QStringList({"Report.log"}));
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("prepared\r\n"));

        // Where no watcher told (another file system), activation looks.
        const QSignalBlocker noWatcher(view->findChild<QFileSystemWatcher*>());
        WriteFileBytes(Path("Report.log"), "again\r\n");
        QTest::qWait(100);
        QCOMPARE(reloadQuestions_.size(), 1);
        reloadAnswers_ << true;
        QEvent activate(QEvent::WindowActivate);
        // Activation compares the file on disk with what was loaded, and asks.
        QApplication::sendEvent(window_.get(), &activate);
        QCOMPARE(reloadQuestions_.size(), 2);
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("again\r\n"));
    }

    // Save over a file that changed since it was loaded asks first; Cancel
    // keeps the newer file, Save keeps it as the backup. The pilot's own
    // saves ask nothing.
    void saveOverAChangedFileAsksFirst() {
        WriteFileBytes(Path("Report.log"), "old\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "A");
        // Two saves of the pilot's own edits, which must raise no question.
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QTest::keyClicks(view->LMDMemo1, "B");
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QTest::qWait(100);
        // Both saves wrote; the disk now holds A and B before the original text.
        QCOMPARE(ReadFileBytes(Path("Report.log")), QByteArray("ABold\r\n"));
        QCOMPARE(saveOverQuestions_, QStringList());
        QCOMPARE(reloadQuestions_, QStringList());

        QTest::keyClicks(view->LMDMemo1, "C");
        // Written just before the click, so the save is the first to notice the change.
        WriteFileBytes(Path("Report.log"), "newer\r\n");  // before the watcher had its say
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QCOMPARE(saveOverQuestions_, QStringList({"Report.log"}));
        // The empty queue answers Cancel: the newer file stays and the backup still holds the
        // earlier save.
        QCOMPARE(ReadFileBytes(Path("Report.log")), QByteArray("newer\r\n"));
        QCOMPARE(ReadFileBytes(Path("Report.BAK")), QByteArray("Aold\r\n"));
        // The cancelled save leaves the text modified.
        QVERIFY(view->LMDMemo1->document()->isModified());

        saveOverAnswers_ << true;
        QTest::mouseClick(view->LMDSpeedButton6, Qt::LeftButton);
        QCOMPARE(saveOverQuestions_.size(), 2);
        QCOMPARE(ReadFileBytes(Path("Report.log")), QByteArray("ABCold\r\n"));
        // Saving over the changed file keeps the newer version as the backup.
        QCOMPARE(ReadFileBytes(Path("Report.BAK")), QByteArray("newer\r\n"));
        QVERIFY(!view->LMDMemo1->document()->isModified());
    }

    void unreadableFileLeavesTheEditorAsItWas() {
        WriteFileBytes(Path("a.log"), "kept\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("a.log"));
        QVERIFY(QDir().mkdir(Path("folder.log")));  // a directory cannot be read as a file
        ModalSeen seen;
        CloseNextModal(seen);
        OpenThroughDialog(view, Path("folder.log"));
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, "Cannot open file " + Path("folder.log"));
        // The editor, the current file name and the recent list are all unchanged by the failed
        // open.
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("kept\r\n"));
        QCOMPARE(QString::fromStdString(view->CurrentFileName()), Path("a.log"));
        QCOMPARE(MruPaths(view), QStringList({Path("a.log")}));
    }

    void nineOpensKeepTheLastEightMostRecentFirst() {
        QStringList files;
        // Nine files, log1.txt to log9.txt, each holding its own number.
        for (int i = 1; i <= 9; ++i) {
            files << Path(QString("log%1.txt").arg(i));
            WriteFileBytes(files.last(), QByteArray::number(i));
        }
        // Same name as log5.txt but in capitals, with different content.
        WriteFileBytes(Path("LOG5.TXT"), "other case");
        TFView* view = Start();
        QVERIFY(view);
        for (const QString& file : files) OpenThroughDialog(view, file);
        // Only eight entries are kept, newest first, so log1.txt falls off.
        QCOMPARE(MruPaths(view), QStringList({files[8], files[7], files[6], files[5], files[4], files[3], files[2],
                                               files[1]}));

        // A listed file chosen again moves up, without a second entry; so
        // does its path in other letter case, spelt as it was opened.
        OpenThroughDialog(view, files[3]);
        QCOMPARE(MruPaths(view), QStringList({files[3], files[8], files[7], files[6], files[5], files[4], files[2],
                                               files[1]}));
        // The capitals path replaces the entry of log5.txt and is listed as typed.
        OpenThroughDialog(view, Path("LOG5.TXT"));
        QCOMPARE(MruPaths(view), QStringList({Path("LOG5.TXT"), files[3], files[8], files[7], files[6], files[5],
                                               files[2], files[1]}));
        // Matching the list ignores letter case, but opening reads the file actually named
        // LOG5.TXT.
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("other case"));

        // Captions: number as accelerator, then the path; then the clear entry.
        const QStringList captions = MenuCaptions(view);
        // Eight entries, a separator and Clear List.
        QCOMPARE(captions.size(), 10);
        QCOMPARE(captions[0], "&1 " + Path("LOG5.TXT"));
        QCOMPARE(captions[7], "&8 " + files[1]);
        QCOMPARE(captions[8], QString("-"));
        QCOMPARE(captions[9], QString("Clear List..."));

        // Choosing an entry opens it and moves it up.
        MenuEntry(view, files[6])->trigger();
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("7"));
        QCOMPARE(MruPaths(view).first(), files[6]);

        // The list reaches the settings file at the end, and the next start reads it.
        const QStringList expected = MruPaths(view);
        // Destroying the window writes the list to the settings file.
        window_.reset();
        const QByteArray ini = ReadFileBytes(IniPath());
        // The section holds keys H0 up, in list order, with CR LF line ends.
        QVERIFY2(ini.contains("[FView.MRUList]\r\nH0=" + files[6].toLatin1() + "\r\nH1=" +
                              Path("LOG5.TXT").toLatin1() + "\r\n"),
                 ini.constData());
        QVERIFY(ini.contains("H7=" + files[1].toLatin1() + "\r\n"));
        // No ninth key, since only eight entries are kept.
        QVERIFY(!ini.contains("H8="));
        // A new window on the same settings file reads the same list back.
        view = Start();
        QVERIFY(view);
        QCOMPARE(MruPaths(view), expected);
    }

    void deletedRecentFileLeavesTheListWhenChosen() {
        WriteFileBytes(Path("a.log"), "a");
        WriteFileBytes(Path("b.log"), "b");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("a.log"));
        OpenThroughDialog(view, Path("b.log"));
        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "edited ");
        // The file is deleted after being listed.
        QVERIFY(QFile::remove(Path("a.log")));
        // Choosing the missing entry drops it from the list and leaves the editor as it was, edits
        // included.
        MenuEntry(view, Path("a.log"))->trigger();
        QCOMPARE(MruPaths(view), QStringList({Path("b.log")}));
        QCOMPARE(Bytes(view->EditorBytes()), QByteArray("edited b"));
        QCOMPARE(QString::fromStdString(view->CurrentFileName()), Path("b.log"));
        // No unsaved-changes question, since no file was going to be opened.
        QCOMPARE(questions_, 0);  // nothing was going to replace the text
    }

    void clearListAsksFirst() {
        WriteFileBytes(Path("a.log"), "a");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("a.log"));
        int asked = 0;
        bool answer = false;
        // Counts each confirmation and answers with whatever answer holds at that moment.
        view->confirmClearList = [&] {
            ++asked;
            return answer;
        };
        emit view->mruMenu->aboutToShow();
        // The last action of the menu is Clear List.
        view->mruMenu->actions().last()->trigger();
        QCOMPARE(asked, 1);
        // A declined confirmation keeps the list.
        QCOMPARE(MruPaths(view), QStringList({Path("a.log")}));
        answer = true;
        emit view->mruMenu->aboutToShow();
        QCOMPARE(view->mruMenu->actions().last()->toolTip(), QString("Clear recent files list"));
        view->mruMenu->actions().last()->trigger();
        QCOMPARE(MruPaths(view), QStringList());
        QCOMPARE(MenuCaptions(view), QStringList({"(None) [off]"}));
    }

    void fontGoesToTheSettingsFileAndComesBack() {
        QStringList families;
        // Private system families are left out, since they cannot be chosen.
        for (const QString& f : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(f)) families << f;
        if (families.size() < 2) QSKIP("fewer than two fonts installed");
        const QString first = families.first();
        const QString second = families.last();
        // The stored name is in lower case, to show the match ignores case.
        WriteFileBytes(IniPath(), "[General]\r\nFont=" + first.toLower().toLatin1() + "\r\n");
        TFView* view = Start();
        QVERIFY(view);
        // Matched without regard to case, shown as installed.
        QCOMPARE(view->fc->currentText(), first);
        QCOMPARE(view->LMDMemo1->font().family(), first);

        view->fc->setCurrentIndex(view->fc->findText(second));
        QCOMPARE(view->LMDMemo1->font().family(), second);
        // The chosen font moves to the top of the combo box, which can happen after the current
        // event, hence QTRY.
        QTRY_COMPARE(view->fc->itemText(0), second);  // recent fonts first
        QCOMPARE(view->fc->currentText(), second);
        // The last entry in the size list is the largest, and the editor takes it.
        const int size = view->fcs->itemText(view->fcs->count() - 1).toInt();
        view->fcs->setCurrentIndex(view->fcs->count() - 1);
        QCOMPARE(view->LMDMemo1->font().pointSize(), size);

        // Hiding the screen writes the font to the settings file.
        window_->ShowScreen("TFPilot");  // hiding stores the font
        QVERIFY(ReadFileBytes(IniPath()).contains("Font=" + second.toLatin1() + "\r\n"));

        // A name no installed font has: no selection, and it is stored as read.
        WriteFileBytes(IniPath(), "[General]\r\nFont=No Such Font 42\r\n");
        window_->ShowScreen("TFView");
        // An unknown name selects nothing.
        QCOMPARE(view->fc->currentIndex(), -1);
        window_->ShowScreen("TFPilot");
        // Hiding stores the unknown name exactly as it was read.
        QVERIFY(ReadFileBytes(IniPath()).contains("Font=No Such Font 42\r\n"));

        // Closing stores it too.
        window_->ShowScreen("TFView");
        view->fc->setCurrentIndex(view->fc->findText(first));
        // close returns true once the window has closed, and the font has been written by then.
        QVERIFY(window_->close());
        QVERIFY(ReadFileBytes(IniPath()).contains("Font=" + first.toLatin1() + "\r\n"));
    }

    void refusedFontWriteIsShownWhileTheWindowIsOpen() {
        // The folder does not exist, so writing this settings file fails.
        const QString ini = Path("missing-folder/Kestrova.INI");
        window_ = std::make_unique<TFMain>(dm_, ini.toStdString());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->ShowScreen("TFView");
        ModalSeen seen;
        CloseNextModal(seen);
        // Hiding the screen tries to store the font and reports the failure in a box.
        window_->ShowScreen("TFPilot");
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, "Unable to write to " + ini);

        // At the end of the run the window goes away without a close request
        // (on X11 its destruction hides it first); no box pops up over it.
        window_->ShowScreen("TFView");
        ModalSeen atEnd;
        CloseNextModal(atEnd);
        // hide then destruction, without a close request; the catcher must stay empty.
        window_->hide();
        window_.reset();
        QTest::qWait(100);
        QVERIFY(!atEnd.seen);
    }

    void insertKeySwitchesToOverwrite() {
        TFView* view = Start();
        QVERIFY(view);
        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "abc");
        QTest::keyClick(view->LMDMemo1, Qt::Key_Home);
        // Insert turns on overwrite, and panel 6 shows it.
        QTest::keyClick(view->LMDMemo1, Qt::Key_Insert);
        QCOMPARE(view->Panel(6)->text(), QString("Ovr"));
        QTest::keyClicks(view->LMDMemo1, "XY");
        // XY overwrote ab, leaving c.
        QCOMPARE(view->LMDMemo1->toPlainText(), QString("XYc"));
        QTest::keyClick(view->LMDMemo1, Qt::Key_Insert);
        QCOMPARE(view->Panel(6)->text(), QString("Ins"));
        // Back in insert mode, Z is inserted before c.
        QTest::keyClicks(view->LMDMemo1, "Z");
        QCOMPARE(view->LMDMemo1->toPlainText(), QString("XYZc"));
    }

    void caretPanelsCountTheFileBytesFromOne() {
        WriteFileBytes(Path("a.log"), "ab\r\ncde\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("a.log"));
        QCOMPARE(view->Panel(0)->text(), QString("1:9"));
        QCOMPARE(view->Panel(1)->text(), QString("1:3"));
        QTest::keyClick(view->LMDMemo1, Qt::Key_Down);
        QTest::keyClick(view->LMDMemo1, Qt::Key_Right);
        QCOMPARE(view->Panel(0)->text(), QString("6:9"));  // "ab", CR LF, "c" before the caret
        QCOMPARE(view->Panel(1)->text(), QString("2:3"));
        // Panel 2 is the column: one character in, so column 2.
        QCOMPARE(view->Panel(2)->text(), QString("2"));
    }

    void updateLogChangesTheTextAsOneUndoableStep() {
        const QByteArray original = Fixture("normal_flight.log");
        // A size check, so an empty or missing fixture cannot pass.
        QVERIFY(original.size() > 1000);
        WriteFileBytes(Path("Report.log"), original);
        // The recorded flight is read from FS98.log in the working folder.
        WriteFileBytes(Path("FS98.log"), NormalFlightRecord());
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        ModalSeen seen;
        CloseNextModal(seen);
        // No box may appear during the update.
        QTest::mouseClick(view->LMDSpeedButton1, Qt::LeftButton);
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(Bytes(view->EditorBytes()), Fixture("normal_flight_updated.log"));
        // The window title checked after the update.
        QCOMPARE(view->windowTitle(), QString("Leggo i dati..."));
        // Any busy cursor has been taken down again.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(view->LMDMemo1->document()->isModified());
        // The update only changes the text; nothing is saved and no backup is made.
        QCOMPARE(ReadFileBytes(Path("Report.log")), original);  // not saved
        QVERIFY(!QFile::exists(Path("Report.BAK")));

        view->LMDMemo1->setFocus();
        // One Ctrl+Z undoes the whole update.
        QTest::keyClick(view->LMDMemo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Bytes(view->EditorBytes()), original);
    }

    // The picture of the README: an updated log, scrolled to its leg table.
    // It stays in the build directory for the CI artifacts.
    void pictureOfAnUpdatedLog() {
        WriteFileBytes(Path("Report.log"), Fixture("normal_flight.log"));
        WriteFileBytes(Path("FS98.log"), NormalFlightRecord());
        // A fixed monospace font for the picture.
        WriteFileBytes(IniPath(), "[General]\r\nFont=DejaVu Sans Mono\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        QTest::mouseClick(view->LMDSpeedButton1, Qt::LeftButton);
        QCOMPARE(Bytes(view->EditorBytes()), Fixture("normal_flight_updated.log"));
        // Puts the caret on block 18 and centres the view on it.
        QTextCursor cursor(view->LMDMemo1->document()->findBlockByNumber(18));
        view->LMDMemo1->setTextCursor(cursor);
        view->LMDMemo1->centerCursor();
        // Gives the editor time to paint before the grab.
        QTest::qWait(50);
        const QImage image = window_->grab().toImage();
        // The picture is the window size scaled by its device pixel ratio.
        QCOMPARE(image.size(), window_->size() * image.devicePixelRatio());
        QVERIFY(image.save(QString(BINARY_DIR) + "/kestrova-tfview-updated.png"));
    }

    void updateLogFailureShowsTheMessageAndKeepsTheText() {
        const QByteArray original = Fixture("normal_flight.log");
        WriteFileBytes(Path("Report.log"), original);
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(view->LMDSpeedButton1, Qt::LeftButton);
        QCOMPARE(seen.title, QString("Error"));
        // With no FS98.log the update fails before anything is read.
        QCOMPARE(seen.text, "Cannot open file " + Path("FS98.log"));
        // This message comes without details.
        QCOMPARE(seen.detail, QString());
        QCOMPARE(Bytes(view->EditorBytes()), original);
        QCOMPARE(view->windowTitle(), QString("Report.log"));  // the record was never read
        // The text is left unmodified.
        QVERIFY(!view->LMDMemo1->document()->isModified());

        // One point short: the fixed text, and the counts behind it on request.
        QByteArray record = NormalFlightRecord();
        // lastIndexOf starting at size minus 3 skips the final CR LF and finds the one ending the
        // sixth line; adding 2 keeps that break, so six lines remain.
        record.truncate(record.lastIndexOf("\r\n", record.size() - 3) + 2);
        WriteFileBytes(Path("FS98.log"), record);
        ModalSeen points;
        CloseNextModal(points);
        QTest::mouseClick(view->LMDSpeedButton1, Qt::LeftButton);
        QCOMPARE(points.text, QString("Points recorded with FSimulator not equals FlightPlan points"));
        QCOMPARE(points.detail,
                 QString("FS98.log holds 6 recorded points, the flight plan 7 checkpoints (departure included)"));
        QCOMPARE(Bytes(view->EditorBytes()), original);
    }

    // Each way of setting the text aside, with each answer to the question.
    void unsavedChangesAreAskedAbout_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        // Four actions times three answers gives twelve rows.
        for (const char* action : {"open", "new", "recent", "quit"}) {
            QTest::newRow(qPrintable(QString(action) + " save")) << action << int(QMessageBox::Save);
            QTest::newRow(qPrintable(QString(action) + " discard")) << action << int(QMessageBox::Discard);
            QTest::newRow(qPrintable(QString(action) + " cancel")) << action << int(QMessageBox::Cancel);
        }
    }

    void unsavedChangesAreAskedAbout() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        WriteFileBytes(Path("a.log"), "a\r\n");
        WriteFileBytes(Path("b.log"), "b\r\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("b.log"));
        // b.log is opened first so it is in the recent list, and a.log is the current file.
        OpenThroughDialog(view, Path("a.log"));
        // Opening while unmodified asks nothing.
        QCOMPARE(questions_, 0);
        view->LMDMemo1->setFocus();
        QTest::keyClicks(view->LMDMemo1, "x");
        // The answer is queued before the action that asks.
        answers_ << QMessageBox::StandardButton(answer);

        bool closed = false;
        if (action == "open")
            OpenThroughDialog(view, Path("b.log"));
        else if (action == "new")
            QTest::mouseClick(view->Nuovo, Qt::LeftButton);
        else if (action == "recent")
            MenuEntry(view, Path("b.log"))->trigger();
        else
            closed = window_->close();
        QCOMPARE(questions_, 1);

        const bool proceeds = answer != QMessageBox::Cancel;
        // Only Save writes the edit to a.log.
        QCOMPARE(ReadFileBytes(Path("a.log")), QByteArray(answer == QMessageBox::Save ? "xa\r\n" : "a\r\n"));
        if (action == "quit") {
            QCOMPARE(closed, proceeds);
            return;
        }
        // Cancel keeps the edited text; New empties the editor; Open and Recent load b.log.
        const QByteArray expected = !proceeds ? "xa\r\n" : action == "new" ? "" : "b\r\n";
        QCOMPARE(Bytes(view->EditorBytes()), expected);
        QCOMPARE(view->LMDMemo1->document()->isModified(), !proceeds);
        // New keeps the current file, so a later Save writes there.
        QCOMPARE(QString::fromStdString(view->CurrentFileName()),
                 proceeds && action != "new" ? Path("b.log") : Path("a.log"));
    }

    void sendLogHandsOverTheWholeText() {
        WriteFileBytes(Path("a.log"), "line 1\nline \xe8 2\n");
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("a.log"));
        QByteArrayList bodies;
        // Replaces the real mail hand-off for this view.
        view->SetMailHandOff(std::make_unique<RecordingMail>(bodies, true));
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(view->LMDSpeedButton2, Qt::LeftButton);
        QVERIFY(!seen.seen);
        // The body has CR LF line ends whatever the file uses; the file is untouched.
        QCOMPARE(bodies, QByteArrayList({"line 1\r\nline \xe8 2\r\n"}));
        QCOMPARE(ReadFileBytes(Path("a.log")), QByteArray("line 1\nline \xe8 2\n"));

        // An empty editor sends an empty body.
        QTest::mouseClick(view->Nuovo, Qt::LeftButton);
        QTest::mouseClick(view->LMDSpeedButton2, Qt::LeftButton);
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies[1], QByteArray());
    }

    void sendLogFailureShowsErrorSendingMail() {
        TFView* view = Start();
        QVERIFY(view);
        QByteArrayList bodies;
        // A hand-off that refuses the body.
        view->SetMailHandOff(std::make_unique<RecordingMail>(bodies, false));
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(view->LMDSpeedButton2, Qt::LeftButton);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, QString("Error sending mail"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // A critical box with only OK, after one attempt.
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(bodies.size(), 1);
    }

    // The real hand-off: xdg-email (or xdg-open where it is missing) runs a
    // stand-in mail program that writes down its arguments.
    void sendLogThroughXdgEmail_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("xdg-email, 400 lines") << "xdg-email" << 400 << true;
        QTest::newRow("xdg-open without xdg-email") << "xdg-open" << 400 << true;
        // With no mail program the hand-off fails; 3000 lines make a body too long to pass.
        QTest::newRow("no mail program at all") << "none" << 3 << false;
        QTest::newRow("too long for one argument") << "xdg-email" << 3000 << false;
    }

    void sendLogThroughXdgEmail() {
        QFETCH(QString, route);
        QFETCH(int, lines);
        QFETCH(bool, arrives);
        // The xdg-email rows need the system script; the other rows supply their own.
        if (route == "xdg-email" && !QFile::exists("/usr/bin/xdg-email"))
            QSKIP("xdg-email is not installed (scripts/setup.sh installs xdg-utils)");
        const QString bin = Path("bin");
        const QString record = Path("mailer-args");
        QVERIFY(QDir().mkdir(bin));
        // The stub script writes its argument count and then each argument, one per line, into the
        // record file.
        const QByteArray stub = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.toLatin1() + "'\n";
        // On the xdg-open route the stub takes that name so it is found on PATH; otherwise it is
        // named fake-mailer and given in MAILER.
        const QString stubName = route == "xdg-open" ? "xdg-open" : "fake-mailer";
        WriteFileBytes(bin + "/" + stubName, stub);
        // Read and execute for the owner, so the shell can run it.
        QVERIFY(QFile::setPermissions(bin + "/" + stubName, QFile::ReadOwner | QFile::ExeOwner));

        QByteArray text;
        // Each line carries characters that need percent-encoding, a backslash sequence and a high
        // byte, ending in CR LF.
        for (int i = 1; i <= lines; ++i)
            text += "|CHK" + QByteArray::number(i) + "  |  9:05| \xb0 & = ? % + C:\\temp\\n |  end\r\n";
        WriteFileBytes(Path("Report.log"), text);
        TFView* view = Start();
        QVERIFY(view);
        OpenThroughDialog(view, Path("Report.log"));

        const QByteArray oldPath = qgetenv("PATH");
        // Only the xdg-email route can also reach the system folders; the others see just the stub
        // folder, so the none route finds no mail program.
        const QByteArray path = route == "xdg-email" ? bin.toLatin1() + ":/usr/bin:/bin" : bin.toLatin1();
        qputenv("PATH", path);
        qputenv("MAILER", "fake-mailer");
        ModalSeen seen;
        CloseNextModal(seen);
        QTest::mouseClick(view->LMDSpeedButton2, Qt::LeftButton);
        // The environment is restored right after the click, before any check can fail and leave
        // it changed.
        qputenv("PATH", oldPath);
        qunsetenv("MAILER");

        QCOMPARE(seen.seen, !arrives);
        if (!arrives) {
            QCOMPARE(seen.text, QString("Error sending mail"));
            // A failed hand-off never ran the stub.
            QVERIFY(!QFile::exists(record));
            return;
        }
        const QByteArray args = ReadFileBytes(record);
        // One argument, a mailto URL with only a body.
        QVERIFY2(args.startsWith("1\nmailto:?body="), args.left(80).constData());
        // mid(2) drops the count line, and chopped(1) drops the final newline.
        const QByteArray url = args.mid(2).chopped(1);
        // Percent-decodes everything after the mailto:?body= prefix.
        const QByteArray body = QByteArray::fromPercentEncoding(url.mid(QByteArray("mailto:?body=").size()));
        // The mail program reads the body as UTF-8; every byte, line end and backslash arrived.
        QCOMPARE(QString::fromUtf8(body), QString::fromLatin1(text));
    }
};

QTEST_MAIN(TFViewTest)
#include "tfview_test.moc"
