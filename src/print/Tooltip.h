// Help tooltips that open only when asked for (F1 or the caption's help
// button), beside the mouse pointer, and stay up.
#pragma once
#include <windows.h>

namespace qf {

HWND CreateTooltip(DWORD style);
void AddTool(HWND tooltip, HWND control, const char *text);
void ShowTipAtCursor(HWND tooltip, HWND control);
// Title with the information icon, black text on white.
void DecorateTooltip(HWND tooltip, const char *title);

}  // namespace qf
