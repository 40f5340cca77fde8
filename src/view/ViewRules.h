// The arithmetic and choices behind the view commands that need no window:
// the line-number margin's width, what counts as a brace and the time
// stamp's opening.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qf {

// Number of decimal digits of a line count; at least 1.
int DecimalDigits(long long lineCount);

// Width of the line-number margin for a document of lineCount lines, where
// charWidth is the width of "X" in the line-number style. A document of fewer
// than 10 lines still gets room for two digits, and half a character more is
// added on every width.
int LineNumberMarginWidth(long long lineCount, int charWidth);

// One of ( ) [ ] { } < >.
bool IsBrace(int character);

// The brace the caret stands at: the character before the caret when it is a
// brace, otherwise the one after it, otherwise none (-1). before and at are
// the characters around the caret (-1 where there is none).
long long BraceNextToCaret(long long caret, int before, int at);

// What a search for a brace's partner found besides a position.
inline constexpr long long kNoPartner = -1;      // it reached the text's edge: the brace has none
inline constexpr long long kPartnerTooFar = -2;  // it reached its limit first: not known

// How far the partner of the brace beside the caret is looked for while
// keys are typed and the caret moves: a MiB each way, a millisecond or so.
inline constexpr long long kBraceHighlightReach = 1 << 20;

// The partner of the brace at position in a text of length bytes, looked for
// at most reach bytes away (reach < 0: up to the text's edge). Braces count
// where counts(position) says so (the editor's rule: those of the brace's own
// style, and those not coloured yet); each brace of the same kind between
// them needs a partner of its own. block(start, size) gives those bytes of
// the text, asked for in pieces of at most 64 KiB. A byte scan is exact in
// the single-byte code pages and in UTF-8, whose other bytes are never ASCII.
long long FindBracePartner(long long position, long long length, long long reach,
                           const std::function<std::string_view(long long start, long long size)> &block,
                           const std::function<bool(long long position)> &counts);

// The editor's lexer identifiers the time stamp knows.
inline constexpr int kLexerNone = 0;
inline constexpr int kLexerCpp = 3;
inline constexpr int kLexerVb = 8;
inline constexpr int kLexerAsm = 34;

// The stamp opens like a comment of the current language, so it does not
// break the code it is typed into: "[", ";[", "//[" or "'[".
std::string TimeStampOpening(int lexer);

// The whole stamp: opening, time, ", ", date, "]".
std::string TimeStamp(int lexer, const std::string &time, const std::string &date);

}  // namespace qf
