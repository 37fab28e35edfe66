#pragma once

#include <string>

#include <QWidget>

#include "core/app_context.h"
#include "settings/settings_file.h"
#include "ui/screen_registry.h"

class QSplitter;

namespace kestrova::ui {

class NavigationBar;
class TDM;

// The main window: the navigation bar on the left, the screen area on the
// right. Creating it creates the eight screens, each handed the services it
// works on, and reads the application context.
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

signals:
    // Once, just after the window's first picture has been drawn: the time for
    // start-up work that this picture does not need. A window that is never
    // exposed (started minimised) gets it a little later all the same.
    void FirstPainted();

public slots:
    void ShowScreen(const QString& key);

    // A second start of the program asks the running one to come forward.
    void BringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void AfterFirstPaint();

    TDM& dm_;
    SettingsFile settings_;
    AppContext context_;
    NavigationBar* bar_;
    QSplitter* splitter_;
    ScreenRegistry registry_;
    bool watchingFirstPaint_ = false;
    bool firstPainted_ = false;
};

}  // namespace kestrova::ui
