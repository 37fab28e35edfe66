#pragma once

#include <functional>
#include <memory>
#include <string>

#include "simlink/flightgear_autostart.h"
#include "simlink/recorder.h"

namespace kestrova {

// Record, as the Connection screen and `kestrova-cli record` start it: finds
// the simulator (starting FlightGear's bridge when FlightGear answers), asks
// whether to resume the broken connection, and starts the recorder on
// FS98.log of the working directory. Throws Error("A flight recorder is
// already running") before anything else, Error("FS not Running") when no
// simulator answers (why then tells what the bridge met, if anything), or
// the recorder's own Error. status and caller must outlive the recorder.
std::unique_ptr<TTest2000> StartRecording(FlightGearAutostart& flightGear, const std::string& workingDirectory,
                                          const std::function<bool()>& askResume, RecorderStatus& status,
                                          CallerThread& caller, const RecorderOptions& options, std::string& why);

}  // namespace kestrova
