/*
 * Picks the conversion function for a plan source and target kind and runs it into an output
 * directory, then copies the finished file to the user's target and disposes of the converted
 * copy. ConvertPlan goes through FindConversion, so an unserved pair reaches callers as an empty
 * optional rather than as an error.
 */
#include "conversion/conversions.h"

#include <cstdio>

#include "platform/platform.h"

namespace kestrova::conversion {

Conversion FindConversion(PlanSource source, int16_t kind) {
    // Taking the address needs the overload with the output directory.
    if (source == PlanSource::FlightPlanner) {
        switch (kind) {
            case kKindAcsGps: return static_cast<Conversion>(&FpfToPrg);
            case kKindGps: return static_cast<Conversion>(&FpfToTxt);
            case kKindFsNavigator: return static_cast<Conversion>(&FpfToFsn);
            case kKindFs2000: return static_cast<Conversion>(&FpfToPln);
            default: return nullptr;
        }
    }
    // Any source other than FlightPlanner takes this switch; it has no kind 4, so that pair yields
    // nullptr.
    switch (kind) {
        case kKindAcsGps: return static_cast<Conversion>(&FltToPrg);
        case kKindGps: return static_cast<Conversion>(&FltToTxt);
        case kKindFsNavigator: return static_cast<Conversion>(&FltToFsn);
        default: return nullptr;
    }
}

std::optional<ConversionReport> ConvertPlan(PlanSource source, int16_t kind, const std::string& planPath,
                                            const std::string& outputDirectory) {
    const Conversion convert = FindConversion(source, kind);
    if (convert == nullptr) return std::nullopt;
    return convert(planPath, outputDirectory);
}

void SaveConvertedFile(const std::string& output, const std::string& target, Leftover leftover) {
    // Copying a file onto itself and then letting it go would lose the route.
    if (platform::SameFile(output, target)) return;
    // The copy comes before the leftover is removed, so a copy that throws leaves the converted
    // file in place.
    platform::CopyFileReplacing(output, target);
    if (leftover == Leftover::Recycle)
        platform::MoveToRecycleBin(output);
    else
        std::remove(output.c_str());
}

}  // namespace kestrova::conversion
