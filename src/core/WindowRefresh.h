// The frame's refresh of the window, reachable from below the frame: a long
// command that shows its progress while it runs (printing) changes the state
// and asks for it. The frame installs it when it is created.
#pragma once

namespace qf {

using WindowRefreshFunction = void (*)();
inline WindowRefreshFunction windowRefreshFunction = nullptr;

// Brings the title, the status fields and the toolbar up to date now; before
// the frame exists it does nothing.
inline void RefreshWindowNow() {
    if (windowRefreshFunction) windowRefreshFunction();
}

// The frame makes or ends its bars as the view's state says and lays out its
// children, asked for when a bar is switched on or off; installed with the
// refresh, and likewise nothing before the frame exists.
inline WindowRefreshFunction frameBarsFunction = nullptr;
inline void MatchFrameBarsNow() {
    if (frameBarsFunction) frameBarsFunction();
}

}  // namespace qf
