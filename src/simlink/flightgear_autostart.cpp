/*
 * Turns KESTROVA_FLIGHTGEAR_PORT into options and, when no simulator window answers, starts the
 * bridge program as a child process. It then polls for the window every 50 ms until options.wait
 * runs out. FlightGearAutostart owns the child, so a bridge outlives one call, is reused by the
 * next call and is terminated by the destructor. When the bridge has ended, its exit status
 * chooses the reason given back.
 */
#include "simlink/flightgear_autostart.h"

#include <charconv>
#include <thread>

#include "platform/platform.h"
#include "simlink/ipc_client.h"
#include "simlink/sim_values.h"

namespace kestrova {

namespace {

constexpr const char* kPortVariable = "KESTROVA_FLIGHTGEAR_PORT";
constexpr const char* kBridgeName = "kestrova-fgbridge";
// The bridge's status when FlightGear did not answer its first request, and
// when the port was another user's (the bridge says whose on our standard error).
constexpr int kNoFlightGearStatus = 3;
constexpr int kForeignPortStatus = 4;

}  // namespace

FlightGearOptions FlightGearOptionsFrom(const std::string& portValue) {
    FlightGearOptions options;
    if (portValue.empty()) return options;
    // "off" and "0" turn the bridge off with no problem set; unlike a bad value, they are not
    // errors.
    if (portValue == "off" || portValue == "0") {
        options.enabled = false;
        return options;
    }
    int port = 0;
    const auto r = std::from_chars(portValue.data(), portValue.data() + portValue.size(), port);
    // The whole value must be a number from 1 to 65535. Values such as "54x", "+80" or "70000"
    // turn the bridge off, with the reason in problem.
    if (r.ec != std::errc() || r.ptr != portValue.data() + portValue.size() || port < 1 || port > 65535) {
        options.enabled = false;
        options.problem = std::string(kPortVariable) + " is neither a port number nor off: " + portValue;
        return options;
    }
    options.port = port;
    return options;
}

FlightGearOptions FlightGearOptionsFromEnvironment() {
    return FlightGearOptionsFrom(platform::EnvironmentValue(kPortVariable));
}

std::string FindFlightGearBridge(const FlightGearOptions& options) {
    if (!options.bridge.empty()) return options.bridge;
    const std::string here = platform::ExecutableDirectory();
    // When the options name no program, it is searched for in this program's folder and then in a
    // kestrova-fgbridge folder next to it, as platform::FindProgram takes them.
    return platform::FindProgram(kBridgeName, {here, here + "../" + kBridgeName});
}

FlightGearAutostart::FlightGearAutostart(FlightGearOptions options) : options_(std::move(options)) {}

FlightGearAutostart::~FlightGearAutostart() { bridge_.Terminate(); }

long FlightGearAutostart::BridgeId() { return bridge_.Running() ? bridge_.Id() : 0; }

bool FlightGearAutostart::FindOrStartSimulator(std::string& why) {
    why.clear();
    if (FindSimulatorWindow(kFsInfo.windowClass)) return true;
    // On a system without child processes, false is returned with why left empty.
    if (!platform::ChildProcess::Available()) return false;
    if (!options_.problem.empty()) {
        why = options_.problem;
        return false;
    }
    // Turned off on purpose: false is returned with why left empty.
    if (!options_.enabled) return false;

    const std::string where = "localhost:" + std::to_string(options_.port);
    // A bridge started by an earlier call that still runs is waiting for
    // FlightGear's aircraft: it is waited for again rather than doubled.
    if (!bridge_.Running()) {
        const std::string program = FindFlightGearBridge(options_);
        if (program.empty()) {
            why = std::string(kBridgeName) + " not found beside this program or on PATH";
            return false;
        }
        if (!bridge_.Start(program,
                           {"--port", std::to_string(options_.port), "--exit-without-flightgear", "--exit-with-parent"},
                           why))
            return false;
    }
    // The wait begins only after the bridge is started or found running, so every call waits the
    // full options_.wait again.
    const auto deadline = std::chrono::steady_clock::now() + options_.wait;
    for (;;) {
        if (FindSimulatorWindow(kFsInfo.windowClass)) return true;
        if (!bridge_.Running()) {
            // Exit status 3 means FlightGear did not answer, and status 4 means the port belongs
            // to another user. Any other status is reported as a number.
            const int status = bridge_.ExitStatus();
            why = status == kNoFlightGearStatus
                      ? "FlightGear does not answer on " + where + " (fgfs --httpd=" + std::to_string(options_.port) + ")"
                  : status == kForeignPortStatus
                      ? "the port of " + where + " belongs to another user: FlightGear was not read"
                      : std::string(kBridgeName) + " ended with status " + std::to_string(status);
            return false;
        }
        // The deadline is checked after the window test, so even a zero wait looks for the window
        // once more.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Kept running: the next Connect finds the window once the aircraft is in.
    why = "FlightGear answers on " + where + ", but the simulator link is not served yet (aircraft still loading, or " +
          "fgfs started without the Kestrova add-on?)";
    return false;
}

}  // namespace kestrova
