/*
 * Starts a flight recorder after checking that no other recorder runs and that a simulator
 * answers. It then builds the recorder's context from the working directory and the user's answer
 * about resuming.
 */
#include "simlink/recording.h"

#include "core/app_context.h"
#include "core/error.h"
#include "core/messages.h"

namespace kestrova {

std::unique_ptr<TTest2000> StartRecording(FlightGearAutostart& flightGear, const std::string& workingDirectory,
                                          const std::function<bool()>& askResume, RecorderStatus& status,
                                          CallerThread& caller, const RecorderOptions& options, std::string& why) {
    // One recorder at a time: it owns the link and the record.
    if (TTest2000::AnyRunning()) throw Error(std::string(msg::kRecorderRunning));
    if (!flightGear.FindOrStartSimulator(why)) throw Error(std::string(msg::kFsNotRunning));
    AppContext context;
    context.workingDirectory = workingDirectory;
    // The user is asked only after a simulator has been found, so no question comes before a start
    // that would fail.
    context.resumeConnection = askResume() ? 1 : 0;
    return std::make_unique<TTest2000>(context, status, caller, options);
}

}  // namespace kestrova
