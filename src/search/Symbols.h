// The symbols of a document (procedures, macros, structures, segments,
// labels, functions and named constants) found by plain text rules, for the
// Go to Symbol list and Go to Definition. No window is needed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

enum class SymbolKind {
    Procedure,  // MASM "name PROC"
    Macro,      // MASM "name MACRO", NASM "%macro name" and "%define name", C "#define name"
    Structure,  // MASM "name STRUC", "STRUCT", "UNION"
    Segment,    // MASM "name SEGMENT"
    Label,      // "name:" or "name::", MASM "name LABEL type"
    Function,   // a C or C++ function definition
    Constant,   // "name EQU", "name = ", "name TEXTEQU", NASM "%assign": looked up, not listed
    Prototype,  // MASM "name PROTO": looked up, not listed
    Data,       // "name DB ..." and the other data directives: looked up, not listed
};

enum class SymbolLanguage { Asm, C };

// The rules for the editor's lexer number: C's for the C/C++ lexer (C, C++
// and resource scripts), the assembly rules for every other language.
constexpr SymbolLanguage SymbolLanguageForLexer(int lexerId) {
    return lexerId == 3 ? SymbolLanguage::C : SymbolLanguage::Asm;
}

struct Symbol {
    std::string name;
    SymbolKind kind;
    std::size_t line;    // 0-based
    std::size_t column;  // byte offset of the name in its line
};

// Every symbol in file order. Text in comments and strings is not looked at:
// for assembly by the assembly lexer's rules (";" to the line end, "..." and
// '...' with backslash escapes up to the line end, the block of the
// "comment" directive up to the next "*"), for C by /* */, //, "..." and '...'.
//
// C and C++ macros: "#define name" (blanks allowed around the "#").
// C and C++ functions: a line that starts at column 0 with a name (not a
// preprocessor line), where the first "(" follows a name that is no control
// word, and the ")" that closes it is followed, before any ";" "(" or "=", by
// a "{" (on the same line or a later one). The name is the one before the
// "(", with any "Class::" qualification.
std::vector<Symbol> ExtractSymbols(std::string_view text, SymbolLanguage language);

// The same, handing each symbol to visit as it is found (the name points
// into a copy of the text that lives while visit runs), without holding them.
using SymbolVisitor = std::function<void(std::string_view name, SymbolKind kind, std::size_t line, std::size_t column)>;
void VisitSymbols(std::string_view text, SymbolLanguage language, const SymbolVisitor &visit);

// A copy of the text in which every byte of a comment or a string (by the
// rules above) is a space; line ends stay where they are, so offsets and
// line numbers of the copy are those of the text.
std::string BlankCommentsAndStrings(std::string_view text, SymbolLanguage language);
// The same on the text itself, without a copy.
void BlankCommentsAndStringsInPlace(std::string &text, SymbolLanguage language);

// Whether the Go to Symbol list shows a kind (constants, prototypes and data
// it does not).
bool IsListedSymbol(SymbolKind kind);

// Whether a name holds filter, ignoring ASCII case (the list's filter rule).
bool NameHoldsFilter(std::string_view name, std::string_view filter);

// Indices of the listed symbols whose name holds filter, ignoring ASCII case.
std::vector<std::size_t> FilterSymbols(const std::vector<Symbol> &symbols, std::string_view filter);

// The earliest symbol of that name; assembly names compare ignoring ASCII
// case, C names exactly. Null when there is none.
const Symbol *FindDefinition(const std::vector<Symbol> &symbols, std::string_view name, SymbolLanguage language);

// A list line: the name, the kind and the 1-based line number, tab-separated.
std::string SymbolListText(const Symbol &symbol);
// The same for a symbol of an include file: its file's name before the line
// number ("windows.inc:1200").
std::string SymbolListText(const Symbol &symbol, std::string_view fileName);

// The word around a byte offset of a line, by the characters names are made
// of; empty when there is none.
std::string_view WordAt(std::string_view line, std::size_t column, SymbolLanguage language);

}  // namespace qf
