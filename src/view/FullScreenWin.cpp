// Full-screen mode.
#include "view/FullScreen.h"

#include "core/AppState.h"

namespace qf {

void ToggleFullScreen() {
    AppState &app = App();
    const HWND frame = app.shell.mainWindow;
    auto &mode = app.fullScreen;
    // Looked up each time: the shell may have been restarted in between.
    mode.taskbarWindow = FindWindowA("Shell_TrayWnd", nullptr);
    if (!mode.fullScreen) {
        mode.fullScreen = true;
        if (mode.taskbarWindow) ShowWindow(mode.taskbarWindow, SW_HIDE);
        mode.savedPlacement.length = sizeof(WINDOWPLACEMENT);
        GetWindowPlacement(frame, &mode.savedPlacement);
        const int h = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYEDGE);
        ShowWindow(frame, SW_MAXIMIZE);
        SetWindowPos(frame, HWND_TOP, -GetSystemMetrics(SM_CXFRAME) - 1, -h - 2, GetSystemMetrics(SM_CXSCREEN) + 5,
                     GetSystemMetrics(SM_CYSCREEN) + h + GetSystemMetrics(SM_CYFRAME) + 3, SWP_NOSENDCHANGING);
    } else {
        mode.fullScreen = false;
        if (mode.taskbarWindow) ShowWindow(mode.taskbarWindow, SW_SHOW);
        if (mode.savedPlacement.length != 0) {
            if (mode.savedPlacement.showCmd == SW_SHOWMAXIMIZED) {
                ShowWindow(frame, SW_RESTORE);
                ShowWindow(frame, SW_MAXIMIZE);
            } else {
                SetWindowPlacement(frame, &mode.savedPlacement);
            }
        }
    }
    SetForegroundWindow(frame);
}

void LeaveFullScreen() {
    if (App().fullScreen.fullScreen) ToggleFullScreen();
}

}  // namespace qf
