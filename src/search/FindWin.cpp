// Find and replace.
#include "search/Find.h"

#include "core/AppState.h"

namespace qf {

void HandleFindMessage(LPARAM) {}

}  // namespace qf
