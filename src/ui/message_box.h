#pragma once

#include <string_view>

#include <QString>

class QWidget;

namespace kestrova::ui {

// A modal box with the caption "Error", an error sign and one OK button. The
// text stands as given; when its cause is known, a second line below it says
// what to do (ErrorAdvice).
void ShowErrorMessage(QWidget* parent, std::string_view text);
// The same for a text made in the widgets (file names in the local encoding).
void ShowErrorText(QWidget* parent, const QString& text);
// The same with a detail text the box shows on request.
void ShowErrorMessage(QWidget* parent, std::string_view text, std::string_view detail);

// A modal box with the caption "Warning", a warning sign and one OK button.
void ShowWarningMessage(QWidget* parent, std::string_view text);

// What the pilot can do about an error of the system's own texts, or empty
// when its cause is not known well enough to say.
QString ErrorAdvice(std::string_view text);

}  // namespace kestrova::ui
