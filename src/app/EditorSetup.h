// The editor's set-up before the settings apply, and the frame's reactions to
// the editor's notifications.
#pragma once
#include <windows.h>

#include "Scintilla.h"
#include "core/EditorIds.h"

namespace qf {

inline constexpr COLORREF kLineNumberFore = RGB(0xE1, 0xE1, 0xE1);
inline constexpr COLORREF kLineNumberBack = RGB(0x5B, 0x5B, 0x5B);

// The code page, the margins, the bookmark marker, folding and the line-number
// colours. Also run again by the first-run defaults.
void SetUpEditor();
void SetUpMargins();
// Defines the bookmark marker with the picture drawn for the frame's DPI.
void DefineBookmarkPicture();

// What a change of the text from position `from` on means for the rest of the
// program: the modified mark, the line-number margin and the status bar's
// column. The editor's change notices call it, and a bulk edit that ran
// without them calls it once, from the start.
void TextChanged(long long linesAdded, sptr_t from);

// The editor's reactions to its own notifications; the frame refreshes the
// window after them.
void HandleEditorNotification(const SCNotification &notification);

}  // namespace qf
