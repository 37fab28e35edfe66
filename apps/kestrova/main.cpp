#include <cstdio>

#include <QApplication>
#include <QStringList>

#include "core/version.h"
#include "ui/application.h"

int main(int argc, char** argv) {
    // --help and --version answer before the display is opened, so they work
    // without one (over ssh, in a package check).
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const kestrova::ui::StartupOptions early = kestrova::ui::ParseStartupArguments(raw);
    if (early.showHelp) {
        std::fputs(qPrintable(kestrova::ui::Usage()), stdout);
        return 0;
    }
    if (early.showVersion) {
        std::fputs(qPrintable(kestrova::ui::VersionText()), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova 2000"));
    QApplication::setApplicationVersion(QLatin1String(kestrova::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("org.kestrova.Kestrova"));

    // Now without Qt's own options (-platform, -style ...), which the early
    // look could not tell from ours.
    const kestrova::ui::StartupOptions options = kestrova::ui::ParseStartupArguments(QApplication::arguments());
    if (options.showHelp || options.showVersion) {
        std::fputs(qPrintable(options.showHelp ? kestrova::ui::Usage() : kestrova::ui::VersionText()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "kestrova: %s\n\n%s", qPrintable(options.error), qPrintable(kestrova::ui::Usage()));
        return 2;
    }
    return kestrova::ui::RunKestrova(app, options);
}
