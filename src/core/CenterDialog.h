// Every dialog opens centred on the main window's client area.
#pragma once
#include <windows.h>

namespace qf {

// Moves `dialog` without resizing it so that its client area's centre lies on
// the centre of `parent`'s client area.
void CenterDialog(HWND parent, HWND dialog);

}  // namespace qf
