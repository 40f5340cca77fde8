// The frame window: start-up, message loop, layout and shutdown.
#pragma once
#include <windows.h>

#include "core/EditorIds.h"

namespace qf {

inline constexpr char kFrameClass[] = "Quillforge";
inline constexpr int kFrameWidth = 900;
inline constexpr int kFrameHeight = 755;

// Start-up and the message loop. Returns 0 only when start-up fails; otherwise
// the process ends in the shutdown sequence.
int RunQuillforge(HINSTANCE instance);

// The start-up steps before the message loop: the frame exists afterwards.
// Returns false when the private heap cannot be created.
bool StartUp(HINSTANCE instance, const char *commandLine);

// One step of the message loop: the find dialog, then the accelerators, then
// translation and dispatch.
void ProcessMessage(MSG &message);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void LayoutChildren(bool statusVisible, bool toolbarVisible);

// Posted to the frame when it becomes active again or is enabled again after
// a modal dialog: looks whether another program changed the file. Posted so
// that the question never comes in the middle of an activation.
inline constexpr UINT kCheckFileMessage = WM_APP + 0x118;

// The frame moved to a screen of another DPI (WM_DPICHANGED): it takes the
// suggested rectangle (when given), re-makes what is drawn in pixels (bars,
// pictures, the bold list font, margins) for `dpi` and lays itself out again.
void ApplyDpi(int dpi, const RECT *suggested);

// The bold font of the Fonts dialog's list: Arial 12 pixels high at 96 DPI.
HFONT CreateBoldUiFont();

// Brings the window up to date with the state and the editor: the title (the
// document's name, read-only and modified state), the status fields and the
// toolbar's states, writing only what changed. Every
// question it asks the editor is answered in constant time. Runs once after
// every command; the menu's greying is decided when a menu opens.
void RefreshWindow();

// The editing component's notices (a change of the text, a caret move) and
// a bulk edit's one notice only ask for a refresh: it runs once the action that caused
// them has ended, after the editor's next paint (or, with nothing to paint,
// as the next posted message), so a command that changes the text a million
// times refreshes once, and a key typed refreshes once.
void RequestRefresh();
inline constexpr UINT kRefreshMessage = WM_APP + 0x119;

// How many times the window was refreshed since the frame was made: tests
// check that an action costs a fixed number of refreshes.
unsigned long long RefreshCount();

// Runs the unsaved-changes question and, unless cancelled, the shutdown
// sequence. Returns only when the user cancelled (or when a test replaced the
// final step).
void Shutdown();

// The last shutdown step: ends the process with code 0. Tests replace it.
using ExitProcessFunction = void (*)(UINT code);
void SetExitProcessFunction(ExitProcessFunction function);

}  // namespace qf
