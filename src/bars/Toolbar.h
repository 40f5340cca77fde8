// The toolbar: twenty entries with pictures, tooltips and states.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace qf {

inline constexpr int kSaveImageModified = 17;
inline constexpr int kSaveImageNormal = 2;

// Builds and shows the toolbar in `toolbar` (nothing when it already exists).
void CreateToolbar();
void DestroyToolbar();  // also clears the handle and frees the pictures
// Enables or greys Paste, Find, Replace, Delete, Cut, Copy, Undo and Redo,
// and shows on Save whether the document is modified. The frame's refresh
// calls it; features change the state instead.
void UpdateToolbarState();
void SetSaveButtonImage(int image);
// Answers a tooltip request for one of the toolbar's commands.
void HandleToolbarTooltip(NMTTDISPINFOA *request);

}  // namespace qf
