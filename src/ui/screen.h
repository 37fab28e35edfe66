#pragma once

#include <functional>
#include <string>

#include <QIcon>
#include <QStyle>
#include <QWidget>

class QToolButton;

namespace kestrova {
class SettingsFile;
struct AppContext;
}

namespace kestrova::ui {

class TDM;

// What a screen works on, handed to it when it is created, so that no screen
// reaches for a global: the data module (flights table), the settings file,
// the working directory of the data files and the start-up context (pilot
// data), which outlives the screens.
struct ScreenServices {
    TDM& dm;
    const SettingsFile& settings;
    std::string workingDirectory;
    const AppContext& context;
};

// A screen of the main window's screen area: borderless, out of the tab
// chain and hidden until the registry shows it. FormShow and FormHide run when
// the registry shows or hides it, not when the whole window is minimised or
// restored.
// The desktop theme's icon for what the style's icon shows, else our own
// drawing where the style's vanishes on a dark palette, else the style's.
QIcon ButtonIcon(const QWidget* widget, QStyle::StandardPixmap icon);

// An icon-only tool button with the style's standard icon at iconSize (the
// style's own size when empty). Its hint is the tooltip and also what a screen
// reader says.
QToolButton* IconButton(QWidget* parent, const QString& name, const QString& hint, const QIcon& icon,
                        QSize iconSize = {});
QToolButton* IconButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                        QSize iconSize = {});

class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(const QString& caption, QWidget* area);

    // Asked when the main window is to close; false keeps the program running.
    virtual bool FormCloseQuery() { return true; }

signals:
    void Shown();
    void Hidden();

protected:
    virtual void FormShow() {}
    virtual void FormHide() {}
    // The main window became the active window while this screen is shown:
    // the pilot may come back from another program (or another copy of this
    // one) that changed the files the screen shows.
    virtual void FormActivate() {}

    // The one way a screen reports trouble: runs a user action; an Error it
    // throws is shown in the error box, once Sync has brought the controls
    // back in line with the data (so the box stands over what is true).
    // Sync runs whatever the outcome. False when the action failed.
    bool Act(const std::function<void()>& action);
    virtual void Sync() {}

    // Tells the pilot in the main window's status bar that an action is done.
    void ReportStatus(const QString& text);

    // A screen whose controls are still to come shows this caption, centred.
    void ShowPlaceholder(const QString& caption);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace kestrova::ui
