// Language profiles seen in the real editor, and the folding view.
#include <algorithm>
#include <cstring>

#include "UiFixture.h"
#include "TestFiles.h"
#include "app/Frame.h"
#include "language/Profiles.h"
#include "settings/SettingsStore.h"
#include "resources/ResourceIds.h"

using namespace qftest;

namespace {

constexpr COLORREF Rgb(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr char kAsmSource[] =
    "main proc\r\n"
    "    mov eax, dword ptr [ebx]\r\n"
    "    fld st(0)\r\n"
    "    movaps xmm0, xmm1\r\n"
    "ifdef DEBUG\r\n"
    "    nop\r\n"
    "endif\r\n"
    "main endp\r\n";

// What the background colouring of a text let through: the most it coloured
// while one message was handled, how often the editor's whole window was
// painted before the colouring reached the first line shown (a blinking
// caret paints only itself), and how often the editor was painted after.
struct ColouringSeen {
    sptr_t largestStep = 0;
    int wholePaintsAbove = 0;
    int paintsReached = 0;
};

}  // namespace

class LanguageTest : public UiTest {
protected:
    TempDir dir;

    void OpenFile(const std::string &name, const std::string &content) {
        const std::string path = dir.File(name);
        WriteBytes(path, content);
        StartFrame("\"" + path + "\"");
        Sci(SCI_COLOURISE, 0, -1);
    }
    int StyleOfWord(const std::string &word, int occurrence = 0) {
        const std::string text = Text();
        size_t at = text.find(word);
        while (occurrence-- > 0) at = text.find(word, at + 1);
        EXPECT_NE(at, std::string::npos) << word;
        return static_cast<int>(Sci(SCI_GETSTYLEAT, at));
    }
    void StartColouringBigText(bool atEnd);
    ColouringSeen HandleMessagesWhileColouring(sptr_t upTo = -1);
    COLORREF ColourOfWord(const std::string &word, int occurrence = 0) {
        return static_cast<COLORREF>(Sci(SCI_STYLEGETFORE, static_cast<uptr_t>(StyleOfWord(word, occurrence))));
    }
};

TEST_F(LanguageTest, AssemblyFileShowsEachKindOfWordInItsColour) {
    OpenFile("main.asm", kAsmSource);
    EXPECT_EQ(Sci(SCI_GETLEXER), 34);
    const struct {
        const char *word;
        unsigned rgb;
    } cases[] = {
        {"mov ", 0xA02416}, {"fld", 0x006CD9}, {"eax", 0x00A8A8}, {"proc", 0x1422CD},
        {"dword", 0x701017}, {"movaps", 0xDF7000}, {"ifdef", 0x849DB0},
    };
    for (const auto &c : cases) EXPECT_EQ(ColourOfWord(c.word), Rgb(c.rgb)) << c.word;
}

TEST_F(LanguageTest, CAndCppAndRcKeywords) {
    OpenFile("a.c", "int main() { while (1) { } class x; }\r\n");
    EXPECT_EQ(Sci(SCI_GETLEXER), 3);
    EXPECT_EQ(ColourOfWord("while"), Rgb(0x1422CD));
    EXPECT_EQ(ColourOfWord("int"), Rgb(0x1422CD));
    EXPECT_EQ(StyleOfWord("class"), 11);  // not a C keyword

    OpenFile("a.h", "class x { int y; };\r\n");
    EXPECT_TRUE(Checked(IDM_LANG_CPP));
    EXPECT_EQ(ColourOfWord("class"), Rgb(0x1422CD));

    OpenFile("a.rc", "1 DIALOG 0, 0, 10, 10\r\n2 dialog\r\n");
    EXPECT_TRUE(Checked(IDM_LANG_RC));
    EXPECT_EQ(ColourOfWord("DIALOG"), Rgb(0x1422CD));
    EXPECT_EQ(StyleOfWord("dialog"), 11);  // the words are compared with their case
}

TEST_F(LanguageTest, VisualBasicFile) {
    OpenFile("a.bas", "Dim x As Integer\r\n' note\r\n");
    EXPECT_EQ(Sci(SCI_GETLEXER), 8);
    EXPECT_TRUE(Checked(IDM_LANG_VB));
    EXPECT_EQ(StyleOfWord("' note"), 1);
    EXPECT_EQ(Sci(SCI_STYLEGETFORE, 1), Rgb(0x008A00));
}

TEST_F(LanguageTest, OffClearsEveryStyleAndFold) {
    OpenFile("main.asm", kAsmSource);
    Command(IDM_FOLD_ALL);
    ASSERT_FALSE(Sci(SCI_GETFOLDEXPANDED, 0));
    Command(IDM_LANG_OFF);
    EXPECT_TRUE(Checked(IDM_LANG_OFF));
    EXPECT_EQ(Sci(SCI_GETLEXER), 0);
    const auto length = Sci(SCI_GETLENGTH);
    for (sptr_t i = 0; i < length; ++i) ASSERT_EQ(Sci(SCI_GETSTYLEAT, i), 0) << i;
    for (int line = 0; line < Sci(SCI_GETLINECOUNT); ++line) {
        EXPECT_FALSE(Sci(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG) << line;
        EXPECT_TRUE(Sci(SCI_GETLINEVISIBLE, line)) << line;
    }
}

// Without a lexer the editor asks its owner to style; unanswered, it keeps
// asking in idle time for ever (an update notice every few milliseconds and a
// message queue that never empties).
TEST_F(LanguageTest, WithTheLanguageOffTheEditorFinishesStylingAndGoesIdle) {
    OpenFile("notes.txt", "one\r\ntwo\r\nthree\r\n");
    ASSERT_TRUE(Checked(IDM_LANG_OFF));
    SendMessageA(Editor(), WM_CHAR, 'x', 1);
    InvalidateRect(Editor(), nullptr, FALSE);
    UpdateWindow(Editor());
    int updates = 0;
    const DWORD start = GetTickCount();
    MSG message;
    // Everything that arrives in 400 ms is handled as it arrives.
    for (DWORD waited = 0; waited < 400; waited = GetTickCount() - start) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.hwnd == Editor() && message.message == WM_TIMER) ++updates;
            qf::ProcessMessage(message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 400 - waited, QS_ALLINPUT);
    }
    EXPECT_EQ(Sci(SCI_GETENDSTYLED), Sci(SCI_GETLENGTH));
    // The caret's blink may tick once or twice in this time; idle work would tick dozens of times.
    EXPECT_LT(updates, 5);
    for (sptr_t i = 0; i < Sci(SCI_GETLENGTH); ++i) ASSERT_EQ(Sci(SCI_GETSTYLEAT, i), 0) << i;
}

TEST_F(LanguageTest, FoldAllFoldsEveryHeaderAndUnfoldAllOpensThem) {
    OpenFile("main.asm", kAsmSource);
    std::vector<int> headers;
    for (int line = 0; line < Sci(SCI_GETLINECOUNT); ++line)
        if (Sci(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG) headers.push_back(line);
    ASSERT_EQ(headers, (std::vector<int>{0, 4}));  // the procedure and the nested ifdef
    Command(IDM_FOLD_ALL);
    for (int line : headers) EXPECT_FALSE(Sci(SCI_GETFOLDEXPANDED, line)) << line;
    EXPECT_FALSE(Sci(SCI_GETLINEVISIBLE, 1));
    Command(IDM_UNFOLD_ALL);
    for (int line : headers) EXPECT_TRUE(Sci(SCI_GETFOLDEXPANDED, line)) << line;
    for (int line = 0; line < Sci(SCI_GETLINECOUNT); ++line) EXPECT_TRUE(Sci(SCI_GETLINEVISIBLE, line));

    // Toggle Fold works on the caret's line.
    Sci(SCI_GOTOLINE, 4);
    Command(IDM_FOLD_TOGGLE);
    EXPECT_FALSE(Sci(SCI_GETFOLDEXPANDED, 4));
    EXPECT_TRUE(Sci(SCI_GETFOLDEXPANDED, 0));
}

// Handles the test thread's messages until none has come for a fifth of a
// second (idle styling posts one after another while it has work), 10 s at most.
void HandleMessagesUntilQuiet() {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 10000) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) qf::ProcessMessage(message);
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT) == WAIT_TIMEOUT) return;
    }
}

// A loaded text is coloured whole in idle time; after that an edit recolours
// in idle time only what is shown, and what lies further on is coloured when
// something needs it: Fold All after an edit at the top sees its effect at
// the bottom.
TEST_F(LanguageTest, AnEditRecoloursWhatIsShownAndFoldAllTheRest) {
    std::string source;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "p" + std::to_string(i);
        source += name + " proc\r\n    ret\r\n" + name + " endp\r\n";
    }
    OpenFile("many.asm", source);
    ASSERT_TRUE(Checked(IDM_LANG_ASM));
    HandleMessagesUntilQuiet();
    ASSERT_EQ(Sci(SCI_GETENDSTYLED), Sci(SCI_GETLENGTH));
    const int lastHeader = static_cast<int>(Sci(SCI_GETLINECOUNT)) - 4;
    ASSERT_TRUE(Sci(SCI_GETFOLDLEVEL, lastHeader) & SC_FOLDLEVELHEADERFLAG);
    const int level = static_cast<int>(Sci(SCI_GETFOLDLEVEL, lastHeader) & SC_FOLDLEVELNUMBERMASK);

    // An unclosed procedure at the top puts every line below one level deeper.
    Sci(SCI_GOTOPOS, 0);
    Sci(SCI_REPLACESEL, 0, reinterpret_cast<sptr_t>("outer proc\r\n"));
    HandleMessagesUntilQuiet();
    EXPECT_LT(Sci(SCI_GETENDSTYLED), Sci(SCI_GETLENGTH) / 2) << "the rest of the text was recoloured after the edit";

    Command(IDM_FOLD_ALL);
    EXPECT_EQ(Sci(SCI_GETFOLDLEVEL, lastHeader + 1) & SC_FOLDLEVELNUMBERMASK, level + 1);
    EXPECT_FALSE(Sci(SCI_GETLINEVISIBLE, lastHeader + 1));
    EXPECT_FALSE(Sci(SCI_GETFOLDEXPANDED, 0));
}

// A 2 MiB assembly text, its colouring started afresh by a new language and
// nothing handled since but a paint of what is shown: its end if `atEnd`.
void LanguageTest::StartColouringBigText(bool atEnd) {
    std::string source;
    while (source.size() < (2u << 20)) source += "p proc\r\n    mov eax, dword ptr [ebx] ; load\r\np endp\r\n";
    const std::string path = dir.File("big.asm");
    WriteBytes(path, source);
    StartFrame("\"" + path + "\"");
    SendMessageA(Frame(), WM_COMMAND, IDM_LANG_C, 0);
    ASSERT_TRUE(Checked(IDM_LANG_C));
    if (atEnd) Sci(SCI_DOCUMENTEND);
    // The editor has the focus: its caret's blink paints the caret's line,
    // and a paint close above where the colouring stops colours what it shows
    // at once. Only the colouring's own paints are watched here.
    Sci(SCI_SETCARETPERIOD, 0);
    UpdateWindow(Editor());
    ASSERT_LT(Sci(SCI_GETENDSTYLED), Sci(SCI_GETLENGTH) / 2);
}

// Handles the thread's messages until the text is coloured up to `upTo` (to
// its end and none is waiting if -1), 30 s at most. Timers come only when
// nothing else is queued: a message posted at every one keeps the queue from
// filling, and waits while it runs.
ColouringSeen LanguageTest::HandleMessagesWhileColouring(sptr_t upTo) {
    ColouringSeen seen;
    const sptr_t length = upTo < 0 ? Sci(SCI_GETLENGTH) : upTo;
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 30000) {
        if (upTo >= 0 && Sci(SCI_GETENDSTYLED) >= upTo) break;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (Sci(SCI_GETENDSTYLED) >= length) break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_TIMER) PostMessageA(nullptr, WM_NULL, 0, 0);
        const sptr_t before = Sci(SCI_GETENDSTYLED);
        if (message.message == WM_PAINT && message.hwnd == Editor()) {
            const sptr_t firstShown = Sci(SCI_DOCLINEFROMVISIBLE, Sci(SCI_GETFIRSTVISIBLELINE));
            RECT client{}, update{};
            GetClientRect(Editor(), &client);
            GetUpdateRect(Editor(), &update, FALSE);
            if (Sci(SCI_LINEFROMPOSITION, before) >= firstShown)
                ++seen.paintsReached;
            else if (EqualRect(&client, &update))
                ++seen.wholePaintsAbove;
        }
        qf::ProcessMessage(message);
        seen.largestStep = std::max(seen.largestStep, Sci(SCI_GETENDSTYLED) - before);
    }
    EXPECT_GE(Sci(SCI_GETENDSTYLED), length);
    return seen;
}

// A new language colours the whole text in the background in small slices:
// a message that waits meanwhile is handled after one of them, not after the
// editor's own idle step of 128 KiB (several ms each), wherever the text is
// shown from. Colouring above what is shown paints nothing; the shown part
// is painted once the colouring reaches it.
TEST_F(LanguageTest, ANewLanguageColoursTheTextInSlicesThatLetWaitingMessagesThrough) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "shown from the end" : "shown from the top");
        StartColouringBigText(atEnd);
        const ColouringSeen seen = HandleMessagesWhileColouring();
        EXPECT_GT(seen.largestStep, 0);
        EXPECT_LT(seen.largestStep, 100 * 1024);
        EXPECT_EQ(seen.wholePaintsAbove, 0);
        EXPECT_GE(seen.paintsReached, 1);
        DestroyFrame();
    }
}

// Typing far below where the background colouring has got to, after some of
// it: the key's paint colours nothing first, as the part shown is reached
// later anyway, and the redraws dropped for the colouring above leave the
// editor marking what a key changes.
TEST_F(LanguageTest, AKeyTypedFarBelowTheColouringIsPaintedWithoutColouringFirst) {
    StartColouringBigText(true);
    HandleMessagesWhileColouring(256 * 1024);
    const sptr_t styled = Sci(SCI_GETENDSTYLED);
    ASSERT_LT(styled, Sci(SCI_GETLENGTH) / 2);
    SendMessageA(Editor(), WM_CHAR, 'x', 1);
    EXPECT_TRUE(GetUpdateRect(Editor(), nullptr, FALSE));
    UpdateWindow(Editor());
    EXPECT_FALSE(GetUpdateRect(Editor(), nullptr, FALSE));
    EXPECT_EQ(Sci(SCI_GETENDSTYLED), styled);
    EXPECT_EQ(Text().back(), 'x');
    HandleMessagesWhileColouring();
}

// Keys that come in quick succession (typing on, a key held down) are not
// held up by the colouring: it waits until they stop, then goes on. After
// each key the messages are handled until a colouring tick has come or the
// key is 45 ms old; a tick that comes sooner than that colours nothing.
TEST_F(LanguageTest, TheColouringWaitsWhileKeysComeInQuickSuccession) {
    StartColouringBigText(true);
    int ticksSoonAfterKeys = 0;
    for (int key = 0; key < 30; ++key) {
        // Taken before the key, so no later than the editor notes it.
        const DWORD typed = GetTickCount();
        SendMessageA(Editor(), WM_CHAR, 'x', 1);
        bool ticked = false;
        MSG message;
        while (!ticked && GetTickCount() - typed < 45) {
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                continue;
            }
            const sptr_t before = Sci(SCI_GETENDSTYLED);
            const bool soonAfterKey = GetTickCount() - typed < 45;
            qf::ProcessMessage(message);
            ticked = message.message == WM_TIMER && message.hwnd == nullptr;
            if (ticked && soonAfterKey) {
                ++ticksSoonAfterKeys;
                EXPECT_EQ(Sci(SCI_GETENDSTYLED), before);
            }
        }
    }
    EXPECT_GT(ticksSoonAfterKeys, 0);
    EXPECT_GT(HandleMessagesWhileColouring().largestStep, 0);
}

TEST_F(LanguageTest, ClickInTheFoldMarginTogglesTheClickedLinesFold) {
    OpenFile("main.asm", kAsmSource);
    // The editor tells the frame about a click in margin 2 on line 4 (ifdef).
    SCNotification click{};
    click.nmhdr.hwndFrom = Editor();
    click.nmhdr.code = SCN_MARGINCLICK;
    click.margin = 2;
    click.position = Sci(SCI_POSITIONFROMLINE, 4) + 2;
    SendMessageA(Frame(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_FALSE(Sci(SCI_GETFOLDEXPANDED, 4));
    EXPECT_FALSE(Sci(SCI_GETLINEVISIBLE, 5));
    EXPECT_TRUE(Sci(SCI_GETFOLDEXPANDED, 0));
    SendMessageA(Frame(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(Sci(SCI_GETFOLDEXPANDED, 4));
    EXPECT_FALSE(App().document.modified);
}

TEST_F(LanguageTest, LanguageChangeRestylesWithoutTouchingTheTextOrTheUndoHistory) {
    OpenFile("a.c", "x; note\r\nmain proc\r\nmain endp\r\n");
    ASSERT_TRUE(Checked(IDM_LANG_C));
    ASSERT_NE(StyleOfWord("; note"), 1);
    Sci(SCI_EMPTYUNDOBUFFER);
    Sci(SCI_SETSAVEPOINT);
    Command(IDM_LANG_ASM);
    // Nothing to undo: Undo must never turn a language change into an edit.
    EXPECT_FALSE(Sci(SCI_CANUNDO));
    EXPECT_FALSE(Sci(SCI_GETMODIFY));
    EXPECT_FALSE(App().document.modified);
    // The new lexer colours and folds what the window shows.
    UpdateWindow(Editor());
    Pump();
    EXPECT_EQ(StyleOfWord("; note"), 1);
    EXPECT_EQ(StyleOfWord("proc"), 9);
    EXPECT_TRUE(Sci(SCI_GETFOLDLEVEL, 1) & SC_FOLDLEVELHEADERFLAG);
}

TEST_F(LanguageTest, FoldMarkerStylesFollowTheStyleCommands) {
    EXPECT_EQ(App().folding.foldStyle, 5);
    EXPECT_TRUE(Checked(IDM_FOLDSTYLE_ARROWCONT));
    const struct {
        int command;
        int style;
        int open, closed, sub;
    } cases[] = {
        {IDM_FOLDSTYLE_BOX, 1, SC_MARK_BOXMINUS, SC_MARK_BOXPLUS, SC_MARK_VLINE},
        {IDM_FOLDSTYLE_ARROW, 2, SC_MARK_ARROWDOWN, SC_MARK_ARROW, SC_MARK_EMPTY},
        {IDM_FOLDSTYLE_SIMPLE, 3, SC_MARK_MINUS, SC_MARK_PLUS, SC_MARK_EMPTY},
        {IDM_FOLDSTYLE_CIRCLE, 4, SC_MARK_CIRCLEMINUS, SC_MARK_CIRCLEPLUS, SC_MARK_VLINE},
        {IDM_FOLDSTYLE_ARROWCONT, 5, SC_MARK_ARROWDOWN, SC_MARK_ARROW, SC_MARK_VLINE},
        {IDM_FOLDSTYLE_SIMPLECONT, 6, SC_MARK_MINUS, SC_MARK_PLUS, SC_MARK_VLINE},
    };
    for (const auto &c : cases) {
        Command(c.command);
        EXPECT_EQ(App().folding.foldStyle, c.style);
        EXPECT_TRUE(Checked(c.command));
        EXPECT_EQ(Sci(SCI_MARKERSYMBOLDEFINED, SC_MARKNUM_FOLDEROPEN), c.open) << c.style;
        EXPECT_EQ(Sci(SCI_MARKERSYMBOLDEFINED, SC_MARKNUM_FOLDER), c.closed) << c.style;
        EXPECT_EQ(Sci(SCI_MARKERSYMBOLDEFINED, SC_MARKNUM_FOLDERSUB), c.sub) << c.style;
    }
}

TEST_F(LanguageTest, FoldStyleSurvivesARestartAndAnUnknownOneAppliesNothing) {
    Command(IDM_FOLDSTYLE_BOX);
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(exited);
    StartFrame();
    EXPECT_EQ(App().folding.foldStyle, 1);
    EXPECT_TRUE(Checked(IDM_FOLDSTYLE_BOX));
    EXPECT_EQ(Sci(SCI_MARKERSYMBOLDEFINED, SC_MARKNUM_FOLDEROPEN), SC_MARK_BOXMINUS);

    // A stored style no command has is kept and marks nothing.
    qf::SettingsStore::WriteNumber(qf::SettingsKey, "folding_style", 9);
    StartFrame();
    EXPECT_EQ(App().folding.foldStyle, 9);
    for (int command = IDM_FOLDSTYLE_BOX; command <= IDM_FOLDSTYLE_SIMPLECONT; ++command)
        EXPECT_FALSE(Checked(command)) << command;
}

// A run takes nothing from the one before it but what that one stored: after
// a run that edited a C file, chose Language Off and ended without saving,
// Fold All still folds an assembly file.
TEST_F(LanguageTest, FoldAllFoldsAfterARunThatEditedACFileAndLeftItUnsaved) {
    OpenFile("main.c", "int main(void)\r\n{\r\n    return 0;\r\n}\r\n");
    Command(IDM_TOGGLECOMMENT);
    Sci(SCI_GOTOLINE, 1);
    Command(IDM_MATCHBRACE);
    Command(IDM_SELECTTOBRACE);
    Command(IDM_REPLACE);
    strcpy(App().search.findText, "return");
    strcpy(App().search.replaceText, "exit");
    {
        DialogDriver done("Done", [](HWND box) { PressButton(box, IDOK); });
        App().search.findRequest.Flags = FR_REPLACEALL;
        SendMessageA(Frame(), App().search.findMessage, 0, reinterpret_cast<LPARAM>(&App().search.findRequest));
        ASSERT_TRUE(done.Wait());
    }
    ASSERT_NE(Text().find("exit 0;"), std::string::npos);
    Command(IDM_LANG_OFF);
    {
        DialogDriver no("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
        SendMessageA(Frame(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(no.Wait());
    }
    ASSERT_TRUE(exited);

    OpenFile("main.asm", kAsmSource);
    Command(IDM_FOLD_ALL);
    EXPECT_FALSE(Sci(SCI_GETFOLDEXPANDED, 0));
    EXPECT_FALSE(Sci(SCI_GETLINEVISIBLE, 1));
}

TEST_F(LanguageTest, FirstRunShowsTheFoldMargin) {
    EXPECT_TRUE(App().view.foldMarginVisible);
    EXPECT_TRUE(Checked(IDM_FOLDERMARGIN));
    EXPECT_EQ(Sci(SCI_GETMARGINWIDTHN, 2), 12);
    EXPECT_EQ(static_cast<int>(Sci(SCI_GETMARGINMASKN, 2)), static_cast<int>(SC_MASK_FOLDERS));
}

TEST_F(LanguageTest, KeywordListsReachTheEditorWhole) {
    // The first and last words of the lists are keywords: each list was
    // handed over complete and properly ended.
    OpenFile("main.asm", "aaa wrshr\r\nah xmm7\r\naddpd xorps\r\nf2xm1 fcmovnu\r\n");
    const struct {
        const char *word;
        int style;
    } cases[] = {{"aaa", 6}, {"wrshr", 6}, {"ah", 8}, {"xmm7", 8}, {"addpd", 14}, {"xorps", 14}, {"f2xm1", 7}, {"fcmovnu", 7}};
    for (const auto &c : cases) EXPECT_EQ(StyleOfWord(c.word), c.style) << c.word;
    for (int resource = 10; resource <= 22; ++resource) {
        const std::string list = qf::LoadKeywordList(resource);
        EXPECT_FALSE(list.empty()) << resource;
        EXPECT_EQ(list.find('\0'), std::string::npos) << resource;
    }
}

namespace {

// Counts the editor's change notices on their way to the frame.
WNDPROC gFrameProc = nullptr;
int gChangeNotices = 0;

LRESULT CALLBACK CountingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR *>(lParam)->code == SCN_MODIFIED) ++gChangeNotices;
    return CallWindowProcA(gFrameProc, window, message, wParam, lParam);
}

}  // namespace

// Colouring and folding a big file must not send the frame a notice for every
// line whose fold level is set: on a file of millions of lines those notices
// were most of the time Fold All and idle styling took. Text changes still
// reach the frame (the title's modified mark depends on them).
TEST_F(LanguageTest, ColouringAndFoldingSendNoChangeNoticesButTypingDoes) {
    std::string source;
    constexpr int kProcedures = 1500;
    for (int i = 0; i < kProcedures; ++i)
        source += "p" + std::to_string(i) + " proc\r\n    mov eax, ebx\r\np" + std::to_string(i) + " endp\r\n";
    const std::string path = dir.File("many.asm");
    WriteBytes(path, source);
    StartFrame("\"" + path + "\"");
    gChangeNotices = 0;
    gFrameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingFrameProc)));
    ASSERT_NE(gFrameProc, nullptr);

    // Another language and back: every line's fold level is set anew, twice.
    Command(IDM_LANG_C);
    Sci(SCI_COLOURISE, 0, -1);
    Command(IDM_LANG_ASM);
    Sci(SCI_COLOURISE, 0, -1);
    Command(IDM_FOLD_ALL);
    Pump();
    const int lines = static_cast<int>(Sci(SCI_GETLINECOUNT));
    // Every procedure is folded to its header line: the fold levels were set.
    // (the empty line after the last one may go with the last fold).
    const sptr_t shown = Sci(SCI_VISIBLEFROMDOCLINE, lines);
    EXPECT_GE(shown, kProcedures);
    EXPECT_LE(shown, kProcedures + 1);
    EXPECT_LT(gChangeNotices, 10);

    Sci(SCI_DOCUMENTEND);
    const int before = gChangeNotices;
    Type("x");
    EXPECT_GT(gChangeNotices, before);
    EXPECT_NE(Title().find('*'), std::string::npos) << Title();

    SetWindowLongPtrA(Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gFrameProc));
}
