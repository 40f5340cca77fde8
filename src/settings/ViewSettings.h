// The view settings and the window placement: read once while the frame is
// created, written once at shutdown.
#pragma once
#include <windows.h>

namespace qf {

// Restores the stored placement (without showing the window), the view
// switches, the tab width and mode, and the fonts; on a first start applies
// the first-run defaults instead. Sets statusBarVisible and toolbarVisible
// but leaves creating the bars, and sizing the line-number margin, to the frame.
void LoadSettings();
// Writes the placement, the view values and the fonts.
void SaveSettings();

// The show state for the frame's first ShowWindow: the stored one when it is
// normal, minimised or maximised, otherwise normal.
int StoredShowCommand();

void ApplyFirstRunDefaults(HWND window);
void CentreOnScreen(HWND window);
void SaveWindowPlacement(HWND window);

}  // namespace qf
