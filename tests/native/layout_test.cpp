// The four placements of the frame's children.
#include <gtest/gtest.h>

#include "app/Layout.h"

using qf::ComputeLayout;
using qf::Rect;

TEST(Layout, FourCasesOfStatusBarAndToolbar) {
    struct Case {
        bool status, toolbar;
        Rect editor;
        bool moveStatus;
        Rect status_rect;
        bool autosize;
    };
    // Client area 800 x 600, toolbar client height 26 (so T = 28).
    const Case cases[] = {
        {false, false, {0, 0, 800, 600}, false, {}, false},
        {false, true, {0, 28, 800, 572}, false, {}, true},
        {true, false, {0, 0, 800, 580}, true, {0, 0, 800, 600}, false},
        {true, true, {0, 28, 800, 552}, true, {0, 28, 800, 532}, true},
    };
    for (const Case &c : cases) {
        const auto layout = ComputeLayout(800, 600, c.status, c.toolbar, 26);
        EXPECT_EQ(layout.editor, c.editor) << c.status << c.toolbar;
        EXPECT_EQ(layout.moveStatusBar, c.moveStatus);
        if (c.moveStatus) EXPECT_EQ(layout.statusBar, c.status_rect);
        EXPECT_EQ(layout.autosizeToolbar, c.autosize);
    }
}

// At 96 DPI the bars are 26 (toolbar) and 20 (status bar) pixels high, so
// the editor is 48 pixels shorter than the client area, as it always was; a
// toolbar of another height moves the editor's bottom no more (see
// dpi_test.cpp: the editor ends where the status bar begins).
TEST(Layout, BothBarsAt96DpiKeepTheEditorFortyEightPixelsShorter) {
    const auto layout = ComputeLayout(640, 480, true, true, 26, 20);
    EXPECT_EQ(layout.editor.height, 480 - 48);
    EXPECT_EQ(layout.editor.y, 26 + 2);
}
