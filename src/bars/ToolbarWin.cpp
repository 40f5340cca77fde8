// The toolbar.
#include "bars/Toolbar.h"

#include "core/AppState.h"

namespace qf {

void CreateToolbar() {}
void DestroyToolbar() {}
void UpdateToolbarState() {}
void SetSaveButtonImage(int) {}
void HandleToolbarTooltip(NMTTDISPINFOA *) {}

}  // namespace qf
