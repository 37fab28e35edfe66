#include "ui/tfmain.h"

#include <algorithm>
#include <clocale>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "core/error.h"
#include "core/messages.h"
#include "core/names.h"
#include "platform/platform.h"
#include "ui/icons.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/navigation_bar.h"
#include "ui/tfabout.h"
#include "ui/tfconnection.h"
#include "ui/tfconvert.h"
#include "ui/tfdbvoli.h"
#include "ui/tfoverview.h"
#include "ui/tfpilot.h"
#include "ui/tfselect.h"
#include "ui/tfview.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

constexpr int kWidth = 753;
constexpr int kHeight = 501;
constexpr int kBarWidth = 148;
// When the window has not been drawn by then (started minimised), the work
// that waits for its first picture starts anyway.
constexpr int kFirstPaintPatienceMs = 2000;

// The window's place in the settings file.
constexpr char kWindowSection[] = "Window";
constexpr char kGeometryKey[] = "Geometry";  // frame left, top, client width, height
constexpr char kSplitterKey[] = "Splitter";  // the two panes' widths

// The decorations a window manager usually adds, until the real ones are known.
constexpr QMargins kFrameGuess(4, 30, 4, 4);

// The platform's keys for a standard action; some platforms bind none to a
// few of them, and then the keys Linux desktops use stand in.
QKeySequence StandardOr(QKeySequence::StandardKey key, const char* fallback) {
    return QKeySequence::keyBindings(key).isEmpty() ? QKeySequence(QString::fromLatin1(fallback))
                                                    : QKeySequence(key);
}

// "a,b,c": the whole numbers, or an empty list when any is not one.
QList<int> Numbers(const std::string& text) {
    QList<int> numbers;
    for (const QString& part : QString::fromStdString(text).split(',')) {
        bool ok = false;
        numbers << part.trimmed().toInt(&ok);
        if (!ok) return {};
    }
    return numbers;
}

std::string NumbersText(const QList<int>& numbers) {
    QStringList parts;
    for (int n : numbers) parts << QString::number(n);
    return parts.join(',').toStdString();
}

}  // namespace

QString TFMain::DefaultTitle() { return QStringLiteral("Altamarinola Reporter 2002  -  V1.0"); }

TFMain::TFMain(TDM& dm, const std::string& settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dm_(dm),
      settings_(settingsPath),
      menuBar_(new QMenuBar(this)),
      bar_(nullptr),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      registry_(new ScreenArea),
      statusBar_(new QStatusBar(this)),
      folderLabel_(new QLabel(this)) {
    setWindowTitle(DefaultTitle());
    setWindowIcon(DrawnIcon(IconKind::Application));
    setAcceptDrops(true);
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    manualPath = InstalledManual();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    // Made inside the splitter: a bar made without a parent has its style
    // sheet applied twice, once alone and again when it joins the window.
    bar_ = new NavigationBar(splitter_);
    splitter_->addWidget(bar_);
    splitter_->addWidget(registry_.Area());
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    splitter_->setSizes({kBarWidth, kWidth - kBarWidth});
    layout->addWidget(splitter_, 1);
    statusBar_->setSizeGripEnabled(false);
    folderLabel_->setContentsMargins(0, 0, 8, 0);
    statusBar_->addPermanentWidget(folderLabel_);
    layout->addWidget(statusBar_);

    connect(bar_, &NavigationBar::ItemClicked, this, &TFMain::ShowScreen);
    connect(registry_.Area(), &ScreenArea::StatusMessage, this, &TFMain::ShowStatus);
    FormCreate();
    BuildMenus();
    RestoreWindowState();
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

    // Where Report.log, FS98.log and Voli.cds are, always in sight.
    const QString folder = QDir::toNativeSeparators(PathText(workingDirectory));
    folderLabel_->setText(tr("Flights folder: %1").arg(folder));
    folderLabel_->setToolTip(tr("Report.log, FS98.log and Voli.cds are kept in this folder"));
}

QAction* TFMain::AddAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys,
                           const std::function<void()>& run) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    if (!keys.isEmpty()) action->setShortcut(keys);
    // Also on the window, so the keys work wherever the focus is in it.
    addAction(action);
    connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

void TFMain::BuildMenus() {
    // Each item shows the screen and runs what its own button runs.
    QMenu* file = menuBar_->addMenu(tr("&File"));
    AddAction(file, QStringLiteral("actionOpenNavlog"), tr("Open &Navlog..."), QKeySequence(tr("Ctrl+Shift+O")),
              [this] { ShowAndFind<TFSelect>()->FileOpenBrowseClick(); });
    AddAction(file, QStringLiteral("actionOpenLog"), tr("&Open Log..."), StandardOr(QKeySequence::Open, "Ctrl+O"),
              [this] { ShowAndFind<TFView>()->openClick(); });
    AddAction(file, QStringLiteral("actionOpenPlan"), tr("Open &Plan to Convert..."), QKeySequence(tr("Ctrl+Shift+P")),
              [this] { ShowAndFind<TFConvert>()->FEditBrowseClick(); });
    file->addSeparator();
    AddAction(file, QStringLiteral("actionSave"), tr("&Save Log"), StandardOr(QKeySequence::Save, "Ctrl+S"),
              [this] { ShowAndFind<TFView>()->Save1Click(); });
    AddAction(file, QStringLiteral("actionSaveAs"), tr("Save Log &As..."),
              StandardOr(QKeySequence::SaveAs, "Ctrl+Shift+S"),
              [this] { ShowAndFind<TFView>()->SaveAs1Click(); });
    AddAction(file, QStringLiteral("actionExportFlights"), tr("&Export Flights..."), QKeySequence(tr("Ctrl+E")),
              [this] { ShowAndFind<TFDBVoli>()->ExportButtonClick(); });
    file->addSeparator();
    QAction* quit = AddAction(file, QStringLiteral("actionQuit"), tr("&Quit"), StandardOr(QKeySequence::Quit, "Ctrl+Q"),
                              [this] { close(); });
    quit->setMenuRole(QAction::QuitRole);

    // The eight screens in the order of their indexes, named as in the
    // navigation bar.
    QMenu* view = menuBar_->addMenu(tr("&View"));
    int number = 1;
    for (const QString& key : registry_.Keys()) {
        const QString text = NavigationBar::ItemText(key);
        AddAction(view, QStringLiteral("actionShow") + key, text, QKeySequence(QStringLiteral("Ctrl+%1").arg(number++)),
                  [this, key] { ShowScreen(key); });
    }
    view->addSeparator();
    BuildLanguageMenu(view->addMenu(tr("&Language")));

    QMenu* help = menuBar_->addMenu(tr("&Help"));
    AddAction(help, QStringLiteral("actionManual"), tr("Kestrova &Manual"),
              StandardOr(QKeySequence::HelpContents, "F1"),
              [this] { ShowManual(); });
    QAction* about = AddAction(help, QStringLiteral("actionAbout"), tr("&About Kestrova 2000"), QKeySequence(),
                               [this] { ShowAndFind<TFAbout>()->BAboutClick(); });
    about->setMenuRole(QAction::AboutRole);
    QAction* aboutQt = AddAction(help, QStringLiteral("actionAboutQt"), tr("About &Qt"), QKeySequence(),
                                 [this] { QApplication::aboutQt(); });
    aboutQt->setMenuRole(QAction::AboutQtRole);
}

void TFMain::BuildLanguageMenu(QMenu* menu) {
    menu->setObjectName(QStringLiteral("menuLanguage"));
    auto* choices = new QActionGroup(menu);
    for (const LanguageChoice& choice : LanguageChoices()) {
        QAction* action = menu->addAction(choice.name);
        action->setObjectName(QStringLiteral("actionLanguage") + choice.setting);
        action->setData(choice.setting);
        action->setCheckable(true);
        choices->addAction(action);
        const QString setting = choice.setting;
        connect(action, &QAction::triggered, this, [this, setting] {
            try {
                StoreLanguage(settings_, setting);
            } catch (const Error& e) {
                ShowErrorMessage(this, e.what());
                return;
            }
            ShowStatus(tr("The language changes at the next start."));
        });
    }
    // The stored choice is marked each time the menu opens: the Pilot screen
    // may have changed it. A value the program does not know is the desktop's.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const QString stored = ToQString(settings_.ReadSetting(names::kGeneral, names::kLanguage, ""));
        QAction* chosen = menu->actions().value(0);
        for (QAction* action : menu->actions())
            if (action->data().toString() == stored) chosen = action;
        chosen->setChecked(true);
    });
}

QString TFMain::InstalledManual() {
    // Installed with the package beside the man pages; a build runs from its own tree.
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {bin.filePath("../share/doc/kestrova/README.md"),
                                     QStringLiteral("/usr/share/doc/kestrova/README.md")}) {
        if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).canonicalFilePath();
    }
    return QString();
}

void TFMain::ShowManual() {
    if (manualPath.isEmpty() || !QFileInfo(manualPath).isFile()) {
        ShowStatus(tr("The manual is not installed here: see \"man kestrova\" or README.md in the sources."));
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(manualPath))) {
        ShowStatus(tr("No program opens %1: install a text viewer, or see \"man kestrova\".").arg(manualPath));
        return;
    }
    ShowStatus(tr("Manual opened: %1").arg(manualPath));
}

void TFMain::ShowStatus(const QString& text) { statusBar_->showMessage(text); }

void TFMain::OpenFiles(const QStringList& paths) {
    for (const QString& path : paths) OpenFile(path);
}

void TFMain::OpenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        QString text = ToQString(msg::kCannotOpenFile);
        ShowErrorText(this, text.replace(QLatin1String("%s"), path));
        return;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("fpf") || suffix == QLatin1String("flt")) {
        if (ShowAndFind<TFConvert>()->OpenPlan(path)) ShowStatus(tr("%1 ready to convert").arg(info.fileName()));
    } else if (suffix == QLatin1String("txt") || suffix == QLatin1String("pln")) {
        ShowAndFind<TFSelect>()->FileOpen->setText(path);
        ShowStatus(tr("%1 loaded: choose its planner and press Prepare Log").arg(info.fileName()));
    } else {
        auto* view = ShowAndFind<TFView>();
        view->mruClick(path);
        if (view->CurrentFileName() == PathBytes(path))
            ShowStatus(tr("%1 opened").arg(info.fileName()));
    }
}

void TFMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void TFMain::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    activateWindow();
    OpenFiles(paths);
}

QRect TFMain::PlaceWindow(const QRect& saved, const QList<QRect>& available, const QMargins& frame) {
    if (available.isEmpty()) return saved;
    // The screen it overlaps most; the first (the primary) when it overlaps none.
    QRect screen = available.first();
    qint64 best = 0;
    for (const QRect& area : available) {
        const QRect common = area.intersected(saved);
        const qint64 overlap = qint64(common.width()) * common.height();
        if (!common.isEmpty() && overlap > best) {
            best = overlap;
            screen = area;
        }
    }
    // The client area without the decorations must fit.
    const QSize room = screen.size().shrunkBy(frame);
    QRect placed = saved;
    if (best == 0) {
        placed.setSize(saved.size().boundedTo(room));
        placed.moveCenter(screen.center());
    }
    placed.setSize(placed.size().boundedTo(room));
    const QRect outer = placed.marginsAdded(frame);
    placed.moveLeft(std::clamp(outer.left(), screen.left(), screen.right() + 1 - outer.width()) + frame.left());
    placed.moveTop(std::clamp(outer.top(), screen.top(), screen.bottom() + 1 - outer.height()) + frame.top());
    return placed;
}

void TFMain::RestoreWindowState() {
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();

    // Client area, as placed; the first start centres the default size.
    QRect client(QPoint(0, 0), QSize(kWidth, kHeight));
    bool known = false;
    const QList<int> g = Numbers(settings_.ReadSetting(kWindowSection, kGeometryKey, ""));
    if (g.size() == 4 && g[2] > 0 && g[3] > 0) {
        client = QRect(g[0], g[1], g[2], g[3]);
        known = true;
    }
    if (!known && !screens.isEmpty()) client.moveCenter(screens.first().center());
    setGeometry(PlaceWindow(client, screens, kFrameGuess));

    const QList<int> panes = Numbers(settings_.ReadSetting(kWindowSection, kSplitterKey, ""));
    if (panes.size() == 2 && panes[0] > 0 && panes[1] > 0) splitter_->setSizes(panes);
}

void TFMain::SaveWindowState() const {
    // The client area's place, whatever decorations surround it.
    const QRect client(geometry());
    try {
        settings_.WriteSetting(kWindowSection, kGeometryKey,
                               NumbersText({client.x(), client.y(), client.width(), client.height()}));
        settings_.WriteSetting(kWindowSection, kSplitterKey, NumbersText(splitter_->sizes()));
    } catch (const Error& e) {
        // Losing the window's place is no reason to hold the pilot at the door.
        qWarning("kestrova: %s", e.what());
    }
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
    SaveWindowState();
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
