// The portable rules of the view commands.
#include "view/ViewRules.h"

namespace qf {

int DecimalDigits(long long lineCount) {
    int digits = 1;
    while (lineCount >= 10) {
        lineCount /= 10;
        ++digits;
    }
    return digits;
}

int LineNumberMarginWidth(long long lineCount, int charWidth) {
    const int w = charWidth + 1;
    const int h = w / 2;
    const int digits = DecimalDigits(lineCount);
    return (digits == 1 ? 2 : digits) * w + h;
}

bool IsBrace(int character) {
    switch (character) {
    case '(': case ')': case '[': case ']': case '{': case '}': case '<': case '>':
        return true;
    default:
        return false;
    }
}

long long BraceNextToCaret(long long caret, int before, int at) {
    if (caret > 0 && IsBrace(before)) return caret - 1;
    if (IsBrace(at)) return caret;
    return -1;
}

std::string TimeStampOpening(int lexer) {
    switch (lexer) {
    case kLexerAsm: return ";[";
    case kLexerCpp: return "//[";
    case kLexerVb: return "'[";
    default: return "[";
    }
}

std::string TimeStamp(int lexer, const std::string &time, const std::string &date) {
    return TimeStampOpening(lexer) + time + ", " + date + "]";
}

}  // namespace qf
