// The DPI of the frame and of the system, asked of Windows where it can tell
// (Windows 10 1607 and later) and of the screen's device context elsewhere.
#pragma once
#include <windows.h>

#include "core/Dpi.h"

namespace qf {

// The DPI the window is shown at.
int WindowDpi(HWND window);
// The DPI of the primary screen, which windows have before they are placed.
int SystemDpi();
// The 96-DPI size `value` scaled for the frame's DPI (`AppState::shell.dpi`).
int Scaled(int value);
// The status font of the system's metrics made for `dpi`, or none where the
// system cannot make metrics for another DPI.
HFONT CreateStatusFontForDpi(int dpi);

}  // namespace qf
