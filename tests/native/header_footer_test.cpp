// Header and footer templates: the "+" commands, the layout they leave, the
// bound of the expanded line and the page number's place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "print/HeaderFooter.h"

namespace qf {
namespace {

// The date, time and file name given to every expansion unless a test passes its own; the expected
// texts below are built from exactly these strings.
const TemplateInserts kInserts{"05/03/2006", "14:05PM", "report.asm"};

struct Expanded {
    std::string text;
    TemplateLayout layout;
};

// Fills the buffer with 'X' past the source's terminator and sets alignment to 99 before the call.
// Any stale 'X' byte or an alignment left at 99 then shows that ExpandTemplate did not clear the
// rest of the buffer or did not write the layout.
Expanded Expand(const std::string &source, const TemplateInserts &inserts = kInserts) {
    char buffer[kExpandedLineSize];
    std::memset(buffer, 'X', sizeof buffer);
    std::memcpy(buffer, source.c_str(), source.size() + 1);
    Expanded result;
    result.layout.alignment = 99;
    EXPECT_TRUE(ExpandTemplate(buffer, sizeof buffer, &result.layout, inserts));
    result.text = buffer;
    // Every byte from the end of the text to the end of the buffer must be zero, so the expansion
    // has to clear the tail and not just end the string.
    for (std::size_t i = result.text.size(); i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '\0') << source << " byte " << i;
    return result;
}

TEST(HeaderFooter, CommandTable) {
    struct Case {
        const char *source, *text;
        int alignment, pageNumberAt, lineNumbers, pageNumber;
    };
    // Columns: expected text, alignment, pageNumberAt, lineNumbers and pageNumber. In "+D +T +P"
    // the page number's place is 10 (date) + 1 + 7 (time) + 1 = 19. "+l+r+F" ends at 3 and "+R+C"
    // at 2, so the last alignment command wins. A "+" before a letter with no command keeps that
    // letter, and a "+" before a non-letter or at the end is dropped.
    const Case cases[] = {
        {"Page +P", "Page ", 2, 5, 0, 1},
        {"Page +P of 3", "Page  of 3", 2, 5, 0, 1},
        {"+l+r+F", "report.asm", 3, 0, 0, 0},
        {"+d", "05/03/2006", 2, 0, 0, 0},
        {"+D", "05/03/2006", 2, 0, 0, 0},
        {"+t at +F", "14:05PM at report.asm", 2, 0, 0, 0},
        {"+x", "x", 2, 0, 0, 0},
        {"50+ items", "50 items", 2, 0, 0, 0},
        {"end+", "end", 2, 0, 0, 0},
        {"++D", "05/03/2006", 2, 0, 0, 0},
        {"+N", "", 2, 0, 1, 0},
        {"+P at start", " at start", 2, 0, 0, 1},
        {"plain text", "plain text", 2, 0, 0, 0},
        {"+R+C", "", 2, 0, 0, 0},
        {"+L left +n", " left ", 1, 0, 1, 0},
        {"+F: +P/+p", "report.asm: /", 2, 13, 0, 1},  // the last "+P" wins
        {"+D +T +P", "05/03/2006 14:05PM ", 2, 19, 0, 1},
    };
    for (const Case &c : cases) {
        const Expanded e = Expand(c.source);
        EXPECT_EQ(e.text, c.text) << c.source;
        EXPECT_EQ(e.layout.alignment, c.alignment) << c.source;
        EXPECT_EQ(e.layout.pageNumberAt, c.pageNumberAt) << c.source;
        EXPECT_EQ(e.layout.lineNumbers, c.lineNumbers) << c.source;
        EXPECT_EQ(e.layout.pageNumber, c.pageNumber) << c.source;
    }
}

TEST(HeaderFooter, NoFileOpenedGivesEmptyName) {
    // An empty file name inserts nothing, so the brackets close up.
    EXPECT_EQ(Expand("[+F]", TemplateInserts{"05/03/2006", "14:05PM", ""}).text, "[]");
}

TEST(HeaderFooter, LongExpansionIsCutAtTheBuffer) {
    // With a 127-character name, twenty "+F" give 20 * 127 = 2540 characters. The text stops at
    // 255 and the "+P" after it is placed at that end, 255.
    const std::string name(127, 'n');
    // Twenty "+F" would give 2540 characters; the line holds 255.
    std::string source;
    for (int i = 0; i < 20; ++i) source += "+F";
    source += "+P";
    const Expanded e = Expand(source, TemplateInserts{"05/03/2006", "14:05PM", name});
    EXPECT_EQ(e.text, std::string(255, 'n'));
    EXPECT_EQ(e.layout.pageNumberAt, 255);

    // A small buffer: the guard bytes behind it stay untouched.
    char buffer[12] = "+D+D";
    buffer[8] = '\0';
    char guard[4] = {'G', 'G', 'G', 'G'};
    char memory[16];
    std::memcpy(memory, buffer, 8);
    std::memcpy(memory + 8, guard, 4);
    TemplateLayout layout;
    ASSERT_TRUE(ExpandTemplate(memory, 8, &layout, kInserts));
    EXPECT_STREQ(memory, "05/03/2");
    EXPECT_EQ(std::string(memory + 8, 4), "GGGG");
}

// Each call lacks one thing: the buffer, a nonzero size or the layout. Each must return false
// without touching the buffer.
TEST(HeaderFooter, MissingArgumentsChangeNothing) {
    char buffer[kExpandedLineSize] = "+D";
    TemplateLayout layout;
    EXPECT_FALSE(ExpandTemplate(nullptr, sizeof buffer, &layout, kInserts));
    EXPECT_FALSE(ExpandTemplate(buffer, 0, &layout, kInserts));
    EXPECT_FALSE(ExpandTemplate(buffer, sizeof buffer, nullptr, kInserts));
    EXPECT_STREQ(buffer, "+D");
}

TEST(HeaderFooter, TemplateWithoutZeroInItsBufferIsReadOnlyToItsEnd) {
    // The six bytes hold no zero. "+x" becomes "x", and the 5-character result plus its terminator
    // fits in the same 6 bytes.
    char buffer[6] = {'a', 'b', '+', 'x', 'y', 'z'};
    TemplateLayout layout;
    ASSERT_TRUE(ExpandTemplate(buffer, sizeof buffer, &layout, kInserts));
    EXPECT_STREQ(buffer, "abxyz");
}

TEST(HeaderFooter, PageLineTable) {
    struct Case {
        const char *source;
        int page;
        const char *line;
    };
    // PageLineText puts the decimal page number at the place the expansion recorded. A text
    // without "+P" comes back unchanged, and 65535 is written in full.
    const Case cases[] = {
        {"Page +P", 1, "Page 1"},
        {"Page +P of 3", 12, "Page 12 of 3"},
        {"+P at start", 7, "7 at start"},
        {"no number", 3, "no number"},
        {"+P", 65535, "65535"},
    };
    for (const Case &c : cases) {
        const Expanded e = Expand(c.source);
        EXPECT_EQ(PageLineText(e.text, e.layout, c.page), c.line) << c.source;
    }
    // A place at 40 lies beyond the 5-character text, so the number is appended at its end.
    TemplateLayout beyond;
    beyond.pageNumber = 1;
    beyond.pageNumberAt = 40;
    EXPECT_EQ(PageLineText("short", beyond, 2), "short2");
}

}  // namespace
}  // namespace qf
