// The editor's set-up before the settings apply, and the frame's reactions to
// the editor's notifications.
#pragma once
#include <windows.h>

#include "Scintilla.h"

namespace qf {

inline constexpr int kBookmarkMarker = 1;
inline constexpr int kBookmarkMargin = 1;
inline constexpr int kFoldMargin = 2;
inline constexpr COLORREF kLineNumberFore = RGB(0xE1, 0xE1, 0xE1);
inline constexpr COLORREF kLineNumberBack = RGB(0x5B, 0x5B, 0x5B);
inline constexpr int kSaveImageModified = 17;
inline constexpr int kSaveImageNormal = 2;

// The code page, the margins, the bookmark marker, folding and the line-number
// colours. Also run again by the first-run defaults.
void SetUpEditor();
void SetUpMargins();

void HandleEditorNotification(const SCNotification &notification);

}  // namespace qf
