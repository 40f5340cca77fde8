// The Colours dialog: its controls are shown, and it can only be closed.
#include "view/SettingsDialogs.h"

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "resources/ViewIds.h"

namespace qf {

namespace {

INT_PTR CALLBACK ColoursDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(App().shell.mainWindow, dialog);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowColoursDialog() {
    const AppState &app = App();
    DialogBoxParamA(app.shell.instance, MAKEINTRESOURCEA(IDD_COLOURS), app.shell.mainWindow, ColoursDialogProc, 0);
}

}  // namespace qf
