// The Font Quality dialog: the quality the Fonts dialog's preview and its
// next Apply use.
#include "view/FontsDialog.h"

#include "core/Dialog.h"
#include "resources/ViewIds.h"

namespace qf {

namespace {

// One combo entry: the GDI quality constant's name as shown, and its value, which is kept as the
// item's data.
struct QualityEntry {
    const char *name;
    int value;
};
constexpr QualityEntry kQualities[] = {
    {"DEFAULT_QUALITY", 0},   {"ANTIALIASED_QUALITY", 4},       {"NONANTIALIASED_QUALITY", 3},
    {"CLEARTYPE_QUALITY", 5}, {"CLEARTYPE_NATURAL_QUALITY", 6},
};

// The dialog's state is the Fonts dialog that opened it.
HWND FontsDialogOf(Dialog dialog) { return *dialog.StateOf<HWND>(); }

// Copies the chosen value into the Fonts dialog's working quality and redraws its sample. The
// editor is untouched until the Fonts dialog's Apply or OK. With no selection or no Fonts state,
// everything stays as it was.
void TakeSelectedQuality(Dialog dialog) {
    const HWND fonts = FontsDialogOf(dialog);
    FontsDialogState *state = FontsDialogStateOf(fonts);
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_GETCURSEL, 0, 0);
    if (!state || index == CB_ERR) return;
    state->workingQuality =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_QUALITY_LIST, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    PreviewFont(fonts);
}

INT_PTR FontQualityDialogProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The value travels as item data, so it stays with its name wherever the combo places the
        // string.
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
            dialog.End(IDOK);
        } else if (wParam == IDC_QUALITY_CANCEL) {
            // Cancel resets the working quality to the one in force, which also undoes this
            // dialog's earlier Apply clicks, and then redraws the sample.
            const HWND fonts = FontsDialogOf(dialog);
            if (FontsDialogState *state = FontsDialogStateOf(fonts)) state->workingQuality = App().fonts.fontQuality;
            PreviewFont(fonts);
            dialog.End(IDCANCEL);
        } else {
            return FALSE;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// The Fonts dialog's handle is passed by the address of this parameter, which stays valid only
// until RunDialog returns.
void ShowFontQualityDialog(HWND fontsDialog) {
    RunDialog<FontQualityDialogProc>(IDD_FONTQUALITY, fontsDialog, &fontsDialog);
}

}  // namespace qf
