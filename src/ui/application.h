#pragma once

#include <string>

#include <QString>
#include <QStringList>

class QApplication;

namespace kestrova::ui {

struct StartupOptions {
    std::string settingsPath;  // --settings, else where DefaultSettingsPath() finds it
    QString screenshotPath;    // --screenshot: save the main window as PNG and end
    QString screen;            // --screen: the key of the screen to start on ("TFDBVoli")
    QString menu;              // --menu: with --screenshot, the menu to open first ("File")
    QString workDir;           // --workdir: the folder of the data files
    bool fromDesktop = false;  // --desktop: started by the desktop entry, not from a terminal
    QStringList files;         // files to open, made absolute against the start folder
    bool showHelp = false;
    bool showVersion = false;
    QString error;  // a bad command line, to print with the usage
};

QString Usage();
QString VersionText();

// The command line without Qt's own options (QCoreApplication::arguments()).
StartupOptions ParseStartupArguments(const QStringList& arguments);

// The folder a start from the desktop keeps its data files in:
// $XDG_DATA_HOME/kestrova, or ~/.local/share/kestrova when that is unset or
// not absolute; empty when neither is known. Never the home folder itself.
QString DesktopFlightsFolder(const QString& xdgDataHome, const QString& home);

// The folder the data files live in for these options: --workdir, else the
// desktop's flights folder when started from the desktop, else the current
// directory. Empty with a reason in *problem when it cannot be used.
QString ChooseWorkingFolder(const StartupOptions& options, QString* problem);

// The whole run of the desktop program: single-instance check, data module,
// main window, message loop. Returns the exit code.
int RunKestrova(QApplication& app, const StartupOptions& options);

}  // namespace kestrova::ui
