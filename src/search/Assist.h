// Help while typing, without a window: the completion list's candidates, the
// parameter lists of procedures, prototypes, macros and C functions, which
// parameter of a call the caret is in, and what a number written in any
// assembly notation is worth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/Symbols.h"

namespace qf {

// ---- Completion ----

// Whether a byte belongs to a name the list completes: assembly names take
// "_ ? @ $ . %" besides letters and digits (".data", "%define", "@@"), C names
// "_" only.
bool IsCompletionNameChar(unsigned char ch, SymbolLanguage language);

// The column where the name that ends at column begins (column itself when
// the byte before it is no name byte).
std::size_t CompletionWordStart(std::string_view line, std::size_t column, SymbolLanguage language);

// Whether name begins with prefix: assembly names ignoring ASCII case, C names
// exactly.
bool NameStartsWith(std::string_view name, std::string_view prefix, SymbolLanguage language);

// The words of keyword lists (blank, tab and line-end separated), kept sorted
// without regard to case and each once, for prefix lookups.
class KeywordVocabulary {
public:
    void AddList(std::string_view list);
    // Every word that begins with prefix, by the language's rule.
    std::vector<std::string_view> WithPrefix(std::string_view prefix, SymbolLanguage language) const;
    std::size_t size() const { return words_.size(); }

private:
    std::vector<std::string> words_;
};

// The list the user sees: the symbols (document first, then includes) and
// then the keywords that begin with prefix, each name once (assembly names
// compare without regard to case, and the first met keeps its spelling),
// sorted without regard to case (names equal but for case by their bytes).
std::vector<std::string> MergeCandidates(const std::vector<std::string_view> &symbols,
                                         const std::vector<std::string_view> &keywords, std::string_view prefix,
                                         SymbolLanguage language);

// The candidates that still begin with a longer prefix, in the same order.
std::vector<std::string> NarrowCandidates(const std::vector<std::string> &candidates, std::string_view prefix,
                                          SymbolLanguage language);
// How many of them; nothing is copied, so a caller that keeps a long list as
// it is learns so cheaply.
std::size_t CountCandidates(const std::vector<std::string> &candidates, std::string_view prefix,
                            SymbolLanguage language);

// The list as the editor's list takes it: the names with one separator between them.
std::string CandidateListText(const std::vector<std::string> &candidates, char separator);

// ---- Parameter lists ----

// A definition's parameters, as the tip shows them: head, then the parameters
// with ", " between them, then tail.
struct Signature {
    std::string head;  // "WriteConsoleA PROTO ", "int f(", "m2m MACRO "
    std::vector<std::string> parameters;
    std::string tail;  // ")" for the forms in parentheses
    bool variadic = false;  // the last parameter takes every further argument

    std::string Text() const;
    // The bytes of Text() that show parameter index; {0, 0} when there is
    // none (more arguments than parameters).
    std::pair<std::size_t, std::size_t> Highlight(std::size_t index) const;
};

// The parameters that name's definition at the start of definition gives:
//   MASM  "name PROC [attributes] [USES regs] [,] a:DWORD, b:PTR BYTE"
//         "name PROTO [attributes] :DWORD, :DWORD"
//         "name MACRO a, b:REQ, c:=<1>, rest:VARARG"
//   NASM  "%macro name 2" (and "1-3", "1+", "0-*"), "%define name(a, b)"
//   C     "#define name(a, b)", a prototype or a definition "int name(int a, char *b)"
// A line that ends with "\" (or, in MASM, with a ",") goes on in the next one;
// a C parameter list runs to its ")". Comments are left out. Nothing when
// definition is none of these for name.
std::optional<Signature> ParseSignature(std::string_view definition, std::string_view name, SymbolLanguage language);

// ---- Which parameter the caret is in ----

enum class CallForm {
    Invoke,       // MASM "invoke name, ..."
    Statement,    // "name args": a macro's name first on the line (or after a label)
    Parenthesis,  // C "name(...": also a NASM or C macro written with parentheses
};

struct CallAtCaret {
    std::string name;
    std::size_t nameOffset = 0;  // where the name starts in the text looked at
    CallForm form = CallForm::Invoke;
    std::size_t parameter = 0;   // 0-based
};

// Whether a line goes on in the next one: assembly lines that end (before a
// comment) with "\" or ",", C lines that end with "\".
bool ContinuesOnNextLine(std::string_view line, SymbolLanguage language);

// The call the caret is in, given the text before the caret: for assembly
// the logical line (its continued lines included) up to the caret, for C as
// much of the text before it as the caller looks back over. Commas inside
// <...>, quotes, parentheses and brackets do not count; a caret inside a
// comment or a string is in no call. For Invoke the caret is after the comma
// that follows the name; for Statement after the blank that follows it.
std::optional<CallAtCaret> FindCallAtCaret(std::string_view before, SymbolLanguage language);

// ---- Numbers ----

// The value of a number in any assembly notation: 273, 273d, 273t, 111h
// (first a digit: 0FFh), 0x111, 0h111, $1F (NASM), 100010001b, 100010001y,
// 0b101, 421o, 421q, 0o421, 0q421, 0d273, 0t273; "_" between digits is
// allowed (NASM). Nothing for what is no number (add, FFh, 0xZZ) or does not
// fit 64 bits.
std::optional<std::uint64_t> ParseAsmNumber(std::string_view word);

// The tip over a number: decimal, hexadecimal (as MASM writes it: 0FFh) and binary lines, and a signed
// line when the top bit of the smallest of byte, word, double word and quad
// word that holds the value is set.
std::string NumberTipText(std::uint64_t value);

// ---- The tip over a name ----

// The defining line (blanks at both ends dropped, at most 200 bytes) above
// where it is: "windows.inc, line 8123".
std::string DefinitionTipText(std::string_view definitionLine, std::string_view fileName, std::size_t line);

}  // namespace qf
