#pragma once

#include <string_view>

namespace kestrova {

// The types a stored flight may have (TIPO), as the browser names them; a
// flight may also have none (an empty TIPO).
struct FlightType {
    std::string_view name;
    std::string_view letter;
};

inline constexpr FlightType kFlightTypes[] = {
    {"Business", "B"}, {"Touristic", "T"}, {"National", "N"}, {"International", "I"}};

}  // namespace kestrova
