// The view settings and the window placement across starts, against the real
// registry: first start, second start, exit maximised, minimised or in full
// screen, placements off every screen and garbage in the store.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "UiFixture.h"
#include "core/Handles.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"

using namespace qftest;
namespace s = qf::settings;

namespace {

void SetRaw(const char *name, DWORD type, const void *data, DWORD size) {
    const qf::RegistryKey key = qf::RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, s::kSettingsKeyPath);
    ASSERT_TRUE(key);
    ASSERT_EQ(RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
}
void SetNumber(const char *name, DWORD value) { SetRaw(name, REG_DWORD, &value, sizeof(value)); }
void SetFace(const char *name, const std::string &bytes) {
    SetRaw(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}
std::uint32_t Stored(const char *name) { return qf::SettingsStore::ReadNumber(qf::SettingsKey, name); }

// A placement as the program stores it, normal rectangle given.
void StorePlacement(RECT normal, DWORD showCmd) {
    SetNumber(s::kPlaced, 1);
    SetNumber(s::kRcNormalPositionLeft, static_cast<DWORD>(normal.left));
    SetNumber(s::kRcNormalPositionTop, static_cast<DWORD>(normal.top));
    SetNumber(s::kWplRcNormalPositionRight, static_cast<DWORD>(normal.right));
    SetNumber(s::kWplRcNormalPositionBottom, static_cast<DWORD>(normal.bottom));
    SetNumber(s::kPlacementLength, sizeof(WINDOWPLACEMENT));
    SetNumber(s::kShowCmd, showCmd);
}

std::string StyleFont(int style) {
    char face[64] = {};
    qf::App().sci(SCI_STYLEGETFONT, style, face);
    return face;
}

}  // namespace

class ViewSettingsTest : public UiTest {
protected:
    void Exit() {
        SendMessageA(Frame(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(exited);
        exited = false;
    }
    void Restart() {
        Exit();
        StartFrame();
    }
    RECT WindowRect() {
        RECT r;
        GetWindowRect(Frame(), &r);
        return r;
    }
    RECT NormalRect() {
        WINDOWPLACEMENT placement{sizeof(placement)};
        GetWindowPlacement(Frame(), &placement);
        return placement.rcNormalPosition;
    }
    int MarginWidth(int margin) { return static_cast<int>(Sci(SCI_GETMARGINWIDTHN, margin)); }
};

TEST_F(ViewSettingsTest, FirstStartTurnsOnTheMarginsGuidesAndBarsCentredAndShownNormally) {
    const auto &view = App().view;
    EXPECT_TRUE(view.lineNumbersVisible && view.bookmarkMarginVisible && view.foldMarginVisible &&
                view.indentGuidesVisible && view.statusBarVisible && view.toolbarVisible);
    EXPECT_FALSE(view.wordWrap || view.showSpecialChars || view.braceHighlight || view.highlightCurrentLine);
    for (int command : {IDM_LINENUMBERS, IDM_BOOKMARKMARGIN, IDM_FOLDERMARGIN, IDM_INDENTGUIDE})
        EXPECT_TRUE(Checked(command)) << command;
    for (int command : {IDM_WORDWRAP, IDM_SHOWSPECIAL, IDM_BRACEHIGHLIGHT, IDM_HIGHLIGHTLINE, IDM_REPLACETABS})
        EXPECT_FALSE(Checked(command)) << command;
    EXPECT_GT(MarginWidth(0), 0);
    EXPECT_EQ(MarginWidth(1), 12);
    EXPECT_EQ(MarginWidth(2), 12);
    EXPECT_EQ(Sci(SCI_GETINDENTATIONGUIDES), 1);
    EXPECT_EQ(Sci(SCI_GETTABWIDTH), 8);
    EXPECT_EQ(StyleFont(STYLE_DEFAULT), "Courier New");
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_DEFAULT), 8);
    EXPECT_EQ(Sci(SCI_STYLEGETBOLD, STYLE_DEFAULT), 1);
    EXPECT_EQ(Sci(SCI_GETFONTQUALITY), SC_EFF_QUALITY_LCD_OPTIMIZED);
    EXPECT_STREQ(App().fonts.marginFont.face, "Courier New");
    // Line numbers and the text of every style are drawn in it too.
    for (int style : {STYLE_LINENUMBER, 0, 5, 12}) {
        EXPECT_EQ(StyleFont(style), "Courier New") << style;
        EXPECT_EQ(Sci(SCI_STYLEGETBOLD, style), 1) << style;
    }

    EXPECT_TRUE(IsWindowVisible(Frame()));
    EXPECT_FALSE(IsIconic(Frame()) || IsZoomed(Frame()));
    const RECT frame = WindowRect();
    RECT client;
    GetClientRect(Frame(), &client);
    EXPECT_EQ(frame.right - frame.left, 900);
    EXPECT_EQ(frame.bottom - frame.top, 755);
    EXPECT_EQ(frame.left, GetSystemMetrics(SM_CXSCREEN) / 2 - client.right / 2);
    EXPECT_EQ(frame.top, GetSystemMetrics(SM_CYSCREEN) / 2 - client.bottom / 2);
}

TEST_F(ViewSettingsTest, SecondStartRestoresEverySwitchAsTheUserLeftIt) {
    // The opposite of every first-start default.
    for (int command : {IDM_LINENUMBERS, IDM_BOOKMARKMARGIN, IDM_FOLDERMARGIN, IDM_INDENTGUIDE, IDM_WORDWRAP,
                        IDM_SHOWSPECIAL, IDM_BRACEHIGHLIGHT, IDM_HIGHLIGHTLINE})
        Command(command);
    App().view.statusBarVisible = false;
    App().view.toolbarVisible = false;  // a user's toolbar-off survives the restart
    App().document.useTabs = false;
    Sci(SCI_SETTABWIDTH, 4);
    Sci(SCI_SETZOOM, 3);
    Exit();
    EXPECT_EQ(Stored(s::kZoom), 3u);
    EXPECT_EQ(Stored(s::kTabSize), 4u);
    EXPECT_EQ(Stored(s::kReplaceTabs), 1u);
    EXPECT_EQ(Stored(s::kToolbarVisible), 0u);
    EXPECT_EQ(Stored(s::kGeneralTextFontExists), 1u);
    StartFrame();

    const auto &view = App().view;
    EXPECT_FALSE(view.lineNumbersVisible || view.bookmarkMarginVisible || view.foldMarginVisible ||
                 view.indentGuidesVisible || view.statusBarVisible || view.toolbarVisible);
    EXPECT_TRUE(view.wordWrap && view.showSpecialChars && view.braceHighlight && view.highlightCurrentLine);
    for (int command : {IDM_WORDWRAP, IDM_SHOWSPECIAL, IDM_BRACEHIGHLIGHT, IDM_HIGHLIGHTLINE, IDM_REPLACETABS})
        EXPECT_TRUE(Checked(command)) << command;
    for (int command : {IDM_LINENUMBERS, IDM_BOOKMARKMARGIN, IDM_FOLDERMARGIN, IDM_INDENTGUIDE, IDM_TOOLBAR})
        EXPECT_FALSE(Checked(command)) << command;
    EXPECT_EQ(MarginWidth(0), 0);
    EXPECT_EQ(MarginWidth(1), 0);
    EXPECT_EQ(MarginWidth(2), 0);
    EXPECT_EQ(Sci(SCI_GETINDENTATIONGUIDES), 0);
    EXPECT_EQ(Sci(SCI_GETWRAPMODE), SC_WRAP_WORD);
    EXPECT_EQ(Sci(SCI_GETVIEWEOL), 1);
    EXPECT_EQ(Sci(SCI_GETVIEWWS), SCWS_VISIBLEALWAYS);
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_BRACELIGHT), 10);
    EXPECT_EQ(Sci(SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(Sci(SCI_GETTABWIDTH), 4);
    EXPECT_EQ(Sci(SCI_GETUSETABS), 0);
    EXPECT_FALSE(App().document.useTabs);
    EXPECT_EQ(Sci(SCI_GETZOOM), 0);  // the zoom is stored but never read back
    EXPECT_EQ(StyleFont(STYLE_DEFAULT), "Courier New");

    // And back again: the switches turned on at the first start come back on.
    for (int command : {IDM_LINENUMBERS, IDM_BOOKMARKMARGIN, IDM_FOLDERMARGIN, IDM_INDENTGUIDE}) Command(command);
    App().view.statusBarVisible = true;
    Restart();
    EXPECT_TRUE(view.lineNumbersVisible && view.bookmarkMarginVisible && view.foldMarginVisible &&
                view.indentGuidesVisible && view.statusBarVisible);
    EXPECT_FALSE(view.toolbarVisible);
    EXPECT_GT(MarginWidth(0), 0);
    EXPECT_EQ(MarginWidth(2), 12);
}

TEST_F(ViewSettingsTest, ExitMaximisedOrMinimisedComesBackSoWithTheNormalRectangle) {
    const std::pair<int, bool (*)(HWND)> cases[] = {
        {SW_SHOWMAXIMIZED, [](HWND w) { return IsZoomed(w) != 0; }},
        {SW_SHOWMINIMIZED, [](HWND w) { return IsIconic(w) != 0; }},
        {SW_SHOWNORMAL, [](HWND w) { return !IsIconic(w) && !IsZoomed(w) && IsWindowVisible(w); }},
    };
    for (auto [show, inState] : cases) {
        SCOPED_TRACE(show);
        ShowWindow(Frame(), SW_RESTORE);
        SetWindowPos(Frame(), nullptr, 40, 30, 600, 500, SWP_NOZORDER);
        const RECT normal = NormalRect();
        ShowWindow(Frame(), show);
        Exit();
        EXPECT_EQ(Stored(s::kShowCmd), static_cast<std::uint32_t>(show));
        EXPECT_EQ(Stored(s::kWplRcNormalPositionRight), static_cast<std::uint32_t>(normal.right));
        StartFrame();
        EXPECT_TRUE(inState(Frame()));
        const RECT restored = NormalRect();
        EXPECT_EQ(restored.left, normal.left);
        EXPECT_EQ(restored.top, normal.top);
        EXPECT_EQ(restored.right, normal.right);
        EXPECT_EQ(restored.bottom, normal.bottom);
    }
}

// The mode takes the caption, the borders and the menu bar off the frame and
// lays it on the monitor it is on, which looks the same on Windows and under
// Wine with or without a window manager; the second command gives all back.
TEST_F(ViewSettingsTest, FullScreenTwiceGivesBackTheEarlierPlacement) {
    // Measured before the display's events are handled: the test display has
    // no window manager, and without one a maximised window does not stay so.
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        ShowWindow(Frame(), SW_RESTORE);
        SetWindowPos(Frame(), nullptr, 50, 60, 700, 500, SWP_NOZORDER);
        if (maximised) ShowWindow(Frame(), SW_MAXIMIZE);
        const RECT before = WindowRect();
        const LONG_PTR styleBefore = GetWindowLongPtrA(Frame(), GWL_STYLE);
        SendMessageA(Frame(), WM_COMMAND, IDM_FULLSCREEN, 0);
        EXPECT_TRUE(App().fullScreen.fullScreen);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(Frame(), MONITOR_DEFAULTTONEAREST), &monitor));
        const RECT &screen = monitor.rcMonitor;
        const RECT full = WindowRect();
        RECT client = {}, editor = {};
        GetClientRect(Frame(), &client);
        MapWindowPoints(Frame(), nullptr, reinterpret_cast<POINT *>(&client), 2);
        GetWindowRect(Editor(), &editor);
        // Window and client area both cover the monitor: no caption, menu
        // bar or border is left, on the screen or off it; the editor spans it.
        EXPECT_EQ(editor.left, screen.left);
        EXPECT_EQ(editor.right, screen.right);
        for (const RECT &rect : {full, client}) {
            EXPECT_EQ(rect.left, screen.left);
            EXPECT_EQ(rect.top, screen.top);
            EXPECT_EQ(rect.right, screen.right);
            EXPECT_EQ(rect.bottom, screen.bottom);
        }
        EXPECT_EQ(GetWindowLongPtrA(Frame(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
        EXPECT_EQ(GetMenu(Frame()), nullptr);
        EXPECT_FALSE(Checked(IDM_FULLSCREEN));
        SendMessageA(Frame(), WM_COMMAND, IDM_FULLSCREEN, 0);
        EXPECT_FALSE(App().fullScreen.fullScreen);
        EXPECT_EQ(IsZoomed(Frame()) != 0, maximised);
        EXPECT_EQ(GetWindowLongPtrA(Frame(), GWL_STYLE), styleBefore);
        EXPECT_EQ(GetMenu(Frame()), App().shell.menu);
        const RECT after = WindowRect();
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
        Pump();
    }
}

// The same with the display's events handled between the steps, as when a
// person uses the window, from a normal window, a maximised one and a normal
// one that was maximised before: leaving the mode gives back exactly the
// placement from before it, the maximised state included. (Checked as the
// command leaves it. Under Wine without a window manager, the display's
// answer to the window's new size can change the maximised state afterwards
// on its own: Wine then follows the window-manager state property of the X
// window, which only a window manager keeps up to date once the window is shown.)
TEST_F(ViewSettingsTest, FullScreenGivesBackThePlacementAfterTheDisplaysEvents) {
    for (bool maximised : {false, true, false}) {
        SCOPED_TRACE(maximised);
        ShowWindow(Frame(), SW_RESTORE);
        Pump();
        SetWindowPos(Frame(), nullptr, 50, 60, 700, 500, SWP_NOZORDER);
        Pump();
        if (maximised) ShowWindow(Frame(), SW_MAXIMIZE);
        Pump();
        WINDOWPLACEMENT before{sizeof(before)};
        ASSERT_TRUE(GetWindowPlacement(Frame(), &before));
        const bool zoomedBefore = IsZoomed(Frame()) != 0;
        Command(IDM_FULLSCREEN);
        Pump();
        ASSERT_TRUE(App().fullScreen.fullScreen);
        SendMessageA(Frame(), WM_COMMAND, IDM_FULLSCREEN, 0);
        EXPECT_FALSE(App().fullScreen.fullScreen);
        WINDOWPLACEMENT after{sizeof(after)};
        ASSERT_TRUE(GetWindowPlacement(Frame(), &after));
        EXPECT_EQ(IsZoomed(Frame()) != 0, zoomedBefore);
        EXPECT_EQ(after.showCmd, before.showCmd);
        EXPECT_EQ(after.rcNormalPosition.left, before.rcNormalPosition.left);
        EXPECT_EQ(after.rcNormalPosition.top, before.rcNormalPosition.top);
        EXPECT_EQ(after.rcNormalPosition.right, before.rcNormalPosition.right);
        EXPECT_EQ(after.rcNormalPosition.bottom, before.rcNormalPosition.bottom);
        Pump();
    }
}

// Without a menu bar the keys still obey the menu's greying: Go to Line does
// nothing on a one-line document, and F11 brings the frame back.
TEST_F(ViewSettingsTest, KeysInFullScreenFollowTheMenuRules) {
    SetText("one line");
    Command(IDM_FULLSCREEN);
    ASSERT_EQ(GetMenu(Frame()), nullptr);
    // Should the dialog open anyway, it is cancelled, so the command comes back.
    std::atomic<bool> dialogSeen{false}, done{false};
    const DWORD thread = GetCurrentThreadId();
    std::thread watcher([&] {
        while (!done) {
            const HWND dialog = FindWindowA("#32770", "Go to Line #");
            if (dialog && GetWindowThreadProcessId(dialog, nullptr) == thread) {
                dialogSeen = true;
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            Sleep(10);
        }
    });
    // As TranslateAccelerator sends a key's command.
    SendMessageA(Frame(), WM_COMMAND, MAKEWPARAM(IDM_GOTOLINE, 1), 0);
    Pump();
    done = true;
    watcher.join();
    EXPECT_FALSE(dialogSeen);
    SendMessageA(Frame(), WM_COMMAND, MAKEWPARAM(IDM_FULLSCREEN, 1), 0);
    EXPECT_FALSE(App().fullScreen.fullScreen);
    EXPECT_EQ(GetMenu(Frame()), App().shell.menu);
}

TEST_F(ViewSettingsTest, ExitInFullScreenStoresThePlacementFromBeforeTheMode) {
    ShowWindow(Frame(), SW_RESTORE);
    SetWindowPos(Frame(), nullptr, 70, 80, 640, 480, SWP_NOZORDER);
    const RECT before = NormalRect();
    const LONG_PTR styleBefore = GetWindowLongPtrA(Frame(), GWL_STYLE);
    Command(IDM_FULLSCREEN);
    Exit();
    EXPECT_FALSE(App().fullScreen.fullScreen);
    EXPECT_EQ(GetWindowLongPtrA(Frame(), GWL_STYLE), styleBefore);
    EXPECT_EQ(GetMenu(Frame()), App().shell.menu);
    EXPECT_EQ(Stored(s::kShowCmd), static_cast<std::uint32_t>(SW_SHOWNORMAL));
    EXPECT_EQ(Stored(s::kRcNormalPositionLeft), static_cast<std::uint32_t>(before.left));
    EXPECT_EQ(Stored(s::kWplRcNormalPositionBottom), static_cast<std::uint32_t>(before.bottom));
    StartFrame();
    const RECT restored = WindowRect();
    EXPECT_EQ(restored.left, before.left);
    EXPECT_EQ(restored.bottom, before.bottom);
    EXPECT_FALSE(App().fullScreen.fullScreen);
}

class StoredPlacementTest : public ViewSettingsTest {
public:
    StoredPlacementTest() { StartWithoutFrame(); }
};

TEST_F(StoredPlacementTest, APlacementOffEveryScreenIsPulledBackOneOnAScreenIsKept) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        RECT stored;
        bool kept;
    };
    const Case cases[] = {
        {{screenWidth + 3000, 100, screenWidth + 3500, 500}, false},
        {{-5000, -4000, -4500, -3600}, false},
        {{-100, -50, 500, 350}, true},  // meets the screen: exactly as stored
        {{100, 100, 600, 500}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.left);
        StorePlacement(c.stored, SW_SHOWNORMAL);
        StartFrame();
        const RECT placed = WindowRect();
        EXPECT_EQ(placed.right - placed.left, c.stored.right - c.stored.left);
        EXPECT_EQ(placed.bottom - placed.top, c.stored.bottom - c.stored.top);
        if (c.kept) {
            EXPECT_EQ(placed.left, c.stored.left);
            EXPECT_EQ(placed.top, c.stored.top);
        } else {
            RECT screen{0, 0, screenWidth, screenHeight}, meet;
            EXPECT_TRUE(IntersectRect(&meet, &placed, &screen));
            EXPECT_GE(placed.left, 0);
            EXPECT_LE(placed.right, screenWidth);
        }
        DestroyFrame();
    }
}

TEST_F(StoredPlacementTest, AShowStateThatIsNotNormalMinimisedOrMaximisedShowsTheWindowNormally) {
    const DWORD showStates[] = {SW_HIDE, 7 /* min, inactive */, 11 /* force minimise */, 99, 0xFFFFFFFF};
    for (DWORD show : showStates) {
        SCOPED_TRACE(show);
        StorePlacement({100, 100, 700, 600}, show);
        StartFrame();
        EXPECT_TRUE(IsWindowVisible(Frame()));
        EXPECT_FALSE(IsIconic(Frame()));
        EXPECT_FALSE(IsZoomed(Frame()));
        DestroyFrame();
    }
    // Absent, or not a number at all.
    StorePlacement({100, 100, 700, 600}, SW_SHOWNORMAL);
    RegDeleteKeyValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, s::kShowCmd);
    StartFrame();
    EXPECT_TRUE(IsWindowVisible(Frame()));
    DestroyFrame();
    SetRaw(s::kShowCmd, REG_SZ, "x", 2);
    StartFrame();
    EXPECT_TRUE(IsWindowVisible(Frame()));
}

TEST_F(StoredPlacementTest, GarbageInTheStoreFallsBackOrIsClampedAndIsWrittenBackSane) {
    StorePlacement({300, 200, 100, 100}, SW_SHOWNORMAL);  // an inverted rectangle
    SetNumber(s::kGeneralTextFontExists, 1);
    SetFace(s::kGeneralTextFontName, std::string(32, 'A'));  // no terminating zero
    SetNumber(s::kGeneralTextFontSize, 10000);
    SetNumber(s::kLinesMarginFontExists, 1);
    SetFace(s::kLinesMarginFontName, std::string("Arial\0", 6));
    SetNumber(s::kLinesMarginFontSize, 0xFFFFFFFF);  // -1
    SetNumber(s::kTabSize, 1000);
    SetNumber(s::kZoom, 0xFFFFFF9C);  // -100
    SetRaw(s::kLinesVisible, REG_SZ, "1", 2);
    SetNumber(s::kFontQuality, 77);
    StartFrame();

    EXPECT_TRUE(IsWindowVisible(Frame()));
    const RECT frame = WindowRect();
    EXPECT_EQ(frame.right - frame.left, 900);  // the creation size, centred
    EXPECT_EQ(frame.bottom - frame.top, 755);
    EXPECT_EQ(StyleFont(STYLE_DEFAULT), std::string(31, 'A'));
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_DEFAULT), 8);
    EXPECT_EQ(StyleFont(STYLE_LINENUMBER), "Arial");
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_LINENUMBER), 8);
    EXPECT_EQ(Sci(SCI_GETTABWIDTH), 8);
    EXPECT_EQ(Sci(SCI_GETZOOM), 0);
    EXPECT_FALSE(App().view.lineNumbersVisible);

    Exit();
    EXPECT_EQ(Stored(s::kGeneralTextFontSize), 8u);
    EXPECT_EQ(Stored(s::kLinesMarginFontSize), 8u);
    EXPECT_EQ(Stored(s::kTabSize), 8u);
    EXPECT_EQ(Stored(s::kZoom), 0u);
    EXPECT_EQ(qf::SettingsStore::ReadTextBytes(qf::SettingsKey, s::kGeneralTextFontName), std::string(31, 'A'));
    EXPECT_GT(Stored(s::kWplRcNormalPositionRight), Stored(s::kRcNormalPositionLeft));
}

TEST_F(StoredPlacementTest, StoredFontsAndQualityReachTheEditor) {
    StorePlacement({100, 100, 700, 600}, SW_SHOWNORMAL);
    SetNumber(s::kGeneralTextFontExists, 1);
    SetFace(s::kGeneralTextFontName, std::string("Arial") + std::string(27, '\0'));
    SetNumber(s::kGeneralTextFontSize, 12);
    SetNumber(s::kGeneralTextFontItalic, 1);
    SetNumber(s::kGeneralTextFontUnderline, 1);
    SetNumber(s::kLinesMarginFontExists, 1);
    SetFace(s::kLinesMarginFontName, std::string("Tahoma") + std::string(26, '\0'));
    SetNumber(s::kLinesMarginFontSize, 9);
    SetNumber(s::kLinesMarginFontBold, 1);
    SetNumber(s::kFontQuality, 4);
    SetNumber(s::kBraceHighlight, 1);
    StartFrame();
    EXPECT_EQ(StyleFont(STYLE_DEFAULT), "Arial");
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_DEFAULT), 12);
    EXPECT_EQ(Sci(SCI_STYLEGETITALIC, STYLE_DEFAULT), 1);
    EXPECT_EQ(Sci(SCI_STYLEGETBOLD, STYLE_DEFAULT), 0);
    EXPECT_EQ(Sci(SCI_STYLEGETUNDERLINE, 0), 1);
    EXPECT_EQ(StyleFont(STYLE_LINENUMBER), "Tahoma");
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_LINENUMBER), 9);
    EXPECT_EQ(Sci(SCI_STYLEGETBOLD, STYLE_LINENUMBER), 1);
    EXPECT_EQ(App().fonts.fontQuality, 4);
    EXPECT_EQ(Sci(SCI_GETFONTQUALITY), SC_EFF_QUALITY_ANTIALIASED);
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_BRACELIGHT), 14);  // two above the stored general size
}
