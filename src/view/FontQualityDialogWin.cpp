// The Font Quality dialog: the quality the Fonts dialog's preview and its
// next Apply use.
#include "view/FontsDialog.h"

#include "resources/ViewIds.h"

namespace qf {

namespace {

struct QualityEntry {
    const char *name;
    int value;
};
constexpr QualityEntry kQualities[] = {
    {"DEFAULT_QUALITY", 0},   {"ANTIALIASED_QUALITY", 4},       {"NONANTIALIASED_QUALITY", 3},
    {"CLEARTYPE_QUALITY", 5}, {"CLEARTYPE_NATURAL_QUALITY", 6},
};

HWND FontsDialogOf(HWND dialog) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void TakeSelectedQuality(HWND dialog) {
    const HWND fonts = FontsDialogOf(dialog);
    FontsDialogState *state = FontsDialogStateOf(fonts);
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_GETCURSEL, 0, 0);
    if (!state || index == CB_ERR) return;
    state->workingQuality =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    PreviewFont(fonts);
}

INT_PTR CALLBACK FontQualityDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        for (const QualityEntry &entry : kQualities) {
            const LRESULT index =
                SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name));
            SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_SETITEMDATA, static_cast<WPARAM>(index), entry.value);
        }
        // Always opens on the first entry, whatever quality is in force.
        SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_SETCURSEL, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDC_QUALITY_APPLY) {
            TakeSelectedQuality(dialog);
        } else if (wParam == IDC_QUALITY_OK) {
            TakeSelectedQuality(dialog);
            EndDialog(dialog, 0);
        } else if (wParam == IDC_QUALITY_CANCEL) {
            const HWND fonts = FontsDialogOf(dialog);
            if (FontsDialogState *state = FontsDialogStateOf(fonts)) state->workingQuality = App().fonts.fontQuality;
            PreviewFont(fonts);
            EndDialog(dialog, 0);
        } else {
            return FALSE;
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowFontQualityDialog(HWND fontsDialog) {
    DialogBoxParamA(App().shell.instance, MAKEINTRESOURCEA(IDD_FONTQUALITY), fontsDialog, FontQualityDialogProc,
                    reinterpret_cast<LPARAM>(fontsDialog));
}

}  // namespace qf
