// Full-screen mode: the frame fills the screen and the taskbar is hidden.
#pragma once

namespace qf {

void LeaveFullScreen();

}  // namespace qf
