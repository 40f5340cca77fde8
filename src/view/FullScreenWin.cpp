// Full-screen mode.
#include "view/FullScreen.h"

#include "core/AppState.h"

namespace qf {

void LeaveFullScreen() {}

}  // namespace qf
