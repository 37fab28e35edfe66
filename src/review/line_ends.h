#pragma once

#include <string>
#include <string_view>
#include <vector>

// Giving a text back the way it came: a file may mix CR LF, LF and lone CR
// line ends (or be no text at all), and whatever an edit did not touch must
// come back byte for byte.
namespace kestrova::review {

// A text cut at its line ends (CR LF, LF or a lone CR). There is always one
// line more than there are line ends: the text after the last line end is
// the last line, empty when the text ends with a line end.
struct CutText {
    std::vector<std::string> lines;
    std::vector<std::string> ends;
};
CutText CutAtLineEnds(std::string_view text);

// Joins edited lines (cut as above, so n lines take n - 1 line ends; no line
// holds a CR or LF) into bytes with the line ends of the original text:
// - a line the edit kept keeps the line end it had in the original;
// - a changed line takes the line end of the line it replaced;
// - a line added beyond those takes the line end of the line before it
//   (the original's first line end when it opens the text, CR LF when the
//   original has none).
// Lines are matched by their content (a shortest edit script), so moving,
// adding or deleting lines elsewhere does not shift whose line end is whose.
// Lines left unchanged give the original back byte for byte.
std::string JoinWithOwnLineEnds(std::string_view original, const std::vector<std::string>& lines);

// The same for lines as SplitLines cuts them (a line end after the last line
// opens no further line): the text ends with a line end when the original did.
std::string JoinLinesWithOwnLineEnds(std::string_view original, std::vector<std::string> lines);

}  // namespace kestrova::review
