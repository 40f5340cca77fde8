// Steps that belong to features still to come (view commands and settings,
// bars, full screen, find). Each does nothing until its feature exists; the
// feature's own module then takes over the definition.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace qf {

// View settings and window placement.
void LoadSettings();
void SaveSettings();
int StoredShowCommand();  // the show state for the first ShowWindow

// Editing and view commands.
void UpdateLineNumberMargin();
void ToggleBookmark(int line);
void MatchBraces();

// Status bar and toolbar.
void CreateStatusBar();
void LayoutStatusBarParts();
void UpdateStatusBarCaret();
void SetStatusText(int part, const char *text);
void CreateToolbar();
void UpdateToolbarState();
void SetSaveButtonImage(int image);
void HandleToolbarTooltip(NMTTDISPINFOA *request);

// Full screen.
void LeaveFullScreen();

// Find and replace.
void HandleFindMessage(LPARAM request);

}  // namespace qf
