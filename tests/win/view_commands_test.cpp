// The editing and view commands in the real editor: switches, edit commands,
// bookmarks, braces, the time stamp, the Insert key and what they cost.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "resources/ResourceIds.h"
#include "view/ViewCommands.h"
#include "view/ViewRules.h"

using namespace qftest;

class ViewCommandsTest : public UiTest {
protected:
    int MarginWidth(int margin) { return static_cast<int>(Sci(SCI_GETMARGINWIDTHN, margin)); }
    int CaretLine() { return static_cast<int>(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS))); }
    void GoTo(int line) { Sci(SCI_GOTOLINE, line); }
    int XWidth() { return static_cast<int>(Sci(SCI_TEXTWIDTH, STYLE_LINENUMBER, "X")); }
    // Builds count lines of "x" joined by CRLF with no line end after the last, so Lines(3) is
    // "x\r\nx\r\nx" and has exactly three lines; any count below 2 gives the single line "x".
    std::string Lines(int count) {
        std::string text;
        for (int i = 1; i < count; ++i) text += "x\r\n";
        return text + "x";
    }
};

TEST_F(ViewCommandsTest, EachSwitchFlipsItsFlagItsMarkAndTheEditorBothWays) {
    struct Switch {
        int command;
        // A pointer to the bool member of App().view, read through .* so one loop can check every
        // switch against its own flag.
        bool qf::AppState::View::*flag;
        std::function<bool()> editorOn;   // the editor as the switch leaves it when on
        std::function<bool()> editorOff;  // ... and when off
    };
    // The "on" checks hold only what the command sets: the margins open 12 pixels wide and the
    // brace styles take fixed colours; the "off" checks mostly test for zero.
    const Switch switches[] = {
        {IDM_LINENUMBERS, &qf::AppState::View::lineNumbersVisible, [&] { return MarginWidth(0) > 0; },
         [&] { return MarginWidth(0) == 0; }},
        {IDM_WORDWRAP, &qf::AppState::View::wordWrap, [&] { return Sci(SCI_GETWRAPMODE) == SC_WRAP_WORD; },
         [&] { return Sci(SCI_GETWRAPMODE) == SC_WRAP_NONE; }},
        {IDM_INDENTGUIDE, &qf::AppState::View::indentGuidesVisible, [&] { return Sci(SCI_GETINDENTATIONGUIDES) == 1; },
         [&] { return Sci(SCI_GETINDENTATIONGUIDES) == 0; }},
        {IDM_SHOWSPECIAL, &qf::AppState::View::showSpecialChars,
         [&] { return Sci(SCI_GETVIEWEOL) == 1 && Sci(SCI_GETVIEWWS) == SCWS_VISIBLEALWAYS; },
         [&] { return Sci(SCI_GETVIEWEOL) == 0 && Sci(SCI_GETVIEWWS) == SCWS_INVISIBLE; }},
        {IDM_BOOKMARKMARGIN, &qf::AppState::View::bookmarkMarginVisible, [&] { return MarginWidth(1) == 12; },
         [&] { return MarginWidth(1) == 0; }},
        {IDM_FOLDERMARGIN, &qf::AppState::View::foldMarginVisible, [&] { return MarginWidth(2) == 12; },
         [&] { return MarginWidth(2) == 0; }},
        {IDM_BRACEHIGHLIGHT, &qf::AppState::View::braceHighlight,
         [&] {
             // Bold Arial, 8 points while no general font has been stored.
             char face[64] = {};
             // SCI_STYLEGETFONT copies the face name into the 64-byte buffer.
             Sci(SCI_STYLEGETFONT, STYLE_BRACELIGHT, face);
             // A brace style size of 0 is how the "off" check tells the styles were reset, so the
             // two checks below also test different sizes.
             return std::string(face) == "Arial" && Sci(SCI_STYLEGETSIZE, STYLE_BRACELIGHT) == 8 &&
                    Sci(SCI_STYLEGETSIZE, STYLE_BRACEBAD) == 8 && Sci(SCI_STYLEGETBOLD, STYLE_BRACEBAD) == 1 &&
                    Sci(SCI_STYLEGETFORE, STYLE_BRACELIGHT) == RGB(0xF8, 0x21, 0x57) &&
                    Sci(SCI_STYLEGETFORE, STYLE_BRACEBAD) == RGB(0xFF, 0x00, 0x80);
         },
         [&] { return Sci(SCI_STYLEGETSIZE, STYLE_BRACELIGHT) == 0 && Sci(SCI_STYLEGETSIZE, STYLE_BRACEBAD) == 0; }},
        {IDM_HIGHLIGHTLINE, &qf::AppState::View::highlightCurrentLine,
         [&] { return Sci(SCI_GETCARETLINEVISIBLE) == 1 && Sci(SCI_GETCARETLINEBACK) == RGB(0xD5, 0xD5, 0xEA); },
         [&] { return Sci(SCI_GETCARETLINEVISIBLE) == 0; }},
    };
    for (const Switch &s : switches) {
        SCOPED_TRACE(s.command);
        // The switch's state at start decides the order of the two flips: first to !before, then
        // back, so every switch ends as it began and the next one meets the usual starting state.
        const bool before = App().view.*s.flag;
        EXPECT_EQ(Checked(s.command), before);
        // The editor is only checked at the start when the switch is on; its "off" state is
        // checked once the first or second flip has turned it off.
        if (before) EXPECT_TRUE(s.editorOn());
        for (bool expected : {!before, before}) {
            Command(s.command);
            EXPECT_EQ(App().view.*s.flag, expected);
            EXPECT_EQ(Checked(s.command), expected);
            EXPECT_TRUE(expected ? s.editorOn() : s.editorOff());
        }
    }
}

TEST_F(ViewCommandsTest, FoldMarginSwitchAlsoSwitchesFolding) {
    Command(IDM_LANG_ASM);
    // The fold margin starts on, so the first toggle turns the "fold" property off ("0") and the
    // second turns it back on ("1").
    Command(IDM_FOLDERMARGIN);
    char value[8] = {};
    Sci(SCI_GETPROPERTY, "fold", value);
    EXPECT_STREQ(value, "0");
    Command(IDM_FOLDERMARGIN);
    Sci(SCI_GETPROPERTY, "fold", value);
    EXPECT_STREQ(value, "1");
}

TEST_F(ViewCommandsTest, TurningBraceHighlightingOffRemovesAShowingHighlight) {
    // Turns the highlight on first, so that the second toggle below turns it off.
    Command(IDM_BRACEHIGHLIGHT);
    SetText("(a");
    // The caret sits just after the "(" at position 0.
    Sci(SCI_GOTOPOS, 1);
    qf::MatchBraces();  // an unmatched "(": shown in the bad-brace style
    Command(IDM_BRACEHIGHLIGHT);
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_BRACELIGHT), 0);
    EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_BRACEBAD), 0);
}

TEST_F(ViewCommandsTest, BraceMatchingHighlightsTheGuideOfTheOuterColumn) {
    // Indentation guides are on at a first start.
    ASSERT_TRUE(App().view.indentGuidesVisible);
    // Turns the brace highlight on; the guide is only moved by brace matching.
    Command(IDM_BRACEHIGHLIGHT);
    SetText("{\r\n    x\r\n    }");
    struct Case {
        sptr_t caret;
        sptr_t guide;
    };
    // In "{\r\n    x\r\n    }" the "{" is at position 0 and the "}" at 14, at column 4, so caret 1
    // and caret 15 both touch a brace, while caret 7 sits after a space.
    const Case cases[] = {
        {1, 0},    // after "{": partner at column 4, the smaller column is 0
        {15, 0},   // after the closing "}"
        {7, 0},    // no brace: the guide is left as it was (0 from the case before)
    };
    for (const Case &c : cases) {
        // Each case starts from 99, a column no guide here has, so a case that leaves the guide
        // alone still reads 99.
        Sci(SCI_SETHIGHLIGHTGUIDE, 99);
        Sci(SCI_GOTOPOS, c.caret);
        // The match runs from the messages that follow the caret move, not from a direct call, so
        // Pump must come before the guide is read.
        Pump();
        if (c.caret == 7)
            EXPECT_EQ(Sci(SCI_GETHIGHLIGHTGUIDE), 99) << c.caret;
        else
            EXPECT_EQ(Sci(SCI_GETHIGHLIGHTGUIDE), c.guide) << c.caret;
    }
    // An unmatched brace clears the guide.
    SetText("    (x");
    Sci(SCI_SETHIGHLIGHTGUIDE, 3);
    // Caret 5 is just after the "(" at position 4, which has no partner, so the guide goes from 3
    // to 0.
    Sci(SCI_GOTOPOS, 5);
    Pump();
    EXPECT_EQ(Sci(SCI_GETHIGHLIGHTGUIDE), 0);
}

TEST_F(ViewCommandsTest, EditCommandsReachTheEditor) {
    SetText("abc def");
    // Each step below works on the text the one before it left.
    Sci(SCI_SETSEL, 0, 3);
    Command(IDM_UPPERCASE);
    EXPECT_EQ(Text(), "ABC def");
    Command(IDM_LOWERCASE);
    EXPECT_EQ(Text(), "abc def");
    Command(IDM_COPY);
    Sci(SCI_GOTOPOS, 7);
    Command(IDM_PASTE);
    EXPECT_EQ(Text(), "abc defabc");
    Command(IDM_UNDO);
    EXPECT_EQ(Text(), "abc def");
    Command(IDM_REDO);
    EXPECT_EQ(Text(), "abc defabc");
    // Selects " def" in "abc defabc", so the cut leaves "abcabc".
    Sci(SCI_SETSEL, 3, 7);
    Command(IDM_CUT);
    EXPECT_EQ(Text(), "abcabc");
    Sci(SCI_SETSEL, 0, 1);
    Command(IDM_DELETE);
    EXPECT_EQ(Text(), "bcabc");
    Command(IDM_SELECTALL);
    EXPECT_EQ(Sci(SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(Sci(SCI_GETSELECTIONEND), 5);
    Sci(SCI_GOTOPOS, 0);
    Command(IDM_INSERTTAB);
    EXPECT_EQ(Text(), "\tbcabc");
    Command(IDM_REMOVETAB);
    EXPECT_EQ(Text(), "bcabc");
    // Zoom starts at 0: one step in gives 1, and two steps out give -1.
    Command(IDM_ZOOMIN);
    EXPECT_EQ(Sci(SCI_GETZOOM), 1);
    Command(IDM_ZOOMOUT);
    Command(IDM_ZOOMOUT);
    EXPECT_EQ(Sci(SCI_GETZOOM), -1);
}

TEST_F(ViewCommandsTest, LineNumberMarginFollowsTheLineCountAndTheZoom) {
    ASSERT_TRUE(App().view.lineNumbersVisible);
    // Pairs of line count and digit width; the margin never drops below 2 digits, so 1, 9 and 10
    // lines all get 2.
    const std::pair<int, int> cases[] = {{1, 2}, {9, 2}, {10, 2}, {100, 3}, {1000, 4}};
    for (auto [lines, digits] : cases) {
        SetText(Lines(lines));
        Pump();
        // w is the width of "X" in the line-number style plus one; with an "X" 7 pixels wide, w =
        // 8 and 100 lines give 3 * 8 + 8 / 2 = 28.
        const int w = XWidth() + 1;
        EXPECT_EQ(MarginWidth(0), digits * w + w / 2) << lines;
    }
    const int before = MarginWidth(0);
    // Five zoom steps widen "X" but keep the 1000-line text, so the width is still 4 digits of the
    // new w.
    for (int i = 0; i < 5; ++i) Command(IDM_ZOOMIN);
    EXPECT_GT(MarginWidth(0), before);
    const int w = XWidth() + 1;
    EXPECT_EQ(MarginWidth(0), 4 * w + w / 2);
}

TEST_F(ViewCommandsTest, MarginAndBraceWorkCostTheSameOnOneLineAndAMillion) {
    Command(IDM_BRACEHIGHLIGHT);
    // costs[text][0] counts editor calls for the margin update and costs[text][1] for brace
    // matching, measured with the sci call counter.
    unsigned long long costs[2][2] = {};
    // "(x)\n" followed by 999,998 more "\n" makes 999,999 line ends, that is 1,000,000 lines.
    const std::string texts[2] = {"(x)", "(x)\n" + std::string(1000000 - 2, '\n')};
    for (int i = 0; i < 2; ++i) {
        SetText(texts[i]);
        // Caret 3 is just after the ")".
        Sci(SCI_GOTOPOS, 3);
        Pump();
        const auto &sci = App().sci;
        auto start = sci.CallCount();
        qf::UpdateLineNumberMargin();
        costs[i][0] = sci.CallCount() - start;
        start = sci.CallCount();
        qf::MatchBraces();
        costs[i][1] = sci.CallCount() - start;
    }
    EXPECT_EQ(App().sci.LineCount(), 1000000);
    EXPECT_EQ(costs[0][0], costs[1][0]);
    EXPECT_EQ(costs[0][1], costs[1][1]);
    // A nonzero count shows brace matching really ran; two counts of zero would also pass the
    // equality check.
    EXPECT_GT(costs[0][1], 0u);
}

// The highlight looks for a partner a MiB each way, as every key pays for it:
// one further away is neither shown nor called missing, while Ctrl+B still
// goes there; a brace with no partner at all is marked.
TEST_F(ViewCommandsTest, TheBraceHighlightLooksAMiBAwayAndCtrlBToTheEnd) {
    // Only toggled when off, because a toggle on an already-on highlight would turn it off.
    if (!App().view.braceHighlight) Command(IDM_BRACEHIGHLIGHT);
    struct Case {
        const char *name;
        std::string text;
        unsigned expected, unexpected;
    };
    // 2 << 20 is 2,097,152 bytes, twice the MiB the highlight searches in each direction.
    const std::string distant(2 << 20, 'a');
    const Case cases[] = {
        {"near partner", "(" + std::string(1000, 'a') + ")", SCI_BRACEHIGHLIGHT, SCI_BRACEBADLIGHT},
        {"partner beyond a MiB", "(" + distant + ")", SCI_BRACEHIGHLIGHT, SCI_BRACEBADLIGHT},
        {"no partner", "(" + std::string(1000, 'a'), SCI_BRACEBADLIGHT, SCI_BRACEHIGHLIGHT},
    };
    for (const Case &c : cases) {
        SetText(c.text);
        Sci(SCI_GOTOPOS, 1);
        Pump();
        std::vector<unsigned> calls;
        // Between the two Trace calls, each message the editor gets is recorded in calls;
        // Trace(nullptr) stops the recording before the checks read the list.
        App().sci.Trace(&calls);
        qf::MatchBraces();
        App().sci.Trace(nullptr);
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.expected), calls.end()) << c.name;
        EXPECT_EQ(std::find(calls.begin(), calls.end(), c.unexpected), calls.end()) << c.name;
    }
    // After the loop the text is the "no partner" case, a "(" with 1000 "a"s and no ")".
    EXPECT_EQ(qf::FindMatchingBrace(0, qf::kBraceHighlightReach), qf::kNoPartner);
    SetText("(" + distant + ")");
    EXPECT_EQ(qf::FindMatchingBrace(0, qf::kBraceHighlightReach), qf::kPartnerTooFar);
    Sci(SCI_GOTOPOS, 0);
    Command(IDM_MATCHBRACE);
    // Ctrl+B goes past the highlight's reach: the ")" stands at distant.size() + 1, that is
    // 2,097,153.
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), static_cast<sptr_t>(distant.size() + 1));
}

TEST_F(ViewCommandsTest, BookmarkNavigationStopsAtTheEdges) {
    SetText(Lines(10));
    GoTo(0);
    Command(IDM_BOOKMARK_TOGGLE);
    GoTo(4);
    Command(IDM_BOOKMARK_TOGGLE);
    GoTo(7);
    Command(IDM_BOOKMARK_TOGGLE);
    // SCI_MARKERGET returns a bit mask; 2 is bit 1, the bookmark marker, and that mask is used
    // again in SCI_MARKERNEXT below.
    EXPECT_EQ(Sci(SCI_MARKERGET, 4), 2);

    struct Case {
        int from, command, to;
    };
    const Case cases[] = {
        {7, IDM_BOOKMARK_NEXT, 7},  // on the last bookmark: nothing
        {9, IDM_BOOKMARK_NEXT, 9},  // below it: no wrap-around
        {2, IDM_BOOKMARK_NEXT, 4},  {4, IDM_BOOKMARK_NEXT, 7},  {0, IDM_BOOKMARK_NEXT, 4},
        {0, IDM_BOOKMARK_PREV, 0},  // line 0 carries a bookmark: nothing
        {4, IDM_BOOKMARK_PREV, 0},  {9, IDM_BOOKMARK_PREV, 7},  {5, IDM_BOOKMARK_PREV, 4},
    };
    for (const Case &c : cases) {
        GoTo(c.from);
        Command(c.command);
        EXPECT_EQ(CaretLine(), c.to) << c.from << " " << c.command;
    }
    GoTo(4);
    Command(IDM_BOOKMARK_TOGGLE);
    EXPECT_EQ(Sci(SCI_MARKERGET, 4), 0);
    Command(IDM_BOOKMARK_CLEARALL);
    EXPECT_EQ(Sci(SCI_MARKERNEXT, 0, 2), -1);
    // With the caret above the first bookmark Next goes to it.
    GoTo(6);
    Command(IDM_BOOKMARK_TOGGLE);
    GoTo(1);
    Command(IDM_BOOKMARK_NEXT);
    EXPECT_EQ(CaretLine(), 6);
}

TEST_F(ViewCommandsTest, ClickInTheBookmarkMarginTogglesTheLine) {
    SetText(Lines(3));
    // A margin click built by hand and sent to the frame the way the editor would send it, so the
    // frame's own WM_NOTIFY handling does the toggle.
    SCNotification click{};
    click.nmhdr.hwndFrom = Editor();
    click.nmhdr.code = SCN_MARGINCLICK;
    click.margin = 1;
    click.position = Sci(SCI_POSITIONFROMLINE, 2);
    SendMessageA(Frame(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(Sci(SCI_MARKERGET, 2), 2);
    SendMessageA(Frame(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(Sci(SCI_MARKERGET, 2), 0);
}

TEST_F(ViewCommandsTest, TimeStampOpensLikeACommentOfTheLanguage) {
    const std::pair<int, std::string> cases[] = {
        {IDM_LANG_OFF, "\\["}, {IDM_LANG_ASM, ";\\["}, {IDM_LANG_C, "//\\["},
        {IDM_LANG_CPP, "//\\["}, {IDM_LANG_RC, "//\\["}, {IDM_LANG_VB, "'\\["},
    };
    for (const auto &[language, opening] : cases) {
        Command(language);
        SetText("ab");
        // With "a" selected the caret is at 1, so the stamp goes in between "a" and "b", and both
        // letters are still there afterwards.
        Sci(SCI_SETSEL, 0, 1);  // a selection is not replaced
        Command(IDM_TIMEDATE);
        const std::string text = Text();
        // The opening is already a regex fragment with "[" escaped; it is followed by a time with
        // an AM/PM mark and a date of digit groups, closed by "]".
        const std::regex stamp(opening + "([01][0-9]|2[0-3]):[0-5][0-9](AM|PM), [0-3][0-9]/[01][0-9]/[0-9]{4}\\]");
        // Drops the "a" in front and the "b" at the end, so that the whole remaining text must be
        // the stamp.
        EXPECT_TRUE(std::regex_match(text.substr(1, text.size() - 2), stamp)) << text;
        EXPECT_EQ(text.front(), 'a');
        EXPECT_EQ(text.back(), 'b');
        // The caret ends just after the stamp, in front of the "b".
        EXPECT_EQ(Sci(SCI_GETCURRENTPOS), static_cast<sptr_t>(text.size() - 1));
    }
}

TEST_F(ViewCommandsTest, InsertKeySwitchesOvertypeOnlyWhileTheStatusBarShows) {
    // Sets the flag directly, so only the status bar state differs between the two halves of the
    // test.
    App().view.statusBarVisible = true;
    Command(IDM_INSERTKEY);
    EXPECT_EQ(Sci(SCI_GETOVERTYPE), 1);
    Command(IDM_INSERTKEY);
    EXPECT_EQ(Sci(SCI_GETOVERTYPE), 0);
    App().view.statusBarVisible = false;
    Command(IDM_INSERTKEY);
    EXPECT_EQ(Sci(SCI_GETOVERTYPE), 0);
}

TEST_F(ViewCommandsTest, EmptyClipboardEmptiesIt) {
    SetText("keep");
    Sci(SCI_SETSEL, 0, 4);
    Command(IDM_COPY);
    // Checks that the copy really reached the clipboard, so that a clipboard that was empty
    // already cannot pass the check below.
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    Command(IDM_EMPTYCLIPBOARD);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}
