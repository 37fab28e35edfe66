#include <csignal>
#include <iostream>
#include <iterator>

#include "cli.h"
#include "core/error.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "simlink/flightgear_autostart.h"
#include "simlink/ipc_client.h"
#include "simlink/recorder.h"
#include "simlink/recording.h"
#include "simlink/sim_values.h"

namespace kestrova::cli {

namespace {

// Each status title on a line of its own, as the main window would show it.
class PrintStatus final : public RecorderStatus {
public:
    void ReportConnected(const std::string& title) override { Print(title); }
    void ReportFilePrepared(const std::string& title) override { Print(title); }
    void ReportThreadError(const std::string& title) override { Print(title); }

private:
    static void Print(const std::string& title) { std::cout << title << std::endl; }
};

#ifndef _WIN32
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

// While it lives, SIGTERM, SIGINT and SIGHUP end the recording the way the
// end key does not: the record is closed and the link's shared memory goes,
// instead of staying behind in /dev/shm.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &old_[i]);
    }
    ~StopSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // The signal received, else 0.
    int Received() const { return gStopSignal; }

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction old_[std::size(kSignals)];
};
#else
// Windows ends a console program without a signal the recorder could answer.
class StopSignals {
public:
    int Received() const { return 0; }
};
#endif

int Run(const std::vector<std::string>& args, const Globals& globals) {
    bool resume = false;
    for (const std::string& arg : args) {
        if (arg == "--resume") {
            resume = true;
        } else {
            std::cerr << "usage: kestrova-cli record [--resume]\n";
            return 2;
        }
    }
    // With no simulator window, FlightGear's bridge is started when FlightGear
    // answers; it serves for as long as this command runs and is ended with it.
    FlightGearAutostart flightGear;
    // No window waits on this command: a busy FlightGear may take its time
    // for the bridge's first read.
    flightGear.Options().wait = std::chrono::seconds(15);
    RecorderOptions options;
    options.timeSeparator = platform::CurrentLocaleFormats().timeSeparator;

    PrintStatus status;
    CallQueue queue;
    std::string why;
    std::unique_ptr<TTest2000> recorder;
    try {
        recorder = StartRecording(flightGear, globals.workingDirectory, [resume] { return resume; }, status, queue,
                                  options, why);
    } catch (const Error&) {
        if (!why.empty()) std::cerr << why << "\n";
        throw;
    }
    // From here on a signal ends the recording instead of the process; before,
    // there is no link to close (and the bridge ends with this process).
    StopSignals signals;
    queue.Serve([&] {
        if (signals.Received() != 0) recorder->Terminate();
        return recorder->Finished();
    });
    recorder->Wait();
    if (signals.Received() != 0) return 128 + signals.Received();
    switch (recorder->Outcome()) {
        case RecorderOutcome::Completed: return 0;
        case RecorderOutcome::NoSimulator: throw Error(std::string(msg::kFsNotRunning));
        default:
            return Fail(recorder->Failure().empty() ? std::string(msg::kStatusThreadError) : recorder->Failure());
    }
}

const Registrar reg("record", "record [--resume]   record the flight from the simulator into FS98.log", &Run);

}  // namespace

}  // namespace kestrova::cli
