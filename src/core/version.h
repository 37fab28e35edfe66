#pragma once

namespace kestrova {

// The release every program reports with --version. The build checks that it
// matches the project version the package is named after.
inline constexpr char kVersion[] = "3.0";

}  // namespace kestrova
