// Help while typing in the real frame: the completion list (its contents and
// order, Enter, Tab, a single candidate, while typing), the parameter tip and
// the tip over a name or a number.
#include "UiFixture.h"

#include <chrono>
#include <string>

#include "TestFiles.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"
#include "search/AssistCommands.h"
#include "search/Navigation.h"
#include "settings/SettingsNames.h"

using namespace qftest;
namespace s = qf::settings;

// Fixture: each test starts with main.asm open in the frame, its include indexed, and the caret on
// the empty last line, so typed text forms that line alone.
class AssistTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteBytes(inc, "; win.inc\r\n"
                        "WriteConsoleA PROTO :DWORD, :DWORD, :DWORD, :DWORD, :DWORD\r\n"
                        "WriteFile PROTO :DWORD, :DWORD, :DWORD, :DWORD, :DWORD\r\n"
                        "WM_COMMAND equ 111h\r\n"
                        "m2m MACRO M1, M2\r\n  push M2\r\n  pop M1\r\nENDM\r\n");
        // The trailing blank line leaves an empty last line for typing; writeLog has a uses
        // clause, which the parameter tip later leaves out.
        WriteBytes(main, "include win.inc\r\n"
                         "writeLog proc uses ebx text:DWORD, count:DWORD\r\n  ret\r\nwriteLog endp\r\n"
                         "WRITEFILE_LIMIT equ 0FFFFFFF5h\r\n"
                         "; comment\r\n\r\n");
        qf::OpenFileAtPath(main, qf::FileOrigin::Chosen);
        ASSERT_EQ(qf::App().document.filePath, main);
        // Without the include index the completion list and tips would lack win.inc's names, so
        // the tests wait up to twenty seconds for it.
        ASSERT_TRUE(qf::WaitForIncludeIndex(std::chrono::seconds(20)));
        Sci(SCI_DOCUMENTEND);
    }
    // Sends the key straight to the editor and pumps, so the notices it causes are handled before
    // the test checks anything.
    void Key(WPARAM key) {
        SendMessageA(Editor(), WM_KEYDOWN, key, 0);
        Pump();
    }
    // The last line, as typed so far.
    std::string LastLine() {
        const std::string text = Text();
        // With no newline rfind gives npos, and npos + 1 wraps to 0, so a one-line text is
        // returned whole.
        return text.substr(text.rfind('\n') + 1);
    }
    bool ListOpen() { return Sci(SCI_AUTOCACTIVE) != 0; }
    bool TipOpen() { return Sci(SCI_CALLTIPACTIVE) != 0; }
    // The span of the last tip between its highlight bounds; in the first parameter tip, start 20
    // with the sixth character ':' gives ":DWORD".
    std::string Highlighted() {
        const qf::ShownTip &tip = qf::LastTip();
        return tip.text.substr(tip.highlightStart, tip.highlightEnd - tip.highlightStart);
    }

    TempDir dir;
    // dir is declared before these members, so it is constructed first and its File paths point
    // into it.
    std::string main = dir.File("main.asm"), inc = dir.File("win.inc");
};

TEST_F(AssistTest, CtrlSpaceListsSymbolsAndKeywordsSortedEachOnce) {
    Type("    invoke wr");
    Command(IDM_COMPLETEWORD);
    ASSERT_TRUE(ListOpen());
    // The document's and the include's symbols in their own case, the
    // instruction keywords, without regard to case; WRITEFILE_LIMIT and
    // WriteFile both, writeLog once.
    EXPECT_EQ(qf::LastCompletionList(), "WriteConsoleA WriteFile WRITEFILE_LIMIT writeLog wrmsr wrshr wrt");

    // Typing narrows the list; Escape closes it and leaves the text.
    Type("itef");
    ASSERT_TRUE(ListOpen());
    // The prefix is now "writef", matched without regard to case, so only the two names beginning
    // that way remain.
    EXPECT_EQ(qf::LastCompletionList(), "WriteFile WRITEFILE_LIMIT");
    Key(VK_ESCAPE);
    EXPECT_FALSE(ListOpen());
    // Escape leaves the typed letters in their own case.
    EXPECT_EQ(LastLine(), "    invoke writef");
}

TEST_F(AssistTest, EnterAndTabInsertTheChosenName) {
    Type("    invoke Write");
    Command(IDM_COMPLETEWORD);
    ASSERT_TRUE(ListOpen());
    // Enter takes the first entry, replacing "Write" with WriteConsoleA.
    Key(VK_RETURN);
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(LastLine(), "    invoke WriteConsoleA");

    Type(", wRi");
    Command(IDM_COMPLETEWORD);
    ASSERT_TRUE(ListOpen());
    // The list for "wRi" starts WriteConsoleA, WriteFile, so one Down selects WriteFile for Tab to
    // insert.
    Key(VK_DOWN);
    Key(VK_TAB);
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(LastLine(), "    invoke WriteConsoleA, WriteFile");
}

TEST_F(AssistTest, ASingleCandidateIsInsertedAtOnce) {
    Type("    invoke writec");
    Command(IDM_COMPLETEWORD);
    // "writec" matches only WriteConsoleA, so no list opens and the name goes in with the symbol's
    // case.
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(LastLine(), "    invoke WriteConsoleA");
    // A keyword, in the list's case.
    Key(VK_RETURN);
    // MOVZ is completed to the keyword in lower case, the case the list keeps.
    Type("    MOVZ");
    Command(IDM_COMPLETEWORD);
    EXPECT_EQ(LastLine(), "    movzx");
}

TEST_F(AssistTest, WhileTypingAfterThreeCharactersNeverInAComment) {
    EXPECT_FALSE(Checked(IDM_COMPLETEWHILETYPING));
    Type("    WRI");
    EXPECT_FALSE(ListOpen());  // off by default
    Key(VK_RETURN);

    Command(IDM_COMPLETEWHILETYPING);
    EXPECT_TRUE(Checked(IDM_COMPLETEWHILETYPING));
    // Toggling the option writes it to the user's registry settings; the stored DWORD must read 1.
    DWORD stored = 0, size = sizeof stored;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, s::kSettingsKeyPath, s::kCompleteWhileTyping, RRF_RT_REG_DWORD, nullptr,
                           &stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, 1u);

    // Two characters are not enough; the third one opens the list.
    Type("    Wr");
    EXPECT_FALSE(ListOpen());
    Type("i");
    ASSERT_TRUE(ListOpen());
    EXPECT_EQ(qf::LastCompletionList(), "WriteConsoleA WriteFile WRITEFILE_LIMIT writeLog");
    Type("tec");
    ASSERT_TRUE(ListOpen());
    EXPECT_EQ(qf::LastCompletionList(), "WriteConsoleA");
    // A blank closes it; the word stays as typed (no single candidate is put in while typing).
    Type(" ");
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(LastLine(), "    Writec ");

    Key(VK_RETURN);
    // Inside a comment and, next, inside a string the list stays shut even with the option on.
    Type("    ; Writ");
    EXPECT_FALSE(ListOpen());
    Key(VK_RETURN);
    Type("    db \"Writ");
    EXPECT_FALSE(ListOpen());

    Command(IDM_COMPLETEWHILETYPING);
    EXPECT_FALSE(Checked(IDM_COMPLETEWHILETYPING));
    Key(VK_RETURN);
    Type("    Writ");
    EXPECT_FALSE(ListOpen());
}

TEST_F(AssistTest, ParameterTipFollowsEachComma) {
    Type("    invoke WriteConsoleA");
    // The bare name opens nothing; the first comma opens the tip with the first parameter
    // highlighted.
    EXPECT_FALSE(TipOpen());
    Type(",");
    ASSERT_TRUE(TipOpen());
    EXPECT_TRUE(qf::LastTip().parameters);
    EXPECT_EQ(qf::LastTip().text, "WriteConsoleA PROTO :DWORD, :DWORD, :DWORD, :DWORD, :DWORD");
    EXPECT_EQ(qf::LastTip().highlightStart, 20u);
    EXPECT_EQ(Highlighted(), ":DWORD");
    Type(" ebx, <a, b>,");
    EXPECT_EQ(qf::LastTip().highlightStart, 36u);  // the third: the comma inside <...> does not count
    Type(" 1, 2,");
    // Two more commas reach the fifth parameter: 36 + 8 + 8 gives 52.
    EXPECT_EQ(qf::LastTip().highlightStart, 52u);
    Type(" 3");
    EXPECT_TRUE(TipOpen());
    // The line ends: the tip closes.
    Key(VK_RETURN);
    // The extra pump lets the tip's closing be handled before it is checked.
    Pump();
    EXPECT_FALSE(TipOpen());

    // A macro's name first on the line, then a blank; the procedure of the document.
    Type("    m2m ");
    // A macro name first on the line followed by a blank opens its tip without a comma.
    ASSERT_TRUE(TipOpen());
    EXPECT_EQ(qf::LastTip().text, "m2m MACRO M1, M2");
    EXPECT_EQ(Highlighted(), "M1");
    Type("eax,");
    EXPECT_EQ(Highlighted(), "M2");
    Type(" ebx");
    Key(VK_ESCAPE);
    EXPECT_FALSE(TipOpen());
    Key(VK_RETURN);
    // The lower-case writelog still finds writeLog; after one comma the second parameter is
    // highlighted.
    Type("    invoke writelog, a,");
    ASSERT_TRUE(TipOpen());
    EXPECT_EQ(qf::LastTip().text, "writeLog proc text:DWORD, count:DWORD");
    EXPECT_EQ(Highlighted(), "count:DWORD");
}

TEST_F(AssistTest, CTipsFromAPrototypeADefinitionAndAMacro) {
    // Switching to C makes parentheses and C declarations drive the tips.
    Command(IDM_LANG_C);
    SetText("int area(int width, int height);\r\n"
            "#define CLAMP(x, lo, hi) ((x) < (lo) ? (lo) : (x))\r\n"
            "static void draw(const char *text, int (*f)(int, int))\r\n{\r\n}\r\n");
    Sci(SCI_DOCUMENTEND);
    Type("    x = area(");
    ASSERT_TRUE(TipOpen());
    EXPECT_EQ(qf::LastTip().text, "int area(int width, int height)");
    EXPECT_EQ(Highlighted(), "int width");
    Type("f(1, 2), ");
    EXPECT_EQ(Highlighted(), "int height");  // the inner call's commas do not count
    Type(");");
    EXPECT_FALSE(TipOpen());
    // The comma inside the string literal does not count, so the second parameter, a function
    // pointer with its own commas, is highlighted whole.
    Type(" draw(\"a, b\", ");
    ASSERT_TRUE(TipOpen());
    EXPECT_EQ(qf::LastTip().text, "static void draw(const char *text, int (*f)(int, int))");
    EXPECT_EQ(Highlighted(), "int (*f)(int, int)");
    Type("0); CLAMP(v, ");
    ASSERT_TRUE(TipOpen());
    // The macro's tip shows only its name and parameters, not its body.
    EXPECT_EQ(qf::LastTip().text, "CLAMP(x, lo, hi)");
    EXPECT_EQ(Highlighted(), "lo");
}

TEST_F(AssistTest, HoverShowsANumberAndADefinition) {
    Type("    mov eax, 111h");
    Key(VK_RETURN);
    Type("    mov ebx, WM_COMMAND ; 273");
    Key(VK_RETURN);
    // After two Enters the last line is empty, so count minus 3 is the "111h" line and the next
    // line holds WM_COMMAND.
    const sptr_t line = Sci(SCI_GETLINECOUNT) - 3;
    const sptr_t start = Sci(SCI_POSITIONFROMLINE, line);
    Pump();
    auto hoverAt = [&](sptr_t position) {
        // Two pixels in from the character's corner land the pointer inside that character.
        const int x = static_cast<int>(Sci(SCI_POINTXFROMPOSITION, 0, position)) + 2;
        const int y = static_cast<int>(Sci(SCI_POINTYFROMPOSITION, 0, position)) + 2;
        SendMessageA(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The hover tip comes only after the mouse has rested, so the loop waits up to ten
        // seconds, pumping messages.
        while (!TipOpen() && std::chrono::steady_clock::now() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            Pump();
        }
        return TipOpen();
    };
    // Offset 14 falls inside 111h, which starts at 13 after four blanks, "mov" and "eax,".
    ASSERT_TRUE(hoverAt(start + 14)) << "no tip over 111h";
    EXPECT_FALSE(qf::LastTip().parameters);
    EXPECT_EQ(qf::LastTip().text, "decimal 273\nhexadecimal 111h\nbinary 100010001b");
    // Moving the mouse closes it.
    SendMessageA(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    Pump();
    EXPECT_FALSE(TipOpen());

    const sptr_t next = Sci(SCI_POSITIONFROMLINE, line + 1);
    // Offset 15 lies inside WM_COMMAND, which starts at 13; the tip names its defining line and
    // file.
    ASSERT_TRUE(hoverAt(next + 15)) << "no tip over WM_COMMAND";
    EXPECT_EQ(qf::LastTip().text, "WM_COMMAND equ 111h\nwin.inc, line 4");
    SendMessageA(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    Pump();

    // Nothing over a comment: the mouse rests there, and no tip comes.
    const unsigned long long rests = qf::MouseRests();
    // Offset 26 is the "2" of "; 273": a number, but inside a comment.
    const int x = static_cast<int>(Sci(SCI_POINTXFROMPOSITION, 0, next + 26)) + 2;
    const int y = static_cast<int>(Sci(SCI_POINTYFROMPOSITION, 0, next + 26)) + 2;
    SendMessageA(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waiting for the rest counter to rise, not for a tip, ensures no tip is checked before a rest
    // actually happened.
    while (qf::MouseRests() == rests && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    ASSERT_GT(qf::MouseRests(), rests) << "the mouse never rested";
    EXPECT_FALSE(TipOpen());
}
