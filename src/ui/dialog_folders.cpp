#include "ui/dialog_folders.h"

#include <QFile>
#include <QFileInfo>

#include "core/error.h"
#include "settings/settings_file.h"

namespace kestrova::ui {

namespace {

constexpr char kSection[] = "Folders";

}  // namespace

QString LastFolder(const SettingsFile& settings, const QString& dialog, const QString& fallback) {
    const std::string kept = settings.ReadSetting(kSection, dialog.toStdString(), "");
    const QString folder = QFile::decodeName(QByteArray::fromStdString(kept));
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void KeepFolder(const SettingsFile& settings, const QString& dialog, const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    const QByteArray folder = QFile::encodeName(QFileInfo(chosenFile).absolutePath());
    try {
        settings.WriteSetting(kSection, dialog.toStdString(), folder.toStdString());
    } catch (const Error& e) {
        qWarning("kestrova: %s", e.what());
    }
}

}  // namespace kestrova::ui
