// The status bar.
#include "bars/StatusBar.h"

#include <windows.h>
#include <commctrl.h>

#include "core/AppState.h"

namespace qf {

void CreateStatusBar() {}
void DestroyStatusBar() {}
void LayoutStatusBarParts() {}
void UpdateStatusBarCaret() {}
void SetStatusText(int part, const char *text) {
    // Sent whether or not the bar exists; without one nothing shows.
    AppState &app = App();
    if (app.shell.statusBar) SendMessageA(app.shell.statusBar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

}  // namespace qf
