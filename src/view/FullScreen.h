// Full-screen mode: the frame covers the monitor it is on, without caption,
// menu bar or borders, and the taskbar is hidden.
#pragma once

namespace qf {

// Switches the mode on or off (command 144, F11).
void ToggleFullScreen();
// Switches the mode off when it is on; shutdown calls it before the settings
// are written, so the stored placement is always the normal one.
void LeaveFullScreen();

}  // namespace qf
