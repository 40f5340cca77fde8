// The one state record of the process.
#include "core/AppState.h"

namespace qf {

AppState &App() {
    static AppState state;
    return state;
}

}  // namespace qf
