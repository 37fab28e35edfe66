/*
 * Runs the "prepare" command. It reads the planner kind, the navlog path and the optional --date
 * and --store pairs, loads the application context and locale formats, and reads the navlog into a
 * SelectPlanState. It then writes the prepared log and prints the Report.log path. When built with
 * the flights store, --store also opens Voli.cds before anything is written and hands the table to
 * PrepareAndStoreLog. Without that store, --store is refused.
 */
#include <iostream>
#include <optional>

#include "cli.h"
#include "core/error.h"
#ifdef KESTROVA_HAVE_FLIGHTS
#include "flights/flights_table.h"
#include "flights/prepare_log.h"
#endif
#include "navlog/layout.h"
#include "navlog/select_plan.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace kestrova::cli {

namespace {

constexpr const char* kUsage = "prepare flightplanner|winplanner NAVLOG [--date TEXT] [--store ID]";

int Usage() {
    std::cerr << "usage: kestrova-cli [--settings INIFILE] " << kUsage << "\n";
    return 2;
}

// "Prepare Log" on a navlog file: Report.log of the current directory, and
// with --store a new record in Voli.cds.
int Run(const std::vector<std::string>& args, const Globals& globals) {
    // args[0] is the planner and args[1] the navlog path; options start at index 2.
    if (args.size() < 2 || (args[0] != "flightplanner" && args[0] != "winplanner")) return Usage();
    const navlog::Planner planner = args[0] == "flightplanner" ? navlog::Planner::FlightPlanner
                                                                : navlog::Planner::WinPlanner;
    const std::string& navlogPath = args[1];
    std::optional<std::string> date;
    std::optional<std::string> flightId;
    // Options come in pairs: a trailing flag with no value is a usage error, and a repeated flag
    // keeps its last value.
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return Usage();
        if (args[i] == "--date")
            date = args[i + 1];
        else if (args[i] == "--store")
            flightId = args[i + 1];
        else
            return Usage();
    }

#ifndef KESTROVA_HAVE_FLIGHTS
    // Refused before anything is written, as a store that cannot open would be.
    if (flightId) return Fail("--store: the flights store is not in this build");
#endif
    const AppContext context = LoadApplicationContext(SettingsFile(globals.settingsPath), globals.workingDirectory);
    const LocaleFormats locale = platform::CurrentLocaleFormats();

#ifdef KESTROVA_HAVE_FLIGHTS
    // The table is opened before anything is written, so a store that cannot
    // succeed leaves Report.log untouched.
    FlightsTable table;
    if (flightId) {
        table = FlightsTable::Open(context.workingDirectory);
        if (!table.IsOpen()) {
            std::cerr << table.OpenError() << "\n";
            table.CheckOpen();
        }
    }
#endif

    navlog::SelectPlanState state;
    navlog::LoadPlannerText(state, navlogPath);
    // Without --date, the current date and time are formatted for the current locale.
    const std::string dateText = date ? *date : navlog::DateText(platform::CurrentDateTime(), locale);
#ifdef KESTROVA_HAVE_FLIGHTS
    const std::optional<std::string> stored = PrepareAndStoreLog(
        state, planner, context, locale, dateText, flightId ? &table : nullptr, [&] { return *flightId; });
#else
    navlog::PrepareLog(state, planner, context, locale, dateText);
#endif
    std::cout << "Wrote " << navlog::ReportLogPath(context) << "\n";
#ifdef KESTROVA_HAVE_FLIGHTS
    // An empty result means no flight was stored, so only the Report.log line is printed.
    if (stored) std::cout << "Stored flight " << *stored << " (" << table.Path() << ")\n";
#endif
    return 0;
}

const Registrar reg("prepare", kUsage, &Run);

}  // namespace

}  // namespace kestrova::cli
