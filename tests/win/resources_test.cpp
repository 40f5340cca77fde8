// The program's resources as linked into this exe: menu, keyboard table, bookmark picture, toolbar
// strips, icon, manifest, and the version information of quillforge.exe.
#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scintilla.h"
#include "UiFixture.h"
#include "resources/ResourceIds.h"

namespace {

// Passing null to GetModuleHandleA yields the module that started the process, so every resource
// lookup below reads what was linked into this test exe.
HMODULE Self() { return GetModuleHandleA(nullptr); }

// Gives a view over a resource's raw bytes, or an empty view when the resource is not found or
// fails to load; callers treat empty as missing. The view points into the loaded module image, so
// it needs no freeing and stays valid while the module is loaded.
std::string_view ResourceBytes(int id, const char *type) {
    HRSRC found = FindResourceA(Self(), MAKEINTRESOURCEA(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(Self(), found);
    if (!loaded) return {};
    // The length comes from SizeofResource, not from any terminator, so the view covers exactly
    // the bytes stored in the resource.
    return {static_cast<const char *>(LockResource(loaded)), SizeofResource(Self(), found)};
}

// ---------------------------------------------------------------------------------------------
// Menu 100

constexpr int kPopup = -1;
// Minus one and zero mark rows that carry no command of their own; WalkMenu overwrites the id the
// menu API reports with these, so popups and separators compare by kind rather than by whatever
// number they hold.
constexpr int kSeparator = 0;

// One menu item after flattening: depth is the nesting level (0 for the top-level popups), and
// text is stored as loaded, including the tab that separates the label from its shortcut.
struct MenuRow {
    int depth;
    int id;  // a command, kPopup or kSeparator
    std::string text;
};

// Rows are listed in the order WalkMenu visits them: each popup comes first, then all of its
// children at depth plus one, then its next sibling. For example, "Recent &Files" at depth 1 is
// followed by its separator and its Clear item at depth 2, and only then by the depth-1 separator.
// Texts must match byte for byte, including the spaces inside the Save As label.
const std::vector<MenuRow> kMainMenu = {
    {0, kPopup, "&File"},
    {1, IDM_NEW, "&New\tCtrl+N"},
    {1, kSeparator, ""},
    {1, IDM_OPEN, "&Open\tCtrl+O"},
    {1, IDM_SAVE, "&Save\tCtrl+S"},
    {1, IDM_SAVEAS, "&Save As   \tCtrl+Alt+S"},
    {1, IDM_RELOAD, "&Reload"},
    {1, kSeparator, ""},
    {1, kPopup, "Recent &Files"},
    {2, kSeparator, ""},
    {2, IDM_RECENT_CLEAR, "&Clear Recent Files"},
    {1, kSeparator, ""},
    {1, IDM_PAGESETUP, "Page Set&up..."},
    {1, IDM_PRINT, "&Print...\tCtrl+P"},
    {1, kSeparator, ""},
    {1, IDM_EXIT, "E&xit\tAlt+F4"},
    {0, kPopup, "&Edit"},
    {1, IDM_UNDO, "&Undo\tCtrl+Z"},
    {1, IDM_REDO, "&Redo\tCtrl+Y"},
    {1, kSeparator, ""},
    {1, IDM_CUT, "&Cut\tCtrl+X"},
    {1, IDM_COPY, "&Copy\tCtrl+C"},
    {1, IDM_PASTE, "&Paste\tCtrl+V"},
    {1, IDM_DELETE, "&Delete\tDel"},
    {1, IDM_SELECTALL, "&Select All\tCtrl+A"},
    {1, kSeparator, ""},
    {1, IDM_INSERTTAB, "&Insert Tab\tTab"},
    {1, IDM_REMOVETAB, "&Remove Tab\tShift+Tab"},
    {1, IDM_TIMEDATE, "&Insert Time/Date\tCtrl+T"},
    {1, kSeparator, ""},
    {1, IDM_UPPERCASE, "&Upper Case\tCtrl+Shift+U"},
    {1, IDM_LOWERCASE, "&Lower Case\tCtrl+U"},
    {1, IDM_TOGGLECOMMENT, "Toggle &Comment\tCtrl+Q"},
    {1, IDM_COMPLETEWORD, "Complete &Word\tCtrl+Space"},
    {1, kSeparator, ""},
    {1, IDM_EMPTYCLIPBOARD, "&Empty Clipboard\tCtrl+Shift+E"},
    {0, kPopup, "&Search"},
    {1, IDM_FIND, "&Find\tCtrl+F"},
    {1, IDM_FINDNEXT, "&Find Next\tF3"},
    {1, IDM_FINDPREV, "&Find Previous\tShift+F3"},
    {1, kSeparator, ""},
    {1, IDM_REPLACE, "&Replace\tCtrl+H"},
    {1, IDM_FINDINFILES, "Find in &Files...\tCtrl+Shift+F"},
    {1, kSeparator, ""},
    {1, IDM_GOTOLINE, "&Go to line\tCtrl+G"},
    {1, IDM_MATCHBRACE, "&Matching Brace\tCtrl+B"},
    {1, IDM_SELECTTOBRACE, "Select to Matching B&race\tCtrl+Shift+B"},
    {1, IDM_GOTOSYMBOL, "Go to &Symbol...\tCtrl+Shift+O"},
    {1, IDM_GOTODEFINITION, "Go to &Definition\tF12"},
    {1, IDM_NAVIGATE_BACK, "Navigate &Back\tAlt+Left"},
    {1, IDM_NAVIGATE_FORWARD, "Navigate &Forward\tAlt+Right"},
    {1, kSeparator, ""},
    {1, kPopup, "&Bookmarks"},
    {2, IDM_BOOKMARK_TOGGLE, "&Toggle\tCtrl+F4"},
    {2, IDM_BOOKMARK_NEXT, "&Next\tF4"},
    {2, IDM_BOOKMARK_PREV, "&Previous\tShift+F4"},
    {2, IDM_BOOKMARK_CLEARALL, "&Clear All"},
    {0, kPopup, "&View"},
    {1, IDM_LINENUMBERS, "&Line Numbers"},
    {1, IDM_BOOKMARKMARGIN, "&Bookmark Margin"},
    {1, IDM_FOLDERMARGIN, "&Folder Margin"},
    {1, kSeparator, ""},
    {1, IDM_STATUSBAR, "&Status"},
    {1, IDM_TOOLBAR, "&Toolbar"},
    {1, kSeparator, ""},
    {1, IDM_INDENTGUIDE, "&Indent Guide"},
    {1, IDM_WORDWRAP, "&WordWrap"},
    {1, kSeparator, ""},
    {1, IDM_ZOOMIN, "&Zoom++\tCtrl+Mouse Wheel Up"},
    {1, IDM_ZOOMOUT, "&Zoom--\tCtrl+Mouse Wheel Down"},
    {1, kSeparator, ""},
    {1, IDM_SHOWSPECIAL, "&Show Special Characters"},
    {1, IDM_BRACEHIGHLIGHT, "&Brace highlighting"},
    {1, IDM_HIGHLIGHTLINE, "&Highlight Current Line"},
    {1, kSeparator, ""},
    {1, kPopup, "&Folding"},
    {2, IDM_FOLD_TOGGLE, "&Toggle Fold"},
    {2, IDM_FOLD_ALL, "&Fold All"},
    {2, IDM_UNFOLD_ALL, "&Unfold All"},
    {2, kSeparator, ""},
    {2, kPopup, "&Style"},
    {3, IDM_FOLDSTYLE_BOX, "&Box"},
    {3, IDM_FOLDSTYLE_CIRCLE, "&Circle"},
    {3, IDM_FOLDSTYLE_ARROW, "&Arrow"},
    {3, IDM_FOLDSTYLE_SIMPLE, "&Simple"},
    {3, IDM_FOLDSTYLE_ARROWCONT, "&Arrow Continued"},
    {3, IDM_FOLDSTYLE_SIMPLECONT, "&Simple Continued"},
    {1, kSeparator, ""},
    {1, IDM_FULLSCREEN, "&FullScreen Mode\tF11"},
    {0, kPopup, "&Language"},
    {1, IDM_LANG_OFF, "&OFF"},
    {1, IDM_LANG_ASM, "&ASM"},
    {1, IDM_LANG_C, "&C"},
    {1, IDM_LANG_CPP, "&C++"},
    {1, IDM_LANG_VB, "&VB"},
    {1, IDM_LANG_RC, "&RC"},
    {1, kSeparator, ""},
    {1, IDM_EXTENSIONS, "&Extensions"},
    {0, kPopup, "&Settings"},
    {1, kPopup, "&Tab Settings"},
    {2, IDM_TABSIZE, "&Tab Size"},
    {2, IDM_REPLACETABS, "&Replace by Spaces"},
    {2, kPopup, "&Convert Document"},
    {3, IDM_TABS2SPACES, "&Tabs->Spaces"},
    {3, IDM_SPACES2TABS, "&Spaces->Tabs"},
    {1, kSeparator, ""},
    {1, IDM_FONTS, "&Fonts"},
    {1, IDM_INCLUDEFOLDERS, "&Include Folders..."},
    {1, IDM_COMPLETEWHILETYPING, "Complete While &Typing"},
    {0, kPopup, "&Format"},
    {1, kPopup, "&Convert"},
    {2, IDM_EOL_WINDOWS, "&Windows Format"},
    {2, IDM_EOL_UNIX, "&UNIX Format"},
    {2, IDM_EOL_MAC, "&MAC Format"},
    {1, kSeparator, ""},
    {1, IDM_ENC_ANSI, "&Encode in ANSI"},
    {1, IDM_ENC_UTF8, "&Encode in UTF-8"},
    {1, IDM_ENC_UTF8_NOBOM, "UTF-8 &without BOM"},
    {1, IDM_ENC_UCS2BE, "&Encode in UCS-2 BE"},
    {1, IDM_ENC_UCS2LE, "&Encode in UCS-2 LE"},
    {0, kPopup, "&Run"},
    {1, IDM_SHELLRUN, "&Shell Run\tF5"},
    {1, IDM_EXECUTE, "&Execute Command\tF8"},
    {1, IDM_COMMANDLINE, "Command &Line..."},
    {1, kSeparator, ""},
    {1, kPopup, "&Program"},
    {2, IDM_PROGRAM_SELECT, "&Select"},
    {2, IDM_PROGRAM_RUN, "&Run\tF10"},
    {0, kPopup, "&Help"},
    {1, IDM_ABOUT, "&About"},
};

// Renders a row as one line for failure messages. A depth-1 separator, for example, becomes `1
// ---- ""`. Tabs are written as a backslash and a t, so shortcut text is visible. Comparing these
// strings instead of the fields makes gtest print both rows whole when they differ.
std::string Show(const MenuRow &row) {
    std::string text;
    for (char c : row.text) text += c == '\t' ? std::string("\\t") : std::string(1, c);
    return std::to_string(row.depth) + " " +
           (row.id == kPopup ? std::string("popup") : row.id == kSeparator ? std::string("----") : std::to_string(row.id)) +
           " \"" + text + "\"";
}

// Flattens the menu depth first; every item must also start plain: enabled, unchecked, not a radio item.
void WalkMenu(HMENU menu, int depth, std::vector<MenuRow> &rows, std::vector<std::string> &oddStates) {
    // Items are read by position, so the rows keep the menu's own order.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        // Type, state, id, submenu and text come back in one call; MIIM_FTYPE is used together
        // with MIIM_STRING so the text and the type flags can be read side by side.
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // cch is the buffer size in characters. A label longer than 255 characters would come back
        // cut short, and the row comparison would then report it.
        info.cch = sizeof text;
        // An ASSERT inside a void helper returns only from WalkMenu, not from the test. The caller
        // then compares the rows gathered so far, and the size check reports the shortfall.
        ASSERT_TRUE(GetMenuItemInfoA(menu, i, TRUE, &info)) << "item " << i << " at depth " << depth;
        // Every row starts with the id the item reports; the next branch replaces it for
        // separators and popups.
        MenuRow row{depth, static_cast<int>(info.wID), text};
        // The separator test comes first, so a separator is always recorded as kSeparator whatever
        // else its flags say. Whatever id a popup reports is replaced by kPopup.
        if (info.fType & MFT_SEPARATOR) {
            row.id = kSeparator;
        } else if (info.hSubMenu) {
            row.id = kPopup;
        }
        // Separators are exempt because their type is never plain MFT_STRING. Any other item whose
        // state is nonzero (grayed, checked, default) or whose type carries extra flags (radio
        // check, owner draw) is listed as not plain.
        if (row.id != kSeparator && (info.fState != 0 || info.fType != MFT_STRING)) {
            oddStates.push_back(Show(row));
        }
        // The row is appended before the recursion, so a popup always precedes its children,
        // matching the layout of kMainMenu.
        rows.push_back(row);
        // The submenu handle belongs to the loaded menu; DestroyMenu on the top menu in the test
        // releases it together with its parent.
        if (info.hSubMenu) WalkMenu(info.hSubMenu, depth + 1, rows, oddStates);
    }
}

TEST(MainMenu, HasEveryItemInOrderWithItsTextAndNumber) {
    HMENU menu = LoadMenuA(Self(), MAKEINTRESOURCEA(IDR_MAINMENU));
    ASSERT_NE(menu, nullptr);
    std::vector<MenuRow> rows;
    std::vector<std::string> oddStates;
    WalkMenu(menu, 0, rows, oddStates);
    // The rows hold their own copies of the texts, so the menu can be destroyed before the
    // comparison.
    DestroyMenu(menu);

    // The comparison stops at the shorter length, so one extra or missing item shows as the first
    // shifted row. The size check that follows then reports the difference in count.
    for (size_t i = 0; i < rows.size() && i < kMainMenu.size(); ++i) {
        EXPECT_EQ(Show(rows[i]), Show(kMainMenu[i])) << "menu row " << i;
    }
    EXPECT_EQ(rows.size(), kMainMenu.size());
    // PrintToString lists every offending item at once instead of stopping at the first.
    EXPECT_TRUE(oddStates.empty()) << "items not plain at load: " << ::testing::PrintToString(oddStates);
}

TEST(MainMenu, CommandWithoutItemIsAbsent) {
    // The colours dialog has no menu item; these numbers are not in the menu at all.
    HMENU menu = LoadMenuA(Self(), MAKEINTRESOURCEA(IDR_MAINMENU));
    ASSERT_NE(menu, nullptr);
    // With MF_BYCOMMAND, GetMenuState searches submenus too and returns UINT minus one only when
    // no item anywhere carries that command.
    for (int id : {IDM_COLOURS, IDM_INSERTKEY, 108}) {
        EXPECT_EQ(GetMenuState(menu, id, MF_BYCOMMAND), static_cast<UINT>(-1)) << id;
    }
    // The menu comes from LoadMenuA, so it is destroyed here.
    DestroyMenu(menu);
}

// ---------------------------------------------------------------------------------------------
// Accelerator table 49

struct AccelRow {
    // The three fields mirror ACCEL: the modifier and virtual-key flags, the key code, and the
    // command sent when the key matches.
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// Every entry is a virtual-key entry, so a letter such as 'N' stands for the key code of that
// letter's key, not for a typed character.
constexpr BYTE V = FVIRTKEY;
// CopyAcceleratorTableA returns entries in stored order, so this list must follow the resource's
// order. Reordering the resource fails the test even when the same keys remain.
const std::vector<AccelRow> kAccelerators = {
    {V | FCONTROL, 'N', IDM_NEW},
    {V | FCONTROL, 'O', IDM_OPEN},
    {V | FCONTROL, 'S', IDM_SAVE},
    {V | FCONTROL | FALT, 'S', IDM_SAVEAS},
    {V | FCONTROL, 'P', IDM_PRINT},
    {V, VK_F5, IDM_SHELLRUN},
    {V, VK_F8, IDM_EXECUTE},
    {V, VK_F10, IDM_PROGRAM_RUN},
    {V | FCONTROL, 'G', IDM_GOTOLINE},
    {V | FCONTROL, 'F', IDM_FIND},
    {V, VK_F3, IDM_FINDNEXT},
    {V | FSHIFT, VK_F3, IDM_FINDPREV},
    {V | FCONTROL, 'H', IDM_REPLACE},
    {V, VK_F11, IDM_FULLSCREEN},
    {V | FCONTROL, 'T', IDM_TIMEDATE},
    {V, VK_F1, IDM_ABOUT},
    {V, VK_INSERT, IDM_INSERTKEY},
    {V, VK_F4, IDM_BOOKMARK_NEXT},
    {V | FSHIFT, VK_F4, IDM_BOOKMARK_PREV},
    {V | FCONTROL, VK_F4, IDM_BOOKMARK_TOGGLE},
    {V | FCONTROL | FSHIFT, 'E', IDM_EMPTYCLIPBOARD},
    {V | FCONTROL, 'Q', IDM_TOGGLECOMMENT},
    {V | FCONTROL, 'B', IDM_MATCHBRACE},
    {V | FCONTROL | FSHIFT, 'B', IDM_SELECTTOBRACE},
    {V | FCONTROL | FSHIFT, 'O', IDM_GOTOSYMBOL},
    {V, VK_F12, IDM_GOTODEFINITION},
    {V | FCONTROL | FSHIFT, 'F', IDM_FINDINFILES},
    {V | FALT, VK_LEFT, IDM_NAVIGATE_BACK},
    {V | FALT, VK_RIGHT, IDM_NAVIGATE_FORWARD},
    {V | FCONTROL, VK_SPACE, IDM_COMPLETEWORD},
};

// fVirt is printed in hex. For instance, V | FCONTROL with 'N' gives "fVirt 0x09 key 0x4E cmd "
// followed by the command number, because FVIRTKEY is 1 and FCONTROL is 8.
std::string Show(const AccelRow &row) {
    char text[64];
    std::snprintf(text, sizeof text, "fVirt 0x%02X key 0x%02X cmd %u", row.fVirt, row.key, row.cmd);
    return text;
}

TEST(Accelerators, TableHoldsExactlyTheListedKeys) {
    HACCEL table = LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    // A null buffer makes CopyAcceleratorTableA return the number of entries, which sizes the
    // vector. The second call fills the vector and must report the same count.
    std::vector<ACCEL> entries(CopyAcceleratorTableA(table, nullptr, 0));
    ASSERT_EQ(CopyAcceleratorTableA(table, entries.data(), static_cast<int>(entries.size())),
              static_cast<int>(entries.size()));
    // The entries are copies, so the table can be destroyed before the comparison.
    DestroyAcceleratorTable(table);

    // Same approach as the menu: compare up to the shorter list, then check the counts separately.
    for (size_t i = 0; i < entries.size() && i < kAccelerators.size(); ++i) {
        EXPECT_EQ(Show({entries[i].fVirt, entries[i].key, entries[i].cmd}), Show(kAccelerators[i])) << "entry " << i;
    }
    EXPECT_EQ(entries.size(), kAccelerators.size());
}

// A key is turned into a command only when its modifiers match an entry exactly; everything else
// (Shift+Insert and Ctrl+Insert above all) goes on to the editor.
struct KeyCase {
    const char *name;
    WORD key;
    // The modifiers held down while the key is pressed. The test turns each of them into both the
    // generic and the left-hand key byte of a faked keyboard state.
    bool ctrl, shift, alt;
    int command;  // 0: not taken
};

// Each key is tried with and without extra modifiers, because an entry must fire only on its exact
// set. Ctrl+Shift+S has no entry and must pass through, even though Ctrl+S and Ctrl+Alt+S do have
// entries. Ctrl+Shift+U and Ctrl+Z show a shortcut in the menu but have no table entry, so they
// too must reach the editor.
const KeyCase kKeyCases[] = {
    {"Insert", VK_INSERT, false, false, false, IDM_INSERTKEY},
    {"Shift+Insert", VK_INSERT, false, true, false, 0},
    {"Ctrl+Insert", VK_INSERT, true, false, false, 0},
    {"Ctrl+S", 'S', true, false, false, IDM_SAVE},
    {"Ctrl+Alt+S", 'S', true, false, true, IDM_SAVEAS},
    {"Ctrl+Shift+S", 'S', true, true, false, 0},
    {"S", 'S', false, false, false, 0},
    {"F3", VK_F3, false, false, false, IDM_FINDNEXT},
    {"Shift+F3", VK_F3, false, true, false, IDM_FINDPREV},
    {"Ctrl+F3", VK_F3, true, false, false, 0},
    {"F4", VK_F4, false, false, false, IDM_BOOKMARK_NEXT},
    {"Shift+F4", VK_F4, false, true, false, IDM_BOOKMARK_PREV},
    {"Ctrl+F4", VK_F4, true, false, false, IDM_BOOKMARK_TOGGLE},
    {"Alt+F4", VK_F4, false, false, true, 0},
    {"Ctrl+Shift+E", 'E', true, true, false, IDM_EMPTYCLIPBOARD},
    {"Ctrl+E", 'E', true, false, false, 0},
    {"Ctrl+T", 'T', true, false, false, IDM_TIMEDATE},
    {"Ctrl+Shift+U", 'U', true, true, false, 0},
    {"Ctrl+Z", 'Z', true, false, false, 0},
    {"Tab", VK_TAB, false, false, false, 0},
    {"Ctrl+Q", 'Q', true, false, false, IDM_TOGGLECOMMENT},
    {"Ctrl+B", 'B', true, false, false, IDM_MATCHBRACE},
    {"Ctrl+Shift+B", 'B', true, true, false, IDM_SELECTTOBRACE},
    {"Ctrl+O", 'O', true, false, false, IDM_OPEN},
    {"Ctrl+Shift+O", 'O', true, true, false, IDM_GOTOSYMBOL},
    {"F12", VK_F12, false, false, false, IDM_GOTODEFINITION},
    {"Shift+F12", VK_F12, false, true, false, 0},
    {"Ctrl+Shift+F", 'F', true, true, false, IDM_FINDINFILES},
    {"Ctrl+Alt+F", 'F', true, false, true, 0},
    // Alt+Shift+Left/Right stay the editor's rectangular selection.
    {"Alt+Left", VK_LEFT, false, false, true, IDM_NAVIGATE_BACK},
    {"Alt+Right", VK_RIGHT, false, false, true, IDM_NAVIGATE_FORWARD},
    {"Alt+Shift+Left", VK_LEFT, false, true, true, 0},
    {"Ctrl+Left", VK_LEFT, true, false, false, 0},
    {"Left", VK_LEFT, false, false, false, 0},
    {"Ctrl+Space", VK_SPACE, true, false, false, IDM_COMPLETEWORD},
    {"Space", VK_SPACE, false, false, false, 0},
    {"Ctrl+Shift+Space", VK_SPACE, true, true, false, 0},
};

// Zero means no WM_COMMAND arrived since the last reset; the test clears it before each case.
int g_lastCommand = 0;

// A successful TranslateAcceleratorA sends WM_COMMAND straight to this procedure before it
// returns, so the command id is recorded in time for the check that follows; LOWORD of wParam
// holds the id.
LRESULT CALLBACK RecordCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_lastCommand = LOWORD(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Accelerators, MatchModifierKeysExactly) {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = RecordCommand;
    cls.hInstance = Self();
    cls.lpszClassName = "QfAcceleratorProbe";
    // The result is ignored. If the class is already registered in this process, the registration
    // fails but CreateWindowA still finds the class by its name.
    RegisterClassA(&cls);
    // The window is never shown; TranslateAcceleratorA only needs a target to send WM_COMMAND to.
    HWND window = CreateWindowA(cls.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                Self(), nullptr);
    ASSERT_NE(window, nullptr);
    HACCEL table = LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);

    // The thread's real key state is saved here and restored after the loop, so the faked
    // modifiers do not leak into later tests on this thread.
    BYTE saved[256];
    ASSERT_TRUE(GetKeyboardState(saved));
    for (const KeyCase &c : kKeyCases) {
        // Every key starts up, so only the listed modifiers count as down; 0x80 is the high bit
        // that marks a key as pressed.
        BYTE keys[256] = {};
        if (c.ctrl) keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
        if (c.shift) keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        if (c.alt) keys[VK_MENU] = keys[VK_LMENU] = 0x80;
        // Modifier matching reads this thread's key state rather than the message, so the state
        // must be set before each translation.
        ASSERT_TRUE(SetKeyboardState(keys));
        // The system sends a key pressed with Alt alone as a "system" key.
        MSG msg = {window, static_cast<UINT>(c.alt && !c.ctrl ? WM_SYSKEYDOWN : WM_KEYDOWN), c.key,
                   c.alt ? (1 | (1 << 29)) : 1, 0, {0, 0}};
        // Cleared here so that a case which should not fire cannot pass on the previous case's
        // command.
        g_lastCommand = 0;
        // A nonzero return means the message was turned into a command.
        const bool taken = TranslateAcceleratorA(window, table, &msg) != 0;
        // Two checks: the key must be taken exactly when a command is expected, and the command
        // delivered must be the listed one.
        EXPECT_EQ(taken, c.command != 0) << c.name;
        EXPECT_EQ(g_lastCommand, c.command) << c.name;
    }
    // Restores what was saved before the loop; the result is not checked, so a failure here does
    // not fail the test.
    SetKeyboardState(saved);
    DestroyAcceleratorTable(table);
    DestroyWindow(window);
}

// ---------------------------------------------------------------------------------------------
// The bookmark picture, RAW 55: XPM text as the editor's reader takes it (the C-array form,
// one character per pixel, colours as #RRGGBB, any other colour value transparent).

struct Xpm {
    // The identifier between the '*' after "char" and the '[' of the array declaration, with
    // leading spaces removed.
    std::string name;
    int width = 0, height = 0;
    // Keyed by the one-character pixel code used in the rows.
    std::map<char, std::optional<COLORREF>> colours;  // nullopt: transparent
    // One string per pixel row. After a successful parse each row is exactly width characters long
    // and uses only codes defined in colours.
    std::vector<std::string> rows;
};

// Returns an error text, or empty when the picture is well formed.
std::string ParseXpm(std::string_view text, Xpm &xpm) {
    // The text must begin with this exact nine-character comment, so any leading whitespace or
    // byte-order mark fails.
    if (text.substr(0, 9) != "/* XPM */") return "does not start with the XPM comment";
    // The name is taken from the first '*' after the first "char" up to the next '['.
    const size_t star = text.find('*', text.find("char"));
    const size_t bracket = text.find('[', star);
    if (text.find("char") == std::string_view::npos || star == std::string_view::npos ||
        bracket == std::string_view::npos)
        return "no array declaration";
    // Only leading spaces are trimmed. A space before the '[' would stay in the name and fail the
    // name check.
    std::string_view name = text.substr(star + 1, bracket - star - 1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    xpm.name = std::string(name);

    // Like the editor's reader, every double quote counts, wherever it stands.
    std::vector<std::string> strings;
    // Each string runs from one quote to the next, and the search resumes after the closing quote.
    // Quotes inside C comments therefore count too, and no escapes are understood.
    for (size_t open = text.find('"'); open != std::string_view::npos; open = text.find('"', open)) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) return "unterminated string";
        strings.emplace_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    // At least the header string must be present before the header fields are read.
    if (strings.empty()) return "no strings";
    // The header gives width, height, number of colours and characters per pixel; "16 16 3 1", for
    // example, is a 16-by-16 picture with three colour lines. Only these four fields are read, so
    // anything after them is ignored.
    std::istringstream header(strings[0]);
    int colours = 0, charsPerPixel = 0;
    if (!(header >> xpm.width >> xpm.height >> colours >> charsPerPixel)) return "bad header " + strings[0];
    if (charsPerPixel != 1) return "more than one character per pixel";
    // The count must be exact: one header, the colour lines, then one string per row. A 16-by-16
    // picture with three colours needs 1 + 3 + 16 = 20 strings, and any extra quoted text fails.
    if (strings.size() != static_cast<size_t>(1 + colours + xpm.height))
        return "expected " + std::to_string(1 + colours + xpm.height) + " strings, found " +
               std::to_string(strings.size());
    for (int i = 1; i <= colours; ++i) {
        const std::string &def = strings[i];
        // A colour line is the code character, a space, 'c', a space, and then the value from
        // index 4 on. A line shorter than 5 characters cannot hold a value.
        if (def.size() < 5 || def.compare(1, 3, " c ") != 0) return "bad colour line " + def;
        // A code defined twice is rejected instead of being overwritten.
        if (xpm.colours.count(def[0])) return "colour code used twice: " + def;
        if (def[4] == '#') {
            unsigned r, g, b;
            // "#RRGGBB" is seven characters, so the whole line is exactly 11. The sscanf call
            // reads three two-digit hex pairs, so "r c #FF0000" becomes RGB(255, 0, 0).
            if (def.size() != 11 || std::sscanf(def.c_str() + 5, "%2x%2x%2x", &r, &g, &b) != 3)
                return "bad colour value " + def;
            xpm.colours[def[0]] = RGB(r, g, b);
        } else if (def.substr(4) == "None") {
            xpm.colours[def[0]] = std::nullopt;
        } else {
            return "colour neither #RRGGBB nor None: " + def;
        }
    }
    for (int y = 0; y < xpm.height; ++y) {
        const std::string &row = strings[1 + colours + y];
        // Each row must be exactly width characters long, because each character is one pixel.
        if (static_cast<int>(row.size()) != xpm.width) return "row " + std::to_string(y) + " has a wrong length";
        for (char c : row)
            if (!xpm.colours.count(c)) return std::string("undefined pixel code '") + c + "'";
        // Rows are kept only after every pixel code in them has been checked against the colour
        // table.
        xpm.rows.push_back(row);
    }
    // An empty string means success, and the tests compare the result with "" so the error text is
    // printed on failure.
    return {};
}

// The result is nullopt for a transparent pixel. x and y are not checked against the size, so
// callers keep to 0..width-1 and 0..height-1. Codes were checked during parsing, so at() finds
// every one.
std::optional<COLORREF> PixelOf(const Xpm &xpm, int x, int y) { return xpm.colours.at(xpm.rows[y][x]); }

TEST(BookmarkPicture, IsA16By16XpmNamedBreakpoint) {
    std::string_view text = ResourceBytes(IDR_BOOKMARK_XPM, "RAW");
    ASSERT_FALSE(text.empty());
    Xpm xpm;
    const std::string error = ParseXpm(text, xpm);
    ASSERT_EQ(error, "");
    EXPECT_EQ(xpm.name, "breakpoint_xpm");
    EXPECT_EQ(xpm.width, 16);
    EXPECT_EQ(xpm.height, 16);
    int transparent = 0;
    // Counts the colour entries declared "None"; exactly one transparent code is expected.
    for (const auto &entry : xpm.colours) transparent += !entry.second.has_value();
    EXPECT_EQ(transparent, 1);
}

TEST(BookmarkPicture, ShowsARedDiamondWithADarkRimOnAClearGround) {
    Xpm xpm;
    ASSERT_EQ(ParseXpm(ResourceBytes(IDR_BOOKMARK_XPM, "RAW"), xpm), "");
    // Guards the indexing below, which assumes sixteen rows.
    ASSERT_EQ(xpm.rows.size(), 16u);
    // Sum of the three channels, from 0 to 765, used to compare how dark two colours are.
    auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    // Clear corners, a diamond that is symmetric both ways, wider in the middle row than at the top.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Drawn and clear pixels must mirror left to right (x against 15 - x) and top to
            // bottom (y against 15 - y).
            EXPECT_EQ(PixelOf(xpm, x, y).has_value(), PixelOf(xpm, 15 - x, y).has_value()) << x << "," << y;
            EXPECT_EQ(PixelOf(xpm, x, y).has_value(), PixelOf(xpm, x, 15 - y).has_value()) << x << "," << y;
        }
    // The two inner points lie just outside the diamond. Row 3 has half width 4, so its first
    // drawn column is 4 and column 3 is clear; row 12 mirrors row 3, so column 12 is clear.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {3, 3}, {12, 12}})
        EXPECT_FALSE(PixelOf(xpm, x, y).has_value()) << x << "," << y;
    for (int y = 0; y < 16; ++y) {
        // first becomes the leftmost drawn column of the row.
        int first = 0;
        while (first < 16 && !PixelOf(xpm, first, y)) ++first;
        ASSERT_LT(first, 16) << "row " << y << " is empty";
        // Half width grows by one per row in the top half and shrinks in the bottom half: row 0
        // gives 1 (columns 7 and 8), rows 7 and 8 give 8 (the full width), row 15 gives 1. Since
        // first must equal 8 minus the half width, row 0 must start at column 7.
        const int expectedHalfWidth = y < 8 ? y + 1 : 16 - y;
        EXPECT_EQ(8 - first, expectedHalfWidth) << "row " << y;
        // The rim is dark red: red only, and darker than the body next to the centre.
        const COLORREF rim = *PixelOf(xpm, first, y);
        // Red must exceed twice the sum of green and blue. For example, (128, 20, 20) passes,
        // because 128 is more than 80.
        EXPECT_GT(GetRValue(rim), 2 * (GetGValue(rim) + GetBValue(rim))) << "row " << y;
        // Each row's rim must be darker than the body pixel at (7, 8), beside the centre.
        EXPECT_LT(brightness(rim), brightness(*PixelOf(xpm, 7, 8))) << "row " << y;
    }
    // Points in the middle of the diamond, which must be body colour.
    for (auto [x, y] : {std::pair{7, 7}, {8, 7}, {7, 8}, {8, 8}, {6, 9}, {9, 6}}) {
        const COLORREF body = *PixelOf(xpm, x, y);
        // The body must be bright red: red above 120 and more than twice each of the other two
        // channels.
        EXPECT_GT(GetRValue(body), 120) << x << "," << y;
        EXPECT_GT(GetRValue(body), 2 * GetGValue(body)) << x << "," << y;
        EXPECT_GT(GetRValue(body), 2 * GetBValue(body)) << x << "," << y;
    }
}

// The larger pictures for higher DPIs show the same diamond: square, symmetric both ways, clear
// corners, a dark red rim and a red body, as wide in the middle row as the picture.
TEST(BookmarkPicture, LargerSizesShowTheSameDiamond) {
    // The same checks run for the 24- and 32-pixel resources.
    for (const auto [id, size] : {std::pair{IDR_BOOKMARK_XPM_24, 24}, std::pair{IDR_BOOKMARK_XPM_32, 32}}) {
        Xpm xpm;
        ASSERT_EQ(ParseXpm(ResourceBytes(id, "RAW"), xpm), "") << size;
        EXPECT_EQ(xpm.name, "breakpoint_xpm");
        ASSERT_EQ(xpm.width, size);
        ASSERT_EQ(xpm.height, size);
        // mid is 12 for the 24-pixel picture and 16 for the 32-pixel one; last is the index of the
        // final row or column.
        const int last = size - 1, mid = size / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                EXPECT_EQ(PixelOf(xpm, x, y).has_value(), PixelOf(xpm, last - x, y).has_value()) << size << ": " << x << "," << y;
                EXPECT_EQ(PixelOf(xpm, x, y).has_value(), PixelOf(xpm, x, last - y).has_value()) << size << ": " << x << "," << y;
            }
        // size / 5 uses integer division: 4 for 24 pixels and 6 for 32, points that lie outside
        // the diamond.
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}, {size / 5, size / 5}})
            EXPECT_FALSE(PixelOf(xpm, x, y).has_value()) << size << ": " << x << "," << y;
        // The middle row must reach column 0, so the diamond is as wide there as the picture.
        EXPECT_TRUE(PixelOf(xpm, 0, mid).has_value()) << size;
        const COLORREF rim = *PixelOf(xpm, 0, mid);
        const COLORREF body = *PixelOf(xpm, mid, mid);
        EXPECT_GT(GetRValue(rim), 2 * (GetGValue(rim) + GetBValue(rim))) << size;
        EXPECT_GT(GetRValue(body), 120) << size;
        EXPECT_GT(GetRValue(body), 2 * GetGValue(body)) << size;
        // The rim must be darker than the body, by channel sum.
        EXPECT_LT(GetRValue(rim) + GetGValue(rim) + GetBValue(rim), GetRValue(body) + GetGValue(body) + GetBValue(body))
            << size;
    }
}

// The editor draws the resource's bytes, handed over as they are, pixel for pixel.
TEST(BookmarkPicture, EditorDrawsItAsParsed) {
    Xpm xpm;
    std::string_view bytes = ResourceBytes(IDR_BOOKMARK_XPM, "RAW");
    ASSERT_EQ(ParseXpm(bytes, xpm), "");

    Scintilla_RegisterClasses(Self());  // may already be registered: then this reports failure harmlessly
    // The popup is never shown; WM_PRINTCLIENT below paints it into a memory DC instead.
    HWND editor = CreateWindowExA(0, "Scintilla", "", WS_POPUP, 0, 0, 200, 80, nullptr, nullptr, Self(), nullptr);
    ASSERT_NE(editor, nullptr);
    constexpr COLORREF kGround = RGB(0, 255, 0);  // not a colour of the picture
    SendMessageA(editor, SCI_STYLESETSIZE, STYLE_DEFAULT, 24);  // lines taller than the picture
    // STYLECLEARALL copies the default style to every style. It must run before the line-number
    // background is set, or it would reset that background.
    SendMessageA(editor, SCI_STYLECLEARALL, 0, 0);
    SendMessageA(editor, SCI_STYLESETBACK, STYLE_LINENUMBER, kGround);
    // Margin 0 gets zero width so margin 1 starts at x = 0, which the search below relies on.
    // Margin 2 is hidden as well, and margin 1 is exactly the picture's width.
    SendMessageA(editor, SCI_SETMARGINWIDTHN, 0, 0);
    SendMessageA(editor, SCI_SETMARGINTYPEN, 1, SC_MARGIN_SYMBOL);
    SendMessageA(editor, SCI_SETMARGINWIDTHN, 1, 16);
    SendMessageA(editor, SCI_SETMARGINWIDTHN, 2, 0);
    // Marker 1 is defined from the resource bytes directly, with no copy or conversion.
    SendMessageA(editor, SCI_MARKERDEFINEPIXMAP, 1, reinterpret_cast<LPARAM>(bytes.data()));
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("line\r\n"));
    SendMessageA(editor, SCI_MARKERADD, 0, 1);
    // The height of a line, which bounds the vertical search for the picture.
    const int lineHeight = static_cast<int>(SendMessageA(editor, SCI_TEXTHEIGHT, 0, 0));
    // The picture must fit inside one line for the search below to find it.
    ASSERT_GE(lineHeight, 16);

    // A screen-compatible bitmap makes GetPixel return colours in the same COLORREF form that
    // PixelOf yields.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 80);
    // The screen DC is needed only to create the compatible DC and bitmap, so it is released at
    // once.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Makes the editor paint its client area into the memory DC.
    SendMessageA(editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);

    // Find where the picture landed in the margin of the first line, then compare every pixel.
    auto matchesAt = [&](int left, int top) {
        // Compares the 16-by-16 block at (left, top); a transparent pixel must show the margin
        // ground kGround.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (GetPixel(dc, left + x, top + y) != PixelOf(xpm, x, y).value_or(kGround)) return false;
        return true;
    };
    bool found = false;
    // Where the picture sits vertically within the line is not fixed, so every top where sixteen
    // rows fit inside the first line is tried; the left edge stays at 0.
    for (int top = 0; top + 16 <= lineHeight && !found; ++top) found = matchesAt(0, top);
    EXPECT_TRUE(found) << "the margin does not show the picture; centre pixel is 0x" << std::hex
                       << GetPixel(dc, 8, lineHeight / 2);

    // The original bitmap is selected back before the strip's bitmap and the DC are deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(editor);
}

// ---------------------------------------------------------------------------------------------
// The toolbar strips: bitmap 51 (16 pixels) and the larger strips 52 (24) and 53 (32) for higher
// DPIs hold the same thirty pictures in the same order, #C0C0C0 transparent.

struct StripPicture {
    double drawn = 0;            // share of the picture's pixels that are drawn
    double red = 0, green = 0, blue = 0;  // mean colour of the drawn pixels
};

// Returns thirty entries, or an empty vector when the bitmap is missing or not the expected shape;
// the caller asserts on the size.
std::vector<StripPicture> ReadStrip(int id, int size) {
    std::vector<StripPicture> pictures;
    // LR_CREATEDIBSECTION keeps the image as a DIB section, so bmBits points at pixel memory that
    // can be read directly.
    const auto bitmap = static_cast<HBITMAP>(LoadImageA(Self(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return pictures;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    // Thirty pictures side by side in one row, at 32 bits per pixel. A 24-pixel strip must
    // therefore be 720 by 24.
    if (info.bmWidth != 30 * size || info.bmHeight != size || info.bmBitsPixel != 32) {
        DeleteObject(bitmap);
        return pictures;
    }
    const auto *bits = static_cast<const BYTE *>(info.bmBits);
    for (int p = 0; p < 30; ++p) {
        StripPicture picture;
        int drawn = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Pixels are stored blue, green, red, then one unused byte. Every row of a picture
                // is summed, so it does not matter whether the rows are stored top-down or
                // bottom-up.
                const BYTE *pixel = bits + y * info.bmWidthBytes + (p * size + x) * 4;
                // Pixels of the background colour #C0C0C0 count as transparent and are left out of
                // both the share and the mean.
                if (pixel[0] == 0xC0 && pixel[1] == 0xC0 && pixel[2] == 0xC0) continue;
                ++drawn;
                picture.blue += pixel[0];
                picture.green += pixel[1];
                picture.red += pixel[2];
            }
        // A picture with nothing drawn keeps a mean colour of zero and avoids a division by zero.
        if (drawn > 0) {
            picture.red /= drawn;
            picture.green /= drawn;
            picture.blue /= drawn;
        }
        // The share of the square that is drawn, from 0 to 1.
        picture.drawn = static_cast<double>(drawn) / (size * size);
        pictures.push_back(picture);
    }
    DeleteObject(bitmap);
    return pictures;
}

TEST(ToolbarStrips, LargerStripsHoldTheSamePicturesInTheSameOrder) {
    const std::vector<StripPicture> base = ReadStrip(IDB_TOOLBAR, 16);
    ASSERT_EQ(base.size(), 30u);
    for (const auto [id, size] : {std::pair{IDB_TOOLBAR_24, 24}, std::pair{IDB_TOOLBAR_32, 32}}) {
        const std::vector<StripPicture> strip = ReadStrip(id, size);
        ASSERT_EQ(strip.size(), 30u) << "strip " << id << " is not thirty " << size << "-pixel pictures";
        for (int p = 0; p < 30; ++p) {
            // The same shape (as much of the square drawn) in the same colours.
            EXPECT_NEAR(strip[p].drawn, base[p].drawn, 0.08) << size << " picture " << p;
            EXPECT_NEAR(strip[p].red, base[p].red, 25) << size << " picture " << p;
            EXPECT_NEAR(strip[p].green, base[p].green, 25) << size << " picture " << p;
            EXPECT_NEAR(strip[p].blue, base[p].blue, 25) << size << " picture " << p;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Icon 50

#pragma pack(push, 2)
struct IconGroupEntry {
    // Matches the layout of an icon group entry. Packing to 2 makes it 14 bytes, so entries can be
    // indexed by sizeof.
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(ProgramIcon, LoadsInEachDrawnSize) {
    EXPECT_NE(LoadIconA(Self(), MAKEINTRESOURCEA(IDI_QUILLFORGE)), nullptr);

    // 14 is the resource type number for icon groups.
    std::string_view group = ResourceBytes(IDI_QUILLFORGE, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    // The group header is three WORDs, and the entry count sits at byte offset 4.
    ASSERT_GE(group.size(), 6u);
    const WORD count = *reinterpret_cast<const WORD *>(group.data() + 4);
    // The total must be exact: three sizes give 6 + 3 × 14 = 48 bytes.
    ASSERT_EQ(group.size(), 6u + count * sizeof(IconGroupEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        IconGroupEntry entry;
        // Copied out, not cast, because the entries sit at 2-byte alignment inside the resource.
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        sizes.push_back(entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitCount, 32);
    }
    // The group must list exactly these sizes, in this order.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));

    for (int size : sizes) {
        HICON icon = static_cast<HICON>(
            LoadImageA(Self(), MAKEINTRESOURCEA(IDI_QUILLFORGE), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm = {};
        GetObjectA(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        // GetIconInfo creates bitmaps that the caller owns, so both are deleted here.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// ---------------------------------------------------------------------------------------------
// Manifest

TEST(Manifest, AsksForCommonControls6AndKeepsTheAnsiCodePage) {
    // The manifest is resource 1 of type 24.
    std::string_view text = ResourceBytes(1, MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string_view::npos);
    EXPECT_NE(text.find("level=\"asInvoker\""), std::string_view::npos);
    // With no activeCodePage setting, the process keeps the system's ANSI code page.
    EXPECT_EQ(text.find("activeCodePage"), std::string_view::npos);

    // The manifest is in force: the common controls the process loads are the side-by-side version 6.
    HMODULE controls = LoadLibraryA("comctl32.dll");
    ASSERT_NE(controls, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(controls, path, sizeof path);
    // Lowercased so the path checks below match regardless of case.
    CharLowerA(path);
    EXPECT_NE(std::string(path).find("\\winsxs\\"), std::string::npos) << path;
    EXPECT_NE(std::string(path).find("common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
    ACTCTX_SECTION_KEYED_DATA redirect = {};
    redirect.cbSize = sizeof redirect;
    // Flags 0 and a null GUID search the active activation context; success means that context
    // redirects comctl32.dll.
    EXPECT_TRUE(FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, "comctl32.dll",
                                         &redirect));
    FreeLibrary(controls);
}

TEST(Manifest, DeclaresPerMonitorDpiAwarenessAndIsInForce) {
    std::string_view text = ResourceBytes(1, MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
    // The exact element text must appear in the manifest.
    EXPECT_NE(text.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string_view::npos);
    EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string_view::npos);
    // Where the system can tell, the process is aware of each monitor's DPI.
    using GetContext = HANDLE(WINAPI *)();
    using GetAwareness = int(WINAPI *)(HANDLE);
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    // Both functions are looked up at run time, so the awareness check is simply skipped on
    // systems that lack them.
    const auto getContext = reinterpret_cast<GetContext>(reinterpret_cast<void *>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto getAwareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void *>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    if (getContext && getAwareness) EXPECT_EQ(getAwareness(getContext()), 2 /* DPI_AWARENESS_PER_MONITOR_AWARE */);
    EXPECT_TRUE(IsProcessDPIAware());
}

// ---------------------------------------------------------------------------------------------
// Version information, read back from quillforge.exe as Explorer reads it.

TEST(VersionInfo, TheExeNamesProductCompanyAndVersion) {
    const std::string exe = qftest::ProgramExePath();
    DWORD ignored = 0;
    // A size of 0 means the file has no version resource, or could not be read.
    const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << exe << " has no version information";
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed-size version block.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG(0, 1) puts 1 in the high word and 0 in the low word. With the same value in both
    // halves, the version reads 1.0.1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));  // .1.0
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    struct Translation {
        WORD language, codePage;
    } *translations = nullptr;
    // Translation holds language and code-page pairs, and the first pair names the string block to
    // read.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                               &length));
    ASSERT_GE(length, sizeof(Translation));
    char block[64];
    // Each number is written as four lowercase hex digits; language 0x0409 with code page 0x04b0,
    // for example, gives "\\StringFileInfo\\040904b0\\".
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translations->language, translations->codePage);
    const std::pair<const char *, const char *> strings[] = {
        {"ProductName", "Quillforge"},
        {"FileDescription", "Quillforge source editor"},
        {"CompanyName", "Nettlebar"},
        {"FileVersion", "1.0.1"},
        {"ProductVersion", "1.0.1"},
        {"OriginalFilename", "quillforge.exe"},
    };
    for (const auto &[name, expected] : strings) {
        char *value = nullptr;
        const std::string path = std::string(block) + name;
        // Each name is looked up under the translation's block, and its value must match exactly.
        ASSERT_TRUE(VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void **>(&value), &length)) << name;
        EXPECT_STREQ(value, expected) << name;
    }
}

}  // namespace
