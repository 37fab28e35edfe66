#include "ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "core/messages.h"
#include "core/version.h"
#include "flights/flights_backup.h"
#include "flights/flights_table.h"
#include "platform/platform.h"
#include "settings/settings_file.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/single_instance.h"
#include "ui/tdm.h"
#include "ui/tfmain.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

// Saves the main window once it is on the screen, then ends the run. The
// picture is read back from the display, so it shows what a user would see.
void TakeScreenshotAndQuit(TFMain& window, const QString& path, const QString& menuTitle) {
    auto* poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, path, poll, menuTitle] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return;
        poll->stop();
        poll->deleteLater();
        QMenu* menu = nullptr;
        for (QAction* action : window.MenuBar()->actions())
            if (!menuTitle.isEmpty() && action->text().remove('&') == menuTitle) {
                menu = action->menu();
                window.MenuBar()->setActiveAction(action);
            }
        // Give the first paint time to reach the display.
        QTimer::singleShot(700, &window, [&window, path, menu] {
            QImage image;
            if (QScreen* screen = window.screen()) {
                if (menu != nullptr && menu->isVisible()) {
                    // The open menu is a window of its own: read the screen around both.
                    const QRect both = window.frameGeometry().united(menu->geometry());
                    image = screen->grabWindow(0, both.x(), both.y(), both.width(), both.height()).toImage();
                } else {
                    image = screen->grabWindow(window.winId()).toImage();
                }
            }
            if (image.isNull()) image = window.grab().toImage();  // platforms that cannot read back
            const bool saved = image.save(path, "PNG");
            if (!saved) qWarning("kestrova: cannot write the screenshot %s", qPrintable(path));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
    poll->start();
}

// A backup that could not be made is told once the copy has ended, in a box
// that holds up nothing: the pilot works on meanwhile.
void TellBackupTrouble(TFMain& window, FlightsBackupJob& backup) {
    auto* poll = new QTimer(&window);
    poll->setInterval(200);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, &backup, poll] {
        if (!backup.Finished()) return;
        poll->stop();
        poll->deleteLater();
        const std::string message = backup.Wait().message;
        if (message.empty()) return;
        auto* box = new QMessageBox(QMessageBox::Warning, ToQString(msg::kCaptionWarning), ToQString(message),
                                    QMessageBox::Ok, &window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
    poll->start();
}

}  // namespace

QString Usage() {
    return QCoreApplication::translate(
        "kestrova",
        "usage: kestrova [--settings INIFILE] [--workdir DIR] [--desktop] [FILE...]\n"
        "       kestrova --help | --version\n\n"
        "FILE: a plan (*.fpf FlightPlanner, *.flt WinPlanner) opens in Convert Flight, ready\n"
        "to convert; a navlog text (*.txt, *.pln) in Open Flight; any other file (Report.log)\n"
        "in Review Flight. When Kestrova runs already, the files go to the running window.\n\n"
        "The data files (Report.log, FS98.log, Voli.cds) are those of the working folder:\n"
        "--workdir DIR when given; else, with --desktop (as the desktop menu starts it),\n"
        "$XDG_DATA_HOME/kestrova (~/.local/share/kestrova), made on first use; else the\n"
        "current directory.\n"
        "The settings file is --settings INIFILE, else Kestrova.INI beside the executable when it\n"
        "stands there or that folder is writable, else $XDG_CONFIG_HOME/kestrova/Kestrova.INI\n"
        "(~/.config/kestrova/Kestrova.INI by default).\n");
}

QString VersionText() { return QStringLiteral("kestrova %1\n").arg(QLatin1String(kVersion)); }

StartupOptions ParseStartupArguments(const QStringList& arguments) {
    StartupOptions options;
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (onlyFiles || !arg.startsWith('-') || arg == "-") {
            // Made absolute now: the working folder may change before they are opened.
            options.files << QFileInfo(arg).absoluteFilePath();
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
        } else if (arg == "--version") {
            options.showVersion = true;
        } else if (arg == "--desktop") {
            options.fromDesktop = true;
        } else if (arg == "--settings" || arg == "--screenshot" || arg == "--screen" || arg == "--workdir" ||
                   arg == "--menu") {
            if (i + 1 >= arguments.size()) {
                options.error = QCoreApplication::translate("kestrova", "%1 needs a value").arg(arg);
                return options;
            }
            const QString value = arguments[++i];
            if (arg == "--settings")
                options.settingsPath = PathBytes(value);
            else if (arg == "--screen")
                options.screen = value;
            else if (arg == "--menu")
                options.menu = value;
            else if (arg == "--workdir")
                options.workDir = QFileInfo(value).absoluteFilePath();
            else
                options.screenshotPath = value;
        } else {
            options.error = QCoreApplication::translate("kestrova", "unknown option '%1'").arg(arg);
            return options;
        }
    }
    if (options.settingsPath.empty()) options.settingsPath = DefaultSettingsPath();
    return options;
}

QString DesktopFlightsFolder(const QString& xdgDataHome, const QString& home) {
    // The base directory rules: a relative $XDG_DATA_HOME is to be ignored.
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)) return QDir(xdgDataHome).filePath("kestrova");
    if (!home.isEmpty() && QDir::isAbsolutePath(home)) return QDir(home).filePath(".local/share/kestrova");
    return QString();
}

QString ChooseWorkingFolder(const StartupOptions& options, QString* problem) {
    if (!options.workDir.isEmpty()) {
        // A folder named by hand is not made: a typing slip would scatter the data files.
        if (!QFileInfo(options.workDir).isDir()) {
            *problem = QCoreApplication::translate("kestrova", "The working folder %1 does not exist.")
                           .arg(options.workDir);
            return QString();
        }
        return options.workDir;
    }
    if (!options.fromDesktop) return QDir::currentPath();
    const QString folder =
        DesktopFlightsFolder(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"));
    if (folder.isEmpty()) {
        *problem = QCoreApplication::translate("kestrova", "Neither XDG_DATA_HOME nor HOME names a folder.");
        return QString();
    }
    if (!QDir().mkpath(folder)) {
        *problem = QCoreApplication::translate("kestrova", "Cannot create the flights folder %1.").arg(folder);
        return QString();
    }
    return folder;
}

int RunKestrova(QApplication& app, const StartupOptions& options) {
    // Before the first window or message: texts are translated as they are made.
    InstallStartUpLanguage(SettingsFile(options.settingsPath));
    SingleInstance instance;
    // A second start only hands its files over and brings the running window
    // forward; it touches no data file, so it cannot write the flights table
    // over the running one's.
    if (!instance.Claim(options.files)) return 0;

    QString folderProblem;
    const QString folder = ChooseWorkingFolder(options, &folderProblem);
    if (folder.isEmpty() || !QDir::setCurrent(folder)) {
        if (folderProblem.isEmpty())
            folderProblem = QCoreApplication::translate("kestrova", "Cannot enter the folder %1.").arg(folder);
        qWarning("kestrova: %s", qPrintable(folderProblem));
        ShowErrorText(nullptr, folderProblem);
        return 1;
    }

    const std::string workingDirectory = platform::CurrentDirectory();
    TDM dm;
    // Header and schema now; the reading of every page waits for the window.
    if (const std::string problem = dm.Open(workingDirectory, PageCheckStart::OnRequest); !problem.empty())
        ShowErrorMessage(nullptr, problem);
    QObject::connect(&dm, &TDM::OpenFailedLate, &dm,
                     [](const QString& problem) { ShowErrorMessage(nullptr, problem.toStdString()); });
    std::unique_ptr<FlightsBackupJob> backup;  // waited for at the end of the run
    int result = 0;
    {
        TFMain window(dm, options.settingsPath);
        QObject::connect(&instance, &SingleInstance::RaiseRequested, &window, &TFMain::BringToFront);
        QObject::connect(&instance, &SingleInstance::OpenRequested, &window, &TFMain::OpenFiles);
        // What the first picture does not need starts once it is drawn.
        // A screenshot run ends before any backup trouble could be told.
        const bool tellBackup = options.screenshotPath.isEmpty();
        QObject::connect(&window, &TFMain::FirstPainted, &dm, [&dm, &backup, &window, workingDirectory, tellBackup] {
            dm.StartPageCheck();
            backup = StartFlightsBackup(workingDirectory);
            if (tellBackup && backup) TellBackupTrouble(window, *backup);
        });
        if (!options.screen.isEmpty()) {
            if (window.Registry().Find(options.screen) == nullptr) {
                qWarning("kestrova: no screen '%s' (screens: %s)", qPrintable(options.screen),
                         qPrintable(window.Registry().Keys().join(QLatin1String(", "))));
                return 2;
            }
            window.ShowScreen(options.screen);
        }
        window.show();
        if (!options.files.isEmpty()) window.OpenFiles(options.files);
        if (!options.screenshotPath.isEmpty()) TakeScreenshotAndQuit(window, options.screenshotPath, options.menu);
        result = app.exec();
    }
    // The data module ends after the windows; its troubles are still shown.
    if (const std::string problem = dm.Save(); !problem.empty() && options.screenshotPath.isEmpty())
        ShowErrorMessage(nullptr, problem);
    return result;
}

}  // namespace kestrova::ui
