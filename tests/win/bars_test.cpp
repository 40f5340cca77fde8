// The status bar and the toolbar in the real frame: field texts, layout,
// overtype, tooltips, button states and their cost on a large document.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/Frame.h"
#include "bars/StatusBar.h"
#include "bars/StatusFields.h"
#include "bars/Toolbar.h"
#include "document/Document.h"
#include "search/Find.h"
#include "resources/ResourceIds.h"

using namespace qftest;

namespace {

class BarsTest : public UiTest {
protected:
    // A first start shows both bars; each test switches on what it needs.
    void SetUp() override {
        UiTest::SetUp();
        if (Checked(IDM_STATUSBAR)) Command(IDM_STATUSBAR);
        if (Checked(IDM_TOOLBAR)) Command(IDM_TOOLBAR);
        ASSERT_EQ(App().shell.statusBar, nullptr);
        ASSERT_EQ(App().shell.toolbar, nullptr);
    }

    HWND StatusBar() { return App().shell.statusBar; }
    HWND Toolbar() { return App().shell.toolbar; }

    void ShowBoth() {
        if (!Checked(IDM_STATUSBAR)) Command(IDM_STATUSBAR);
        if (!Checked(IDM_TOOLBAR)) Command(IDM_TOOLBAR);
        ASSERT_NE(StatusBar(), nullptr);
        ASSERT_NE(Toolbar(), nullptr);
    }

    // Lets the editor paint, which is when it sends its update notification.
    void Refresh() {
        Pump();
        InvalidateRect(Editor(), nullptr, FALSE);
        UpdateWindow(Editor());
        Pump();
    }

    std::string Field(int part) {
        char text[256] = {};
        SendMessageA(StatusBar(), SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
        return text;
    }

    void ResizeFrame(int width, int height) {
        SetWindowPos(Frame(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }

    bool Enabled(int command) { return SendMessageA(Toolbar(), TB_ISBUTTONENABLED, command, 0) != 0; }
    int Picture(int command) { return static_cast<int>(SendMessageA(Toolbar(), TB_GETBITMAP, command, 0)); }

    void EmptyClipboard() {
        ASSERT_TRUE(OpenClipboard(Frame()));
        ::EmptyClipboard();
        CloseClipboard();
    }
};

RECT WindowRectIn(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

}  // namespace

TEST_F(BarsTest, FieldTextsFollowTheCaret) {
    Command(IDM_STATUSBAR);
    struct Case {
        const char *text;
        bool utf8;
        int anchor, caret;
        const char *caretField, *selection, *length;
    };
    const Case cases[] = {
        {"", false, 0, 0, "line: 1  column: 1", "sel: 0", "ch: 0"},
        {"abc\r\ndefgh", false, 7, 7, "line: 2  column: 3", "sel: 0", "ch: 10"},
        // Right to left on one line: the caret's own column.
        {"abc\r\ndefgh", false, 9, 6, "line: 2  column: 2", "sel: 3", "ch: 10"},
        {"abc\r\ndefgh", false, 6, 9, "line: 2  column: 5", "sel: 3", "ch: 10"},
        // Over several lines, either way: the caret's line and column, never
        // a column longer than the line.
        {"abcdef\r\nx\r\nyz", false, 2, 12, "line: 3  column: 2", "sel: 10", "ch: 13"},
        {"abcdef\r\nx\r\nyz", false, 12, 2, "line: 1  column: 3", "sel: 10", "ch: 13"},
        {"abcdef\r\nx\r\nyz", false, 5, 9, "line: 2  column: 2", "sel: 4", "ch: 13"},
        // A tab is one column.
        {"\t\tx", false, 3, 3, "line: 1  column: 4", "sel: 0", "ch: 3"},
        // Characters of several bytes are one column each; "ch:" counts bytes.
        {"\xC3\xA9\xE2\x82\xACx", true, 6, 6, "line: 1  column: 4", "sel: 0", "ch: 6"},
        {"\xC3\xA9\xE2\x82\xACx", true, 0, 5, "line: 1  column: 3", "sel: 5", "ch: 6"},
        // In a single-byte document every byte is a column.
        {"\xC3\xA9x", false, 3, 3, "line: 1  column: 4", "sel: 0", "ch: 3"},
    };
    for (const Case &c : cases) {
        Sci(SCI_SETCODEPAGE, c.utf8 ? SC_CP_UTF8 : 0);
        SetText(c.text);
        Sci(SCI_SETSEL, c.anchor, c.caret);
        Refresh();
        EXPECT_EQ(Field(0), c.caretField) << c.text << " " << c.anchor << "-" << c.caret;
        EXPECT_EQ(Field(2), c.selection) << c.text << " " << c.anchor << "-" << c.caret;
        EXPECT_EQ(Field(1), c.length) << c.text;
    }
}

TEST_F(BarsTest, TypingRefreshesTheFields) {
    Command(IDM_STATUSBAR);
    Type("mov eax, 1");
    Refresh();
    EXPECT_EQ(Field(0), "line: 1  column: 11");
    EXPECT_EQ(Field(1), "ch: 10");
    EXPECT_EQ(Field(3), "WINDOWS");
    EXPECT_EQ(Field(4), "ANSI");
    EXPECT_EQ(Field(5), " INS");
}

TEST_F(BarsTest, BothBarsLeaveTheEditorTheSpaceBetweenThem) {
    ShowBoth();
    for (const auto [width, height] : std::array<std::pair<int, int>, 4>{{{900, 755}, {640, 480}, {1200, 300}, {420, 900}}}) {
        ResizeFrame(width, height);
        RECT client;
        GetClientRect(Frame(), &client);
        const RECT toolbar = WindowRectIn(Toolbar(), Frame());
        const RECT status = WindowRectIn(StatusBar(), Frame());
        const RECT editor = WindowRectIn(Editor(), Frame());
        EXPECT_EQ(toolbar.top, 0) << width << "x" << height;
        EXPECT_EQ(status.bottom, client.bottom) << width << "x" << height;
        EXPECT_EQ(status.right - status.left, client.right);
        EXPECT_EQ(editor.left, 0);
        EXPECT_EQ(editor.right, client.right);
        // No gap and no overlap: the editor fills exactly what the bars leave.
        EXPECT_GE(editor.top, toolbar.bottom) << width << "x" << height;
        EXPECT_LE(editor.top - toolbar.bottom, 2) << width << "x" << height;
        EXPECT_EQ(editor.bottom, status.top) << width << "x" << height;

        RECT bar;
        GetClientRect(StatusBar(), &bar);
        std::array<int, qf::kStatusPartCount> edges{};
        ASSERT_EQ(SendMessageA(StatusBar(), SB_GETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())),
                  qf::kStatusPartCount);
        EXPECT_EQ(edges, qf::StatusPartEdges(bar.right)) << width;
    }
}

// The flat toolbar is transparent: what shows between and after its buttons
// is the frame's own background, which must be painted as a face, never left
// as whatever the screen held before.
TEST_F(BarsTest, TheToolbarShowsTheFaceColourBehindItsButtons) {
    ShowBoth();
    RedrawWindow(Frame(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    RECT bar;
    GetClientRect(Toolbar(), &bar);
    const HDC dc = GetDC(Toolbar());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const int x : {bar.right - 4, bar.right - 40, bar.right / 2 + 150})
        EXPECT_EQ(GetPixel(dc, x, (bar.bottom - bar.top) / 2), face) << x;
    ReleaseDC(Toolbar(), dc);
}

TEST_F(BarsTest, OvertypeFieldTellsTheEditorsStateAfterResizeAndToggling) {
    Command(IDM_STATUSBAR);
    Refresh();
    EXPECT_EQ(Field(5), " INS");
    Sci(SCI_SETOVERTYPE, 1);
    Refresh();
    EXPECT_EQ(Field(5), " OVR");
    ResizeFrame(700, 500);
    EXPECT_EQ(Field(5), " OVR");
    Command(IDM_STATUSBAR);
    EXPECT_EQ(StatusBar(), nullptr);
    Command(IDM_STATUSBAR);
    ASSERT_NE(StatusBar(), nullptr);
    EXPECT_EQ(Field(5), " OVR");
    // The Insert key's command refreshes through this call after the editor switched.
    Sci(SCI_SETOVERTYPE, 0);
    qf::UpdateStatusBarCaret();
    EXPECT_EQ(Field(5), " INS");
}

TEST_F(BarsTest, ANewBarShowsEveryFieldAtOnce) {
    SetText("one\r\ntwo");
    Sci(SCI_SETSEL, 5, 8);
    Command(IDM_ENC_UCS2LE);
    qf::ApplyEolMode(qf::EolMode::Unix);
    Command(IDM_STATUSBAR);
    EXPECT_EQ(Field(3), "UNIX");
    EXPECT_EQ(Field(0), "line: 2  column: 4");
    EXPECT_EQ(Field(1), "ch: 8");
    EXPECT_EQ(Field(2), "sel: 3");
    EXPECT_EQ(Field(4), "UCS-2 Little Endian");
    EXPECT_EQ(Field(5), " INS");
    ResizeFrame(800, 600);
    EXPECT_EQ(Field(4), "UCS-2 Little Endian");
    Command(IDM_ENC_UCS2BE);
    EXPECT_EQ(Field(4), "UCS-2 Big Endian");
    ResizeFrame(820, 600);
    EXPECT_EQ(Field(4), "UCS-2 Big Endian");
}

TEST_F(BarsTest, ABarShownAtStartShowsEveryField) {
    // Nothing stored yet: a first start shows the status bar.
    StartFrame();
    ASSERT_NE(StatusBar(), nullptr);
    const char *const expected[] = {"line: 1  column: 1", "ch: 0", "sel: 0", "WINDOWS", "ANSI", " INS"};
    for (int part = 0; part < 6; ++part) EXPECT_EQ(Field(part), expected[part]) << "field " << part;
}

TEST_F(BarsTest, SwitchesSetFlagMarkAndHandleTogether) {
    for (int round = 0; round < 2; ++round) {
        Command(IDM_STATUSBAR);
        Command(IDM_TOOLBAR);
        EXPECT_TRUE(App().view.statusBarVisible);
        EXPECT_TRUE(App().view.toolbarVisible);
        EXPECT_TRUE(Checked(IDM_STATUSBAR));
        EXPECT_TRUE(Checked(IDM_TOOLBAR));
        EXPECT_TRUE(IsWindowVisible(StatusBar()));
        EXPECT_TRUE(IsWindowVisible(Toolbar()));
        EXPECT_EQ(GetDlgCtrlID(StatusBar()), 2000);
        EXPECT_EQ(GetDlgCtrlID(Toolbar()), 40);
        EXPECT_EQ(SendMessageA(Toolbar(), TB_BUTTONCOUNT, 0, 0), 20);

        const HWND oldStatus = StatusBar(), oldToolbar = Toolbar();
        Command(IDM_STATUSBAR);
        Command(IDM_TOOLBAR);
        EXPECT_FALSE(App().view.statusBarVisible);
        EXPECT_FALSE(App().view.toolbarVisible);
        EXPECT_FALSE(Checked(IDM_STATUSBAR));
        EXPECT_FALSE(Checked(IDM_TOOLBAR));
        EXPECT_EQ(StatusBar(), nullptr);
        EXPECT_EQ(Toolbar(), nullptr);
        EXPECT_FALSE(IsWindow(oldStatus));
        EXPECT_FALSE(IsWindow(oldToolbar));
        // With the bars gone the editor has the whole client area again, and
        // writers of the status fields find nothing to write to.
        RECT client;
        GetClientRect(Frame(), &client);
        const RECT editor = WindowRectIn(Editor(), Frame());
        EXPECT_EQ(editor.top, 0);
        EXPECT_EQ(editor.bottom, client.bottom);
        Command(IDM_ENC_UTF8);
        Command(IDM_ENC_ANSI);
        Type("x");
    }
}

TEST_F(BarsTest, TooltipsForEveryButtonAndNoneForOthers) {
    Command(IDM_TOOLBAR);
    const std::pair<int, const char *> cases[] = {
        {IDM_NEW, "New (Ctrl + N)"},
        {IDM_OPEN, "Open (Ctrl + O)"},
        {IDM_SAVE, "Save (Ctrl + S)"},
        {IDM_PRINT, "Print (Ctrl + P)"},
        {IDM_CUT, "Cut (Ctrl + X)"},
        {IDM_COPY, "Copy (Ctrl + C)"},
        {IDM_PASTE, "Paste (Ctrl + V)"},
        {IDM_DELETE, "Delete ({Del})"},
        {IDM_UNDO, "Undo (Ctrl + Z)"},
        {IDM_REDO, "Redo (Ctrl + Y)"},
        {IDM_FIND, "Find (Ctrl + F)"},
        {IDM_REPLACE, "Replace (Ctrl + H)"},
        {IDM_EXECUTE, "Execute Commands ({F8})"},
        {IDM_PROGRAM_RUN, "Run Stored Program ({F10})"},
        {IDM_ABOUT, "About ({F1})"},
        {IDM_EXIT, nullptr},
        {0, nullptr},
    };
    for (const auto &[command, text] : cases) {
        NMTTDISPINFOA request{};
        request.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageA(Toolbar(), TB_GETTOOLTIPS, 0, 0));
        request.hdr.idFrom = static_cast<UINT_PTR>(command);
        request.hdr.code = TTN_NEEDTEXTA;
        const char untouched[] = "untouched";
        request.lpszText = const_cast<char *>(untouched);
        SendMessageA(Frame(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
        EXPECT_STREQ(request.lpszText, text ? text : untouched) << command;
    }
    // The toolbar's own tooltip window asks the frame for the text.
    const HWND tips = reinterpret_cast<HWND>(SendMessageA(Toolbar(), TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    char text[80] = {};
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Toolbar();
    tool.uId = IDM_PROGRAM_RUN;
    tool.lpszText = text;
    SendMessageA(tips, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "Run Stored Program ({F10})");
}

TEST_F(BarsTest, ButtonStatesFollowTheDocumentTheSelectionAndTheClipboard) {
    EmptyClipboard();
    Command(IDM_TOOLBAR);
    // Empty document, nothing to undo, empty clipboard: only the fixed five work.
    for (int command : {IDM_PASTE, IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_CUT, IDM_COPY, IDM_UNDO, IDM_REDO}) {
        EXPECT_FALSE(Enabled(command)) << command;
        EXPECT_GE(Picture(command), 20) << command;
    }
    for (int command : {IDM_NEW, IDM_OPEN, IDM_SAVE, IDM_PROGRAM_RUN, IDM_ABOUT}) EXPECT_TRUE(Enabled(command));
    EXPECT_EQ(Picture(IDM_PASTE), 22);
    EXPECT_EQ(Picture(IDM_FIND), 26);

    // Text without a selection: Delete works on the caret's character.
    Type("abc");
    Refresh();
    EXPECT_TRUE(Enabled(IDM_FIND));
    EXPECT_TRUE(Enabled(IDM_REPLACE));
    EXPECT_TRUE(Enabled(IDM_DELETE));
    EXPECT_EQ(Picture(IDM_DELETE), 7);
    EXPECT_FALSE(Enabled(IDM_CUT));
    EXPECT_EQ(Picture(IDM_COPY), 21);
    EXPECT_TRUE(Enabled(IDM_UNDO));
    EXPECT_EQ(Picture(IDM_UNDO), 8);
    EXPECT_FALSE(Enabled(IDM_REDO));

    // A selection and a copy.
    Sci(SCI_SETSEL, 0, 2);
    Sci(SCI_COPY);
    Refresh();
    EXPECT_TRUE(Enabled(IDM_CUT));
    EXPECT_EQ(Picture(IDM_COPY), 5);
    EXPECT_TRUE(Enabled(IDM_PASTE));
    EXPECT_EQ(Picture(IDM_PASTE), 6);

    Sci(SCI_UNDO);
    Refresh();
    EXPECT_TRUE(Enabled(IDM_REDO));
    EXPECT_EQ(Picture(IDM_REDO), 9);

    // A clipboard emptied elsewhere greys Paste at the next refresh.
    EmptyClipboard();
    qf::UpdateToolbarState();
    EXPECT_FALSE(Enabled(IDM_PASTE));
    EXPECT_EQ(Picture(IDM_PASTE), 22);
}

TEST_F(BarsTest, SavePictureTellsWhetherTheDocumentIsModified) {
    Command(IDM_TOOLBAR);
    EXPECT_EQ(Picture(IDM_SAVE), 2);
    Type("x");
    EXPECT_EQ(Picture(IDM_SAVE), 17);
    // A toolbar made while the document is modified shows it at once.
    Command(IDM_TOOLBAR);
    Command(IDM_TOOLBAR);
    EXPECT_EQ(Picture(IDM_SAVE), 17);
    qf::SetSaveButtonImage(qf::kSaveImageNormal);
    EXPECT_EQ(Picture(IDM_SAVE), 2);
}

namespace {

// Messages that reach the editor's window past the direct channel (a window
// text length asked with GetWindowTextLength, an EM_ message) are traced too.
std::vector<unsigned> *editorWindowTrace = nullptr;
WNDPROC editorProc = nullptr;

LRESULT CALLBACK TracingEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool query = message == WM_GETTEXT || message == WM_GETTEXTLENGTH ||
                       (message >= EM_GETSEL && message <= EM_GETIMESTATUS) || message >= SCI_START;
    if (editorWindowTrace && query) editorWindowTrace->push_back(message);
    return CallWindowProcA(editorProc, window, message, wParam, lParam);
}

// Calls whose cost grows with the text: reading, counting or searching it whole.
bool ReadsTheWholeText(unsigned message) {
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case SCI_GETTEXT:
    case SCI_GETTEXTLENGTH:
    case SCI_GETCHARACTERPOINTER:
    case SCI_GETTEXTRANGE:
    case SCI_GETTEXTRANGEFULL:
    case SCI_FINDTEXT:
    case SCI_FINDTEXTFULL:
    case SCI_SEARCHINTARGET:
    case SCI_COLOURISE:
        return true;
    default:
        return false;
    }
}

}  // namespace

// On a long UTF-8 line the column is counted on from where it was counted
// before; whatever happened in between (keys, Backspace, moves, a change
// before the caret, Undo, Replace All without change notices, a new line, a
// spell in ANSI) it is the count from the line's start.
TEST_F(BarsTest, TheColumnOnALongLineFollowsEveryEdit) {
    Command(IDM_STATUSBAR);
    std::string line;
    for (int i = 0; i < 40000; ++i) line += "a\xC3\xA9\xE2\x82\xAC" "b";
    Sci(SCI_SETCODEPAGE, SC_CP_UTF8);
    SetText("first\r\n" + line);
    const auto replaceAll = [this](const char *find, const char *replace) {
        std::strcpy(App().search.findText, find);
        std::strcpy(App().search.replaceText, replace);
        FINDREPLACEA request = {};
        request.Flags = FR_REPLACEALL | FR_MATCHCASE;
        qf::ReplaceAll(request);
    };
    // The caret that many characters into the long line.
    const auto goToCharacter = [this](sptr_t characters) {
        Sci(SCI_GOTOPOS, Sci(SCI_POSITIONRELATIVE, Sci(SCI_POSITIONFROMLINE, 1), characters));
    };
    const struct {
        const char *name;
        std::function<void()> step;
    } steps[] = {
        {"end", [this] { Sci(SCI_DOCUMENTEND); }},
        {"key", [this] { Type("x"); }},
        {"two-byte character", [this] { Sci(SCI_REPLACESEL, 0, "\xC3\xA9"); }},
        {"Backspace", [this] { Sci(SCI_DELETEBACK); }},
        {"left", [this] { for (int i = 0; i < 3; ++i) Sci(SCI_CHARLEFT); }},
        {"Home", [this] { Sci(SCI_HOME); }},
        {"End", [this] { Sci(SCI_LINEEND); }},
        {"typed at the line's start", [this] { Sci(SCI_INSERTTEXT, Sci(SCI_POSITIONFROMLINE, 1), "\xE2\x82\xAC\xE2\x82\xAC"); }},
        {"Undo", [this] { Command(IDM_UNDO); }},
        {"middle", [&] { goToCharacter(80000); }},
        {"Replace All", [&] { replaceAll("b", "bb"); }},
        {"end again", [this] { Sci(SCI_LINEEND); }},
        {"middle again", [&] { goToCharacter(100000); }},
        {"Replace All after the caret", [&] { replaceAll("x", "yy"); }},
        {"new line", [&] {
             goToCharacter(120000);
             Sci(SCI_NEWLINE);
             Sci(SCI_LINEEND);
         }},
        {"typed in ANSI", [this] {
             Command(IDM_ENC_ANSI);
             Refresh();
             Sci(SCI_INSERTTEXT, Sci(SCI_POSITIONFROMLINE, 2), "\xC3\xA9");
             Command(IDM_ENC_UTF8);
         }},
    };
    for (const auto &s : steps) {
        s.step();
        Refresh();
        const sptr_t caret = Sci(SCI_GETCURRENTPOS), line = Sci(SCI_LINEFROMPOSITION, caret);
        const std::string text = Text();
        const auto start = text.begin() + Sci(SCI_POSITIONFROMLINE, line);
        const auto characters = std::count_if(start, text.begin() + caret, [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_EQ(Field(0), "line: " + std::to_string(line + 1) + "  column: " + std::to_string(characters + 1))
            << s.name;
    }
}

// Opening a menu and moving the caret (the status bar, the toolbar and the
// brace match refreshed with it) ask the editor the same questions, call for
// call, on a 1-line and on a 1,000,000-line document, and none of them reads
// through the whole text.
TEST_F(BarsTest, RefreshCostDoesNotGrowWithTheDocument) {
    ShowBoth();
    if (!App().view.braceHighlight) Command(IDM_BRACEHIGHLIGHT);
    ASSERT_TRUE(App().view.braceHighlight);
    std::string big;
    for (int i = 0; i < 1000000; ++i) big += "mov eax, 1\r\n";
    const std::string texts[2] = {"mov eax, 1", big};
    const std::string caretFields[2] = {"line: 1  column: 5", "line: 500001  column: 5"};
    std::vector<unsigned> menuCalls[2], caretCalls[2];
    editorProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Editor(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TracingEditorProc)));
    for (int i = 0; i < 2; ++i) {
        SetText(texts[i]);
        // Styled whole first, so no idle styling step answers during the trace.
        Sci(SCI_COLOURISE, 0, -1);
        const std::size_t lineStart = i == 0 ? 0 : big.size() / 2;
        Sci(SCI_GOTOPOS, lineStart + 3);
        Refresh();

        auto trace = [this](std::vector<unsigned> &calls, auto &&step) {
            App().sci.Trace(&calls);
            editorWindowTrace = &calls;
            step();
            editorWindowTrace = nullptr;
            App().sci.Trace(nullptr);
        };
        trace(menuCalls[i], [&] {
            SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0);
            SendMessageA(Frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(App().shell.menu, 1)),
                         MAKELPARAM(1, FALSE));
        });
        Sci(SCI_GOTOPOS, lineStart + 4);
        trace(caretCalls[i], [&] { Refresh(); });
        EXPECT_EQ(Field(0), caretFields[i]);
    }
    SetWindowLongPtrA(Editor(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editorProc));
    EXPECT_EQ(App().sci.LineCount(), 1000001);
    for (const auto *calls : {menuCalls, caretCalls}) {
        EXPECT_FALSE(calls[0].empty());
        EXPECT_EQ(calls[0], calls[1]);
        for (unsigned message : calls[1]) EXPECT_FALSE(ReadsTheWholeText(message)) << "message " << message;
    }
}

// A command refreshes the window a fixed number of times, whether it changes
// the text ten times or ten thousand: the editor's change notices only ask for
// a refresh, which runs once the command has ended. A key typed refreshes once.
TEST_F(BarsTest, ACommandRefreshesTheWindowOnceHoweverMuchItChanges) {
    ShowBoth();
    struct Action {
        const char *name;
        std::function<void()> run;
        bool changesText = true;
    };
    const Action actions[] = {
        {"Replace All",
         [this] {
             std::strcpy(App().search.findText, "eax");
             std::strcpy(App().search.replaceText, "ebx");
             FINDREPLACEA request = {};
             request.Flags = FR_REPLACEALL | FR_MATCHCASE;
             qf::ReplaceAll(request);
             Pump();
         }},
        {"Undo", [this] { Command(IDM_UNDO); }},
        {"Redo", [this] { Command(IDM_REDO); }},
        {"line ends", [this] { Command(IDM_EOL_UNIX); }},
        {"tabs to spaces", [this] { Command(IDM_TABS2SPACES); }},
        {"Fold All", [this] { Command(IDM_FOLD_ALL); }, false},
        {"Unfold All", [this] { Command(IDM_UNFOLD_ALL); }, false},
        {"Toggle Comment", [this] {
             Sci(SCI_SELECTALL);
             Command(IDM_TOGGLECOMMENT);
         }},
    };
    const UnwatchedWindows unwatched;
    // Ten matches of the Replace All in each block: 10 and 10,000 of them.
    for (int blocks : {1, 1000}) {
        std::string text;
        for (int i = 0; i < blocks; ++i) text += "p PROC\r\n\tmov eax, eax eax eax eax eax eax eax eax eax\r\np ENDP\r\n";
        Command(IDM_LANG_ASM);
        SetText(text);
        Sci(SCI_EMPTYUNDOBUFFER);
        Pump();
        App().document.modified = false;
        for (const Action &action : actions) {
            const auto refreshes = qf::RefreshCount(), writes = qf::StatusFieldWrites();
            action.run();
            Refresh();
            // Each changed the text, even where the editor's notices were held back.
            EXPECT_EQ(App().document.modified, action.changesText) << action.name;
            App().document.modified = false;
            // The command's own refresh, and one after each paint of what the
            // editor coloured or folded anew once it had ended.
            EXPECT_LE(qf::RefreshCount() - refreshes, 5u) << action.name << ", " << blocks << " blocks";
            EXPECT_LE(qf::StatusFieldWrites() - writes, 12u) << action.name << ", " << blocks << " blocks";
        }
        EXPECT_EQ(Field(1), "ch: " + std::to_string(Sci(SCI_GETLENGTH))) << blocks;
    }
    Sci(SCI_DOCUMENTEND);
    Refresh();
    const auto refreshes = qf::RefreshCount();
    for (int i = 0; i < 200; ++i) Type("x");
    Refresh();
    EXPECT_LE(qf::RefreshCount() - refreshes, 201u);
    EXPECT_GE(qf::RefreshCount() - refreshes, 1u);
    EXPECT_EQ(Field(0).substr(Field(0).find("column")), "column: 201");
}

// Writes what the frame shows with both bars to a bitmap for a person to look
// at (build/win/bars-screenshot.bmp, or the Windows path in QF_SHOT), and
// checks that the picture shows the bars and the text, not a blank window.
TEST_F(BarsTest, Screenshot) {
    ShowBoth();
    ResizeFrame(900, 500);
    SetText("; a small program\r\n\tmov\teax, 1\r\n\tret\r\n");
    Sci(SCI_SETSEL, 20, 24);
    Refresh();
    // Painted now, into the window's own surface, which the copy reads.
    RedrawWindow(Frame(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    RECT window;
    GetWindowRect(Frame(), &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const HDC frameDc = GetWindowDC(Frame());
    const HDC memory = CreateCompatibleDC(frameDc);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // top-down rows
    void *bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(frameDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, width, height, frameDc, 0, 0, SRCCOPY));
    GdiFlush();
    SelectObject(memory, old);
    const DWORD stride = (width * 3 + 3) & ~3;
    const DWORD size = stride * height;
    const auto *pixels = static_cast<const unsigned char *>(bits);

    // Colours seen in a rectangle of the window (window coordinates), and how
    // many of its pixels are darker than a mid grey (text, lines, pictures).
    struct Look {
        size_t colours = 0;
        size_t dark = 0;
    };
    auto look = [&](RECT area) {
        std::set<COLORREF> colours;
        Look result;
        for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, height); ++y) {
            for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, width); ++x) {
                const unsigned char *p = pixels + y * stride + x * 3;
                colours.insert(RGB(p[2], p[1], p[0]));
                if (p[0] + p[1] + p[2] < 3 * 0x60) ++result.dark;
            }
        }
        result.colours = colours.size();
        return result;
    };
    auto inWindow = [&](HWND child) {
        RECT rect;
        GetWindowRect(child, &rect);
        OffsetRect(&rect, -window.left, -window.top);
        return rect;
    };
    const Look whole = look({0, 0, width, height});
    const Look editor = look(inWindow(Editor()));
    const Look status = look(inWindow(StatusBar()));
    const Look toolbar = look(inWindow(Toolbar()));
    EXPECT_GT(whole.colours, 8u) << "the picture is blank or nearly so";
    EXPECT_GT(editor.dark, 50u) << "no text in the editor";
    EXPECT_GT(status.dark, 20u) << "no text in the status bar";
    EXPECT_GT(toolbar.colours, 8u) << "no pictures on the toolbar";

    char path[MAX_PATH] = {};
    if (GetEnvironmentVariableA("QF_SHOT", path, sizeof(path)) == 0) {
        std::string beside = ProgramExePath();
        beside = beside.substr(0, beside.find_last_of("/\\") + 1) + "bars-screenshot.bmp";
        lstrcpynA(path, beside.c_str(), sizeof(path));
    }
    BITMAPINFOHEADER header = info.bmiHeader;
    header.biHeight = -header.biHeight;  // a file's rows go bottom-up
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    FILE *out = std::fopen(path, "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&header, sizeof(header), 1, out);
    for (int y = height - 1; y >= 0; --y) std::fwrite(pixels + y * stride, stride, 1, out);
    EXPECT_EQ(std::fclose(out), 0) << path;
    WIN32_FILE_ATTRIBUTE_DATA written{};
    ASSERT_TRUE(GetFileAttributesExA(path, GetFileExInfoStandard, &written)) << path;
    EXPECT_EQ(written.nFileSizeLow, file.bfSize) << path;
    std::printf("screenshot: %s\n", path);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(Frame(), frameDc);
}
