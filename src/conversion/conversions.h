#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/conversion_result.h"
#include "conversion/fs2000_plan_writer.h"
#include "conversion/fsn_writer.h"
#include "conversion/gps_list_writer.h"
#include "conversion/prg_writer.h"

// Which conversion serves a planner and a target, for the screen and the CLI.
namespace kestrova::conversion {

enum class PlanSource { FlightPlanner, WinPlanner };

using Conversion = ConversionReport (*)(const std::string& planPath, const std::string& outputDirectory);

// The conversion for a source and a kind (1 ACS-GPS, 2 GPS, 3 FSNavigator,
// 4 FS2000); nullptr where none exists, as for WinPlanner to FS2000, which
// callers answer with "Not implemeted".
Conversion FindConversion(PlanSource source, int16_t kind);

// Convert, as the Conversion Block and `kestrova-cli convert` run it: the plan
// converted into the output directory (the system's temporary directory).
// Nothing when no conversion serves the pair; callers then say "Not
// implemeted". Throws the reading's Error; the output then holds what was
// written, and nothing is saved.
std::optional<ConversionReport> ConvertPlan(PlanSource source, int16_t kind, const std::string& planPath,
                                            const std::string& outputDirectory);

// What becomes of the converted file once it is saved elsewhere: the screen
// recycles it; a script's conversions would fill the bin, so the CLI deletes it.
enum class Leftover { Recycle, Delete };

// Save: the converted file copied over the target (replaced whole or not at
// all), then let go. A target that is the converted file itself keeps it.
// Throws Error("Cannot open file <output>") or Error("Cannot create file
// <target>"); the converted file then stays, so the route is not lost.
void SaveConvertedFile(const std::string& output, const std::string& target, Leftover leftover);

}  // namespace kestrova::conversion
