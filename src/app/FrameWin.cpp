// The frame window (being written).
#include "app/Frame.h"
#include "app/AppState.h"

namespace qf {
AppState &App() { static AppState state; return state; }
int RunQuillforge(HINSTANCE) { return 0; }
}  // namespace qf
