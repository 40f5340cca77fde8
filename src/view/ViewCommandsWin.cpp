// The editing and view commands.
#include "view/ViewCommands.h"

#include "core/AppState.h"

namespace qf {

void UpdateLineNumberMargin() {}
void ToggleBookmark(int) {}
void MatchBraces() {}

}  // namespace qf
