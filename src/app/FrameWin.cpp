// The frame window: start-up, the message loop, the children's layout and the
// single way the process ends.
#include "app/Frame.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/AppState.h"
#include "core/QuietChanges.h"
#include "core/WideText.h"
#include "core/WindowRefresh.h"
#include "app/Commands.h"
#include "app/EditorSetup.h"
#include "bars/StatusBar.h"
#include "bars/StatusFields.h"
#include "bars/Toolbar.h"
#include "search/AssistCommands.h"
#include "search/Find.h"
#include "search/Navigation.h"
#include "settings/ViewSettings.h"
#include "view/FullScreen.h"
#include "view/ViewCommands.h"
#include "view/ViewSwitches.h"
#include "app/Layout.h"
#include "core/WindowDpi.h"
#include "document/DiskCheck.h"
#include "document/Document.h"
#include "document/FileCommands.h"
#include "document/RecentFiles.h"
#include "resources/ResourceIds.h"

namespace qf {

namespace {

ExitProcessFunction exitProcessFunction = [](UINT code) { ExitProcess(code); };

// The title the window shows now, so a refresh that changes nothing writes nothing.
std::string shownTitle;

// Set when the menu's greying was brought up to date on entering the menu
// (WM_INITMENU), so the popup that opens right after it (WM_INITMENUPOPUP)
// does not redo it; anything that may change the state clears it.
bool menuStateFresh = false;

// A refresh asked for and not yet done, and whether a message to do it is
// already on its way.
bool refreshPending = false;
bool refreshPosted = false;
unsigned long long refreshCount = 0;
// Covers an editor paint that was due but never came (its paint was dropped):
// timers come after paints.
constexpr UINT_PTR kRefreshTimer = 0x51f;

// The creation sequence of the frame (WM_CREATE); later steps rely on earlier ones.
void MatchBarsToState();

void CreateFrameContents(HWND window) {
    AppState &app = App();
    app.shell.mainWindow = window;
    app.shell.dpi = WindowDpi(window);
    shownTitle = kProgramTitle;
    windowRefreshFunction = RefreshWindow;
    frameBarsFunction = MatchBarsToState;
    quietChangeFunction = [](long long linesAdded) {
        TextChanged(linesAdded, 0);
        RequestRefresh();
    };
    DragAcceptFiles(window, TRUE);

    app.shell.menu = LoadMenuA(app.shell.instance, MAKEINTRESOURCEA(IDR_MAINMENU));
    SetMenu(window, app.shell.menu);
    ApplyEolMode(EolMode::Windows);

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Scintilla_RegisterClasses(app.shell.instance);

    RECT client;
    GetClientRect(window, &client);
    app.shell.editorWindow = CreateWindowExA(WS_EX_CLIENTEDGE, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0,
                                             client.right, client.bottom, window, nullptr, app.shell.instance, nullptr);
    app.sci.Open(app.shell.editorWindow);
    app.shell.editorDc = GetDC(app.shell.editorWindow);

    SetUpEditor();
    SetFocus(app.shell.editorWindow);

    LoadSettings();
    LoadViewSwitches();
    SetUpAssist();
    LoadRecentFiles();
    ForgetNavigationHistory();
    UpdateLineNumberMargin();
    OpenCommandLineFile();

    app.shell.boldUiFont.reset(CreateBoldUiFont());
    MatchBarsToState();
}

// Each bar shown exactly when the view's state says so, and the editor given
// the room between them.
void MatchBarsToState() {
    const AppState &app = App();
    if (app.view.statusBarVisible)
        CreateStatusBar();
    else
        DestroyStatusBar();
    if (app.view.toolbarVisible)
        CreateToolbar();
    else
        DestroyToolbar();
    LayoutChildren(app.view.statusBarVisible, app.view.toolbarVisible);
}

void OpenDroppedFile(HDROP drop) {
    // The first name, whole, however long it is, with every character it holds.
    std::wstring name(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    const UINT length = DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size()));
    DragFinish(drop);
    name.resize(length);
    if (length > 0) OpenDroppedFileName(Utf8(name));
}

// The shutdown steps after the unsaved-changes question.
void EndProgram() {
    AppState &app = App();
    if (app.fullScreen.fullScreen) LeaveFullScreen();
    SaveSettings();
    SaveViewSwitches();
    SaveRecentFiles();
    app.shell.boldUiFont.reset();
    if (app.shell.privateHeap) HeapDestroy(app.shell.privateHeap);
    app.shell.privateHeap = nullptr;
    Scintilla_ReleaseResources();
    exitProcessFunction(0);
}

}  // namespace

void SetExitProcessFunction(ExitProcessFunction function) { exitProcessFunction = function; }

bool StartUp(HINSTANCE instance, const char *commandLine) {
    AppState &app = App();
    app.shell.instance = instance;

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    app.shell.privateHeap = HeapCreate(0, system.dwPageSize, 0);
    if (!app.shell.privateHeap) return false;

    // Taken whole: a file name on it is never cut.
    app.shell.commandLine.assign(commandLine ? commandLine : "");
    RegisterFindMessage();

    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = MainWindowProc;
    frameClass.hInstance = instance;
    frameClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUILLFORGE));
    frameClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    frameClass.lpszClassName = kFrameClass;
    RegisterClassA(&frameClass);

    // The window is made on the primary screen, so its size is scaled for
    // that screen's DPI (and kept on it); a stored placement then puts it
    // where it was.
    const int dpi = SystemDpi();
    int width = ScaleForDpi(kFrameWidth, dpi), height = ScaleForDpi(kFrameHeight, dpi);
    if (RECT work; dpi != kBaseDpi && SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        width = std::min<int>(width, std::max<int>(kFrameWidth, work.right - work.left));
        height = std::min<int>(height, std::max<int>(kFrameHeight, work.bottom - work.top));
    }
    CreateWindowExA(0, kFrameClass, kProgramTitle, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                    instance, nullptr);
    app.shell.accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));

    ShowWindow(app.shell.mainWindow, StoredShowCommand());
    UpdateWindow(app.shell.mainWindow);
    return true;
}

void ProcessMessage(MSG &message) {
    AppState &app = App();
    if (app.search.findDialog && IsDialogMessageA(app.search.findDialog, &message)) return;
    if (TranslateAcceleratorA(app.shell.mainWindow, app.shell.accelerators, &message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

int RunQuillforge(HINSTANCE instance) {
    if (!StartUp(instance, Utf8(GetCommandLineW()).c_str())) return 0;
    MSG message;
    for (;;) {
        // A failing GetMessage (it cannot fail for the thread's own windows)
        // just tries again; the loop ends only with the process.
        if (GetMessageA(&message, nullptr, 0, 0) == -1) continue;
        ProcessMessage(message);
    }
}

void LayoutChildren(bool statusVisible, bool toolbarVisible) {
    AppState &app = App();
    RECT client;
    GetClientRect(app.shell.mainWindow, &client);
    int toolbarHeight = 0;
    if (toolbarVisible && app.shell.toolbar) {
        RECT toolbarClient;
        GetClientRect(app.shell.toolbar, &toolbarClient);
        toolbarHeight = toolbarClient.bottom;
    }
    // The status bar sets its own height (from its font) when it is moved,
    // so it is moved first and the editor gets what it leaves.
    const bool status = statusVisible && app.shell.statusBar;
    ChildLayout layout = ComputeLayout(client.right, client.bottom, statusVisible, toolbarVisible, toolbarHeight);
    if (layout.moveStatusBar && status) {
        MoveWindow(app.shell.statusBar, layout.statusBar.x, layout.statusBar.y, layout.statusBar.width,
                   layout.statusBar.height, TRUE);
        RECT bar;
        GetWindowRect(app.shell.statusBar, &bar);
        layout = ComputeLayout(client.right, client.bottom, statusVisible, toolbarVisible, toolbarHeight,
                               bar.bottom - bar.top);
        LayoutStatusBarParts();
    }
    MoveWindow(app.shell.editorWindow, layout.editor.x, layout.editor.y, layout.editor.width, layout.editor.height,
               TRUE);
    if (layout.autosizeToolbar && app.shell.toolbar) SendMessageA(app.shell.toolbar, TB_AUTOSIZE, 0, 0);
}

void RefreshWindow() {
    AppState &app = App();
    if (!app.shell.mainWindow) return;
    if (refreshPending) KillTimer(app.shell.mainWindow, kRefreshTimer);
    refreshPending = false;
    ++refreshCount;
    menuStateFresh = false;
    std::string title = WindowTitleText(app.document.filePath, app.document.readOnly, app.document.modified);
    if (title != shownTitle) {
        shownTitle = std::move(title);
        // Straight to the window's own text: the frame's procedure takes
        // ANSI messages, which would turn what the code page lacks into "?".
        DefWindowProcW(app.shell.mainWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(shownTitle).c_str()));
    }
    if (app.view.statusBarVisible) {
        UpdateStatusBarCaret();
        app.window.changedFrom = kUnchangedText;
    }
    if (app.view.toolbarVisible) UpdateToolbarState();
}

void RequestRefresh() {
    const HWND window = App().shell.mainWindow;
    if (!window) return;
    refreshPending = true;
    if (!refreshPosted) refreshPosted = PostMessageA(window, kRefreshMessage, 0, 0) != FALSE;
}

unsigned long long RefreshCount() { return refreshCount; }

void Shutdown() {
    if (!AskToSave()) return;
    EndProgram();
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppState &app = App();
    switch (message) {
    case WM_CREATE:
        CreateFrameContents(window);
        RefreshWindow();
        break;
    case WM_ERASEBKGND: {
        // The class has no brush because the editor covers nearly everything;
        // the rest (behind the flat toolbar, which is transparent) gets the
        // face colour so it never shows what the screen held before.
        const HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(window, &client);
        const int saved = SaveDC(dc);
        if (app.shell.editorWindow) {
            RECT editor;
            GetWindowRect(app.shell.editorWindow, &editor);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&editor), 2);
            ExcludeClipRect(dc, editor.left, editor.top, editor.right, editor.bottom);
        }
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RestoreDC(dc, saved);
        return 1;
    }
    case WM_SIZE:
        LayoutChildren(app.view.statusBarVisible, app.view.toolbarVisible);
        break;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        RefreshWindow();
        return 0;
    case WM_CLOSE:
        // Never default processing: either cancelled or the process ends.
        // Like every command, it waits until the running one has closed its dialog.
        if (!RunCommandAlone(Shutdown)) MessageBeep(MB_OK);
        return 0;
    case WM_INITMENU:
        UpdateMenuState();
        menuStateFresh = true;
        break;
    case WM_INITMENUPOPUP:
        // A popup of the menu bar (not the window menu) is about to open;
        // the first one after entering the menu finds the greying done.
        if (!HIWORD(lParam) && !menuStateFresh) UpdateMenuState();
        menuStateFresh = false;
        break;
    case WM_COMMAND:
        // The editor's change notices are not commands: the refresh they ask
        // for waits until the action that made them has ended.
        if (lParam && reinterpret_cast<HWND>(lParam) == app.shell.editorWindow) {
            if (HIWORD(wParam) == SCEN_CHANGE) RequestRefresh();
            break;
        }
        // A key's command (high word 1) normally passes the menu's greying on
        // its way; while full screen has taken the menu bar off, it is checked here.
        if (HIWORD(wParam) == 1 && !GetMenu(window) && app.shell.menu) {
            UpdateMenuState();
            if (GetMenuState(app.shell.menu, LOWORD(wParam), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) break;
        }
        DispatchCommand(LOWORD(wParam));
        RefreshWindow();
        // A note for the first field ("not defined here: name") is shown once:
        // the next refresh shows the caret's place again.
        app.window.statusNote.clear();
        break;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->hwndFrom == app.shell.editorWindow) {
            // After a caret move a refresh is due (an edit asks for one with
            // its change notice); the paint that follows does it.
            HandleEditorNotification(*reinterpret_cast<const SCNotification *>(lParam));
            if (header->code == SCN_UPDATEUI) RequestRefresh();
            if (header->code == SCN_PAINTED && refreshPending) RefreshWindow();
        } else if (app.view.toolbarVisible && header->code == TTN_NEEDTEXTA)
            HandleToolbarTooltip(reinterpret_cast<NMTTDISPINFOA *>(lParam));
        break;
    }
    case WM_SETFOCUS:
        SetFocus(app.shell.editorWindow);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(window, kCheckFileMessage, 0, 0);
        break;
    case WM_ENABLE:
        // A modal dialog or message box has closed: a check it held back runs now.
        if (wParam) PostMessageA(window, kCheckFileMessage, 0, 0);
        break;
    case kRefreshMessage:
        refreshPosted = false;
        if (!refreshPending) return 0;
        // The editor is about to paint what changed: the refresh follows its
        // paint, so the caret's move and the change it made are one refresh.
        if (app.shell.editorWindow && GetUpdateRect(app.shell.editorWindow, nullptr, FALSE)) {
            SetTimer(window, kRefreshTimer, USER_TIMER_MINIMUM, nullptr);
            return 0;
        }
        RefreshWindow();
        return 0;
    case WM_TIMER:
        if (wParam != kRefreshTimer) break;
        KillTimer(window, kRefreshTimer);
        if (refreshPending) RefreshWindow();
        return 0;
    case kIncludeIndexBuiltMessage:
        // Said once, like a command's note.
        if (NoteIncludeIndexBuilt()) {
            RefreshWindow();
            app.window.statusNote.clear();
        }
        return 0;
    case kCheckFileMessage:
        // Never in the middle of a command: its dialog closing posts the check again.
        RunCommandAlone(CheckFileOnDisk);
        RefreshWindow();
        return 0;
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        if (!RunCommandAlone([drop] { OpenDroppedFile(drop); })) DragFinish(drop);
        RefreshWindow();
        return 0;
    }
    case WM_QUERYENDSESSION: {
        // Logging off or shutting down asks like Exit does; Cancel, or a save
        // that did not happen, refuses the end of the session. So does a
        // command that still has its dialog open.
        bool mayEnd = false;
        RunCommandAlone([&mayEnd] { mayEnd = AskToSave(); });
        return mayEnd ? TRUE : FALSE;
    }
    case WM_ENDSESSION:
        // The question was asked on WM_QUERYENDSESSION: the session ends now,
        // so the settings are written without asking again.
        if (wParam) EndProgram();
        return 0;
    default:
        break;
    }
    if (message == app.search.findMessage && message != 0) {
        // The find dialog stays usable while a command's modal dialog is open;
        // its searches and replacements wait until that command has ended.
        // Its closing is always taken note of.
        const auto *request = reinterpret_cast<const FINDREPLACEA *>(lParam);
        if (request && (request->Flags & FR_DIALOGTERM))
            HandleFindMessage(lParam);
        else if (!RunCommandAlone([lParam] { HandleFindMessage(lParam); }))
            MessageBeep(MB_OK);
        RefreshWindow();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace qf
