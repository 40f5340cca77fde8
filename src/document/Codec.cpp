// Byte-order marks and the UTF-8 <-> UTF-16 conversions of the file codec.
#include "document/Codec.h"

#include <algorithm>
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
// Units (or bytes) converted into the stack buffer between appends.
constexpr std::size_t kChunkUnits = 4096;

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

// Eight ASCII bytes (the low or high half of v) as units in file order.
template <ByteOrder order, bool highHalf>
inline __m128i Widen(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (order == ByteOrder::Little)
        return highHalf ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero);
    else
        return highHalf ? _mm_unpackhi_epi8(zero, v) : _mm_unpacklo_epi8(zero, v);
}

// Whether a whole block of ASCII starts at i: after non-ASCII units, the
// block-wise path takes over again only then, so that text in other scripts,
// with a space or a comma between its words, stays on the one-by-one path.
template <ByteOrder order>
inline bool AsciiBlockAt(const UnitReader<order> &in, std::size_t i) {
    return i + 8 <= in.wholeUnits() && AsciiLanes(LoadUnits<order>(in.at(i))) == 0xFFFF;
}

#endif

// Counted first so that the text is allocated once at its exact size.
template <ByteOrder order>
std::size_t Utf8Length(const UnitReader<order> &in) {
    std::size_t length = 0;
    std::size_t i = 0;
#if QF_CODEC_SSE2
    const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogates = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i zero = _mm_setzero_si128();
    // A block of eight units without surrogates takes 24 bytes less one for
    // every unit below 0x800 and one more for every unit below 0x80. Those
    // are counted in 16-bit lanes (as -1 per hit) and added up now and then.
    __m128i shortfall = zero;
    int pendingBlocks = 0;
    const auto addShortfall = [&] {
        const __m128i pairs = _mm_madd_epi16(shortfall, _mm_set1_epi16(1));
        const __m128i halves = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m128i total = _mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)));
        length -= static_cast<std::size_t>(-_mm_cvtsi128_si32(total));
        shortfall = zero;
        pendingBlocks = 0;
    };
    while (i + 8 <= in.wholeUnits()) {
        const __m128i v = LoadUnits<order>(in.at(i));
        if (i + 16 <= in.wholeUnits()) {
            const __m128i w = LoadUnits<order>(in.at(i + 8));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(v, w), notAscii), zero)) == 0xFFFF) {
                length += 16;
                i += 16;
                continue;
            }
        }
        const __m128i top = _mm_and_si128(v, highBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(top, surrogates)) != 0) {
            // Pairs may straddle blocks; the scalar step takes a pair whole.
            const std::size_t end = i + 8;
            while (i < end) length += ScalarUtf8Length(in, i);
            continue;
        }
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, notAscii), zero);
        shortfall = _mm_add_epi16(shortfall, _mm_add_epi16(ascii, _mm_cmpeq_epi16(top, zero)));
        length += 24;
        i += 8;
        if (++pendingBlocks == 16000) addShortfall();
    }
    addShortfall();
#endif
    while (i < in.units()) length += ScalarUtf8Length(in, i);
    return length;
}

// Writes the UTF-8 of units [i, stop) at out; may run on past stop by one
// block and one pair. A block stores all its sixteen bytes even when it keeps
// only a prefix, so out needs room for three bytes per unit and that overrun.
template <ByteOrder order>
char *WriteUtf8(const UnitReader<order> &in, std::size_t &i, std::size_t stop, char *out) {
#if QF_CODEC_SSE2
    // Blocks start below this bound, which keeps them within the whole units.
    const std::size_t blockLimit = in.wholeUnits() >= 16 ? std::min(stop, in.wholeUnits() - 15) : 0;
    while (i < blockLimit) {
        const __m128i v = LoadUnits<order>(in.at(i));
        const __m128i w = LoadUnits<order>(in.at(i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, w));
        const int ascii = AsciiLanes(v) | AsciiLanes(w) << 16;
        if (ascii == -1) {
            out += 16;
            i += 16;
            continue;
        }
        // The ASCII prefix is kept from the block; the run of non-ASCII units
        // after it goes one unit at a time.
        const int prefix = std::countr_one(static_cast<unsigned>(ascii)) / 2;
        out += prefix;
        i += prefix;
        do {
            out = ScalarWriteUtf8(in, i, out);
        } while (i < stop && (in[i] >= 0x80 || !AsciiBlockAt(in, i)));
    }
#endif
    while (i < stop) out = ScalarWriteUtf8(in, i, out);
    return out;
}

template <ByteOrder order>
std::string UnitsToUtf8(const unsigned char *bytes, std::size_t byteCount) {
    const UnitReader<order> in(bytes, byteCount);
    std::string text;
    const std::size_t length = Utf8Length(in);
    // Converted a chunk at a time into a buffer that stays in the cache, and
    // appended: the text is written once, never zero-filled first.
    text.reserve(length);
    char chunk[3 * (kChunkUnits + 16 + 2)];
    for (std::size_t i = 0; i < in.units();) {
        const char *end = WriteUtf8(in, i, std::min(in.units(), i + kChunkUnits), chunk);
        text.append(chunk, static_cast<std::size_t>(end - chunk));
    }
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
    // The common well-formed two- and three-byte sequences first, chosen
    // without branches (text mixes them freely); everything else, the broken
    // ones included, below.
    if (i + 2 < size) {
        const unsigned second = text[i + 1], third = text[i + 2];
        const std::uint32_t two = (lead & 0x1F) << 6 | (second & 0x3F);
        const std::uint32_t three = (lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F);
        const bool isTwo = ((lead & 0xE0) == 0xC0) & ((second & 0xC0) == 0x80) & (lead >= 0xC2);
        const bool isThree = ((lead & 0xF0) == 0xE0) & (((second | third << 8) & 0xC0C0) == 0x8080) & (three >= 0x800);
        if (isTwo | isThree) {
            i += isThree ? 3 : 2;
            return PutUnit(out, isThree ? three : two, order);
        }
    }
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

// Writes the units of the bytes [i, stop) of text at put; may run on past
// stop by two blocks and one sequence. A block stores all its 32 bytes even
// when it keeps only a prefix, so put needs room for two bytes per byte of
// text (each byte gives at most one unit) and that overrun.
template <ByteOrder order>
char *WriteUnits(const unsigned char *text, std::size_t size, std::size_t &i, std::size_t stop, char *put) {
#if QF_CODEC_SSE2
    // Blocks of 16 and 32 bytes start below these bounds, which keep them
    // within the text.
    const std::size_t limit16 = size >= 16 ? std::min(stop, size - 15) : 0;
    const std::size_t limit32 = size >= 32 ? std::min(stop, size - 31) : 0;
    while (i < limit16) {
        while (i < limit32) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 16));
            if (_mm_movemask_epi8(_mm_or_si128(v, w)) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(put), Widen<order, false>(v));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(put + 16), Widen<order, true>(v));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(put + 32), Widen<order, false>(w));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(put + 48), Widen<order, true>(w));
            put += 64;
            i += 32;
        }
        if (i >= limit16) break;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(put), Widen<order, false>(v));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(put + 16), Widen<order, true>(v));
        const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (nonAscii == 0) {
            put += 32;
            i += 16;
            continue;
        }
        // The ASCII prefix is kept from the block; the run of non-ASCII bytes
        // after it goes one sequence at a time.
        const int prefix = std::countr_zero(nonAscii);
        put += 2 * prefix;
        i += prefix;
        do {
            put = ScalarWriteUnits<order>(text, size, i, put);
        } while (i < stop && text[i] >= 0x80);
    }
#endif
    while (i < stop) {
        if (text[i] < 0x80) {
            put = PutUnit(put, text[i], order);
            ++i;
        } else {
            put = ScalarWriteUnits<order>(text, size, i, put);
        }
    }
    return put;
}

// Appends the units of text after what out already holds, like UnitsToUtf8.
template <ByteOrder order>
void AppendUnits(std::string_view textView, std::string &out) {
    const auto *text = reinterpret_cast<const unsigned char *>(textView.data());
    const std::size_t size = textView.size();
    const std::size_t start = out.size();
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Written straight into the string: no zero fill and no second copy. The
    // block stores may run 32 bytes past the last unit, a split sequence 4.
    out.resize_and_overwrite(start + 2 * size + 2 * (32 + 4), [&](char *buffer, std::size_t) {
        std::size_t i = 0;
        const char *end = WriteUnits<order>(text, size, i, size, buffer + start);
        return static_cast<std::size_t>(end - buffer);
    });
#else
    out.reserve(start + 2 * size);
    char chunk[2 * (kChunkUnits + 32 + 4)];
    for (std::size_t i = 0; i < size;) {
        const char *end = WriteUnits<order>(text, size, i, std::min(size, i + kChunkUnits), chunk);
        out.append(chunk, static_cast<std::size_t>(end - chunk));
    }
#endif
}

std::string DecodeUnits(std::string_view bytes, ByteOrder order) {
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    return order == ByteOrder::Little ? UnitsToUtf8<ByteOrder::Little>(data, bytes.size())
                                      : UnitsToUtf8<ByteOrder::Big>(data, bytes.size());
}

}  // namespace

TextEncoding MarkedEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return TextEncoding::Utf8;
    if (bytes.starts_with(kBigEndianMark)) return TextEncoding::Ucs2BigEndian;
    if (bytes.starts_with(kLittleEndianMark)) return TextEncoding::Ucs2LittleEndian;
    return TextEncoding::Ansi;
}

void Utf8Scan::Feed(std::string_view piece) {
    if (invalid_) return;
    const auto *p = reinterpret_cast<const unsigned char *>(piece.data());
    const unsigned char *const end = p + piece.size();
    while (p < end) {
        // The rest of a sequence begun before, perhaps in an earlier piece.
        while (pending_ > 0) {
            if (p == end) return;
            if (*p < low_ || *p > high_) {
                invalid_ = true;
                return;
            }
            low_ = 0x80;
            high_ = 0xBF;
            --pending_;
            ++p;
        }
#if QF_CODEC_SSE2
        // ASCII, the bulk of most files, 32 bytes at a time.
        while (end - p >= 32) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
            if (_mm_movemask_epi8(_mm_or_si128(v, w)) != 0) break;
            p += 32;
        }
#endif
        while (p < end && *p < 0x80) ++p;
        if (p == end) return;
        const unsigned lead = *p++;
        sawHighByte_ = true;
        if (lead >= 0xC2 && lead <= 0xDF) {
            pending_ = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            pending_ = 2;
            if (lead == 0xE0) low_ = 0xA0;   // no overlong forms
            if (lead == 0xED) high_ = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            pending_ = 3;
            if (lead == 0xF0) low_ = 0x90;   // no overlong forms
            if (lead == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
        } else {
            invalid_ = true;  // a continuation byte, C0, C1 or F5 and above
            return;
        }
    }
}

TextEncoding DetectEncoding(std::string_view bytes) {
    const TextEncoding marked = MarkedEncoding(bytes);
    if (marked != TextEncoding::Ansi) return marked;
    Utf8Scan scan;
    scan.Feed(bytes);
    return scan.IsUtf8Text() ? TextEncoding::Utf8NoBom : TextEncoding::Ansi;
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
    case TextEncoding::Utf8NoBom:
        break;
    }
    return {encoding, std::string(fileBytes)};
}

DecodedText DecodeFileBuffer(std::string &&fileBytes) {
    const TextEncoding encoding = DetectEncoding(fileBytes);
    if (encoding == TextEncoding::Ansi || encoding == TextEncoding::Utf8NoBom) return {encoding, std::move(fileBytes)};
    if (encoding == TextEncoding::Utf8) {
        fileBytes.erase(0, kUtf8Mark.size());
        return {encoding, std::move(fileBytes)};
    }
    return DecodeFile(fileBytes);
}

std::string_view ByteOrderMark(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return kUtf8Mark;
    case TextEncoding::Ucs2BigEndian: return kBigEndianMark;
    case TextEncoding::Ucs2LittleEndian: return kLittleEndianMark;
    case TextEncoding::Ansi:
    case TextEncoding::Utf8NoBom: break;
    }
    return {};
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    std::string file;
    switch (encoding) {
    case TextEncoding::Ansi:
    case TextEncoding::Utf8NoBom:
        file.assign(text);
        break;
    case TextEncoding::Utf8:
        file.reserve(kUtf8Mark.size() + text.size());
        file.append(kUtf8Mark);
        file.append(text);
        break;
    case TextEncoding::Ucs2BigEndian:
        file.reserve(kBigEndianMark.size() + 2 * text.size());
        file.append(kBigEndianMark);
        AppendUnits<ByteOrder::Big>(text, file);
        break;
    case TextEncoding::Ucs2LittleEndian:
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
