// Menu greying, the language commands' text refresh and the modified mark.
#include <functional>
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
