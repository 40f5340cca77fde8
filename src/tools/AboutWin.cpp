// The About box: light text on black, closed by Enter, its button or Alt+F4.
#include "tools/About.h"

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/ViewIds.h"

#ifndef QF_SCINTILLA_VERSION_TEXT
#error "the build names the Scintilla version it compiles (QF_SCINTILLA_VERSION_TEXT)"
#endif

namespace qf {

namespace {

constexpr COLORREF kLabelText = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF kDialogText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Sets the text and text-background colours on the control's DC and returns the stock black brush,
// which paints the background; a stock object leaves nothing to free.
INT_PTR Colours(WPARAM dcParam, COLORREF text) {
    const auto dc = reinterpret_cast<HDC>(dcParam);
    SetTextColor(dc, text);
    SetBkColor(dc, kBlack);
    return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
}

INT_PTR AboutProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        const AppState &app = App();
        CenterDialog(app.shell.mainWindow, dialog);
        const HICON icon = LoadIconA(app.shell.instance, MAKEINTRESOURCEA(IDI_QUILLFORGE));
        SendDlgItemMessageA(dialog, IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        dialog.SetItemText(IDC_ABOUT_TEXT, AboutDescription());
        // Returning TRUE lets the system give focus to the first control.
        return TRUE;
    }
    // wParam is compared whole, so only a click notification (code 0) from the OK button matches.
    case WM_COMMAND:
        // Escape's cancel leaves the box open.
        if (wParam == IDC_ABOUT_OK) {
            dialog.End(IDOK);
            return TRUE;
        }
        return FALSE;
    // Returning the brush from these messages is how a dialog procedure paints the box and its
    // labels black.
    case WM_CTLCOLORDLG:
        return Colours(wParam, kDialogText);
    case WM_CTLCOLORSTATIC:
        return Colours(wParam, kLabelText);
    default:
        return FALSE;
    }
}

}  // namespace

std::string AboutDescription() {
    // Adjacent literals are joined at compile time, so the macro must be a string literal; the
    // #error above stops any build that lacks it.
    return "Quillforge is a SDI Source Editor,using Scintilla Source Editing Component in static library. "
           "The Current Version of the Editor is builded with Scintilla v." QF_SCINTILLA_VERSION_TEXT;
}

void ShowAbout() { RunDialog<AboutProc>(IDD_ABOUT, App().shell.mainWindow); }

}  // namespace qf
