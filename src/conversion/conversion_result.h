#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/error.h"

namespace kestrova::conversion {

// Target formats; the numbers are also the positions (from 1) of the filters
// of the screen's save dialog.
inline constexpr int16_t kKindAcsGps = 1;
inline constexpr int16_t kKindGps = 2;
inline constexpr int16_t kKindFsNavigator = 3;
inline constexpr int16_t kKindFs2000 = 4;

// The default extension of a kind's file ("prg", "txt", "fsn", "pln"); empty for others.
std::string KindExtension(int16_t kind);

// What a conversion hands back once it has finished its output file.
struct ConversionReport {
    std::string outputFile;
    int16_t kind = 0;
    // "Bad File Format. Check It!" was met. The output is still complete in its
    // reduced form, so callers show the message and go on.
    bool badFileFormat = false;
};

// An error of a conversion's reading loop. The output file was still
// finished (closed with what was written) and is reported with the message.
class ConversionError : public Error {
public:
    ConversionError(const std::string& message, ConversionReport report)
        : Error(message), report_(std::move(report)) {}
    const ConversionReport& Report() const { return report_; }

private:
    ConversionReport report_;
};

}  // namespace kestrova::conversion
