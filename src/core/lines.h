#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Text to lines at CR LF, LF or a lone CR; a line end after the last line
// opens no further line.
std::vector<std::string> SplitLines(std::string_view text);

// Lines to text, every line (the last included) ended by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Lines to text, every line (the last included) ended by lineEnd.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd);

// The main line end of a text: CR LF when the text holds one, else LF, else
// a lone CR; CR LF for a text without any. (A log rewritten line by line keeps
// each line's own: review/line_ends.h.)
std::string_view LineEndOf(std::string_view text);

// A text file as lines, with the line end it is written back with.
struct TextLines {
    std::vector<std::string> lines;
    std::string lineEnd = "\r\n";
};

// SplitLines of the text, with LineEndOf kept for the way back.
TextLines ReadTextLines(std::string_view text);

// The lines, each ended by the text's own line end.
std::string WriteTextLines(const TextLines& text);

}  // namespace kestrova
