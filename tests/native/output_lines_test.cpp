// Indexing a tool's output: line starts, the widest line, and how a line's
// bytes map to the columns the output window shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/OutputLines.h"

using namespace std::string_literals;

namespace {

struct ScanResult {
    std::vector<std::uint64_t> starts;
    std::uint64_t scanned = 0;
    std::uint64_t zeros = 0;
    int widest = 0;
};

// Scans `text` in the pieces that the cut points (increasing) make of it.
ScanResult ScanInPieces(const std::string &text, int tabWidth, std::vector<std::size_t> cuts) {
    qf::LineScanner scanner(tabWidth);
    ScanResult result;
    std::size_t from = 0;
    cuts.push_back(text.size());
    for (std::size_t cut : cuts) {
        scanner.Scan(std::string_view(text).substr(from, cut - from), result.starts);
        from = cut;
    }
    result.scanned = scanner.Scanned();
    result.zeros = scanner.Zeros();
    result.widest = scanner.Widest();
    return result;
}

}  // namespace

// Lines ended by CR LF, LF and a lone carriage return, an empty line, tabs,
// zero bytes, and a last line not ended yet: however the output arrives (a
// CR LF cut in two included), the scanner finds the same.
TEST(OutputLinesScanner, SameResultWhereverThePiecesSplit) {
    const std::string text = "ab\tc\r\n"     // 0..5
                             "x\0y\n"s       // 6..9
                             "\n"            // 10
                             "\t\tz\r\n"     // 11..15
                             "last\tl\0i\rne"s;  // 16..26, no line feed
    ASSERT_EQ(text.size(), 27u);
    const std::vector<std::uint64_t> starts{6, 10, 11, 16, 25};
    const struct {
        int tabWidth;
        int widest;
    } cases[] = {
        {4, 10},  // "last" 4, tab to 8, "l", "i" 10: the zero takes none; the CR ends the line
        {8, 17},  // two tabs reach 16, "z" 17
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("tab width " + std::to_string(c.tabWidth));
        const ScanResult whole = ScanInPieces(text, c.tabWidth, {});
        EXPECT_EQ(whole.starts, starts);
        EXPECT_EQ(whole.scanned, text.size());
        EXPECT_EQ(whole.zeros, 2u);
        EXPECT_EQ(whole.widest, c.widest);

        // Every way of cutting the text into three pieces (two cuts, either
        // of which may make an empty piece), which includes every single cut.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                const ScanResult pieces = ScanInPieces(text, c.tabWidth, {first, second});
                EXPECT_EQ(pieces.starts, starts) << "cut at " << first << ", " << second;
                EXPECT_EQ(pieces.scanned, text.size()) << "cut at " << first << ", " << second;
                EXPECT_EQ(pieces.zeros, 2u) << "cut at " << first << ", " << second;
                EXPECT_EQ(pieces.widest, c.widest) << "cut at " << first << ", " << second;
            }
        }

        // One byte at a time.
        std::vector<std::size_t> everyByte;
        for (std::size_t at = 1; at < text.size(); ++at) everyByte.push_back(at);
        const ScanResult bytes = ScanInPieces(text, c.tabWidth, everyByte);
        EXPECT_EQ(bytes.starts, starts);
        EXPECT_EQ(bytes.zeros, 2u);
        EXPECT_EQ(bytes.widest, c.widest);
    }
}

// Output whose lines end in a lone carriage return: every CR ends a line,
// one followed by a line feed ends it together with that feed, however the
// pieces fall.
TEST(OutputLinesScanner, ALoneCarriageReturnEndsALine) {
    const std::string output = "a.asm(2): error A1\rb.asm(3): error A2\r\rc\r\nd\r";
    const std::vector<std::uint64_t> starts{19, 38, 39, 42};
    const char *const shown[] = {"a.asm(2): error A1", "b.asm(3): error A2", "", "c", "d"};
    for (std::size_t cut = 0; cut <= output.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ScanResult result = ScanInPieces(output, 8, {cut});
        ASSERT_EQ(result.starts, starts);
        EXPECT_EQ(result.widest, 18);
        qf::LineStarts lines;
        for (std::uint64_t start : result.starts) lines.Add(start);
        for (std::size_t line = 0; line < lines.Count(); ++line) {
            const std::uint64_t end = line + 1 < lines.Count() ? lines[line + 1] : output.size();
            const std::string_view bytes = std::string_view(output).substr(lines[line], end - lines[line]);
            EXPECT_EQ(qf::ShownText(qf::LineContent(bytes), 8), shown[line]) << "line " << line;
        }
    }
}

TEST(OutputLinesStarts, NewOutputIsOneLineAtZero) {
    const qf::LineStarts lines;
    EXPECT_EQ(lines.Count(), 1u);
    EXPECT_EQ(lines[0], 0u);
    EXPECT_EQ(lines.LineOf(0), 0u);
    EXPECT_EQ(lines.LineOf(12345), 0u);
}

// More lines than one block holds, and offsets past 4 GB: every line is found
// from its first byte, its last byte and a byte inside it.
TEST(OutputLinesStarts, LineOfAcrossBlocks) {
    constexpr std::uint64_t kLineBytes = 70000;  // 65536 lines of this pass 4 GB
    constexpr std::size_t kLines = 65536 + 10;
    qf::LineStarts lines;
    for (std::size_t line = 1; line < kLines; ++line) lines.Add(line * kLineBytes);
    ASSERT_EQ(lines.Count(), kLines);

    for (std::size_t line : {std::size_t{0}, std::size_t{65534}, std::size_t{65535}, std::size_t{65536},
                             std::size_t{65537}, kLines - 1})
        EXPECT_EQ(lines[line], line * kLineBytes) << "line " << line;

    for (std::size_t line = 0; line < kLines; ++line) {
        const std::uint64_t start = line * kLineBytes;
        ASSERT_EQ(lines.LineOf(start), line) << "start of line " << line;
        ASSERT_EQ(lines.LineOf(start + 1), line) << "inside line " << line;
        ASSERT_EQ(lines.LineOf(start + kLineBytes - 1), line) << "end of line " << line;
    }
    EXPECT_EQ(lines.LineOf(kLines * kLineBytes), kLines - 1);  // past the end
    EXPECT_EQ(lines.LineOf(UINT64_MAX), kLines - 1);
}

// Starts found by the scanner, kept in LineStarts, cut the output back into
// its lines.
TEST(OutputLinesStarts, ScannedOutputCutsIntoItsLines) {
    const std::string output = "one\r\n\ttwo\n\nthree";
    qf::LineScanner scanner(4);
    std::vector<std::uint64_t> found;
    scanner.Scan(output.substr(0, 7), found);
    scanner.Scan(output.substr(7), found);
    qf::LineStarts lines;
    for (std::uint64_t start : found) lines.Add(start);
    ASSERT_EQ(lines.Count(), 4u);

    const char *const shown[] = {"one", "    two", "", "three"};
    for (std::size_t line = 0; line < lines.Count(); ++line) {
        const std::uint64_t end = line + 1 < lines.Count() ? lines[line + 1] : output.size();
        const std::string_view bytes = std::string_view(output).substr(lines[line], end - lines[line]);
        EXPECT_EQ(qf::ShownText(qf::LineContent(bytes), 4), shown[line]) << "line " << line;
        EXPECT_EQ(lines.LineOf(end - 1), line);
    }
}

TEST(OutputLinesContent, DropsTheLineEndOnly) {
    const struct {
        std::string line;
        std::string content;
    } cases[] = {
        {"abc\n", "abc"},
        {"abc\r\n", "abc"},
        {"abc", "abc"},        // the last line, not ended
        {"\n", ""},
        {"\r\n", ""},
        {"", ""},
        {"a\rb\n", "a\rb"},    // a carriage return inside the line stays
        {"a\r\r\n", "a\r"},    // only the one before the line feed goes
        {"a\0b\r\n"s, "a\0b"s},
    };
    for (const auto &c : cases) EXPECT_EQ(qf::LineContent(c.line), c.content) << testing::PrintToString(c.line);
}

// For each content, the column of every byte boundary (0 to size): tabs reach
// the next multiple of four, carriage returns and zero bytes take none.
TEST(OutputLinesColumns, ByteAndColumnMapBothWays) {
    constexpr int kTab = 4;
    const struct {
        std::string content;
        std::vector<int> columns;  // of byte 0 .. size
        std::string shown;
    } cases[] = {
        {"", {0}, ""},
        {"abc", {0, 1, 2, 3}, "abc"},
        {"a\tb", {0, 1, 4, 5}, "a   b"},
        {"\t\tx", {0, 4, 8, 9}, "        x"},
        {"abcd\te", {0, 1, 2, 3, 4, 8, 9}, "abcd    e"},  // a tab at a tab stop takes a full width
        {"abc\t\r", {0, 1, 2, 3, 4, 4}, "abc "},
        {"a\rb\r", {0, 1, 1, 2, 2}, "ab"},
        {"x\0\ty"s, {0, 1, 1, 4, 5}, "x   y"},             // the zero byte does not push the tab
        {"\r\tz", {0, 0, 4, 5}, "    z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        ASSERT_EQ(c.columns.size(), c.content.size() + 1);
        for (std::size_t index = 0; index <= c.content.size(); ++index)
            EXPECT_EQ(qf::ColumnOfByte(c.content, index, kTab), c.columns[index]) << "byte " << index;
        EXPECT_EQ(qf::ColumnOfByte(c.content, c.content.size() + 5, kTab), c.columns.back());  // past the end

        EXPECT_EQ(qf::ShownText(c.content, kTab), c.shown);
        EXPECT_EQ(static_cast<int>(c.shown.size()), c.columns.back());

        // A column maps to the first byte shown at or after it: inside a tab
        // that is the byte after the tab; past the line, its size.
        for (int column = 0; column <= c.columns.back() + 2; ++column) {
            std::size_t first = 0;
            while (first < c.content.size() && c.columns[first] < column) ++first;
            EXPECT_EQ(qf::ByteAtColumn(c.content, column, kTab), first) << "column " << column;
        }
        // And back: a byte's column leads to the first byte at that column.
        for (std::size_t index = 0; index <= c.content.size(); ++index) {
            const std::size_t back = qf::ByteAtColumn(c.content, c.columns[index], kTab);
            EXPECT_LE(back, index) << "byte " << index;
            EXPECT_EQ(c.columns[back], c.columns[index]) << "byte " << index;
        }
    }
}

TEST(OutputLinesZeros, AppendedWithoutZeroBytes) {
    const struct {
        std::string bytes;
        std::string appended;
    } cases[] = {
        {"abc", "abc"},
        {"\0abc"s, "abc"},
        {"ab\0c"s, "abc"},
        {"abc\0"s, "abc"},
        {"\0\0a\0\0b\0\0"s, "ab"},
        {"\0"s, ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        std::string out = "kept:";
        qf::AppendWithoutZeros(c.bytes, out);
        EXPECT_EQ(out, "kept:" + c.appended) << testing::PrintToString(c.bytes);
    }
}
