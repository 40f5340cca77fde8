// Help tooltips of the page setup dialog.
#include "print/Tooltip.h"

#include <commctrl.h>

namespace qf {

// Topmost keeps the tip above the dialog it explains; SWP_NOSIZE, SWP_NOMOVE and SWP_NOACTIVATE
// make the call change only the z-order and leave the focus where it is.
HWND CreateTooltip(DWORD style) {
    InitCommonControls();
    HWND tooltip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (tooltip) SetWindowPos(tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    return tooltip;
}

void AddTool(HWND tooltip, HWND control, const char *text) {
    if (!tooltip || !control) return;
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // With TTF_IDISHWND the tool is the whole control window, found by the handle stored in uId,
    // so the control's position does not need tracking.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = control;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    GetClientRect(control, &tool.rect);
    tool.lpszText = const_cast<char *>(text);
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void DecorateTooltip(HWND tooltip, const char *title) {
    if (!tooltip) return;
    SendMessageA(tooltip, TTM_SETTITLEA, 1 /* information icon */, reinterpret_cast<LPARAM>(title));
    SendMessageA(tooltip, TTM_SETTIPTEXTCOLOR, RGB(0, 0, 0), 0);
    SendMessageA(tooltip, TTM_SETTIPBKCOLOR, RGB(255, 255, 255), 0);
    SendMessageA(tooltip, TTM_SETMAXTIPWIDTH, 0, 600);  // the help text has lines of its own
}

void ShowTipAtCursor(HWND tooltip, HWND control) {
    if (!tooltip || !control) return;
    // Deactivating and activating again hides any tip already shown, so the relayed move below
    // opens it afresh at the new pointer position.
    SendMessageA(tooltip, TTM_ACTIVATE, FALSE, 0);
    SendMessageA(tooltip, TTM_ACTIVATE, TRUE, 0);
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(control, &cursor);
    // Zero initial and reshow delays show the tip at once; 32767 milliseconds, about 33 seconds,
    // keeps it up far longer than a hover tip.
    SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_RESHOW, 0);
    SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(32767, 0));
    // A made-up mouse move over the control opens the tip at once.
    MSG move = {};
    move.hwnd = control;
    move.message = WM_MOUSEMOVE;
    move.wParam = MK_LBUTTON;
    move.lParam = MAKELPARAM(cursor.x, cursor.y);
    move.time = GetMessageTime();
    move.pt = cursor;
    SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

}  // namespace qf
