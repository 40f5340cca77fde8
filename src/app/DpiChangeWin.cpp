// The frame on a screen of another DPI: what is made in pixels is made again.
// The editor's fonts are in points and follow by themselves, and dialogs in
// dialog units scale with their font.
#include "app/Frame.h"

#include "core/AppState.h"
#include "core/WindowDpi.h"
#include "app/EditorSetup.h"
#include "bars/StatusBar.h"
#include "bars/Toolbar.h"
#include "view/ViewSwitches.h"

namespace qf {

HFONT CreateBoldUiFont() {
    return CreateFontA(Scaled(12), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Arial");
}

void ApplyDpi(int dpi, const RECT *suggested) {
    AppState &app = App();
    if (dpi <= 0) return;
    app.shell.dpi = dpi;

    app.shell.boldUiFont.reset(CreateBoldUiFont());

    DefineBookmarkPicture();
    FitMarginsToDpi();

    // The bars hold pictures and a font made for the old DPI: they are made
    // anew, as the View switches make them.
    if (app.shell.toolbar) {
        DestroyToolbar();
        CreateToolbar();
    }
    if (app.shell.statusBar) {
        DestroyStatusBar();
        CreateStatusBar();
    }
    if (suggested)
        SetWindowPos(app.shell.mainWindow, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutChildren(app.view.statusBarVisible, app.view.toolbarVisible);
    InvalidateRect(app.shell.mainWindow, nullptr, TRUE);
}

}  // namespace qf
