// The arithmetic and choices behind the view commands that need no window:
// the line-number margin's width, what counts as a brace and the time
// stamp's opening.
#pragma once
#include <string>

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
