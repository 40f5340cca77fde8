// Byte-order marks and the UTF-8 <-> UTF-16 conversions of the file codec.
#include "document/Codec.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QF_CODEC_SSE2 1
#endif

namespace qf {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::uint32_t kReplacement = 0xFFFD;

enum class ByteOrder { Little, Big };

constexpr ByteOrder kHostOrder = std::endian::native == std::endian::big ? ByteOrder::Big : ByteOrder::Little;

bool IsHighSurrogate(std::uint32_t unit) { return (unit & 0xFC00) == 0xD800; }
bool IsLowSurrogate(std::uint32_t unit) { return (unit & 0xFC00) == 0xDC00; }

// UTF-16 units read straight from file bytes. A missing last byte counts as 0,
// which gives an odd-length file its extra unit.
template <ByteOrder order>
class UnitReader {
public:
    UnitReader(const unsigned char *bytes, std::size_t byteCount)
        : bytes_(bytes), byteCount_(byteCount), units_((byteCount + 1) / 2), wholeUnits_(byteCount / 2) {}

    std::size_t units() const { return units_; }
    std::size_t wholeUnits() const { return wholeUnits_; }
    const unsigned char *at(std::size_t unit) const { return bytes_ + 2 * unit; }

    std::uint32_t operator[](std::size_t unit) const {
        const std::size_t at = 2 * unit;
        const std::uint32_t first = bytes_[at];
        const std::uint32_t second = at + 1 < byteCount_ ? bytes_[at + 1] : 0;
        return order == ByteOrder::Little ? (first | second << 8) : (first << 8 | second);
    }

private:
    const unsigned char *bytes_;
    std::size_t byteCount_;
    std::size_t units_;
    std::size_t wholeUnits_;
};

// The UTF-8 length of the unit at i, and how many units it takes (2 for a
// surrogate pair). A lone surrogate takes three bytes like any unit of its size.
template <ByteOrder order>
inline std::size_t ScalarUtf8Length(const UnitReader<order> &in, std::size_t &i) {
    const std::uint32_t unit = in[i];
    if (unit < 0x80) {
        ++i;
        return 1;
    }
    if (unit < 0x800) {
        ++i;
        return 2;
    }
    if (IsHighSurrogate(unit) && i + 1 < in.units() && IsLowSurrogate(in[i + 1])) {
        i += 2;
        return 4;
    }
    ++i;
    return 3;
}

template <ByteOrder order>
inline char *ScalarWriteUtf8(const UnitReader<order> &in, std::size_t &i, char *out) {
    std::uint32_t unit = in[i];
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
        ++i;
        return out;
    }
    if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | unit >> 6);
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        ++i;
        return out;
    }
    if (IsHighSurrogate(unit) && i + 1 < in.units()) {
        const std::uint32_t low = in[i + 1];
        if (IsLowSurrogate(low)) {
            const std::uint32_t code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            *out++ = static_cast<char>(0xF0 | code >> 18);
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
            i += 2;
            return out;
        }
    }
    *out++ = static_cast<char>(0xE0 | unit >> 12);
    *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    ++i;
    return out;
}

#if QF_CODEC_SSE2
// Eight whole units in host order as 16-bit lanes.
template <ByteOrder order>
inline __m128i LoadUnits(const unsigned char *bytes) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    if constexpr (order == ByteOrder::Big) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return v;
}

// One bit pair per lane that holds a unit below 0x80.
inline int AsciiLanes(__m128i units) {
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                             _mm_setzero_si128()));
}
#endif

// Counted first so that the text is allocated once at its exact size.
template <ByteOrder order>
std::size_t Utf8Length(const UnitReader<order> &in) {
    std::size_t length = 0;
    std::size_t i = 0;
#if QF_CODEC_SSE2
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogates = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= in.wholeUnits()) {
        const __m128i v = LoadUnits<order>(in.at(i));
        const int ascii = AsciiLanes(v);
        if (ascii == 0xFFFF) {
            length += 8;
            i += 8;
            continue;
        }
        const __m128i top = _mm_and_si128(v, highBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(top, surrogates)) != 0) {
            // Pairs may straddle blocks; the scalar step takes a pair whole.
            const std::size_t end = i + 8;
            while (i < end) length += ScalarUtf8Length(in, i);
            continue;
        }
        const int below800 = _mm_movemask_epi8(_mm_cmpeq_epi16(top, zero));
        length += 8 + (16 - std::popcount(static_cast<unsigned>(ascii))) / 2 +
                  (16 - std::popcount(static_cast<unsigned>(below800))) / 2;
        i += 8;
    }
#endif
    while (i < in.units()) length += ScalarUtf8Length(in, i);
    return length;
}

template <ByteOrder order>
std::string UnitsToUtf8(const unsigned char *bytes, std::size_t byteCount) {
    const UnitReader<order> in(bytes, byteCount);
    std::string text(Utf8Length(in), '\0');
    char *out = text.data();
    std::size_t i = 0;
#if QF_CODEC_SSE2
    // Every unit still to come gives at least one byte, so a block may store
    // its eight or sixteen bytes whole even when only a prefix of them is kept.
    while (i + 8 <= in.wholeUnits()) {
        const __m128i v = LoadUnits<order>(in.at(i));
        const int ascii = AsciiLanes(v);
        if (ascii == 0xFFFF) {
            if (i + 16 <= in.wholeUnits()) {
                const __m128i w = LoadUnits<order>(in.at(i + 8));
                if (AsciiLanes(w) == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, w));
                    out += 16;
                    i += 16;
                    continue;
                }
            }
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
            out += 8;
            i += 8;
            continue;
        }
        const int prefix = std::countr_one(static_cast<unsigned>(ascii)) / 2;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
        out += prefix;
        i += prefix;
        out = ScalarWriteUtf8(in, i, out);
    }
#endif
    while (i < in.units()) out = ScalarWriteUtf8(in, i, out);
    return text;
}

inline char *PutUnit(char *out, std::uint32_t unit, ByteOrder order) {
    if (order == ByteOrder::Little) {
        out[0] = static_cast<char>(unit & 0xFF);
        out[1] = static_cast<char>(unit >> 8);
    } else {
        out[0] = static_cast<char>(unit >> 8);
        out[1] = static_cast<char>(unit & 0xFF);
    }
    return out + 2;
}

// One UTF-8 sequence (or the replacement for a broken one) at text[i], which
// is not ASCII. The bounds of the second byte exclude overlong forms and code
// points above U+10FFFF; after ED they admit the surrogate range, so that a
// lone surrogate kept by loading goes back out as the same unit.
template <ByteOrder order>
inline char *ScalarWriteUnits(const unsigned char *text, std::size_t size, std::size_t &i, char *out) {
    const unsigned lead = text[i];
    std::uint32_t code;
    int follow;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++i;
        return PutUnit(out, kReplacement, order);
    }
    std::size_t j = i + 1;
    for (int k = 0; k < follow; ++k, ++j) {
        if (j >= size || text[j] < low || text[j] > high) {
            // The maximal part that could have begun a sequence is one U+FFFD;
            // the byte that broke it starts afresh.
            i = j;
            return PutUnit(out, kReplacement, order);
        }
        code = code << 6 | (text[j] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    i = j;
    if (code < 0x10000) return PutUnit(out, code, order);
    code -= 0x10000;
    out = PutUnit(out, 0xD800 | code >> 10, order);
    return PutUnit(out, 0xDC00 | (code & 0x3FF), order);
}

// Appends the units of text after what out already holds. Each byte gives at
// most one unit, so twice the text's size is room enough.
template <ByteOrder order>
void AppendUnits(std::string_view textView, std::string &out) {
    const auto *text = reinterpret_cast<const unsigned char *>(textView.data());
    const std::size_t size = textView.size();
    const std::size_t start = out.size();
    out.resize(start + 2 * size);
    char *put = out.data() + start;
    std::size_t i = 0;
    while (i < size) {
#if QF_CODEC_SSE2
        // The units written so far never outnumber the bytes read, so a block's
        // 32 bytes always fit even when only its ASCII prefix is kept.
        if (i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const __m128i zero = _mm_setzero_si128();
            const __m128i first = order == ByteOrder::Little ? _mm_unpacklo_epi8(v, zero) : _mm_unpacklo_epi8(zero, v);
            const __m128i second = order == ByteOrder::Little ? _mm_unpackhi_epi8(v, zero) : _mm_unpackhi_epi8(zero, v);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(put), first);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(put + 16), second);
            const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
            if (nonAscii == 0) {
                put += 32;
                i += 16;
                continue;
            }
            const int prefix = std::countr_zero(nonAscii);
            put += 2 * prefix;
            i += prefix;
            put = ScalarWriteUnits<order>(text, size, i, put);
            continue;
        }
#endif
        if (text[i] < 0x80) {
            put = PutUnit(put, text[i], order);
            ++i;
        } else {
            put = ScalarWriteUnits<order>(text, size, i, put);
        }
    }
    out.resize(static_cast<std::size_t>(put - out.data()));
}

std::string DecodeUnits(std::string_view bytes, ByteOrder order) {
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    return order == ByteOrder::Little ? UnitsToUtf8<ByteOrder::Little>(data, bytes.size())
                                      : UnitsToUtf8<ByteOrder::Big>(data, bytes.size());
}

}  // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return TextEncoding::Utf8;
    if (bytes.starts_with(kBigEndianMark)) return TextEncoding::Ucs2BigEndian;
    if (bytes.starts_with(kLittleEndianMark)) return TextEncoding::Ucs2LittleEndian;
    return TextEncoding::Ansi;
}

DecodedText DecodeFile(std::string_view fileBytes) {
    const TextEncoding encoding = DetectEncoding(fileBytes);
    switch (encoding) {
    case TextEncoding::Utf8:
        return {encoding, std::string(fileBytes.substr(kUtf8Mark.size()))};
    case TextEncoding::Ucs2BigEndian:
        return {encoding, DecodeUnits(fileBytes.substr(kBigEndianMark.size()), ByteOrder::Big)};
    case TextEncoding::Ucs2LittleEndian:
        return {encoding, DecodeUnits(fileBytes.substr(kLittleEndianMark.size()), ByteOrder::Little)};
    case TextEncoding::Ansi:
        break;
    }
    return {TextEncoding::Ansi, std::string(fileBytes)};
}

DecodedText DecodeFileBuffer(std::string &&fileBytes) {
    const TextEncoding encoding = DetectEncoding(fileBytes);
    if (encoding == TextEncoding::Ansi) return {encoding, std::move(fileBytes)};
    if (encoding == TextEncoding::Utf8) {
        fileBytes.erase(0, kUtf8Mark.size());
        return {encoding, std::move(fileBytes)};
    }
    return DecodeFile(fileBytes);
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    std::string file;
    switch (encoding) {
    case TextEncoding::Ansi:
        file.assign(text);
        break;
    case TextEncoding::Utf8:
        file.reserve(kUtf8Mark.size() + text.size());
        file.append(kUtf8Mark);
        file.append(text);
        break;
    case TextEncoding::Ucs2BigEndian:
        if (text.empty()) break;
        file.reserve(kBigEndianMark.size() + 2 * text.size());
        file.append(kBigEndianMark);
        AppendUnits<ByteOrder::Big>(text, file);
        break;
    case TextEncoding::Ucs2LittleEndian:
        if (text.empty()) break;
        file.reserve(kLittleEndianMark.size() + 2 * text.size());
        file.append(kLittleEndianMark);
        AppendUnits<ByteOrder::Little>(text, file);
        break;
    }
    return file;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::string bytes;
    AppendUnits<kHostOrder>(text, bytes);
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), bytes.size());
    return units;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(units.data());
    return UnitsToUtf8<kHostOrder>(bytes, units.size() * 2);
}

}  // namespace qf
