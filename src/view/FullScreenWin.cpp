// Full-screen mode: the frame loses its caption, borders and menu bar and
// covers the monitor it is on; the taskbar is hidden while the mode is on.
#include "view/FullScreen.h"

#include "core/AppState.h"

namespace qf {

namespace {

// The window decorations the mode takes away and gives back.
constexpr LONG_PTR kFrameStyles = WS_CAPTION | WS_THICKFRAME;

void EnterFullScreen(HWND frame) {
    AppState &app = App();
    auto &mode = app.fullScreen;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    mode.savedPlacement.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(frame, &mode.savedPlacement)) return;
    mode.fullScreen = true;
    if (mode.taskbarWindow) ShowWindow(mode.taskbarWindow, SW_HIDE);
    mode.savedStyle = GetWindowLongPtrA(frame, GWL_STYLE);
    // Not maximised either: the system would otherwise keep laying the
    // window out as a maximised one, borders and all.
    SetWindowLongPtrA(frame, GWL_STYLE, mode.savedStyle & ~(kFrameStyles | WS_MAXIMIZE));
    // The menu bar goes with the caption; its keys still work (the frame
    // applies the greying rules to them itself while no menu is shown).
    SetMenu(frame, nullptr);
    const RECT &area = monitor.rcMonitor;
    SetWindowPos(frame, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

void ReturnFromFullScreen(HWND frame) {
    AppState &app = App();
    auto &mode = app.fullScreen;
    mode.fullScreen = false;
    if (mode.taskbarWindow) ShowWindow(mode.taskbarWindow, SW_SHOW);
    // The placement below maximises again when the frame was maximised.
    SetWindowLongPtrA(frame, GWL_STYLE, mode.savedStyle & ~WS_MAXIMIZE);
    SetMenu(frame, app.shell.menu);
    SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    // The placement brings back the position, the size and a maximised state.
    if (mode.savedPlacement.length != 0) SetWindowPlacement(frame, &mode.savedPlacement);
}

}  // namespace

void ToggleFullScreen() {
    AppState &app = App();
    const HWND frame = app.shell.mainWindow;
    // Looked up each time: the shell may have been restarted in between.
    app.fullScreen.taskbarWindow = FindWindowA("Shell_TrayWnd", nullptr);
    if (!app.fullScreen.fullScreen)
        EnterFullScreen(frame);
    else
        ReturnFromFullScreen(frame);
    SetForegroundWindow(frame);
}

void LeaveFullScreen() {
    if (App().fullScreen.fullScreen) ToggleFullScreen();
}

}  // namespace qf
