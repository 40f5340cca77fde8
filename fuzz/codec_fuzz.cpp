// Any file through the codec: load, save in every encoding, load again; the
// block-wise conversions are checked against plain one-unit-at-a-time ones.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/Codec.h"

namespace {

using qf::TextEncoding;

void Require(bool condition) {
    if (!condition) std::abort();
}

void PutUtf8(std::string &out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ReferenceUtf16ToUtf8(const std::u16string &units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else {
            PutUtf8(out, unit);
        }
    }
    return out;
}

// Decodes by trying every sequence length against the value ranges, which is
// slower but independent of the codec's byte tables.
std::u16string ReferenceUtf8ToUtf16(std::string_view text) {
    std::u16string out;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned lead = byte(i);
        int length = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        std::uint32_t minimum = length == 4 ? 0x10000 : length == 3 ? 0x800 : length == 2 ? 0x80 : 0;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        std::size_t taken = 1;
        bool valid = length > 0;
        for (int k = 1; valid && k < length; ++k) {
            if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = code << 6 | (byte(i + k) & 0x3F);
            // A prefix that no valid sequence can have ends the maximal part.
            const int left = length - k - 1;
            const std::uint32_t low = code << (6 * left), high = low | ((1u << (6 * left)) - 1);
            if (high < minimum || low > 0x10FFFF) {
                valid = false;
                break;
            }
            ++taken;
        }
        if (!valid) {
            out += char16_t(0xFFFD);
            i += taken;
            continue;
        }
        i += length;
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::u16string UnitsOf(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

bool IsUcs2(TextEncoding encoding) {
    return encoding == TextEncoding::Ucs2BigEndian || encoding == TextEncoding::Ucs2LittleEndian;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const qf::DecodedText decoded = qf::DecodeFile(bytes);
    Require(decoded.encoding == qf::DetectEncoding(bytes));
    const qf::DecodedText taken = qf::DecodeFileBuffer(std::string(bytes));
    Require(taken.encoding == decoded.encoding && taken.text == decoded.text);

    // Loading and saving in the same encoding gives back the file; an odd
    // UCS-2 file gains its zero byte, a lone UCS-2 mark stays a lone mark.
    const std::string same = qf::EncodeText(decoded.text, decoded.encoding);
    if (IsUcs2(decoded.encoding)) {
        Require(same == std::string(bytes) + std::string(size % 2, '\0'));
        Require(decoded.text ==
                ReferenceUtf16ToUtf8(UnitsOf(bytes.substr(2), decoded.encoding == TextEncoding::Ucs2BigEndian)));
    } else {
        Require(same == bytes);
    }

    // Arbitrary bytes read as UTF-8 against the plain decoder.
    Require(qf::Utf8ToUtf16(bytes) == ReferenceUtf8ToUtf16(bytes));

    // UTF-8 recognition: strictly valid UTF-8 is what survives the round trip
    // through UTF-16 unchanged, surrogates (which that round trip keeps)
    // excepted; the same in two pieces split anywhere.
    bool surrogate = false;
    for (std::size_t i = 0; i + 1 < size; ++i)
        surrogate = surrogate || (data[i] == 0xED && data[i + 1] >= 0xA0 && data[i + 1] <= 0xBF);
    bool highByte = false;
    for (std::size_t i = 0; i < size; ++i) highByte = highByte || data[i] >= 0x80;
    const bool utf8 = highByte && !surrogate && qf::Utf16ToUtf8(qf::Utf8ToUtf16(bytes)) == bytes;
    qf::Utf8Scan whole;
    whole.Feed(bytes);
    Require(whole.IsUtf8Text() == utf8);
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    qf::Utf8Scan pieces;
    pieces.Feed(bytes.substr(0, split));
    pieces.Feed(bytes.substr(split));
    Require(pieces.IsUtf8Text() == utf8);

    for (TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Ucs2BigEndian,
                                  TextEncoding::Ucs2LittleEndian, TextEncoding::Utf8NoBom}) {
        const std::string file = qf::EncodeText(decoded.text, encoding);
        const qf::DecodedText again = qf::DecodeFile(file);
        switch (encoding) {
        case TextEncoding::Ansi:
        case TextEncoding::Utf8NoBom:
            Require(file == decoded.text);
            break;
        case TextEncoding::Utf8:
            Require(again.encoding == TextEncoding::Utf8 && again.text == decoded.text);
            break;
        case TextEncoding::Ucs2BigEndian:
        case TextEncoding::Ucs2LittleEndian:
            // An empty text keeps its mark, so that it reopens in its encoding.
            if (decoded.text.empty()) Require(file == qf::ByteOrderMark(encoding));
            Require(again.encoding == encoding);
            Require(again.text == qf::Utf16ToUtf8(qf::Utf8ToUtf16(decoded.text)));
            // Text that came from 16-bit units goes back to the same units;
            // any text is stable from its first save on.
            if (IsUcs2(decoded.encoding)) Require(again.text == decoded.text);
            Require(qf::EncodeText(again.text, encoding) == file);
            break;
        }
    }
    return 0;
}
