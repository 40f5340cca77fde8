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

#include "UiFixture.h"
#include "resources/ResourceIds.h"

using namespace qftest;

class CommandsTest : public UiTest {
public:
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
    void InitMenu() { SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0); }
};

TEST_F(CommandsTest, GreyingFollowsTheSituation) {
    struct Situation {
        const char *name;
        std::function<void(CommandsTest &)> arrange;
        std::vector<int> grey;
        std::vector<int> enabled;
    };
    const std::vector<Situation> situations = {
        {"empty document",
         [](CommandsTest &) {},
         {IDM_SELECTALL, IDM_FIND, IDM_FINDNEXT, IDM_FINDPREV, IDM_REPLACE, IDM_CUT, IDM_COPY, IDM_DELETE,
          IDM_UPPERCASE, IDM_LOWERCASE, IDM_PRINT, IDM_UNDO, IDM_REDO, IDM_GOTOLINE, IDM_SAVE},
         {IDM_NEW, IDM_OPEN, IDM_SAVEAS}},
        {"selection",
         [](CommandsTest &t) {
             t.SetText("abc\r\ndef");
             t.Sci(SCI_SETSEL, 1, 3);
         },
         {IDM_REDO},
         {IDM_SELECTALL, IDM_FIND, IDM_REPLACE, IDM_CUT, IDM_COPY, IDM_DELETE, IDM_UPPERCASE, IDM_LOWERCASE,
          IDM_UNDO, IDM_GOTOLINE}},
        {"all selected",
         [](CommandsTest &t) {
             t.SetText("abc\r\ndef");
             t.Sci(SCI_SELECTALL);
         },
         {IDM_SELECTALL},
         {IDM_CUT, IDM_COPY}},
        {"caret at the end, nothing selected",
         [](CommandsTest &t) {
             t.SetText("abc");
             t.Sci(SCI_GOTOPOS, 3);
         },
         {IDM_CUT, IDM_GOTOLINE},
         {IDM_SELECTALL}},
        {"no search text with a document",
         [](CommandsTest &t) { t.SetText("abc"); },
         {IDM_FINDNEXT, IDM_FINDPREV},
         {IDM_FIND, IDM_REPLACE}},
        {"search text without a document",
         [](CommandsTest &t) { strcpy(t.App().search.findText, "mov"); },
         {IDM_FIND, IDM_REPLACE},
         {IDM_FINDNEXT, IDM_FINDPREV}},
        {"titled document",
         [](CommandsTest &t) { t.App().document.filePath = "C:\\a.asm"; },
         {},
         {IDM_SAVE}},
        {"bookmark margin hidden",
         [](CommandsTest &t) { t.App().view.bookmarkMarginVisible = false; },
         {IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREV, IDM_BOOKMARK_CLEARALL},
         {}},
        {"bookmark margin shown",
         [](CommandsTest &t) { t.App().view.bookmarkMarginVisible = true; },
         {},
         {IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREV, IDM_BOOKMARK_CLEARALL}},
        {"clipboard without text",
         [](CommandsTest &t) { t.SetClipboard(nullptr); },
         {IDM_PASTE, IDM_EMPTYCLIPBOARD},
         {}},
        {"clipboard with text",
         [](CommandsTest &t) { t.SetClipboard("text"); },
         {},
         {IDM_PASTE, IDM_EMPTYCLIPBOARD}},
    };
    for (const Situation &situation : situations) {
        SCOPED_TRACE(situation.name);
        StartFrame();
        situation.arrange(*this);
        InitMenu();
        for (int command : situation.grey) EXPECT_TRUE(Grey(command)) << command;
        for (int command : situation.enabled) EXPECT_FALSE(Grey(command)) << command;
    }
}

TEST_F(CommandsTest, ClipboardCheckDoesNotHoldTheClipboard) {
    SetClipboard("text");
    InitMenu();
    // Another window can open the clipboard right away.
    EXPECT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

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
    App().document.modified = false;
    Sci(SCI_GOTOPOS, 2000);
    Sci(SCI_SETFIRSTVISIBLELINE, 120);
    const auto caret = Sci(SCI_GETCURRENTPOS);
    const auto first = Sci(SCI_GETFIRSTVISIBLELINE);
    const std::string title = Title();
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
    Command(IDM_LANG_ASM);
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), 5);

    // A modified document stays modified.
    Type("x");
    Command(IDM_LANG_C);
    EXPECT_TRUE(Checked(IDM_LANG_C));
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge *");
}

TEST_F(CommandsTest, FindNextAndPreviousSendTheFindMessage) {
    // The find dialog's handler is not there yet; the request's flags show
    // what was asked.
    Command(IDM_FINDNEXT);
    EXPECT_EQ(App().search.findRequest.Flags, static_cast<DWORD>(FR_DOWN | FR_FINDNEXT));
    Command(IDM_FINDPREV);
    EXPECT_EQ(App().search.findRequest.Flags, static_cast<DWORD>(FR_FINDNEXT));
}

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

    DWORD threadId_;
    std::atomic<bool> stop_{false};
    std::map<HWND, std::chrono::steady_clock::time_point> firstSeen_;
    std::set<std::string> seen_;
    int open_ = 0;
    int mostOpen_ = 0;
    std::thread thread_;
};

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
    Sci(SCI_EMPTYUNDOBUFFER);
    Type("typed and never saved");
    ASSERT_TRUE(App().document.modified);
    const DWORD thread = GetCurrentThreadId();
    DialogCanceller canceller(thread);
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
    canceller.Stop();
    EXPECT_FALSE(AnyDialogOpen(thread)) << "a dialog stayed open; seen: " << canceller.Seen();
    EXPECT_EQ(canceller.MostOpenAtOnce(), 1) << "dialogs opened inside other commands' dialogs";
    EXPECT_FALSE(exited);
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title().back(), '*');
    DWORD_PTR length = 0;
    EXPECT_NE(SendMessageTimeoutA(Editor(), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length), 0);
    // Undo leads back to the document as it was: nothing replaced it behind its history.
    for (int i = 0; i < 10000 && Sci(SCI_CANUNDO); ++i) Sci(SCI_UNDO);
    EXPECT_EQ(Text(), kept) << "seen: " << canceller.Seen();
    std::printf("dialogs seen in the storm: %s\n", canceller.Seen().c_str());
}
