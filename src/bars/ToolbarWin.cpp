// The toolbar.
#include "bars/Toolbar.h"

#include "core/AppState.h"
#include "bars/ToolbarModel.h"
#include "resources/BarsIds.h"
#include "resources/ResourceIds.h"

namespace qf {

namespace {

constexpr COLORREF kTransparent = RGB(0xC0, 0xC0, 0xC0);
constexpr int kImageListGrowth = 50;

// Changes a button only when it differs, so a caret move that changes nothing
// repaints nothing.
void SetButtonState(HWND toolbar, const ButtonState &state) {
    const auto command = static_cast<WPARAM>(state.command);
    const bool enabled = SendMessageA(toolbar, TB_ISBUTTONENABLED, command, 0) != 0;
    if (enabled != state.enabled) SendMessageA(toolbar, TB_ENABLEBUTTON, command, MAKELPARAM(state.enabled, 0));
    if (SendMessageA(toolbar, TB_GETBITMAP, command, 0) != state.picture)
        SendMessageA(toolbar, TB_CHANGEBITMAP, command, state.picture);
}

int ToolbarStripResource(int pictureSize) {
    switch (pictureSize) {
    case 24: return IDB_TOOLBAR_24;
    case 32: return IDB_TOOLBAR_32;
    default: return IDB_TOOLBAR;
    }
}

}  // namespace

void CreateToolbar() {
    AppState &app = App();
    if (app.shell.toolbar) return;
    // The tooltip style must be there at creation: the toolbar makes its
    // tooltip window only then.
    const HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                                         WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0,
                                         app.shell.mainWindow, reinterpret_cast<HMENU>(IDC_TOOLBAR),
                                         app.shell.instance, nullptr);
    if (!toolbar) return;
    app.shell.toolbar = toolbar;
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);

    // One list serves as both the normal and the disabled pictures: the grey
    // look comes from the grey pictures UpdateToolbarState chooses. The strip
    // is the one drawn for the frame's DPI.
    const ToolbarSizes sizes = ToolbarSizesForDpi(app.shell.dpi);
    const HIMAGELIST images =
        ImageList_LoadImageA(app.shell.instance, MAKEINTRESOURCEA(ToolbarStripResource(sizes.picture)), sizes.picture,
                             kImageListGrowth, kTransparent, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (images) {
        ImageList_SetBkColor(images, CLR_NONE);
        SendMessageA(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        SendMessageA(toolbar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }

    for (const ToolbarEntry &entry : kToolbarEntries) {
        TBBUTTON button{};
        button.iBitmap = entry.picture;
        button.idCommand = entry.command;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = entry.separator ? BTNS_SEP : BTNS_BUTTON;
        SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    }
    SendMessageA(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(sizes.buttonWidth, sizes.buttonHeight));
    // A toolbar made while the document is modified says so at once.
    if (app.document.modified) SetSaveButtonImage(kSaveImageModified);
    // Its real height now, so the layout that follows leaves it room.
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    ShowWindow(toolbar, SW_SHOWNORMAL);
    UpdateToolbarState();
}

void DestroyToolbar() {
    AppState &app = App();
    const HWND toolbar = app.shell.toolbar;
    app.shell.toolbar = nullptr;
    if (!toolbar) return;
    // The toolbar does not own a list it was given.
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(toolbar, TB_GETIMAGELIST, 0, 0));
    DestroyWindow(toolbar);
    if (images) ImageList_Destroy(images);
}

void UpdateToolbarState() {
    AppState &app = App();
    const HWND toolbar = app.shell.toolbar;
    if (!toolbar) return;
    const SciCall &sci = app.sci;
    // Every question is answered in constant time: the clipboard is asked
    // without opening it, and the editor's length in bytes is kept, where the
    // window text length would count UTF-16 units through the whole text.
    ToolbarInputs inputs;
    inputs.clipboardHasText = IsClipboardFormatAvailable(CF_TEXT) != 0;
    inputs.documentEmpty = sci.Length() == 0;
    inputs.selectionEmpty = sci(SCI_GETSELECTIONEMPTY) != 0;
    inputs.canUndo = sci(SCI_CANUNDO) != 0;
    inputs.canRedo = sci(SCI_CANREDO) != 0;
    for (const ButtonState &state : ToolbarButtonStates(inputs)) SetButtonState(toolbar, state);
    const int save = app.document.modified ? kSaveImageModified : kSaveImageNormal;
    if (SendMessageA(toolbar, TB_GETBITMAP, IDM_SAVE, 0) != save) SetSaveButtonImage(save);
}

void SetSaveButtonImage(int image) {
    const HWND toolbar = App().shell.toolbar;
    if (toolbar) SendMessageA(toolbar, TB_CHANGEBITMAP, IDM_SAVE, image);
}

void HandleToolbarTooltip(NMTTDISPINFOA *request) {
    // A tool named by a window handle is not one of the toolbar's buttons.
    if (!request || (request->uFlags & TTF_IDISHWND)) return;
    const int string = TooltipStringFor(static_cast<int>(request->hdr.idFrom));
    if (string == 0) return;
    // The request's own buffer holds the text as long as the tooltip reads it.
    LoadStringA(App().shell.instance, static_cast<UINT>(string), request->szText, sizeof(request->szText));
    request->lpszText = request->szText;
}

}  // namespace qf
