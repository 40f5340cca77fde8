// The Tab Size dialog: the editor's tab width, typed as at most two digits.
#include "view/SettingsDialogs.h"

#include <string>

#include "Scintilla.h"
#include "core/AppState.h"
#include "core/Dialog.h"
#include "resources/ViewIds.h"

namespace qf {

namespace {

INT_PTR TabSizeDialogProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    const SciCall &sci = App().sci;
    switch (message) {
    case WM_INITDIALOG:
        dialog.SetItemText(IDC_TABSIZE_EDIT, std::to_string(sci(SCI_GETTABWIDTH)));
        SendDlgItemMessageA(dialog, IDC_TABSIZE_EDIT, EM_LIMITTEXT, 2, 0);
        return TRUE;
    case WM_COMMAND:
        // Only a plain click or Enter; Escape's cancel leaves the dialog open.
        if (wParam == IDC_TABSIZE_ENTER) {
            const unsigned width = dialog.ItemUnsigned(IDC_TABSIZE_EDIT).value_or(0);
            // The editor ignores 0, so an empty field keeps the width.
            if (width != 0) sci(SCI_SETTABWIDTH, width);
            dialog.End(IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowTabSizeDialog() { RunDialog<TabSizeDialogProc>(IDD_TABSIZE, App().shell.mainWindow); }

}  // namespace qf
