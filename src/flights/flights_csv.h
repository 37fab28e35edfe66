#pragma once

#include <string>
#include <vector>

#include "flights/flights_table.h"

namespace kestrova {

// The records as RFC 4180 CSV: a header row "ID,DESCRIZIONE,PIANO_DI_VOLO,TIPO",
// then one row per record, every row ended by CR LF. A field holding a comma,
// a double quote, CR or LF is quoted (quotes doubled); the log is always
// quoted, its CR LF line ends kept inside the field. The stored bytes are
// written unchanged, so the file has the 8-bit encoding of the logs (Latin-1).
std::string FlightsCsv(const std::vector<FlightRecord>& records);

// A file the program holds or owns, which an export must never replace.
struct OwnedFile {
    std::string path;
    std::string what;  // how the refusal names it: "the flights file Voli.cds"
};

// The open flights file, Report.log and FS98.log of the working directory, and
// the settings file.
std::vector<OwnedFile> OwnedFiles(const std::string& flightsPath, const std::string& workingDirectory,
                                  const std::string& settingsPath);

// Writes FlightsCsv(records) to the file, replacing it atomically. A path that
// is one of the owned files (the same file under any name or link, or the
// owned name itself while no such file exists) is refused before anything is
// written. Throws Error("Cannot create file <path>"), followed by ": it is
// <what>..." for an owned file.
void WriteFlightsCsv(const std::string& path, const std::vector<FlightRecord>& records,
                     const std::vector<OwnedFile>& owned);

}  // namespace kestrova
