/*
 * Gathers helpers for icon buttons and the base class of the screens in the main window's screen
 * area. ButtonIcon tries a theme icon by a fixed map, then a drawn arrow for the four navigator
 * icons, then the style's icon; IconButton puts the result on a tool button whose tooltip is also
 * its accessible name. Screen turns show and hide events that the window system did not send, and
 * window activation, into the virtual FormShow, FormHide and FormActivate hooks. Act runs an
 * action and calls Sync before any error box, so the box stands over controls that match the data.
 */
#include "ui/screen.h"

#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "ui/icons.h"
#include "ui/message_box.h"
#include "ui/screen_registry.h"

namespace kestrova::ui {

namespace {

// The desktop theme's name for what the style's icon shows.
QString ThemeName(QStyle::StandardPixmap icon) {
    // Icons without an entry get an empty name, which ButtonIcon takes as no theme icon.
    switch (icon) {
        case QStyle::SP_MediaSkipBackward: return QStringLiteral("go-first");
        case QStyle::SP_MediaSeekBackward: return QStringLiteral("go-previous");
        case QStyle::SP_MediaSeekForward: return QStringLiteral("go-next");
        case QStyle::SP_MediaSkipForward: return QStringLiteral("go-last");
        case QStyle::SP_FileDialogNewFolder: return QStringLiteral("list-add");
        case QStyle::SP_TrashIcon: return QStringLiteral("list-remove");
        case QStyle::SP_FileDialogDetailedView: return QStringLiteral("document-edit");
        case QStyle::SP_DialogApplyButton: return QStringLiteral("dialog-ok-apply");
        case QStyle::SP_DialogCancelButton: return QStringLiteral("dialog-cancel");
        case QStyle::SP_FileDialogContentsView: return QStringLiteral("document-preview");
        case QStyle::SP_DialogOpenButton: return QStringLiteral("document-open");
        case QStyle::SP_DialogSaveButton: return QStringLiteral("document-save");
        case QStyle::SP_BrowserReload: return QStringLiteral("view-refresh");
        case QStyle::SP_DirOpenIcon: return QStringLiteral("folder-open");
        case QStyle::SP_FileIcon: return QStringLiteral("document-new");
        case QStyle::SP_ArrowForward: return QStringLiteral("mail-send");
        default: return QString();
    }
}

}  // namespace

QIcon ButtonIcon(const QWidget* widget, QStyle::StandardPixmap icon) {
    const QString name = ThemeName(icon);
    // A theme icon wins whenever the desktop theme has one under the mapped name.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    // The style's own arrows are dark drawings that vanish on a dark palette.
    switch (icon) {
        case QStyle::SP_MediaSkipBackward: return ArrowIcon(ArrowKind::First);
        case QStyle::SP_MediaSeekBackward: return ArrowIcon(ArrowKind::Prior);
        case QStyle::SP_MediaSeekForward: return ArrowIcon(ArrowKind::Next);
        case QStyle::SP_MediaSkipForward: return ArrowIcon(ArrowKind::Last);
        // Other icons come from the style of the given widget.
        default: return widget->style()->standardIcon(icon);
    }
}

QToolButton* IconButton(QWidget* parent, const QString& name, const QString& hint, const QIcon& icon,
                        QSize iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    // The default size is invalid, so the button keeps its own icon size.
    if (iconSize.isValid()) button->setIconSize(iconSize);
    button->setToolTip(hint);
    // The accessible name drops the hint's leading and trailing white space; the tooltip keeps it.
    button->setAccessibleName(hint.trimmed());
    return button;
}

QToolButton* IconButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                        QSize iconSize) {
    return IconButton(parent, name, hint, ButtonIcon(parent, icon), iconSize);
}

bool Screen::Act(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        // Sync comes before the box, so the controls are back in line while the box is open.
        Sync();
        ShowErrorMessage(this, e.what());
        return false;
    }
    Sync();
    return true;
}

// The Qt::Widget flag keeps the screen a child inside the area, not a window of its own.
Screen::Screen(const QString& caption, QWidget* area) : QWidget(area, Qt::Widget) {
    setWindowTitle(caption);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // Hidden until the registry shows it, so FormShow first runs on that show.
    hide();
}

void Screen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system (restore after minimise).
    if (event->spontaneous()) return;
    FormShow();
    emit Shown();
}

void Screen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // As with showing, a minimise does not run FormHide.
    if (event->spontaneous()) return;
    FormHide();
    emit Hidden();
}

void Screen::ReportStatus(const QString& text) {
    // The screen area is the parent of every registered screen.
    if (auto* area = qobject_cast<ScreenArea*>(parentWidget())) emit area->StatusMessage(text);
}

bool Screen::event(QEvent* event) {
    // The window passes its activation on to its visible children.
    if (event->type() == QEvent::WindowActivate && isVisible()) FormActivate();
    return QWidget::event(event);
}

void Screen::ShowPlaceholder(const QString& caption) {
    // The layout is set on the screen itself.
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: #8090a0; font-size: 16pt;");
    layout->addWidget(label);
}

}  // namespace kestrova::ui
