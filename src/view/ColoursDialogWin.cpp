// The Colours dialog: its controls are shown, and it can only be closed.
#include "view/SettingsDialogs.h"

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "resources/ViewIds.h"

namespace qf {

namespace {

// Only the close box ends it.
INT_PTR ColoursDialogProc(Dialog dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    CenterDialog(App().shell.mainWindow, dialog);
    return TRUE;
}

}  // namespace

void ShowColoursDialog() { RunDialog<ColoursDialogProc>(IDD_COLOURS, App().shell.mainWindow); }

}  // namespace qf
