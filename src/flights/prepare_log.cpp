/*
 * Prepares Report.log with the chosen planner's reader and, given a table, stores the log as a new
 * flight.
 */
#include "flights/prepare_log.h"

#include "flights/flights_table.h"

namespace kestrova {

std::optional<std::string> PrepareAndStoreLog(navlog::SelectPlanState& state, navlog::Planner planner,
                                              const AppContext& context, const LocaleFormats& locale,
                                              const std::string& date, FlightsTable* store,
                                              const std::function<std::string()>& flightId) {
    // Checked first, so that a closed table throws before Report.log is touched.
    if (store != nullptr) store->CheckOpen();
    navlog::PrepareLog(state, planner, context, locale, date);
    if (store == nullptr) return std::nullopt;
    const navlog::StoredFlight f = navlog::StoredFlightFields(state, flightId());
    store->InsertFlight(f.id, f.description, f.plan, f.type);
    // InsertFlight cuts the ID to kIdSize, so a 25-byte ID comes back as its first 20 bytes.
    return CutToField(FlightField::Id, f.id);
}

}  // namespace kestrova
