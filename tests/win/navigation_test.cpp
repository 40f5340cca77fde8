// Recent files, Toggle Comment, matching brace, Go to Symbol and Go to
// Definition in the real frame and editor.
#include "UiFixture.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "document/FileCommands.h"
#include "document/RecentFiles.h"
#include "resources/ResourceIds.h"
#include "resources/SearchIds.h"
#include "settings/SettingsNames.h"

using namespace qftest;
namespace s = qf::settings;

namespace {

// A selection as the editor reports it, anchor first and caret second, so a backward selection
// compares unequal to the same range made forwards. The defaulted equality lets each case compare
// both ends at once.
struct Selection {
    sptr_t anchor, caret;
    bool operator==(const Selection &) const = default;
};
// Prints a selection as anchor..caret, so a failed comparison shows both ends; for example 8..1 is
// a selection made from 8 back to 1.
std::ostream &operator<<(std::ostream &out, const Selection &sel) { return out << sel.anchor << ".." << sel.caret; }

}  // namespace

class NavigationTest : public UiTest {
protected:
    // Reads the anchor and the caret in the order of Selection's fields.
    Selection Sel() { return {Sci(SCI_GETANCHOR), Sci(SCI_GETCURRENTPOS)}; }
    // The selection's start and end are ordered whichever side the caret is on, so end - start is
    // never negative.
    std::string SelectedText() {
        const sptr_t start = Sci(SCI_GETSELECTIONSTART), end = Sci(SCI_GETSELECTIONEND);
        return Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
    // The frame has to end inside the WM_CLOSE send for the assert to pass. The flag is then
    // cleared so that a later Exit, after StartFrame, is checked afresh.
    void Exit() {
        SendMessageA(Frame(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(exited);
        exited = false;
    }
    // File > Recent Files as the menu shows it after opening: the popup's state and its item texts.
    struct RecentMenu {
        // Whether the Recent Files item of the File menu is greyed.
        bool grey = false;
        std::vector<std::string> items;  // texts, separators as "-"
        bool clearGrey = false;
    };
    // WM_INITMENU comes first, so the frame fills and greys the menu as it would before showing
    // it. Every popup under File is read: the flags come from the last one found and the texts of
    // all are appended, so the result is exact only while Recent Files is File's one popup.
    RecentMenu OpenRecentMenu() {
        SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0);
        const HMENU file = GetSubMenu(App().shell.menu, 0);
        RecentMenu result;
        for (int position = 0; position < GetMenuItemCount(file); position++) {
            const HMENU recent = GetSubMenu(file, position);
            if (!recent) continue;
            result.grey = (GetMenuState(file, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) != 0;
            for (int item = 0; item < GetMenuItemCount(recent); item++) {
                char text[512] = {};
                GetMenuStringA(recent, static_cast<UINT>(item), text, sizeof text, MF_BYPOSITION);
                // A separator reads back as an empty string and is recorded as "-".
                result.items.push_back(text[0] ? text : "-");
            }
            // The Clear item is looked up by its command id within the popup, not by its position.
            result.clearGrey = (GetMenuState(recent, IDM_RECENT_CLEAR, MF_BYCOMMAND) & MF_GRAYED) != 0;
        }
        return result;
    }
    std::string StatusField0() {
        char text[256] = {};
        // Status bar part 0 is where Go to Definition reports a word it cannot find.
        SendMessageA(App().shell.statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
};

// ---- Recent files ----

TEST_F(NavigationTest, OpenAndSaveAsPutFilesOnTopOfTheMenu) {
    TempDir dir;
    const std::string a = dir.File("a.asm"), b = dir.File("b & c.asm");
    WriteBytes(a, "nop\r\n");

    // Before any file is opened the list is empty: the popup and Clear are grey, and the popup
    // holds only the separator and Clear.
    RecentMenu menu = OpenRecentMenu();
    EXPECT_TRUE(menu.grey);
    EXPECT_TRUE(menu.clearGrey);
    EXPECT_EQ(menu.items, (std::vector<std::string>{"-", "&Clear Recent Files"}));

    qf::OpenFileAtPath(a, qf::FileOrigin::Chosen);
    // b's name holds an ampersand, which the menu text must double so that it shows rather than
    // marking a mnemonic.
    DialogDriver save("Save As", [b](HWND dialog) { ChooseFileInDialog(dialog, b); });
    Command(IDM_SAVEAS);
    ASSERT_TRUE(save.Wait());
    // Opening a again moves it to the top instead of adding a second entry, so the list is a, b.
    qf::OpenFileAtPath(a, qf::FileOrigin::Chosen);  // the same file again: once, on top

    menu = OpenRecentMenu();
    EXPECT_FALSE(menu.grey);
    EXPECT_FALSE(menu.clearGrey);
    // Paths past 60 characters are shortened in the middle with the code page's ellipsis.
    const std::string ellipsis = GetACP() == 1252 ? "\x85" : "...";
    EXPECT_EQ(menu.items, (std::vector<std::string>{qf::RecentMenuText(0, a, ellipsis),
                                                    qf::RecentMenuText(1, b, ellipsis), "-", "&Clear Recent Files"}));
    EXPECT_NE(menu.items[1].find("&&"), std::string::npos) << menu.items[1];
    EXPECT_EQ(App().document.recentFiles, (std::vector<std::string>{a, b}));

    // Once the list is cleared, the popup greys again.
    Command(IDM_RECENT_CLEAR);
    EXPECT_TRUE(OpenRecentMenu().grey);
}

TEST_F(NavigationTest, ChoosingAnEntryAsksAboutChangesAndAMissingFileLeavesTheList) {
    TempDir dir;
    const std::string here = dir.File("here.asm"), gone = dir.File("gone.asm");
    WriteBytes(here, "here:\r\n");
    // The list is set directly with the missing file first, so the first recent command picks a
    // file that is not there.
    App().document.recentFiles = {gone, here};

    DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
    Command(IDM_RECENT_FIRST);
    ASSERT_TRUE(error.Wait());
    EXPECT_NE(error.Text().find(gone), std::string::npos) << error.Text();
    // The failed open drops gone, which leaves here as the first entry for the commands that
    // follow.
    EXPECT_EQ(App().document.recentFiles, (std::vector<std::string>{here}));

    Type("x");  // modified: the question comes first, and Cancel keeps the text
    DialogDriver cancel(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDCANCEL); });
    Command(IDM_RECENT_FIRST);
    ASSERT_TRUE(cancel.Wait());
    EXPECT_EQ(Text(), "x");

    // No discards the typed x and opens here, now the first entry.
    DialogDriver no(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDNO); });
    Command(IDM_RECENT_FIRST);
    ASSERT_TRUE(no.Wait());
    EXPECT_EQ(App().document.filePath, here);
    EXPECT_EQ(Text(), "here:\r\n");
}

TEST_F(NavigationTest, StoredAtExitAndReadBackSkippingGarbage) {
    TempDir dir;
    const std::string a = dir.File("a.asm");
    WriteBytes(a, "a:\r\n");
    Exit();  // the exit writes the list, so the values are put in after it
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, s::kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // Recent1 holds a DWORD and Recent3 a control character, so both must be skipped on load.
    // Recent2 and Recent4 hold the same path, which is kept once. These strings are written
    // without a terminator.
    const DWORD number = 7;
    RegSetValueExA(key, s::kRecent1, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number);
    RegSetValueExA(key, s::kRecent2, 0, REG_SZ, reinterpret_cast<const BYTE *>(a.c_str()), static_cast<DWORD>(a.size()));
    RegSetValueExA(key, s::kRecent3, 0, REG_SZ, reinterpret_cast<const BYTE *>("not\x01path"), 8);
    RegSetValueExA(key, s::kRecent4, 0, REG_SZ, reinterpret_cast<const BYTE *>(a.c_str()), static_cast<DWORD>(a.size()));
    RegCloseKey(key);

    // Of the four stored values only a comes back.
    StartFrame();
    EXPECT_EQ(App().document.recentFiles, (std::vector<std::string>{a}));

    const std::string b = dir.File("b.c");
    WriteBytes(b, "int b;\n");
    // Opening b puts it on top. At exit the list is written from Recent1 on, and the old Recent3
    // value is overwritten with an empty string.
    qf::OpenFileAtPath(b, qf::FileOrigin::Chosen);
    Exit();
    auto stored = [](const char *name) {
        char text[600] = {};
        // One byte is held back so text stays null-terminated even when the value fills the
        // buffer. A value that cannot be read leaves text empty.
        DWORD size = sizeof text - 1, type = 0;
        RegGetValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, name, RRF_RT_ANY, &type, text, &size);
        return std::string(text);
    };
    EXPECT_EQ(stored(s::kRecent1), b);
    EXPECT_EQ(stored(s::kRecent2), a);
    EXPECT_EQ(stored(s::kRecent3), "");
    StartFrame();
    EXPECT_EQ(App().document.recentFiles, (std::vector<std::string>{b, a}));
}

TEST_F(NavigationTest, AnOverlongStoredValueIsLeftOutNeverWrittenBackCut) {
    TempDir dir;
    const std::string a = dir.File("a.asm");
    WriteBytes(a, "a:\r\n");
    Exit();
    // A full path in form, but longer than any path the file calls take.
    const std::string garbage = "C:\\" + std::string(40000, 'g');
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, s::kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // This value is written with its terminator, so only its length makes it unusable.
    RegSetValueExA(key, s::kRecent1, 0, REG_SZ, reinterpret_cast<const BYTE *>(garbage.c_str()),
                   static_cast<DWORD>(garbage.size() + 1));
    RegSetValueExA(key, s::kRecent2, 0, REG_SZ, reinterpret_cast<const BYTE *>(a.c_str()),
                   static_cast<DWORD>(a.size() + 1));
    RegCloseKey(key);

    StartFrame();
    // The overlong entry is dropped on load, and a moves up to the first place.
    EXPECT_EQ(App().document.recentFiles, (std::vector<std::string>{a}));
    // At exit Recent1 gets a and Recent2 is emptied, so the garbage is neither written back whole
    // nor cut to some buffer length.
    Exit();
    // The buffer is longer than the garbage, so a value stored whole or cut would be read back and
    // seen.
    std::string stored(garbage.size() + 16, '\0');
    DWORD size = static_cast<DWORD>(stored.size()), type = 0;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, s::kRecent1, RRF_RT_ANY, &type, stored.data(), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(stored.c_str()), a);
    // RegGetValueA replaces size with the length it read, so size is reset before the second read.
    size = static_cast<DWORD>(stored.size());
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, s::kRecent2, RRF_RT_ANY, &type, stored.data(), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(stored.c_str()), "");
    // A third start shows that the values written at exit read back to the same list.
    StartFrame();
    EXPECT_EQ(App().document.recentFiles, (std::vector<std::string>{a}));
}

// ---- Toggle Comment ----

TEST_F(NavigationTest, ToggleCommentIsOneUndoStepAndKeepsTheLinesSelected) {
    Command(IDM_LANG_ASM);
    // Indented code, an empty line, a more deeply indented ret, and nop.
    const std::string text = "    mov eax, 1\r\n\r\n      ret\r\nnop\r\n";
    SetText(text);
    const sptr_t line3 = Sci(SCI_POSITIONFROMLINE, 3);
    Sci(SCI_SETSEL, 6, line3);  // ends at the start of "nop": that line is not taken
    Command(IDM_TOGGLECOMMENT);
    // The mark goes at the smallest indentation of the taken lines (four columns), so ret keeps
    // its two extra spaces after "; ", and the empty line is left alone.
    EXPECT_EQ(Text(), "    ; mov eax, 1\r\n\r\n    ;   ret\r\nnop\r\n");
    EXPECT_EQ(Sel(), (Selection{0, Sci(SCI_POSITIONFROMLINE, 3)}));
    Command(IDM_TOGGLECOMMENT);
    EXPECT_EQ(Text(), text);
    Sci(SCI_UNDO);
    EXPECT_EQ(Text(), "    ; mov eax, 1\r\n\r\n    ;   ret\r\nnop\r\n");  // one step undoes one toggle

    // With no selection, only the caret's line is toggled.
    Sci(SCI_GOTOPOS, Sci(SCI_POSITIONFROMLINE, 3) + 1);  // a bare caret in "nop"
    Command(IDM_TOGGLECOMMENT);
    EXPECT_EQ(Text().substr(static_cast<size_t>(Sci(SCI_POSITIONFROMLINE, 3))), "; nop\r\n");
    // The caret moves with its text: it was at line start + 1, and the inserted "; " puts it at +
    // 3.
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), Sci(SCI_POSITIONFROMLINE, 3) + 3);

    // With no language set there is no comment mark, so Toggle Comment changes nothing.
    Command(IDM_LANG_OFF);
    const std::string before = Text();
    Command(IDM_TOGGLECOMMENT);
    EXPECT_EQ(Text(), before);
}

// ---- Matching brace ----

TEST_F(NavigationTest, MatchingBraceMovesOrSelects) {
    // Positions: a0 (1 b2 [3 c4 ]5 d6 )7 e8 <9 f10 >11, length 12.
    SetText("a(b[c]d)e<f>");
    struct Case {
        sptr_t caret;
        int command;
        Selection after;
    };
    // The brace after the caret is tried first, then the one before it. Select to Brace keeps the
    // anchor at the caret and ends past the far brace when it lies ahead (1 gives 1..8) or at it
    // when it lies behind (8 gives 8..1).
    const Case cases[] = {
        {1, IDM_MATCHBRACE, {7, 7}},       // at "(": to ")"
        {7, IDM_MATCHBRACE, {1, 1}},       // and back
        {6, IDM_MATCHBRACE, {3, 3}},       // before the caret: "]" at 5 goes to "[" at 3
        {10, IDM_MATCHBRACE, {11, 11}},    // "<" and ">"
        {1, IDM_SELECTTOBRACE, {1, 8}},    // both braces selected, caret at the match
        {8, IDM_SELECTTOBRACE, {8, 1}},
        {0, IDM_MATCHBRACE, {0, 0}},       // no brace: nothing moves
        {9, IDM_SELECTTOBRACE, {9, 12}},
        {0, IDM_SELECTTOBRACE, {0, 0}},
    };
    // GOTOPOS drops the previous case's selection, so every case starts from a bare caret.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caret);
        Sci(SCI_GOTOPOS, c.caret);
        Command(c.command);
        EXPECT_EQ(Sel(), c.after);
    }
}

// ---- Go to Symbol ----

class GoToSymbolTest : public NavigationTest {
protected:
    // The fixture must be detected as assembly, since the symbol list and the fold levels depend
    // on the language.
    void SetUp() override {
        NavigationTest::SetUp();
        qf::OpenFileAtPath(FixturePath("symbols/masm.asm"), qf::FileOrigin::Chosen);
        ASSERT_TRUE(Checked(IDM_LANG_ASM));
    }
    // Opens the dialog, types the filter, reads the list and ends with button.
    struct Seen {
        LRESULT count = -1, selectedAfterDown = -1;
    };
    // The callback fills seen through its capture while the dialog is open; Wait confirms that the
    // dialog appeared.
    Seen Run(const std::string &filter, int button) {
        Seen seen;
        DialogDriver driver("Go to Symbol", [&](HWND dialog) {
            SetControlText(dialog, IDC_SYMBOL_FILTER, filter);
            seen.count = SendDlgItemMessageA(dialog, IDC_SYMBOL_LIST, LB_GETCOUNT, 0, 0);
            // Down typed in the filter box moves in the list.
            const HWND edit = GetDlgItem(dialog, IDC_SYMBOL_FILTER);
            SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
            seen.selectedAfterDown = SendDlgItemMessageA(dialog, IDC_SYMBOL_LIST, LB_GETCURSEL, 0, 0);
            SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
            PressButton(dialog, button);
        });
        Command(IDM_GOTOSYMBOL);
        EXPECT_TRUE(driver.Wait());
        return seen;
    }
};

TEST_F(GoToSymbolTest, FilterNarrowsAndEnterLandsOnTheUnfoldedLine) {
    Sci(SCI_COLOURISE, 0, -1);  // fold levels for the whole file
    Sci(SCI_FOLDLINE, 30, SC_FOLDACTION_CONTRACT);  // "Start PROC"
    ASSERT_FALSE(Sci(SCI_GETLINEVISIBLE, 32));  // "again:" inside the folded procedure
    const Seen seen = Run("AGA", IDOK);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(SelectedText(), "again");
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), 32);
    EXPECT_TRUE(Sci(SCI_GETLINEVISIBLE, 32));
}

TEST_F(GoToSymbolTest, EmptyFilterListsEveryListedSymbolAndEscapeMovesNothing) {
    Sci(SCI_GOTOPOS, 5);
    const Seen seen = Run("", IDCANCEL);
    EXPECT_EQ(seen.count, 8);  // constants and data are not listed
    // Down from the first entry selects index 1, so the list opens with entry 0 selected.
    EXPECT_EQ(seen.selectedAfterDown, 1);
    EXPECT_EQ(Sel(), (Selection{5, 5}));
}

// ---- Go to Definition ----

TEST_F(NavigationTest, GoToDefinitionFindsTheEarliestOrSaysItIsNotHere) {
    // The status bar window is needed for the message, so the bar is switched on first.
    if (!App().view.statusBarVisible) Command(IDM_STATUSBAR);
    ASSERT_NE(App().shell.statusBar, nullptr);
    Command(IDM_LANG_ASM);
    // "SIZE" differs in case from "Size", so a match here shows that the lookup ignores case.
    SetText("Size equ 4\r\nstart:\r\n    mov eax, SIZE\r\n    jmp start\r\n    jmp nowhere\r\n");
    const sptr_t line2 = Sci(SCI_POSITIONFROMLINE, 2), line3 = Sci(SCI_POSITIONFROMLINE, 3);
    struct Case {
        sptr_t caret;
        Selection after;
    };
    const Case cases[] = {
        {line2 + 14, {0, 4}},                                            // "SIZE" -> "Size equ"
        {line3 + 9, {Sci(SCI_POSITIONFROMLINE, 1), Sci(SCI_POSITIONFROMLINE, 1) + 5}},  // "start"
    };
    for (const Case &c : cases) {
        Sci(SCI_GOTOPOS, c.caret);
        Command(IDM_GOTODEFINITION);
        EXPECT_EQ(Sel(), c.after);
    }
    const sptr_t nowhere = Sci(SCI_POSITIONFROMLINE, 4) + 10;
    Sci(SCI_GOTOPOS, nowhere);
    SendMessageA(Frame(), WM_COMMAND, IDM_GOTODEFINITION, 0);
    // nowhere has no definition: the caret stays put and the status bar names the word.
    EXPECT_EQ(Sel(), (Selection{nowhere, nowhere}));
    EXPECT_EQ(StatusField0(), "not defined here: nowhere");
}
