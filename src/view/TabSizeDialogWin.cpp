// The Tab Size dialog: the editor's tab width, typed as at most two digits.
#include "view/SettingsDialogs.h"

#include <cstdio>

#include "Scintilla.h"
#include "core/AppState.h"
#include "resources/ViewIds.h"

namespace qf {

namespace {

INT_PTR CALLBACK TabSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    const SciCall &sci = App().sci;
    switch (message) {
    case WM_INITDIALOG: {
        char text[16];
        std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(sci(SCI_GETTABWIDTH)));
        SetDlgItemTextA(dialog, IDC_TABSIZE_EDIT, text);
        SendDlgItemMessageA(dialog, IDC_TABSIZE_EDIT, EM_LIMITTEXT, 2, 0);
        return TRUE;
    }
    case WM_COMMAND:
        // Only a plain click or Enter; Escape's cancel leaves the dialog open.
        if (wParam == IDC_TABSIZE_ENTER) {
            const UINT width = GetDlgItemInt(dialog, IDC_TABSIZE_EDIT, nullptr, FALSE);
            // The editor ignores 0, so an empty field keeps the width.
            if (width != 0) sci(SCI_SETTABWIDTH, width);
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowTabSizeDialog() {
    const AppState &app = App();
    DialogBoxParamA(app.shell.instance, MAKEINTRESOURCEA(IDD_TABSIZE), app.shell.mainWindow, TabSizeDialogProc, 0);
}

}  // namespace qf
