// The view settings and the window placement: read once while the frame is
// created, written once at shutdown.
#pragma once
#include <windows.h>

namespace qf {

// Whether an earlier run has stored its settings (else this is a first start).
bool SettingsStored();
// Restores the stored placement (without showing the window), the tab width
// and mode, and the fonts; on a first start applies the first-run defaults
// instead (centred, the default fonts). The View switches are the view's
// (view/ViewSwitches.h), taken right after.
void LoadSettings();
// Writes the placement, the tab width, zoom and mode, the fold style and the
// fonts; the View switches are stored by the view.
void SaveSettings();

// The show state for the frame's first ShowWindow: the stored one when it is
// normal, minimised or maximised, otherwise normal.
int StoredShowCommand();

void ApplyFirstRunDefaults(HWND window);
void CentreOnScreen(HWND window);
void SaveWindowPlacement(HWND window);

}  // namespace qf
