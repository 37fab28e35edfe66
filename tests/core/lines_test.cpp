#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lines.h"

namespace kestrova {
namespace {

// A rewritten file keeps the line end it came with; the lines are the same
// whichever end separates them.
TEST(TextLines, KeepsTheFilesOwnLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::string lineEnd;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "A\r\nB\r\n", "\r\n", {"A", "B"}},
        {"LF", "A\nB\n", "\n", {"A", "B"}},
        {"lone CR", "A\rB", "\r", {"A", "B"}},
        {"no line end", "A", "\r\n", {"A"}},
        {"empty", "", "\r\n", {}},
        // Mixed: one CR LF anywhere makes the whole file CR LF.
        {"mixed, LF first", "A\nB\r\nC\n", "\r\n", {"A", "B", "C"}},
        {"mixed LF and CR", "A\rB\nC", "\n", {"A", "B", "C"}},
        {"8-bit bytes and NUL", std::string("\xB0\xF2\n\0x\n", 6), "\n", {"\xB0\xF2", std::string("\0x", 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineEndOf(c.text), c.lineEnd);
        const TextLines text = ReadTextLines(c.text);
        EXPECT_EQ(text.lines, c.lines);
        EXPECT_EQ(text.lineEnd, c.lineEnd);
        std::string expected;
        for (const std::string& line : c.lines) expected += line + c.lineEnd;
        EXPECT_EQ(WriteTextLines(text), expected);
    }
}

TEST(TextLines, WritesWhatTheCallerChanged) {
    TextLines text = ReadTextLines("HEAD\nOLD\n");
    text.lines[1] = "NEW";
    text.lines.push_back("TAIL");
    EXPECT_EQ(WriteTextLines(text), "HEAD\nNEW\nTAIL\n");
    EXPECT_EQ(JoinLines({"a", "b"}, "\r"), "a\rb\r");
}

}  // namespace
}  // namespace kestrova
