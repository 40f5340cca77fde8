// Turns a file's bytes into the editor's text and back, in the four encodings.
#pragma once
#include <string>
#include <string_view>

#include "core/DocumentTypes.h"

namespace qf {

// The encoding a file's byte-order mark names; Ansi without a mark, and for a
// lone EF or EF BB.
TextEncoding MarkedEncoding(std::string_view bytes);

// Tells, piece by piece as a file is read, whether bytes without a mark are
// UTF-8 text: strictly valid (no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut off at the end) and holding at least one byte of
// 0x80 or above. A sequence may be split across pieces anywhere.
class Utf8Scan {
public:
    void Feed(std::string_view piece);
    // After the last piece.
    bool IsUtf8Text() const { return !invalid_ && pending_ == 0 && sawHighByte_; }
    // Nothing fed so far can be UTF-8 any more: the rest need not be fed.
    bool Rejected() const { return invalid_; }

private:
    bool invalid_ = false;
    bool sawHighByte_ = false;
    int pending_ = 0;  // continuation bytes still to come
    unsigned char low_ = 0x80, high_ = 0xBF;  // bounds of the next one
};

// Classifies a whole file: by its mark, and a file without one as Utf8NoBom
// when Utf8Scan finds UTF-8 text in it, otherwise Ansi (pure ASCII included).
TextEncoding DetectEncoding(std::string_view bytes);

struct DecodedText {
    TextEncoding encoding;
    std::string text;  // the file's own bytes for Ansi, UTF-8 otherwise
};

// The editor's text for a file. Nothing is dropped: zero bytes stay, and so
// does everything after a U+0000 unit of a UCS-2 file (it becomes a zero
// byte). A UCS-2 file of odd length ends in one more unit made of its last
// byte and a zero byte. A UCS-2 surrogate pair becomes one four-byte UTF-8
// sequence; a lone surrogate becomes its three-byte form (ED A0..BF xx, as in
// WTF-8), so that saving the text as UCS-2 again gives back the same unit.
DecodedText DecodeFile(std::string_view fileBytes);

// The same for a buffer the caller hands over: ANSI and UTF-8 text reuse it
// instead of copying a file of many megabytes.
DecodedText DecodeFileBuffer(std::string &&fileBytes);

// The file's bytes for the editor's text:
// - Ansi, Utf8NoBom: the text as it is; Utf8: EF BB BF and the text as it is
//   (the mark is written for an empty text too);
// - UCS-2: the mark and the text's UTF-16 units, characters above U+FFFF as
//   surrogate pairs, U+0000 and what follows it included. An empty text keeps
//   its mark too, so that the file reopens in its encoding. The three-byte forms of surrogates
//   (ED A0..BF xx) are read back as those units. Invalid UTF-8 becomes
//   U+FFFD: one for every maximal part of a sequence that could have begun a
//   valid one, and one for every byte that begins none (the Unicode
//   recommended practice, which MultiByteToWideChar also follows). So
//   "E9 41" gives FFFD 0041, "E2 82 41" FFFD 0041, "F0 80" FFFD FFFD.
std::string EncodeText(std::string_view text, TextEncoding encoding);

// The mark a file of this encoding starts with; empty for Ansi and Utf8NoBom.
std::string_view ByteOrderMark(TextEncoding encoding);

// Whether the file's bytes are the editor's text behind a mark (Ansi, UTF-8
// with or without its mark), rather than a conversion of it.
constexpr bool KeepsTextBytes(TextEncoding encoding) {
    return encoding == TextEncoding::Ansi || encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8NoBom;
}

// The conversions beneath, in the host's byte order, by the same rules.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace qf
