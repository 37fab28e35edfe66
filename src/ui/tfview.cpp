/*
 * Edits a log file as bytes. The editor shows the text, while original_ keeps the bytes as loaded
 * so that Save can give each line back its own line end. onDisk_ and the file watcher track what
 * the file last held, so changes made by other programs lead to a reload question, and a save over
 * a changed file asks first and keeps a backup. A font chooser with recently used fonts, a size
 * list and eight status panels (caret counted in file bytes, lock keys, insert mode) surround the
 * editor. Update Log and Send Log pass the text to review::UpdateLog and to a mail hand-off. The
 * recent-files list is read at construction and written back at destruction.
 */
#include "ui/tfview.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/lines.h"
#include "core/messages.h"
#include "core/names.h"
#include "platform/mail_handoff.h"
#include "platform/platform.h"
#include "review/line_ends.h"
#include "review/log_save.h"
#include "review/log_update.h"
#include "ui/dialog_folders.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/lock_keys.h"
#include "ui/message_box.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

constexpr const char* kGeneral = names::kGeneral;
constexpr const char* kFontKey = names::kFont;
constexpr const char* kDefaultFont = "Courier";
constexpr const char* kMruSection = names::kRecentFiles;
constexpr const char* kMruPrefix = names::kRecentFilePrefix;
// Used whenever the size box is empty, and as the target that FillSizes matches the nearest
// available size against.
constexpr int kDefaultFontSize = 10;
// At most this many recently chosen fonts head the font box, above a separator.
constexpr int kRecentFontCount = 5;
// Marked for translation in the TFView context so that tr(kOpenFilter) in the constructor finds
// its translation; ";;" separates the dialog's filters.
constexpr const char* kOpenFilter = QT_TRANSLATE_NOOP(
    "kestrova::ui::TFView", "Text Files (*.txt);;ACS-GPS (*.prg);;Report log (*.log);;FS2000 plan (*.pln);;All Files (*.*)");

// Each font name drawn in its own face, with the sample "Abc" beside it.
class FontNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString family = index.data(Qt::DisplayRole).toString();
        if (family.isEmpty()) {  // the separator after the recent fonts
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Draws the row's background, selection and focus through the style with the text cleared,
        // so only the two texts drawn below appear.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QStyle* style = plain.widget != nullptr ? plain.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);

        // Each name is drawn at the option's point size, so rows differ only in face, not in size.
        QFont face(family);
        face.setPointSizeF(option.font.pointSizeF());
        painter->save();
        painter->setFont(face);
        // Picks the highlighted-text colour on a selected row so the name stays readable against
        // the selection.
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        // Both texts share one rect inset by 4 pixels on each side: the name on the left and the
        // sample on the right.
        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, family);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Abc"));
        painter->restore();
    }

    // The row is wide enough for the name, four spaces and "Abc" in the font's own face, plus 8
    // for the two 4-pixel insets in paint, and never smaller than the base hint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString family = index.data(Qt::DisplayRole).toString();
        // The separator row keeps the style's own size.
        if (family.isEmpty()) return size;
        QFont face(family);
        face.setPointSizeF(option.font.pointSizeF());
        const QFontMetrics metrics(face);
        return QSize(std::max(size.width(), metrics.horizontalAdvance(family + QStringLiteral("    Abc")) + 8),
                     std::max(size.height(), metrics.height() + 4));
    }
};

// Only the file name part, as used for window titles and prompts.
QString NameWithoutDirectory(const std::string& path) { return QFileInfo(PathText(path)).fileName(); }

}  // namespace

// mru_ starts with at most RecentFiles::kMaximum entries from the settings file; the watcher is
// parented to this screen, so Qt deletes it with the screen.
TFView::TFView(const ScreenServices& services, QWidget* area)
    : Screen(QString(), area),
      ini_(services.settings.Path()),
      workingDirectory_(services.workingDirectory),
      fontName_(QString::fromLatin1(kDefaultFont)),
      mru_(ini_.ReadSettingList(kMruSection, kMruPrefix, review::RecentFiles::kMaximum)),
      mail_(platform::SystemMailHandOff()),
      watcher_(new QFileSystemWatcher(this)) {
    // No margins or spacing, so editor, tool bar and status bar sit flush.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    BuildToolBar(bar);
    layout->addLayout(bar);

    LMDMemo1 = new QPlainTextEdit(this);
    LMDMemo1->setObjectName(QStringLiteral("LMDMemo1"));
    LMDMemo1->setAccessibleName(tr("Log text"));
    LMDMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    LMDMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LMDMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Routes the editor's keys through eventFilter for the Insert toggle and the lock-key panels.
    LMDMemo1->installEventFilter(this);
    layout->addWidget(LMDMemo1, 1);

    BuildStatusBar();
    layout->addWidget(LMDStatusBar1);

    // Each dialog is reached through a std::function member, so the code that needs an answer
    // never builds the dialog itself and the member can be reassigned.
    chooseOpenFile = [this](const QString& startDirectory) {
        QFileDialog dialog(this, QString(), startDirectory, tr(kOpenFilter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The name field starts with the *.txt pattern.
        dialog.selectFile(QStringLiteral("*.txt"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    chooseSaveFile = [this](const QString& currentFile) {
        return QFileDialog::getSaveFileName(this, QString(), currentFile);
    };
    // Returns the button pressed; Save is the default, and MaySetTextAside treats anything other
    // than Save or Discard as Cancel.
    askSaveChanges = [this] {
        return Confirm(this, TranslatedMessage(msg::kSaveChanges),
                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    };
    // No is the default, so pressing Enter does not empty the list.
    confirmClearList = [this] {
        return Confirm(this, TranslatedMessage(msg::kClearRecentFiles), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) == QMessageBox::Yes;
    };
    // modified chooses the wording that warns of losing edits; Yes is the default.
    askReload = [this](const QString& file, bool modified) {
        const QString text = modified ? tr("%1 has changed on disk. Reload it and lose your changes?")
                                      : tr("%1 has changed on disk. Reload it?");
        return QMessageBox::question(this, ToQString(msg::kCaptionConfirm), text.arg(file),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    };
    // Cancel is the default; %2 names the backup that review::BackupFileName derives for the
    // current file.
    askSaveOverChanged = [this](const QString& file) {
        const QString text = tr("%1 has changed on disk since it was loaded. Save over it? The version on disk "
                                "is kept as %2.");
        return QMessageBox::warning(this, ToQString(msg::kCaptionConfirm),
                                    text.arg(file, NameWithoutDirectory(review::BackupFileName(fileName_))),
                                    QMessageBox::Save | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Save;
    };
    // A change is looked at once the event loop is free: a save of our own
    // has by then recorded what it wrote.
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TFView::CheckFileOnDisk, Qt::QueuedConnection);

    // Text edits change the length and row count even when the caret stays put, so both signals
    // refresh the panels.
    connect(LMDMemo1, &QPlainTextEdit::cursorPositionChanged, this, &TFView::LMDMemo1CursorPosChanged);
    connect(LMDMemo1, &QPlainTextEdit::textChanged, this, &TFView::LMDMemo1CursorPosChanged);
    // The font is applied and the panels filled once now, so neither waits for the first edit.
    ApplyFont();
    LMDMemo1CursorPosChanged();
}

// Exceptions are caught because a destructor must not throw; a failed write is only logged.
TFView::~TFView() {
    // The list reaches the settings file at the end of the run only.
    try {
        ini_.WriteSettingList(kMruSection, kMruPrefix, review::RecentFiles::kMaximum, mru_.Paths());
    } catch (const Error& e) {
        qWarning("kestrova: %s", e.what());
    }
}

void TFView::BuildToolBar(QHBoxLayout* bar) {
    const QSize iconSize(22, 22);
    open = IconButton(this, QStringLiteral("open"), tr("Open file"), QStyle::SP_DialogOpenButton, iconSize);
    mruMenu = new QMenu(open);
    mruMenu->setObjectName(QStringLiteral("mru"));
    mruMenu->setToolTipsVisible(true);
    open->setMenu(mruMenu);
    // The button's main part opens a file; its arrow shows the recent-files menu.
    open->setPopupMode(QToolButton::MenuButtonPopup);
    // Rebuilt each time it opens, so the menu always shows mru_ as it stands then.
    connect(mruMenu, &QMenu::aboutToShow, this, &TFView::FillMruMenu);
    FillMruMenu();
    Nuovo = IconButton(this, QStringLiteral("Nuovo"), tr("New file"), QStyle::SP_FileIcon, iconSize);
    LMDSpeedButton6 =
        IconButton(this, QStringLiteral("LMDSpeedButton6"), tr("Save"), QStyle::SP_DialogSaveButton, iconSize);
    LMDSpeedButton2 =
        IconButton(this, QStringLiteral("LMDSpeedButton2"), tr("Send Log"), QStyle::SP_ArrowForward, iconSize);

    auto* fontLabel = new QLabel(tr("Font:"), this);
    fc = new QComboBox(this);
    fc->setObjectName(QStringLiteral("fc"));
    fc->setToolTip(tr("Select Font"));
    fc->setItemDelegate(new FontNameDelegate(fc));
    fc->setMinimumContentsLength(14);
    fc->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontLabel->setBuddy(fc);
    auto* sizeLabel = new QLabel(tr("FontSize:"), this);
    fcs = new QComboBox(this);
    fcs->setObjectName(QStringLiteral("fcs"));
    fcs->setToolTip(tr("Select Fontsize"));
    sizeLabel->setBuddy(fcs);

    LMDSpeedButton1 = IconButton(this, QStringLiteral("LMDSpeedButton1"), tr("Update Log"),
                                 QStyle::SP_BrowserReload, iconSize);
    LMDSpeedButton1->setText(tr("Update Log"));
    LMDSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    for (QToolButton* b : {open, Nuovo, LMDSpeedButton6, LMDSpeedButton2, LMDSpeedButton1}) b->setAutoRaise(true);
    // An explicit initializer_list type lets the braced list of widgets be iterated as QWidget
    // pointers.
    for (QWidget* w : std::initializer_list<QWidget*>{open, Nuovo, LMDSpeedButton6, LMDSpeedButton2}) bar->addWidget(w);
    bar->addSpacing(10);
    bar->addWidget(fontLabel);
    bar->addWidget(fc);
    bar->addSpacing(6);
    bar->addWidget(sizeLabel);
    bar->addWidget(fcs);
    bar->addSpacing(10);
    bar->addWidget(LMDSpeedButton1);
    bar->addStretch(1);

    // Both boxes are filled before their signals are connected, so filling them starts no font
    // change.
    FillFonts(fontName_);
    FillSizes();
    connect(open, &QToolButton::clicked, this, &TFView::openClick);
    connect(Nuovo, &QToolButton::clicked, this, &TFView::NuovoClick);
    connect(LMDSpeedButton6, &QToolButton::clicked, this, &TFView::Save1Click);
    connect(LMDSpeedButton2, &QToolButton::clicked, this, &TFView::LMDSpeedButton2Click);
    connect(LMDSpeedButton1, &QToolButton::clicked, this, &TFView::LMDSpeedButton1Click);
    connect(fc, &QComboBox::currentIndexChanged, this, &TFView::fcSelect);
    connect(fcs, &QComboBox::currentIndexChanged, this, &TFView::fcsChange);
}

void TFView::BuildStatusBar() {
    LMDStatusBar1 = new QStatusBar(this);
    LMDStatusBar1->setObjectName(QStringLiteral("LMDStatusBar1"));
    LMDStatusBar1->setSizeGripEnabled(false);
    // One entry per panel: a width of 0 leaves the panel unsized, and the empty eighth panel takes
    // the spare room.
    const struct {
        int width;
        const char* text;
    } layout[8] = {{90, QT_TR_NOOP("Char:Length")}, {70, QT_TR_NOOP("Row:Rows")}, {60, QT_TR_NOOP("Column")},
                   {55, QT_TR_NOOP("Num:")},        {55, QT_TR_NOOP("Caps:")},    {55, QT_TR_NOOP("Scroll:")},
                   {0, QT_TR_NOOP("Ins")},          {0, ""}};
    for (int i = 0; i < 8; ++i) {
        // The empty text makes a blank panel instead of asking tr for "".
        auto* panel = new QLabel(*layout[i].text != 0 ? tr(layout[i].text) : QString(), LMDStatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (layout[i].width > 0) panel->setFixedWidth(layout[i].width);
        // Stretch 1 only on the last panel, so the seven before it keep their widths.
        LMDStatusBar1->addWidget(panel, i == 7 ? 1 : 0);
        // panels_ indices: 0 char:length, 1 row:rows, 2 column, 3 to 5 Num/Caps/Scroll, 6 insert
        // mode.
        panels_[i] = panel;
    }
}

void TFView::FillFonts(const QString& current) {
    // Rebuilding the list would otherwise fire fcSelect for each change of index.
    const QSignalBlocker quiet(fc);
    fc->clear();
    for (const QString& family : recentFonts_) fc->addItem(family);
    // A separator only when there are recent fonts, so an empty recent list leaves no gap.
    if (!recentFonts_.isEmpty()) fc->insertSeparator(fc->count());
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family)) fc->addItem(family);
    // Matching ignores case; findText returns the first hit, which is the recent entry when the
    // font is listed twice; an unknown or empty name selects nothing (-1).
    fc->setCurrentIndex(current.isEmpty() ? -1 : fc->findText(current, Qt::MatchFixedString));
}

void TFView::FillSizes() {
    // The size kept across a font change is the one shown now, or 10 when the box is empty.
    const int previous = fcs->currentText().isEmpty() ? kDefaultFontSize : fcs->currentText().toInt();
    QList<int> sizes = QFontDatabase::pointSizes(fontName_);
    // A font that lists no sizes of its own gets the standard size list.
    if (sizes.isEmpty()) sizes = QFontDatabase::standardSizes();
    const QSignalBlocker quiet(fcs);
    fcs->clear();
    int best = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        fcs->addItem(QString::number(sizes[i]));
        // The nearest size wins, and a tie keeps the earlier one: with previous 10 and sizes 8, 9,
        // 11, 12, the differences are 2, 1, 1, 2, so 9 is chosen.
        if (std::abs(sizes[i] - previous) < std::abs(sizes[best] - previous)) best = i;
    }
    fcs->setCurrentIndex(best);
}

void TFView::ApplyFont() {
    // A name that no installed font has still gets a fixed-pitch face.
    QFont font = FixedFont(fontName_);
    // The size comes from the box and falls back to 10 when the box is empty.
    font.setPointSize(fcs->currentText().isEmpty() ? kDefaultFontSize : fcs->currentText().toInt());
    LMDMemo1->setFont(font);
}

void TFView::fcSelect() {
    const QString family = fc->currentText();
    // An empty text means the separator row or no selection, so there is no font to apply.
    if (family.isEmpty()) return;
    fontName_ = family;
    // Recently chosen fonts head the list.
    recentFonts_.removeAll(family);
    recentFonts_.prepend(family);
    while (recentFonts_.size() > kRecentFontCount) recentFonts_.removeLast();
    // Sizes are refilled first so ApplyFont uses the nearest size the new font offers.
    FillSizes();
    ApplyFont();
    // The list is rebuilt once the chooser has finished with the choice.
    QMetaObject::invokeMethod(this, [this] { FillFonts(fontName_); }, Qt::QueuedConnection);
}

void TFView::fcsChange() { ApplyFont(); }

void TFView::FormShow() {
    // The saved font name, Courier when none is stored.
    const QString wanted = ToQString(ini_.ReadSetting(kGeneral, kFontKey, kDefaultFont));
    const int index = fc->findText(wanted, Qt::MatchFixedString);
    if (index < 0) {
        // No installed font of that name: no selection; the editor asks for
        // the name anyway and the font system substitutes a fixed-pitch face.
        const QSignalBlocker quiet(fc);
        fc->setCurrentIndex(-1);
        fontName_ = wanted;
        ApplyFont();
    } else if (fc->itemText(index) != fc->currentText()) {
        fc->setCurrentIndex(index);
    }
    ShowLockKeys();
    // The file is checked here because changes made while the screen was hidden were skipped.
    CheckFileOnDisk();
}

void TFView::FormActivate() { CheckFileOnDisk(); }

void TFView::StoreFont() {
    try {
        // Without a selection the name in use is stored, so a font name with no installed font
        // survives into the next run.
        ini_.WriteSetting(kGeneral, kFontKey, ToBytes(fc->currentIndex() >= 0 ? fc->currentText() : fontName_));
    } catch (const Error& e) {
        // A main window on its way out (the end of the run) shows no box.
        if (window()->isVisible())
            ShowErrorMessage(this, e.what());
        else
            qWarning("kestrova: %s", e.what());
    }
}

void TFView::FormHide() { StoreFont(); }

bool TFView::FormCloseQuery() {
    StoreFont();
    // The font is stored even when the close is then refused.
    return MaySetTextAside();
}

bool TFView::MaySetTextAside() {
    // Unmodified text passes without a question.
    if (!LMDMemo1->document()->isModified()) return true;
    switch (askSaveChanges()) {
        case QMessageBox::Save:
            // The close or switch goes on only if the save succeeds; a cancelled or failed save
            // keeps the text.
            return Save1Click();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

std::string TFView::EditorBytes() const {
    // Each line goes back with the line end it had in the file.
    return review::JoinWithOwnLineEnds(original_,
                                       review::CutAtLineEnds(DocumentBytes(*LMDMemo1->document(), "\n")).lines);
}

void TFView::SetEditorBytes(const std::string& bytes) {
    // Save gives each line back its own line end; the caret panels count
    // with the file's main one.
    original_ = bytes;
    // The file's main line end, which the caret panels count with.
    lineEnd_ = LineEndOf(bytes);
    LMDMemo1->setPlainText(ToQString(bytes));
    // Loading is not an edit, so the document starts unmodified after setPlainText.
    LMDMemo1->document()->setModified(false);
}

void TFView::Known(const std::string& bytes) {
    onDisk_ = bytes;
    // A new known content forgets the declined version, so a later change asks again.
    declinedSet_ = false;
    declined_.clear();
    // A file replaced by a rename is a new file to the watcher.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    // Only an existing file is watched; a missing one is re-added by CheckFileOnDisk once it
    // exists.
    if (!fileName_.empty() && platform::FileExists(fileName_)) watcher_->addPath(PathText(fileName_));
}

void TFView::CheckFileOnDisk() {
    // Another screen's work (Select Plan writing Report.log) is looked at
    // when the pilot comes back here.
    if (fileName_.empty() || checkingDisk_ || !isVisible()) return;
    const QString path = PathText(fileName_);
    // Adds the path again when the watcher no longer lists it.
    if (!watcher_->files().contains(path) && platform::FileExists(fileName_)) watcher_->addPath(path);
    std::string bytes;
    // A file gone from disk has nothing to reload; Save writes it anew.
    if (!platform::ReadWholeFile(fileName_, bytes)) return;
    // Bytes equal to the known or the declined version ask nothing, so one outside change asks
    // only once.
    if (bytes == onDisk_ || (declinedSet_ && bytes == declined_)) return;
    checkingDisk_ = true;
    const bool reload = askReload(NameWithoutDirectory(fileName_), LMDMemo1->document()->isModified());
    checkingDisk_ = false;
    if (reload) {
        // The font is reapplied before the new text is set, then the reloaded bytes become both
        // the original and the known content.
        ApplyFont();
        SetEditorBytes(bytes);
        Known(bytes);
    } else {
        // Kept so the same content is not asked about again; a further, different change asks
        // anew.
        declined_ = std::move(bytes);
        declinedSet_ = true;
    }
}

bool TFView::OpenF(const QString& path) {
    const std::string file = PathBytes(path);
    std::string bytes;
    // On a failed read the current file name and text stay as they were.
    if (!platform::ReadWholeFile(file, bytes)) {
        ShowErrorMessage(this, msg::Format(msg::kCannotOpenFile, file));
        return false;
    }
    fileName_ = file;
    ApplyFont();
    SetEditorBytes(bytes);
    Known(bytes);
    setWindowTitle(NameWithoutDirectory(fileName_));
    return true;
}

void TFView::openClick() {
    if (!MaySetTextAside()) return;
    // The dialog starts in the folder last used under "OpenLog", or in the working directory.
    const QString path = chooseOpenFile(LastFolder(ini_, QStringLiteral("OpenLog"), PathText(workingDirectory_)));
    if (path.isEmpty()) return;
    KeepFolder(ini_, QStringLiteral("OpenLog"), path);
    const QString full = QFileInfo(path).absoluteFilePath();
    // The absolute path goes into the recent list, and only after the file has opened.
    if (OpenF(full)) mru_.Add(PathBytes(full));
}

void TFView::mruClick(const QString& path) {
    const std::string file = PathBytes(path);
    // A vanished file is dropped from the list without asking about unsaved text.
    if (!platform::FileExists(file)) {
        mru_.Remove(file);
        return;
    }
    if (!MaySetTextAside()) return;
    if (OpenF(path)) mru_.Add(file);
}

void TFView::ClearListClick() {
    if (confirmClearList()) mru_.Clear();
}

void TFView::FillMruMenu() {
    mruMenu->clear();
    if (mru_.Empty()) {
        mruMenu->addAction(tr("(None)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const std::string& entry : mru_.Paths()) {
        const QString path = PathText(entry);
        QString caption = path;
        // Doubled ampersands keep a path's own "&" from becoming a mnemonic; "&1", "&2" number the
        // entries.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = mruMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(caption));
        // Each action captures its own copy of the path.
        connect(action, &QAction::triggered, this, [this, path] { mruClick(path); });
    }
    mruMenu->addSeparator();
    QAction* clear = mruMenu->addAction(tr("Clear List..."));
    clear->setToolTip(tr("Clear recent files list"));
    clear->setStatusTip(clear->toolTip());
    connect(clear, &QAction::triggered, this, &TFView::ClearListClick);
}

void TFView::NuovoClick() {
    if (!MaySetTextAside()) return;
    ApplyFont();
    // Empty bytes also reset original_ and lineEnd_.
    SetEditorBytes(std::string());
}

bool TFView::Save1Click() {
    // A text with no file name goes through Save As.
    if (fileName_.empty()) return SaveAs1Click();
    return SaveTo(true);
}

bool TFView::SaveTo(bool askWhenChanged) {
    std::string onDisk;
    // Another program (or Select Plan) wrote the file since it was loaded:
    // the pilot decides, and Cancel keeps the newer file as it is.
    if (askWhenChanged && platform::ReadWholeFile(fileName_, onDisk) && onDisk != onDisk_ &&
        !askSaveOverChanged(NameWithoutDirectory(fileName_)))
        return false;
    const std::string bytes = EditorBytes();
    try {
        review::SaveWithBackup(fileName_, bytes);
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
        return false;
    }
    original_ = bytes;
    // The new bytes become both original and known, so the watcher's queued signal for this save
    // finds bytes equal to onDisk_ and asks nothing.
    Known(bytes);
    LMDMemo1->document()->setModified(false);
    ReportStatus(tr("%1 saved").arg(NameWithoutDirectory(fileName_)));
    return true;
}

bool TFView::SaveAs1Click() {
    const QString path = chooseSaveFile(PathText(fileName_));
    if (path.isEmpty()) return false;
    // Stored as an absolute path; the title follows the new name.
    fileName_ = PathBytes(QFileInfo(path).absoluteFilePath());
    setWindowTitle(NameWithoutDirectory(fileName_));
    // The save dialog has asked about a file of that name.
    if (!SaveTo(false)) return false;
    // The name enters the recent list only after a successful write.
    mru_.Add(fileName_);
    return true;
}

void TFView::LMDSpeedButton1Click() {
    const std::vector<std::string> lines = SplitLines(EditorBytes());
    review::LogUpdateHooks hooks;
    // While the log is being read, the title shows review::kUpdateTitle and the cursor is busy;
    // readingFinished restores it.
    hooks.readingStarted = [this] {
        setWindowTitle(QString::fromLatin1(review::kUpdateTitle));
        QApplication::setOverrideCursor(Qt::BusyCursor);
    };
    hooks.readingFinished = [] { QApplication::restoreOverrideCursor(); };
    const review::LogUpdateResult result =
        review::UpdateLog(lines, workingDirectory_, platform::CurrentLocaleFormats(), hooks);
    if (result.changed) {
        QString text = LinesToText(result.lines);
        // A non-empty result gets a final line end.
        if (!result.lines.empty()) text += QLatin1Char('\n');
        // One edit block: a single undo brings the text before the update back.
        QTextCursor cursor(LMDMemo1->document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        cursor.endEditBlock();
    }
    for (size_t i = 0; i < result.messages.size(); ++i)
        ShowErrorMessage(this, result.messages[i], i == 0 ? result.detail : std::string());
    // The new text leaves the document modified, so the pilot is asked before it is lost.
    if (result.changed) ReportStatus(tr("Log updated from FS98.log: save it to keep the changes"));
}

// A null hand-off makes Send Log fail with the mail error message.
void TFView::SetMailHandOff(std::unique_ptr<platform::MailHandOff> mail) { mail_ = std::move(mail); }

void TFView::LMDSpeedButton2Click() {
    // The body always has CR LF line ends, whatever the file uses.
    const std::string text = DocumentBytes(*LMDMemo1->document(), "\r\n");
    bool sent = false;
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // The busy cursor covers only the hand-off; a null mail_ counts as not sent.
        sent = mail_ != nullptr && mail_->Send(text);
        QApplication::restoreOverrideCursor();
    }
    if (!sent) {
        ShowErrorMessage(this, msg::kErrorSendingMail);
        return;
    }
    ReportStatus(tr("Log handed to the mail program"));
}

void TFView::LMDMemo1CursorPosChanged() {
    // Counted in the file's bytes: a line end is as long as the file's own.
    const QTextDocument* document = LMDMemo1->document();
    const QTextCursor cursor = LMDMemo1->textCursor();
    // Extra bytes each line end adds beyond Qt's single separator: 1 for "\r\n", 0 for "\n".
    const qsizetype extra = static_cast<qsizetype>(lineEnd_.size()) - 1;
    const int row = cursor.blockNumber();
    // A 1-based byte offset: with "\r\n", caret at Qt position 20 on row 2 gives 20 + 2 × 1 + 1 =
    // 23.
    const qsizetype position = cursor.position() + row * extra + 1;
    // characterCount includes a final separator, hence the minus 1: lines "ab", "cd", "ef" with
    // "\r\n" give 9 − 1 + 2 × 1 = 10 bytes.
    const qsizetype length = document->characterCount() - 1 + (document->blockCount() - 1) * extra;
    panels_[0]->setText(QStringLiteral("%1:%2").arg(position).arg(length));
    panels_[1]->setText(QStringLiteral("%1:%2").arg(row + 1).arg(document->blockCount()));
    panels_[2]->setText(QString::number(cursor.positionInBlock() + 1));
}

void TFView::LMDApplicationCtrl1EditModeChange() {
    // Panel 6 shows the insert or overwrite mode.
    panels_[6]->setText(LMDMemo1->overwriteMode() ? tr("Ovr") : tr("Ins"));
}

void TFView::ShowLockKeys() {
    const LockKeys keys = CurrentLockKeys();
    // When the platform cannot tell the lock states, the panels stay as they are.
    if (!keys.known) return;
    // The caption stays (the panels are narrow); a lock that is off is dimmed.
    const auto show = [](QLabel* panel, const char* whenOn, const char* whenOff, bool on) {
        const QString state = tr(on ? whenOn : whenOff);
        panel->setEnabled(on);
        panel->setToolTip(state);
        panel->setAccessibleName(state);
    };
    show(panels_[3], QT_TR_NOOP("Num Lock on"), QT_TR_NOOP("Num Lock off"), keys.num);
    show(panels_[4], QT_TR_NOOP("Caps Lock on"), QT_TR_NOOP("Caps Lock off"), keys.caps);
    show(panels_[5], QT_TR_NOOP("Scroll Lock on"), QT_TR_NOOP("Scroll Lock off"), keys.scroll);
}

bool TFView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LMDMemo1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Insert without modifiers toggles the mode and is consumed, so the editor does not act on
        // it too.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            LMDMemo1->setOverwriteMode(!LMDMemo1->overwriteMode());
            LMDApplicationCtrl1EditModeChange();
            return true;
        }
    }
    // Lock keys are read after each key release, when a lock key has taken effect.
    if (watched == LMDMemo1 && event->type() == QEvent::KeyRelease) ShowLockKeys();
    return Screen::eventFilter(watched, event);
}

}  // namespace kestrova::ui
