/*
 * Picks the interface language from the settings or from the locale variables, installs the
 * matching translation catalogues and shows library messages in that language. DesktopLanguage and
 * ChooseLanguage only decide a language code. InstallTranslations swaps the two translators kept
 * in one function-local static, so only the latest pair stays installed, and
 * InstallStartUpLanguage joins these steps once at start. TranslatedMessage finds a text among
 * msg::kTranslatable, first as a whole pattern, then as a pattern whose "%s" places were filled,
 * and rebuilds the translated pattern with the same arguments.
 */
#include "ui/language.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/messages.h"
#include "core/names.h"
#include "settings/settings_file.h"
#include "ui/latin1.h"

namespace kestrova::ui {

namespace {

// "it_IT.UTF-8@euro" -> "it"
std::string_view LanguageOf(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

// Only these two codes have catalogues; any other code, the empty one included, falls through to
// other rules.
bool Spoken(std::string_view language) { return language == "it" || language == "en"; }

// The arguments that make the text from the pattern's fixed parts (the
// pieces around its "%s" places), or false when the text was not made from
// it. Each argument ends where the next fixed part first follows.
bool MatchArguments(QStringView text, const QStringList& parts, QList<QStringView>& arguments) {
    // A pattern that begins with "%s" has an empty first part, which every text starts with.
    if (!text.startsWith(parts.front())) return false;
    qsizetype at = parts.front().size();
    arguments.clear();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // A middle part is taken at its first occurrence after the cursor, so no argument holds
        // the next fixed part. The last part must end the text without overlapping the cursor.
        // Example: parts {"Open ", " now"} on "Open a.txt now": at is 5, the last part starts at
        // 10, and the argument is "a.txt".
        const qsizetype next = !last ? text.indexOf(parts[i], at)
                               : text.size() >= at + parts[i].size() && text.endsWith(parts[i])
                                   ? text.size() - parts[i].size()
                                   : -1;
        if (next < 0) return false;
        arguments.push_back(text.mid(at, next - at));
        at = next + parts[i].size();
    }
    return true;
}

QString TranslatedPattern(std::string_view pattern) {
    // The pattern is copied because a string_view need not end in a null character.
    return QCoreApplication::translate("Message", std::string(pattern).c_str());
}

struct Installed {
    std::unique_ptr<QTranslator> ours;
    std::unique_ptr<QTranslator> qt;
};

// The translators live until the program ends, and each install replaces the pair held here.
Installed& Translators() {
    static Installed installed;
    return installed;
}

}  // namespace

std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

QString DesktopLanguage(const Environment& environment) {
    // LC_ALL, then LC_MESSAGES, then LANG: the first non-empty one names the locale of messages.
    std::string messages = environment("LC_ALL");
    if (messages.empty()) messages = environment("LC_MESSAGES");
    if (messages.empty()) messages = environment("LANG");
    const std::string_view base = LanguageOf(messages);
    // A C locale means untranslated messages, whatever LANGUAGE says.
    if (base.empty() || base == "C" || base == "POSIX") return QStringLiteral("en");
    const std::string preferences = environment("LANGUAGE");
    std::string_view rest = preferences;
    // The first spoken entry of the colon list wins: "de:it_IT:en" gives "it". Empty entries such
    // as those in "a::b" give no language and are skipped.
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view language = LanguageOf(rest.substr(0, colon));
        if (Spoken(language)) return QString::fromLatin1(language.data(), static_cast<qsizetype>(language.size()));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    // No spoken preference: the locale decides, and every language but Italian falls back to
    // English.
    return base == "it" ? QStringLiteral("it") : QStringLiteral("en");
}

QString ChooseLanguage(const std::string& setting, const Environment& environment) {
    // An empty setting ("As the desktop") or an unknown code goes to the desktop rules.
    if (Spoken(setting)) return QString::fromStdString(setting);
    return DesktopLanguage(environment);
}

bool InstallTranslations(const QString& language) {
    Installed& installed = Translators();
    // Both earlier translators are removed and freed before any load, so a failed load leaves none
    // of the old language behind.
    for (std::unique_ptr<QTranslator>* translator : {&installed.ours, &installed.qt}) {
        if (*translator) QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
    // The source texts are English, so nothing needs loading and the result counts as complete.
    if (language == QLatin1String("en")) return true;
    bool complete = true;
    auto ours = std::make_unique<QTranslator>();
    // A failed load drops this translator and marks the result incomplete, but Qt's catalogue is
    // still tried.
    if (ours->load(QStringLiteral("kestrova_") + language, QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(ours.get());
        installed.ours = std::move(ours);
    } else {
        complete = false;
    }
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        installed.qt = std::move(qt);
    } else {
        complete = false;
    }
    return complete;
}

QList<LanguageChoice> LanguageChoices() {
    // The desktop entry stores an empty setting, which ChooseLanguage passes to the desktop rules.
    return {{QString(), QCoreApplication::translate("kestrova::ui::Language", "As the desktop")},
            {QStringLiteral("en"), QStringLiteral("English")},
            {QStringLiteral("it"), QStringLiteral("Italiano")}};
}

void StoreLanguage(const SettingsFile& settings, const QString& setting) {
    settings.WriteSetting(names::kGeneral, names::kLanguage, setting.toStdString());
}

QString InstallStartUpLanguage(const SettingsFile& settings, const Environment& environment) {
    const QString language = ChooseLanguage(settings.ReadSetting(names::kGeneral, names::kLanguage, ""), environment);
    // An incomplete set of catalogues only warns; the language is still returned and used.
    if (!InstallTranslations(language))
        qWarning("kestrova: the %s translation is not complete on this system", qPrintable(language));
    return language;
}

QString TranslatedMessage(const QString& text) {
    // A whole match comes first, so a pattern without "%s" is translated as one text.
    for (const std::string_view pattern : msg::kTranslatable)
        if (ToQString(pattern) == text) return TranslatedPattern(pattern);
    QList<QStringView> arguments;
    for (const std::string_view pattern : msg::kTranslatable) {
        const QStringList parts = ToQString(pattern).split(QLatin1String("%s"));
        // Patterns without "%s" split into one part and are skipped. The first pattern whose parts
        // fit wins, so the order of kTranslatable settles overlaps.
        if (parts.size() < 2 || !MatchArguments(text, parts, arguments)) continue;
        QString translated = TranslatedPattern(pattern);
        qsizetype at = 0;
        for (const QStringView argument : arguments) {
            // Arguments fill the translated "%s" places in order; arguments beyond its places are
            // dropped, and places beyond the arguments stay.
            at = translated.indexOf(QLatin1String("%s"), at);
            if (at < 0) break;
            translated.replace(at, 2, argument.toString());
            at += argument.size();  // an argument holding "%s" stays as it is
        }
        return translated;
    }
    // No pattern fits: the text is shown as it came.
    return text;
}

QString TranslatedMessage(std::string_view text) { return TranslatedMessage(ToQString(text)); }

}  // namespace kestrova::ui
