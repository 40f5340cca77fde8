// Include files in the real frame: F12 on an include line, Go to Definition
// across files, Navigate Back and Forward, the Include Folders dialog and Go
// to Symbol's "Include files".
#include "UiFixture.h"

#include <commctrl.h>

#include <chrono>
#include <string>

#include "TestFiles.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"
#include "resources/SearchIds.h"
#include "search/Navigation.h"
#include "settings/SettingsNames.h"

using namespace qftest;
namespace s = qf::settings;

namespace {

// Selection holds an anchor and a caret. The defaulted == lets EXPECT_EQ compare two of them, and
// operator<< prints them as "anchor..caret" when a check fails.
struct Selection {
    sptr_t anchor, caret;
    bool operator==(const Selection &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Selection &sel) { return out << sel.anchor << ".." << sel.caret; }

// Stores the list as REG_SZ under the settings key, creating the key if needed. A failed ASSERT
// here only returns from this helper.
void StoreIncludeFolders(const std::string &list) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, s::kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, s::kIncludeFolders, 0, REG_SZ, reinterpret_cast<const BYTE *>(list.c_str()),
                   static_cast<DWORD>(list.size()));
    RegCloseKey(key);
}

std::string StoredText(const char *name) {
    char text[1024] = {};
    // The size is one byte short of the zeroed buffer, so the returned text always ends in a zero.
    // A missing value reads as "(absent)" and a non-string one as "(not text)".
    DWORD size = sizeof text - 1, type = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, name, RRF_RT_ANY, &type, text, &size) != ERROR_SUCCESS)
        return "(absent)";
    return type == REG_SZ ? std::string(text) : "(not text)";
}

}  // namespace

class IncludesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The status bar must be shown, because StatusField0 reads its first part for the
        // not-found messages.
        if (!qf::App().view.statusBarVisible) Command(IDM_STATUSBAR);
        // main.asm includes a.inc (beside it), which includes b.inc (found
        // through the stored list) and missing.inc.
        StoreIncludeFolders(dir.File("lib"));
        CreateDirectoryA(dir.File("lib").c_str(), nullptr);
        // main.asm's lines are: 0 and 1 the two includes, 2 DeepName, 3 ShallowProc, 4 nowhere, 5
        // deepmacro in lower case, 6 the DeepMacro label. The tests aim at these with
        // LineStart(line) + column.
        WriteBytes(main, "include a.inc\r\ninclude missing.inc ; not there\r\n    mov eax, DeepName\r\n"
                         "    call ShallowProc\r\n    jmp nowhere\r\n    jmp deepmacro\r\nDeepMacro:\r\n");
        WriteBytes(a, "include b.inc\r\nShallowProc proc\r\n    ret\r\nShallowProc endp\r\n");
        WriteBytes(b, "; deep\r\n\r\nDeepName equ 42\r\nDeepMacro macro\r\nendm\r\n");
    }
    void OpenMain() {
        qf::OpenFileAtPath(main, qf::FileOrigin::Chosen);
        ASSERT_EQ(qf::App().document.filePath, main);
        // Lookups across files depend on the include index, so every test waits up to 20 s for it
        // after opening main.asm.
        ASSERT_TRUE(qf::WaitForIncludeIndex(std::chrono::seconds(20)));
    }
    sptr_t LineStart(int line) { return Sci(SCI_POSITIONFROMLINE, line); }
    Selection Sel() { return {Sci(SCI_GETANCHOR), Sci(SCI_GETCURRENTPOS)}; }
    std::string SelectedText() {
        const sptr_t start = Sci(SCI_GETSELECTIONSTART), end = Sci(SCI_GETSELECTIONEND);
        // Selection positions are byte offsets into Text(), so they can be used directly as string
        // indices.
        return Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
    std::string StatusField0() {
        char text[256] = {};
        SendMessageA(qf::App().shell.statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // F12 as the key sends it: through the frame, which shows a note once.
    void F12At(sptr_t position) {
        Sci(SCI_GOTOPOS, position);
        SendMessageA(Frame(), WM_COMMAND, IDM_GOTODEFINITION, 0);
    }

    TempDir dir;
    // dir is declared before main, a and b, so it exists when their paths are built from it.
    std::string main = dir.File("main.asm"), a = dir.File("a.inc"), b = dir.File("lib\\b.inc");
};

TEST_F(IncludesTest, F12OnAnIncludeLineOpensItAndAMissingOneIsSaid) {
    OpenMain();
    // Offset 3 lies inside the word "include", not in the file name, so F12 anywhere on an include
    // line opens the file.
    F12At(LineStart(0) + 3);
    EXPECT_EQ(qf::App().document.filePath, a);
    EXPECT_EQ(Text().substr(0, 13), "include b.inc");

    Command(IDM_NAVIGATE_BACK);
    EXPECT_EQ(qf::App().document.filePath, main);
    // Back restores the caret exactly where F12 was pressed, with an empty selection.
    EXPECT_EQ(Sel(), (Selection{LineStart(0) + 3, LineStart(0) + 3}));

    // "include " takes 8 characters, so offset 12 falls inside "missing".
    const sptr_t missing = LineStart(1) + 12;
    F12At(missing);
    EXPECT_EQ(qf::App().document.filePath, main);
    EXPECT_EQ(Sel(), (Selection{missing, missing}));
    EXPECT_EQ(StatusField0(), "include not found: missing.inc");
}

TEST_F(IncludesTest, DefinitionTwoIncludesDeepThenBackAndForward) {
    OpenMain();
    const sptr_t from = LineStart(2) + 14;  // in "DeepName"
    F12At(from);
    ASSERT_EQ(qf::App().document.filePath, b);
    EXPECT_EQ(SelectedText(), "DeepName");
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), 2);
    const Selection there = Sel();

    Command(IDM_NAVIGATE_BACK);
    EXPECT_EQ(qf::App().document.filePath, main);
    EXPECT_EQ(Sel(), (Selection{from, from}));

    Command(IDM_NAVIGATE_FORWARD);
    EXPECT_EQ(qf::App().document.filePath, b);
    // Forward returns to the caret where the definition jump left it.
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), there.caret);

    // Alt+Left is the key for Back.
    const HACCEL keys = qf::App().shell.accelerators;
    ACCEL table[64] = {};
    // CopyAcceleratorTableA returns how many entries it copied, at most 64 here.
    const int count = CopyAcceleratorTableA(keys, table, 64);
    bool back = false, forward = false;
    for (int i = 0; i < count; i++) {
        // Only Alt itself counts. Masking out FVIRTKEY and requiring exactly FALT rejects Ctrl+Alt
        // or Alt+Shift variants.
        const bool alt = (table[i].fVirt & (FALT | FCONTROL | FSHIFT)) == FALT;
        if (alt && table[i].key == VK_LEFT && table[i].cmd == IDM_NAVIGATE_BACK) back = true;
        if (alt && table[i].key == VK_RIGHT && table[i].cmd == IDM_NAVIGATE_FORWARD) forward = true;
    }
    EXPECT_TRUE(back);
    EXPECT_TRUE(forward);
}

TEST_F(IncludesTest, AProcedureOneIncludeDeepAndNamesNotFound) {
    OpenMain();
    F12At(LineStart(3) + 12);  // "ShallowProc": its PROC line in a.inc wins over nothing here
    ASSERT_EQ(qf::App().document.filePath, a);
    EXPECT_EQ(SelectedText(), "ShallowProc");
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), 1);

    Command(IDM_NAVIGATE_BACK);
    ASSERT_EQ(qf::App().document.filePath, main);
    // Back reopens main.asm, so the test waits for the index again, as OpenMain does, before the
    // next F12.
    ASSERT_TRUE(qf::WaitForIncludeIndex(std::chrono::seconds(20)));
    // "    jmp " takes 8 characters, so offset 9 is inside "nowhere".
    const sptr_t nowhere = LineStart(4) + 9;
    F12At(nowhere);
    EXPECT_EQ(Sel(), (Selection{nowhere, nowhere}));
    EXPECT_EQ(StatusField0(), "not defined here: nowhere");

    // Defined here and in an include: here wins (any case, in assembly).
    F12At(LineStart(5) + 9);
    EXPECT_EQ(qf::App().document.filePath, main);
    EXPECT_EQ(Sel(), (Selection{LineStart(6), LineStart(6) + 9}));
}

TEST_F(IncludesTest, AModifiedDocumentAsksFirstAndCancelStays) {
    OpenMain();
    Sci(SCI_GOTOPOS, LineStart(4));
    Type("x");
    const std::string edited = Text();
    DialogDriver cancel(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDCANCEL); });
    F12At(LineStart(2) + 14);
    ASSERT_TRUE(cancel.Wait());
    EXPECT_EQ(qf::App().document.filePath, main);
    EXPECT_EQ(Text(), edited);

    DialogDriver no(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDNO); });
    F12At(LineStart(0));
    ASSERT_TRUE(no.Wait());
    EXPECT_EQ(qf::App().document.filePath, a);
}

TEST_F(IncludesTest, IncludeFoldersDialogShowsAndStoresTheList) {
    std::string shown;
    DialogDriver driver("Include Folders", [&](HWND dialog) {
        char text[512] = {};
        GetDlgItemTextA(dialog, IDC_INCLUDE_FOLDERS, text, sizeof text);
        shown = text;
        SetControlText(dialog, IDC_INCLUDE_FOLDERS, "C:\\masm32\\include;D:\\My Inc");
        PressButton(dialog, IDOK);
    });
    Command(IDM_INCLUDEFOLDERS);
    ASSERT_TRUE(driver.Wait());
    // The dialog first shows the list SetUp stored, which is the lib folder.
    EXPECT_EQ(shown, dir.File("lib"));
    EXPECT_EQ(StoredText(s::kIncludeFolders), "C:\\masm32\\include;D:\\My Inc");

    DialogDriver cancel("Include Folders", [&](HWND dialog) {
        SetControlText(dialog, IDC_INCLUDE_FOLDERS, "changed");
        PressButton(dialog, IDCANCEL);
    });
    Command(IDM_INCLUDEFOLDERS);
    ASSERT_TRUE(cancel.Wait());
    // Cancel writes nothing, so the list stored by the first dialog stays.
    EXPECT_EQ(StoredText(s::kIncludeFolders), "C:\\masm32\\include;D:\\My Inc");
}

TEST_F(IncludesTest, GoToSymbolListsTheIncludesWhenCheckedAndOpensOne) {
    OpenMain();
    LRESULT without = -1, with = -1, filtered = -1;
    DialogDriver driver("Go to Symbol", [&](HWND dialog) {
        without = SendDlgItemMessageA(dialog, IDC_SYMBOL_LIST, LB_GETCOUNT, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SYMBOL_INCLUDES), BST_UNCHECKED);
        SendMessageA(GetDlgItem(dialog, IDC_SYMBOL_INCLUDES), BM_CLICK, 0, 0);
        with = SendDlgItemMessageA(dialog, IDC_SYMBOL_LIST, LB_GETCOUNT, 0, 0);
        SetControlText(dialog, IDC_SYMBOL_FILTER, "deepmac");
        filtered = SendDlgItemMessageA(dialog, IDC_SYMBOL_LIST, LB_GETCOUNT, 0, 0);
        // The document's "DeepMacro:" first, then b.inc's macro.
        SendMessageA(GetDlgItem(dialog, IDC_SYMBOL_FILTER), WM_KEYDOWN, VK_DOWN, 0);
        PressButton(dialog, IDOK);
    });
    Command(IDM_GOTOSYMBOL);
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(without, 1);  // main.asm's label DeepMacro
    EXPECT_EQ(with, 3);     // and ShallowProc (a.inc) and DeepMacro (b.inc); DeepName is a constant
    EXPECT_EQ(filtered, 2);
    EXPECT_EQ(qf::App().document.filePath, b);
    EXPECT_EQ(SelectedText(), "DeepMacro");
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), 3);
    // RegGetValueA takes the DWORD's size in bytes and fails if the value is not a REG_DWORD.
    DWORD stored = 0, size = sizeof stored;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, s::kSymbolsFromIncludes, RRF_RT_REG_DWORD, nullptr,
                           &stored, &size),
              ERROR_SUCCESS);
    // Ticking the box stored 1 under the symbols-from-includes setting, which is why the box comes
    // back checked.
    EXPECT_EQ(stored, 1u);

    // Back where Go to Symbol started; the box comes checked next time.
    Command(IDM_NAVIGATE_BACK);
    EXPECT_EQ(qf::App().document.filePath, main);
    ASSERT_TRUE(qf::WaitForIncludeIndex(std::chrono::seconds(20)));
    int checked = -1;
    DialogDriver again("Go to Symbol", [&](HWND dialog) {
        checked = static_cast<int>(IsDlgButtonChecked(dialog, IDC_SYMBOL_INCLUDES));
        PressButton(dialog, IDCANCEL);
    });
    Command(IDM_GOTOSYMBOL);
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(checked, BST_CHECKED);
}

TEST_F(IncludesTest, TheIncludeVariableIsSearchedAfterTheStoredFolders) {
    const std::string envFolder = dir.File("env");
    CreateDirectoryA(envFolder.c_str(), nullptr);
    WriteBytes(envFolder + "\\envonly.inc", "FromEnv equ 1\r\n");
    // main.asm is rewritten to include only envonly.inc. The stored lib folder does not hold it,
    // so only the INCLUDE variable can lead to it.
    WriteBytes(main, "include envonly.inc\r\n");
    char saved[4096] = {};
    // had is 0 when INCLUDE was unset. The restore then passes nullptr, which deletes the variable
    // instead of setting it empty.
    const DWORD had = GetEnvironmentVariableA("INCLUDE", saved, sizeof saved);
    // The first folder in INCLUDE does not exist, so the search must go on to the next one.
    SetEnvironmentVariableA("INCLUDE", ("C:\\nowhere;" + envFolder).c_str());
    OpenMain();
    F12At(LineStart(0));
    EXPECT_EQ(qf::App().document.filePath, envFolder + "\\envonly.inc");
    SetEnvironmentVariableA("INCLUDE", had ? saved : nullptr);
}

TEST_F(IncludesTest, GoToLineAndRecentFilesAreJumpsAndAGoneFileIsSkipped) {
    const std::string gone = dir.File("gone.asm");
    WriteBytes(gone, "a\r\nb\r\nc\r\nd\r\n");
    qf::OpenFileAtPath(gone, qf::FileOrigin::Chosen);
    DialogDriver line("Go to Line #", [](HWND dialog) {
        SetControlText(dialog, IDC_GOTO_LINE, "3");
        PressButton(dialog, IDC_GOTO_GO);
    });
    Command(IDM_GOTOLINE);
    ASSERT_TRUE(line.Wait());
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), LineStart(2));
    Command(IDM_NAVIGATE_BACK);  // Go to Line was a jump
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), 0);
    Command(IDM_NAVIGATE_FORWARD);
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), LineStart(2));

    qf::OpenFileAtPath(main, qf::FileOrigin::Chosen);  // main becomes the first recent file
    qf::OpenFileAtPath(gone, qf::FileOrigin::Chosen);
    // Opening gone.asm last put it first in the recent list, so entry + 1 is main.asm.
    Command(IDM_RECENT_FIRST + 1);                      // gone.asm -> main.asm by the recent list
    ASSERT_EQ(qf::App().document.filePath, main);
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    // Moving the caret to 5 in main.asm gives a position that must stay put if Back finds no jump
    // it can take.
    Sci(SCI_GOTOPOS, 5);
    Command(IDM_NAVIGATE_BACK);  // every way back leads into the gone file: nothing moves
    EXPECT_EQ(qf::App().document.filePath, main);
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), 5);
}
