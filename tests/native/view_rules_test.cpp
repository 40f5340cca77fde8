// The line-number margin's width, braces and the time stamp.
#include <gtest/gtest.h>

#include "print/DateTimeText.h"
#include "view/ViewRules.h"

using namespace qf;

// The width is max(digits, 2) times (charWidth + 1) plus 4. For example, 1000 lines at width 7
// give 4 × 8 + 4 = 36, and 0 lines count as two digits.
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

// Counts above the 32-bit range are counted too, and 0 has one digit.
TEST(LineNumberMargin, DigitsOfLargeCounts) {
    EXPECT_EQ(DecimalDigits(0), 1);
    EXPECT_EQ(DecimalDigits(9), 1);
    EXPECT_EQ(DecimalDigits(10), 2);
    EXPECT_EQ(DecimalDigits(2147483647LL), 10);
    EXPECT_EQ(DecimalDigits(10000000000LL), 11);
}

// Every byte value is tried, and exactly the eight bracket characters count as braces.
TEST(Braces, OnlyTheEightBracketCharacters) {
    for (int c = 0; c < 256; ++c) {
        const bool expected = std::string("()[]{}<>").find(static_cast<char>(c)) != std::string::npos && c != 0;
        EXPECT_EQ(IsBrace(c), expected) << c;
    }
}

TEST(TimeStamp, OpeningFollowsTheLanguagesComment) {
    // The time is written as 14:05PM, the date with the day first, and both values pass through
    // unchanged into the stamp.
    const ClockReading clock{2006, 3, 5, 14, 5};
    const std::string time = FormatTimeText(clock), date = FormatDateText(clock);
    struct Case {
        int lexer;
        const char *stamp;
    };
    // The stamp opens with the lexer's line-comment mark: none, ";", "//" or "'".
    const Case cases[] = {
        {kLexerNone, "[14:05PM, 05/03/2006]"},
        {kLexerAsm, ";[14:05PM, 05/03/2006]"},
        {kLexerCpp, "//[14:05PM, 05/03/2006]"},
        {kLexerVb, "'[14:05PM, 05/03/2006]"},
    };
    for (const Case &c : cases) EXPECT_EQ(TimeStamp(c.lexer, time, date), c.stamp) << c.lexer;
}

// The character before the caret wins: a brace there gives caret - 1, otherwise a brace at the
// caret gives caret, otherwise -1. At the start of the text the "before" character is -1, and at
// the end the "at" character is 0.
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

namespace {

// The partner search over a text whose bytes marked 'c' in styles are of
// another style (a comment or a string): those braces do not count.
long long Partner(const std::string &text, long long position, long long reach, const std::string &styles = {},
                  long long *asked = nullptr) {
    // The text is handed over in pieces through the first callback, and asked adds up how many
    // bytes were requested. The second callback says whether the byte at an offset takes part;
    // with no styles, every byte does.
    return qf::FindBracePartner(
        position, static_cast<long long>(text.size()), reach,
        [&](long long start, long long size) {
            if (asked) *asked += size;
            return std::string_view(text).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(size));
        },
        [&](long long at) { return styles.empty() || styles[static_cast<std::size_t>(at)] != 'c'; });
}

}  // namespace

TEST(Braces, PartnerSearchFollowsNestingStylesAndItsReach) {
    struct Case {
        const char *name, *text, *styles;
        long long position, reach, partner;
    };
    // A reach of -1 searches the whole text. When the partner lies beyond the reach, the search
    // returns kPartnerTooFar; when the text ends within the reach, it returns kNoPartner. So
    // "(abc)" with reach 4 finds 4, "(abcd)" with reach 4 gives too far, and "(abc" with reach 3
    // gives none.
    const Case cases[] = {
        {"forward", "(a)", "", 0, -1, 2},
        {"backward", "(a)", "", 2, -1, 0},
        {"nested, outer", "([(x)])", "", 0, -1, 6},
        {"nested, inner", "([(x)])", "", 2, -1, 4},
        {"other kinds do not nest", "(]", "", 0, -1, qf::kNoPartner},
        {"angle brackets", "<<>>", "", 0, -1, 3},
        {"braces backward", "{ { } }", "", 6, -1, 0},
        {"none to the end", "(((", "", 0, -1, qf::kNoPartner},
        {"none to the start", "abc)", "", 3, -1, qf::kNoPartner},
        {"a comment's brace does not count", "(;)\n)", "ccc..", 0, -1, 4},
        {"not a brace", "abc", "", 1, -1, qf::kNoPartner},
        {"position past the end", "()", "", 2, -1, qf::kNoPartner},
        {"within the reach", "(abc)", "", 0, 4, 4},
        {"just beyond the reach", "(abcd)", "", 0, 4, qf::kPartnerTooFar},
        {"reach ending at the text's end", "(abc", "", 0, 3, qf::kNoPartner},
        {"backward beyond the reach", "(abcd)", "", 5, 4, qf::kPartnerTooFar},
        {"backward reach ending at the start", "abcd)", "", 4, 4, qf::kNoPartner},
    };
    for (const Case &c : cases) EXPECT_EQ(Partner(c.text, c.position, c.reach, c.styles), c.partner) << c.name;
}

TEST(Braces, PartnerSearchReadsPiecesAcrossTheirEdgesAndNoFurtherThanItsReach) {
    // Partners 200,000 bytes apart, over several 64 KiB pieces, either way.
    const std::string text = "x(" + std::string(200000, 'a') + ")y";
    // The ")" is at offset 1 + 200000 + 1 = 200002, so both directions cross several piece edges.
    EXPECT_EQ(Partner(text, 1, -1), 200002);
    EXPECT_EQ(Partner(text, 200002, -1), 1);
    // A brace left unmatched in a big text: the highlight's search stops at its reach.
    const std::string big = "(" + std::string(8 << 20, 'a');
    long long asked = 0;
    EXPECT_EQ(Partner(big, 0, qf::kBraceHighlightReach, "", &asked), qf::kPartnerTooFar);
    // With the highlight's reach, no more than reach + 1 bytes are asked for, however large the
    // text.
    EXPECT_LE(asked, qf::kBraceHighlightReach + 1);
    asked = 0;
    EXPECT_EQ(Partner(big, 0, -1, "", &asked), qf::kNoPartner);
    // An unlimited search reads the whole text once, with no byte asked for twice.
    EXPECT_EQ(asked, static_cast<long long>(big.size()));
}
