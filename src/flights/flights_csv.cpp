/*
 * Exports flight records as CSV text and writes it to a file, refusing any target that is one of
 * the program's own files. OwnedFiles lists those files with a description of each.
 * WriteFlightsCsv checks the target against each of them with IsSameFile, and only then replaces
 * the file with FlightsCsv's output.
 */
#include "flights/flights_csv.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "core/messages.h"
#include "core/names.h"
#include "platform/platform.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;

// Compares byte by byte after tolower, so only single-byte letters match across letter case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void AppendField(std::string& out, const std::string& text, bool alwaysQuote) {
    // A field holding a comma, a quote or a line break is quoted, with each inner quote doubled,
    // so say "hi" becomes "say ""hi""". alwaysQuote quotes even plain text.
    if (!alwaysQuote && text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The file itself decides, not its name: another spelling, a link or a
// hard link of an owned file is that file. A name not taken yet is the owned
// file when it names it in its folder (letter case aside, as the program
// looks its files up).
bool IsSameFile(const std::string& path, const std::string& ownedPath) {
    std::error_code ec;
    // With an error code, equivalent returns false when either path does not exist, and the name
    // check below then decides.
    if (fs::equivalent(path, ownedPath, ec)) return true;
    // An existing path, or a link even when dangling, that is not equivalent to the owned file is
    // a different file.
    if (fs::exists(fs::symlink_status(path, ec))) return false;
    const fs::path a(path);
    const fs::path b(ownedPath);
    // A bare file name is taken relative to the current directory.
    const fs::path folderA = a.has_parent_path() ? a.parent_path() : fs::path(".");
    const fs::path folderB = b.has_parent_path() ? b.parent_path() : fs::path(".");
    return fs::equivalent(folderA, folderB, ec) && SameNameIgnoringCase(a.filename().string(), b.filename().string());
}

}  // namespace

std::string FlightsCsv(const std::vector<FlightRecord>& records) {
    std::string out = "ID,DESCRIZIONE,PIANO_DI_VOLO,TIPO\r\n";
    for (const FlightRecord& r : records) {
        AppendField(out, r.id, false);
        out += ',';
        AppendField(out, r.description, false);
        out += ',';
        // The plan field is always quoted, whatever it holds.
        AppendField(out, r.plan, true);
        out += ',';
        AppendField(out, r.type, false);
        out += "\r\n";
    }
    return out;
}

std::vector<OwnedFile> OwnedFiles(const std::string& flightsPath, const std::string& workingDirectory,
                                  const std::string& settingsPath) {
    // The two logs are looked up whatever their letter case, and WriteFlightsCsv skips any entry
    // whose path is empty.
    return {{flightsPath, std::string("the flights file ") + names::kFlightsTable},
            {platform::FindFileNoCase(workingDirectory, names::kReportLog),
             std::string("the navigation log ") + names::kReportLog},
            {platform::FindFileNoCase(workingDirectory, names::kFlightRecord),
             std::string("the flight record ") + names::kFlightRecord},
            {settingsPath, "the settings file"}};
}

void WriteFlightsCsv(const std::string& path, const std::vector<FlightRecord>& records,
                     const std::vector<OwnedFile>& owned) {
    for (const OwnedFile& file : owned) {
        // Every owned file is checked before anything is written, so an owned file is never
        // replaced.
        if (file.path.empty() || !IsSameFile(path, file.path)) continue;
        throw Error(msg::Format(msg::kCannotCreateFile, path) + ": it is " + file.what +
                    ", which the program keeps; export to another file");
    }
    if (platform::ReplaceFileAtomically(path, FlightsCsv(records)) != 0)
        throw Error(msg::Format(msg::kCannotCreateFile, path));
}

}  // namespace kestrova
