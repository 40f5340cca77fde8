// The status bar: six fields telling where the caret is and what the document is.
#pragma once

namespace qf {

inline constexpr int kStatusPartEol = 3;
inline constexpr int kStatusPartEncoding = 4;

void CreateStatusBar();
void DestroyStatusBar();  // also clears the handle
void LayoutStatusBarParts();
void UpdateStatusBarCaret();
void SetStatusText(int part, const char *text);

}  // namespace qf
