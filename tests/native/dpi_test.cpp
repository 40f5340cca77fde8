// 96-DPI sizes scaled for other DPIs: the rounding, the picture sizes, the
// status field edges, the toolbar's sizes and the layout between the bars.
#include <gtest/gtest.h>

#include "app/Layout.h"
#include "bars/StatusFields.h"
#include "bars/ToolbarModel.h"
#include "core/Dpi.h"

using namespace qf;

TEST(Dpi, ScalingRoundsAsMulDivAndLeaves96Alone) {
    struct Case {
        int value, dpi, scaled;
    };
    const Case cases[] = {
        {12, 96, 12},   {20, 96, 20},   {-7, 96, -7},    // 96 DPI: nothing changes
        {12, 120, 15},  {12, 144, 18},  {12, 192, 24},  {12, 240, 30},
        {23, 144, 35},  {7, 144, 11},   {18, 144, 27},   // halves round away from zero
        {-7, 144, -11}, {0, 144, 0},    {1, 72, 1},     {1, 48, 1},   {1, 47, 0},
        {12, 0, 12},    {12, -5, 12},                    // no DPI: as at 96
        {30000000, 192, 60000000},                       // a product beyond 32 bits
    };
    for (const Case &c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

TEST(Dpi, PictureSizeIsTheLargestDrawnSizeThatFits) {
    // 16 pixels scaled, rounded as MulDiv rounds: 23.5 from 141 DPI, 31.5 from 189.
    const std::pair<int, int> cases[] = {{72, 16},  {96, 16},  {120, 16}, {140, 16}, {141, 24}, {144, 24},
                                         {168, 24}, {188, 24}, {189, 32}, {192, 32}, {240, 32}, {480, 32}};
    for (const auto &[dpi, size] : cases) EXPECT_EQ(PictureSizeForDpi(dpi), size) << dpi;
}

TEST(Dpi, ToolbarSizesAt96AreTheCommonControlsOwn) {
    struct Case {
        int dpi, picture, width, height;
    };
    const Case cases[] = {{96, 16, 23, 22}, {120, 16, 25, 24}, {144, 24, 35, 33}, {192, 32, 46, 44}};
    for (const Case &c : cases) {
        const ToolbarSizes sizes = ToolbarSizesForDpi(c.dpi);
        EXPECT_EQ(sizes.picture, c.picture) << c.dpi;
        EXPECT_EQ(sizes.buttonWidth, c.width) << c.dpi;
        EXPECT_EQ(sizes.buttonHeight, c.height) << c.dpi;
    }
}

TEST(Dpi, StatusEdgesPinnedToTheRightScaleWithTheDpi) {
    struct Case {
        int width, dpi;
        std::array<int, kStatusPartCount> edges;
    };
    const Case cases[] = {
        {800, 96, {266, 399, 532, 625, 752, 782}},
        {1200, 144, {400, 600, 800, 940, 1128, 1173}},
        {1600, 192, {533, 799, 1065, 1251, 1504, 1564}},
    };
    for (const Case &c : cases) EXPECT_EQ(StatusPartEdges(c.width, c.dpi), c.edges) << c.width << " " << c.dpi;
    // The default is 96 DPI.
    EXPECT_EQ(StatusPartEdges(800), StatusPartEdges(800, 96));
}

TEST(Layout, TheEditorFillsExactlyWhatTheMeasuredBarsLeave) {
    struct Case {
        int toolbarHeight, statusHeight;
    };
    // 96 DPI (26, 20), taller bars at 144 and 192 DPI, and odd heights.
    for (const Case c : {Case{26, 20}, Case{35, 29}, Case{46, 38}, Case{10, 20}, Case{40, 25}}) {
        const auto both = ComputeLayout(640, 480, true, true, c.toolbarHeight, c.statusHeight);
        EXPECT_EQ(both.editor.y, c.toolbarHeight + 2);
        EXPECT_EQ(both.editor.y + both.editor.height, 480 - c.statusHeight) << c.toolbarHeight << " " << c.statusHeight;
        const auto status = ComputeLayout(640, 480, true, false, c.toolbarHeight, c.statusHeight);
        EXPECT_EQ(status.editor, (Rect{0, 0, 640, 480 - c.statusHeight}));
        const auto toolbar = ComputeLayout(640, 480, false, true, c.toolbarHeight, c.statusHeight);
        EXPECT_EQ(toolbar.editor, (Rect{0, c.toolbarHeight + 2, 640, 480 - c.toolbarHeight - 2}));
    }
}
