// The frame's layout of its children, reachable from below the frame: a bar
// switched on or off asks for it. The frame installs it when it is created.
#pragma once

namespace qf {

using FrameLayoutFunction = void (*)();
inline FrameLayoutFunction frameLayoutFunction = nullptr;

// Lays the editor and the bars out again in the frame's client area; before
// the frame exists it does nothing.
inline void LayOutFrameNow() {
    if (frameLayoutFunction) frameLayoutFunction();
}

}  // namespace qf
