// The search-flag mapping, the search range, the Replace All report and the
// go-to-line rule.
#include <gtest/gtest.h>

#include "search/SearchRules.h"

using namespace qf;

TEST(SearchRules, OptionsMapToEditorFlags) {
    struct Case {
        bool matchCase, wholeWord;
        int flags;
    };
    const Case cases[] = {
        {true, true, SCFIND_MATCHCASE | SCFIND_WHOLEWORD},
        {true, false, SCFIND_MATCHCASE},
        {false, true, SCFIND_WHOLEWORD},
        {false, false, SCFIND_WORDSTART},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.matchCase << c.wholeWord);
        EXPECT_EQ(SearchFlagsFor(c.matchCase, c.wholeWord), c.flags);
    }
    EXPECT_EQ(SCFIND_WORDSTART, 0x00100000);
}

TEST(SearchRules, RangeRunsFromCaretDownAndFromSelectionStartUp) {
    struct Case {
        bool down;
        std::int64_t caret, selectionStart, length, start, end;
    };
    const Case cases[] = {
        {true, 7, 4, 20, 7, 20},
        {false, 7, 4, 20, 4, 0},  // the selected match [4, 7) is skipped
        {false, 7, 7, 20, 7, 0},  // a bare caret: a match ending at it counts
        {false, 0, 0, 20, 0, 0},
    };
    for (const Case &c : cases) {
        const SearchRange range = SearchRangeFor(c.down, c.caret, c.selectionStart, c.length);
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST(SearchRules, WordsReplacedText) {
    EXPECT_EQ(WordsReplacedText(3), "3 Words Replaced.");
    EXPECT_EQ(WordsReplacedText(1000000), "1000000 Words Replaced.");
}

TEST(SearchRules, GoToLineTarget) {
    struct Case {
        int requested;
        std::int64_t count, caretLine;
        std::optional<std::int64_t> target;
    };
    const Case cases[] = {
        {0, 120, 6, std::nullopt},  // also an empty or unreadable box
        {1, 120, 6, 0},
        {7, 120, 30, 6},
        {120, 120, 6, 119},
        {121, 120, 6, 6},            // past the end: start of the caret's own line
        {-1, 120, 6, 6},             // negative counts as past the end
        {-2147483647 - 1, 120, 9, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(GoToLineTarget(c.requested, c.count, c.caretLine), c.target);
    }
}
