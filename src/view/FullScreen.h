// Full-screen mode: the frame fills the primary screen with its caption,
// menu and borders pushed off it, and the taskbar is hidden.
#pragma once

namespace qf {

// Switches the mode on or off (command 144, F11).
void ToggleFullScreen();
// Switches the mode off when it is on; shutdown calls it before the settings
// are written, so the stored placement is always the normal one.
void LeaveFullScreen();

}  // namespace qf
