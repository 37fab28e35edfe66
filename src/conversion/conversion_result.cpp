/*
 * Maps each target kind to the extension of its file, giving an empty string for any other number.
 */
#include "conversion/conversion_result.h"

namespace kestrova::conversion {

std::string KindExtension(int16_t kind) {
    switch (kind) {
        case kKindAcsGps: return "prg";
        case kKindGps: return "txt";
        case kKindFsNavigator: return "fsn";
        case kKindFs2000: return "pln";
        default: return {};
    }
}

}  // namespace kestrova::conversion
