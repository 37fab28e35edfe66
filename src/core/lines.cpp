/*
 * Splits text into lines at any of the three line ends, and joins lines back with a single chosen
 * ending. ReadTextLines pairs the split with the ending LineEndOf picks, so WriteTextLines gives
 * the text back with that ending on every line.
 */
#include "core/lines.h"

namespace kestrova {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // A CR directly followed by LF is one line end, so "a\r\nb" gives "a" and "b", with no
            // empty line between them.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last line end becomes a line of its own; "a\n" yields just "a", and empty
    // text yields no lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) { return JoinLines(lines, "\r\n"); }

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + lineEnd.size();
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += lineEnd;
    }
    return out;
}

std::string_view LineEndOf(std::string_view text) {
    if (text.find("\r\n") != std::string_view::npos) return "\r\n";
    if (text.find('\n') != std::string_view::npos) return "\n";
    if (text.find('\r') != std::string_view::npos) return "\r";
    return "\r\n";
}

TextLines ReadTextLines(std::string_view text) { return {SplitLines(text), std::string(LineEndOf(text))}; }

std::string WriteTextLines(const TextLines& text) { return JoinLines(text.lines, text.lineEnd); }

}  // namespace kestrova
