// Help while typing: parameter lists of each definition form, which parameter
// the caret is in, number notations and the completion list's candidates.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "search/Assist.h"

using namespace qf;

namespace {

// One definition line, the name to look up in it, and the expected normalized parameter text.
// variadic is checked only when text is non-null.
struct SignatureCase {
    const char *definition;
    const char *name;
    SymbolLanguage language;
    const char *text;  // nullptr: no parameter list
    bool variadic;
};

// The expected texts show the normal form: attributes, USES lists, calling conventions, trailing
// comments and leading blanks are dropped, and continued lines are joined with one blank. For Asm
// the name matches regardless of case, while the text keeps the definition's spelling. NASM counts
// become %n parameters, with optional ones in brackets and a greedy one shown as "...".
const SignatureCase kSignatures[] = {
    // MASM procedures: attributes, USES lists (with and without a comma), types of several words.
    {"name PROC uses ebx a:DWORD, b:PTR BYTE", "name", SymbolLanguage::Asm, "name PROC a:DWORD, b:PTR BYTE", false},
    {"Name proc near stdcall public uses ebx esi edi, hWnd:HWND, uMsg:UINT ; handler", "name", SymbolLanguage::Asm,
     "Name proc hWnd:HWND, uMsg:UINT", false},
    {"start proc", "start", SymbolLanguage::Asm, "start proc", false},
    {"start proc uses eax", "start", SymbolLanguage::Asm, "start proc", false},
    {"Sum PROC C <FORCEFRAME> count:DWORD, args:VARARG", "sum", SymbolLanguage::Asm,
     "Sum PROC count:DWORD, args:VARARG", true},
    {"  Wide PROC a:DWORD, \\\r\n        b:DWORD\r\nnext line", "Wide", SymbolLanguage::Asm, "Wide PROC a:DWORD, b:DWORD",
     false},
    // MASM prototypes.
    {"WriteConsoleA PROTO :DWORD, :DWORD, :DWORD, :DWORD, :DWORD", "WriteConsoleA", SymbolLanguage::Asm,
     "WriteConsoleA PROTO :DWORD, :DWORD, :DWORD, :DWORD, :DWORD", false},
    {"wsprintfA PROTO C :DWORD, :VARARG", "wsprintfA", SymbolLanguage::Asm, "wsprintfA PROTO :DWORD, :VARARG", true},
    {"Two proto stdcall a:dword,\r\n    b:ptr byte", "two", SymbolLanguage::Asm, "Two proto a:dword, b:ptr byte", false},
    // MASM macros: REQ, defaults in <...> with commas inside, VARARG.
    {"m2m MACRO M1, M2", "m2m", SymbolLanguage::Asm, "m2m MACRO M1, M2", false},
    {"show MACRO a, b:REQ, c:=<1, 2>, rest:VARARG", "show", SymbolLanguage::Asm,
     "show MACRO a, b:REQ, c:=<1, 2>, rest:VARARG", true},
    {"nothing macro", "nothing", SymbolLanguage::Asm, "nothing macro", false},
    // NASM.
    {"%macro prologue 2", "prologue", SymbolLanguage::Asm, "prologue %1, %2", false},
    {"%macro opt 1-3 0, 0", "opt", SymbolLanguage::Asm, "opt %1, [%2], [%3]", false},
    {"%imacro greedy 1+", "greedy", SymbolLanguage::Asm, "greedy %1...", true},
    {"%macro any 0-*", "any", SymbolLanguage::Asm, "any [%1...]", true},
    {"%define max(a, b) ((a) > (b) ? (a) : (b))", "max", SymbolLanguage::Asm, "max(a, b)", false},
    // C and C++.
    {"int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText,\r\n    LPCSTR lpCaption, UINT uType);", "MessageBoxA",
     SymbolLanguage::C, "int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)", false},
    {"static int count(const char *text /* , not one */, int (*f)(int, int))\r\n{", "count", SymbolLanguage::C,
     "static int count(const char *text, int (*f)(int, int))", false},
    {"int printf(const char *format, ...);", "printf", SymbolLanguage::C, "int printf(const char *format, ...)", true},
    {"void tick(void);", "tick", SymbolLanguage::C, "void tick()", false},
    {"#define SQUARE(x) ((x) * (x))", "SQUARE", SymbolLanguage::C, "SQUARE(x)", false},
    {"# define PAIR(a, \\\r\n  b) {a, b}", "PAIR", SymbolLanguage::C, "PAIR(a, b)", false},
    // No parameter list: other kinds, other names, an object-like macro, an unclosed list.
    {"WM_COMMAND equ 111h", "WM_COMMAND", SymbolLanguage::Asm, nullptr, false},
    {"other PROC a:DWORD", "name", SymbolLanguage::Asm, nullptr, false},
    {"%macro other 2", "name", SymbolLanguage::Asm, nullptr, false},
    {"#define LIMIT 10", "LIMIT", SymbolLanguage::C, nullptr, false},
    {"int open(int a,", "open", SymbolLanguage::C, nullptr, false},
    {"int reopen(int a);", "open", SymbolLanguage::C, nullptr, false},
};

// Each case must either fail to parse or give exactly the expected text and variadic flag.
// SCOPED_TRACE names the definition in any failure message.
TEST(AssistSignature, EveryDefinitionForm) {
    for (const SignatureCase &c : kSignatures) {
        SCOPED_TRACE(c.definition);
        const std::optional<Signature> signature = ParseSignature(c.definition, c.name, c.language);
        if (!c.text) {
            // The streamed Text() is evaluated only when the expectation fails, that is, only when
            // a value exists, so the dereference happens only with a signature present.
            EXPECT_FALSE(signature.has_value()) << signature->Text();
            continue;
        }
        // ASSERT returns from the whole test, so a missing signature skips the remaining cases
        // rather than dereferencing an empty optional below.
        ASSERT_TRUE(signature.has_value());
        EXPECT_EQ(signature->Text(), c.text);
        EXPECT_EQ(signature->variadic, c.variadic);
    }
}

// Highlight(i) returns [start, end) offsets into Text() covering parameter i, colon and type
// included. An index past the last parameter of a fixed list gives {0, 0}.
TEST(AssistSignature, HighlightMovesParameterByParameter) {
    const Signature signature = *ParseSignature("f PROTO :DWORD, :PTR BYTE, :WORD", "f", SymbolLanguage::Asm);
    const std::string text = signature.Text();
    const char *expected[] = {":DWORD", ":PTR BYTE", ":WORD"};
    for (std::size_t i = 0; i < 3; i++) {
        const auto [start, end] = signature.Highlight(i);
        EXPECT_EQ(text.substr(start, end - start), expected[i]);
    }
    EXPECT_EQ(signature.Highlight(3), (std::pair<std::size_t, std::size_t>{0, 0}));

    // With a variadic list, an index past the fixed parameters marks the "...". Here index 5 is
    // used against a single fixed parameter.
    const Signature variadic = *ParseSignature("int printf(const char *f, ...);", "printf", SymbolLanguage::C);
    const auto [start, end] = variadic.Highlight(5);
    EXPECT_EQ(variadic.Text().substr(start, end - start), "...");
}

// One caret position and the call it should be found in. form and parameter are checked only when
// name is non-null.
struct CallCase {
    const char *before;  // the text before the caret
    SymbolLanguage language;
    const char *name;    // nullptr: in no call
    CallForm form;
    // The zero-based index of the parameter holding the caret, counted by commas at the call's own
    // nesting level.
    std::size_t parameter;
};

// Each entry gives only the text before the caret. The caret must sit past a separator after the
// name; comments, open strings and C keywords like "if" report no call, and a nested C call
// reports the innermost one.
const CallCase kCalls[] = {
    {"        invoke  WriteConsoleA, ", SymbolLanguage::Asm, "WriteConsoleA", CallForm::Invoke, 0},
    {"        invoke  WriteConsoleA, ebx, addr message", SymbolLanguage::Asm, "WriteConsoleA", CallForm::Invoke, 1},
    {"l1: INVOKE f, a, b, ", SymbolLanguage::Asm, "f", CallForm::Invoke, 2},
    {"  invoke f", SymbolLanguage::Asm, nullptr, CallForm::Invoke, 0},     // still on the name
    {"  invoke f ", SymbolLanguage::Asm, nullptr, CallForm::Invoke, 0},    // no comma yet
    // Commas in quotes, <...>, brackets and parentheses do not count.
    {"  invoke f, \"a, b\", 'c,d', ", SymbolLanguage::Asm, "f", CallForm::Invoke, 2},
    {"  invoke f, <1, 2>, [ebx+4*(1,2)], ", SymbolLanguage::Asm, "f", CallForm::Invoke, 2},
    // A caret in a comment or in a string is in no call.
    {"  invoke f, a ; b, c", SymbolLanguage::Asm, nullptr, CallForm::Invoke, 0},
    {"  invoke f, \"a, b", SymbolLanguage::Asm, nullptr, CallForm::Invoke, 0},
    // A continued line: the "\" and the line end count as blanks.
    {"  invoke f, a, \\\r\n      b, ", SymbolLanguage::Asm, "f", CallForm::Invoke, 2},
    {"  invoke f, a,\r\n      b", SymbolLanguage::Asm, "f", CallForm::Invoke, 1},
    // A statement: a macro's name first, then a blank.
    {"    m2m ", SymbolLanguage::Asm, "m2m", CallForm::Statement, 0},
    {"    m2m eax, ", SymbolLanguage::Asm, "m2m", CallForm::Statement, 1},
    {"here: show <a, b>, c, ", SymbolLanguage::Asm, "show", CallForm::Statement, 2},
    {"    m2m", SymbolLanguage::Asm, nullptr, CallForm::Statement, 0},
    // C.
    {"    f(", SymbolLanguage::C, "f", CallForm::Parenthesis, 0},
    {"    x = f(a, g(b, c), d[1, 2], ", SymbolLanguage::C, "f", CallForm::Parenthesis, 3},
    {"    x = f(a, g(b, ", SymbolLanguage::C, "g", CallForm::Parenthesis, 1},
    {"    f(\"a, (b\", ',', ", SymbolLanguage::C, "f", CallForm::Parenthesis, 2},
    {"    f(a,\r\n      b, ", SymbolLanguage::C, "f", CallForm::Parenthesis, 2},
    {"    f(a, /* b, */ ", SymbolLanguage::C, "f", CallForm::Parenthesis, 1},
    {"    f(a); g", SymbolLanguage::C, nullptr, CallForm::Parenthesis, 0},
    {"    if (a, ", SymbolLanguage::C, nullptr, CallForm::Parenthesis, 0},
    {"    f(a, \"b", SymbolLanguage::C, nullptr, CallForm::Parenthesis, 0},
    {"    f(a, // b, ", SymbolLanguage::C, nullptr, CallForm::Parenthesis, 0},
};

// Besides name, form and index, nameOffset must point at the name inside the text. For example,
// "l1: INVOKE f, a, b, " must give offset 11, the position of "f".
TEST(AssistCall, ParameterAtCaret) {
    for (const CallCase &c : kCalls) {
        SCOPED_TRACE(c.before);
        const std::optional<CallAtCaret> call = FindCallAtCaret(c.before, c.language);
        if (!c.name) {
            // As above, the streamed members are read only on failure, that is, when a call was
            // wrongly found.
            EXPECT_FALSE(call.has_value()) << call->name << " " << call->parameter;
            continue;
        }
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->name, c.name);
        EXPECT_EQ(call->form, c.form);
        EXPECT_EQ(call->parameter, c.parameter);
        EXPECT_EQ(std::string_view(c.before).substr(call->nameOffset, call->name.size()), c.name);
    }
}

// For Asm, a trailing backslash or a trailing comma before a comment carries the statement on,
// while commas inside a comment or a ";" inside a string do not. For C only the backslash counts,
// and an open argument list ending in a comma does not.
TEST(AssistCall, LinesThatGoOn) {
    EXPECT_TRUE(ContinuesOnNextLine("  invoke f, a, \\", SymbolLanguage::Asm));
    EXPECT_TRUE(ContinuesOnNextLine("  invoke f, a,   ; more below", SymbolLanguage::Asm));
    EXPECT_FALSE(ContinuesOnNextLine("  mov eax, 1 ; a, b,", SymbolLanguage::Asm));
    EXPECT_FALSE(ContinuesOnNextLine("  db \"a;\", 1", SymbolLanguage::Asm));
    EXPECT_TRUE(ContinuesOnNextLine("#define A(x) \\", SymbolLanguage::C));
    EXPECT_FALSE(ContinuesOnNextLine("    f(a,", SymbolLanguage::C));
}

// The word to parse, whether it is a number, and its value when it is one.
struct NumberCase {
    const char *word;
    bool number;
    std::uint64_t value;
};

// Hex needs a leading digit, so "FFh" fails, and a trailing h outweighs a b or d inside, so "0bh"
// is 11 and "1bh" is 27. Single underscores between digits are allowed; doubled or trailing ones
// are not. Values must fit in 64 bits, so 2^64 fails in decimal and in hex.
const NumberCase kNumbers[] = {
    {"111h", true, 0x111}, {"0x111", true, 0x111}, {"273", true, 273}, {"100010001b", true, 0x111},
    {"421o", true, 0x111}, {"421q", true, 0x111}, {"$1F", true, 0x1F}, {"0FFh", true, 255},
    {"0bh", true, 11}, {"1bh", true, 27}, {"0b101", true, 5}, {"0dh", true, 13}, {"12d", true, 12},
    {"0d12", true, 12}, {"273t", true, 273}, {"0o17", true, 15}, {"0q17", true, 15}, {"0h1F", true, 31},
    {"101y", true, 5}, {"0X1f", true, 31}, {"1_000", true, 1000}, {"0", true, 0},
    {"0FFFFFFFFFFFFFFFFh", true, 0xFFFFFFFFFFFFFFFFull}, {"18446744073709551615", true, 0xFFFFFFFFFFFFFFFFull},
    // Not numbers.
    {"add", false, 0}, {"FFh", false, 0}, {"0xZZ", false, 0}, {"0x", false, 0}, {"$", false, 0},
    {"$abc", false, 0}, {"12b3", false, 0}, {"102b", false, 0}, {"19o", false, 0}, {"1__0", false, 0},
    {"10_", false, 0}, {"", false, 0}, {"18446744073709551616", false, 0}, {"10000000000000000h", false, 0},
    {"eax", false, 0}, {"1.5", false, 0},
};

TEST(AssistNumber, Notations) {
    for (const NumberCase &c : kNumbers) {
        SCOPED_TRACE(c.word);
        const std::optional<std::uint64_t> value = ParseAsmNumber(c.word);
        // ASSERT stops the test on a mismatch, so *value is read only when a number was both
        // expected and found.
        ASSERT_EQ(value.has_value(), c.number);
        if (c.number) EXPECT_EQ(*value, c.value);
    }
}

// A signed line appears only for the smallest of byte, word, dword and qword that holds the value,
// and only when that size's top bit is set. So 0x80 adds "signed byte -128", 0x100 adds nothing,
// and 0xFFF5 adds only the word form. Hex starting with a letter gets a leading 0.
TEST(AssistNumber, TipTextWithSignedForms) {
    const struct {
        std::uint64_t value;
        const char *text;
    } cases[] = {
        {0x111, "decimal 273\nhexadecimal 111h\nbinary 100010001b"},
        {0, "decimal 0\nhexadecimal 0h\nbinary 0b"},
        {0x7F, "decimal 127\nhexadecimal 7Fh\nbinary 1111111b"},
        {0x80, "decimal 128\nhexadecimal 80h\nbinary 10000000b\nsigned byte -128"},
        {0xFF, "decimal 255\nhexadecimal 0FFh\nbinary 11111111b\nsigned byte -1"},
        {0x100, "decimal 256\nhexadecimal 100h\nbinary 100000000b"},
        {0xFFF5, "decimal 65525\nhexadecimal 0FFF5h\nbinary 1111111111110101b\nsigned word -11"},
        {0xFFFFFFF5, "decimal 4294967285\nhexadecimal 0FFFFFFF5h\nbinary 11111111111111111111111111110101b\n"
                     "signed dword -11"},
        {0x80000000, "decimal 2147483648\nhexadecimal 80000000h\nbinary 10000000000000000000000000000000b\n"
                     "signed dword -2147483648"},
        {0xFFFFFFFFFFFFFFFFull, "decimal 18446744073709551615\nhexadecimal 0FFFFFFFFFFFFFFFFh\nbinary "
                                "1111111111111111111111111111111111111111111111111111111111111111b\nsigned qword -1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberTipText(c.value), c.text);
    }
}

TEST(AssistHover, DefinitionTip) {
    EXPECT_EQ(DefinitionTipText("  WM_COMMAND equ 111h  ", "windows.inc", 8122), "WM_COMMAND equ 111h\nwindows.inc, line 8123");
    const std::string longLine(300, 'x');
    EXPECT_EQ(DefinitionTipText(longLine, "a.inc", 0), std::string(200, 'x') + "...\na.inc, line 1");
}

// Expects the offset where the word ending at the caret begins. In Asm, "." and "%" belong to the
// word, while in C "a.fie" starts after the dot, at 6. A caret after a blank gives the caret
// itself, an empty word.
TEST(AssistCompletion, WordBeforeTheCaret) {
    EXPECT_EQ(CompletionWordStart("  invoke Write", 14, SymbolLanguage::Asm), 9u);
    EXPECT_EQ(CompletionWordStart("  .da", 5, SymbolLanguage::Asm), 2u);
    EXPECT_EQ(CompletionWordStart("  %defi", 7, SymbolLanguage::Asm), 2u);
    EXPECT_EQ(CompletionWordStart("x = a.fie", 9, SymbolLanguage::C), 6u);
    EXPECT_EQ(CompletionWordStart("mov eax, ", 9, SymbolLanguage::Asm), 9u);
}

TEST(AssistCompletion, MergedSortedEachNameOnce) {
    // Symbols first (document, then includes), keywords after: the first met keeps its spelling.
    const std::vector<std::string_view> symbols = {"WriteFile", "writeLog", "WRITEFILE", "Writer", "other"};
    const std::vector<std::string_view> keywords = {"write", "wrmsr", "writefile"};
    // In Asm the prefix ignores case and the first spelling met wins, so "WRITEFILE" and the
    // keyword "writefile" fold into "WriteFile". The result is sorted ignoring case.
    EXPECT_EQ(MergeCandidates(symbols, keywords, "wri", SymbolLanguage::Asm),
              (std::vector<std::string>{"write", "WriteFile", "writeLog", "Writer"}));
    // In C the prefix is case-sensitive, so "Wri" keeps only "WriteFile" and "Writer".
    EXPECT_EQ(MergeCandidates(symbols, keywords, "Wri", SymbolLanguage::C),
              (std::vector<std::string>{"WriteFile", "Writer"}));
    const std::vector<std::string_view> cased = {"abc", "ABC", "Abd"};
    // In C, names differing only in case all stay, sorted ignoring case with byte order breaking
    // ties. In Asm only the first met survives.
    EXPECT_EQ(MergeCandidates(cased, {}, "", SymbolLanguage::C), (std::vector<std::string>{"ABC", "abc", "Abd"}));
    EXPECT_EQ(MergeCandidates(cased, {}, "", SymbolLanguage::Asm), (std::vector<std::string>{"abc", "Abd"}));

    const std::vector<std::string> list = {"write", "WriteFile", "writeLog", "Writer"};
    // Narrowing and counting apply the same prefix rule to a finished list. "Write" counts all
    // four entries in Asm but only the two capitalized ones in C.
    EXPECT_EQ(NarrowCandidates(list, "writef", SymbolLanguage::Asm), (std::vector<std::string>{"WriteFile"}));
    EXPECT_EQ(CountCandidates(list, "writef", SymbolLanguage::Asm), 1u);
    EXPECT_EQ(CountCandidates(list, "Write", SymbolLanguage::Asm), 4u);
    EXPECT_EQ(CountCandidates(list, "Write", SymbolLanguage::C), 2u);
    EXPECT_EQ(CountCandidates(list, "wx", SymbolLanguage::Asm), 0u);
    // Entries are joined with the given separator, with none after the last.
    EXPECT_EQ(CandidateListText(list, ' '), "write WriteFile writeLog Writer");
}

// Loads a keyword resource from the source tree as raw text. A missing file gives an empty string,
// which the size check below then catches.
std::string ReadKeywords(const char *file) {
    std::ifstream in(std::filesystem::path(qftest::SourceDirPath()) / "src/resources/keywords" / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// AddList takes raw file text. Asm lookups ignore case, so "MOVS" finds lowercase words, and
// "movsd", present in two lists, appears once. C lookups are case-sensitive, so "null" finds
// nothing while "N" finds only "NULL".
TEST(AssistCompletion, KeywordVocabularyFromTheLists) {
    KeywordVocabulary asmWords;
    for (const char *file : {"10-cpu-instructions.txt", "12-directives.txt", "13-directive-operands.txt",
                             "14-extended-instructions.txt"})
        asmWords.AddList(ReadKeywords(file));
    // A floor of 800 words catches an empty or truncated list before the exact comparisons run.
    ASSERT_GT(asmWords.size(), 800u);
    // "movsd" stands in two lists and is offered once; any case finds it.
    const auto movs = asmWords.WithPrefix("MOVS", SymbolLanguage::Asm);
    EXPECT_EQ(std::vector<std::string>(movs.begin(), movs.end()),
              (std::vector<std::string>{"movs", "movsb", "movsd", "movss", "movsw", "movsx"}));
    const auto data = asmWords.WithPrefix(".data", SymbolLanguage::Asm);
    EXPECT_EQ(std::vector<std::string>(data.begin(), data.end()), (std::vector<std::string>{".data", ".data?"}));
    EXPECT_TRUE(asmWords.WithPrefix("zzz", SymbolLanguage::Asm).empty());

    KeywordVocabulary cWords;
    cWords.AddList(ReadKeywords("17-c-primary.txt"));
    cWords.AddList(ReadKeywords("18-c-secondary.txt"));
    const auto n = cWords.WithPrefix("N", SymbolLanguage::C);
    EXPECT_EQ(std::vector<std::string>(n.begin(), n.end()), (std::vector<std::string>{"NULL"}));
    EXPECT_TRUE(cWords.WithPrefix("null", SymbolLanguage::C).empty());
}

}  // namespace
