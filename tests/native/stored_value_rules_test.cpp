// Values read back from the store are made safe before they are used.
#include <gtest/gtest.h>

#include "settings/StoredValueRules.h"

using namespace qf;

// Only 2 and 3 are kept as minimised and maximised; every other stored number, including 1, opens
// the window normally.
TEST(StoredValues, ShowStateOnlyNormalMinimisedOrMaximised) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0, kShowNormal},  // SW_HIDE, or absent
        {1, kShowNormal},      {2, kShowMinimized}, {3, kShowMaximized},
        {5, kShowNormal},      {6, kShowNormal},    {7, kShowNormal},
        {9, kShowNormal},      {11, kShowNormal},   {0xFFFFFFFFu, kShowNormal},
    };
    // The stored number is printed with a failure to show which case broke.
    for (auto [stored, shown] : cases) EXPECT_EQ(StartShowState(stored), shown) << stored;
}

// 0 to 99 are kept as they are; 100 and anything above becomes 0.
TEST(StoredValues, TabWidthOnlyWhatTheDialogCanGive) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0}, {1, 1}, {4, 4}, {99, 99}, {100, 0}, {1000, 0}, {0xFFFFFFFFu, 0},
    };
    for (auto [stored, width] : cases) EXPECT_EQ(StoredTabWidth(stored), width) << stored;
}

// The general font turns a stored 0 into 8, while the margin font keeps 0. Both keep 1 to 200 and
// turn anything larger into 8.
TEST(StoredValues, FontSizes) {
    struct Case {
        std::uint32_t stored;
        int general, margin;
    };
    const Case cases[] = {
        {0, 8, 0},       {1, 1, 1},    {12, 12, 12},           {200, 200, 200},
        {201, 8, 8},     {10000, 8, 8}, {0xFFFFFFFFu, 8, 8},  // -1 as stored
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StoredGeneralFontSize(c.stored), c.general) << c.stored;
        EXPECT_EQ(StoredMarginFontSize(c.stored), c.margin) << c.stored;
    }
}

// The face is the bytes before the first zero, cut to 31 characters, so a leading zero gives an
// empty face.
TEST(StoredValues, FaceEndsAtItsZeroAndNeverExceedsThirtyOneCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("Arial\0\0\0", 8), "Arial"},
        {std::string("Arial\0junk", 10), "Arial"},
        {std::string(32, 'A'), std::string(31, 'A')},   // no terminator at all
        {std::string(100, 'B'), std::string(31, 'B')},
        {std::string("\0Arial", 6), ""},
        {"", ""},
    };
    for (const auto &[stored, face] : cases) EXPECT_EQ(FaceFromStoredBytes(stored), face);
}

TEST(StoredValues, RectangleOffTheWorkAreaIsPulledBackKeepingItsSize) {
    // The work area is 1024 by 738.
    const ScreenRect work{0, 0, 1024, 738};
    struct Case {
        ScreenRect window, placed;
    };
    // A 900-by-755 window to the right is moved so its right edge is 1024 (left 124). Being taller
    // than 738, it is also put at the top and cut to the area's height.
    const Case cases[] = {
        {{3000, 100, 3900, 855}, {124, 0, 1024, 738}},    // right of the screen, too tall: cut
        {{3000, 100, 3500, 500}, {524, 100, 1024, 500}},  // right of the screen: size kept
        {{-900, -800, -400, -400}, {0, 0, 500, 400}},     // above and left
        {{100, 100, 600, 500}, {100, 100, 600, 500}},     // already inside: unchanged
        {{0, 0, 5000, 4000}, {0, 0, 1024, 738}},          // larger than the work area
    };
    for (const Case &c : cases) EXPECT_EQ(PullOntoWorkArea(c.window, work), c.placed) << c.window.left;
}

TEST(StoredValues, UsableRectangles) {
    // A window may lie at negative coordinates, as on a screen to the left, and still be usable;
    // what counts is a positive and sane width and height.
    EXPECT_TRUE(IsUsableWindowRect({0, 0, 900, 755}));
    EXPECT_TRUE(IsUsableWindowRect({-2000, -10, -1100, 745}));
    // A zero-sized window, one whose right edge lies left of its left edge, or one far too wide is
    // rejected.
    EXPECT_FALSE(IsUsableWindowRect({0, 0, 0, 0}));
    EXPECT_FALSE(IsUsableWindowRect({100, 100, 50, 200}));
    EXPECT_FALSE(IsUsableWindowRect({0, 0, 2000000000, 100}));
    // Rectangles overlapping by one unit intersect, but ones that only share the edge at 10 do
    // not, so right and bottom are exclusive.
    EXPECT_TRUE(Intersects({0, 0, 10, 10}, {9, 9, 20, 20}));
    EXPECT_FALSE(Intersects({0, 0, 10, 10}, {10, 0, 20, 10}));
}
