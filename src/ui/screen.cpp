#include "ui/screen.h"

#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "ui/message_box.h"

namespace kestrova::ui {

QToolButton* IconButton(QWidget* parent, const QString& name, const QString& hint, const QIcon& icon,
                        QSize iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    if (iconSize.isValid()) button->setIconSize(iconSize);
    button->setToolTip(hint);
    button->setAccessibleName(hint.trimmed());
    return button;
}

QToolButton* IconButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                        QSize iconSize) {
    return IconButton(parent, name, hint, parent->style()->standardIcon(icon), iconSize);
}

bool Screen::Act(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        Sync();
        ShowErrorMessage(this, e.what());
        return false;
    }
    Sync();
    return true;
}

Screen::Screen(const QString& caption, QWidget* area) : QWidget(area, Qt::Widget) {
    setWindowTitle(caption);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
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
    if (event->spontaneous()) return;
    FormHide();
    emit Hidden();
}

bool Screen::event(QEvent* event) {
    // The window passes its activation on to its visible children.
    if (event->type() == QEvent::WindowActivate && isVisible()) FormActivate();
    return QWidget::event(event);
}

void Screen::ShowPlaceholder(const QString& caption) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: #8090a0; font-size: 16pt;");
    layout->addWidget(label);
}

}  // namespace kestrova::ui
