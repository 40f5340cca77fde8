// Symbols of MASM, NASM and C sources, the list filter and the definition lookup.
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildPaths.h"
#include "LexerTestSupport.h"
#include "lexer/AsmLexer.h"
#include "search/Symbols.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// All symbol fixtures are read from this one folder.
const fs::path kSymbolFixtures = qftest::FixturePath("symbols");

struct Expected {
    const char *name;
    SymbolKind kind;
    // Symbol.line is 0-based, so ExpectSymbols compares it plus one.
    size_t line;  // 1-based, as the list shows it
};

void ExpectSymbols(const std::vector<Symbol> &symbols, const std::vector<Expected> &expected) {
    // The size check comes first and, as an ASSERT, returns on failure, so the indexed checks
    // below never read past either vector. The list of every symbol found is built only when the
    // check fails.
    ASSERT_EQ(symbols.size(), expected.size()) << [&] {
        std::string all;
        for (const Symbol &s : symbols) all += SymbolListText(s) + "\n";
        return all;
    }();
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(symbols[i].name, expected[i].name);
        EXPECT_EQ(symbols[i].kind, expected[i].kind);
        EXPECT_EQ(symbols[i].line + 1, expected[i].line);
    }
}

}  // namespace

TEST(Symbols, MasmFixture) {
    const std::string text = test::ReadFileBytes(kSymbolFixtures / "masm.asm");
    // Symbols come in source order. Fields inside a structure come as Data, and labels inside
    // procedures come as Label.
    ExpectSymbols(ExtractSymbols(text, SymbolLanguage::Asm),
                  {
                      {"BUFFER_SIZE", SymbolKind::Constant, 5},
                      {"Counter", SymbolKind::Constant, 6},
                      {"Greeting", SymbolKind::Constant, 7},
                      {"POINT", SymbolKind::Structure, 9},
                      {"x", SymbolKind::Data, 10},
                      {"y", SymbolKind::Data, 11},
                      {"Value", SymbolKind::Structure, 13},
                      {"b", SymbolKind::Data, 14},
                      {"PushAll", SymbolKind::Macro, 17},
                      {"_DATA", SymbolKind::Segment, 21},
                      {"message", SymbolKind::Data, 22},
                      {"quote", SymbolKind::Data, 23},
                      {"Start", SymbolKind::Procedure, 31},
                      {"again", SymbolKind::Label, 33},
                      {"Helper", SymbolKind::Procedure, 38},
                      {"Shared", SymbolKind::Label, 39},
                  });
}

TEST(Symbols, NasmFixture) {
    const std::string text = test::ReadFileBytes(kSymbolFixtures / "nasm.asm");
    // NASM defines come as Macro, and the local label keeps its leading dot.
    ExpectSymbols(ExtractSymbols(text, SymbolLanguage::Asm), {
                                                                {"BUFSIZE", SymbolKind::Macro, 2},
                                                                {"prologue", SymbolKind::Macro, 3},
                                                                {"main", SymbolKind::Label, 8},
                                                                {".loop", SymbolKind::Label, 10},
                                                                {"helper", SymbolKind::Label, 12},
                                                            });
}

TEST(Symbols, CFixture) {
    const std::string text = test::ReadFileBytes(kSymbolFixtures / "c.c");
    // A member function defined outside its class keeps the "Widget::" prefix in its name.
    ExpectSymbols(ExtractSymbols(text, SymbolLanguage::C), {
                                                              {"TWICE", SymbolKind::Macro, 3},
                                                              {"add", SymbolKind::Function, 8},
                                                              {"name", SymbolKind::Function, 15},
                                                              {"Widget::Draw", SymbolKind::Function, 17},
                                                              {"main", SymbolKind::Function, 24},
                                                          });
}

// The extraction must see comments and strings as the assembly lexer does:
// every name found starts in code, and every line whose text outside the
// lexer's comments and strings names nothing gives nothing.
TEST(Symbols, AgreesWithTheLexerOnCommentsAndStrings) {
    for (const char *fixture : {"masm.asm", "nasm.asm"}) {
        SCOPED_TRACE(fixture);
        const std::string text = test::ReadFileBytes(kSymbolFixtures / fixture);
        // The fixture is styled in full by the assembly lexer, loaded with the keyword lists found
        // next to this source file.
        test::LexerTestDocument doc(text);
        test::LexerPtr lexer = test::MakeLexer("asm");
        test::LoadAsmKeywords(*lexer, test::FindKeywordDir(__FILE__));
        test::LexWhole(*lexer, doc);
        // lineStarts holds the byte offset where each line begins, so a symbol's line and column
        // give its byte offset in the styles.
        std::vector<size_t> lineStarts = {0};
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == '\n') lineStarts.push_back(i + 1);
        for (const Symbol &symbol : ExtractSymbols(text, SymbolLanguage::Asm)) {
            // Only the low five bits are kept before comparing with the style ids, so other bits
            // in the style byte do not matter.
            const int style = doc.styles()[lineStarts[symbol.line] + symbol.column] & 31;
            EXPECT_NE(style, AsmStyle::Comment) << symbol.name;
            EXPECT_NE(style, AsmStyle::CommentBlock) << symbol.name;
            EXPECT_NE(style, AsmStyle::String) << symbol.name;
            EXPECT_NE(style, AsmStyle::Character) << symbol.name;
        }
    }
}

TEST(Symbols, LineEndsOfEveryKindCountLines) {
    for (const char *eol : {"\n", "\r\n", "\r"}) {
        const std::string text = std::string("a proc") + eol + eol + "b:" + eol;
        const std::vector<Symbol> symbols = ExtractSymbols(text, SymbolLanguage::Asm);
        ASSERT_EQ(symbols.size(), 2u);
        EXPECT_EQ(symbols[1].line, 2u);
    }
}

// FilterSymbols returns indexes into the vector. The Constant BUFFER is left out even with an
// empty filter, so "buf" finds nothing; the other matches ignore case, as "DLOO" finding readLoop
// shows.
TEST(Symbols, FilterIsCaseInsensitiveSubstringOfListedKinds) {
    const std::vector<Symbol> symbols = {
        {"ReadFile", SymbolKind::Procedure, 0, 0}, {"BUFFER", SymbolKind::Constant, 1, 0},
        {"readLoop", SymbolKind::Label, 2, 0},     {"Write", SymbolKind::Macro, 3, 0},
    };
    EXPECT_EQ(FilterSymbols(symbols, ""), (std::vector<size_t>{0, 2, 3}));
    EXPECT_EQ(FilterSymbols(symbols, "READ"), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(FilterSymbols(symbols, "DLOO"), (std::vector<size_t>{2}));
    EXPECT_EQ(FilterSymbols(symbols, "buf"), (std::vector<size_t>{}));
    // The list text is the name, the kind word and the 1-based line, separated by tabs, with
    // "file:" before the line when a file name is given.
    EXPECT_EQ(SymbolListText(symbols[0]), "ReadFile\tproc\t1");
    EXPECT_EQ(SymbolListText(symbols[2], "io.inc"), "readLoop\tlabel\tio.inc:3");
    EXPECT_TRUE(NameHoldsFilter("ReadFile", "adf"));
    EXPECT_FALSE(NameHoldsFilter("ReadFile", "adx"));
}

TEST(Symbols, DefinitionIsTheEarliestOfThatName) {
    const std::string asmText = "start:\r\nSIZE equ 4\r\nStart proc\r\n  mov eax, size\r\nstart endp\r\n";
    const std::vector<Symbol> symbols = ExtractSymbols(asmText, SymbolLanguage::Asm);
    struct Case {
        const char *word;
        bool found;
        size_t line;
    };
    const Case cases[] = {{"START", true, 0}, {"size", true, 1}, {"eax", false, 0}, {"", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const Symbol *symbol = FindDefinition(symbols, c.word, SymbolLanguage::Asm);
        // The ASSERT stops before a null symbol is read below.
        ASSERT_EQ(symbol != nullptr, c.found);
        if (symbol) {
            EXPECT_EQ(symbol->line, c.line);
        }
    }
    // In C the name must match case exactly.
    const std::vector<Symbol> cSymbols = ExtractSymbols("int Main(void) {\n}\n", SymbolLanguage::C);
    EXPECT_EQ(FindDefinition(cSymbols, "main", SymbolLanguage::C), nullptr);
    EXPECT_NE(FindDefinition(cSymbols, "Main", SymbolLanguage::C), nullptr);
}

TEST(Symbols, WordAtTheCaret) {
    // The caret at 9 is inside "helper_2" (7 to 14), and 15 is just past its end; both give the
    // whole word.
    EXPECT_EQ(WordAt("  call helper_2 ; x", 9, SymbolLanguage::Asm), "helper_2");
    EXPECT_EQ(WordAt("  call helper_2 ; x", 15, SymbolLanguage::Asm), "helper_2");  // just after the word
    EXPECT_EQ(WordAt("  jmp .loop", 8, SymbolLanguage::Asm), ".loop");
    // A caret among the leading blanks gives an empty word.
    EXPECT_EQ(WordAt("  mov eax, ebx", 1, SymbolLanguage::Asm), "");
    // In assembly "$" and "?" belong to the word. In C, the caret at 5 sits on "$", so the word
    // just before it, "a", is taken.
    EXPECT_EQ(WordAt("x = a$b?", 5, SymbolLanguage::Asm), "a$b?");
    EXPECT_EQ(WordAt("x = a$b", 5, SymbolLanguage::C), "a");
}

TEST(Symbols, CDefinesAndMasmPrototypes) {
    struct Case {
        const char *text;
        SymbolLanguage language;
        std::vector<Expected> expected;
    };
    // A define is found with blanks around "#" and with parameters. A bare "#define", "#defined",
    // "#undef" and a define inside a comment give nothing.
    const Case cases[] = {
        {"#define MAX 4\n", SymbolLanguage::C, {{"MAX", SymbolKind::Macro, 1}}},
        {"  #  define Twice(x) ((x)*2)\n", SymbolLanguage::C, {{"Twice", SymbolKind::Macro, 1}}},
        {"#define\n#defined X\n#undef Y\n// #define Z\n", SymbolLanguage::C, {}},
        {"WriteFile PROTO :dword\nCreateFile proto stdcall :dword\n", SymbolLanguage::Asm,
         {{"WriteFile", SymbolKind::Prototype, 1}, {"CreateFile", SymbolKind::Prototype, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ExpectSymbols(ExtractSymbols(c.text, c.language), c.expected);
    }
    // Prototypes are extracted but never shown in the list.
    EXPECT_FALSE(IsListedSymbol(SymbolKind::Prototype));
}
