// The lexer catalogue: which names give which lexer.
#include <gtest/gtest.h>

#include <string>

#include "LexerTestSupport.h"
#include "lexer/PausableLexer.h"

using namespace qf::test;

namespace {

TEST(LexerCatalogue, KnownNamesGiveTheirLexers) {
    struct Case {
        const char *name;
        int identifier;
    };
    for (const Case &c : {Case{"asm", 34}, Case{"cpp", 3}, Case{"vb", 8}}) {
        LexerPtr lexer = MakeLexer(c.name);
        ASSERT_NE(lexer, nullptr) << c.name;
        EXPECT_EQ(lexer->GetIdentifier(), c.identifier) << c.name;
        EXPECT_STREQ(lexer->GetName(), c.name);
    }
}

TEST(LexerCatalogue, OtherNamesGiveNothing) {
    for (const char *name : {"", "ASM", "as", "masm", "cppnocase", "vbscript", "container", "null"}) {
        EXPECT_EQ(qf::CreateLexerByName(name), nullptr) << name;
    }
    EXPECT_EQ(qf::CreateLexerByName(nullptr), nullptr);
}

// Keyword sets and properties belong to an instance: every call gives a new one.
TEST(LexerCatalogue, EachCallGivesAFreshInstance) {
    LexerPtr first = MakeLexer("asm");
    LexerPtr second = MakeLexer("asm");
    ASSERT_NE(first.get(), second.get());
    first->PropertySet("fold", "1");
    first->WordListSet(0, "mov");
    EXPECT_STREQ(second->PropertyGet("fold"), "");
    LexerTestDocument doc("mov\n");
    LexWhole(*second, doc);
    EXPECT_EQ(MarkedDocument(doc), "{5}mov{0}\n");
}

TEST(LexerCatalogue, AssemblyKeywordSetDescriptions) {
    LexerPtr lexer = MakeLexer("asm");
    EXPECT_STREQ(lexer->DescribeWordListSets(),
                 "CPU instructions\nFPU instructions\nRegisters\nDirectives\nDirective operands\n"
                 "Extended instructions\nPreprocessor directives");
}

// The stock lexers work through the catalogue as they are: C keywords by case.
TEST(LexerCatalogue, CppLexerComparesWithCase) {
    LexerPtr lexer = MakeLexer("cpp");
    lexer->WordListSet(0, "if else NULL");
    LexerTestDocument doc("if (p == NULL || p == null) x;\n");
    LexWhole(*lexer, doc);
    EXPECT_EQ(doc.styles()[0], 5);   // SCE_C_WORD
    EXPECT_EQ(doc.styles()[10], 5);  // NULL
    EXPECT_EQ(doc.styles()[23], 11); // null: SCE_C_IDENTIFIER
}

TEST(LexerCatalogue, VbLexerLowerCasesWords) {
    LexerPtr lexer = MakeLexer("vb");
    lexer->WordListSet(0, "dim as integer");
    LexerTestDocument doc("Dim x As Integer\n");
    LexWhole(*lexer, doc);
    EXPECT_EQ(doc.styles()[0], 3);  // SCE_B_KEYWORD
    EXPECT_EQ(doc.styles()[4], 7);  // SCE_B_IDENTIFIER
    EXPECT_EQ(doc.styles()[6], 3);
}

// A paused lexer leaves the text as it was; resumed, it colours and folds as
// the lexer it wraps, with the lists and switches given through the wrapper.
TEST(PausableLexer, ColoursNothingWhilePausedAndAsTheWrappedLexerOtherwise) {
    const std::string source = "main proc\n    mov eax, 1 ; one\nifdef X\n    nop\nendif\nmain endp\n";
    bool paused = true;
    LexerPtr pausable(qf::MakePausable(qf::CreateLexerByName("asm"), paused));
    LexerPtr plain = MakeLexer("asm");
    for (Scintilla::ILexer5 *lexer : {pausable.get(), plain.get()}) {
        lexer->WordListSet(0, "mov nop");
        lexer->WordListSet(2, "eax");
        lexer->WordListSet(3, "proc endp");
        lexer->WordListSet(6, "ifdef endif");
        lexer->PropertySet("fold", "1");
    }
    EXPECT_STREQ(pausable->GetName(), "asm");
    EXPECT_STREQ(pausable->PropertyGet("fold"), "1");

    LexerTestDocument expected(source);
    LexWhole(*plain, expected);
    LexerTestDocument doc(source);
    const LexerTestDocument untouched(source);
    LexWhole(*pausable, doc);
    EXPECT_EQ(doc.styles(), untouched.styles());
    EXPECT_EQ(doc.levels(), untouched.levels());

    paused = false;
    LexWhole(*pausable, doc);
    EXPECT_EQ(MarkedDocument(doc), MarkedDocument(expected));
    EXPECT_EQ(doc.levels(), expected.levels());
    EXPECT_NE(doc.levels(), untouched.levels());
}

TEST(PausableLexer, NoLexerGivesNoWrapper) {
    const bool paused = false;
    EXPECT_EQ(qf::MakePausable(nullptr, paused), nullptr);
}

}  // namespace
