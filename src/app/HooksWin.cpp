// The steps of features still to come: they do nothing yet.
#include "app/Hooks.h"

#include "app/AppState.h"

namespace qf {

void UpdateLineNumberMargin() {}
void ToggleBookmark(int) {}
void MatchBraces() {}

void CreateStatusBar() {}
void LayoutStatusBarParts() {}
void UpdateStatusBarCaret() {}
void SetStatusText(int part, const char *text) {
    // Sent whether or not the bar exists; without one nothing shows.
    AppState &app = App();
    if (app.shell.statusBar) SendMessageA(app.shell.statusBar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}
void CreateToolbar() {}
void UpdateToolbarState() {}
void SetSaveButtonImage(int) {}
void HandleToolbarTooltip(NMTTDISPINFOA *) {}

void LeaveFullScreen() {}

void HandleFindMessage(LPARAM) {}

}  // namespace qf
