#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "review/line_ends.h"

namespace kestrova::review {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

TEST(LineEnds, CutKeepsEachLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
        Lines ends;
    };
    const std::vector<Case> cases = {
        {"empty text", "", {""}, {}},
        {"no line end", "abc", {"abc"}, {}},
        {"CR LF, LF and CR mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, {"\r\n", "\n", "\r"}},
        {"a final line end leaves an empty last line", "a\n", {"a", ""}, {"\n"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, {"\n", "\r"}},
        {"CR CR LF", "a\r\r\n", {"a", "", ""}, {"\r", "\r\n"}},
        {"NULs are text", "a\0b\r\n\0"s, {"a\0b"s, "\0"s}, {"\r\n"}},
    };
    for (const Case& c : cases) {
        const CutText cut = CutAtLineEnds(c.text);
        EXPECT_EQ(cut.lines, c.lines) << c.name;
        EXPECT_EQ(cut.ends, c.ends) << c.name;
    }
}

// The expected bytes are written out by hand; every result must also read
// back as the edited lines, whatever line end it chose.
TEST(LineEnds, EachLineKeepsItsOwnLineEnd) {
    struct Case {
        const char* name;
        std::string original;
        Lines edited;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"unchanged mixed text", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, "a\r\nb\nc\rd"},
        {"an edited line among unchanged ones", "a\r\nb\nc\rd\r\n", {"a", "B!", "c", "d", ""},
         "a\r\nB!\nc\rd\r\n"},
        {"two edited lines keep the ends of the lines they replace", "a\r\nb\nc\rd", {"a", "B", "C", "d"},
         "a\r\nB\nC\rd"},
        {"a deleted line takes only its own end", "a\r\nb\nc\r", {"a", "c", ""}, "a\r\nc\r"},
        {"an added line takes the end of the line before", "a\nb\r\nc", {"a", "new", "b", "c"}, "a\nnew\nb\r\nc"},
        {"lines added above unchanged ones do not shift their ends", "x\r\ny\nz\r", {"new", "x", "y", "z", ""},
         "new\r\nx\r\ny\nz\r"},
        {"a line added after a last line without end", "a\nb", {"a", "b", "c"}, "a\nb\nc"},
        {"a final line end added", "a\rb", {"a", "b", ""}, "a\rb\r"},
        {"a final line end removed", "a\r\nb\r\n", {"a", "b"}, "a\r\nb"},
        {"lines into a text without line ends", "abc", {"abc", "d"}, "abc\r\nd"},
        {"into an empty text", "", {"one", "two"}, "one\r\ntwo"},
        {"everything deleted", "a\r\nb\n", {""}, ""},
        {"no lines at all is the empty text", "a\n", {}, ""},
        {"NULs in an edited and in a kept line", "\0a\r\nb\0\n"s, {"\0A"s, "b\0"s, ""}, "\0A\r\nb\0\n"s},
        {"bytes above 127 and control characters", "\xb0\x0c\r\n\xff\x85\n", {"\xb0\x0c", "\xff\x85!", ""},
         "\xb0\x0c\r\n\xff\x85!\n"},
        {"an edited line beside a deleted one keeps its own end", "a\r\nb\nc\rd", {"a", "c!", "d"}, "a\r\nc!\rd"},
        {"a rewritten line beside a deleted one takes the first end", "a\r\nb\nc\rd", {"a", "X", "d"}, "a\r\nX\nd"},
        {"edited lines beside a deleted one pair in order", "a\r\nb\nc\rd\r\ne", {"a", "b!", "c!", "e"},
         "a\r\nb!\nc!\re"},
        // "x", CR, an empty line and an LF would read back as "x" and one CR LF.
        {"an emptied line after a CR does not vanish", "x\ry\n", {"x", "", ""}, "x\r\r\n"},
        {"a kept empty line after a CR line keeps its LF", "x\rz\n\n", {"x", "", ""}, "x\r\n\n"},
        {"an empty line added after a CR line", "x\ry\n", {"x", "", "y", ""}, "x\r\ry\n"},
    };
    for (const Case& c : cases) {
        const std::string joined = JoinWithOwnLineEnds(c.original, c.edited);
        EXPECT_EQ(joined, c.expected) << c.name;
        const Lines readBack = CutAtLineEnds(joined).lines;
        EXPECT_EQ(readBack, c.edited.empty() ? Lines{""} : c.edited) << c.name;
    }
}

// Lines as SplitLines gives them (an update of a log): the final line end
// stays as the original had it.
TEST(LineEnds, SplitLinesJoinBackWithTheFinalLineEndKept) {
    EXPECT_EQ(JoinLinesWithOwnLineEnds("a\r\nb\n", {"a", "B"}), "a\r\nB\n");
    EXPECT_EQ(JoinLinesWithOwnLineEnds("a\nb\r", {"a", "B", "c"}), "a\nB\rc\r");
    EXPECT_EQ(JoinLinesWithOwnLineEnds("a\nb", {"a", "B"}), "a\nB");
    EXPECT_EQ(JoinLinesWithOwnLineEnds("", {}), "");
}

// Random bytes: every byte value, line ends of every kind and NULs.
std::string BinaryText(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (size_t i = 0; i < size; ++i) text += static_cast<char>(byte(random));
    return text;
}

TEST(LineEnds, BinaryFileComesBackWhereItWasNotEdited) {
    const std::string binary = BinaryText(200000, 7);
    const CutText cut = CutAtLineEnds(binary);
    ASSERT_GT(cut.lines.size(), 1000u);
    EXPECT_EQ(JoinWithOwnLineEnds(binary, cut.lines), binary);

    // One line in the middle edited: only its bytes differ.
    Lines edited = cut.lines;
    const size_t line = edited.size() / 2;
    edited[line] = "EDITED";
    std::string expected;
    for (size_t i = 0; i < cut.lines.size(); ++i) {
        expected += i == line ? "EDITED" : cut.lines[i];
        if (i < cut.ends.size()) expected += cut.ends[i];
    }
    EXPECT_EQ(JoinWithOwnLineEnds(binary, edited), expected);
}

// A log where every tenth line changed (as an update fills in a leg table),
// plus lines added and deleted: the unchanged lines keep their ends.
TEST(LineEnds, ScatteredEditsInALongMixedText) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string original;
    Lines edited;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "line " + std::to_string(i);
        const std::string end = ends[(i * 7) % 3];
        original += line + end;
        if (i % 10 == 5) {
            edited.push_back(line + " changed");
            expected += line + " changed" + end;
        } else if (i % 97 == 3) {
            continue;  // deleted
        } else {
            edited.push_back(line);
            expected += line + end;
        }
    }
    edited.push_back("");
    EXPECT_EQ(JoinWithOwnLineEnds(original, edited), expected);
}

}  // namespace
}  // namespace kestrova::review
