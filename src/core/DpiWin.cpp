// The window's DPI from Windows. The calls that know about per-monitor DPI
// are looked up at run time so the program still starts on Windows 7 and 8.
#include "core/WindowDpi.h"

#include "core/AppState.h"

namespace qf {

namespace {

// Looks up a user32 export by name at run time; null when the module or the export is absent, so
// each caller tests the pointer.
template <typename Function>
Function User32Function(const char *name) {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(user32, name))) : nullptr;
}

// The screen's vertical logical pixels per inch, used when the per-window and per-system calls are
// absent or answer 0; 96 when there is no DC or no positive value.
int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace

int WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    // Looked up once per process; an answer of 0 falls back to the screen DPI.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window); dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

int SystemDpi() {
    using GetDpiForSystemFunction = UINT(WINAPI *)();
    static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
    if (getDpiForSystem) {
        if (const UINT dpi = getDpiForSystem(); dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

// A 96-DPI size scaled by the frame's stored DPI: 16 at 144 DPI gives 24.
int Scaled(int value) { return ScaleForDpi(value, App().shell.dpi); }

// Null when the per-DPI metrics call is absent or fails; otherwise a new font that the caller has
// to delete.
HFONT CreateStatusFontForDpi(int dpi) {
    using SystemParametersInfoForDpiFunction = BOOL(WINAPI *)(UINT, UINT, PVOID, UINT, UINT);
    static const auto metricsForDpi =
        User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
    if (!metricsForDpi) return nullptr;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!metricsForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) return nullptr;
    return CreateFontIndirectW(&metrics.lfStatusFont);
}

}  // namespace qf
