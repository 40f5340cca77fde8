// Names shared by every feature: the program's title, the editor's margins and
// its bookmark marker.
#pragma once

namespace qf {

inline constexpr char kProgramTitle[] = "Quillforge";

inline constexpr int kLineNumberMargin = 0;
inline constexpr int kBookmarkMargin = 1;
inline constexpr int kFoldMargin = 2;
inline constexpr int kBookmarkMarker = 1;

}  // namespace qf
