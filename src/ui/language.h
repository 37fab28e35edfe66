#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QList>
#include <QString>

namespace kestrova {
class SettingsFile;
}

namespace kestrova::ui {

// What the Pilot screen and the menu offer, in this order: the desktop's
// language, then each language named in its own words, so that a pilot finds
// it whatever language the program speaks now.
struct LanguageChoice {
    QString setting;  // the value stored in the settings file
    QString name;
};
QList<LanguageChoice> LanguageChoices();

// Stores the choice as [General] Language; like the pilot data, it takes
// effect at the next start. Throws Error("Unable to write to <path>").
void StoreLanguage(const SettingsFile& settings, const QString& setting);

// Reads one environment variable; empty when it is unset.
using Environment = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// The desktop's language, "it" or "en", by the rules of gettext: the locale
// of messages (LC_ALL, else LC_MESSAGES, else LANG) decides, and LANGUAGE, a
// list of preferences, comes first unless that locale is C or POSIX.
QString DesktopLanguage(const Environment& environment);

// The setting when it names a language the program speaks, else the desktop's.
QString ChooseLanguage(const std::string& setting, const Environment& environment);

// Installs the program's catalogue and Qt's own (standard buttons, file
// dialogs) for the language, replacing those installed before; "en" leaves
// the English texts. False when a catalogue could not be loaded.
bool InstallTranslations(const QString& language);

// At start-up: the language chosen in the settings file or by the desktop,
// installed. Returns it.
QString InstallStartUpLanguage(const SettingsFile& settings, const Environment& environment = ProcessEnvironment);

// A message of the libraries shown in the current language: a text of
// msg::kTranslatable as it stands, or one made from such a text with its
// arguments in place of "%s", which stay as they are. Any other text is shown
// unchanged.
QString TranslatedMessage(std::string_view text);
// The same for a text made in the widgets (a file name in the local encoding).
QString TranslatedMessage(const QString& text);

}  // namespace kestrova::ui
