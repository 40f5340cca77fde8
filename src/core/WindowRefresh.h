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

// The frame's layout of its children, asked for by a bar switched on or off;
// installed with the refresh, and likewise nothing before the frame exists.
inline WindowRefreshFunction frameLayoutFunction = nullptr;
inline void LayOutFrameNow() {
    if (frameLayoutFunction) frameLayoutFunction();
}

}  // namespace qf
