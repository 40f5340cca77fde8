// What the Fonts dialog and its Font Quality dialog share.
#pragma once
#include <windows.h>

#include "core/AppState.h"

namespace qf {

// The Fonts dialog's state while it is open: working copies of the two
// records and the quality, and whether a face chosen under "All" waits to be
// applied to both fonts.
struct FontsDialogState {
    FontRecord workingGeneral;
    FontRecord workingMargin;
    int workingQuality = 0;
    bool allPending = false;
    WNDPROC sampleProc = nullptr;
};

FontsDialogState *FontsDialogStateOf(HWND fontsDialog);

// Draws "Sample Text" in the font the dialog's controls describe.
void PreviewFont(HWND fontsDialog);

// The Font Quality dialog, owned by the Fonts dialog.
void ShowFontQualityDialog(HWND fontsDialog);

}  // namespace qf
