#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "core/time_value.h"
#include "navlog/select_plan.h"

namespace kestrova {

class FlightsTable;

// "Prepare Log", as Select Plan and `kestrova-cli prepare` run it: the
// planner's reader turns the loaded navlog into Report.log of the working
// directory. With a store the log is then kept there as a new flight under
// the ID that flightId gives, asked only once Report.log is written; a store
// that cannot succeed (a closed table) throws before anything is written.
// Returns the stored ID as the table keeps it (cut to its field), nothing
// without a store. Throws the reader's Error, the closed-table Error, or the
// table's write Error (Report.log then stays written).
std::optional<std::string> PrepareAndStoreLog(navlog::SelectPlanState& state, navlog::Planner planner,
                                              const AppContext& context, const LocaleFormats& locale,
                                              const std::string& date, FlightsTable* store,
                                              const std::function<std::string()>& flightId);

}  // namespace kestrova
