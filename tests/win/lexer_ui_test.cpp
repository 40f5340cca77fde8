// The assembly lexer inside the real editor: styles and fold levels as the component asks for them, also after edits.
#include "UiFixture.h"

#include <string>
#include <vector>

#include "language/Profiles.h"
#include "lexer/LexerCatalogue.h"

using namespace qftest;

namespace {

// A short MASM procedure; line numbers in the comments.
constexpr char kProcedure[] =
    "; sum of a table\r\n"                   // 0
    "Sum proc uses esi, table:DWORD\r\n"     // 1
    "    xor eax, eax\r\n"                   // 2
    "    .while ecx > 0\r\n"                 // 3
    "        add eax, [esi]\r\n"             // 4
    "        fadd st(0), st(1) ; \"x\"\r\n"  // 5
    "    .endw\r\n"                          // 6
    "    ret\r\n"                            // 7
    "Sum endp\r\n";                          // 8

}  // namespace

class LexerUiTest : public UiTest {
protected:
    // What the assembly profile does, straight through the catalogue: the
    // lexer first, as keyword sets and properties belong to its instance.
    void UseAsmLexer() {
        Sci(SCI_SETILEXER, 0, qf::CreateLexerByName("asm"));
        const char *const properties[][2] = {{"fold", "1"},         {"fold.compact", "0"},
                                             {"fold.comment", "1"}, {"fold.at.else", "1"},
                                             {"fold.at.conditional.assembly", "1"}, {"fold.at.repeat.block", "1"}};
        for (const auto &property : properties) Sci(SCI_SETPROPERTY, property[0], property[1]);
        const int sets[][2] = {{0, 10}, {1, 15}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 16}};
        for (const auto &set : sets) Sci(SCI_SETKEYWORDS, set[0], qf::LoadKeywordList(set[1]).c_str());
    }
    sptr_t PositionOf(const std::string &text, int occurrence = 0) {
        const std::string all = Text();
        size_t at = all.find(text);
        while (occurrence-- > 0 && at != std::string::npos) at = all.find(text, at + 1);
        EXPECT_NE(at, std::string::npos) << text;
        return static_cast<sptr_t>(at);
    }
    int StyleOf(const std::string &text, int occurrence = 0) {
        return static_cast<int>(Sci(SCI_GETSTYLEAT, PositionOf(text, occurrence)));
    }
    int Level(int line) { return static_cast<int>(Sci(SCI_GETFOLDLEVEL, line)); }
};

TEST_F(LexerUiTest, TheCatalogueGivesTheAssemblyLexer) {
    UseAsmLexer();
    EXPECT_EQ(Sci(SCI_GETLEXER), 34);
    char name[16] = {};
    Sci(SCI_GETLEXERLANGUAGE, 0, name);
    EXPECT_STREQ(name, "asm");
}

TEST_F(LexerUiTest, StylesOfAProcedure) {
    UseAsmLexer();
    SetText(kProcedure);
    Sci(SCI_COLOURISE, 0, -1);
    const struct {
        const char *text;
        int occurrence, style;
    } cases[] = {
        {"; sum", 0, 1}, {"Sum", 0, 5},   {"proc", 0, 9},  {"uses", 0, 10}, {"esi", 0, 8},   {",", 0, 4},
        {"DWORD", 0, 10}, {"xor", 0, 6},  {".while", 0, 9}, {">", 0, 4},    {"0", 0, 2},     {"[", 0, 4},
        {"fadd", 0, 7},  {"st(", 0, 8},   {"; \"x", 0, 1}, {".endw", 0, 9}, {"ret", 0, 6},   {"endp", 0, 9},
        {"    xor", 0, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(StyleOf(c.text, c.occurrence), c.style) << c.text;
    // A comment's CR belongs to the comment, the LF after it does not.
    const sptr_t lineEnd = Sci(SCI_GETLINEENDPOSITION, 5);
    EXPECT_EQ(Sci(SCI_GETSTYLEAT, lineEnd), 1);
    EXPECT_EQ(Sci(SCI_GETSTYLEAT, lineEnd + 1), 0);
}

TEST_F(LexerUiTest, FoldLevelsOfAProcedure) {
    UseAsmLexer();
    SetText(kProcedure);
    Sci(SCI_COLOURISE, 0, -1);
    const struct {
        int level, next;
        bool header;
    } lines[] = {
        {0x400, 0x400, false}, {0x400, 0x401, true},  {0x401, 0x401, false}, {0x401, 0x402, true}, {0x402, 0x402, false},
        {0x402, 0x402, false}, {0x402, 0x401, false}, {0x401, 0x401, false}, {0x401, 0x400, false},
    };
    for (int line = 0; line < 9; ++line) {
        const int level = Level(line);
        EXPECT_EQ(level & SC_FOLDLEVELNUMBERMASK, lines[line].level) << line;
        EXPECT_EQ(level >> 16, lines[line].next) << line;
        EXPECT_EQ((level & SC_FOLDLEVELHEADERFLAG) != 0, lines[line].header) << line;
        EXPECT_EQ(level & SC_FOLDLEVELWHITEFLAG, 0) << line;
    }
    EXPECT_EQ(Sci(SCI_GETLASTCHILD, 1, -1), 8);
}

// The editor restyles from the line of an edit on: opening a comment block
// turns the following lines into style 11 and folds them, closing it gives
// the code back, and undoing both restores every style and level.
TEST_F(LexerUiTest, EditsRestyleWhatFollows) {
    UseAsmLexer();
    SetText(kProcedure);
    Sci(SCI_COLOURISE, 0, -1);
    std::vector<int> styles, levels;
    for (sptr_t i = 0; i < Sci(SCI_GETLENGTH); ++i) styles.push_back(static_cast<int>(Sci(SCI_GETSTYLEAT, i)));
    for (int line = 0; line < 10; ++line) levels.push_back(Level(line));

    Sci(SCI_INSERTTEXT, Sci(SCI_POSITIONFROMLINE, 2), "comment * ");
    Sci(SCI_COLOURISE, 0, -1);
    EXPECT_EQ(StyleOf("comment"), 9);
    EXPECT_EQ(StyleOf("xor"), 11);
    EXPECT_EQ(StyleOf("ret"), 11);
    EXPECT_EQ(StyleOf("endp"), 11);
    EXPECT_TRUE(Level(2) & SC_FOLDLEVELHEADERFLAG);

    Sci(SCI_INSERTTEXT, Sci(SCI_POSITIONFROMLINE, 7), "*");
    Sci(SCI_COLOURISE, 0, -1);
    EXPECT_EQ(StyleOf(".while"), 11);
    EXPECT_EQ(StyleOf("ret"), 6);
    EXPECT_EQ(StyleOf("endp"), 9);
    EXPECT_EQ(Level(7) & SC_FOLDLEVELNUMBERMASK, 0x402);  // inside the procedure and the block
    EXPECT_EQ(Level(7) >> 16, 0x401);                     // the block closes on this line
    EXPECT_EQ(Level(8) >> 16, 0x400);

    Sci(SCI_UNDO);
    Sci(SCI_UNDO);
    Sci(SCI_COLOURISE, 0, -1);
    ASSERT_EQ(Text(), kProcedure);
    for (sptr_t i = 0; i < Sci(SCI_GETLENGTH); ++i) EXPECT_EQ(Sci(SCI_GETSTYLEAT, i), styles[i]) << i;
    for (int line = 0; line < 10; ++line) EXPECT_EQ(Level(line), levels[line]) << line;
}

// Typing a quote leaves the rest of that line an unclosed string; the next
// line is untouched.
TEST_F(LexerUiTest, AnUnclosedStringEndsAtItsLine) {
    UseAsmLexer();
    SetText(kProcedure);
    Sci(SCI_COLOURISE, 0, -1);
    Sci(SCI_INSERTTEXT, PositionOf("eax, eax"), "\"");
    Sci(SCI_COLOURISE, 0, -1);
    EXPECT_EQ(StyleOf("eax, eax"), 13);
    EXPECT_EQ(Sci(SCI_GETSTYLEAT, Sci(SCI_GETLINEENDPOSITION, 2) + 1), 13);  // the LF
    EXPECT_EQ(StyleOf(".while"), 9);
}
