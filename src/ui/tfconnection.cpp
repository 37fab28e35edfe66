/*
 * Connection screen: a bar of three buttons over one area shared by the flight record text and the
 * altitude chart, with a status bar below. Connect starts one recorder through StartRecording,
 * handing it the screen as its RecorderStatus and a GuiCallerThread; the recorder's reports
 * rewrite the main window's title. A 250 ms timer lets go of a recorder that ended by itself, and
 * the destructor ends one still running. The view buttons each load the flight record from the
 * working directory and show it as text or as altitudes.
 */
#include "ui/tfconnection.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "simlink/altitude_profile.h"
#include "simlink/flight_record_file.h"
#include "simlink/ipc_client.h"
#include "simlink/recording.h"
#include "simlink/sim_values.h"
#include "ui/altitude_chart.h"
#include "ui/icons.h"
#include "ui/gui_caller_thread.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

constexpr int kBarHeight = 67;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 48;
constexpr int kStatusPanelWidth = 50;

QToolButton* PictureButton(QWidget* bar, const char* name, int x, const QString& hint, ButtonPicture picture) {
    QToolButton* button = IconButton(bar, QLatin1String(name), hint, DrawnPicture(picture),
                                     QSize(kButtonPictureSize, kButtonPictureSize));
    // Centred in the bar: (67 - 48) / 2 = 9 pixels from the top; the callers' x values 11, 124 and
    // 237 leave 13 pixels between 100-pixel buttons.
    button->setGeometry(x, (kBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

bool AskResumeInBox(QWidget* parent) {
    // No button is the default; any answer other than Yes counts as No.
    return Confirm(parent, TFConnection::tr("Resume Broken Connection?"), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::NoButton) == QMessageBox::Yes;
}

}  // namespace

TFConnection::TFConnection(const ScreenServices& services, QWidget* area)
    : Screen(TranslatedMessage(msg::kCaptionConnection), area),
      ControlBar1(new QFrame(this)),
      StatusBar1(new QStatusBar(this)),
      Memo1(new QPlainTextEdit(this)),
      Chart1(new AltitudeChart(this)),
      workingDirectory_(services.workingDirectory),
      reaper_(new QTimer(this)) {
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    ControlBar1->setFixedHeight(kBarHeight);
    ControlBar1->setFrameShape(QFrame::StyledPanel);
    LMDSpeedButton2 = PictureButton(ControlBar1, "LMDSpeedButton2", 11, tr("Connect to FSim"),
                                    ButtonPicture::Connect);
    LMDSpeedButton1 = PictureButton(ControlBar1, "LMDSpeedButton1", 124, tr("View Graph "),
                                    ButtonPicture::Graph);
    LMDSpeedButton3 = PictureButton(ControlBar1, "LMDSpeedButton3", 237, tr("View Generated File"),
                                    ButtonPicture::File);
    connect(LMDSpeedButton2, &QToolButton::clicked, this, &TFConnection::LMDSpeedButton2Click);
    connect(LMDSpeedButton1, &QToolButton::clicked, this, &TFConnection::LMDSpeedButton1Click);
    connect(LMDSpeedButton3, &QToolButton::clicked, this, &TFConnection::LMDSpeedButton3Click);

    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* panel = new QLabel(StatusBar1);
    panel->setFixedWidth(kStatusPanelWidth);
    StatusBar1->addWidget(panel);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setAccessibleName(tr("Flight record"));
    Memo1->hide();
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->hide();

    // Memo1 and Chart1 take turns in one area; with neither shown it stays empty.
    auto* shared = new QWidget(this);
    auto* sharedLayout = new QVBoxLayout(shared);
    sharedLayout->setContentsMargins(0, 0, 0, 0);
    sharedLayout->addWidget(Memo1);
    sharedLayout->addWidget(Chart1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ControlBar1);
    layout->addWidget(shared, 1);
    layout->addWidget(StatusBar1);

    // The default question box; the member can be replaced by another answer.
    askResume = [this] { return AskResumeInBox(this); };
    recorderOptions.timeSeparator = platform::CurrentLocaleFormats().timeSeparator;

    // A recorder that ended by itself (the end hot key) is let go of here.
    reaper_->setInterval(250);
    connect(reaper_, &QTimer::timeout, this, &TFConnection::ReapRecorder);
}

// Ending here keeps a recorder thread from outliving the screen that reports for it.
TFConnection::~TFConnection() { EndRecorder(); }

bool TFConnection::Recording() const { return recorder_ && !recorder_->Finished(); }

void TFConnection::LMDSpeedButton2Click() {
    // A recorder that finished by itself must be let go of first, or it would refuse this Connect.
    ReapRecorder();
    // One recorder at a time: it owns the link and the record.
    if (recorder_) {
        ShowErrorMessage(this, msg::kRecorderRunning);
        return;
    }
    // Kept local until the start succeeds; on an exception it is destroyed on return and caller_
    // stays empty.
    auto caller = std::make_unique<GuiCallerThread>();
    RecorderStatus& status = *this;
    std::string why;
    // Starting FlightGear's bridge waits here, on the GUI thread, for at most
    // flightGear.Options().wait (a few seconds), and only while FlightGear
    // answers without serving the link yet; without FlightGear it is at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The busy flag makes idle restore the cursor exactly once, whether it runs before the resume
    // question, in the catch or after the start; the question box thus shows the normal cursor.
    bool busy = true;
    const auto idle = [&busy] {
        if (busy) QApplication::restoreOverrideCursor();
        busy = false;
    };
    try {
        recorder_ = StartRecording(
            flightGear, workingDirectory_,
            [&] {
                idle();
                const bool resume = askResume();
                // Stored only when the recorder asks; otherwise the answer of an earlier Connect
                // remains.
                resumeConnection_ = resume ? 1 : 0;
                return resume;
            },
            status, *caller, recorderOptions, why);
    } catch (const Error& e) {
        idle();
        // The detail in why is logged only when the start failed.
        if (!why.empty()) qWarning("%s", why.c_str());
        ShowErrorMessage(this, e.what());
        return;
    }
    idle();
    caller_ = std::move(caller);
    reaper_->start();
    ReportStatus(tr("Recording: press the waypoint hot key at each checkpoint, the end hot key at the end"));
}

void TFConnection::LMDSpeedButton3Click() {
    // The text view is shown before loading, so a failed load leaves it showing its earlier text.
    Chart1->hide();
    Memo1->show();
    try {
        Memo1->setPlainText(LinesToText(LoadFlightRecord(workingDirectory_)));
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
    }
}

void TFConnection::LMDSpeedButton1Click() {
    // Loaded before any view changes, so a failed load keeps the view that was showing.
    std::vector<int32_t> altitudes;
    try {
        altitudes = RecordAltitudes(LoadFlightRecord(workingDirectory_));
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
        return;
    }
    Memo1->hide();
    Chart1->AddSeries(altitudes);
    Chart1->show();
}

void TFConnection::ReportConnected(const std::string& title) {
    // The simulator's name and version follow the fixed text.
    const std::string_view fixed = msg::kStatusConnected;
    // Only the fixed part is translated; the rest of the title, from fixed.size() on, is appended
    // unchanged. Any other title is translated whole.
    if (title.starts_with(fixed))
        window()->setWindowTitle(TranslatedMessage(fixed) + ToQString(std::string_view(title).substr(fixed.size())));
    else
        ShowTitle(title);
}
void TFConnection::ReportFilePrepared(const std::string& title) { ShowTitle(title); }
void TFConnection::ReportThreadError(const std::string& title) { ShowTitle(title); }

void TFConnection::ShowTitle(const std::string& title) { window()->setWindowTitle(TranslatedMessage(title)); }

void TFConnection::ReapRecorder() {
    // A running recorder is left alone; the timer keeps polling until it finishes.
    if (!recorder_ || !recorder_->Finished()) return;
    recorder_.reset();  // joins a thread that has already returned
    // The caller goes after the recorder, which may still wait on it.
    caller_.reset();
    reaper_->stop();
}

void TFConnection::EndRecorder() {
    // Stopped first so a pending timeout cannot reap during the teardown.
    reaper_->stop();
    if (!recorder_) return;
    // Released first, so that the recorder never waits for this thread while
    // this thread waits for it.
    caller_->Close();
    recorder_.reset();  // asks the run to end and waits: record and link closed
    caller_.reset();
}

}  // namespace kestrova::ui
