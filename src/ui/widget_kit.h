#pragma once

#include <string>
#include <string_view>

#include <QString>

// What every screen needs between its widgets and the libraries.
namespace kestrova::ui {

// A path as the libraries take it: in the system's own file-name encoding
// (UTF-8 on Linux), not Latin-1, so that a folder named "Volo ò" opens.
std::string PathBytes(const QString& path);

// A path from the libraries, for a widget or a dialog.
QString PathText(std::string_view path);

}  // namespace kestrova::ui
