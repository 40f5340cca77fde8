// The portable rules of the view commands.
#include "view/ViewRules.h"

#include <algorithm>

namespace qf {

// Counts by dividing by ten: 0 and 9 give 1, 10 gives 2 and 1000 gives 4; a negative count gives
// 1.
int DecimalDigits(long long lineCount) {
    int digits = 1;
    while (lineCount >= 10) {
        lineCount /= 10;
        ++digits;
    }
    return digits;
}

int LineNumberMarginWidth(long long lineCount, int charWidth) {
    // w is a character plus one pixel and h is half of w: for 5 lines and charWidth 7, w = 8, h =
    // 4 and the width is 2 * 8 + 4 = 20.
    const int w = charWidth + 1;
    const int h = w / 2;
    const int digits = DecimalDigits(lineCount);
    return (digits == 1 ? 2 : digits) * w + h;
}

bool IsBrace(int character) {
    switch (character) {
    // Angle brackets count too, so a comparison sign is matched like a bracket.
    case '(': case ')': case '[': case ']': case '{': case '}': case '<': case '>':
        return true;
    default:
        return false;
    }
}

long long BraceNextToCaret(long long caret, int before, int at) {
    // With "()" and the caret at 1 between them, the '(' at 0 is returned, not the ')' at 1.
    if (caret > 0 && IsBrace(before)) return caret - 1;
    if (IsBrace(at)) return caret;
    return -1;
}

long long FindBracePartner(long long position, long long length, long long reach,
                           const std::function<std::string_view(long long, long long)> &block,
                           const std::function<bool(long long)> &counts) {
    constexpr long long kPiece = 64 * 1024;
    // A position outside the text, or a block that returns nothing for it, gives kNoPartner.
    if (position < 0 || position >= length) return kNoPartner;
    const std::string_view atBrace = block(position, 1);
    if (atBrace.empty()) return kNoPartner;
    const char brace = atBrace[0];
    char seek = 0;
    switch (brace) {
    case '(': seek = ')'; break;
    case ')': seek = '('; break;
    case '[': seek = ']'; break;
    case ']': seek = '['; break;
    case '{': seek = '}'; break;
    case '}': seek = '{'; break;
    case '<': seek = '>'; break;
    case '>': seek = '<'; break;
    default: return kNoPartner;
    }
    const bool forward = brace == '(' || brace == '[' || brace == '{' || brace == '<';
    // depth counts the braces still open: in "a(b(c)d)" from position 1, the '(' at 3 makes 2, the
    // ')' at 5 makes 1 and the ')' at 7 makes 0, so 7 is returned.
    long long depth = 1;
    // One brace of either kind: the nesting changes, and the partner may be found.
    auto step = [&](char c, long long at) {
        // counts is asked only about the two brace characters, never about other bytes.
        if ((c != brace && c != seek) || !counts(at)) return false;
        depth += c == brace ? 1 : -1;
        return depth == 0;
    };
    if (forward) {
        // A scan that reached the text's end proves there is no partner; one cut short by reach
        // leaves it unknown.
        const long long end = reach < 0 ? length : std::min(length, position + 1 + reach);
        for (long long start = position + 1; start < end; start += kPiece) {
            const std::string_view piece = block(start, std::min(kPiece, end - start));
            for (std::size_t i = 0; i < piece.size(); ++i)
                if (step(piece[i], start + static_cast<long long>(i))) return start + static_cast<long long>(i);
            if (piece.empty()) return kNoPartner;
        }
        return end == length ? kNoPartner : kPartnerTooFar;
    }
    // Backwards, the bytes from begin up to the brace are read in pieces from the end, and each
    // piece is scanned from its last byte.
    const long long begin = reach < 0 ? 0 : std::max(0LL, position - reach);
    for (long long stop = position; stop > begin;) {
        const long long start = std::max(begin, stop - kPiece);
        const std::string_view piece = block(start, stop - start);
        if (piece.empty()) return kNoPartner;
        for (std::size_t i = piece.size(); i-- > 0;)
            if (step(piece[i], start + static_cast<long long>(i))) return start + static_cast<long long>(i);
        stop = start;
    }
    return begin == 0 ? kNoPartner : kPartnerTooFar;
}

std::string TimeStampOpening(int lexer) {
    switch (lexer) {
    case kLexerAsm: return ";[";
    case kLexerCpp: return "//[";
    case kLexerVb: return "'[";
    // kLexerNone and any lexer not named here get a bare "[".
    default: return "[";
    }
}

std::string TimeStamp(int lexer, const std::string &time, const std::string &date) {
    return TimeStampOpening(lexer) + time + ", " + date + "]";
}

}  // namespace qf
