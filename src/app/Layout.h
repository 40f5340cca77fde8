// Where the editor, toolbar and status bar go in the frame's client area.
#pragma once

namespace qf {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};

// The status bar is taken as 20 pixels high, and with both bars the editor
// loses a fixed 48 pixels (20 + a nominal 28 for the toolbar) whatever the
// toolbar's real height.
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kBothBarsHeight = 48;
inline constexpr int kBothBarsStatusOffset = 68;

struct ChildLayout {
    Rect editor;
    bool moveStatusBar = false;
    Rect statusBar;        // the rectangle handed to the status bar, which aligns itself at the bottom
    bool autosizeToolbar = false;
};

// clientWidth/clientHeight: the frame's client area; toolbarClientHeight: the
// toolbar window's own client height (only used while the toolbar is shown).
ChildLayout ComputeLayout(int clientWidth, int clientHeight, bool statusVisible, bool toolbarVisible,
                          int toolbarClientHeight);

}  // namespace qf
