// Find in Files: reading a file's text in blocks and finding the search text
// in it by the editor's own word rules, and the texts of the result lines.
#include "search/FileSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "document/Codec.h"
#include "search/SearchRules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define QF_SEARCH_SSE2 1
#endif

namespace qf {

namespace {

// The bytes kept before each block for a match that starts in the block
// before: the longest search text in UTF-8 and the byte before it.
constexpr std::size_t kHeadroom = 3 * kMostSearchTextBytes + 8;
// Of a matching line, this much is kept for showing it: enough for
// kMostShownCharacters characters of four bytes each, and one more.
constexpr std::size_t kKeptLineBytes = 4 * (kMostShownCharacters + 1);

enum class Family { Ansi, Utf8 };

// The editor's classes of characters, by which a match begins or ends a word.
enum class CharClass : unsigned char { Space, NewLine, Word, Punctuation };

bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

}  // namespace

// What every file of one search shares: the search text in both families,
// folded when case does not matter, and the tables that fold and classify.
struct PreparedSearch {
    int flags = 0;
    bool matchCase = false;
    std::array<CharClass, 256> classes{};
    std::array<unsigned char, 256> ansiFold{};   // bytes of ANSI text
    std::array<unsigned char, 256> asciiFold{};  // ASCII letters only
    std::array<unsigned char, 256> identity{};
    std::vector<char16_t> lower;                 // every BMP unit's lower case; empty when not needed
    std::string ansiText, utf8Text;              // folded when case does not matter
    bool usable = false;
    // An ASCII search text finds the same bytes in ANSI and UTF-8 text.
    bool asciiText = true;
};

namespace {

std::array<CharClass, 256> ClassesFor(std::string_view wordCharacters) {
    std::array<CharClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c == '\r' || c == '\n') classes[c] = CharClass::NewLine;
        else if (c < 0x20 || c == ' ') classes[c] = CharClass::Space;
        else classes[c] = CharClass::Punctuation;
    }
    for (char c : wordCharacters) {
        const auto byte = static_cast<unsigned char>(c);
        if (!IsLineEnd(byte) && byte >= 0x20 && byte != ' ') classes[byte] = CharClass::Word;
    }
    return classes;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Folds UTF-8 text into out (the same size): ASCII letters, and characters of
// the BMP whose lower case has a UTF-8 form of the same length. Broken
// sequences stay as they are.
void FoldUtf8(const unsigned char *text, std::size_t size, const std::vector<char16_t> &lower,
              const std::array<unsigned char, 256> &asciiFold, unsigned char *out) {
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            out[i] = asciiFold[lead];
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(lead);
        bool whole = length <= 3 && length > 1 && i + length <= size;
        for (std::size_t k = 1; whole && k < length; ++k) whole = (text[i + k] & 0xC0) == 0x80;
        if (!whole) {
            out[i] = lead;
            ++i;
            continue;
        }
        const char32_t point = length == 2 ? (lead & 0x1Fu) << 6 | (text[i + 1] & 0x3Fu)
                                           : (lead & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
        const char32_t folded = lower.empty() ? point : lower[point];
        if (length == 2 && folded >= 0x80 && folded < 0x800) {
            out[i] = static_cast<unsigned char>(0xC0 | folded >> 6);
            out[i + 1] = static_cast<unsigned char>(0x80 | (folded & 0x3F));
        } else if (length == 3 && folded >= 0x800 && (folded < 0xD800 || folded > 0xDFFF)) {
            out[i] = static_cast<unsigned char>(0xE0 | folded >> 12);
            out[i + 1] = static_cast<unsigned char>(0x80 | ((folded >> 6) & 0x3F));
            out[i + 2] = static_cast<unsigned char>(0x80 | (folded & 0x3F));
        } else {
            std::memcpy(out + i, text + i, length);
        }
        i += length;
    }
}

// The search text in one family, over folded bytes: candidates where its
// first and last byte fit, sixteen places at once, else Boyer-Moore-Horspool.
class Needle {
public:
    Needle(std::string_view text, const std::array<unsigned char, 256> &fold) : text_(text), fold_(fold) {
        skip_.fill(text_.empty() ? 1 : text_.size());
        for (std::size_t i = 0; i + 1 < text_.size(); ++i)
            skip_[static_cast<unsigned char>(text_[i])] = text_.size() - 1 - i;
        if (!text_.empty()) {
            filtered_ = Filter(text_.front(), firstOr_) && Filter(text_.back(), lastOr_);
        }
    }
    std::size_t Size() const { return text_.size(); }

    // The first match in hay[from, end), or end.
    std::size_t Find(const unsigned char *hay, std::size_t from, std::size_t end) const {
        const std::size_t m = text_.size();
        const auto *needle = reinterpret_cast<const unsigned char *>(text_.data());
#if QF_SEARCH_SSE2
        if (filtered_) {
            const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
            const __m128i last = _mm_set1_epi8(static_cast<char>(needle[m - 1]));
            const __m128i firstOr = _mm_set1_epi8(static_cast<char>(firstOr_));
            const __m128i lastOr = _mm_set1_epi8(static_cast<char>(lastOr_));
            for (; from + m - 1 + 16 <= end; from += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + from));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + from + m - 1));
                unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstOr), first),
                                  _mm_cmpeq_epi8(_mm_or_si128(b, lastOr), last))));
                while (mask) {
                    const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(mask));
                    if (Matches(hay + at, needle, m)) return at;
                    mask &= mask - 1;
                }
            }
        }
#endif
        const unsigned char last = needle[m - 1];
        for (std::size_t i = from; i + m <= end;) {
            const unsigned char c = fold_[hay[i + m - 1]];
            if (c == last) {
                std::size_t k = 0;
                while (k + 1 < m && fold_[hay[i + k]] == needle[k]) ++k;
                if (k + 1 >= m) return i;
            }
            i += skip_[c];
        }
        return end;
    }

private:
    bool Matches(const unsigned char *at, const unsigned char *needle, std::size_t m) const {
        for (std::size_t k = 0; k < m; ++k)
            if (fold_[at[k]] != needle[k]) return false;
        return true;
    }

    // Whether the bytes that fold to `c` are c alone (orBits 0) or an ASCII
    // letter's two cases (orBits 0x20, which makes the capital small).
    bool Filter(char c, unsigned char &orBits) const {
        const auto wanted = static_cast<unsigned char>(c);
        int count = 0;
        bool onlyCases = true;
        for (int h = 0; h < 256; ++h) {
            if (fold_[h] != wanted) continue;
            ++count;
            onlyCases = onlyCases && (h | 0x20) == wanted;
        }
        const bool letter = wanted >= 'a' && wanted <= 'z';
        if (count == 1 && fold_[wanted] == wanted) {
            orBits = 0;
            return true;
        }
        if (count == 2 && letter && onlyCases) {
            orBits = 0x20;
            return true;
        }
        return false;
    }

    std::string text_;
    const std::array<unsigned char, 256> &fold_;
    std::array<std::size_t, 256> skip_{};
    bool filtered_ = false;
    unsigned char firstOr_ = 0, lastOr_ = 0;
};

struct FoundLine {
    std::uint64_t line = 0;
    std::string bytes;  // its first kKeptLineBytes
    bool longer = false;  // more followed
};

// Follows one family's text through the blocks of a file: finds the matches,
// counts the lines, and hands over each matching line once its end is seen.
// Each block comes with kHeadroom bytes before it that the matcher may write.
class LineMatcher {
public:
    LineMatcher(const PreparedSearch &search, Family family)
        : search_(search), family_(family),
          // Non-ASCII UTF-8 is folded a character at a time, before the search.
          foldUtf8_(family == Family::Utf8 && !search.matchCase && !search.asciiText),
          needle_(family == Family::Ansi ? search.ansiText : search.utf8Text, FoldFor(search, family)) {}
    LineMatcher(const LineMatcher &) = delete;
    LineMatcher &operator=(const LineMatcher &) = delete;

    Family GetFamily() const { return family_; }
    std::uint64_t Matches() const { return matches_; }

    void Feed(char *data, std::size_t size, std::vector<FoundLine> &out) { Process(data, size, false, out); }
    void Finish(std::vector<FoundLine> &out) {
        std::string room(kHeadroom, '\0');
        Process(room.data() + kHeadroom, 0, true, out);
    }

private:
    void Process(char *data, std::size_t size, bool final, std::vector<FoundLine> &out) {
        const std::size_t t = tail_.size();
        std::memcpy(data - t, tail_.data(), t);
        const auto *w = reinterpret_cast<const unsigned char *>(data - t);
        const std::size_t count = t + size;
        const std::uint64_t a = position_ - t, e = position_ + size;
        w_ = w;
        a_ = a;
        t_ = t;
        const unsigned char *hay = w;
        if (foldUtf8_) {
            folded_.resize(count);
            FoldUtf8(w, count, search_.lower, search_.asciiFold, folded_.data());
            hay = folded_.data();
        }
        const std::size_t m = needle_.Size();
        std::uint64_t from = std::max(searchFrom_, a);
        for (;;) {
            const std::size_t found = needle_.Find(hay, static_cast<std::size_t>(from - a), count);
            if (found == count) {
                searchFrom_ = std::max<std::uint64_t>(from, e >= m ? e - m + 1 : 0);
                break;
            }
            const std::uint64_t p = a + found;
            if (p + m == e && !final) {  // the byte after it comes with the next block
                searchFrom_ = p;
                break;
            }
            if (WordRulesHold(found, found + m, p > 0, p + m < e)) {
                AdvanceLines(p, out);
                lineHasMatch_ = true;
                ++matches_;
                from = p + m;
            } else {
                from = p + 1;
            }
        }
        AdvanceLines(e, out);
        if (final && lineHasMatch_) Emit(e, out);
        // The current line's start, for showing it once it matches.
        if (lineStart_ >= a) {
            const std::uint64_t length = e - lineStart_;
            prefix_.assign(reinterpret_cast<const char *>(w + (lineStart_ - a)),
                           static_cast<std::size_t>(std::min<std::uint64_t>(length, kKeptLineBytes)));
            prefixLonger_ = length > kKeptLineBytes;
        } else {
            const std::size_t room = kKeptLineBytes - prefix_.size();
            prefix_.append(reinterpret_cast<const char *>(w + t), std::min(size, room));
            prefixLonger_ = prefixLonger_ || size > room;
        }
        const std::size_t keep = std::min(m + 1, count);
        tail_.assign(reinterpret_cast<const char *>(w + count - keep), keep);
        position_ = e;
    }

    CharClass ClassAt(std::size_t index) const { return search_.classes[w_[index]]; }

    // The editor's rules: a word starts where the class changes to a word or
    // punctuation character, and ends where it changes from one.
    bool WordRulesHold(std::size_t start, std::size_t end, bool hasBefore, bool hasAfter) const {
        const bool word = search_.flags & kWholeWord, wordStart = search_.flags & kWordStart;
        if (!word && !wordStart) return true;
        const CharClass first = ClassAt(start);
        const bool startsWord = !hasBefore || ((first == CharClass::Word || first == CharClass::Punctuation) &&
                                               first != ClassAt(start - 1));
        if (!word) return startsWord;
        const CharClass last = ClassAt(end - 1);
        const bool endsWord =
            !hasAfter || ((last == CharClass::Word || last == CharClass::Punctuation) && last != ClassAt(end));
        return startsWord && endsWord;
    }

    // Counts the line ends in [counted_, to) of the current block; a matching
    // line whose end is among them is handed over.
    void AdvanceLines(std::uint64_t to, std::vector<FoundLine> &out) {
        if (to <= counted_) return;
        const unsigned char *s = w_ + (counted_ - a_), *e = w_ + (to - a_);
        // The line feed of a CR LF whose CR ended the block before.
        if (prevByte_ == '\r' && *s == '\n' && lineStart_ == counted_) ++lineStart_;
        if (lineHasMatch_) {
            const unsigned char *end = s;
            while (end < e && !IsLineEnd(*end)) ++end;
            if (end < e) Emit(a_ + static_cast<std::uint64_t>(end - w_), out);
        }
        // CR, and LF unless a CR is before it: written so that the compiler
        // counts many bytes at once.
        const std::size_t n = static_cast<std::size_t>(e - s);
        std::uint64_t ends = (s[0] == '\r') + (s[0] == '\n' && prevByte_ != '\r');
        std::size_t i = 1;
#if QF_SEARCH_SSE2
        // Sixteen bytes at a time: every CR, and every LF whose byte before is no CR.
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        for (; i + 16 <= n; i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i - 1));
            const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, cr)));
            const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, lf)));
            const unsigned crBefore = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(before, cr)));
            ends += static_cast<unsigned>(__builtin_popcount(crs)) + static_cast<unsigned>(__builtin_popcount(lfs & ~crBefore));
        }
#endif
        for (; i < n; ++i) ends += (s[i] == '\r') | ((s[i] == '\n') & (s[i - 1] != '\r'));
        if (ends > 0) {
            line_ += ends;
            const unsigned char *q = e - 1;
            while (!IsLineEnd(*q)) --q;
            lineStart_ = a_ + static_cast<std::uint64_t>(q - w_) + 1;
        }
        prevByte_ = e[-1];
        counted_ = to;
    }

    // Hands over the current line, which ends at `end`.
    void Emit(std::uint64_t end, std::vector<FoundLine> &out) {
        lineHasMatch_ = false;
        FoundLine found;
        found.line = line_;
        if (lineStart_ >= a_) {
            const std::uint64_t length = end - lineStart_;
            found.bytes.assign(reinterpret_cast<const char *>(w_ + (lineStart_ - a_)),
                               static_cast<std::size_t>(std::min<std::uint64_t>(length, kKeptLineBytes)));
            found.longer = length > kKeptLineBytes;
        } else {
            found.bytes = prefix_;
            const std::size_t more = static_cast<std::size_t>(end - (a_ + t_));
            const std::size_t room = kKeptLineBytes - found.bytes.size();
            found.bytes.append(reinterpret_cast<const char *>(w_ + t_), std::min(more, room));
            found.longer = prefixLonger_ || more > room;
        }
        out.push_back(std::move(found));
    }

    // The table the search folds each byte by.
    static const std::array<unsigned char, 256> &FoldFor(const PreparedSearch &search, Family family) {
        if (search.matchCase || (family == Family::Utf8 && !search.asciiText)) return search.identity;
        return family == Family::Ansi ? search.ansiFold : search.asciiFold;
    }

    static constexpr int kWholeWord = SCFIND_WHOLEWORD;
    static constexpr int kWordStart = SCFIND_WORDSTART;

    const PreparedSearch &search_;
    Family family_;
    bool foldUtf8_;
    Needle needle_;
    std::vector<unsigned char> folded_;

    std::string tail_;              // the last bytes of the text so far
    std::uint64_t position_ = 0;    // bytes of text so far
    std::uint64_t searchFrom_ = 0;  // where the next match may start
    std::uint64_t counted_ = 0;     // line ends before this are counted
    std::uint64_t line_ = 1;        // the line that holds `counted_`
    unsigned char prevByte_ = 0;    // the byte before `counted_`
    std::uint64_t lineStart_ = 0;
    std::string prefix_;            // the current line's first bytes
    bool prefixLonger_ = false;
    bool lineHasMatch_ = false;
    std::uint64_t matches_ = 0;

    // The block being processed: its bytes from the kept tail on, where they start.
    const unsigned char *w_ = nullptr;
    std::uint64_t a_ = 0;
    std::size_t t_ = 0;
};

// A found line as the output shows it: at most kMostShownCharacters
// characters, "..." behind a cut, in the ANSI code page.
std::string ShownText(const FoundLine &found, Family family, const AnsiCodePage &codePage) {
    const std::string &bytes = found.bytes;
    std::size_t i = 0, characters = 0;
    while (i < bytes.size() && characters < kMostShownCharacters) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        if (family == Family::Utf8) {
            length = Utf8SequenceLength(byte);
            std::size_t k = 1;
            while (k < length && i + k < bytes.size() && (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80) ++k;
            length = k;
        } else if (codePage.IsLeadByte(byte) && i + 1 < bytes.size()) {
            length = 2;
        }
        i += length;
        ++characters;
    }
    const bool cut = i < bytes.size() || found.longer;
    std::string shown = family == Family::Utf8 ? codePage.FromUtf8(std::string_view(bytes).substr(0, i))
                                               : bytes.substr(0, i);
    if (cut) shown += "...";
    return shown;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads until the buffer is full or the file ends: bytes read, or -1.
long long Fill(ByteReader &reader, char *buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const long long read = reader.Read(buffer + total, size - total);
        if (read < 0) return -1;
        if (read == 0) break;
        total += static_cast<std::size_t>(read);
    }
    return static_cast<long long>(total);
}

}  // namespace

std::string DefaultWordCharacters() {
    std::string word = "_";
    for (int c = 0; c < 256; ++c)
        if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            word += static_cast<char>(c);
    return word;
}

FileSearcher::FileSearcher(const FileSearchOptions &options, const AnsiCodePage &codePage, std::size_t blockSize)
    : search_(std::make_unique<PreparedSearch>()), codePage_(codePage), blockSize_(std::max<std::size_t>(1, blockSize)) {
    PreparedSearch &s = *search_;
    s.matchCase = options.matchCase;
    s.flags = SearchFlagsFor(options.matchCase, options.wholeWord,
                             StartsWithWordCharacter(options.text, options.wordCharacters));
    s.classes = ClassesFor(options.wordCharacters);
    for (int c = 0; c < 256; ++c) {
        s.identity[c] = static_cast<unsigned char>(c);
        s.asciiFold[c] = static_cast<unsigned char>(AsciiLower(static_cast<char>(c)));
        s.ansiFold[c] = s.asciiFold[c];
    }
    s.asciiText = IsAscii(options.text);
    s.ansiText = options.text;
    s.utf8Text = s.asciiText ? options.text : codePage.ToUtf8(options.text);
    if (!options.matchCase && !s.asciiText) {
        s.lower.resize(0x10000);
        for (std::size_t u = 0; u < s.lower.size(); ++u) s.lower[u] = static_cast<char16_t>(u);
        codePage.Lower(s.lower.data(), s.lower.size());
        // A single-byte character of the code page folds to another single-byte one.
        for (int c = 0x80; c < 0x100; ++c) {
            if (codePage.IsLeadByte(static_cast<unsigned char>(c))) continue;
            const std::string utf8 = codePage.ToUtf8(std::string(1, static_cast<char>(c)));
            const std::u16string units = Utf8ToUtf16(utf8);
            if (units.size() != 1) continue;
            const std::string back = codePage.FromUtf8(Utf16ToUtf8(std::u16string(1, s.lower[units[0]])));
            if (back.size() == 1 && static_cast<unsigned char>(back[0]) >= 0x80) s.ansiFold[c] = back[0];
        }
        for (char &c : s.ansiText) c = static_cast<char>(s.ansiFold[static_cast<unsigned char>(c)]);
        std::string folded(s.utf8Text.size(), '\0');
        FoldUtf8(reinterpret_cast<const unsigned char *>(s.utf8Text.data()), s.utf8Text.size(), s.lower, s.asciiFold,
                 reinterpret_cast<unsigned char *>(folded.data()));
        s.utf8Text = folded;
    } else if (!options.matchCase) {
        for (char &c : s.ansiText) c = AsciiLower(c);
        s.utf8Text = s.ansiText;
    }
    const bool hasLineEnd = options.text.find_first_of("\r\n") != std::string::npos;
    s.usable = !options.text.empty() && options.text.size() <= kMostSearchTextBytes && !hasLineEnd &&
               s.utf8Text.size() + 1 <= kHeadroom;
    buffer_.resize(kHeadroom + std::max(blockSize_, kBinaryProbeBytes));
}

FileSearcher::~FileSearcher() = default;

bool FileSearcher::Usable() const { return search_->usable; }

FileResult FileSearcher::Search(ByteReader &reader, const LineFound &onLine, const std::atomic<bool> *stop) {
    FileResult result;
    if (!search_->usable) return result;
    const auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };
    char *const start = buffer_.data() + kHeadroom;
    const std::size_t capacity = buffer_.size() - kHeadroom;
    long long read = Fill(reader, start, capacity);
    if (read < 0) return {FileVerdict::Unreadable, 0};
    std::size_t size = static_cast<std::size_t>(read);
    const TextEncoding marked = MarkedEncoding(std::string_view(start, size));
    const bool utf16 = marked == TextEncoding::Ucs2BigEndian || marked == TextEncoding::Ucs2LittleEndian;
    if (!utf16 && std::memchr(start, 0, std::min(size, kBinaryProbeBytes))) return {FileVerdict::Binary, 0};

    // The families the file may be in, and what each has found while it is
    // not known which one it is.
    std::vector<std::unique_ptr<LineMatcher>> matchers;
    std::optional<Family> family;  // known
    std::optional<Utf8Scan> scan;
    if (marked == TextEncoding::Ansi) {
        scan.emplace();
        if (search_->asciiText) {
            matchers.push_back(std::make_unique<LineMatcher>(*search_, Family::Ansi));
        } else {
            matchers.push_back(std::make_unique<LineMatcher>(*search_, Family::Ansi));
            matchers.push_back(std::make_unique<LineMatcher>(*search_, Family::Utf8));
        }
    } else {
        family = Family::Utf8;
        matchers.push_back(std::make_unique<LineMatcher>(*search_, Family::Utf8));
    }
    std::vector<std::vector<FoundLine>> held(matchers.size());
    std::vector<FoundLine> found;

    const auto show = [&](std::vector<FoundLine> &lines, Family shownAs) {
        for (const FoundLine &line : lines) onLine(line.line, ShownText(line, shownAs, codePage_));
        lines.clear();
    };
    // Once the file is known not to be UTF-8, only the ANSI reading is left.
    const auto settle = [&] {
        if (family || !scan || !scan->Rejected()) return;
        family = Family::Ansi;
        matchers.resize(1);
        held.resize(1);
        show(held[0], Family::Ansi);
    };
    const auto feedAll = [&](char *data, std::size_t count) {
        for (std::size_t i = 0; i < matchers.size(); ++i) {
            matchers[i]->Feed(data, count, family ? found : held[i]);
            if (family) show(found, *family);
        }
    };

    // UTF-16 text goes to the matcher as UTF-8; a unit cut by the block's end
    // (its odd byte, the first half of a surrogate pair) waits for the next.
    std::string carry;
    std::u16string units;
    const bool bigEndian = marked == TextEncoding::Ucs2BigEndian;
    const auto decode = [&](const char *bytes, std::size_t count, bool last) -> std::pair<char *, std::size_t> {
        carry.append(bytes, count);
        std::size_t whole = carry.size() / 2;
        units.resize(whole);
        for (std::size_t i = 0; i < whole; ++i) {
            const auto b0 = static_cast<unsigned char>(carry[2 * i]), b1 = static_cast<unsigned char>(carry[2 * i + 1]);
            units[i] = static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
        }
        if (!last && whole > 0 && units[whole - 1] >= 0xD800 && units[whole - 1] <= 0xDBFF) --whole;
        if (last && carry.size() % 2) {  // an odd last byte makes a unit with a zero byte, as Open does
            units.resize(whole + 1);
            const auto b = static_cast<unsigned char>(carry.back());
            units[whole] = static_cast<char16_t>(bigEndian ? b << 8 : b);
            ++whole;
            carry.push_back('\0');
        }
        const std::string text = Utf16ToUtf8(std::u16string_view(units.data(), whole));
        carry.erase(0, 2 * whole);
        decoded_.resize(kHeadroom + text.size());
        std::memcpy(decoded_.data() + kHeadroom, text.data(), text.size());
        return {decoded_.data() + kHeadroom, text.size()};
    };

    std::size_t skip = ByteOrderMark(marked).size();
    bool first = true;
    for (;;) {
        if (!first) {
            if (stopped()) return {FileVerdict::Stopped, 0};
            read = Fill(reader, start, capacity);
            if (read < 0) return {FileVerdict::Unreadable, 0};
            size = static_cast<std::size_t>(read);
        }
        first = false;
        const bool last = size < capacity;
        // The buffer in pieces of the block size (it is larger only for the binary check).
        for (std::size_t at = skip; at < size || (utf16 && last && at == size);) {
            const std::size_t piece = std::min(blockSize_, size - at);
            const bool lastPiece = last && at + piece == size;
            if (utf16) {
                const auto [text, count] = decode(start + at, piece, lastPiece);
                feedAll(text, count);
            } else {
                if (scan) {
                    scan->Feed(std::string_view(start + at, piece));
                    settle();
                }
                feedAll(start + at, piece);
            }
            at += piece;
            if (piece == 0) break;
        }
        skip = 0;
        if (last) break;
    }
    if (!family) family = scan->IsUtf8Text() ? Family::Utf8 : Family::Ansi;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < matchers.size(); ++i) {
        // The one reading that serves an ASCII text stands for either family.
        if (matchers[i]->GetFamily() == *family || matchers.size() == 1) chosen = i;
    }
    std::vector<FoundLine> &lines = held[chosen];
    matchers[chosen]->Finish(lines);
    show(lines, *family);
    result.matches = matchers[chosen]->Matches();
    return result;
}

std::vector<std::string> SplitFileTypes(std::string_view types) {
    std::vector<std::string> patterns;
    while (!types.empty()) {
        const std::size_t semicolon = types.find(';');
        std::string_view pattern = types.substr(0, semicolon);
        types = semicolon == std::string_view::npos ? std::string_view() : types.substr(semicolon + 1);
        while (!pattern.empty() && (pattern.front() == ' ' || pattern.front() == '\t')) pattern.remove_prefix(1);
        while (!pattern.empty() && (pattern.back() == ' ' || pattern.back() == '\t')) pattern.remove_suffix(1);
        if (!pattern.empty()) patterns.emplace_back(pattern);
    }
    return patterns;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") return true;
    // Greedy matching with one point to come back to: the last '*'.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool MatchesAnyFileType(const std::vector<std::string> &patterns, std::string_view name) {
    if (patterns.empty()) return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string &pattern) { return MatchesWildcard(pattern, name); });
}

bool IsSkippedFolder(std::string_view name) {
    for (std::string_view skipped : {".git", ".svn", ".hg"}) {
        if (name.size() == skipped.size() &&
            std::equal(name.begin(), name.end(), skipped.begin(), [](char a, char b) { return AsciiLower(a) == b; }))
            return true;
    }
    return false;
}

std::string SearchHeaderText(const FileSearchOptions &options, std::string_view folder, std::string_view types,
                             bool subfolders) {
    std::string text = "Searching for \"" + options.text + "\" in " + std::string(folder) + " (" +
                       std::string(types.empty() ? std::string_view("*") : types);
    if (subfolders) text += ", subfolders";
    if (options.matchCase) text += ", match case";
    if (options.wholeWord) text += ", whole word";
    return text + ")";
}

std::string ResultLineText(std::string_view path, std::uint64_t line, std::string_view text) {
    return std::string(path) + "(" + std::to_string(line) + "): " + std::string(text);
}

std::string SearchSummaryText(std::uint64_t matches, std::uint64_t files, std::uint64_t searched, double seconds) {
    char text[160];
    std::snprintf(text, sizeof(text), "%llu matches in %llu files (%llu files searched, %.2f s)",
                  static_cast<unsigned long long>(matches), static_cast<unsigned long long>(files),
                  static_cast<unsigned long long>(searched), seconds);
    return text;
}

std::string UnreadableFileText(std::string_view path, std::string_view reason) {
    return "Not read: " + std::string(path) + ": " + std::string(reason);
}

}  // namespace qf
