#pragma once

// The names of the system's data files and of its settings, spelled once.
namespace kestrova::names {

// Data files of the working directory; an existing file of another letter
// case is the same file.
inline constexpr const char* kReportLog = "Report.log";
inline constexpr const char* kFlightRecord = "FS98.log";
inline constexpr const char* kFlightsTable = "Voli.cds";

// The settings file, its sections and keys.
inline constexpr const char* kSettingsFile = "Kestrova.INI";
inline constexpr const char* kGeneral = "General";
inline constexpr const char* kPilot = "Pilot";
inline constexpr const char* kPilotId = "PilotID";
inline constexpr const char* kPilotNumber = "PilotNum";
inline constexpr const char* kNoPilotValue = "None";  // a pilot key never set
inline constexpr const char* kFont = "Font";
// The desktop program's language: "en" or "it"; empty or absent, the desktop's.
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kRecentFiles = "FView.MRUList";  // the log editor's list
inline constexpr const char* kRecentFilePrefix = "H";         // its keys: H1, H2...

}  // namespace kestrova::names
