// The Go to Line dialog: shows the caret's line and the line count, and moves
// the caret to the start of the line typed.
#include "search/Find.h"

#include <string>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "resources/SearchIds.h"
#include "search/Navigation.h"
#include "search/SearchRules.h"

namespace qf {

namespace {

void SetNumber(HWND dialog, int control, unsigned long value) {
    SetDlgItemTextA(dialog, control, std::to_string(value).c_str());
}

INT_PTR CALLBACK GoToLineProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    const SciCall &sci = App().sci;
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(App().shell.mainWindow, dialog);
        SetNumber(dialog, IDC_GOTO_CURRENT,
                  static_cast<unsigned long>(sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS)) + 1));
        SetNumber(dialog, IDC_GOTO_MAXIMUM, static_cast<unsigned long>(sci(SCI_GETLINECOUNT)));
        return TRUE;
    case WM_COMMAND:
        // Only a plain click on GO or Enter (GO is the default button).
        if (wParam == IDC_GOTO_GO) {
            // Signed, without a success flag: an empty or unreadable box is 0.
            const int requested = static_cast<int>(GetDlgItemInt(dialog, IDC_GOTO_LINE, nullptr, TRUE));
            const sptr_t caretLine = sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS));
            if (const auto line = GoToLineTarget(requested, sci(SCI_GETLINECOUNT), caretLine)) {
                // A line inside a folded block: open what hides it, then the
                // move scrolls it into view.
                sci(SCI_ENSUREVISIBLEENFORCEPOLICY, *line);
                sci(SCI_GOTOLINE, *line);
            }
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (wParam == IDCANCEL) {  // Esc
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

void GoToLine() {
    JumpRecord jump;
    AppState &app = App();
    DialogBoxParamA(app.shell.instance, MAKEINTRESOURCEA(IDD_GOTOLINE), app.shell.mainWindow, GoToLineProc, 0);
}

}  // namespace qf
