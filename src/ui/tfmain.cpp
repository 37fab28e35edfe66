#include "ui/tfmain.h"

#include <clocale>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/platform.h"
#include "ui/icons.h"
#include "ui/navigation_bar.h"
#include "ui/tfabout.h"
#include "ui/tfconnection.h"
#include "ui/tfconvert.h"
#include "ui/tfdbvoli.h"
#include "ui/tfoverview.h"
#include "ui/tfpilot.h"
#include "ui/tfselect.h"
#include "ui/tfview.h"

namespace kestrova::ui {

namespace {

constexpr int kWidth = 753;
constexpr int kHeight = 501;
constexpr int kBarWidth = 148;
// When the window has not been drawn by then (started minimised), the work
// that waits for its first picture starts anyway.
constexpr int kFirstPaintPatienceMs = 2000;

}  // namespace

QString TFMain::DefaultTitle() { return QStringLiteral("Altamarinola Reporter 2002  -  V1.0"); }

TFMain::TFMain(TDM& dm, const std::string& settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dm_(dm),
      settings_(settingsPath),
      bar_(nullptr),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      registry_(new ScreenArea) {
    setWindowTitle(DefaultTitle());
    setWindowIcon(DrawnIcon(IconKind::Application));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made inside the splitter: a bar made without a parent has its style
    // sheet applied twice, once alone and again when it joins the window.
    bar_ = new NavigationBar(splitter_);
    splitter_->addWidget(bar_);
    splitter_->addWidget(registry_.Area());
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    splitter_->setSizes({kBarWidth, kWidth - kBarWidth});
    layout->addWidget(splitter_);

    resize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    connect(bar_, &NavigationBar::ItemClicked, this, &TFMain::ShowScreen);
    FormCreate();
}

void TFMain::FormCreate() {
    const std::string workingDirectory = platform::CurrentDirectory();
    context_ = LoadApplicationContext(settings_, workingDirectory);
    const ScreenServices services{dm_, settings_, workingDirectory, context_};
    // Only the overview is made now; each other screen when first shown.
    registry_.Register<TFOverView>([](QWidget* area) { return new TFOverView(area); }, true);
    registry_.Register<TFSelect>([services](QWidget* area) { return new TFSelect(services, area); }, false);
    registry_.Register<TFView>([services](QWidget* area) { return new TFView(services, area); }, false);
    registry_.Register<TFConvert>([services](QWidget* area) { return new TFConvert(services, area); }, false);
    registry_.Register<TFPilot>([services](QWidget* area) { return new TFPilot(services, area); }, false);
    registry_.Register<TFConnection>([services](QWidget* area) { return new TFConnection(services, area); }, false);
    registry_.Register<TFDBVoli>([services](QWidget* area) { return new TFDBVoli(services, area); }, false);
    registry_.Register<TFAbout>([](QWidget* area) { return new TFAbout(area); }, false);

    // Numbers are written and read with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

void TFMain::closeEvent(QCloseEvent* event) {
    // Every screen may hold work to keep (the log editor's unsaved text); one
    // never made holds none.
    for (const QString& key : registry_.Keys()) {
        Screen* screen = registry_.Made(key);
        if (screen != nullptr && !screen->FormCloseQuery()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void TFMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (watchingFirstPaint_ || firstPainted_) return;
    watchingFirstPaint_ = true;
    // The window system's expose is what draws the first picture; the work
    // queued from here runs once that drawing is flushed.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    QTimer::singleShot(kFirstPaintPatienceMs, this, &TFMain::AfterFirstPaint);
}

bool TFMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &TFMain::AfterFirstPaint, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TFMain::AfterFirstPaint() {
    if (firstPainted_) return;
    firstPainted_ = true;
    emit FirstPainted();
}

void TFMain::ShowScreen(const QString& key) {
    registry_.ShowScreen(key);
    bar_->Reveal(key);
}

void TFMain::BringToFront() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
        raise();
    }
    activateWindow();
}

}  // namespace kestrova::ui
