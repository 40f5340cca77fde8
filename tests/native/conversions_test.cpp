// Tab conversions of a whole text.
#include <gtest/gtest.h>

#include "document/Conversions.h"
#include "document/EolDetect.h"

using namespace qf;

namespace {

// Each tab found by TabRuns becomes exactly width spaces through ReplaceRuns; the cases show no
// padding to a tab stop, so "a\tb" at width 4 gives four spaces whatever column the tab sits in.
std::string TabsToSpaces(const std::string &text, int width) {
    return ReplaceRuns(text, TabRuns(text, width), TabsAsSpaces(width));
}
// Each run that SpaceRuns finds is replaced by one tab, so ten spaces at width 4 become two tabs
// and two leftover spaces.
std::string SpacesToTabs(const std::string &text, int width) { return ReplaceRuns(text, SpaceRuns(text, width), "\t"); }

}  // namespace

TEST(Conversions, TabsBecomeSpaces) {
    struct Case {
        const char *text;
        int width;
        const char *expected;
    };
    const Case cases[] = {
        {"a\tb", 4, "a    b"},
        {"a\tb", 2, "a  b"},
        {"\t\tx\r\n  \ty\t", 4, "        x\r\n      y    "},  // no padding to a tab stop
        {"abc\t", 1, "abc "},
        {"", 4, ""},
        {"no tabs", 4, "no tabs"},
        {"a\tb", 0, "a\tb"},  // a width below 1 changes nothing
        {"a\tb", -3, "a\tb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TabsToSpaces(c.text, c.width), c.expected);
    }
}

TEST(Conversions, RunsOfSpacesBecomeTabs) {
    struct Case {
        const char *text;
        int width;
        const char *expected;
    };
    // "  \t  " at width 2 gives three tabs: each pair of spaces becomes a tab, and the tab already
    // there stays. "x  y   z" keeps one space after the second tab.
    const Case cases[] = {
        {"          x", 4, "\t\t  x"},          // ten spaces: two tabs and two spaces
        {"        ", 4, "\t\t"},
        {"   x", 4, "   x"},                   // fewer than n stay
        {"a     b \"    \"", 4, "a\t b \"\t\""},  // inside lines and strings too
        {"x  y   z", 2, "x\ty\t z"},
        {"  \t  ", 2, "\t\t\t"},
        {" ", 1, "\t"},
        {"    ", 0, "    "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SpacesToTabs(c.text, c.width), c.expected);
    }
}

// Every "mov ax, bx" line holds single spaces only, so the only runs are in "     end": five
// spaces at width 2 make two runs and leave one space.
TEST(Conversions, RunsNearTheEndOfALongTextAreConverted) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "mov ax, bx\r\n";
    text += "     end";
    const std::string converted = SpacesToTabs(text, 2);
    EXPECT_EQ(converted.substr(converted.size() - 6), "\t\t end");
    EXPECT_EQ(SpaceRuns(text, 2).size(), 2u);
}

// Each tab becomes width spaces and then one tab again. This is exact only because the text holds
// no run of spaces of its own.
TEST(Conversions, RoundTripOfTabsIsExact) {
    // Single spaces only, so that no run of spaces was there before.
    const std::string text = "\tif (a)\r\n\t\tb = 1;\n\t\t\t//\tx\r";
    for (int width : {2, 4, 8}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(SpacesToTabs(TabsToSpaces(text, width), width), text);
    }
}

// The editor's codes are Windows 0, Mac 1 and Unix 2, so they do not follow the order Windows,
// Unix, Mac.
TEST(Conversions, EditorEolModes) {
    EXPECT_EQ(EditorEolMode(EolMode::Windows), 0);
    EXPECT_EQ(EditorEolMode(EolMode::Unix), 2);
    EXPECT_EQ(EditorEolMode(EolMode::Mac), 1);
}
