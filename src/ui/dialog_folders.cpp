/*
 * Keeps, per dialog name, the folder a file dialog was last used in, and gives it back only while
 * it still names a directory.
 */
#include "ui/dialog_folders.h"

#include <QFileInfo>

#include "core/error.h"
#include "settings/settings_file.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

constexpr char kSection[] = "Folders";

}  // namespace

QString LastFolder(const SettingsFile& settings, const QString& dialog, const QString& fallback) {
    const std::string kept = settings.ReadSetting(kSection, dialog.toStdString(), "");
    const QString folder = PathText(kept);
    // An empty setting, a folder since deleted, or a path that now names a file all give the
    // fallback.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void KeepFolder(const SettingsFile& settings, const QString& dialog, const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    try {
        // Only the absolute containing folder is stored; a relative chosen file is resolved
        // against the current directory at this moment.
        settings.WriteSetting(kSection, dialog.toStdString(), PathBytes(QFileInfo(chosenFile).absolutePath()));
    } catch (const Error& e) {
        qWarning("kestrova: %s", e.what());
    }
}

}  // namespace kestrova::ui
