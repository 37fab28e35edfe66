#pragma once

#include <string_view>

#include "core/translatable.h"

namespace kestrova {

// The types a stored flight may have (TIPO), as the browser names them; a
// flight may also have none (an empty TIPO). The desktop program shows the
// names translated.
struct FlightType {
    std::string_view name;
    std::string_view letter;
};

inline constexpr FlightType kFlightTypes[] = {
    {KESTROVA_TRANSLATE_NOOP("FlightType", "Business"), "B"},
    {KESTROVA_TRANSLATE_NOOP("FlightType", "Touristic"), "T"},
    {KESTROVA_TRANSLATE_NOOP("FlightType", "National"), "N"},
    {KESTROVA_TRANSLATE_NOOP("FlightType", "International"), "I"}};

}  // namespace kestrova
