// The editing and view commands and the editor reactions they own: the
// line-number margin, bookmarks and brace matching.
#pragma once

namespace qf {

void UpdateLineNumberMargin();
void ToggleBookmark(int line);
void MatchBraces();

}  // namespace qf
