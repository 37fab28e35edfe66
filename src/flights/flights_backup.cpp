/*
 * Keeps rotating copies of the flights database, made with SQLite's online backup API, and tells a
 * pilot which copy to go back to. BackupFlightsFile checks the source and the backups folder, and
 * skips the copy when the source's change counter and size match the newest listed copy. Otherwise
 * it copies into a temporary file in steps, verifies it, renames it to a timestamped name and
 * trims the first-taken copies. The list file records the order in which copies were taken and the
 * source state each holds, and CopiesInOrder merges it with what the folder actually contains.
 * FlightsBackupJob runs one backup on its own thread, joined by Wait or the destructor.
 */
#include "flights/flights_backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/names.h"
#include "platform/platform.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;

// Each backup step copies at most this many pages, and the source's read lock is held only for the
// length of one step.
constexpr int kPagesPerStep = 128;  // about half a megabyte: a lock of a millisecond or so
// With 60000 / 5 = 12000 allowed busy rounds, a copy that makes no progress waits about a minute
// before giving up.
constexpr int kRetryPauseMs = 5;
constexpr const char* kPrefix = "Voli-";
constexpr const char* kSuffix = ".cds";

// "Voli-YYYYMMDD-HHMMSS-mmm.cds": names sort as the times they carry.
std::string BackupName(std::chrono::system_clock::time_point when) {
    // The milliseconds since the epoch are split into whole seconds, for the calendar fields, and
    // a remainder, for the -mmm part; for example, 1234 ms gives second 1 and 234.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc {};
#ifdef _WIN32
    // Both branches convert to UTC with the reentrant variant, so the names do not depend on the
    // local time zone.
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    // The name is 28 characters, so 64 bytes leave room to spare.
    char text[64];
    std::snprintf(text, sizeof text, "%s%04d%02d%02d-%02d%02d%02d-%03d%s", kPrefix, utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000),
                  kSuffix);
    return text;
}

// Accepts only the form BackupName produces: exactly 28 characters, the prefix and the suffix,
// digits everywhere else, and dashes at offsets 13 and 20.
bool IsBackupName(const std::string& name) {
    // Voli- + 8 digits + '-' + 6 digits + '-' + 3 digits + .cds
    if (name.size() != 5 + 8 + 1 + 6 + 1 + 3 + 4) return false;
    if (name.compare(0, 5, kPrefix) != 0 || name.compare(name.size() - 4, 4, kSuffix) != 0) return false;
    for (size_t i = 5; i < name.size() - 4; ++i) {
        const bool dash = i == 13 || i == 20;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

// Returns the first column of the first row as text. The result is empty when preparing or
// stepping fails or the value is NULL, so callers comparing it with "1", "5" or "ok" treat any
// failure as a mismatch.
std::string SingleText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text != nullptr) value = text;
    }
    sqlite3_finalize(stmt);
    return value;
}

// The copy is a flights table whose every page reads back sound.
bool IsSoundCopy(const std::string& path) {
    // Requires schema version 1, a ClientDataSet1 table with exactly five columns, and
    // integrity_check reporting ok. A failure to open the file or to run any query makes the
    // result false.
    sqlite3* db = nullptr;
    bool sound = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                 SingleText(db, "PRAGMA user_version") == "1" &&
                 SingleText(db, "SELECT count(*) FROM pragma_table_info('ClientDataSet1')") == "5" &&
                 SingleText(db, "PRAGMA integrity_check(1)") == "ok";
    sqlite3_close_v2(db);
    return sound;
}

// Copies the source into a new file through the online backup API, in steps.
// Returns SQLITE_DONE or the code of the failure.
int CopyWithBackupApi(const std::string& source, const std::string& target) {
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    // The result starts as SQLITE_CANTOPEN, so a failure to open either file, to set synchronous
    // mode or to start the backup reports that code.
    int result = SQLITE_CANTOPEN;
    const bool ok = sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_exec(to, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (backup != nullptr) {
            int rc = SQLITE_OK;
            int busyRounds = 0;
            // The loop steps until the copy reports DONE or another error. Busy or locked steps
            // retry after a pause, and busyRounds resets after every step that made progress, so
            // only a minute without any progress ends the copy, leaving rc as BUSY or LOCKED.
            do {
                rc = sqlite3_backup_step(backup, kPagesPerStep);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    // A writer holds the file: let it finish, for a minute at most.
                    if (++busyRounds > 60000 / kRetryPauseMs) break;
                    sqlite3_sleep(kRetryPauseMs);
                } else if (rc == SQLITE_OK) {
                    busyRounds = 0;
                }
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            // finish frees the backup object in every case, and its error replaces DONE, so a copy
            // that failed at its end is not reported as complete.
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE && finished != SQLITE_OK) rc = finished;
            result = rc;
        }
    }
    // A failed close of the target also turns DONE into an I/O error, so such a copy is never
    // kept.
    if (sqlite3_close(to) != SQLITE_OK && result == SQLITE_DONE) result = SQLITE_IOERR;
    sqlite3_close_v2(from);
    return result;
}

// Removes a file and its rollback journal and ignores any errors, so no leftover journal is found
// beside a later copy.
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(path + "-journal", ec);
}

constexpr const char* kListName = "Voli-backups.txt";

// What a copy holds: SQLite's change counter of Voli.cds (bumped by every
// commit) and its size. Empty when it cannot be told (no database header, or
// a journal beside the file: a commit under way or interrupted).
std::string SourceState(const std::string& source) {
    std::error_code ec;
    // With a journal present the header may not match the pages. The state is then empty, and an
    // empty state never matches a listed copy, so a copy is made.
    if (fs::exists(source + "-journal", ec)) return {};
    std::ifstream in(source, std::ios::binary);
    char header[100] = {};
    if (!in.read(header, sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return {};
    uint32_t counter = 0;
    // Bytes 24 to 27 of the header hold the change counter, big-endian; for example, bytes 00 00
    // 01 02 give 258, and with a size of 8192 the state is "258:8192".
    for (int i = 24; i < 28; ++i) counter = counter << 8 | static_cast<unsigned char>(header[i]);
    const auto size = fs::file_size(source, ec);
    if (ec) return {};
    return std::to_string(counter) + ":" + std::to_string(size);
}

// One line of the list file: a backup name and the source state it holds, or "-" when that state
// is unknown.
struct ListEntry {
    std::string name;
    std::string state;
};

// The copies in the order they were taken, as the list file gives them.
std::vector<ListEntry> ReadList(const std::string& folder) {
    std::vector<ListEntry> entries;
    std::string text;
    if (!platform::ReadWholeFile(platform::JoinPath(folder, kListName), text)) return entries;
    std::istringstream in(text);
    std::string line;
    // Each line is a name and a state separated by whitespace. Lines with a malformed name or no
    // state are dropped, so a damaged list loses only those entries.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ListEntry e;
        if (fields >> e.name >> e.state && IsBackupName(e.name)) entries.push_back(e);
    }
    return entries;
}

// Writes one "name state" line per entry, and succeeds only when ReplaceFileAtomically returns 0.
bool WriteList(const std::string& folder, const std::vector<ListEntry>& entries) {
    std::string text;
    for (const ListEntry& e : entries) text += e.name + " " + e.state + "\n";
    return platform::ReplaceFileAtomically(platform::JoinPath(folder, kListName), text) == 0;
}

// Every copy in the folder, first taken first: those the list does not know
// (by name), then the list's own.
std::vector<ListEntry> CopiesInOrder(const std::string& folder) {
    // Unlisted files get the state "-", which never equals a real state, and are sorted by name,
    // which is by the time the name carries. Listed entries keep the list's order, minus
    // duplicates and names whose files are gone.
    const std::vector<ListEntry> listed = ReadList(folder);
    std::vector<ListEntry> unlisted;
    std::vector<ListEntry> present;
    std::error_code ec;
    // When the folder cannot be listed, the iterator with an error code is empty and no unlisted
    // copies are found.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsBackupName(name) || !entry.is_regular_file(ec)) continue;
        const bool known =
            std::any_of(listed.begin(), listed.end(), [&](const ListEntry& e) { return e.name == name; });
        if (!known) unlisted.push_back({name, "-"});
    }
    std::sort(unlisted.begin(), unlisted.end(), [](const ListEntry& a, const ListEntry& b) { return a.name < b.name; });
    for (const ListEntry& e : listed) {
        const bool seen =
            std::any_of(present.begin(), present.end(), [&](const ListEntry& p) { return p.name == e.name; });
        if (!seen && fs::is_regular_file(platform::JoinPath(folder, e.name), ec)) present.push_back(e);
    }
    // Unlisted copies go first, so the rotation removes them before any listed one.
    unlisted.insert(unlisted.end(), present.begin(), present.end());
    return unlisted;
}

// A copy that opens as our table (header and schema; the pages were checked
// when it was made).
bool LooksSound(const std::string& path) {
    // Runs the same header and schema checks as IsSoundCopy, without reading every page.
    sqlite3* db = nullptr;
    const bool sound = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                       SingleText(db, "PRAGMA user_version") == "1" &&
                       SingleText(db, "SELECT count(*) FROM pragma_table_info('ClientDataSet1')") == "5";
    sqlite3_close_v2(db);
    return sound;
}

// The message is the fixed prefix followed by the reason, and the path stays empty.
FlightsBackupResult NoCopy(FlightsBackupResult::Outcome outcome, const std::string& why) {
    FlightsBackupResult result;
    result.outcome = outcome;
    result.message = "No backup of Voli.cds was made: " + why;
    return result;
}

}  // namespace

// Walks the copies from last taken to first and names the first one that still opens as the
// flights table. A missing folder, or no such copy, gives the fallback text.
std::string FlightsBackupsNote(const std::string& workingDirectory) {
    const std::string folder = platform::JoinPath(workingDirectory, "backups");
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        const std::vector<ListEntry> copies = CopiesInOrder(folder);
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            if (!LooksSound(platform::JoinPath(folder, it->name))) continue;
            return "The newest good copy of it is backups/" + it->name +
                   ": close the program and copy it over Voli.cds to go back to it.";
        }
    }
    return "There is no good copy of it in backups/.";
}

FlightsBackupResult BackupFlightsFile(const std::string& workingDirectory,
                                      std::chrono::system_clock::time_point now, size_t keep) {
    using Outcome = FlightsBackupResult::Outcome;
    FlightsBackupResult result;
    const std::string source = platform::JoinPath(workingDirectory, names::kFlightsTable);
    std::error_code ec;
    // Without a flights file the outcome is NoFile, with an empty message.
    if (!fs::is_regular_file(source, ec)) {
        result.outcome = Outcome::NoFile;
        return result;
    }
    const std::string folder = platform::JoinPath(workingDirectory, "backups");
    // symlink_status makes a dangling link named backups count as existing; is_directory then
    // follows the link, fails, and the folder is rejected rather than created.
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        fs::create_directory(folder, ec);
        if (ec) return NoCopy(Outcome::Failed, "cannot create the folder " + folder + " (" + ec.message() + ")");
    } else if (!fs::is_directory(folder, ec)) {
        return NoCopy(Outcome::Failed, folder + " is not a folder");
    }
    if (!platform::IsWritableDirectory(folder))
        return NoCopy(Outcome::Failed, "the folder " + folder + " is not writable");

    // Nothing new since the newest copy: another would only push an older state out.
    const std::string state = SourceState(source);
    std::vector<ListEntry> copies = CopiesInOrder(folder);
    // For example, with state "258:8192" and the last listed copy also at "258:8192", only that
    // copy's path is returned as Unchanged.
    if (!state.empty() && !copies.empty() && copies.back().state == state) {
        result.outcome = Outcome::Unchanged;
        result.path = platform::JoinPath(folder, copies.back().name);
        return result;
    }

    // The time is bumped by a millisecond until the name is free, so two backups stamped in the
    // same millisecond end in -123 and -124.
    std::string target = platform::JoinPath(folder, BackupName(now));
    while (fs::exists(target, ec)) {
        now += std::chrono::milliseconds(1);
        target = platform::JoinPath(folder, BackupName(now));
    }
    // A name the rotation never counts, until the copy has proved sound.
    const std::string temp = platform::JoinPath(folder, ".Voli-backup.tmp");
    // Clears a temporary file, and its journal, left by an interrupted run, so the copy starts
    // from no file.
    RemoveQuietly(temp);
    const int copied = CopyWithBackupApi(source, temp);
    if (copied != SQLITE_DONE) {
        RemoveQuietly(temp);
        // NOTADB or CORRUPT means the source itself could not be read, and is reported as Damaged
        // with the restore note; any other code is Failed, with SQLite's text for it.
        if (copied == SQLITE_NOTADB || copied == SQLITE_CORRUPT)
            return NoCopy(Outcome::Damaged, "the file is damaged. " + FlightsBackupsNote(workingDirectory));
        return NoCopy(Outcome::Failed, std::string("the copy failed (") + sqlite3_errstr(copied) + ")");
    }
    // A copy that completed but fails the checks also counts as damage to the source, and no
    // existing copy is touched.
    if (!IsSoundCopy(temp)) {
        RemoveQuietly(temp);
        return NoCopy(Outcome::Damaged, "the file is damaged. " + FlightsBackupsNote(workingDirectory));
    }
    // Only after the rename does the copy carry a name that CopiesInOrder, and so the rotation,
    // counts.
    fs::rename(temp, target, ec);
    if (ec) {
        RemoveQuietly(temp);
        return NoCopy(Outcome::Failed, "the copy could not take its name " + target + " (" + ec.message() + ")");
    }
    result.outcome = Outcome::Copied;
    result.path = target;

    // The new copy is the last taken, so the rotation never takes it.
    copies.push_back({fs::path(target).filename().string(), state.empty() ? "-" : state});
    // Removes first-taken copies until `keep` remain, but never the last one. With keep 5 and six
    // entries one is removed, and keep 0 still leaves the new copy. A removal that fails is
    // ignored and its entry is dropped from the list all the same.
    while (copies.size() > keep && copies.size() > 1) {
        fs::remove(platform::JoinPath(folder, copies.front().name), ec);
        copies.erase(copies.begin());
    }
    // When the list cannot be written, the outcome stays Copied and only the message is set.
    if (!WriteList(folder, copies))
        result.message = "The backup of Voli.cds was made, but the list of backups in " + folder + " was not written";
    return result;
}

// The lambda captures the directory by value, so the caller's string need not outlive the job, and
// finished_ is set only after result_ has been written.
FlightsBackupJob::FlightsBackupJob(const std::string& workingDirectory)
    : thread_([this, workingDirectory] {
          result_ = BackupFlightsFile(workingDirectory, std::chrono::system_clock::now());
          finished_ = true;
      }) {}

FlightsBackupJob::~FlightsBackupJob() {
    // Joining here makes destroying the job block until the backup has ended.
    if (thread_.joinable()) thread_.join();
}

FlightsBackupResult FlightsBackupJob::Wait() {
    // After the join, result_ is read with the thread finished. Later calls find the thread no
    // longer joinable and return the same result.
    if (thread_.joinable()) thread_.join();
    return result_;
}

std::unique_ptr<FlightsBackupJob> StartFlightsBackup(const std::string& workingDirectory) {
    return std::make_unique<FlightsBackupJob>(workingDirectory);
}

}  // namespace kestrova
