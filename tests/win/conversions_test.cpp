// Line-end and tab conversions of the whole document, and Replace by Spaces.
#include "UiFixture.h"
#include "resources/ResourceIds.h"

using namespace qftest;

class ConversionsTest : public UiTest {};

// After each conversion a single undo must restore the text and leave nothing to undo. The table
// shows each tab becoming width spaces wherever it stands ("a\tb" at width 4 gives four spaces),
// and each full run of width spaces becoming a tab with any remainder kept: ten spaces at width 4
// give two tabs and two spaces. Single spaces are left alone.
TEST_F(ConversionsTest, TabConversionsAreOneUndoStepEach) {
    struct Case {
        int command;
        int width;
        const char *text;
        const char *after;
    };
    const Case cases[] = {
        {IDM_TABS2SPACES, 4, "a\tb\r\n\t\tc", "a    b\r\n        c"},
        {IDM_TABS2SPACES, 2, "\tx\t", "  x  "},
        {IDM_SPACES2TABS, 4, "          x", "\t\t  x"},
        {IDM_SPACES2TABS, 2, "a   b\r\n    \"  \"", "a\t b\r\n\t\t\"\t\""},
        {IDM_SPACES2TABS, 4, "no runs", "no runs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetText(c.text);
        Sci(SCI_EMPTYUNDOBUFFER);
        Sci(SCI_SETTABWIDTH, c.width);
        Command(c.command);
        EXPECT_EQ(Text(), c.after);
        Sci(SCI_UNDO);
        EXPECT_EQ(Text(), c.text);
        EXPECT_FALSE(Sci(SCI_CANUNDO));
    }
}

// The conversion greys only its own item, and new lines then use the chosen ending. The two undos
// remove the new line and then the conversion, proving that the conversion was a single undo step.
TEST_F(ConversionsTest, LineEndConversionRewritesEveryLineEndAndGreysItsItem) {
    struct Case {
        int command;
        qf::EolMode mode;
        int editorMode;
        const char *after;
    };
    const Case cases[] = {
        {IDM_EOL_UNIX, qf::EolMode::Unix, SC_EOL_LF, "a\nb\nc\nd"},
        {IDM_EOL_MAC, qf::EolMode::Mac, SC_EOL_CR, "a\rb\rc\rd"},
        {IDM_EOL_WINDOWS, qf::EolMode::Windows, SC_EOL_CRLF, "a\r\nb\r\nc\r\nd"},
    };
    const char *mixed = "a\r\nb\nc\rd";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        SetText(mixed);
        Sci(SCI_EMPTYUNDOBUFFER);
        Command(c.command);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(App().document.eolMode, c.mode);
        EXPECT_EQ(Sci(SCI_GETEOLMODE), c.editorMode);
        for (int item : {IDM_EOL_WINDOWS, IDM_EOL_UNIX, IDM_EOL_MAC}) EXPECT_EQ(Grey(item), item == c.command) << item;
        // New lines follow the chosen convention.
        Sci(SCI_DOCUMENTEND);
        Sci(SCI_NEWLINE);
        // The expected ending for each mode: CRLF for Windows, LF for Unix, CR for Mac.
        EXPECT_EQ(Text(), std::string(c.after) + (c.mode == qf::EolMode::Windows ? "\r\n" : c.mode == qf::EolMode::Unix ? "\n" : "\r"));
        Sci(SCI_UNDO);
        Sci(SCI_UNDO);
        EXPECT_EQ(Text(), mixed);
    }
}

// The command only flips useTabs and the editor's use-tabs setting. A second command flips both
// back.
TEST_F(ConversionsTest, ReplaceBySpacesSwitchesTheEditorsIndentingOnly) {
    SetText("\tx");
    EXPECT_TRUE(App().document.useTabs);
    EXPECT_FALSE(Checked(IDM_REPLACETABS));

    Command(IDM_REPLACETABS);
    EXPECT_FALSE(App().document.useTabs);
    EXPECT_TRUE(Checked(IDM_REPLACETABS));
    EXPECT_EQ(Sci(SCI_GETUSETABS), 0);
    EXPECT_EQ(Text(), "\tx");  // existing tabs stay

    Command(IDM_REPLACETABS);
    EXPECT_TRUE(App().document.useTabs);
    EXPECT_FALSE(Checked(IDM_REPLACETABS));
    EXPECT_EQ(Sci(SCI_GETUSETABS), 1);
}
