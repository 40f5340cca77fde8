// Every dialog opens centred on the main window.
#pragma once
#include <windows.h>

namespace qf {

// Moves dialog, without resizing it, so that the centre of its client area
// lies on the centre of parent's client area.
void CenterDialog(HWND parent, HWND dialog);

}  // namespace qf
