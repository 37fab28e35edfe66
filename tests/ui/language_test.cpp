/*
 * Checks how the program picks between English and Italian and what that choice does to its texts.
 * Desktop locale variables are read through a fake Environment backed by a map, so each row sets
 * only its own variables; one test reads the real process environment. Library messages with
 * embedded arguments are matched and translated around those arguments, and the Italian catalogue
 * is held equal to the list of translatable messages. A full walk of the main window in each
 * language shows no English is left. Cleanup reinstalls English after every test, so an Italian
 * catalogue never carries into the next one.
 */
#include <algorithm>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "core/messages.h"
#include "settings/settings_file.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/tdm.h"
#include "ui/tfabout.h"
#include "ui/tfmain.h"
#include "ui/tfpilot.h"
#include "ui_test_support.h"

using namespace kestrova::ui;

namespace {

using Variables = std::map<std::string, std::string>;

// The lambda captures the map by value, so the returned Environment outlives the caller's map. A
// name missing from the map reads as an empty string, the same as a variable set to "", so the
// empty cells of the rows below stand for unset variables.
Environment Fake(const Variables& variables) {
    return [variables](const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::string() : found->second;
    };
}

// Texts that are the same in Italian: names of products, formats and files,
// a field of the flights table, an aviation term Italian pilots keep,
// languages named in their own words, the labels of keys as Italian
// keyboards print them, and the File menu, which Italian desktops call so.
const QSet<QString> kSameInItalian = {
    QStringLiteral("Kestrova 2000"), QStringLiteral("Altamarinola Reporter 2002  -  V1.0"),
    QStringLiteral("FlightPlanner"), QStringLiteral("WinPlannner"), QStringLiteral("Winplanner"),
    QStringLiteral("ACS-GPS"),       QStringLiteral("GPS"),         QStringLiteral("FSNAVIGATOR"),
    QStringLiteral("FS2000-PLAN"),   QStringLiteral("ID"),          QStringLiteral("Checkpoint"),
    QStringLiteral("English"),       QStringLiteral("Italiano"),    QStringLiteral("Ins"),
    QStringLiteral("Num:"),          QStringLiteral("&File"),       QStringLiteral("File"),
};

// Widgets whose texts are the pilot's data, not the program's: the font
// choosers list the installed fonts.
const QSet<QString> kDataWidgets = {QStringLiteral("fc"), QStringLiteral("fcs")};

// Joins object names from object up to, but not including, top; a null parent also ends the walk,
// so an object outside top gets its whole chain. The path is the key that pairs a text in the
// English walk with the same place in the Italian walk.
QString PathOf(const QObject* object, const QObject* top) {
    QStringList parts;
    for (const QObject* o = object; o != nullptr && o != top; o = o->parent()) {
        QString part = o->objectName();
        if (part.isEmpty()) {
            // Unnamed: the class and the place among siblings of that class.
            int index = 0;
            // Only earlier siblings with exactly the same metaObject count, so a subclass is
            // numbered apart from its base. Example: the third unnamed QLabel under one parent
            // becomes "QLabel#2". An object with no parent keeps index 0.
            if (o->parent() != nullptr)
                for (const QObject* sibling : o->parent()->children()) {
                    if (sibling == o) break;
                    if (sibling->metaObject() == o->metaObject()) ++index;
                }
            // The index follows creation order among siblings, so both walks must build their
            // widgets in the same order for their keys to meet.
            part = QStringLiteral("%1#%2").arg(o->metaObject()->className()).arg(index);
        }
        parts.prepend(part);
    }
    return parts.join('/');
}

// Every text a user can see or hear in the window, by where it is: texts,
// titles, tooltips, accessible names, items, headers, chart titles, actions.
std::map<QString, QString> VisibleTexts(QWidget& window) {
    std::map<QString, QString> texts;
    // Empty texts add no key, so a widget without a tooltip leaves nothing to compare. The "what"
    // suffix keeps a widget's title, tooltip and text apart under one path.
    const auto add = [&](const QObject* owner, const QString& what, const QString& text) {
        if (!text.isEmpty()) texts[PathOf(owner, &window) + ':' + what] = text;
    };
    // findChildren is recursive and ignores visibility, so hidden screens are walked too; the
    // window is added first so its own title counts.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (const QWidget* w : widgets) {
        // Only the widget with that name is skipped; its descendants are separate entries in the
        // list and are still read.
        if (kDataWidgets.contains(w->objectName())) continue;
        add(w, "windowTitle", w->windowTitle());
        add(w, "toolTip", w->toolTip());
        add(w, "accessibleName", w->accessibleName());
        add(w, "accessibleDescription", w->accessibleDescription());
        add(w, "statusTip", w->statusTip());
        if (auto* label = qobject_cast<const QLabel*>(w)) add(w, "text", label->text());
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) add(w, "text", button->text());
        if (auto* box = qobject_cast<const QGroupBox*>(w)) add(w, "title", box->title());
        if (auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) add(w, QStringLiteral("item%1").arg(i), combo->itemText(i));
        // One header per model column; a view without a model adds nothing.
        if (auto* view = qobject_cast<const QAbstractItemView*>(w); view != nullptr && view->model() != nullptr)
            for (int c = 0; c < view->model()->columnCount(); ++c)
                add(w, QStringLiteral("header%1").arg(c), view->model()->headerData(c, Qt::Horizontal).toString());
        if (auto* chartView = qobject_cast<const QChartView*>(w)) {
            add(w, "chartTitle", chartView->chart()->title());
            // Axes are keyed by the numeric value of their alignment, so each side of a chart
            // gives one key.
            for (const QAbstractAxis* axis : chartView->chart()->axes())
                add(w, QStringLiteral("axis%1").arg(int(axis->alignment())), axis->titleText());
        }
    }
    // Actions are collected from the whole object tree of the window, menu entries among them,
    // apart from the widget loop above.
    for (const QAction* action : window.findChildren<QAction*>()) {
        add(action, "text", action->text());
        add(action, "toolTip", action->toolTip());
        add(action, "statusTip", action->statusTip());
    }
    return texts;
}

// What the main window shows after each screen has been shown once, and the
// about box its About button opens.
std::map<QString, QString> TextsOfTheProgram(const QString& settingsPath) {
    // A fresh data module and window on each call, so every screen is built under the catalogue
    // installed at that moment.
    TDM dm;
    TFMain window(dm, settingsPath.toStdString());
    window.show();
    // Each registered screen is shown once, with events processed after each, so every screen
    // exists and has set its texts before the walk.
    for (const QString& key : window.Registry().Keys()) {
        window.ShowScreen(key);
        QCoreApplication::processEvents();
    }
    std::map<QString, QString> texts = VisibleTexts(window);
    ModalSeen about;
    CloseNextModal(about);
    // The modal handler is armed before the click; the lines after read the title and labels it
    // recorded from the about box.
    window.Registry().Find<TFAbout>()->BAbout->click();
    texts["AboutBox:windowTitle"] = about.title;
    // About box labels are keyed by position, so both languages must list them in the same order.
    for (qsizetype i = 0; i < about.labels.size(); ++i) texts[QStringLiteral("AboutBox:label%1").arg(i)] = about.labels[i];
    return texts;
}

// Only ASCII letters count: a text such as "42" or ":" is never reported as left in English.
bool HasLetters(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests: it is TMPDIR and it holds the settings files.
    QTemporaryDir temp_;

private slots:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
    }

    // Puts English back after every test, both the program's catalogue and Qt's, as
    // startUpInstallsTheChosenCatalogues shows.
    void cleanup() { InstallTranslations(QStringLiteral("en")); }

    // The rows show the order: LC_ALL, then LC_MESSAGES, then LANG give the locale; unless that
    // locale is C, POSIX or unset, LANGUAGE overrides it and its first language the program speaks
    // wins; anything else falls back to "en".
    void desktopLanguage_data() {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing set") << "" << "" << "" << "" << "en";
        QTest::newRow("Italian desktop") << "" << "" << "it_IT.UTF-8" << "" << "it";
        QTest::newRow("Swiss Italian") << "" << "" << "it_CH.UTF-8@euro" << "" << "it";
        QTest::newRow("English desktop") << "" << "" << "en_GB.UTF-8" << "" << "en";
        QTest::newRow("C locale ignores LANGUAGE") << "" << "" << "C.UTF-8" << "it" << "en";
        QTest::newRow("POSIX ignores LANGUAGE") << "" << "" << "POSIX" << "it_IT" << "en";
        QTest::newRow("unset locale ignores LANGUAGE") << "" << "" << "" << "it" << "en";
        QTest::newRow("LANGUAGE before LANG") << "" << "" << "it_IT.UTF-8" << "en_US" << "en";
        // "fr" is not spoken and is passed over; "it_IT" is the first that is, so Italian wins
        // although "en" comes later.
        QTest::newRow("first spoken of LANGUAGE") << "" << "" << "de_DE.UTF-8" << "fr:it_IT:en" << "it";
        QTest::newRow("no spoken language") << "" << "" << "de_DE.UTF-8" << "de:fr" << "en";
        QTest::newRow("LC_MESSAGES before LANG") << "" << "it_IT.UTF-8" << "en_US.UTF-8" << "" << "it";
        // LC_ALL says English, so both Italian variables under it are ignored.
        QTest::newRow("LC_ALL before LC_MESSAGES") << "en_US.UTF-8" << "it_IT.UTF-8" << "it_IT.UTF-8" << "" << "en";
        QTest::newRow("C in LC_ALL") << "C" << "" << "it_IT.UTF-8" << "it" << "en";
    }

    void desktopLanguage() {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // All four variables are given in every row; the empty ones act as unset through Fake.
        const Environment environment = Fake({{"LC_ALL", lcAll.toStdString()},
                                              {"LC_MESSAGES", lcMessages.toStdString()},
                                              {"LANG", lang.toStdString()},
                                              {"LANGUAGE", language.toStdString()}});
        QCOMPARE(DesktopLanguage(environment), expected);
    }

    // The one test that touches the real environment; it uses a name of its own and unsets it, so
    // no later test sees it.
    void processEnvironmentReadsTheVariable() {
        qputenv("KESTROVA_LANGUAGE_TEST", "it_IT.UTF-8");
        QCOMPARE(ProcessEnvironment("KESTROVA_LANGUAGE_TEST"), std::string("it_IT.UTF-8"));
        qunsetenv("KESTROVA_LANGUAGE_TEST");
        QCOMPARE(ProcessEnvironment("KESTROVA_LANGUAGE_TEST"), std::string());
    }

    // A stored language wins over the desktop; an empty setting leaves the choice to the desktop.
    void settingForcesALanguage() {
        const Environment italian = Fake({{"LANG", "it_IT.UTF-8"}});
        const Environment english = Fake({{"LANG", "en_US.UTF-8"}});
        QCOMPARE(ChooseLanguage("it", english), QString("it"));
        QCOMPARE(ChooseLanguage("en", italian), QString("en"));
        QCOMPARE(ChooseLanguage("", italian), QString("it"));
        QCOMPARE(ChooseLanguage("", english), QString("en"));
        // A language the program does not speak leaves the choice to the desktop.
        QCOMPARE(ChooseLanguage("fr", italian), QString("it"));
    }

    // The setting is written to a real file and read back by InstallStartUpLanguage. The fake LANG
    // always says the other language, so the file is what decides. Both the program's "Message"
    // context and Qt's "QPlatformTheme" context are checked.
    void startUpInstallsTheChosenCatalogues() {
        const QString ini = temp_.path() + "/start.INI";
        const kestrova::SettingsFile settings(ini.toStdString());
        settings.WriteSetting("General", "Language", "it");
        QCOMPARE(InstallStartUpLanguage(settings, Fake({{"LANG", "en_US.UTF-8"}})), QString("it"));
        QCOMPARE(QCoreApplication::translate("Message", "Error"), QString("Errore"));
        // Qt's own catalogue: the standard buttons.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annulla"));

        // Going back to English has to drop Qt's Italian catalogue as well, or "Cancel" would
        // still read "Annulla".
        settings.WriteSetting("General", "Language", "en");
        QCOMPARE(InstallStartUpLanguage(settings, Fake({{"LANG", "it_IT.UTF-8"}})), QString("en"));
        QCOMPARE(QCoreApplication::translate("Message", "Error"), QString("Error"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
    }

    // Each row is raw bytes as the library produces them; the Italian column keeps every argument
    // word for word while the words around it change.
    void libraryMessagesAreTranslatedAroundTheirArguments_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("italian");
        QTest::newRow("plain") << QByteArray("FS not Running") << "FS non è in esecuzione";
        QTest::newRow("path") << QByteArray("Cannot open file /tmp/a b/Report.log")
                              << "Impossibile aprire il file /tmp/a b/Report.log";
        // The \xe9 byte is read as Latin-1, so it shows as é in both languages.
        QTest::newRow("Latin-1 path") << QByteArray("Unable to write to /tmp/caf\xe9.INI")
                                      << QString::fromUtf8("Impossibile scrivere in /tmp/café.INI");
        QTest::newRow("quoted") << QByteArray("'12:6x' is not a valid time") << "'12:6x' non è un orario valido";
        QTest::newRow("text after the argument")
            << QByteArray("File /f is busy: another program is using it, try again")
            << "Il file /f è occupato: un altro programma lo sta usando, riprova";
        QTest::newRow("two arguments") << QByteArray("Line 7 is missing from /p/Report.log")
                                       << "Manca la riga 7 in /p/Report.log";
        // A "%s" that is part of an argument comes back literally and is not taken as a
        // placeholder.
        QTest::newRow("argument holding %s") << QByteArray("Cannot create file /t/%s.txt")
                                             << "Impossibile creare il file /t/%s.txt";
        // A text that matches no known pattern is returned unchanged, even with Italian installed.
        QTest::newRow("unknown text") << QByteArray("Invalid setting key 'a=b': it contains \"=\"")
                                      << "Invalid setting key 'a=b': it contains \"=\"";
        QTest::newRow("pattern's start only") << QByteArray("Cannot open") << "Cannot open";
    }

    void libraryMessagesAreTranslatedAroundTheirArguments() {
        QFETCH(QByteArray, text);
        QFETCH(QString, italian);
        const std::string_view bytes(text.constData(), static_cast<size_t>(text.size()));
        // cleanup has left English installed, so the message is just the Latin-1 reading of the
        // bytes.
        QCOMPARE(TranslatedMessage(bytes), QString::fromLatin1(text));  // English: as it stands
        QVERIFY(InstallTranslations(QStringLiteral("it")));
        QCOMPARE(TranslatedMessage(bytes), italian);
    }

    // The QString overload; the Cyrillic letter and the euro sign lie outside Latin-1 and must
    // come back unchanged around the translated words.
    void messageMadeInTheWidgetsKeepsItsCharacters() {
        QVERIFY(InstallTranslations(QStringLiteral("it")));
        const QString path = QString::fromUtf8("/home/pilota/Ж€/Report.log");
        QCOMPARE(TranslatedMessage(QStringLiteral("Cannot open file ") + path), "Impossibile aprire il file " + path);
    }

    // The lookup knows every library text the catalogue translates, and the
    // catalogue translates every text the lookup knows.
    void everyLibraryMessageCanBeShownInItalian() {
        // The Italian source catalogue in the source tree, found from TESTS_DIR.
        QFile file(QStringLiteral(TESTS_DIR "/../translations/kestrova_it.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString context;
        QStringList catalogued;
        // The latest <name> element is taken as the context, since in a .ts file each context's
        // name comes before its messages; only sources of the "Message" context are collected.
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("name")) context = xml.readElementText();
            if (xml.name() == QLatin1String("source") && context == QLatin1String("Message"))
                catalogued << xml.readElementText();
        }
        QVERIFY(!xml.hasError());
        QSet<QString> known;
        for (const std::string_view text : kestrova::msg::kTranslatable) known << ToQString(text);
        for (const QString& text : catalogued)
            QVERIFY2(known.contains(text), qPrintable("not in msg::kTranslatable: " + text));
        // Set equality catches texts the catalogue lacks; the loop above already named any
        // catalogued text that is missing from kTranslatable.
        QCOMPARE(QSet<QString>(catalogued.begin(), catalogued.end()), known);

        QVERIFY(InstallTranslations(QStringLiteral("it")));
        for (const std::string_view text : kestrova::msg::kTranslatable) {
            // "ID" is the same in Italian (it is in kSameInItalian), so it alone may come back
            // unchanged.
            if (ToQString(text) == QLatin1String("ID")) continue;
            QVERIFY2(TranslatedMessage(text) != ToQString(text), text.data());
        }
    }

    // The same settings file for both walks, so English and Italian differ only in the installed
    // catalogue.
    void noEnglishLeftOnAnyScreen() {
        const QString ini = temp_.path() + "/walk.INI";
        const std::map<QString, QString> english = TextsOfTheProgram(ini);
        QVERIFY(InstallTranslations(QStringLiteral("it")));
        const std::map<QString, QString> italian = TextsOfTheProgram(ini);

        // The walk reached every screen, the navigation bar and the about box.
        for (const QString& seen : {QStringLiteral("BSave:text"), QStringLiteral("AboutBox:windowTitle"),
                                    QStringLiteral("LMDSpeedButton1:text"), QStringLiteral("DBGrid1:header1")})
            QVERIFY2(std::any_of(english.begin(), english.end(),
                                 [&](const auto& entry) { return entry.first.endsWith(seen); }),
                     qPrintable(seen));
        // A key seen in English but not in Italian is reported; keys that appear only in Italian
        // are not checked.
        QStringList left;
        for (const auto& [where, text] : english) {
            const auto found = italian.find(where);
            if (found == italian.end()) {
                left << where + " missing in Italian";
                continue;
            }
            // A text equal in both languages counts as untranslated unless it has no letters or is
            // listed as the same in Italian.
            if (found->second == text && HasLetters(text) && !kSameInItalian.contains(text))
                left << where + ": " + text;
        }
        QVERIFY2(left.isEmpty(), qPrintable("left in English:\n" + left.join('\n')));
    }

    // Triggering the Italian action stores "it"; after that the menu's aboutToShow reads the file
    // again each time it opens.
    void menuStoresTheLanguageForTheNextStart() {
        const QString ini = temp_.path() + "/menu-language.INI";
        TDM dm;
        TFMain window(dm, ini.toStdString());
        auto* menu = window.findChild<QMenu*>(QStringLiteral("menuLanguage"));
        QVERIFY(menu);
        auto* italian = window.findChild<QAction*>(QStringLiteral("actionLanguageit"));
        QVERIFY(italian);
        italian->trigger();
        const kestrova::SettingsFile settings(ini.toStdString());
        QCOMPARE(settings.ReadSetting("General", "Language", "absent"), std::string("it"));

        // The menu marks what the file holds when it opens, whoever wrote it.
        settings.WriteSetting("General", "Language", "en");
        emit menu->aboutToShow();
        QVERIFY(window.findChild<QAction*>(QStringLiteral("actionLanguageen"))->isChecked());
        // A language the menu does not offer checks the action named with no language code.
        settings.WriteSetting("General", "Language", "fr");
        emit menu->aboutToShow();
        QVERIFY(window.findChild<QAction*>(QStringLiteral("actionLanguage"))->isChecked());
    }

    void pilotScreenStoresTheLanguageForTheNextStart() {
        const QString ini = temp_.path() + "/pilot-language.INI";
        TDM dm;
        TFMain window(dm, ini.toStdString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ShowScreen(QStringLiteral("TFPilot"));
        auto* pilot = window.Registry().Find<TFPilot>();
        // Index 0 is the desktop's choice, shown while no language is stored.
        QCOMPARE(pilot->CLanguage->currentIndex(), 0);  // as the desktop, with no setting
        QVERIFY(pilot->LanguageNote->isHidden());

        const int italian = pilot->CLanguage->findText(QStringLiteral("Italiano"));
        QVERIFY(italian > 0);
        pilot->CLanguage->setCurrentIndex(italian);
        // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the test
        // emits it itself to run the screen's handler.
        emit pilot->CLanguage->activated(italian);
        const kestrova::SettingsFile settings(ini.toStdString());
        QCOMPARE(settings.ReadSetting("General", "Language", "absent"), std::string("it"));
        QVERIFY(!pilot->LanguageNote->isHidden());
        // The running program keeps its language.
        QCOMPARE(pilot->BSave->text(), QString("Save"));

        // Shown again, the screen shows what the file holds.
        settings.WriteSetting("General", "Language", "en");
        // Leaving the screen and coming back makes it read the settings file again.
        window.ShowScreen(QStringLiteral("TFOverView"));
        window.ShowScreen(QStringLiteral("TFPilot"));
        // The combo items carry the language code as their data; "en" stored in the file selects
        // English.
        QCOMPARE(pilot->CLanguage->currentData().toString(), QString("en"));
        // Back to the desktop's choice: stored as an empty value.
        pilot->CLanguage->setCurrentIndex(0);
        emit pilot->CLanguage->activated(0);
        QCOMPARE(settings.ReadSetting("General", "Language", "absent"), std::string());
        // The pilot data are not touched.
        QCOMPARE(settings.ReadSetting("General", "Pilot", "absent"), std::string("absent"));
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
