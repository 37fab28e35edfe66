#pragma once

#include <functional>
#include <string>

#include <QList>
#include <QMargins>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "core/app_context.h"
#include "settings/settings_file.h"
#include "ui/screen_registry.h"

class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;

namespace kestrova::ui {

class NavigationBar;
class TDM;

// The main window: the menu bar, the navigation bar on the left, the screen
// area on the right and the status bar. Creating it creates the eight
// screens, each handed the services it works on, and reads the application
// context. Its size, place and splitter come back from the settings file.
class TFMain : public QWidget {
    Q_OBJECT
public:
    TFMain(TDM& dm, const std::string& settingsPath, QWidget* parent = nullptr);

    static QString DefaultTitle();

    const SettingsFile& Settings() const { return settings_; }
    // Working directory and pilot data, as read at start-up.
    const AppContext& Context() const { return context_; }
    TDM& DataModule() const { return dm_; }
    ScreenRegistry& Registry() { return registry_; }
    NavigationBar* Bar() const { return bar_; }
    QSplitter* Splitter() const { return splitter_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    QLabel* FolderLabel() const { return folderLabel_; }

    // Where a window of the frame rectangle goes: on the screen it overlaps
    // most (the first when none), no larger than that screen's available area
    // and wholly inside it. frame: the decorations around the client area.
    static QRect PlaceWindow(const QRect& saved, const QList<QRect>& available, const QMargins& frame);

    // Opens the manual: a seam for the tests; the desktop's viewer otherwise.
    std::function<bool(const QUrl&)> openUrl;
    // The manual Help opens: the installed README, empty when none is found.
    QString manualPath;
    static QString InstalledManual();

signals:
    // Once, just after the window's first picture has been drawn: the time for
    // start-up work that this picture does not need. A window that is never
    // exposed (started minimised) gets it a little later all the same.
    void FirstPainted();

public slots:
    void ShowScreen(const QString& key);

    // A second start of the program asks the running one to come forward.
    void BringToFront();

    // Files from the command line, a drop or a later start: a plan (*.fpf,
    // *.flt) goes to Convert Flight, ready to convert; a navlog (*.txt,
    // *.pln) to Open Flight; any other file to Review Flight.
    void OpenFiles(const QStringList& paths);

    // A line in the status bar for a completed action.
    void ShowStatus(const QString& text);

    void ShowManual();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void AfterFirstPaint();
    void BuildMenus();
    // The language for the next start, as on the Pilot screen.
    void BuildLanguageMenu(QMenu* menu);
    QAction* AddAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys,
                       const std::function<void()>& run);
    void OpenFile(const QString& path);
    void RestoreWindowState();
    void SaveWindowState() const;

    template <class T>
    T* ShowAndFind() {
        ShowScreen(ScreenRegistry::KeyOf<T>());
        return registry_.Find<T>();
    }

    TDM& dm_;
    SettingsFile settings_;
    AppContext context_;
    QMenuBar* menuBar_;
    NavigationBar* bar_;
    QSplitter* splitter_;
    ScreenRegistry registry_;
    QStatusBar* statusBar_;
    QLabel* folderLabel_;
    bool watchingFirstPaint_ = false;
    bool firstPainted_ = false;
};

}  // namespace kestrova::ui
