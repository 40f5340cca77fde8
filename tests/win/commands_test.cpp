// Menu greying, the language commands' text refresh, the modified mark, and
// commands that arrive while another command's dialog is open.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "UiFixture.h"
#include "app/Frame.h"
#include "resources/ResourceIds.h"

using namespace qftest;

class CommandsTest : public UiTest {
public:
    // Empties the clipboard, then, for non-null text, puts a copy of it including its terminating
    // zero as CF_TEXT, so a null argument leaves the clipboard empty. The block is allocated
    // GMEM_MOVEABLE because SetClipboardData needs a movable handle. A failed ASSERT_TRUE here
    // returns only from this helper, not from the calling test.
    void SetClipboard(const char *text) {
        ASSERT_TRUE(OpenClipboard(Frame()));
        EmptyClipboard();
        if (text) {
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
            memcpy(GlobalLock(memory), text, strlen(text) + 1);
            GlobalUnlock(memory);
            SetClipboardData(CF_TEXT, memory);
        }
        CloseClipboard();
    }
    // Sends WM_INITMENU for the menu bar alone, not for any popup, so only what the frame does on
    // that message runs.
    void InitMenu() { SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0); }
    // As the user opens each menu in turn, and each submenu inside it.
    void OpenEveryMenu() { OpenPopups(App().shell.menu); }
    // Walks depth first: each popup gets WM_INITMENUPOPUP with its position in the parent as the
    // low word and FALSE for "not the window menu", and only then are its own submenus opened.
    void OpenPopups(HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (HMENU popup = GetSubMenu(menu, i)) {
                SendMessageA(Frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(i, FALSE));
                OpenPopups(popup);
            }
        }
    }
};

namespace {

// The menu items that carry a mark, by the flag or choice each one shows.
constexpr int kViewSwitches[] = {IDM_LINENUMBERS,    IDM_WORDWRAP,    IDM_INDENTGUIDE,  IDM_SHOWSPECIAL,
                                 IDM_BOOKMARKMARGIN, IDM_FOLDERMARGIN, IDM_BRACEHIGHLIGHT, IDM_HIGHLIGHTLINE,
                                 IDM_STATUSBAR,      IDM_TOOLBAR};
// Each array below is one radio group; the table expects the chosen member marked and every other
// member of the group unmarked.
constexpr int kEncodings[] = {IDM_ENC_ANSI, IDM_ENC_UTF8, IDM_ENC_UTF8_NOBOM, IDM_ENC_UCS2BE, IDM_ENC_UCS2LE};
constexpr int kLanguages[] = {IDM_LANG_OFF, IDM_LANG_ASM, IDM_LANG_C, IDM_LANG_CPP, IDM_LANG_VB, IDM_LANG_RC};
constexpr int kFoldStyles[] = {IDM_FOLDSTYLE_BOX,    IDM_FOLDSTYLE_ARROW,     IDM_FOLDSTYLE_SIMPLE,
                               IDM_FOLDSTYLE_CIRCLE, IDM_FOLDSTYLE_ARROWCONT, IDM_FOLDSTYLE_SIMPLECONT};
constexpr int kLineEnds[] = {IDM_EOL_WINDOWS, IDM_EOL_UNIX, IDM_EOL_MAC};

// Each switch the way it is wanted, through its own command.
void SetSwitches(CommandsTest &t, bool on) {
    t.OpenEveryMenu();
    std::vector<int> flips;
    for (int command : kViewSwitches)
        if (t.Checked(command) != on) flips.push_back(command);
    for (int command : flips) t.Command(command);
}

}  // namespace

// One table of the menu's greying and marks. Each row sets up a situation
// through the program's own ways in, opens every menu as the user does
// (WM_INITMENUPOPUP for each popup, nested ones included) and reads the items
// back; a group of radio items lists the one marked and the rest unmarked.
// Each row is a test of its own, so that the rows run side by side.
namespace {

// One row: name labels traces and test names, arrange runs after the frame has started, and the
// four lists hold command ids expected greyed, not greyed, marked and unmarked. An empty list
// checks nothing.
struct Situation {
    const char *name;
    std::function<void(CommandsTest &)> arrange;
    std::vector<int> grey;
    std::vector<int> enabled;
    std::vector<int> checked;
    std::vector<int> unchecked;
};

// The paths are captured by value into the lambdas, so the table can also be built with empty
// paths just to count or name the rows. The row order must stay the same on every call, because a
// row's index is the test parameter.
std::vector<Situation> MenuSituations(const std::string &file, const std::string &readOnlyFile) {
    // The group minus its marked member, for a row's unchecked list; for example the three line
    // ends with IDM_EOL_UNIX marked give IDM_EOL_WINDOWS and IDM_EOL_MAC.
    const auto allBut = [](std::initializer_list<int> group, int marked) {
        std::vector<int> rest;
        for (int command : group)
            if (command != marked) rest.push_back(command);
        return rest;
    };
    std::vector<Situation> situations = {
        {"empty document, no file",
         [](CommandsTest &) {},
         {IDM_SELECTALL, IDM_FIND, IDM_FINDNEXT, IDM_FINDPREV, IDM_REPLACE, IDM_CUT, IDM_COPY, IDM_DELETE,
          IDM_UPPERCASE, IDM_LOWERCASE, IDM_PRINT, IDM_UNDO, IDM_REDO, IDM_GOTOLINE, IDM_SAVE, IDM_RELOAD,
          IDM_EOL_WINDOWS},
         {IDM_NEW, IDM_OPEN, IDM_SAVEAS, IDM_EOL_UNIX, IDM_EOL_MAC},
         // First run: the defaults' switches, ANSI, no language, Windows line ends, tabs kept.
         {IDM_LINENUMBERS, IDM_INDENTGUIDE, IDM_BOOKMARKMARGIN, IDM_FOLDERMARGIN, IDM_STATUSBAR, IDM_TOOLBAR,
          IDM_ENC_ANSI, IDM_LANG_OFF},
         {IDM_WORDWRAP, IDM_SHOWSPECIAL, IDM_BRACEHIGHLIGHT, IDM_HIGHLIGHTLINE, IDM_REPLACETABS, IDM_ENC_UTF8,
          IDM_ENC_UTF8_NOBOM, IDM_ENC_UCS2BE, IDM_ENC_UCS2LE, IDM_LANG_ASM, IDM_LANG_C}},
        {"file open",
         [file](CommandsTest &t) { t.StartFrame(file); },
         {IDM_UNDO, IDM_REDO, IDM_CUT, IDM_EOL_WINDOWS},
         {IDM_SAVE, IDM_RELOAD, IDM_SELECTALL, IDM_FIND, IDM_REPLACE, IDM_GOTOLINE, IDM_PRINT, IDM_EOL_UNIX,
          IDM_EOL_MAC},
         {IDM_LANG_ASM, IDM_ENC_ANSI},
         {IDM_LANG_OFF, IDM_LANG_C}},
        {"file open and modified",
         [file](CommandsTest &t) {
             t.StartFrame(file);
             t.Type("x");
         },
         {IDM_REDO},
         {IDM_UNDO, IDM_SAVE},
         {},
         {}},
        {"an edit undone",
         [](CommandsTest &t) {
             // Typing and then undoing it leaves nothing to undo and one step to redo.
             t.Type("x");
             t.Command(IDM_UNDO);
         },
         {IDM_UNDO},
         {IDM_REDO},
         {},
         {}},
        {"read-only file",
         [readOnlyFile](CommandsTest &t) { t.StartFrame(readOnlyFile); },
         {},
         {IDM_SAVE, IDM_SAVEAS, IDM_RELOAD},
         {IDM_LANG_C},
         {IDM_LANG_OFF}},
        {"selection",
         [](CommandsTest &t) {
             // Selects positions 1 to 3, the "bc" of the first line.
             t.SetText("abc\r\ndef");
             t.Sci(SCI_SETSEL, 1, 3);
         },
         {IDM_REDO},
         {IDM_SELECTALL, IDM_FIND, IDM_REPLACE, IDM_CUT, IDM_COPY, IDM_DELETE, IDM_UPPERCASE, IDM_LOWERCASE,
          IDM_UNDO, IDM_GOTOLINE},
         {},
         {}},
        {"all selected",
         [](CommandsTest &t) {
             t.SetText("abc\r\ndef");
             t.Sci(SCI_SELECTALL);
         },
         {IDM_SELECTALL},
         {IDM_CUT, IDM_COPY},
         {},
         {}},
        {"caret at the end, nothing selected",
         [](CommandsTest &t) {
             // A one-line text with the caret after its last character and an empty selection.
             t.SetText("abc");
             t.Sci(SCI_GOTOPOS, 3);
         },
         {IDM_CUT, IDM_GOTOLINE},
         {IDM_SELECTALL},
         {},
         {}},
        {"no search text with a document",
         [](CommandsTest &t) { t.SetText("abc"); },
         {IDM_FINDNEXT, IDM_FINDPREV},
         {IDM_FIND, IDM_REPLACE},
         {},
         {}},
        {"search text without a document",
         [](CommandsTest &t) { strcpy(t.App().search.findText, "mov"); },
         {IDM_FIND, IDM_REPLACE},
         {IDM_FINDNEXT, IDM_FINDPREV},
         {},
         {}},
        {"bookmark margin hidden",
         [](CommandsTest &t) { t.Command(IDM_BOOKMARKMARGIN); },
         {IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREV, IDM_BOOKMARK_CLEARALL},
         {},
         {},
         {IDM_BOOKMARKMARGIN}},
        {"bookmark margin shown",
         [](CommandsTest &) {},
         {},
         {IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREV, IDM_BOOKMARK_CLEARALL},
         {IDM_BOOKMARKMARGIN},
         {}},
        {"clipboard without text",
         [](CommandsTest &t) { t.SetClipboard(nullptr); },
         {IDM_PASTE, IDM_EMPTYCLIPBOARD},
         {},
         {},
         {}},
        {"clipboard with text",
         [](CommandsTest &t) { t.SetClipboard("text"); },
         {},
         {IDM_PASTE, IDM_EMPTYCLIPBOARD},
         {},
         {}},
        {"every view switch on",
         [](CommandsTest &t) { SetSwitches(t, true); },
         {},
         {},
         std::vector<int>(std::begin(kViewSwitches), std::end(kViewSwitches)),
         {}},
        {"every view switch off",
         [](CommandsTest &t) { SetSwitches(t, false); },
         {},
         {},
         {},
         std::vector<int>(std::begin(kViewSwitches), std::end(kViewSwitches))},
        {"tabs replaced by spaces",
         [](CommandsTest &t) { t.Command(IDM_REPLACETABS); },
         {},
         {},
         {IDM_REPLACETABS},
         {}},
        {"tabs replaced by spaces, then kept again",
         [](CommandsTest &t) {
             t.Command(IDM_REPLACETABS);
             t.Command(IDM_REPLACETABS);
         },
         {},
         {},
         {},
         {IDM_REPLACETABS}},
    };
    // One row per encoding, each choosing it straight from the starting state.
    for (int encoding : kEncodings)
        situations.push_back({"encoding chosen",
                              [encoding](CommandsTest &t) { t.Command(encoding); },
                              {},
                              {},
                              {encoding},
                              allBut({IDM_ENC_ANSI, IDM_ENC_UTF8, IDM_ENC_UTF8_NOBOM, IDM_ENC_UCS2BE, IDM_ENC_UCS2LE},
                                     encoding)});
    // The text mixes CRLF, LF and CR. The first command moves to another mode (Mac when the target
    // is Unix, otherwise Unix), so the target command is always a real change; for IDM_EOL_WINDOWS
    // that is Unix, then Windows. Only the target's item should then be greyed.
    for (int eol : kLineEnds)
        situations.push_back({"line ends converted",
                              [eol](CommandsTest &t) {
                                  t.SetText("a\r\nb\nc\rd");
                                  t.Command(eol == IDM_EOL_UNIX ? IDM_EOL_MAC : IDM_EOL_UNIX);
                                  t.Command(eol);
                              },
                              {eol},
                              allBut({IDM_EOL_WINDOWS, IDM_EOL_UNIX, IDM_EOL_MAC}, eol),
                              {},
                              {}});
    // Choosing RC first moves away from the starting language, so the IDM_LANG_OFF row, for
    // example, shows a real switch back.
    for (int language : kLanguages)
        situations.push_back({"language chosen",
                              [language](CommandsTest &t) {
                                  t.Command(IDM_LANG_RC);
                                  t.Command(language);
                              },
                              {},
                              {},
                              {language},
                              allBut({IDM_LANG_OFF, IDM_LANG_ASM, IDM_LANG_C, IDM_LANG_CPP, IDM_LANG_VB, IDM_LANG_RC},
                                     language)});
    for (int style : kFoldStyles)
        situations.push_back({"fold style chosen",
                              [style](CommandsTest &t) { t.Command(style); },
                              {},
                              {},
                              {style},
                              allBut({IDM_FOLDSTYLE_BOX, IDM_FOLDSTYLE_ARROW, IDM_FOLDSTYLE_SIMPLE, IDM_FOLDSTYLE_CIRCLE,
                                      IDM_FOLDSTYLE_ARROWCONT, IDM_FOLDSTYLE_SIMPLECONT},
                                     style)});
    return situations;
}

// Built once with empty paths at static initialisation, because the Range below needs the row
// count before any test runs. Only the size is taken, so no arrange lambda is called here.
const size_t kSituationCount = MenuSituations("", "").size();

}  // namespace

class MenuStatesTest : public CommandsTest, public ::testing::WithParamInterface<size_t> {};

// Each run writes its own two files in a fresh temporary directory, so rows can run side by side.
TEST_P(MenuStatesTest, FollowTheSituation) {
    TempDir dir;
    const std::string file = dir.File("menu.asm");
    WriteBytes(file, "mov eax, 1\r\nret\r\n");
    const std::string readOnlyFile = dir.File("locked.c");
    WriteBytes(readOnlyFile, "int x;\n");
    ASSERT_TRUE(SetFileAttributesA(readOnlyFile.c_str(), FILE_ATTRIBUTE_READONLY));
    // The table is rebuilt with the real paths, and the row picked by the parameter; at() throws
    // for an index past the end.
    const Situation situation = MenuSituations(file, readOnlyFile).at(GetParam());
    SCOPED_TRACE(situation.name);
    // The frame starts with an empty document. Rows that need a file start the frame again with it
    // inside arrange.
    StartFrame();
    situation.arrange(*this);
    // The menus are opened only after arrange, so the greying and marks read back reflect the
    // arranged state.
    OpenEveryMenu();
    for (int command : situation.grey) EXPECT_TRUE(Grey(command)) << command;
    for (int command : situation.enabled) EXPECT_FALSE(Grey(command)) << command;
    for (int command : situation.checked) EXPECT_TRUE(Checked(command)) << command;
    for (int command : situation.unchecked) EXPECT_FALSE(Checked(command)) << command;
    // Clears the read-only attribute again so the file does not stay locked after the test.
    SetFileAttributesA(readOnlyFile.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Range is half-open, giving one test per row. The name generator turns every non-alphanumeric
// character into '_' and appends the index, since several rows share a name; row 1 becomes
// "file_open_1". The cast to unsigned char keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Menu, MenuStatesTest, ::testing::Range<size_t>(0, kSituationCount),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             std::string name = MenuSituations("", "").at(info.param).name;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.param);
                         });

// OpenClipboard succeeds here only if the frame closed the clipboard again after looking at its
// contents on WM_INITMENU.
TEST_F(CommandsTest, ClipboardCheckDoesNotHoldTheClipboard) {
    SetClipboard("text");
    InitMenu();
    // Another window can open the clipboard right away.
    EXPECT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

// The mark appears on the first keystroke and is not added twice. Three undos empty the document,
// yet the modified flag and the title mark stay set.
TEST_F(CommandsTest, TypingMarksModifiedOnceAndUndoKeepsTheMark) {
    EXPECT_EQ(Title(), "Quillforge");
    Type("a");
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge *");
    Type("bc");
    EXPECT_EQ(Title(), "Quillforge *");
    Sci(SCI_UNDO);
    Sci(SCI_UNDO);
    Sci(SCI_UNDO);
    EXPECT_EQ(Sci(SCI_GETLENGTH), 0);
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge *");
}

TEST_F(CommandsTest, StyleMarkerAndFoldChangesDoNotMarkModified) {
    SetText("a\r\nb\r\n");
    App().document.modified = false;
    Sci(SCI_STARTSTYLING, 0);
    Sci(SCI_SETSTYLING, 2, 5);
    Sci(SCI_MARKERADD, 0, 1);
    Sci(SCI_SETFOLDLEVEL, 0, SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG);
    Sci(SCI_SETFOLDLEVEL, 1, SC_FOLDLEVELBASE + 1);
    Sci(SCI_TOGGLEFOLD, 0);
    Pump();
    EXPECT_FALSE(App().document.modified);
}

TEST_F(CommandsTest, LanguageChangeKeepsCaretFirstLineAndModifiedFlag) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "mov eax, " + std::to_string(i) + "\r\n";
    SetText(text);
    Pump();  // the window shows the text's change before the title is taken
    App().document.modified = false;
    qf::RefreshWindow();  // and the mark taken off
    Sci(SCI_GOTOPOS, 2000);
    Sci(SCI_SETFIRSTVISIBLELINE, 120);
    const auto caret = Sci(SCI_GETCURRENTPOS);
    const auto first = Sci(SCI_GETFIRSTVISIBLELINE);
    const std::string title = Title();
    // Afterwards the caret, the anchor (so no selection was made), the scroll position, the flag,
    // the title and the text must all be as before.
    Command(IDM_LANG_ASM);
    EXPECT_TRUE(Checked(IDM_LANG_ASM));
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), caret);
    EXPECT_EQ(Sci(SCI_GETANCHOR), caret);
    EXPECT_EQ(Sci(SCI_GETFIRSTVISIBLELINE), first);
    EXPECT_FALSE(App().document.modified);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(Text(), text);

    // The language already chosen changes nothing, not even the caret.
    Sci(SCI_GOTOPOS, 5);
    // Choosing the language already active must leave the caret at 5.
    Command(IDM_LANG_ASM);
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), 5);

    // A modified document stays modified.
    Type("x");
    // A real language change on a modified document must leave the flag set and the title mark
    // shown.
    Command(IDM_LANG_C);
    EXPECT_TRUE(Checked(IDM_LANG_C));
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge *");
}

TEST_F(CommandsTest, FindNextAndPreviousSendTheFindMessage) {
    // The find dialog's handler is not there yet; the request's flags show
    // what was asked.
    Command(IDM_FINDNEXT);
    // Find Next asks downward (FR_DOWN); Find Previous leaves FR_DOWN out, which in FINDREPLACE
    // flags means upward.
    EXPECT_EQ(App().search.findRequest.Flags, static_cast<DWORD>(FR_DOWN | FR_FINDNEXT));
    Command(IDM_FINDPREV);
    EXPECT_EQ(App().search.findRequest.Flags, static_cast<DWORD>(FR_FINDNEXT));
}

// UTF-8 and both UCS-2 variants put the editor in code page 65001, ANSI in 0. Every case is a real
// change from the one before it: the run starts on ANSI and ends by moving from UCS-2 LE back to
// ANSI. IDM_ENC_UTF8_NOBOM is not among the items checked.
TEST_F(CommandsTest, EncodingCommandsCarryTheRadioMark) {
    struct {
        int command;
        int codePage;
    } cases[] = {{IDM_ENC_UTF8, 65001}, {IDM_ENC_UCS2BE, 65001}, {IDM_ENC_UCS2LE, 65001}, {IDM_ENC_ANSI, 0}};
    for (const auto &c : cases) {
        App().document.modified = false;
        Command(c.command);
        for (int other : {IDM_ENC_ANSI, IDM_ENC_UTF8, IDM_ENC_UCS2BE, IDM_ENC_UCS2LE})
            EXPECT_EQ(Checked(other), other == c.command) << c.command << " " << other;
        EXPECT_EQ(Sci(SCI_GETCODEPAGE), c.codePage);
        EXPECT_TRUE(App().document.modified);
        // The chosen one again changes nothing.
        App().document.modified = false;
        Command(c.command);
        EXPECT_FALSE(App().document.modified);
    }
}

namespace {

// Cancels every dialog and message box of the test's thread, whichever
// appears, for as long as it lives: IDCANCEL first, WM_CLOSE for a dialog
// that does not take IDCANCEL. The one driver of all dialogs in the tests
// below.
class DialogCanceller {
public:
    // The thread polls every 10 ms. Each pass resets open_, lets Visit count and cancel the
    // visible dialogs, and keeps the highest count in mostOpen_.
    explicit DialogCanceller(DWORD threadId) : threadId_(threadId) {
        thread_ = std::thread([this] {
            while (!stop_) {
                open_ = 0;
                EnumThreadWindows(threadId_, Visit, reinterpret_cast<LPARAM>(this));
                mostOpen_ = std::max(mostOpen_, open_);
                Sleep(10);
            }
        });
    }
    ~DialogCanceller() { Stop(); }
    // Stop can be called twice: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Captions of the dialogs seen, for messages.
    std::string Seen() const {
        std::string list;
        for (const std::string &caption : seen_) list += "\"" + caption + "\" ";
        return list;
    }
    // The most modal dialogs seen open at one time (the modeless Find and
    // Replace dialogs not counted): one means no command started inside another.
    int MostOpenAtOnce() const { return mostOpen_; }

private:
    // Only visible windows of the dialog class are handled. A dialog seen for the first time has
    // its caption recorded and gets IDCANCEL. One still visible more than 300 ms after that gets
    // WM_CLOSE, and its time is reset, so WM_CLOSE is repeated at most every 300 ms. Find and
    // Replace are cancelled too but left out of the count. Returning TRUE keeps the enumeration
    // going.
    static BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
        auto *self = reinterpret_cast<DialogCanceller *>(lParam);
        char className[64] = {};
        GetClassNameA(window, className, sizeof(className));
        if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
        char caption[256] = {};
        GetWindowTextA(window, caption, sizeof(caption));
        if (std::string(caption) != "Find" && std::string(caption) != "Replace") ++self->open_;
        const auto now = std::chrono::steady_clock::now();
        auto [entry, isNew] = self->firstSeen_.try_emplace(window, now);
        if (isNew) {
            self->seen_.insert(caption);
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        } else if (now - entry->second > std::chrono::milliseconds(300)) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            entry->second = now;
        }
        return TRUE;
    }

    // The thread whose top-level windows are enumerated, that is, the test's UI thread.
    DWORD threadId_;
    std::atomic<bool> stop_{false};
    // When each dialog was first seen, or last sent WM_CLOSE, keyed by its handle.
    std::map<HWND, std::chrono::steady_clock::time_point> firstSeen_;
    std::set<std::string> seen_;
    int open_ = 0;
    int mostOpen_ = 0;
    std::thread thread_;
};

// A captureless lambda converts to the enumeration callback, and the result comes back through the
// bool whose address is passed as lParam.
bool AnyDialogOpen(DWORD threadId) {
    bool open = false;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM lParam) -> BOOL {
            char className[64] = {};
            GetClassNameA(window, className, sizeof(className));
            if (std::string(className) == "#32770" && IsWindowVisible(window)) *reinterpret_cast<bool *>(lParam) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&open));
    return open;
}

}  // namespace

// Every command number, posted in batches as a flood of keys or another
// program would, with every dialog cancelled as it appears: commands arrive
// while other commands' dialogs are still open. The editor must come through
// alive, with the unsaved document still held and still marked.
TEST_F(CommandsTest, AStormOfCommandsWithEveryDialogCancelledLeavesTheEditorWhole) {
    const std::string kept = "mov eax, 1\r\n";
    SetText(kept);
    // Emptying the undo history makes kept its floor, so undoing everything at the end must lead
    // back to exactly this text.
    Sci(SCI_EMPTYUNDOBUFFER);
    Type("typed and never saved");
    ASSERT_TRUE(App().document.modified);
    const DWORD thread = GetCurrentThreadId();
    DialogCanceller canceller(thread);
    // Eight batches of 256 post every command id from 0 to 2047. Each batch is pumped, and the
    // frame is checked before the next is posted.
    constexpr int kBatch = 256;
    for (int first = 0; first < 2048; first += kBatch) {
        for (int command = first; command < first + kBatch; ++command)
            PostMessageA(Frame(), WM_COMMAND, static_cast<WPARAM>(command), 0);
        Pump();
        ASSERT_TRUE(IsWindow(Frame())) << "after the batch from " << first;
    }
    // The modeless Find and Replace dialogs go through the ordinary loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (AnyDialogOpen(thread) && std::chrono::steady_clock::now() < deadline) {
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    Pump();
    // The canceller is stopped before its results are read, so its thread no longer writes them.
    canceller.Stop();
    EXPECT_FALSE(AnyDialogOpen(thread)) << "a dialog stayed open; seen: " << canceller.Seen();
    // Exactly one also means that at least one modal dialog did appear.
    EXPECT_EQ(canceller.MostOpenAtOnce(), 1) << "dialogs opened inside other commands' dialogs";
    EXPECT_FALSE(exited);
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title().back(), '*');
    DWORD_PTR length = 0;
    // Returns nonzero only if the editor window answered within 2 s instead of hanging.
    EXPECT_NE(SendMessageTimeoutA(Editor(), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length), 0);
    // Undo leads back to the document as it was: nothing replaced it behind its history.
    for (int i = 0; i < 10000 && Sci(SCI_CANUNDO); ++i) Sci(SCI_UNDO);
    EXPECT_EQ(Text(), kept) << "seen: " << canceller.Seen();
    std::printf("dialogs seen in the storm: %s\n", canceller.Seen().c_str());
}
