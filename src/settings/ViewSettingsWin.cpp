// The view settings read while the frame is created and written at exit.
#include "settings/ViewSettings.h"

#include "Scintilla.h"
#include "core/AppState.h"
#include "core/WindowDpi.h"
#include "core/EditorIds.h"
#include "resources/ResourceIds.h"
#include "settings/Fonts.h"
#include "settings/SettingsStore.h"
#include "settings/StoredValueRules.h"
#include "view/ViewCommands.h"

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

void ShowIndentGuides() {
    App().view.indentGuidesVisible = true;
    App().sci(SCI_SETINDENTATIONGUIDES, 1);
}

void ShowBookmarkMargin() {
    App().view.bookmarkMarginVisible = true;
    App().sci(SCI_SETMARGINWIDTHN, kBookmarkMargin, Scaled(kMarginWidth));
}

void ShowFoldMargin() {
    App().view.foldMarginVisible = true;
    App().sci(SCI_SETMARGINWIDTHN, kFoldMargin, Scaled(kMarginWidth));
}

}  // namespace

void LoadSettings() {
    AppState &app = App();
    const HWND window = app.shell.mainWindow;
    const SciCall &sci = app.sci;
    if (!Flag(kPlaced)) {
        ApplyFirstRunDefaults(window);
        return;
    }
    RestorePlacement(window);

    if (Flag(kLinesVisible)) {
        app.view.lineNumbersVisible = true;
    }
    if (Flag(kIndentVisible)) ShowIndentGuides();
    if (Flag(kBookmarks)) ShowBookmarkMargin();
    if (Flag(kFolderMargin)) ShowFoldMargin();
    if (Flag(kWrapActive)) {
        app.view.wordWrap = true;
        sci(SCI_SETWRAPMODE, SC_WRAP_WORD);
    }
    if (const int tabWidth = StoredTabWidth(Number(kTabSize)); tabWidth != 0) sci(SCI_SETTABWIDTH, tabWidth);
    if (Flag(kShowSpecial)) {
        app.view.showSpecialChars = true;
        sci(SCI_SETVIEWEOL, 1);
        sci(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    }
    if (Flag(kGeneralTextFontExists))
        LoadFonts();
    else
        DefaultFonts();
    if (Flag(kBraceHighlight)) {
        app.view.braceHighlight = true;
        SetBraceStyles();
    }
    if (Flag(kStatus)) app.view.statusBarVisible = true;
    if (Flag(kHcLine)) {
        app.view.highlightCurrentLine = true;
        SetCurrentLineHighlight(true);
    }
    if (Flag(kToolbarVisible)) app.view.toolbarVisible = true;
    if (Flag(kReplaceTabs)) {
        app.document.useTabs = false;
        sci(SCI_SETUSETABS, 0);
    }
}

void ApplyFirstRunDefaults(HWND window) {
    AppState &app = App();
    CentreOnScreen(window);
    // The margin set-up has just run while the frame was created; the
    // defaults build on it.
    ShowBookmarkMargin();
    ShowFoldMargin();
    app.view.lineNumbersVisible = true;
    UpdateLineNumberMargin();
    DefaultFonts();
    app.view.statusBarVisible = true;
    ShowIndentGuides();
    app.view.toolbarVisible = true;
}

void CentreOnScreen(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - static_cast<int>(client.right) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - static_cast<int>(client.bottom) / 2;
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

void SaveWindowPlacement(HWND window) {
    AppState &app = App();
    WINDOWPLACEMENT &placement = app.fullScreen.savedPlacement;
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
    Write(kLinesVisible, app.view.lineNumbersVisible);
    Write(kIndentVisible, app.view.indentGuidesVisible);
    Write(kBookmarks, app.view.bookmarkMarginVisible);
    Write(kFolderMargin, app.view.foldMarginVisible);
    Write(kWrapActive, app.view.wordWrap);
    Write(kTabSize, static_cast<std::uint32_t>(sci(SCI_GETTABWIDTH)));
    Write(kZoom, static_cast<std::uint32_t>(sci(SCI_GETZOOM)));
    Write(kShowSpecial, app.view.showSpecialChars);
    Write(kBraceHighlight, app.view.braceHighlight);
    Write(kStatus, app.view.statusBarVisible);
    Write(kHcLine, app.view.highlightCurrentLine);
    Write(kToolbarVisible, app.view.toolbarVisible);
    Write(kReplaceTabs, !app.document.useTabs);
    Write(kFoldingStyle, static_cast<std::uint32_t>(app.folding.foldStyle));
    SaveFonts();
}

int StoredShowCommand() {
    if (!Flag(kPlaced)) return SW_SHOWNORMAL;
    return StartShowState(Number(kShowCmd));
}

}  // namespace qf
