// The line-end and tab conversion commands on the editor's text.
#pragma once
#include "core/DocumentTypes.h"

namespace qf {

// Rewrites every line end, makes new lines use `mode` and shows it.
void ConvertLineEnds(EolMode mode);
// Every tab becomes tab-width spaces; runs of tab-width spaces become tabs.
// Each is one undo step.
void ConvertTabsToSpaces();
void ConvertSpacesToTabs();
// Settings > Tab Settings > Replace by Spaces: whether the editor's own
// indenting uses tab characters.
void ToggleReplaceBySpaces();
// Whether the editor's own indenting uses tab characters (as stored at start).
void SetUseTabs(bool useTabs);

}  // namespace qf
