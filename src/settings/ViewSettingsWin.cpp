// The view settings read while the frame is created and written at exit.
#include "settings/ViewSettings.h"

#include "Scintilla.h"
#include "core/AppState.h"
#include "settings/Fonts.h"
#include "settings/SettingsStore.h"
#include "settings/StoredValueRules.h"
#include "document/ConversionCommands.h"

namespace qf {

namespace {

using namespace settings;

std::uint32_t Number(const char *name) { return SettingsStore::ReadNumber(SettingsKey, name); }
bool Flag(const char *name) { return SettingsStore::ReadFlag(SettingsKey, name); }
void Write(const char *name, std::uint32_t value) { SettingsStore::WriteNumber(SettingsKey, name, value); }
void Write(const char *name, bool value) { Write(name, static_cast<std::uint32_t>(value ? 1 : 0)); }

ScreenRect ToScreenRect(const RECT &r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const ScreenRect &r) { return {r.left, r.top, r.right, r.bottom}; }

// A normal rectangle that meets no monitor is moved onto the nearest one,
// keeping its size where it fits: a window the user cannot see is lost.
RECT OntoAMonitor(const RECT &normal) {
    if (MonitorFromRect(&normal, MONITOR_DEFAULTTONULL)) return normal;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &monitor)) return normal;
    return ToRect(PullOntoWorkArea(ToScreenRect(normal), ToScreenRect(monitor.rcWork)));
}

// Reads the stored placement (in the stored order) and applies it without
// showing the window: the frame is shown once, later, in the stored state.
void RestorePlacement(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.rcNormalPosition.top = static_cast<LONG>(Number(kRcNormalPositionTop));
    placement.rcNormalPosition.left = static_cast<LONG>(Number(kRcNormalPositionLeft));
    placement.rcNormalPosition.right = static_cast<LONG>(Number(kWplRcNormalPositionRight));
    placement.rcNormalPosition.bottom = static_cast<LONG>(Number(kWplRcNormalPositionBottom));
    Number(kPlacementLength);  // read in its turn; the record's own size is what the system accepts
    placement.length = sizeof(placement);
    placement.flags = Number(kPlacementFlags) & (WPF_SETMINPOSITION | WPF_RESTORETOMAXIMIZED);
    placement.ptMinPosition.x = static_cast<LONG>(Number(kPtMinPositionX));
    placement.ptMinPosition.y = static_cast<LONG>(Number(kPtMinPositionY));
    placement.ptMaxPosition.x = static_cast<LONG>(Number(kPtMaxPositionX));
    placement.ptMaxPosition.y = static_cast<LONG>(Number(kPtMaxPositionY));
    placement.showCmd = SW_HIDE;
    if (!IsUsableWindowRect(ToScreenRect(placement.rcNormalPosition))) {
        // Nothing sensible stored: the frame keeps its creation size, centred.
        CentreOnScreen(window);
        return;
    }
    placement.rcNormalPosition = OntoAMonitor(placement.rcNormalPosition);
    SetWindowPlacement(window, &placement);
}

}  // namespace

bool SettingsStored() { return Flag(kPlaced); }

void LoadSettings() {
    const AppState &app = App();
    const HWND window = app.shell.mainWindow;
    const SciCall &sci = app.sci;
    if (!SettingsStored()) {
        ApplyFirstRunDefaults(window);
        return;
    }
    RestorePlacement(window);
    if (const int tabWidth = StoredTabWidth(Number(kTabSize)); tabWidth != 0) sci(SCI_SETTABWIDTH, tabWidth);
    if (Flag(kGeneralTextFontExists))
        LoadFonts();
    else
        DefaultFonts();
    if (Flag(kReplaceTabs)) SetUseTabs(false);
}

void ApplyFirstRunDefaults(HWND window) {
    CentreOnScreen(window);
    DefaultFonts();
}

void CentreOnScreen(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - static_cast<int>(client.right) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - static_cast<int>(client.bottom) / 2;
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

void SaveWindowPlacement(HWND window) {
    // While full-screen mode is on, the placement from before it is the one kept.
    const AppState &app = App();
    WINDOWPLACEMENT placement = app.fullScreen.savedPlacement;
    if (!app.fullScreen.fullScreen) {
        placement.length = sizeof(placement);
        GetWindowPlacement(window, &placement);
    }
    Write(kPlaced, std::uint32_t{1});
    Write(kRcNormalPositionLeft, static_cast<std::uint32_t>(placement.rcNormalPosition.left));
    Write(kRcNormalPositionTop, static_cast<std::uint32_t>(placement.rcNormalPosition.top));
    Write(kWplRcNormalPositionRight, static_cast<std::uint32_t>(placement.rcNormalPosition.right));
    Write(kWplRcNormalPositionBottom, static_cast<std::uint32_t>(placement.rcNormalPosition.bottom));
    Write(kPlacementLength, static_cast<std::uint32_t>(placement.length));
    Write(kPlacementFlags, static_cast<std::uint32_t>(placement.flags));
    Write(kShowCmd, static_cast<std::uint32_t>(placement.showCmd));
    Write(kPtMinPositionX, static_cast<std::uint32_t>(placement.ptMinPosition.x));
    Write(kPtMinPositionY, static_cast<std::uint32_t>(placement.ptMinPosition.y));
    Write(kPtMaxPositionX, static_cast<std::uint32_t>(placement.ptMaxPosition.x));
    Write(kPtMaxPositionY, static_cast<std::uint32_t>(placement.ptMaxPosition.y));
}

void SaveSettings() {
    const AppState &app = App();
    const SciCall &sci = app.sci;
    SaveWindowPlacement(app.shell.mainWindow);
    Write(kTabSize, static_cast<std::uint32_t>(sci(SCI_GETTABWIDTH)));
    Write(kZoom, static_cast<std::uint32_t>(sci(SCI_GETZOOM)));
    Write(kReplaceTabs, !app.document.useTabs);
    Write(kFoldingStyle, static_cast<std::uint32_t>(app.folding.foldStyle));
    SaveFonts();
}

int StoredShowCommand() {
    if (!Flag(kPlaced)) return SW_SHOWNORMAL;
    return StartShowState(Number(kShowCmd));
}

}  // namespace qf
