// The search-flag mapping, the search range, the Replace All report and the
// go-to-line rule.
#include <gtest/gtest.h>

#include "search/SearchRules.h"

using namespace qf;

TEST(SearchRules, OptionsMapToEditorFlags) {
    struct Case {
        bool matchCase, wholeWord, wordCharacterFirst;
        int flags;
    };
    const Case cases[] = {
        {true, true, true, SCFIND_MATCHCASE | SCFIND_WHOLEWORD},
        {true, false, true, SCFIND_MATCHCASE},
        {false, true, true, SCFIND_WHOLEWORD},
        {false, false, true, SCFIND_WORDSTART},
        // A text beginning with a blank, a tab or a sign is searched as it is.
        {false, false, false, 0},
        {true, false, false, SCFIND_MATCHCASE},
        {false, true, false, SCFIND_WHOLEWORD},
        {true, true, false, SCFIND_MATCHCASE | SCFIND_WHOLEWORD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.matchCase << c.wholeWord << c.wordCharacterFirst);
        EXPECT_EQ(SearchFlagsFor(c.matchCase, c.wholeWord, c.wordCharacterFirst), c.flags);
    }
    EXPECT_EQ(SCFIND_WORDSTART, 0x00100000);
}

TEST(SearchRules, WordCharacterFirst) {
    // The editor's own default set: letters, digits, '_' and every byte from 0x80.
    std::string word = "_";
    for (int c = 0; c < 256; ++c)
        if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) word += static_cast<char>(c);
    struct Case {
        const char *text;
        bool expected;
    };
    const Case cases[] = {
        {"eax", true}, {"_start", true}, {"9", true}, {"\xE9t\xE9", true}, {"\xC3\xA9t\xC3\xA9", true},
        {"  eax", false}, {"\tpush", false}, {",", false}, {".if", false}, {"", false}, {"\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StartsWithWordCharacter(c.text, word), c.expected);
    }
    // A profile's own set decides: with '.' counted, ".if" begins a word.
    EXPECT_TRUE(StartsWithWordCharacter(".if", word + "."));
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
