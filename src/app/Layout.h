// Where the editor, toolbar and status bar go in the frame's client area.
#pragma once

namespace qf {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};

// The editor fills exactly what the bars leave, measured from their real
// heights: with a 20-pixel status bar and a toolbar 26 pixels high (its size
// at 96 DPI) that is the client height less 48 with both bars, less 20 with
// the status bar alone. A fixed 48 would let a taller status bar (a larger
// font or DPI) cover the editor's last lines.
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kBothBarsStatusOffset = 68;

struct ChildLayout {
    Rect editor;
    bool moveStatusBar = false;
    Rect statusBar;        // the rectangle handed to the status bar, which aligns itself at the bottom
    bool autosizeToolbar = false;
};

// clientWidth/clientHeight: the frame's client area; toolbarClientHeight: the
// toolbar window's own client height (only used while the toolbar is shown);
// statusBarHeight: the status bar window's height (only used while it is shown).
ChildLayout ComputeLayout(int clientWidth, int clientHeight, bool statusVisible, bool toolbarVisible,
                          int toolbarClientHeight, int statusBarHeight = kStatusBarHeight);

}  // namespace qf
