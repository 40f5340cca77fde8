// The Go to Line dialog: shows the caret's line and the line count, and moves
// the caret to the start of the line typed.
#include "search/Find.h"

#include <string>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "resources/SearchIds.h"
#include "search/Navigation.h"
#include "search/SearchRules.h"

namespace qf {

namespace {

INT_PTR GoToLineProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    const SciCall &sci = App().sci;
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(App().shell.mainWindow, dialog);
        dialog.SetItemText(IDC_GOTO_CURRENT, std::to_string(sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS)) + 1));
        dialog.SetItemText(IDC_GOTO_MAXIMUM, std::to_string(sci(SCI_GETLINECOUNT)));
        return TRUE;
    case WM_COMMAND:
        // Only a plain click on GO or Enter (GO is the default button).
        if (wParam == IDC_GOTO_GO) {
            // Signed; an empty or unreadable box is 0.
            const int requested = dialog.ItemInteger(IDC_GOTO_LINE).value_or(0);
            const sptr_t caretLine = sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS));
            if (const auto line = GoToLineTarget(requested, sci(SCI_GETLINECOUNT), caretLine)) {
                // A line inside a folded block: open what hides it, then the
                // move scrolls it into view.
                sci(SCI_ENSUREVISIBLEENFORCEPOLICY, *line);
                sci(SCI_GOTOLINE, *line);
            }
            dialog.End(IDOK);
            return TRUE;
        }
        if (wParam == IDCANCEL) {  // Esc
            dialog.End(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void GoToLine() {
    JumpRecord jump;
    RunDialog<GoToLineProc>(IDD_GOTOLINE, App().shell.mainWindow);
}

}  // namespace qf
