// Find, replace and go to line, through the find message and the real dialogs.
#include <optional>
#include <vector>

#include "UiFixture.h"
#include "resources/ResourceIds.h"
#include "resources/SearchIds.h"
#include "search/Find.h"

using namespace qftest;

namespace {

// Controls of the common Find and Replace dialogs.
constexpr int kFindWhat = 0x480, kReplaceWith = 0x481, kWholeWord = 0x410, kMatchCase = 0x411;
constexpr int kReplaceButton = 0x400, kReplaceAllButton = 0x401;

struct Selection {
    sptr_t anchor, caret;
    bool operator==(const Selection &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Selection &s) { return out << s.anchor << ".." << s.caret; }

BOOL CALLBACK CountDialog(HWND window, LPARAM lParam) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    if (std::string(className) == "#32770" && IsWindowVisible(window)) ++*reinterpret_cast<int *>(lParam);
    return TRUE;
}

}  // namespace

class SearchTest : public UiTest {
public:
    Selection Sel() { return {Sci(SCI_GETANCHOR), Sci(SCI_GETCURRENTPOS)}; }
    void Select(Selection s) { Sci(SCI_SETSEL, s.anchor, s.caret); }
    void SetFindText(const char *text) { strcpy(App().search.findText, text); }
    // A button press of a dialog, as the find message brings it.
    void Request(DWORD flags) {
        App().search.findRequest.Flags = flags;
        SendMessageA(Frame(), App().search.findMessage, 0, reinterpret_cast<LPARAM>(&App().search.findRequest));
        Pump();
    }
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
    const DWORD next = FR_FINDNEXT | FR_DOWN, previous = FR_FINDNEXT;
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        SetFindText(c.find);
        Select(c.before);
        Request(c.flags);
        EXPECT_EQ(Sel(), c.after);
    }
}

TEST_F(SearchTest, FindDialogFindsAndF3SearchesWithoutItsOptions) {
    SetText("foobar bar\r\nBar bar");
    SetFindText("old");
    Command(IDM_FIND);
    const HWND dialog = App().search.findDialog;
    ASSERT_NE(dialog, nullptr);
    char shown[64] = {};
    GetDlgItemTextA(dialog, kFindWhat, shown, sizeof(shown));
    EXPECT_STREQ(shown, "old");  // the previous search text is offered again

    SetDlgItemTextA(dialog, kFindWhat, "bar");
    CheckDlgButton(dialog, kMatchCase, BST_CHECKED);
    Select({0, 0});
    Click(dialog, IDOK);
    // Match case alone has no word-start rule: the "bar" inside "foobar".
    EXPECT_EQ(Sel(), (Selection{3, 6}));
    EXPECT_STREQ(App().search.findText, "bar");

    // F3 drops Match case and keeps the word-start rule: "Bar" is found too.
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Sel(), (Selection{7, 10}));
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Sel(), (Selection{12, 15}));
    Command(IDM_FINDPREV);
    EXPECT_EQ(Sel(), (Selection{7, 10}));
}

TEST_F(SearchTest, OneDialogAtATimeAndItsHandleGoesWhenItCloses) {
    SetText("text");
    Command(IDM_FIND);
    const HWND find = App().search.findDialog;
    Command(IDM_FIND);
    EXPECT_EQ(App().search.findDialog, find);
    EXPECT_EQ(OpenDialogs(), 1);

    Command(IDM_REPLACE);
    const HWND replace = App().search.findDialog;
    EXPECT_NE(replace, nullptr);
    EXPECT_FALSE(IsWindow(find));
    EXPECT_EQ(Caption(replace), "Replace");
    EXPECT_EQ(OpenDialogs(), 1);
    Command(IDM_REPLACE);
    EXPECT_EQ(App().search.findDialog, replace);
    EXPECT_EQ(OpenDialogs(), 1);

    Click(replace, IDCANCEL);
    EXPECT_EQ(App().search.findDialog, nullptr);
    EXPECT_EQ(OpenDialogs(), 0);
    Command(IDM_FIND);
    EXPECT_NE(App().search.findDialog, nullptr);
    EXPECT_EQ(OpenDialogs(), 1);
}

TEST_F(SearchTest, ReplaceDialogReplacesTheSelectionAndEverything) {
    SetText("a a a");
    SetFindText("kept?");
    Command(IDM_REPLACE);
    const HWND dialog = App().search.findDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(App().search.findText, "");  // the Replace dialog opens empty

    // Replace changes only what is selected, match or not.
    SetDlgItemTextA(dialog, kFindWhat, "a");
    SetDlgItemTextA(dialog, kReplaceWith, "aa");
    Click(dialog, kReplaceButton);
    EXPECT_EQ(Text(), "a a a");
    Select({1, 2});
    Click(dialog, kReplaceButton);
    EXPECT_EQ(Text(), "aaaa a");
    Sci(SCI_UNDO);

    DialogDriver done("Done", [](HWND box) { PressButton(box, IDOK); });
    Click(dialog, kReplaceAllButton);
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(done.Text(), "3 Words Replaced.");
    EXPECT_EQ(Text(), "aa aa aa");

    // One undo takes the whole Replace All back.
    Sci(SCI_UNDO);
    EXPECT_EQ(Text(), "a a a");
}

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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        Sci(SCI_EMPTYUNDOBUFFER);
        Select({4, 4});
        SetFindText(c.find);
        strcpy(App().search.replaceText, c.replace);
        FINDREPLACEA request = {};
        request.Flags = FR_REPLACEALL | c.options;
        EXPECT_EQ(qf::ReplaceAll(request), c.count);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(Sci(SCI_CANUNDO), c.count > 0 ? 1 : 0);
    }
}

TEST_F(SearchTest, ReplaceAllWithoutMatchesShowsNothing) {
    SetText("abc");
    SetFindText("x");
    // A box would block this thread until the driver's timeout.
    DialogDriver done("Done", [](HWND box) { PressButton(box, IDOK); }, 1500);
    Request(FR_REPLACEALL);
    EXPECT_FALSE(done.Wait());
}

class GoToLineTest : public SearchTest {
public:
    void SetUp() override {
        SearchTest::SetUp();
        std::string text;
        for (int i = 1; i <= 119; ++i) text += "line " + std::to_string(i) + "\r\n";
        text += "last";
        SetText(text);
        Sci(SCI_GOTOPOS, Sci(SCI_POSITIONFROMLINE, 6) + 3);  // line 7 of 120, inside it
    }
    // Types `entry` into the dialog and presses GO; returns the labels shown.
    std::pair<std::string, std::string> Go(const std::string &entry) {
        std::string current, maximum;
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
        EXPECT_TRUE(driver.Wait());
        return {current, maximum};
    }
};

TEST_F(GoToLineTest, ShowsTheCaretLineAndTheCount) {
    const auto [current, maximum] = Go("");
    EXPECT_EQ(current, "7");
    EXPECT_EQ(maximum, "120");
}

TEST_F(GoToLineTest, MovesToTheStartOfTheLineTyped) {
    struct Case {
        const char *entry;
        std::optional<int> line;  // the line the caret starts, or unmoved
    };
    const Case cases[] = {
        {"120", 119}, {"1", 0}, {"121", 6}, {"-5", 6}, {"0", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt},
    };
    const sptr_t before = Sci(SCI_GETCURRENTPOS);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        Sci(SCI_GOTOPOS, before);
        Go(c.entry);
        const sptr_t expected = c.line ? Sci(SCI_POSITIONFROMLINE, *c.line) : before;
        EXPECT_EQ(Sel(), (Selection{expected, expected}));
        EXPECT_EQ(FindWindowA(nullptr, "Go to Line #"), nullptr);  // closed in every case
    }
}

TEST_F(GoToLineTest, ClosingMovesNothing) {
    const sptr_t before = Sci(SCI_GETCURRENTPOS);
    DialogDriver driver("Go to Line #", [](HWND dialog) {
        SetControlText(dialog, IDC_GOTO_LINE, "1");
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_GOTOLINE);
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), before);
}
