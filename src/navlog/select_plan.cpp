/*
 * Loads planner text into the Select Plan state, hands preparation to the reader of the chosen
 * planner, and locates or rewrites Report.log in the working directory. StoredFlightFields builds
 * the record from the lines in s, which hold the prepared log once PrepareLog has run.
 */
#include "navlog/select_plan.h"

#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "core/lines.h"
#include "core/names.h"
#include "navlog/flightplanner_navlog.h"
#include "navlog/winplanner_navlog.h"
#include "platform/platform.h"

namespace kestrova::navlog {

void LoadPlannerText(SelectPlanState& state, const std::string& path) {
    // Reading into a local first means a throwing LoadLines leaves Memo and s unchanged; Memo gets
    // a copy and s takes the original by move.
    std::vector<std::string> lines = platform::LoadLines(path);
    state.Memo = lines;
    state.s = std::move(lines);
}

bool LoadPlannerTextIfReadable(SelectPlanState& state, const std::string& path) {
    std::error_code error;
    // Only a regular file: opening a FIFO or a device named halfway through
    // the typing would hang or read without end.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    try {
        LoadPlannerText(state, path);
    } catch (const Error&) {
        return false;
    }
    return true;
}

void PrepareLog(SelectPlanState& state, Planner planner, const AppContext& context, const LocaleFormats& locale,
                const std::string& date) {
    // Any planner other than FlightPlanner goes to the WinPlanner reader.
    if (planner == Planner::FlightPlanner)
        Flightplanner(state, context, locale, date);
    else
        WinPlanner(state, context, locale, date);
}

std::string ReportLogPath(const AppContext& context) { return ReportLogPath(context.workingDirectory); }

std::string ReportLogPath(const std::string& workingDirectory) {
    return platform::FindFileNoCase(workingDirectory, names::kReportLog);
}

void WriteReportLog(const std::string& workingDirectory, const std::string& logText) {
    platform::SaveLines(ReportLogPath(workingDirectory), SplitLines(logText));
}

StoredFlight StoredFlightFields(SelectPlanState& state, const std::string& flightId) {
    state.record.flightId = flightId;
    return {flightId, state.record.departure + " " + state.record.arrival, JoinLines(state.s), ""};
}

}  // namespace kestrova::navlog
