// The rules of searching and of going to a line that need no window: the
// dialog options mapped to the editor's search flags, the range of one step,
// the Replace All report and the choice of the target line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Scintilla.h"

namespace qf {

// The same mapping in both directions. With neither option the search ignores
// case but a match must begin a word, so "bar" does not stop inside "foobar".
// That rule only fits a text that itself begins with a word character: the
// editor never counts a blank or a tab as a word's start, so "  eax" or
// "\tpush" would never be found; such a text is searched for as it is.
constexpr int SearchFlagsFor(bool matchCase, bool wholeWord, bool startsWithWordCharacter) {
    if (matchCase && wholeWord) return SCFIND_MATCHCASE | SCFIND_WHOLEWORD;
    if (matchCase) return SCFIND_MATCHCASE;
    if (wholeWord) return SCFIND_WHOLEWORD;
    return startsWithWordCharacter ? SCFIND_WORDSTART : 0;
}

// Whether the text's first byte is one of the editor's word characters (the
// bytes it reports for SCI_GETWORDCHARS). An empty text does not.
constexpr bool StartsWithWordCharacter(std::string_view text, std::string_view wordCharacters) {
    return !text.empty() && wordCharacters.find(text.front()) != std::string_view::npos;
}

// The range handed to the editor for one Find Next / Find Previous. Down runs
// from the caret to the end. Up runs from the selection's start back to the
// document's start (the editor searches backwards when start > end), so the
// match that is selected is skipped and a match right before a bare caret is
// found.
struct SearchRange {
    std::int64_t start;
    std::int64_t end;
};
constexpr SearchRange SearchRangeFor(bool down, std::int64_t caret, std::int64_t selectionStart, std::int64_t length) {
    return down ? SearchRange{caret, length} : SearchRange{selectionStart, 0};
}

// "3 Words Replaced."
std::string WordsReplacedText(unsigned long count);

// The line (counted from 0) the caret goes to for the number typed into the
// Go to Line box, or nothing. Typed numbers count from 1; a number above the
// line count (a negative one too, read unsigned) goes to the start of the
// caret's own line; 0 (also an empty box) moves nothing.
std::optional<std::int64_t> GoToLineTarget(int requested, std::int64_t lineCount, std::int64_t caretLine);

}  // namespace qf
