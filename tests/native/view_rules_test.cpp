// The line-number margin's width, braces and the time stamp.
#include <gtest/gtest.h>

#include "print/DateTimeText.h"
#include "view/ViewRules.h"

using namespace qf;

TEST(LineNumberMargin, RoomForTwoDigitsBelowTenLinesThenOneDigitPerPowerOfTen) {
    struct Case {
        long long lines;
        int charWidth;
        int width;
    };
    // w = charWidth + 1, h = w / 2 rounded down.
    const Case cases[] = {
        {1, 7, 2 * 8 + 4},       {9, 7, 2 * 8 + 4},         {10, 7, 2 * 8 + 4},
        {99, 7, 2 * 8 + 4},      {100, 7, 3 * 8 + 4},       {999, 7, 3 * 8 + 4},
        {1000, 7, 4 * 8 + 4},    {1000000, 7, 7 * 8 + 4},   {9, 8, 2 * 9 + 4},
        {100, 8, 3 * 9 + 4},     {0, 7, 2 * 8 + 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineNumberMarginWidth(c.lines, c.charWidth), c.width) << c.lines << " lines, X " << c.charWidth;
}

TEST(LineNumberMargin, DigitsOfLargeCounts) {
    EXPECT_EQ(DecimalDigits(0), 1);
    EXPECT_EQ(DecimalDigits(9), 1);
    EXPECT_EQ(DecimalDigits(10), 2);
    EXPECT_EQ(DecimalDigits(2147483647LL), 10);
    EXPECT_EQ(DecimalDigits(10000000000LL), 11);
}

TEST(Braces, OnlyTheEightBracketCharacters) {
    for (int c = 0; c < 256; ++c) {
        const bool expected = std::string("()[]{}<>").find(static_cast<char>(c)) != std::string::npos && c != 0;
        EXPECT_EQ(IsBrace(c), expected) << c;
    }
}

TEST(TimeStamp, OpeningFollowsTheLanguagesComment) {
    const ClockReading clock{2006, 3, 5, 14, 5};
    const std::string time = FormatTimeText(clock), date = FormatDateText(clock);
    struct Case {
        int lexer;
        const char *stamp;
    };
    const Case cases[] = {
        {kLexerNone, "[14:05PM, 05/03/2006]"},
        {kLexerAsm, ";[14:05PM, 05/03/2006]"},
        {kLexerCpp, "//[14:05PM, 05/03/2006]"},
        {kLexerVb, "'[14:05PM, 05/03/2006]"},
    };
    for (const Case &c : cases) EXPECT_EQ(TimeStamp(c.lexer, time, date), c.stamp) << c.lexer;
}

TEST(Braces, TheCharacterBeforeTheCaretComesFirst) {
    struct Case {
        long long caret;
        int before, at;
        long long brace;
    };
    const Case cases[] = {
        {5, ')', '(', 4},   // right after ")" even when a brace follows
        {5, 'a', '(', 5},   // before "("
        {5, 'a', 'b', -1},  // no brace
        {0, -1, '{', 0},    // at the start of the text
        {0, -1, 'x', -1},
        {3, '>', 0, 2},     // at the end of the text (the editor reads 0 there)
        {3, 'x', 0, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(BraceNextToCaret(c.caret, c.before, c.at), c.brace) << c.caret;
}
