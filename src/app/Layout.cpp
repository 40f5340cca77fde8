// Layout arithmetic of the frame's children.
#include "app/Layout.h"

namespace qf {

ChildLayout ComputeLayout(int w, int h, bool statusVisible, bool toolbarVisible, int toolbarClientHeight,
                          int statusBarHeight) {
    ChildLayout layout;
    // The toolbar's band is its client height plus 2: a 24-pixel toolbar gives t = 26, so with
    // both bars in a 500-pixel-high area and a 20-pixel status bar the editor starts at 26 and is
    // 454 high.
    const int t = toolbarClientHeight + 2;
    if (!statusVisible && !toolbarVisible) {
        layout.editor = {0, 0, w, h};
    } else if (!statusVisible) {
        layout.editor = {0, t, w, h - t};
        layout.autosizeToolbar = true;
    } else if (!toolbarVisible) {
        layout.editor = {0, 0, w, h - statusBarHeight};
        layout.moveStatusBar = true;
        layout.statusBar = {0, 0, w, h};
    } else {
        layout.editor = {0, t, w, h - t - statusBarHeight};
        layout.moveStatusBar = true;
        layout.statusBar = {0, t, w, h - kBothBarsStatusOffset};
        layout.autosizeToolbar = true;
    }
    return layout;
}

}  // namespace qf
