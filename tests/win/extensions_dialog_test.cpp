// The Extensions dialog driven as a user drives it, the language choice that follows, and the "Open with" entries.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "TestFiles.h"
#include "core/Handles.h"
#include "language/OpenWith.h"
#include "resources/ExtensionsIds.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"

using namespace qftest;
using qf::RegistryKey;
using qf::SettingsKey;
using qf::SettingsStore;
namespace s = qf::settings;

namespace {

// The three tables run in parallel: index i pairs an edit box with its settings value name and its
// first-use text, in tab order (ASM, C++, C, VB, RC), so tab index 2 is the C box.
constexpr std::array<int, 5> kBoxes = {IDC_EXT_ASM, IDC_EXT_CPP, IDC_EXT_C, IDC_EXT_VB, IDC_EXT_RC};
constexpr std::array<const char *, 5> kValues = {s::kAsmExtensions, s::kCppExtensions, s::kCExtensions,
                                                 s::kVbExtensions, s::kRcExtensions};
// Blank-separated lists the dialog shows when no list has been stored yet.
constexpr std::array<const char *, 5> kDefaults = {"asm inc", "cpp cxx cc h", "c", "vb bas", "rc"};
// The caption is used both to catch the dialog as it opens and to check afterwards that no window
// of the dialog class still carries it.
constexpr char kCaption[] = "File Extensions";

// Reads at most 2047 characters into a zeroed buffer, so a longer text is cut short and a missing
// control yields an empty string.
std::string ControlText(HWND dialog, int id) {
    char text[2048] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// The texts come back in kBoxes order, so they compare index by index with kDefaults.
std::array<std::string, 5> BoxTexts(HWND dialog) {
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < kBoxes.size(); ++i) texts[i] = ControlText(dialog, kBoxes[i]);
    return texts;
}

// Posts a character to the box and waits until the box has handled it (and
// everything posted to the dialog's thread before it); says whether it shows it.
bool PostAndSettle(HWND box, char c) {
    const auto textOf = [&] {
        char text[2048] = {};
        GetWindowTextA(box, text, sizeof(text));
        return std::string(text);
    };
    const std::string before = textOf();
    // The cast keeps characters above 0x7F from being sign-extended into a huge WPARAM; lParam 1
    // is a repeat count of one.
    if (!PostMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 1)) return false;
    // If anything posted earlier closed the dialog, the box is gone and the character can no
    // longer show, so this counts as failure.
    if (!SettlePostedMessages(box) || !IsWindow(box)) return false;
    // True only when the text grew, so a character that the box swallowed or dropped reads as
    // false.
    return textOf().size() > before.size();
}

// Types at the end of the box, as keystrokes reach it.
void TypeAtEnd(HWND dialog, int id, const std::string &text) {
    const HWND box = GetDlgItem(dialog, id);
    // The empty selection at the text length puts the caret at the end, so the characters append
    // instead of landing at the caret or replacing a selection.
    const LRESULT length = SendMessageA(box, WM_GETTEXTLENGTH, 0, 0);
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(length), length);
    // Sent, not posted: each character is handled before the next one goes, and before this
    // returns.
    for (unsigned char c : text) SendMessageA(box, WM_CHAR, c, 1);
}

// Selects the whole text of the box and types over it.
void ReplaceText(HWND dialog, int id, const std::string &text) {
    const HWND box = GetDlgItem(dialog, id);
    // Selecting 0 to -1 covers the whole text, so the first character replaces it; an empty string
    // would leave the old text selected and unchanged.
    SendMessageA(box, EM_SETSEL, 0, -1);
    for (unsigned char c : text) SendMessageA(box, WM_CHAR, c, 1);
}

// Clicks a tab as the mouse does, so the tab control sends its own notification.
void ClickTab(HWND dialog, int tab) {
    const HWND tabs = GetDlgItem(dialog, IDC_EXT_TABS);
    RECT rect{};
    // The rectangle is in the tab control's own client coordinates, which are the coordinates the
    // mouse messages below expect.
    SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&rect));
    // The centre of the tab, e.g. a rectangle of 0,0 to 40,20 gives the point (20,10).
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // A press and release, unlike TCM_SETCURSEL, makes the tab control itself send its
    // selection-change notifications to the dialog.
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tabs, WM_LBUTTONUP, 0, at);
}

// The lParam of a key press: repeat count 1 and the key's scan code.
LPARAM KeyData(UINT key) { return static_cast<LPARAM>(1 | (MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16)); }

// Only BST_CHECKED counts; an indeterminate state reads as unchecked.
bool ShellBoxChecked(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_EXT_SHELL) == BST_CHECKED; }
// BM_CLICK toggles the box and sends the dialog the same notification as a real click.
void ClickCheckBox(HWND dialog) { SendMessageA(GetDlgItem(dialog, IDC_EXT_SHELL), BM_CLICK, 0, 0); }

// A value counts as present when its size is non-zero.
bool HasValue(const char *name) { return SettingsStore::ValueSize(SettingsKey, name) != 0; }
// Reads the value with 1024 as the read limit.
std::string StoredText(const char *name) { return SettingsStore::ReadText(SettingsKey, name, 1024); }

// The running test executable is the program the Open with entries name.
std::string ProgramPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}
std::string ProgramName() {
    const std::string path = ProgramPath();
    // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // returned.
    return path.substr(path.find_last_of('\\') + 1);
}

// Every relative name below is appended to this prefix, so all class keys checked or made live
// under HKEY_CURRENT_USER.
constexpr char kClasses[] = "Software\\Classes\\";
bool ClassKeyExists(const std::string &relative) {
    // A key exists here when it can be opened for reading.
    return static_cast<bool>(RegistryKey::OpenForReading(HKEY_CURRENT_USER, (kClasses + relative).c_str()));
}
std::string ClassDefaultValue(const std::string &relative) {
    char data[1024] = {};
    LONG size = sizeof(data);
    // RegQueryValueA reads the default value of the named key; "?" stands for a missing key or a
    // failed read, so any comparison with a real value fails.
    if (RegQueryValueA(HKEY_CURRENT_USER, (kClasses + relative).c_str(), data, &size) != ERROR_SUCCESS) return "?";
    return data;
}
void MakeClassKey(const std::string &relative, const char *defaultValue = nullptr) {
    const RegistryKey key = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, (kClasses + relative).c_str());
    // A fatal assertion in a void helper returns only from the helper, and the calling test goes
    // on.
    ASSERT_TRUE(key);
    if (defaultValue) {
        // The size counts the terminating NUL, as REG_SZ data carries it.
        ASSERT_EQ(RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(defaultValue),
                                 static_cast<DWORD>(strlen(defaultValue) + 1)),
                  ERROR_SUCCESS);
    }
}

// The default extensions plus s, x and y from the typed lists: every extension key any test here
// may leave behind.
const std::vector<std::string> kTouchedClasses = {
    ".asm", ".inc", ".cpp", ".cxx", ".cc", ".h", ".c", ".vb", ".bas", ".rc", ".s", ".x", ".y",
};

}  // namespace

class ExtensionsDialogTest : public UiTest {
protected:
    TempDir dir;

    void SetUp() override {
        // Keys left over from an earlier run are removed before the fixture starts.
        RemoveClassKeys();
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        // The class keys go again after the fixture's own teardown.
        RemoveClassKeys();
        RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar");
    }
    // Every key these tests may have written under the user's classes.
    void RemoveClassKeys() {
        // Deleting a key that does not exist just fails, and the result is ignored.
        for (const std::string &name : kTouchedClasses) RegDeleteTreeA(HKEY_CURRENT_USER, (kClasses + name).c_str());
        // The per-program key under Applications, named after this executable.
        RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(kClasses) + "Applications\\" + ProgramName()).c_str());
    }

    // Opens the dialog through its command and runs action on it; the action
    // ends the dialog itself.
    void WithDialog(const std::function<void(HWND)> &action) {
        // The driver must exist before the command so that it is already waiting when the dialog
        // appears.
        DialogDriver driver(kCaption, action);
        Command(IDM_EXTENSIONS);
        // The action must end the dialog itself; otherwise the wait fails here.
        ASSERT_TRUE(driver.Wait());
        // "#32770" is the standard dialog window class, so this checks that the dialog is really
        // gone.
        EXPECT_EQ(FindWindowA("#32770", kCaption), nullptr);
    }

    // Opens a file as the command line does and returns the chosen language's item.
    bool OpensAs(const std::string &name, int languageItem) {
        // The file holds a single line, so the choice of language rests only on its extension.
        const std::string path = dir.File(name);
        WriteBytes(path, "x\r\n");
        // Each call starts the frame again with the quoted path as its command line, so stored
        // lists are read anew every time.
        StartFrame("\"" + path + "\"");
        return Checked(languageItem);
    }
};

TEST_F(ExtensionsDialogTest, FirstUseShowsTheDefaultsAndOkWithoutTypingStoresNoList) {
    std::array<std::string, 5> shown;
    std::vector<std::string> tabTexts;
    std::array<bool, 5> visible{};
    bool checked = true;
    WithDialog([&](HWND dialog) {
        shown = BoxTexts(dialog);
        const HWND tabs = GetDlgItem(dialog, IDC_EXT_TABS);
        // Each tab's label is read back through TCM_GETITEMA into a 32-byte buffer.
        const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[32] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            tabTexts.push_back(text);
        }
        // The visibility of each box, which must show only the first tab's box on opening.
        for (std::size_t i = 0; i < kBoxes.size(); ++i) visible[i] = IsWindowVisible(GetDlgItem(dialog, kBoxes[i]));
        checked = ShellBoxChecked(dialog);
        PressButton(dialog, IDC_EXT_OK);
    });
    for (std::size_t i = 0; i < kDefaults.size(); ++i) EXPECT_EQ(shown[i], kDefaults[i]) << i;
    EXPECT_EQ(tabTexts, (std::vector<std::string>{"ASM", "C++", "C", "VB", "RC"}));
    EXPECT_EQ(visible, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_FALSE(checked);

    // OK without a change writes no list and no custom flag, yet the check box state is still
    // stored, as 0.
    for (const char *value : kValues) EXPECT_FALSE(HasValue(value)) << value;
    EXPECT_FALSE(HasValue(s::kCustomExtensions));
    EXPECT_TRUE(HasValue(s::kShellExtensions));
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kShellExtensions), 0u);
    // The built-in table still decides: cpp is C there.
    EXPECT_TRUE(OpensAs("a.cpp", IDM_LANG_C));
}

TEST_F(ExtensionsDialogTest, AddingSToTheAsmListStoresEveryListAndEachLanguageKeepsItsFiles) {
    WithDialog([&](HWND dialog) {
        TypeAtEnd(dialog, IDC_EXT_ASM, " s");
        PressButton(dialog, IDC_EXT_OK);
    });
    // One changed box stores all five lists, together with the flag that puts them in use.
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kCustomExtensions), 1u);
    EXPECT_EQ(StoredText(s::kAsmExtensions), "asm inc s");
    for (std::size_t i = 1; i < kValues.size(); ++i) EXPECT_EQ(StoredText(kValues[i]), kDefaults[i]) << kValues[i];

    const struct {
        const char *file;
        int item;
    } cases[] = {
        {"a.s", IDM_LANG_ASM}, {"a.asm", IDM_LANG_ASM}, {"a.cpp", IDM_LANG_CPP}, {"a.c", IDM_LANG_C},
        {"a.bas", IDM_LANG_VB}, {"a.rc", IDM_LANG_RC}, {"a.txt", IDM_LANG_OFF},
    };
    for (const auto &c : cases) EXPECT_TRUE(OpensAs(c.file, c.item)) << c.file;

    // Reopening shows what was stored.
    std::array<std::string, 5> shown;
    // Cancel only reads back the boxes, and nothing is written.
    WithDialog([&](HWND dialog) {
        shown = BoxTexts(dialog);
        PressButton(dialog, IDC_EXT_CANCEL);
    });
    EXPECT_EQ(shown[0], "asm inc s");
    for (std::size_t i = 1; i < kDefaults.size(); ++i) EXPECT_EQ(shown[i], kDefaults[i]) << i;
}

TEST_F(ExtensionsDialogTest, OnceTheStoredListsAreInUseOnlyChangedBoxesAreWritten) {
    // Only the flag and the ASM list exist, so the other boxes open empty instead of showing the
    // defaults.
    SettingsStore::WriteNumber(SettingsKey, s::kCustomExtensions, 1);
    SettingsStore::WriteText(SettingsKey, s::kAsmExtensions, std::string_view("asm"));
    std::array<std::string, 5> shown;
    WithDialog([&](HWND dialog) {
        shown = BoxTexts(dialog);
        TypeAtEnd(dialog, IDC_EXT_ASM, "\rs");  // Enter makes a line break in the box
        PressButton(dialog, IDC_EXT_OK);
    });
    EXPECT_EQ(shown, (std::array<std::string, 5>{"asm", "", "", "", ""}));
    // The edit box turns Enter into "\r\n"; a line break separates extensions as a blank does,
    // since a.s still opens as assembly.
    EXPECT_EQ(StoredText(s::kAsmExtensions), "asm\r\ns");
    // Boxes left as they were are not written, so their values stay absent.
    for (std::size_t i = 1; i < kValues.size(); ++i) EXPECT_FALSE(HasValue(kValues[i])) << kValues[i];
    EXPECT_TRUE(OpensAs("a.s", IDM_LANG_ASM));
    // With an empty C list stored, a.c no longer matches any language.
    EXPECT_TRUE(OpensAs("a.c", IDM_LANG_OFF));
}

// Lists that cannot be stored are said so, and the dialog stays open with what
// was typed, to try again.
TEST_F(ExtensionsDialogTest, ListsThatCannotBeStoredAreSaidSoAndStayInTheDialog) {
    ASSERT_TRUE(MakeSettingsUnwritable());
    std::string message;
    bool stayedOpen = false;
    std::array<std::string, 5> shown;
    // This driver answers the message box, then inspects the Extensions dialog behind it, and
    // Cancel is what finally ends that dialog and so WithDialog.
    DialogDriver error("Error", [&](HWND box) {
        const HWND dialog = AnswerMessageBox(box, message);
        stayedOpen = IsWindowVisible(dialog) != FALSE;
        shown = BoxTexts(dialog);
        PressButton(dialog, IDC_EXT_CANCEL);
    });
    WithDialog([&](HWND dialog) {
        TypeAtEnd(dialog, IDC_EXT_ASM, " s");
        // This OK press does not close the dialog; the failed store raises the error box instead.
        PressButton(dialog, IDC_EXT_OK);
    });
    // The error driver is waited on after WithDialog has returned, because its Cancel is what let
    // WithDialog return.
    ASSERT_TRUE(error.Wait());
    EXPECT_EQ(message, "The extension lists could not be stored.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(shown[0], "asm inc s");
}

TEST_F(ExtensionsDialogTest, SwitchingTabsShowsOneBoxAndKeepsWhatWasTyped) {
    std::array<bool, 5> visibleOnC{};
    std::string asmAfterReturn, cAfterReturn;
    WithDialog([&](HWND dialog) {
        TypeAtEnd(dialog, IDC_EXT_ASM, " a1");
        // Tab 2 is the C tab, following the kBoxes order.
        ClickTab(dialog, 2);
        for (std::size_t i = 0; i < kBoxes.size(); ++i) visibleOnC[i] = IsWindowVisible(GetDlgItem(dialog, kBoxes[i]));
        TypeAtEnd(dialog, IDC_EXT_C, " c1");
        // Passing through RC and back to ASM, both typed texts must survive two switches.
        ClickTab(dialog, 4);
        ClickTab(dialog, 0);
        asmAfterReturn = ControlText(dialog, IDC_EXT_ASM);
        cAfterReturn = ControlText(dialog, IDC_EXT_C);
        PressButton(dialog, IDC_EXT_OK);
    });
    EXPECT_EQ(visibleOnC, (std::array<bool, 5>{false, false, true, false, false}));
    EXPECT_EQ(asmAfterReturn, "asm inc a1");
    EXPECT_EQ(cAfterReturn, "c c1");
    EXPECT_EQ(StoredText(s::kAsmExtensions), "asm inc a1");
    EXPECT_EQ(StoredText(s::kCExtensions), "c c1");
}

TEST_F(ExtensionsDialogTest, EscapeAndEnterDoNotCloseCancelAndTheCloseBoxStoreNothing) {
    bool openAfterKeys = false;
    std::string afterEnter;
    WithDialog([&](HWND dialog) {
        const HWND box = GetDlgItem(dialog, IDC_EXT_ASM);
        TypeAtEnd(dialog, IDC_EXT_ASM, " s");
        // The check box is toggled too, so that the Cancel at the end is also shown to drop it.
        ClickCheckBox(dialog);
        // Keys as they arrive from the keyboard, through the dialog's own loop.
        PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, KeyData(VK_ESCAPE));
        // Escape on the OK button, then IDCANCEL and IDOK as the dialog manager makes them from
        // Escape and Enter: none of these may close the dialog.
        PostMessageA(GetDlgItem(dialog, IDC_EXT_OK), WM_KEYDOWN, VK_ESCAPE, KeyData(VK_ESCAPE));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        PostMessageA(box, WM_KEYDOWN, VK_RETURN, KeyData(VK_RETURN));
        // Two round trips: whatever the keys above posted in turn is handled too.
        openAfterKeys = PostAndSettle(box, 'x') && PostAndSettle(box, 'y') && IsWindowVisible(dialog);
        afterEnter = ControlText(dialog, IDC_EXT_ASM);
        PressButton(dialog, IDC_EXT_CANCEL);
    });
    EXPECT_TRUE(openAfterKeys);
    // The Enter key arrives as a line break after the x posted with it.
    EXPECT_EQ(afterEnter, "asm inc sx\r\ny");

    WithDialog([&](HWND dialog) {
        TypeAtEnd(dialog, IDC_EXT_ASM, " s");
        ClickCheckBox(dialog);
        // The close box is posted with no other action, and that alone must end the dialog.
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    for (const char *value : kValues) EXPECT_FALSE(HasValue(value)) << value;
    EXPECT_FALSE(HasValue(s::kCustomExtensions));
    // Not even the check box state is written, and no class key is created.
    EXPECT_FALSE(HasValue(s::kShellExtensions));
    EXPECT_FALSE(ClassKeyExists(".asm"));
}

// Each step opens the dialog, maybe toggles the box, presses a button, then reopens to read the
// box: the first click checks it and OK stores 1, OK without a click keeps 1, a click then Cancel
// keeps 1, and the last click unchecks it and OK stores 0.
TEST_F(ExtensionsDialogTest, CheckBoxStateIsStoredAndShownAgain) {
    const struct {
        bool click;
        int button;
        DWORD stored;
        bool shownNext;
    } steps[] = {
        {true, IDC_EXT_OK, 1, true},
        {false, IDC_EXT_OK, 1, true},
        {true, IDC_EXT_CANCEL, 1, true},
        {true, IDC_EXT_OK, 0, false},
    };
    for (const auto &step : steps) {
        WithDialog([&](HWND dialog) {
            if (step.click) ClickCheckBox(dialog);
            PressButton(dialog, step.button);
        });
        EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kShellExtensions), step.stored);
        // The opposite of the expected value, so a dialog that never runs fails the check.
        bool shown = !step.shownNext;
        WithDialog([&](HWND dialog) {
            shown = ShellBoxChecked(dialog);
            PressButton(dialog, IDC_EXT_CANCEL);
        });
        EXPECT_EQ(shown, step.shownNext);
    }
}

TEST_F(ExtensionsDialogTest, OpenWithEntriesComeWithTheCheckBoxAndGoWithoutTouchingOthers) {
    // What the user or other programs had before.
    MakeClassKey(".asm", "asmfile");
    // An entry of another program and an empty OpenWithList under .h, both there before, which
    // must come through on and off untouched.
    MakeClassKey(".asm\\OpenWithList\\other.exe");
    MakeClassKey(".h\\OpenWithList");
    const std::string program = ProgramName();

    WithDialog([&](HWND dialog) {
        ClickCheckBox(dialog);
        // Entries that are not plain extensions stay in the list but name no key.
        TypeAtEnd(dialog, IDC_EXT_ASM, " s ..\\..\\x \"y .y");
        PressButton(dialog, IDC_EXT_OK);
    });
    // Every default extension, plus the typed s, gets an entry naming this program.
    for (const char *extension : {"asm", "inc", "s", "cpp", "cxx", "cc", "h", "c", "vb", "bas", "rc"}) {
        EXPECT_TRUE(ClassKeyExists(std::string(".") + extension + "\\OpenWithList\\" + program)) << extension;
    }
    EXPECT_FALSE(ClassKeyExists(".y"));
    EXPECT_FALSE(ClassKeyExists(".x"));
    EXPECT_FALSE(ClassKeyExists(".."));
    // The program's open command is its quoted path followed by "%1".
    EXPECT_EQ(ClassDefaultValue("Applications\\" + program + "\\shell\\open\\command"),
              "\"" + ProgramPath() + "\" \"%1\"");
    // The user's own default program is not changed.
    EXPECT_EQ(ClassDefaultValue(".asm"), "asmfile");

    // A list that loses an extension takes its entry away.
    WithDialog([&](HWND dialog) {
        // Only asm is left, so the .inc and .s keys the program created go away entirely, while
        // .asm keeps its entry.
        ReplaceText(dialog, IDC_EXT_ASM, "asm");
        PressButton(dialog, IDC_EXT_OK);
    });
    EXPECT_FALSE(ClassKeyExists(".inc"));
    EXPECT_FALSE(ClassKeyExists(".s"));
    EXPECT_TRUE(ClassKeyExists(".asm\\OpenWithList\\" + program));

    WithDialog([&](HWND dialog) {
        // The box was checked from the first round, so this click switches the entries off.
        ClickCheckBox(dialog);
        PressButton(dialog, IDC_EXT_OK);
    });
    // Keys that were created whole go away whole; .h existed before, so only this program's entry
    // under it goes.
    for (const char *extension : {"cpp", "cxx", "cc", "c", "vb", "bas", "rc"}) {
        EXPECT_FALSE(ClassKeyExists(std::string(".") + extension)) << extension;
    }
    EXPECT_FALSE(ClassKeyExists(".asm\\OpenWithList\\" + program));
    EXPECT_FALSE(ClassKeyExists(".h\\OpenWithList\\" + program));
    EXPECT_FALSE(ClassKeyExists("Applications\\" + program));
    // Everything that was there before stays.
    EXPECT_EQ(ClassDefaultValue(".asm"), "asmfile");
    EXPECT_TRUE(ClassKeyExists(".asm\\OpenWithList\\other.exe"));
    EXPECT_TRUE(ClassKeyExists(".h\\OpenWithList"));
    // Switching off also removes the record of what was created.
    EXPECT_FALSE(static_cast<bool>(RegistryKey::OpenForReading(HKEY_CURRENT_USER, qf::kOpenWithRecordPath)));
}

TEST_F(ExtensionsDialogTest, GarbageInTheRecordNeverNamesOtherKeys) {
    // Keys of another program that must survive the removal below.
    MakeClassKey("Applications\\victim.exe\\shell\\open\\command", "victim");
    MakeClassKey(".x\\OpenWithList\\victim.exe");
    {
        const RegistryKey record = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, qf::kOpenWithRecordPath);
        ASSERT_TRUE(record);
        // A Program value that is a relative path, with names of other values shaped like key
        // paths, each set to 7.
        const char program[] = "..\\victim.exe";
        RegSetValueExA(record.get(), "Program", 0, REG_SZ, reinterpret_cast<const BYTE *>(program), sizeof(program));
        const DWORD yes = 1, all = 7;
        RegSetValueExA(record.get(), "ProgramCreated", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&yes), 4);
        RegSetValueExA(record.get(), ".x\\OpenWithList", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&all), 4);
        RegSetValueExA(record.get(), "..\\Applications", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&all), 4);
    }
    // The stored flag makes the dialog open checked, so the click switches off and runs the
    // removal against this record.
    SettingsStore::WriteNumber(SettingsKey, s::kShellExtensions, 1);
    WithDialog([&](HWND dialog) {
        ClickCheckBox(dialog);
        PressButton(dialog, IDC_EXT_OK);
    });
    EXPECT_EQ(ClassDefaultValue("Applications\\victim.exe\\shell\\open\\command"), "victim");
    EXPECT_TRUE(ClassKeyExists(".x\\OpenWithList\\victim.exe"));
    // victim.exe is not in kTouchedClasses, so this test deletes its key itself.
    RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(kClasses) + "Applications\\victim.exe").c_str());
}

// Switching off takes away every key the program created, the shared
// Applications key too when the program made it, and no key that was there
// before or that someone else has put something into since.
TEST_F(ExtensionsDialogTest, SwitchingOffRemovesOnlyTheEmptyKeysTheProgramCreated) {
    const std::string program = ProgramName();
    const std::string applications = std::string(kClasses) + "Applications";
    // Only the ASM list holds an extension, so a single extension key is involved.
    const qf::ExtensionListTexts lists = {"asm", "", "", "", ""};
    struct Case {
        const char *name;
        bool applicationsBefore;     // Applications exists before the switch is turned on
        const char *otherEntry;      // a sub-key of Applications that is someone else's
        bool addedToProgramKey;      // someone adds to Applications\<program> while it is on
    };
    const Case cases[] = {
        {"no Applications key before", false, nullptr, false},
        {"an empty Applications key before", true, nullptr, false},
        {"another program's entry before", true, "other.exe", false},
        {"someone else's value in the program's entry", false, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only an empty key can go: the test never removes anything of the prefix's own.
        RegDeleteKeyA(HKEY_CURRENT_USER, applications.c_str());
        ASSERT_FALSE(ClassKeyExists("Applications")) << "the test prefix holds entries under Applications";
        if (c.applicationsBefore) MakeClassKey("Applications");
        if (c.otherEntry) MakeClassKey(std::string("Applications\\") + c.otherEntry);

        // SyncOpenWith is called directly, switched on and then off, with no dialog involved.
        ASSERT_TRUE(qf::SyncOpenWith(true, lists));
        ASSERT_TRUE(ClassKeyExists("Applications\\" + program + "\\shell\\open\\command"));
        ASSERT_TRUE(ClassKeyExists(".asm\\OpenWithList\\" + program));
        // A sub-key added while the entries are on, which the removal must respect.
        if (c.addedToProgramKey) MakeClassKey("Applications\\" + program + "\\SupportedTypes");
        ASSERT_TRUE(qf::SyncOpenWith(false, lists));

        EXPECT_FALSE(ClassKeyExists(".asm"));
        EXPECT_FALSE(ClassKeyExists("Applications\\" + program + "\\shell"));
        EXPECT_EQ(ClassKeyExists("Applications\\" + program + "\\SupportedTypes"), c.addedToProgramKey);
        // Applications stays when it was there before, or when this program's key under it had to
        // stay.
        EXPECT_EQ(ClassKeyExists("Applications"), c.applicationsBefore || c.addedToProgramKey);
        if (c.otherEntry) EXPECT_TRUE(ClassKeyExists(std::string("Applications\\") + c.otherEntry));
        EXPECT_FALSE(static_cast<bool>(RegistryKey::OpenForReading(HKEY_CURRENT_USER, qf::kOpenWithRecordPath)));

        // Each case removes what it left, so the next one starts from an Applications key that may
        // be deleted.
        RegDeleteTreeA(HKEY_CURRENT_USER, (applications + "\\" + program).c_str());
        if (c.otherEntry) RegDeleteKeyA(HKEY_CURRENT_USER, (applications + "\\" + c.otherEntry).c_str());
    }
}
