#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace kestrova {

// What one backup of Voli.cds came to.
struct FlightsBackupResult {
    enum class Outcome { Copied, Unchanged, NoFile, Damaged, Failed };
    Outcome outcome = Outcome::Failed;
    std::string path;     // the new backup when copied; the newest one when unchanged
    std::string message;  // for the pilot when no copy could be made, and why; empty otherwise
};

// Copies Voli.cds of the working directory into its "backups" folder (made
// when missing) through SQLite's online backup API, as
// "Voli-YYYYMMDD-HHMMSS-mmm.cds" (UTC, the time given), then removes the
// oldest such copies beyond `keep`. The copy is made under a temporary name and
// checked (our table, every page sound) before it takes its place: a damaged
// Voli.cds never becomes a backup and never costs an older one. The source is
// read in short steps, each holding its read lock for a moment only, so the
// table's own connection is never kept waiting long.
//
// "backups/Voli-backups.txt" lists the copies in the order they were taken,
// each with the state of Voli.cds it holds (SQLite's change counter and the
// size). No copy is made while Voli.cds is still in the state of the newest
// one, and "oldest" means first taken, whatever the names say: a copy named
// by a clock that ran ahead never pushes out the one just made. Copies the
// list does not know count as older than those it knows, by name.
FlightsBackupResult BackupFlightsFile(const std::string& workingDirectory,
                                      std::chrono::system_clock::time_point now, size_t keep = 5);

// What to tell a pilot whose Voli.cds cannot be opened: where the copies are
// and which is the newest good one ("backups/Voli-....cds"), or that there is
// none.
std::string FlightsBackupsNote(const std::string& workingDirectory);

// The start-up backup on a thread of its own. Destroying the job waits for it.
class FlightsBackupJob {
public:
    explicit FlightsBackupJob(const std::string& workingDirectory);
    ~FlightsBackupJob();
    FlightsBackupJob(const FlightsBackupJob&) = delete;
    FlightsBackupJob& operator=(const FlightsBackupJob&) = delete;

    // Waits for the backup and gives its result.
    FlightsBackupResult Wait();
    // True once the backup has ended (Wait then returns at once).
    bool Finished() const { return finished_; }

private:
    FlightsBackupResult result_;  // before the thread, which writes it
    std::atomic<bool> finished_ {false};
    std::thread thread_;
};

std::unique_ptr<FlightsBackupJob> StartFlightsBackup(const std::string& workingDirectory);

}  // namespace kestrova
