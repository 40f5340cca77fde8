// The file codec: marks, loading a file's bytes into text and saving text back.
#include <gtest/gtest.h>

#include <string>

#include "document/Codec.h"
#include "document/FileLimits.h"

using qf::TextEncoding;

namespace {

// Short aliases keep each row of the case table on one or two lines.
constexpr TextEncoding kAnsi = TextEncoding::Ansi;
constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kBe = TextEncoding::Ucs2BigEndian;
constexpr TextEncoding kLe = TextEncoding::Ucs2LittleEndian;
constexpr TextEncoding kNoBom = TextEncoding::Utf8NoBom;

using namespace std::string_literals;

// A file is loaded (its encoding and text checked), then the text is saved in
// `saveAs` and the file's bytes checked.
struct CodecCase {
    const char *what;
    // `file` holds the bytes as they are on disk, including any mark and any zero bytes.
    std::string file;
    TextEncoding encoding;
    // Text is kept as UTF-8 bytes in memory. Bytes that arrived as ANSI are kept unchanged, and a
    // lone surrogate from UCS-2 becomes its three-byte ED form.
    std::string text;
    TextEncoding saveAs;
    std::string saved;
};

// The rows show several rules. An empty text saved in a marked encoding still writes the mark. An
// odd final UCS-2 byte gains a zero partner. Invalid UTF-8 stays as raw bytes when saved as UTF-8
// or ANSI, but becomes U+FFFD when saved as UCS-2; the truncated E2 82 41, for example, gives FD
// FF then 41 00. A mark after the first one is ordinary text.
const CodecCase kCases[] = {
    {"empty file", ""s, kAnsi, ""s, kAnsi, ""s},
    {"empty text as UTF-8 keeps its mark", ""s, kAnsi, ""s, kUtf8, "\xEF\xBB\xBF"s},
    {"empty text as UCS-2 BE keeps its mark", ""s, kAnsi, ""s, kBe, "\xFE\xFF"s},
    {"empty text as UCS-2 LE keeps its mark", ""s, kAnsi, ""s, kLe, "\xFF\xFE"s},
    {"UTF-8 mark alone", "\xEF\xBB\xBF"s, kUtf8, ""s, kUtf8, "\xEF\xBB\xBF"s},
    {"UTF-8 mark alone saved as UCS-2 LE", "\xEF\xBB\xBF"s, kUtf8, ""s, kLe, "\xFF\xFE"s},
    {"UCS-2 LE mark alone", "\xFF\xFE"s, kLe, ""s, kLe, "\xFF\xFE"s},
    {"EF BB without BF", "\xEF\xBB\x41"s, kAnsi, "\xEF\xBB\x41"s, kAnsi, "\xEF\xBB\x41"s},
    {"EF alone", "\xEF"s, kAnsi, "\xEF"s, kAnsi, "\xEF"s},
    {"FE alone", "\xFE"s, kAnsi, "\xFE"s, kAnsi, "\xFE"s},
    {"FF alone", "\xFF"s, kAnsi, "\xFF"s, kAnsi, "\xFF"s},
    {"FF FE 00 00 keeps its U+0000", "\xFF\xFE\x00\x00"s, kLe, "\0"s, kLe, "\xFF\xFE\x00\x00"s},
    {"LE text after U+0000 survives", "\xFF\xFE\x41\x00\x00\x00\x42\x00"s, kLe, "A\0B"s, kLe,
     "\xFF\xFE\x41\x00\x00\x00\x42\x00"s},
    {"BE text after U+0000 survives", "\xFE\xFF\x00\x41\x00\x00\x00\x42"s, kBe, "A\0B"s, kBe,
     "\xFE\xFF\x00\x41\x00\x00\x00\x42"s},
    {"odd LE gains a zero high byte", "\xFF\xFE\x41\x00\x42"s, kLe, "AB"s, kLe, "\xFF\xFE\x41\x00\x42\x00"s},
    {"odd LE of one byte", "\xFF\xFE\x41"s, kLe, "A"s, kLe, "\xFF\xFE\x41\x00"s},
    {"odd BE gains a zero low byte", "\xFE\xFF\x00\x41\x42"s, kBe, "A\xE4\x88\x80"s, kBe,
     "\xFE\xFF\x00\x41\x42\x00"s},
    {"odd BE whose last byte completes a pair", "\xFE\xFF\xD8\x3D\xDE"s, kBe, "\xF0\x9F\x98\x80"s, kBe,
     "\xFE\xFF\xD8\x3D\xDE\x00"s},
    {"ANSI round trip with zero and high bytes", "A\0\xE9\xFF\x80"s, kAnsi, "A\0\xE9\xFF\x80"s, kAnsi,
     "A\0\xE9\xFF\x80"s},
    {"UTF-8 round trip", "\xEF\xBB\xBFh\xC3\xA9\0x\xF0\x9F\x98\x80"s, kUtf8, "h\xC3\xA9\0x\xF0\x9F\x98\x80"s, kUtf8,
     "\xEF\xBB\xBFh\xC3\xA9\0x\xF0\x9F\x98\x80"s},
    {"UTF-8 with a second mark keeps it as text", "\xEF\xBB\xBF\xEF\xBB\xBF\x41"s, kUtf8, "\xEF\xBB\xBF\x41"s, kUtf8,
     "\xEF\xBB\xBF\xEF\xBB\xBF\x41"s},
    {"UTF-8 without a mark round trip", "; h\xC3\xA9llo \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D\0"s, kNoBom,
     "; h\xC3\xA9llo \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D\0"s, kNoBom, "; h\xC3\xA9llo \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D\0"s},
    {"UTF-8 without a mark saved with one", "\xC3\xA9"s, kNoBom, "\xC3\xA9"s, kUtf8, "\xEF\xBB\xBF\xC3\xA9"s},
    {"UTF-8 with a mark saved without", "\xEF\xBB\xBF\xC3\xA9"s, kUtf8, "\xC3\xA9"s, kNoBom, "\xC3\xA9"s},
    {"ASCII alone stays ANSI", "mov eax, 1\r\n"s, kAnsi, "mov eax, 1\r\n"s, kAnsi, "mov eax, 1\r\n"s},
    {"ANSI E9 saved as UTF-8 keeps the byte", "\xE9"s, kAnsi, "\xE9"s, kUtf8, "\xEF\xBB\xBF\xE9"s},
    {"UTF-8 saved as ANSI drops only the mark", "\xEF\xBB\xBF\xC3\xA9"s, kUtf8, "\xC3\xA9"s, kAnsi, "\xC3\xA9"s},
    {"UTF-8 saved as UCS-2 LE", "\xEF\xBB\xBF\x41\xC3\xA9\xE2\x82\xAC"s, kUtf8, "\x41\xC3\xA9\xE2\x82\xAC"s, kLe,
     "\xFF\xFE\x41\x00\xE9\x00\xAC\x20"s},
    {"UCS-2 BE saved as UCS-2 LE", "\xFE\xFF\x00\xE9\x20\xAC"s, kBe, "\xC3\xA9\xE2\x82\xAC"s, kLe,
     "\xFF\xFE\xE9\x00\xAC\x20"s},
    {"UCS-2 LE saved as UTF-8", "\xFF\xFE\xE9\x00"s, kLe, "\xC3\xA9"s, kUtf8, "\xEF\xBB\xBF\xC3\xA9"s},
    {"UTF-8 zero byte saved as UCS-2 BE", "\xEF\xBB\xBF\x41\0\x42"s, kUtf8, "A\0B"s, kBe,
     "\xFE\xFF\x00\x41\x00\x00\x00\x42"s},
    {"unit size boundaries round trip", "\xFF\xFE\x7F\x00\x80\x00\xFF\x07\x00\x08\xFF\xFF"s, kLe,
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"s, kLe, "\xFF\xFE\x7F\x00\x80\x00\xFF\x07\x00\x08\xFF\xFF"s},
    {"invalid lone byte becomes U+FFFD", "\xEF\xBB\xBF\xE9\x41"s, kUtf8, "\xE9\x41"s, kLe,
     "\xFF\xFE\xFD\xFF\x41\x00"s},
    {"truncated sequence is one U+FFFD", "\xEF\xBB\xBF\xE2\x82\x41"s, kUtf8, "\xE2\x82\x41"s, kLe,
     "\xFF\xFE\xFD\xFF\x41\x00"s},
    {"truncated sequence at the end", "\xEF\xBB\xBF\x41\xF0\x9F\x98"s, kUtf8, "\x41\xF0\x9F\x98"s, kBe,
     "\xFE\xFF\x00\x41\xFF\xFD"s},
    {"overlong forms byte by byte", "\xEF\xBB\xBF\xC0\xAF\xE0\x80\xAF"s, kUtf8, "\xC0\xAF\xE0\x80\xAF"s, kLe,
     "\xFF\xFE\xFD\xFF\xFD\xFF\xFD\xFF\xFD\xFF\xFD\xFF"s},
    {"above U+10FFFF byte by byte", "\xEF\xBB\xBF\xF4\x90\x80\x80\xF5"s, kUtf8, "\xF4\x90\x80\x80\xF5"s, kLe,
     "\xFF\xFE\xFD\xFF\xFD\xFF\xFD\xFF\xFD\xFF\xFD\xFF"s},
    {"stray continuation bytes", "\xEF\xBB\xBF\x80\xBF\x41"s, kUtf8, "\x80\xBF\x41"s, kLe,
     "\xFF\xFE\xFD\xFF\xFD\xFF\x41\x00"s},
    {"LE surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, kLe, "\xF0\x9F\x98\x80"s, kLe, "\xFF\xFE\x3D\xD8\x00\xDE"s},
    {"UTF-8 above U+FFFF saved as a BE pair", "\xEF\xBB\xBF\xF4\x8F\xBF\xBF"s, kUtf8, "\xF4\x8F\xBF\xBF"s, kBe,
     "\xFE\xFF\xDB\xFF\xDF\xFF"s},
    {"lone high surrogate round trip", "\xFF\xFE\x00\xD8\x41\x00"s, kLe, "\xED\xA0\x80\x41"s, kLe,
     "\xFF\xFE\x00\xD8\x41\x00"s},
    {"lone low surrogate round trip", "\xFE\xFF\xDC\x00"s, kBe, "\xED\xB0\x80"s, kBe, "\xFE\xFF\xDC\x00"s},
    {"reversed pair stays two units", "\xFF\xFE\x00\xDC\x00\xD8"s, kLe, "\xED\xB0\x80\xED\xA0\x80"s, kLe,
     "\xFF\xFE\x00\xDC\x00\xD8"s},
    {"high surrogate at the very end", "\xFF\xFE\x41\x00\xFF\xDB"s, kLe, "A\xED\xAF\xBF"s, kLe,
     "\xFF\xFE\x41\x00\xFF\xDB"s},
};

// Bytes are shown as spaced hex, so a failure prints embedded zeros and high bytes readably, for
// example "A\0" as "41 00".
std::string Show(const std::string &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (unsigned char c : bytes) {
        if (!shown.empty()) shown += ' ';
        shown += digits[c >> 4];
        shown += digits[c & 15];
    }
    return shown;
}

// Only the two UCS-2 orders are spliced unit by unit in the long-text test.
bool IsUcs2(TextEncoding encoding) { return encoding == kBe || encoding == kLe; }

// ASCII text as the units of one UCS-2 byte order.
std::string AsciiUnits(const std::string &ascii, TextEncoding encoding) {
    std::string units;
    for (char c : ascii) {
        if (encoding == kBe) units += '\0';
        units += c;
        if (encoding == kLe) units += '\0';
    }
    return units;
}

TEST(Codec, LoadAndSaveByteByByte) {
    for (const CodecCase &c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qf::DetectEncoding(c.file), c.encoding);
        const qf::DecodedText loaded = qf::DecodeFile(c.file);
        EXPECT_EQ(loaded.encoding, c.encoding);
        EXPECT_EQ(Show(loaded.text), Show(c.text));
        // The buffer-taking loader gets its own copy, so c.file stays intact for the checks that
        // follow.
        const qf::DecodedText taken = qf::DecodeFileBuffer(std::string(c.file));
        EXPECT_EQ(taken.encoding, c.encoding);
        EXPECT_EQ(Show(taken.text), Show(c.text));
        EXPECT_EQ(Show(qf::EncodeText(c.text, c.saveAs)), Show(c.saved));

        // Once saved, loading and saving again and again gives the same file:
        // no mark is added or lost, no byte changes.
        std::string file = c.saved;
        // Three rounds show that decoding and encoding the saved bytes is a fixed point, not just
        // one round that happens to agree.
        for (int round = 0; round < 3; ++round) {
            const qf::DecodedText again = qf::DecodeFile(file);
            file = qf::EncodeText(again.text, c.saveAs);
            EXPECT_EQ(Show(file), Show(c.saved)) << "round " << round;
        }
    }
}

// The same cases many times over, between ASCII runs of every length from 1
// to 40 (never 0, which would join a lone high and a lone low surrogate into
// a pair), so that the block-wise paths meet each case at every offset where
// they stop and resume, and across the pieces a long text is converted in;
// they must give the same bytes as the short cases.
TEST(Codec, LongTextsMatchTheShortCases) {
    for (const CodecCase &c : kCases) {
        SCOPED_TRACE(c.what);
        // Only UCS-2 files of even length are repeated. An odd file's last byte pairs with a zero
        // only at the very end of a file, so a repeated copy would decode differently.
        const bool decodes = IsUcs2(c.encoding) && c.file.size() % 2 == 0;
        const bool encodes = IsUcs2(c.saveAs) && !c.text.empty();
        // The two-byte mark is kept once at the front, and each repeat below drops it with
        // substr(2).
        std::string file = c.file.substr(0, 2), text, saved = c.saved.substr(0, 2);
        for (int piece = 0; piece < 600; ++piece) {
            // The run length cycles from 1 to 40 and its letter from a to z, so each copy of the
            // case meets a different offset.
            const std::string run(static_cast<std::size_t>(1 + piece % 40), static_cast<char>('a' + piece % 26));
            text += run + c.text;
            if (decodes) file += AsciiUnits(run, c.encoding) + c.file.substr(2);
            if (encodes) saved += AsciiUnits(run, c.saveAs) + c.saved.substr(2);
        }
        // EXPECT_TRUE prints no operands on failure, so a mismatch does not dump texts of hundreds
        // of kilobytes.
        if (decodes) EXPECT_TRUE(qf::DecodeFile(file).text == text);
        if (encodes) EXPECT_TRUE(qf::EncodeText(text, c.saveAs) == saved);
    }
}

// Bytes without a mark: UTF-8 text, or ANSI.
struct ScanCase {
    const char *what;
    std::string bytes;
    bool utf8;
};

// Only strict UTF-8 that has at least one multi-byte character counts. Empty or pure-ASCII bytes,
// even with a zero byte, stay ANSI, as do overlong forms, surrogates, values above U+10FFFF and a
// cut-off end.
const ScanCase kScanCases[] = {
    {"empty", ""s, false},
    {"ASCII alone", "mov eax, 1\r\n\0"s, false},
    {"two-byte", "h\xC3\xA9llo"s, true},
    {"three-byte dash and quotes", "\xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D"s, true},
    {"four-byte", "\xF0\x9F\x98\x80"s, true},
    {"edges of every length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"s, true},
    {"last before the surrogates and first after", "\xED\x9F\xBF\xEE\x80\x80"s, true},
    {"ANSI e-acute", "h\xE9llo"s, false},
    {"lone continuation", "a\x80"s, false},
    {"overlong two-byte", "\xC0\xAF"s, false},
    {"overlong C1", "\xC1\xBF"s, false},
    {"overlong three-byte", "\xE0\x9F\xBF"s, false},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF"s, false},
    {"high surrogate", "\xED\xA0\x80"s, false},
    {"low surrogate", "\xED\xBF\xBF"s, false},
    {"above U+10FFFF", "\xF4\x90\x80\x80"s, false},
    {"F5 lead", "\xF5\x80\x80\x80"s, false},
    {"FF byte", "\xC3\xA9\xFF"s, false},
    {"cut off at the end", "ok \xE2\x80"s, false},
    {"missing continuation", "\xE2\x80" "A"s, false},
    {"valid then invalid far on", "\xC3\xA9"s + std::string(100, 'x') + "\xE9"s, false},
};

TEST(Utf8Scan, RecognisesStrictUtf8TextInEveryPieceSplit) {
    for (const ScanCase &c : kScanCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qf::DetectEncoding(c.bytes), c.utf8 ? kNoBom : kAnsi);
        // Split in two at every boundary, and fed byte by byte.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            qf::Utf8Scan scan;
            scan.Feed(std::string_view(c.bytes).substr(0, split));
            scan.Feed(std::string_view(c.bytes).substr(split));
            EXPECT_EQ(scan.IsUtf8Text(), c.utf8) << "split at " << split;
        }
        qf::Utf8Scan bytewise;
        // One-byte pieces put every multi-byte sequence across piece boundaries.
        for (char byte : c.bytes) bytewise.Feed(std::string_view(&byte, 1));
        EXPECT_EQ(bytewise.IsUtf8Text(), c.utf8);
    }
}

// Long ASCII runs around each case, in pieces of many sizes, so that the
// block-wise ASCII skip meets every case at every offset of its blocks.
TEST(Utf8Scan, LongTextsInPiecesMatchTheShortCases) {
    for (const ScanCase &c : kScanCases) {
        SCOPED_TRACE(c.what);
        std::string text;
        // Runs of 0 to 69 'a' bytes shift each copy of the case by one more byte.
        for (int run = 0; run < 70; ++run) text += std::string(static_cast<std::size_t>(run), 'a') + c.bytes;
        // The piece sizes include 1, 7, 31, 32, 33 and 4096, so pieces end on both sides of a
        // 32-byte step.
        for (std::size_t piece : {1u, 7u, 16u, 31u, 32u, 33u, 4096u}) {
            qf::Utf8Scan scan;
            for (std::size_t at = 0; at < text.size(); at += piece) scan.Feed(std::string_view(text).substr(at, piece));
            EXPECT_EQ(scan.IsUtf8Text(), c.utf8) << "pieces of " << piece;
        }
    }
}

TEST(Codec, MarkedEncodingLooksAtTheMarkOnly) {
    // Valid UTF-8 without a mark still gives ANSI here, whereas DetectEncoding would answer
    // Utf8NoBom for it.
    EXPECT_EQ(qf::MarkedEncoding("h\xC3\xA9"), kAnsi);
    EXPECT_EQ(qf::MarkedEncoding("\xEF\xBB\xBF"), kUtf8);
    EXPECT_EQ(qf::MarkedEncoding("\xFE\xFF"), kBe);
    EXPECT_EQ(qf::MarkedEncoding("\xFF\xFE"), kLe);
}

TEST(Codec, HostOrderConversions) {
    // The s literals keep the embedded zero. The lone 0xD800 unit maps to ED A0 80 in both
    // directions.
    const std::u16string units = u"A\u00E9\u20AC\U0001F600\0z"s + char16_t(0xD800) + u"q";
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0z\xED\xA0\x80q"s;
    EXPECT_EQ(Show(qf::Utf16ToUtf8(units)), Show(text));
    EXPECT_EQ(qf::Utf8ToUtf16(text), units);
}

TEST(FileLimits, DocumentsUpTo2GiBMinusOneFit) {
    struct Case {
        std::uint64_t bytes;
        bool fits;
    };
    // The limit is 0x7FFFFFFF bytes. The large cases make sure that no comparison is done after
    // narrowing the size to 32 bits.
    const Case cases[] = {
        {0, true},
        {0x7FFFFFFF, true},
        {0x80000000, false},
        {0x100000000, false},           // would have been cut to 0 in 32 bits
        {0x100000010, false},           // ... or to 16
        {0xFFFFFFFFFFFFFFFF, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qf::FileSizeFits(c.bytes), c.fits) << c.bytes;
        EXPECT_EQ(qf::TextSizeFits(c.bytes), c.fits) << c.bytes;
    }
}

}  // namespace
