#pragma once

#include <QString>

namespace kestrova {
class SettingsFile;
}

namespace kestrova::ui {

// The folder each file dialog was last used in, kept in the settings file's
// "Folders" section under the dialog's name, so the next start opens there.

// The kept folder when it still exists, else the fallback.
QString LastFolder(const SettingsFile& settings, const QString& dialog, const QString& fallback);

// Keeps the folder of the chosen file. Losing it is no reason to stop the
// pilot's action, so a write that fails is only logged.
void KeepFolder(const SettingsFile& settings, const QString& dialog, const QString& chosenFile);

}  // namespace kestrova::ui
