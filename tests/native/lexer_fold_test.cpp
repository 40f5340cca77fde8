// Folding of the assembly lexer: the worked example, each fold switch, and the words that must not count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "LexerTestSupport.h"

namespace fs = std::filesystem;
using namespace qf::test;

namespace {

const fs::path kKeywordDir = fs::path(qftest::SourceDirPath()) / "src" / "resources" / "keywords";

using Properties = std::vector<std::pair<const char *, const char *>>;

// The editor's own settings, then the case's changes to them.
LexerPtr AsmLexer(const Properties &changes, bool systemSettings = true) {
    // The order matters. The system fold settings go in first so that each case's changes override
    // them, and the keywords are loaded last. With systemSettings false, only the given changes
    // are set; this is how PropertyDefaultsAndValues sees the lexer's own defaults.
    LexerPtr lexer = MakeLexer("asm");
    if (systemSettings) {
        SetSystemFoldProperties(*lexer);
    }
    for (const auto &[key, value] : changes) {
        lexer->PropertySet(key, value);
    }
    LoadAsmKeywords(*lexer, kKeywordDir);
    return lexer;
}

// Returns the FoldedDocument text. There is one row per line: a flag column (2 on headers, 1 on
// blank lines under fold.compact), the line's level and the next line's level in hex, then + on
// headers and | inside a fold. The final row is the empty line after the last line break.
std::string Folded(const std::string &source, const Properties &changes, bool systemSettings = true) {
    LexerPtr lexer = AsmLexer(changes, systemSettings);
    LexerTestDocument doc(source);
    LexWhole(*lexer, doc);
    EXPECT_EQ(doc.fault(), "");
    return FoldedDocument(doc);
}

TEST(AsmFolding, WorkedExample) {
    // Levels here are decimal, and 1024 is the base 0x400. main proc sits at 1024 and raises the
    // next line to 1025. .else starts at 1025 and reopens to 1026, so it is a header. .endif only
    // closes, from 1026 to 1025.
    struct Line {
        const char *text;
        int level, next;
        bool header;
    };
    const Line lines[] = {
        {"main proc", 1024, 1025, true},     {".if eax == 0", 1025, 1026, true}, {"mov ebx, 1", 1026, 1026, false},
        {".else", 1025, 1026, true},         {"xor ebx, ebx", 1026, 1026, false}, {".endif", 1026, 1025, false},
        {"ret", 1025, 1025, false},          {"main endp", 1025, 1024, false},
    };
    std::string source;
    // Each row becomes one CR LF line, so line i of the document is matched to lines[i] through
    // doc.levels().
    for (const Line &line : lines) {
        source += std::string(line.text) + "\r\n";
    }
    LexerPtr lexer = AsmLexer({});
    LexerTestDocument doc(source);
    LexWhole(*lexer, doc);
    for (size_t i = 0; i < std::size(lines); i++) {
        const int level = doc.levels()[i];
        // The level word is split as the test reads it. Bits 0-11 hold the line's level, 0x2000 is
        // the header flag, and 0x1000 is the white flag, which no line here may carry. The bits
        // from 16 up hold the next line's level.
        EXPECT_EQ(level & 0xFFF, lines[i].level) << lines[i].text;
        EXPECT_EQ(level >> 16, lines[i].next) << lines[i].text;
        EXPECT_EQ((level & 0x2000) != 0, lines[i].header) << lines[i].text;
        EXPECT_EQ(level & 0x1000, 0) << lines[i].text;
    }
}

// changes are property pairs applied over the editor's settings, and folded is the expected
// FoldedDocument text for source.
struct FoldCase {
    const char *what;
    Properties changes;
    std::string source;
    std::string folded;
};

TEST(AsmFolding, Cases) {
    // Reading the first row: x proc is a header (2) at 400 and sends 401 on. The .break .if line
    // stays at 401 in and out, because .break keeps that .if from opening. x endp starts at 401
    // and sends 400 on.
    const FoldCase cases[] = {
        {".break .if on one line opens nothing", {}, "x proc\n.break .if eax == 0\nx endp\n",
         " 2 400 401 + x proc\n 0 401 401 | .break .if eax == 0\n 0 401 400 | x endp\n 0 400   0   "},
        {"a lone .break leaves the next .if a header", {}, ".break\n.if eax\n.endif\n",
         " 0 400 400   .break\n 2 400 401 + .if eax\n 0 401 400 | .endif\n 0 400   0   "},
        {".listmacro and .nolistmacro change nothing", {}, ".listmacro\n.nolistmacro\n",
         " 0 400 400   .listmacro\n 0 400 400   .nolistmacro\n 0 400   0   "},
        {"fold words in comments, strings and identifiers do not count", {},
         ";.if\n\".if endp\"\nendp_x proc_y\n'macro'\n",
         " 0 400 400   ;.if\n 0 400 400   \".if endp\"\n 0 400 400   endp_x proc_y\n 0 400 400   'macro'\n"
         " 0 400   0   "},
        {"a comment block folds from its opening to its closing star, a ; comment after it",
         {}, "comment * a\nb\n*; c\nnop\n",
         " 2 400 401 + comment * a\n 0 401 401 | b\n 0 401 400 | *; c\n 0 400 400   nop\n 0 400   0   "},
        {"without fold.comment, comment blocks do not fold", {{"fold.comment", "0"}}, "comment * a\nb\n*\n",
         " 0 400 400   comment * a\n 0 400 400   b\n 0 400 400   *\n 0 400   0   "},
        {"without fold.at.conditional.assembly, ifdef does not fold but .if does",
         {{"fold.at.conditional.assembly", "0"}}, "ifdef X\nnop\nendif\n.if eax\nnop\n.endif\n",
         " 0 400 400   ifdef X\n 0 400 400   nop\n 0 400 400   endif\n 2 400 401 + .if eax\n 0 401 401 |"
         " nop\n 0 401 400 | .endif\n 0 400   0   "},
        {"without fold.at.else, .else is no header and the whole block folds as one",
         {{"fold.at.else", "0"}}, ".if eax\nnop\n.else\nnop\n.endif\n",
         " 2 400 401 + .if eax\n 0 401 401 | nop\n 0 401 401 | .else\n 0 401 401 | nop\n 0 401 400 | .endif\n"
         " 0 400   0   "},
        {"with fold.at.else, a conditional else is a header", {}, "ifdef X\nnop\nelse\nnop\nendif\n",
         " 2 400 401 + ifdef X\n 0 401 401 | nop\n 2 400 401 + else\n 0 401 401 | nop\n 0 401 400 | endif\n"
         " 0 400   0   "},
        {"NASM words: %ifdef, %else, %endif and %macro count without their %", {},
         "%ifdef X\n%else\n%endif\n%macro m 0\n",
         " 2 400 401 + %ifdef X\n 2 400 401 + %else\n 0 401 400 | %endif\n 2 400 401 + %macro m 0\n"
         " 0 400   0   "},
        {"the while of .while is no repeat word", {}, ".while eax\n.endw\n",
         " 2 400 401 + .while eax\n 0 401 400 | .endw\n 0 400   0   "},
        {"repeat words open, endm closes", {}, "repeat 3\nwhile x\nendm\nendm\n",
         " 2 400 401 + repeat 3\n 2 401 402 + while x\n 0 402 401 | endm\n 0 401 400 | endm\n 0 400   0   "},
        {"without fold.at.repeat.block, the endm of a repeat block lowers the level below the base",
         {{"fold.at.repeat.block", "0"}}, "repeat 3\nnop\nendm\nnop\n",
         " 0 400 400   repeat 3\n 0 400 400   nop\n 0 400 3ff   endm\n 0 3ff 3ff   nop\n 0 400   0   "},
        {"with fold.compact, a blank line gets the white flag", {{"fold.compact", "1"}}, "x proc\n\n \t\nx endp\n",
         " 2 400 401 + x proc\n 1 401 401 | \n 1 401 401 |  \t\n 0 401 400 | x endp\n 0 400   0   "},
        {"without it, no line does", {}, "x proc\n\nx endp\n",
         " 2 400 401 + x proc\n 0 401 401 | \n 0 401 400 | x endp\n 0 400   0   "},
        {"a line end is LF, CR LF or a lone CR", {}, "a proc\rb proc\r\nb endp\na endp\r",
         " 2 400 401 + a proc\r 2 401 402 + b proc\r\n 0 402 401 | b endp\n 0 401 400 | a endp\r 0 400   0   "},
        {"the last line gets its level without a line break", {}, "a struct\nx dd ?\na ends ",
         " 2 400 401 + a struct\n 0 401 401 | x dd ?\n 0 401 400 | a ends "},
    };
    // Each row gets its own lexer through Folded, so a property change in one row cannot reach the
    // next.
    for (const FoldCase &c : cases) {
        EXPECT_EQ(Folded(c.source, c.changes), c.folded) << c.what;
    }
}

// Absent properties: fold.compact on, the others off; a property is on when
// its value is a non-zero number.
TEST(AsmFolding, PropertyDefaultsAndValues) {
    const std::string source = "x proc\n\nifdef Y\nendif\nx endp\n";
    // With systemSettings false only fold=1 is set, so the lexer's defaults show. The blank line
    // gets the white flag because compact is on, and ifdef stays flat because conditional folding
    // is off.
    EXPECT_EQ(Folded(source, {{"fold", "1"}}, false),
              " 2 400 401 + x proc\n 1 401 401 | \n 0 401 401 | ifdef Y\n 0 401 401 | endif\n 0 401 400 | x endp\n"
              " 0 400   0   ");
    const std::string nested = " 2 400 401 + x proc\n 0 401 401 | \n 2 401 402 + ifdef Y\n 0 402 401 | endif\n"
                               " 0 401 400 | x endp\n 0 400   0   ";
    // 2 and -1 both turn conditional folding on, because any non-zero number counts as on. The
    // ifdef line then becomes a header at 401 that nests to 402.
    EXPECT_EQ(Folded(source, {{"fold.at.conditional.assembly", "2"}}), nested);
    EXPECT_EQ(Folded(source, {{"fold.at.conditional.assembly", "-1"}}), nested);
    const std::string flat = " 2 400 401 + x proc\n 0 401 401 | \n 0 401 401 | ifdef Y\n 0 401 401 | endif\n"
                             " 0 401 400 | x endp\n 0 400   0   ";
    // "yes" is not a number, so it counts as off, the same as 0, and ifdef stays flat at 401.
    EXPECT_EQ(Folded(source, {{"fold.at.conditional.assembly", "yes"}}), flat);
    EXPECT_EQ(Folded(source, {{"fold.at.conditional.assembly", "0"}}), flat);
}

// With "fold" off or absent, the levels stay as they were.
TEST(AsmFolding, NothingWrittenWithFoldOff) {
    // An empty value counts as off, like 0. The preset levels 0x2403 and 0x1401 carry flags and
    // unusual levels, so any write by the fold pass would show. The third, unset line reads 0x400.
    for (const Properties &changes : {Properties{{"fold", "0"}}, Properties{{"fold", ""}}}) {
        LexerPtr lexer = AsmLexer(changes);
        LexerTestDocument doc("x proc\nx endp\n");
        doc.SetLevel(0, 0x2403);
        doc.SetLevel(1, 0x1401);
        LexWhole(*lexer, doc);
        EXPECT_EQ(doc.levels(), (std::vector<int>{0x2403, 0x1401, 0x400}));
    }
}

// A stretch resumes from the level after the line before it (bits 16-31) and
// leaves a line whose end lies beyond the stretch alone.
TEST(AsmFolding, ResumesFromTheLevelRecordOfThePreviousLine) {
    LexerPtr lexer = AsmLexer({});
    LexerTestDocument doc("nop\nnop\nx endp\nnop");
    doc.SetLevel(0, 0x405 | (0x407 << 16));
    // Lex styles the whole text first, so endp already has its word style when Fold runs over only
    // part of it.
    lexer->Lex(0, doc.Length(), 0, &doc);
    // "x e": the framework starts folding one line earlier, and the line
    // whose end lies beyond the stretch keeps its level.
    lexer->Fold(8, 3, 0, &doc);
    EXPECT_EQ(doc.levels()[1], 0x407 | (0x407 << 16));
    EXPECT_EQ(doc.levels()[2], 0x400);
    lexer->Fold(8, 7, 0, &doc);
    EXPECT_EQ(doc.levels()[2], 0x407 | (0x406 << 16));
    EXPECT_EQ(doc.levels()[3], 0x400);
}

// Unbalanced text goes below level 0 or past the level field without the
// line's own level spilling into the flags or into the record of the next.
TEST(AsmFolding, UnbalancedTextKeepsTheFieldsApart) {
    std::string closes, opens;
    // 1100 is more than the 0x400 (1024) between the base and level 0. Four runs of 1100 opens,
    // 4400 in all, pass the field's top of 0xFFF. Together they cross both limits.
    for (int i = 0; i < 1100; i++) {
        closes += "endp ";
        opens += "proc ";
    }
    LexerPtr lexer = AsmLexer({});
    LexerTestDocument doc(closes + "\nnop\n" + opens + "\n" + opens + opens + opens + opens + "\nnop\n");
    LexWhole(*lexer, doc);
    const std::vector<int> &levels = doc.levels();
    EXPECT_EQ(levels[0], 0x400 | ((0x400 - 1100) << 16));
    EXPECT_EQ(levels[1], 0 | ((0x400 - 1100) << 16));  // held at 0, no flag set
    EXPECT_EQ(levels[2], 0 | 0x2000 | (0x400 << 16));
    EXPECT_EQ(levels[3], 0x400 | 0x2000 | ((0x400 + 4400) << 16));
    EXPECT_EQ(levels[4], 0xFFF | ((0x400 + 4400) << 16));  // held at the field's top
}

}  // namespace
