// The toolbar: twenty buttons with pictures, tooltips and states.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace qf {

inline constexpr int kSaveImageModified = 17;
inline constexpr int kSaveImageNormal = 2;

void CreateToolbar();
void DestroyToolbar();  // also clears the handle
void UpdateToolbarState();
void SetSaveButtonImage(int image);
void HandleToolbarTooltip(NMTTDISPINFOA *request);

}  // namespace qf
