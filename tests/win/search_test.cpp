// Find, replace and go to line, through the find message and the real dialogs.
#include <optional>
#include <vector>

#include "TestFiles.h"
#include "UiFixture.h"
#include "resources/ResourceIds.h"
#include "resources/SearchIds.h"
#include "search/Find.h"

using namespace qftest;

namespace {

// Controls of the common Find and Replace dialogs.
constexpr int kFindWhat = 0x480, kReplaceWith = 0x481, kWholeWord = 0x410, kMatchCase = 0x411;
constexpr int kReplaceButton = 0x400, kReplaceAllButton = 0x401;

// Anchor and caret as the editor reports them; the defaulted equality compares both, so a
// selection {6, 9} differs from {9, 6} though it covers the same text.
struct Selection {
    sptr_t anchor, caret;
    bool operator==(const Selection &) const = default;
};

// Lets gtest print a Selection in failure messages, for example "7..10".
std::ostream &operator<<(std::ostream &out, const Selection &s) { return out << s.anchor << ".." << s.caret; }

// EnumThreadWindows callback: lParam points at the caller's int, which is raised once for each
// visible window of class "#32770", the class of standard dialog boxes; returning TRUE keeps the
// enumeration going, so every window of the thread is looked at.
BOOL CALLBACK CountDialog(HWND window, LPARAM lParam) {
    // Zero-filled so the comparison still meets a terminated string if GetClassNameA fails; longer
    // class names are cut to 63 characters.
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    if (std::string(className) == "#32770" && IsWindowVisible(window)) ++*reinterpret_cast<int *>(lParam);
    return TRUE;
}

}  // namespace

// Selections are read and set through editor messages, and the find text is written straight into
// the application's search state, so tests can drive the find message without typing into a
// dialog.
class SearchTest : public UiTest {
public:
    Selection Sel() { return {Sci(SCI_GETANCHOR), Sci(SCI_GETCURRENTPOS)}; }
    void Select(Selection s) { Sci(SCI_SETSEL, s.anchor, s.caret); }
    // The buffer that the find message, F3 and ReplaceAll search for; the Find dialog's text ends
    // up here too, as the dialog test checks.
    void SetFindText(const char *text) { strcpy(App().search.findText, text); }
    // A button press of a dialog, as the find message brings it.
    void Request(DWORD flags) {
        App().search.findRequest.Flags = flags;
        // The registered find message, with the address of the application's own request as
        // lParam, as the common dialog sends it; SendMessageA returns only after the frame has
        // handled it, and Pump runs before the test looks at the editor.
        SendMessageA(Frame(), App().search.findMessage, 0, reinterpret_cast<LPARAM>(&App().search.findRequest));
        Pump();
    }
    // Counts dialog-class windows of the test thread only; the tests expect 0 or 1.
    int OpenDialogs() {
        int count = 0;
        EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&count));
        return count;
    }
    std::string Caption(HWND window) {
        char text[128] = {};
        GetWindowTextA(window, text, sizeof(text));
        return text;
    }
    void Click(HWND dialog, int id) {
        // The same WM_COMMAND a real press sends, button id with BN_CLICKED and the button's
        // handle in lParam, so the dialog procedure handles it as a press.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        Pump();
    }
};

TEST_F(SearchTest, FindStepsFollowTheFlagsAndNeverWrap) {
    struct Case {
        const char *name;
        const char *text;
        const char *find;
        DWORD flags;
        Selection before;
        Selection after;
    };
    // FR_DOWN is what the common dialog sets for the Down direction; without it the request
    // searches upward.
    const DWORD next = FR_FINDNEXT | FR_DOWN, previous = FR_FINDNEXT;
    // Two rules run through the table. A plain search matches only at a word start: in "foobar
    // bar" the "bar" at 3 is skipped and 7..10 is found. Searches start at the selection and never
    // wrap: downward from the caret (from 0..3 the next "bar" is 4..7), upward only to matches
    // ending at or before the selection's start, so a caret at 2 in "bar bar" finds nothing; when
    // nothing is found the selection stays as it was.
    const Case cases[] = {
        {"word start rule", "foobar bar", "bar", next, {0, 0}, {7, 10}},
        {"whole word not inside a word", "foobar", "bar", next | FR_WHOLEWORD, {0, 0}, {0, 0}},
        {"whole word", "barx bar", "bar", next | FR_WHOLEWORD, {0, 0}, {5, 8}},
        {"any case", "Foo foo", "foo", next, {0, 0}, {0, 3}},
        {"match case", "Foo foo", "foo", next | FR_MATCHCASE, {0, 0}, {4, 7}},
        {"from the caret", "bar bar bar", "bar", next, {0, 3}, {4, 7}},
        {"no wrap at the last match", "bar x bar", "bar", next, {6, 9}, {6, 9}},
        {"previous skips the selected match", "bar x bar", "bar", previous, {6, 9}, {0, 3}},
        {"previous from a bare caret", "x bar y", "bar", previous, {7, 7}, {2, 5}},
        {"previous near the start", "bar bar", "bar", previous, {2, 2}, {2, 2}},
        {"previous finds nothing before the first", "bar bar", "bar", previous, {0, 3}, {0, 3}},
        {"match case upwards", "bar BAR", "bar", previous | FR_MATCHCASE, {7, 7}, {0, 3}},
        // A text that does not begin with a word character is found as it is.
        {"leading blanks", "mov  eax, 1", "  eax", next, {0, 0}, {3, 8}},
        {"leading tab", "\tpush eax", "\tpush", next, {0, 0}, {0, 5}},
        {"leading tab upwards", "x\tpush eax", "\tpush", previous, {11, 11}, {1, 6}},
        {"sign after a sign", "x ,,b", ",b", next, {0, 0}, {3, 5}},
        {"word start rule for a word after blanks", "  foobar bar", "bar", next, {0, 0}, {9, 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets its own text, find text and selection, so no case depends on where the
        // previous one left the caret.
        SetText(c.text);
        SetFindText(c.find);
        Select(c.before);
        Request(c.flags);
        // One request per case: the selection after it is either the match or the unchanged
        // starting selection.
        EXPECT_EQ(Sel(), c.after);
    }
}

TEST_F(SearchTest, FindDialogFindsAndF3SearchesWithoutItsOptions) {
    SetText("foobar bar\r\nBar bar");
    // Put in the buffer before the dialog opens, so the next check can see the dialog take its
    // initial text from it.
    SetFindText("old");
    Command(IDM_FIND);
    const HWND dialog = App().search.findDialog;
    ASSERT_NE(dialog, nullptr);
    char shown[64] = {};
    GetDlgItemTextA(dialog, kFindWhat, shown, sizeof(shown));
    EXPECT_STREQ(shown, "old");  // the previous search text is offered again

    // Typed into the dialog's field only; after Find Next, which is IDOK, the application's buffer
    // holds it, as checked below.
    SetDlgItemTextA(dialog, kFindWhat, "bar");
    CheckDlgButton(dialog, kMatchCase, BST_CHECKED);
    Select({0, 0});
    Click(dialog, IDOK);
    // Match case alone has no word-start rule: the "bar" inside "foobar".
    EXPECT_EQ(Sel(), (Selection{3, 6}));
    EXPECT_STREQ(App().search.findText, "bar");

    // F3 drops Match case and keeps the word-start rule: "Bar" is found too.
    Command(IDM_FINDNEXT);
    // From 3..6 the next word-start "bar" is the one at 7..10, after "foobar ".
    EXPECT_EQ(Sel(), (Selection{7, 10}));
    Command(IDM_FINDNEXT);
    // "foobar bar" takes 0..9 and "\r\n" 10..11, so 12..15 is "Bar", found only because case is
    // now ignored.
    EXPECT_EQ(Sel(), (Selection{12, 15}));
    Command(IDM_FINDPREV);
    // Upward from 12..15 the nearest match ending at or before 12 is 7..10.
    EXPECT_EQ(Sel(), (Selection{7, 10}));
}

TEST_F(SearchTest, OneDialogAtATimeAndItsHandleGoesWhenItCloses) {
    SetText("text");
    Command(IDM_FIND);
    const HWND find = App().search.findDialog;
    // A second request for the same dialog keeps the open one: no new window, and the stored
    // handle is unchanged.
    Command(IDM_FIND);
    EXPECT_EQ(App().search.findDialog, find);
    EXPECT_EQ(OpenDialogs(), 1);

    // Switching kind destroys the Find dialog and stores the Replace dialog's handle in the same
    // field, so at most one of them is open.
    Command(IDM_REPLACE);
    const HWND replace = App().search.findDialog;
    EXPECT_NE(replace, nullptr);
    EXPECT_FALSE(IsWindow(find));
    EXPECT_EQ(Caption(replace), "Replace");
    EXPECT_EQ(OpenDialogs(), 1);
    Command(IDM_REPLACE);
    EXPECT_EQ(App().search.findDialog, replace);
    EXPECT_EQ(OpenDialogs(), 1);

    // Cancel closes the dialog and the stored handle goes back to null, so the IDM_FIND below
    // creates a fresh dialog.
    Click(replace, IDCANCEL);
    EXPECT_EQ(App().search.findDialog, nullptr);
    EXPECT_EQ(OpenDialogs(), 0);
    Command(IDM_FIND);
    EXPECT_NE(App().search.findDialog, nullptr);
    EXPECT_EQ(OpenDialogs(), 1);
}

TEST_F(SearchTest, ReplaceDialogReplacesTheSelectionAndEverything) {
    SetText("a a a");
    // Seeded so that the check below shows that opening Replace empties the find buffer.
    SetFindText("kept?");
    Command(IDM_REPLACE);
    const HWND dialog = App().search.findDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(App().search.findText, "");  // the Replace dialog opens empty

    // Replace changes only what is selected, match or not.
    SetDlgItemTextA(dialog, kFindWhat, "a");
    SetDlgItemTextA(dialog, kReplaceWith, "aa");
    // The first press leaves "a a a" as it was.
    Click(dialog, kReplaceButton);
    EXPECT_EQ(Text(), "a a a");
    Select({1, 2});
    // The selected blank at 1..2 is no match for "a", yet it becomes "aa": "a" + "aa" + "a a"
    // gives "aaaa a".
    Click(dialog, kReplaceButton);
    EXPECT_EQ(Text(), "aaaa a");
    // Back to "a a a" before Replace All, so its count and its single undo step are checked from a
    // known text.
    Sci(SCI_UNDO);

    // Replace All shows a "Done" box while the click's SendMessageA is still running, and that
    // call does not return until the box closes, so the driver that presses OK in it is started
    // first.
    DialogDriver done("Done", [](HWND box) { PressButton(box, IDOK); });
    Click(dialog, kReplaceAllButton);
    ASSERT_TRUE(done.Wait());
    // The box reports the number of replacements, three here.
    EXPECT_EQ(done.Text(), "3 Words Replaced.");
    EXPECT_EQ(Text(), "aa aa aa");

    // One undo takes the whole Replace All back.
    Sci(SCI_UNDO);
    EXPECT_EQ(Text(), "a a a");
}

// Calls qf::ReplaceAll directly with a request of its own, so no dialog or "Done" box is involved
// and the returned count can be compared.
TEST_F(SearchTest, ReplaceAllFindsTheMatchesOfTheTextAsItStood) {
    struct Case {
        const char *name;
        const char *text;
        const char *find;
        const char *replace;
        DWORD options;
        const char *after;
        unsigned long count;
    };
    // Matches are taken from the text as it was before any replacement, and only at word starts
    // unless the search text begins with a non-word character. So "abab" has one match, the "ab"
    // at 0, since the one at 2 follows "b"; the "a" after the new "-" in "-a" is not taken afresh.
    // "  " in "a  b    c" matches at 1, 4 and 6, giving "a b  c".
    const Case cases[] = {
        {"growing replacement", "a a a", "a", "aa", 0, "aa aa aa", 3},
        {"word start rule", "foo foobar barfoo", "foo", "x", 0, "x xbar barfoo", 2},
        {"any case", "Foo foo FOO", "foo", "x", 0, "x x x", 3},
        {"match case honoured", "Foo foo FOO", "foo", "x", FR_MATCHCASE, "Foo x FOO", 1},
        {"whole word honoured", "foo foobar", "foo", "x", FR_WHOLEWORD, "x foobar", 1},
        {"both options", "Foo foo foobar", "foo", "x", FR_WHOLEWORD | FR_MATCHCASE, "Foo x foobar", 1},
        {"removal makes no new match", "abab", "ab", "", 0, "ab", 1},
        {"new word start is not a match", "aa", "a", "-", 0, "-a", 1},
        {"selection and caret do not limit it", "a b a", "a", "c", 0, "c b c", 2},
        {"nothing found", "abc", "x", "y", 0, "abc", 0},
        {"empty search text", "abc", "", "y", 0, "abc", 0},
        {"blanks", "a  b    c", "  ", " ", 0, "a b  c", 3},
        {"tabs", "\tpush eax\r\n\tpop eax", "\tp", " p", 0, " push eax\r\n pop eax", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        // Cleared so that the undo check at the end sees only what ReplaceAll did.
        Sci(SCI_EMPTYUNDOBUFFER);
        // A caret at 4, inside or past the text, shows that ReplaceAll covers the whole document
        // whatever the selection.
        Select({4, 4});
        SetFindText(c.find);
        // The replacement comes from the application's buffer; the request below carries no text.
        strcpy(App().search.replaceText, c.replace);
        FINDREPLACEA request = {};
        request.Flags = FR_REPLACEALL | c.options;
        EXPECT_EQ(qf::ReplaceAll(request), c.count);
        EXPECT_EQ(Text(), c.after);
        // Undo is available exactly when something was replaced; a count of 0 leaves no undo step
        // behind.
        EXPECT_EQ(Sci(SCI_CANUNDO), c.count > 0 ? 1 : 0);
    }
}

TEST_F(SearchTest, ReplaceAllWithoutMatchesShowsNothing) {
    SetText("abc");
    SetFindText("x");
    // A box would block this thread until the driver's timeout.
    DialogDriver done("Done", [](HWND box) { PressButton(box, IDOK); }, 1500);
    // The find message with Replace All, for a text that occurs nowhere.
    Request(FR_REPLACEALL);
    // False: no "Done" box appeared within the driver's bound of 1500.
    EXPECT_FALSE(done.Wait());
}

namespace {

// Text in the ANSI code page, as the dialogs give it.
std::string Ansi(const std::wstring &text) {
    // Set when a character had no form in the code page and was replaced by the default character.
    BOOL lossy = FALSE;
    // Two bytes per UTF-16 unit covers code pages whose characters take at most two bytes.
    std::string bytes(text.size() * 2, '\0');
    // Cut to the byte count WideCharToMultiByte reports; a failed conversion reports 0 and leaves
    // an empty string.
    bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                                         static_cast<int>(bytes.size()), nullptr, &lossy)));
    EXPECT_FALSE(lossy) << "the ANSI code page " << GetACP() << " lacks a character of the test text";
    return bytes;
}

std::string Utf8(const std::wstring &text) {
    // Three bytes per UTF-16 unit is enough: a character of one unit takes at most three bytes in
    // UTF-8, and a pair of units takes four.
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                                         static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

std::string Ucs2(const std::wstring &text, bool bigEndian) {
    // Byte order mark first: FE FF for big endian, FF FE for little endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t unit : text) {
        // Each 16-bit unit is split into two bytes, high first for big endian; "é", U+00E9,
        // becomes E9 00 in little endian and 00 E9 in big endian.
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

// The dialogs hold ANSI text; a document held as UTF-8 gets the same
// characters in UTF-8: found, replaced and saved as the file's encoding.
TEST_F(SearchTest, AnsiTextsMeetTheDocumentInItsOwnEncoding) {
    const std::wstring before = L"caf\u00E9 au lait, un caf\u00E9", after = L"th\u00E9 au lait, un th\u00E9";
    struct Case {
        const char *name;
        std::string (*encode)(const std::wstring &);
        std::string (*editorText)(const std::wstring &);
    };
    // encode gives the file's bytes, editorText what the editor holds once the file is open: UTF-8
    // without a byte order mark for all three Unicode files, the ANSI bytes themselves for the
    // ANSI one.
    const Case cases[] = {
        {"UTF-8", [](const std::wstring &t) { return "\xEF\xBB\xBF" + Utf8(t); }, Utf8},
        {"UCS-2 LE", [](const std::wstring &t) { return Ucs2(t, false); }, Utf8},
        {"UCS-2 BE", [](const std::wstring &t) { return Ucs2(t, true); }, Utf8},
        {"ANSI", Ansi, Ansi},
    };
    qftest::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same path for every case; each case writes over the file before opening it.
        const std::string path = dir.File("text.txt");
        qftest::WriteBytes(path, c.encode(before));
        StartFrame("\"" + path + "\"");
        ASSERT_EQ(Text(), c.editorText(before));

        SetFindText(Ansi(L"caf\u00E9").c_str());
        strcpy(App().search.replaceText, Ansi(L"th\u00E9").c_str());
        Select({0, 0});
        Command(IDM_FINDNEXT);
        // The editor's length of "café", for example five bytes in UTF-8, where "é" takes two.
        const auto found = static_cast<sptr_t>(c.editorText(L"caf\u00E9").size());
        ASSERT_EQ(Sel(), (Selection{0, found}));
        // The first "café" becomes "thé" here, so the Replace All after it finds only the second
        // one and returns 1.
        qf::ReplaceSelection();
        FINDREPLACEA request = {};
        request.Flags = FR_REPLACEALL;
        EXPECT_EQ(qf::ReplaceAll(request), 1u);
        EXPECT_EQ(Text(), c.editorText(after));

        Command(IDM_SAVE);
        // Saving writes the file back in its own encoding, byte order mark included, so the bytes
        // equal the encoded "after" text.
        EXPECT_EQ(qftest::ReadBytes(path), c.encode(after));
    }
}

// The dialog's field holds 255 characters; in UTF-8 they take twice the room,
// and nothing of them is cut.
TEST_F(SearchTest, LongTextsAreNotCutWhenConverted) {
    // The document is held as UTF-8, so the 255-byte ANSI texts turn into 510 bytes each before
    // they are searched for and inserted.
    Command(IDM_ENC_UTF8);
    const std::wstring longest(255, L'\u00E9');
    // 300 "é" in UTF-8, 600 bytes, so the 255 searched for fit once from the start.
    SetText(Utf8(std::wstring(300, L'\u00E9')));
    const std::string find = Ansi(longest), replace = Ansi(std::wstring(255, L'\u00E8'));
    ASSERT_EQ(find.size(), 255u) << "a single-byte ANSI code page";
    ASSERT_EQ(replace.size(), 255u);
    SetFindText(find.c_str());
    strcpy(App().search.replaceText, replace.c_str());
    FINDREPLACEA request = {};
    request.Flags = FR_REPLACEALL;
    EXPECT_EQ(qf::ReplaceAll(request), 1u);
    // All 510 bytes of the converted search text matched: the first 255 characters are replaced
    // and the 45 after them stay.
    EXPECT_EQ(Text(), Utf8(std::wstring(255, L'\u00E8') + std::wstring(45, L'\u00E9')));
}

// Each dialog is answered through a DialogDriver that reads its two labels, types an entry and
// presses GO.
class GoToLineTest : public SearchTest {
public:
    void SetUp() override {
        SearchTest::SetUp();
        std::string text;
        // 119 lines "line N\r\n" and a last line without a break make 120 lines, indexed 0 to 119
        // by the editor.
        for (int i = 1; i <= 119; ++i) text += "line " + std::to_string(i) + "\r\n";
        text += "last";
        SetText(text);
        Sci(SCI_GOTOPOS, Sci(SCI_POSITIONFROMLINE, 6) + 3);  // line 7 of 120, inside it
    }
    // Types `entry` into the dialog and presses GO; returns the labels shown.
    std::pair<std::string, std::string> Go(const std::string &entry) {
        std::string current, maximum;
        // Both labels are read before the entry is typed, so they show what the dialog offered
        // when it opened.
        DialogDriver driver("Go to Line #", [&](HWND dialog) {
            char text[32] = {};
            GetDlgItemTextA(dialog, IDC_GOTO_CURRENT, text, sizeof(text));
            current = text;
            GetDlgItemTextA(dialog, IDC_GOTO_MAXIMUM, text, sizeof(text));
            maximum = text;
            SetControlText(dialog, IDC_GOTO_LINE, entry);
            PressButton(dialog, IDC_GOTO_GO);
        });
        Command(IDM_GOTOLINE);
        // True when the dialog appeared and the callback ran; the returned labels stay empty
        // otherwise.
        EXPECT_TRUE(driver.Wait());
        return {current, maximum};
    }
};

TEST_F(GoToLineTest, ShowsTheCaretLineAndTheCount) {
    const auto [current, maximum] = Go("");
    // Both labels count from 1: caret line index 6 shows as "7", and the 120 lines as "120".
    EXPECT_EQ(current, "7");
    EXPECT_EQ(maximum, "120");
}

TEST_F(GoToLineTest, MovesToTheStartOfTheLineTyped) {
    struct Case {
        const char *entry;
        std::optional<int> line;  // the line the caret starts, or unmoved
    };
    // Entries count from 1, so "120" is line index 119 and "1" index 0. "121", past the last line,
    // and "-5" both end at line index 6, the start of the caret's own line rather than the caret 3
    // characters into it; "0", an empty entry and "x" leave the caret where it was.
    const Case cases[] = {
        {"120", 119}, {"1", 0}, {"121", 6}, {"-5", 6}, {"0", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt},
    };
    const sptr_t before = Sci(SCI_GETCURRENTPOS);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case starts from the same caret, since a case that moved it would change the next
        // one's start.
        Sci(SCI_GOTOPOS, before);
        Go(c.entry);
        // Either way the selection must be empty, the anchor at the caret.
        const sptr_t expected = c.line ? Sci(SCI_POSITIONFROMLINE, *c.line) : before;
        EXPECT_EQ(Sel(), (Selection{expected, expected}));
        EXPECT_EQ(FindWindowA(nullptr, "Go to Line #"), nullptr);  // closed in every case
    }
}

TEST_F(GoToLineTest, UnfoldsWhatHidesTheLineAndShowsIt) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "p" + std::to_string(i);
        // Each proc is four lines, so proc i starts at line index 4 * i, with its "mov" line at 4
        // * i + 1.
        text += name + " proc\r\n    mov eax, " + std::to_string(i) + "\r\n    ret\r\n" + name + " endp\r\n";
    }
    Command(IDM_LANG_ASM);
    SetText(text);
    // Styled over the whole text first, so the assembler lexer has set fold levels before
    // everything is folded.
    Sci(SCI_COLOURISE, 0, -1);
    Command(IDM_FOLD_ALL);
    const int target = 150 * 4 + 1;  // "mov eax, 150" inside the folded p150
    ASSERT_FALSE(Sci(SCI_GETLINEVISIBLE, target));

    // The dialog counts from 1, so line index 601 is typed as "602".
    Go(std::to_string(target + 1));
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), target);
    EXPECT_TRUE(Sci(SCI_GETLINEVISIBLE, target));
    // The line's place among visible lines must fall between the first visible line and the last
    // one on screen.
    const sptr_t shown = Sci(SCI_VISIBLEFROMDOCLINE, target), first = Sci(SCI_GETFIRSTVISIBLELINE);
    EXPECT_GE(shown, first);
    EXPECT_LT(shown, first + Sci(SCI_LINESONSCREEN)) << "the line is scrolled into view";
    // Only what hid the line is opened.
    EXPECT_TRUE(Sci(SCI_GETFOLDEXPANDED, 150 * 4));
    EXPECT_FALSE(Sci(SCI_GETFOLDEXPANDED, 149 * 4));
    EXPECT_FALSE(Sci(SCI_GETLINEVISIBLE, 151 * 4 + 1));
}

TEST_F(GoToLineTest, ClosingMovesNothing) {
    const sptr_t before = Sci(SCI_GETCURRENTPOS);
    DialogDriver driver("Go to Line #", [](HWND dialog) {
        SetControlText(dialog, IDC_GOTO_LINE, "1");
        // The line is typed but the dialog is closed instead of pressing GO, so the caret must
        // stay where it was.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_GOTOLINE);
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), before);
}
