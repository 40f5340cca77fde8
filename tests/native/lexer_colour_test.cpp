// Colouring of the assembly lexer, case by case: the source and the styles it must get, in Lexilla's {N} form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "LexerTestSupport.h"
#include "lexer/AsmLexer.h"

namespace fs = std::filesystem;
using namespace qf::test;

namespace {

// The colouring cases load the full keyword files kept under src/resources/keywords, not hand-set
// lists, so words are styled by the same sets the other fixture tests use.
const fs::path kKeywordDir = fs::path(qftest::SourceDirPath()) / "src" / "resources" / "keywords";

// Makes a new lexer for each call, so no keyword list or property carries over between cases. It
// styles the whole text and returns it in the {N} marked form, and it checks that doc.fault()
// stays empty. codePage 0 reads the text as single bytes.
std::string Styled(const std::string &source, int codePage = 0) {
    LexerPtr lexer = MakeLexer("asm");
    LoadAsmKeywords(*lexer, kKeywordDir);
    LexerTestDocument doc(source, codePage);
    LexWhole(*lexer, doc);
    EXPECT_EQ(doc.fault(), "");
    return MarkedDocument(doc);
}

// One table row. what names the case in a failure message, source is the text that is lexed, and
// styled is the expected marked text, where {N} switches to style N from that byte until the next
// marker.
struct ColourCase {
    const char *what;
    std::string source;
    std::string styled;
};

// Reading a row: in the first case MOV gets 6, EAX gets 8, the comma 4, 10h 2, and the space and
// line end 0. A run keeps its style until the next marker, so in {13}"abc\n{6} the quote, abc and
// the LF all carry 13.
TEST(AsmColouring, Cases) {
    const ColourCase cases[] = {
        {"instruction, register, operator, number", "MOV EAX, 10h\n", "{6}MOV{0} {8}EAX{4},{0} {2}10h{0}\n"},
        {"words match in any case", "MOV Mov mov\n", "{6}MOV{0} {6}Mov{0} {6}mov{0}\n"},
        {"each keyword set has its style",
         "mov fld eax proc dword movaps ifdef foo\n",
         "{6}mov{0} {7}fld{0} {8}eax{0} {9}proc{0} {10}dword{0} {14}movaps{0} {15}ifdef{0} {5}foo{0}\n"},
        {"earlier sets win", "syscall movsd use32 .data at\n",
         "{6}syscall{0} {6}movsd{0} {9}use32{0} {9}.data{0} {9}at{0}\n"},
        {"a comment right after a word", "mov;x\n", "{6}mov{1};x{0}\n"},
        {"a backslash continues a comment on the next line", "; a \\\nb\nz\n", "{1}; a \\\nb{0}\n{5}z{0}\n"},
        {"an unclosed string runs to its line end in style 13, the next line starts afresh",
         "db \"abc\nmov\n", "{9}db{0} {13}\"abc\n{6}mov{0}\n"},
        {"an unclosed character string likewise", "db 'abc\nmov\n", "{9}db{0} {13}'abc\n{6}mov{0}\n"},
        {"an escaped quote does not close the string", "\"a\\\"b\"\n", "{3}\"a\\\"b\"{0}\n"},
        {"escaped backslash, then the quote closes", "\"a\\\\\" x\n", "{3}\"a\\\\\"{0} {5}x{0}\n"},
        {"either quote escapes in either string", "'a\\\"\\'b'\n", "{12}'a\\\"\\'b'{0}\n"},
        {"a continued string becomes 13 only on its last line", "\"abc\\\ndef\n",
         "{3}\"abc\\\n{13}def\n"},
        {"a dot and a digit start a number, another dot a word", ".5 .data .data? .x\n",
         "{2}.5{0} {9}.data{0} {9}.data?{0} {5}.x{0}\n"},
        {"a number runs over word characters", "0FFh 1.5e3 7abc\n", "{2}0FFh{0} {2}1.5e3{0} {2}7abc{0}\n"},
        {"an operator run, then the next token at once", "[esi+4*ecx],-1\n",
         "{4}[{8}esi{4}+{2}4{4}*{8}ecx{4}],-{2}1{0}\n"},
        {"$, % and @ start words but do not continue them", "$$ %% @@ %out %1 @b\n",
         "{10}$${0} {5}%%{0} {5}@@{0} {9}%out{0} {10}%1{0} {10}@b{0}\n"},
        {"a colon after a label", "lbl: nop\n", "{5}lbl{4}:{0} {6}nop{0}\n"},
        {"characters of 128 and above start nothing", "\xE9\xFF mov \xC3\xA9x\n",
         "{0}\xE9\xFF {6}mov{0} \xC3\xA9{5}x{0}\n"},
        {"but stay inside comments and strings", "; \xE9\n\"\xE9\"\n", "{1}; \xE9{0}\n{3}\"\xE9\"{0}\n"},
        {"other characters start nothing", "# ! `\n", "{0}# ! `\n"},
        {"the comment block runs over lines, the text between is not code",
         "comment * x\nmov eax\n* mov\n", "{9}comment{14} {11}* x\nmov eax\n*{0} {6}mov{0}\n"},
        {"only a star delimits: another delimiter ends at the line end",
         "comment ~ text ~\nmov\n", "{9}comment{14} ~ text ~{0}\n{6}mov{0}\n"},
        {"a star right after the word opens the block at once", "comment*a*b\n",
         "{9}comment{11}*a*{5}b{0}\n"},
        {"the word opens a block also as an operand", "x = comment*3*\n",
         "{5}x{0} {4}={0} {9}comment{11}*3*{0}\n"},
        {"at a lone LF line end, the search goes on over the next line", "comment\n * x *\nmov\n",
         "{9}comment{14}\n {11}* x *{0}\n{6}mov{0}\n"},
        {"at a CR LF line end, it does not", "comment\r\n * x *\r\n",
         "{9}comment{14}\r{0}\n {4}*{0} {5}x{0} {4}*{0}\r\n"},
        {"a longer word is no comment directive", "commentx *\n", "{5}commentx{0} {4}*{0}\n"},
        {"the CR of a CR LF stays in the comment, the LF does not", "; x\r\nmov\r\n",
         "{1}; x\r{0}\n{6}mov{0}\r\n"},
        {"a lone CR ends a line", "; x\rmov\r", "{1}; x{0}\r{6}mov{0}\r"},
        {"a backslash before CR LF joins the lines", "; a\\\r\nb\r\nz\r\n",
         "{1}; a\\\r\nb\r{0}\n{5}z{0}\r\n"},
        {"a word joined over a continuation is one word", "mov\\\neax\n", "{5}mov\\\neax{0}\n"},
        {"the last word of a document without line break keeps style 5", "mov eax, ebx",
         "{6}mov{0} {8}eax{4},{0} {5}ebx"},
        {"a string still open at the document end stays 3", "db \"abc", "{9}db{0} {3}\"abc"},
        {"an empty document", "", ""},
    };
    // Every row goes through Styled, so each starts from a new lexer with the full keyword files,
    // and a failing row is named by its what text.
    for (const ColourCase &c : cases) {
        EXPECT_EQ(Styled(c.source), c.styled) << c.what;
    }
}

// A word is looked up by at most its first 99 characters.
TEST(AsmColouring, LongWordsAreLookedUpByTheirFirst99Characters) {
    // The list in set 0 holds one word of exactly 99 k's. A 99-k word matches it. A 101-k word
    // also matches, because only its first 99 characters are looked up. A 98-k word does not match
    // and stays 5.
    const std::string word99(99, 'k');
    LexerPtr lexer = MakeLexer("asm");
    lexer->WordListSet(0, word99.c_str());
    // Each pair is a source and the style that its first and last word characters must get.
    // source.size() - 2 is the last k or z, the byte just before the LF.
    for (const auto &[source, style] : {std::pair{word99 + "\n", 6}, std::pair{word99 + "zz\n", 6},
                                        std::pair{std::string(98, 'k') + "\n", 5}}) {
        LexerTestDocument doc(source);
        LexWhole(*lexer, doc);
        EXPECT_EQ(doc.styles()[0], style) << source.size();
        EXPECT_EQ(doc.styles()[source.size() - 2], style);
    }
}

// A lexer colours by the lists it holds now, also after it has coloured by
// others: a word moves to the set that holds it then.
TEST(AsmColouring, FollowsListsChangedAfterColouring) {
    LexerPtr lexer = MakeLexer("asm");
    lexer->WordListSet(0, "mov");
    LexerTestDocument doc("mov eax\n");
    LexWhole(*lexer, doc);
    EXPECT_EQ(MarkedDocument(doc), "{6}mov{0} {5}eax{0}\n");
    // Clearing set 0 is needed: the earlier-sets-win case shows set 0 beats the others, so mov
    // would stay 6 instead of moving to set 3's style 9.
    lexer->WordListSet(0, "");
    lexer->WordListSet(2, "eax");
    lexer->WordListSet(3, "mov");
    LexWhole(*lexer, doc);
    EXPECT_EQ(MarkedDocument(doc), "{9}mov{0} {8}eax{0}\n");
}

// Without keyword sets every word is an identifier, but "comment" still
// opens its block: the directive is known by its spelling.
TEST(AsmColouring, CommentDirectiveNeedsNoKeywordSet) {
    // LoadAsmKeywords is not called, so every set is empty and mov falls back to 5. Even so,
    // comment gets 9 and opens the block, with the space after it in 14 and the starred text in
    // 11.
    LexerPtr lexer = MakeLexer("asm");
    LexerTestDocument doc("mov comment * x *\n");
    LexWhole(*lexer, doc);
    EXPECT_EQ(MarkedDocument(doc), "{5}mov{0} {5}comment{14} {11}* x *{0}\n");
}

// A stretch is styled from the style of the character before it: a block
// comment goes on, and an unclosed string (13) does not reach into the line.
TEST(AsmColouring, ResumesFromTheStyleBeforeTheStretch) {
    struct Case {
        const char *source;
        Sci_Position start;
        const char *styled;
    };
    // start splits each source into two stretches. 12 is the b just after the first LF inside the
    // block comment. 9 is the quote just after the LF that ends the unclosed string. 8 is the star
    // after the LF that follows a bare comment word.
    const Case cases[] = {
        {"comment * a\nb * mov\n", 12, "{9}comment{14} {11}* a\nb *{0} {6}mov{0}\n"},
        {"db \"open\n'x' mov\n", 9, "{9}db{0} {13}\"open\n{12}'x'{0} {6}mov{0}\n"},
        {"comment\n* x *\n", 8, "{9}comment{14}\n{11}* x *{0}\n"},
    };
    for (const Case &c : cases) {
        LexerPtr lexer = MakeLexer("asm");
        LoadAsmKeywords(*lexer, kKeywordDir);
        LexerTestDocument doc(c.source);
        // Styling 0..start first leaves the styles that the second call must resume from. The
        // block comment carries on across the split, while the 13 of the open string does not
        // reach the next line, where 'x' starts afresh as 12.
        LexStretch(*lexer, doc, 0, c.start);
        LexStretch(*lexer, doc, c.start, doc.Length());
        EXPECT_EQ(MarkedDocument(doc), c.styled) << c.source;
    }
}

// A stretch that ends inside a line styles exactly up to its end.
TEST(AsmColouring, StylesOnlyTheStretch) {
    // Every byte is filled with 31, a style that none of the expected outputs use, so bytes the
    // stretch leaves alone stay visible as {31}.
    LexerPtr lexer = MakeLexer("asm");
    LoadAsmKeywords(*lexer, kKeywordDir);
    LexerTestDocument doc("mov eax, ebx\nmov\n");
    for (Sci_Position i = 0; i < doc.Length(); i++) {
        doc.StartStyling(i);
        doc.SetStyleFor(1, 31);
    }
    // Lex(0, 6, ...) covers only "mov ea". The word is cut there, so ea gets 5, and from the x on
    // the 31 fill remains, even though the word and the line go on.
    lexer->Lex(0, 6, 0, &doc);
    EXPECT_EQ(MarkedDocument(doc), "{6}mov{0} {5}ea{31}x, ebx\nmov\n");
}

}  // namespace
