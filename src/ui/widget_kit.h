#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QTextDocument;
class QWidget;

// What every screen needs between its widgets and the libraries.
namespace kestrova::ui {

// A path as the libraries take it: in the system's own file-name encoding
// (UTF-8 on Linux), not Latin-1, so that a folder named "Volo ò" opens.
std::string PathBytes(const QString& path);

// A path from the libraries, for a widget or a dialog.
QString PathText(std::string_view path);

// 8-bit lines as a text widget shows them, one paragraph each.
QString LinesToText(const std::vector<std::string>& lines);

// A widget's text as 8-bit lines; an empty text has none.
std::vector<std::string> TextToLines(const QString& text);

// A document's text as bytes, each paragraph ended by lineEnd but the last.
// The raw text keeps a no-break space (byte A0) that plain text would turn
// into a blank.
std::string DocumentBytes(const QTextDocument& document, std::string_view lineEnd);

// A fixed-pitch face, so that the fixed-column texts line up; a family that
// is not installed still gets a fixed-pitch substitute.
QFont FixedFont(const QString& family = QStringLiteral("Courier New"));

// A box of radio buttons (ids from 0, the first checked) in the given number
// of columns, filled top to bottom.
QGroupBox* RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      QButtonGroup* group, int columns = 1);

// A question captioned "Confirm"; returns the button pressed (closing the
// box presses its escape button).
QMessageBox::StandardButton Confirm(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);

}  // namespace kestrova::ui
