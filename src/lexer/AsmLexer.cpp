// Colouring and folding of MASM and NASM sources: the "asm" lexer module.
#include "lexer/AsmLexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ILexer.h"
#include "Scintilla.h"
#include "SciLexer.h"

// Lexilla's headers rely on this order.
#include "WordList.h"
#include "LexAccessor.h"
#include "Accessor.h"
#include "CharacterSet.h"
#include "PropSetSimple.h"
#include "LexerModule.h"
#include "LexerBase.h"
#include "LexerSimple.h"

static_assert(qf::kAsmLexerId == SCLEX_ASM);

using Lexilla::Accessor;
using Lexilla::WordList;

namespace qf {
namespace {

// The component keeps the low five bits of a style for this lexer.
constexpr int kStyleMask = 31;

// The comment-directive state, between the word "comment" and the "*" that
// opens its block. It has no style of its own: its characters take style 14,
// and it shares that number so that a stretch starting after a line end styled
// 14 (the word "comment" ending a line) goes on searching for the "*".
constexpr int kCommentDirectiveState = AsmStyle::ExtInstruction;

// The style a word of keyword set n takes; earlier sets win.
constexpr int kKeywordStyles[] = {
    AsmStyle::CpuInstruction, AsmStyle::FpuInstruction, AsmStyle::Register,       AsmStyle::Directive,
    AsmStyle::DirectiveOperand, AsmStyle::ExtInstruction, AsmStyle::Preprocessor,
};
constexpr int kKeywordSets = static_cast<int>(std::size(kKeywordStyles));

// Words are looked up by at most this many characters.
constexpr size_t kMaxWordLength = 99;

constexpr bool IsAsciiLetterOrDigit(int ch) noexcept {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

constexpr bool IsDigit(int ch) noexcept { return ch >= '0' && ch <= '9'; }

constexpr int LowerCase(int ch) noexcept { return (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch; }

constexpr bool IsWordChar(int ch) noexcept {
    return IsAsciiLetterOrDigit(ch) || ch == '.' || ch == '?' || ch == '_';
}

// "%", "@" and "$" start a word but do not continue one, so "$$" is two words.
constexpr bool IsWordStart(int ch) noexcept {
    return IsWordChar(ch) || ch == '%' || ch == '@' || ch == '$';
}

constexpr bool IsOperator(int ch) noexcept {
    switch (ch) {
    case '*': case '/': case '-': case '+': case '(': case ')': case '=': case '^': case '[':
    case ']': case '<': case '&': case '>': case ',': case '|': case '~': case '%': case ':':
        return true;
    default:
        return false;
    }
}

// ---- Reading and styling the document in bulk ----
//
// The lexer reads the document a window at a time into a local buffer and
// writes styles a run at a time, rather than going through StyleContext one
// character (and several calls) at a time: on a big file this loop is most of
// the time the editor spends colouring. The per-position rules are those of
// the usual two-phase loop ("does the current state end here?", then "does a
// new state start here?"); the fast paths only pass over characters that no
// rule would act on.

using Scintilla::IDocument;

// Bytes of the document one window holds, and how far past (and before) a
// position the lexer may look: two characters for the colouriser, a fold
// word of 14 characters for the folder, one behind for the folder's word
// starts.
constexpr Sci_Position kWindowLength = 32768;
constexpr Sci_Position kLookAhead = 16;
constexpr Sci_Position kLookBehind = 1;

// A window of the document's text, in a buffer of the lexer's. Bytes outside
// the document read as 0, which is no character class of either pass (as
// SafeGetCharAt's defaults).
class TextWindow {
public:
    static constexpr Sci_Position kBufferLength = kLookBehind + kWindowLength + kLookAhead;
    using Buffer = std::array<unsigned char, kBufferLength>;

    TextWindow(IDocument &doc, Sci_Position documentLength, Buffer &buffer) noexcept
        : doc_(doc), documentLength_(documentLength), buffer_(buffer.data()) {}
    TextWindow(const TextWindow &) = delete;
    TextWindow &operator=(const TextWindow &) = delete;

    // Makes [position - kLookBehind, position + kWindowLength + kLookAhead) readable.
    void Load(Sci_Position position) noexcept {
        base_ = position - kLookBehind;
        const Sci_Position from = std::max<Sci_Position>(base_, 0);
        const Sci_Position to = std::min<Sci_Position>(base_ + kBufferLength, documentLength_);
        const Sci_Position filled = std::max<Sci_Position>(to - from, 0);
        std::memset(buffer_, 0, static_cast<size_t>(from - base_));
        if (filled > 0) {
            doc_.GetCharRange(reinterpret_cast<char *>(buffer_) + (from - base_), from, filled);
        }
        std::memset(buffer_ + (from - base_) + filled, 0, static_cast<size_t>(kBufferLength - (from - base_) - filled));
    }
    unsigned char At(Sci_Position position) const noexcept {
        assert(position >= base_ && position < base_ + kBufferLength);
        return buffer_[position - base_];
    }
    // The bytes from position on, as far as the window holds them.
    const unsigned char *From(Sci_Position position) const noexcept { return buffer_ + (position - base_); }
    Sci_Position Base() const noexcept { return base_; }

private:
    IDocument &doc_;
    const Sci_Position documentLength_;
    unsigned char *const buffer_;
    Sci_Position base_ = 0;
};

// Styles written in order from a start position, a run at a time, handed to
// the document in blocks gathered in a buffer of the lexer's.
class StyleWriter {
public:
    static constexpr Sci_Position kBlockLength = 16384;
    // Eight bytes of slack for the last store of a run.
    using Buffer = std::array<char, kBlockLength + 8>;

    StyleWriter(IDocument &doc, Sci_Position start, Buffer &block) : doc_(doc), block_(block.data()) {
        doc_.StartStyling(start);
    }
    StyleWriter(const StyleWriter &) = delete;
    StyleWriter &operator=(const StyleWriter &) = delete;

    void Fill(Sci_Position length, int style) {
        // Eight bytes a store: a run may write a few bytes past its end,
        // into the slack or over bytes the next run writes again.
        const uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(style & 0xFF);
        while (length > 0) {
            const Sci_Position room = kBlockLength - used_;
            const Sci_Position n = std::min(length, room);
            for (Sci_Position i = 0; i < n; i += 8) {
                std::memcpy(block_ + used_ + i, &pattern, sizeof(pattern));
            }
            used_ += n;
            length -= n;
            if (used_ == kBlockLength) {
                Flush();
            }
        }
    }
    void Flush() {
        if (used_ > 0) {
            doc_.SetStyles(used_, block_);
            used_ = 0;
        }
    }

private:
    IDocument &doc_;
    char *const block_;
    Sci_Position used_ = 0;
};

// ---- Keyword lookup ----

static_assert(std::endian::native == std::endian::little, "words are packed into 64-bit keys byte by byte");

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes with "A".."Z" lowered and every other byte kept, at once.
constexpr uint64_t LowerEight(uint64_t x) noexcept {
    const uint64_t low7 = x & ~kHighBits;
    const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3Full;  // high bit set where low7 >= 'A'
    const uint64_t aboveZ = low7 + 0x2525252525252525ull;    // high bit set where low7 > 'Z'
    const uint64_t upper = atLeastA & ~aboveZ & ~x & kHighBits;
    return x | (upper >> 2);
}
static_assert(LowerEight(0x5A41402F5B7A61C1ull) == 0x7A61402F5B7A61C1ull);

// The bytes [0, count) of an 8-byte load, the rest zero.
constexpr uint64_t KeepBytes(uint64_t x, size_t count) noexcept {
    return count >= 8 ? x : (x & ((uint64_t{1} << (8 * count)) - 1));
}

uint64_t Load8(const void *p) noexcept {
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// Words of up to 16 bytes are compared as two 64-bit keys; longer ones byte by byte.
constexpr size_t kShortWordLength = 16;

struct WordKey {
    uint64_t low = 0;
    uint64_t high = 0;
    size_t length = 0;
};

constexpr uint64_t KeyHash(const WordKey &key) noexcept {
    uint64_t hash = (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full) ^ key.length;
    return hash ^ (hash >> 29);
}

uint64_t LongWordHash(const unsigned char *word, size_t length) noexcept {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; i++) {
        hash = (hash ^ word[i]) * 1099511628211ull;
    }
    return hash ^ (hash >> 29);
}

// The seven keyword sets as one hash table from a word to the first set that
// holds it, plus the lists' prefix entries ("^abc" holds every word that
// starts with "abc"), so that a word is looked up once and not once per set.
// A word is compared as the colouriser lowers it, so entries with capitals
// simply never match, as in the lists themselves.
class KeywordTable {
public:
    explicit KeywordTable(WordList *keywordLists[]) {
        size_t count = 0;
        for (int set = 0; set < kKeywordSets; set++) {
            count += static_cast<size_t>(std::max(keywordLists[set]->Length(), 0));
        }
        // At most two thirds full, so that probes stay short.
        size_t capacity = 16;
        while (2 * capacity < 3 * count) {
            capacity *= 2;
        }
        entries_.assign(capacity, Entry{});
        mask_ = capacity - 1;
        for (int set = 0; set < kKeywordSets; set++) {
            const WordList &list = *keywordLists[set];
            for (int n = 0; n < list.Length(); n++) {
                const char *word = list.WordAt(n);
                const size_t length = std::strlen(word);
                if (word[0] == '^' && length - 1 <= kMaxWordLength) {
                    prefixes_.push_back({reinterpret_cast<const unsigned char *>(word) + 1, length - 1, set});
                }
                if (length <= kMaxWordLength) {
                    Insert(reinterpret_cast<const unsigned char *>(word), length, set);
                }
            }
        }
    }

    // The key of a short word as stored (no lowering).
    static WordKey ShortKey(const unsigned char *word, size_t length) noexcept {
        unsigned char padded[kShortWordLength] = {};
        std::memcpy(padded, word, length);
        return {Load8(padded), Load8(padded + 8), length};
    }

    // The first set holding a short word given by its lowered key, or kKeywordSets.
    int SetOfShort(const WordKey &key) const noexcept {
        int found = kKeywordSets;
        for (size_t index = KeyHash(key) & mask_; entries_[index].set >= 0; index = (index + 1) & mask_) {
            const Entry &entry = entries_[index];
            if (entry.key.low == key.low && entry.key.high == key.high && entry.key.length == key.length) {
                found = entry.set;
                break;
            }
        }
        if (!prefixes_.empty()) {
            unsigned char text[kShortWordLength];
            std::memcpy(text, &key.low, 8);
            std::memcpy(text + 8, &key.high, 8);
            found = PrefixSet(text, key.length, found);
        }
        return found;
    }

    // The same for a lowered word longer than 16 bytes.
    int SetOfLong(const unsigned char *word, size_t length) const noexcept {
        int found = kKeywordSets;
        const uint64_t hash = LongWordHash(word, length);
        for (size_t index = hash & mask_; entries_[index].set >= 0; index = (index + 1) & mask_) {
            const Entry &entry = entries_[index];
            if (entry.key.length == length && std::memcmp(entry.word, word, length) == 0) {
                found = entry.set;
                break;
            }
        }
        return PrefixSet(word, length, found);
    }

private:
    struct Entry {
        WordKey key;
        const unsigned char *word = nullptr;
        int set = -1;  // -1: an empty slot
    };
    struct Prefix {
        const unsigned char *text;
        size_t length;
        int set;
    };

    // A prefix entry of a set before the one found already wins.
    int PrefixSet(const unsigned char *word, size_t length, int found) const noexcept {
        for (const Prefix &prefix : prefixes_) {
            if (prefix.set >= found) {
                break;
            }
            if (prefix.length <= length && std::memcmp(prefix.text, word, prefix.length) == 0) {
                return prefix.set;
            }
        }
        return found;
    }

    void Insert(const unsigned char *word, size_t length, int set) {
        const bool isShort = length <= kShortWordLength;
        const WordKey key = isShort ? ShortKey(word, length) : WordKey{0, 0, length};
        const uint64_t hash = isShort ? KeyHash(key) : LongWordHash(word, length);
        size_t index = hash & mask_;
        for (; entries_[index].set >= 0; index = (index + 1) & mask_) {
            const Entry &entry = entries_[index];
            if (entry.key.length == length && std::memcmp(entry.word, word, length) == 0) {
                return;  // an earlier set holds it already
            }
        }
        entries_[index] = Entry{key, word, set};
    }

    std::vector<Entry> entries_;
    size_t mask_ = 0;
    std::vector<Prefix> prefixes_;
};

// ---- Colouring ----

// The colouriser's states as bits, and for each character the states in
// which it changes nothing: those characters are passed over in a tight
// loop. A backslash is never passed over (it may join two lines).
constexpr uint16_t StateBit(int state) noexcept { return static_cast<uint16_t>(1u << state); }

constexpr std::array<uint16_t, 256> kPassedOver = [] {
    std::array<uint16_t, 256> table{};
    for (int ch = 0; ch < 256; ch++) {
        if (ch == '\\') {
            continue;
        }
        uint16_t bits = 0;
        const bool lineEndChar = ch == '\n' || ch == '\r';
        const bool starts = ch == ';' || IsDigit(ch) || IsWordStart(ch) || ch == '"' || ch == '\'' || IsOperator(ch);
        if (!starts) bits |= StateBit(AsmStyle::Default);
        if (!lineEndChar) bits |= StateBit(AsmStyle::Comment);
        if (IsWordChar(ch)) bits |= static_cast<uint16_t>(StateBit(AsmStyle::Number) | StateBit(AsmStyle::Identifier));
        if (IsOperator(ch)) bits |= StateBit(AsmStyle::Operator);
        if (ch != '*') bits |= StateBit(AsmStyle::CommentBlock);
        if (!lineEndChar && ch != '"' && ch != '\'') bits |= static_cast<uint16_t>(StateBit(AsmStyle::String) | StateBit(AsmStyle::Character));
        table[static_cast<size_t>(ch)] = bits;
    }
    return table;
}();

// The state a character starts in the default state ("." is decided by the
// character after it); Default where it starts none.
constexpr std::array<uint8_t, 256> kStartState = [] {
    std::array<uint8_t, 256> table{};
    for (int ch = 0; ch < 256; ch++) {
        int state = AsmStyle::Default;
        if (ch == ';') state = AsmStyle::Comment;
        else if (IsDigit(ch)) state = AsmStyle::Number;
        else if (IsWordStart(ch)) state = AsmStyle::Identifier;
        else if (ch == '"') state = AsmStyle::String;
        else if (ch == '\'') state = AsmStyle::Character;
        else if (IsOperator(ch)) state = AsmStyle::Operator;
        table[static_cast<size_t>(ch)] = static_cast<uint8_t>(state);
    }
    return table;
}();

// What one lexer instance keeps from one stretch to the next: the buffers its
// colouring and folding read and write through, and the keyword table. Made
// afresh for every stretch, their hundred-odd KiB were a new block of memory
// each time, which the heap under Wine gave back to the system and took again:
// a fifth of the time the editor spent colouring a big text in slices.
struct LexerMemory {
    TextWindow::Buffer colourText;
    StyleWriter::Buffer styles;
    TextWindow::Buffer foldText;
    std::optional<KeywordTable> keywords;  // built at the first word after the lists change
};

class Colouriser {
public:
    Colouriser(IDocument &doc, Sci_Position start, Sci_Position end, int state, WordList *keywordLists[],
               LexerMemory &memory)
        : text_(doc, doc.Length(), memory.colourText), styles_(doc, start, memory.styles), doc_(doc),
          start_(start), end_(end), keywordLists_(keywordLists), keywords_(memory.keywords), state_(state),
          segmentStart_(start) {}

    void Run() {
        bool scanningDirective = false;  // inside the search for the "*" after "comment", across windows
        Sci_Position p = start_;
        while (p < end_) {
            text_.Load(p);
            const Sci_Position limit = std::min(end_, p + kWindowLength);
            if (scanningDirective) {
                scanningDirective = false;
                if (!ScanCommentDirective(p, limit)) {
                    scanningDirective = p < end_;
                    continue;
                }
                if (state_ == AsmStyle::Default) {
                    StartToken(p);
                }
                p++;
            }
            while (p < limit) {
                // Pass over what changes nothing in this state.
                if (state_ < 16) {
                    const uint16_t bit = StateBit(state_);
                    const unsigned char *s = text_.From(p);
                    const unsigned char *const stop = text_.From(limit);
                    while (s < stop && (kPassedOver[*s] & bit)) {
                        s++;
                    }
                    p += s - text_.From(p);
                    if (p >= limit) {
                        break;
                    }
                }
                const unsigned char ch = text_.At(p);

                // A backslash before a line end joins the next line to this
                // one: the line end is passed over unseen and the state goes on.
                if (ch == '\\') {
                    const unsigned char next = text_.At(p + 1);
                    if (next == '\n' || next == '\r') {
                        p += (next == '\r' && text_.At(p + 2) == '\n') ? 3 : 2;
                        // A string is cut at each line start, so that turning
                        // it into style 13 at its line end recolours only the
                        // part on that line.
                        if ((state_ == AsmStyle::String || state_ == AsmStyle::Character) && p < end_) {
                            SetState(p, state_);
                        }
                        continue;
                    }
                }

                // Does the current state end here?
                switch (state_) {
                case AsmStyle::Default:
                    break;
                case AsmStyle::Operator:
                case AsmStyle::Number:
                    SetState(p, AsmStyle::Default);
                    break;
                case AsmStyle::Identifier:
                    EndWord(p);
                    break;
                case kCommentDirectiveState:
                    if (!ScanCommentDirective(p, limit)) {
                        scanningDirective = p < end_;
                        continue;
                    }
                    break;
                case AsmStyle::CommentBlock:
                    if (ch == '*') {
                        ForwardSetDefault(p);
                        continue;
                    }
                    break;
                case AsmStyle::Comment:
                    if (AtLineEnd(p)) {
                        SetState(p, AsmStyle::Default);
                    }
                    break;
                case AsmStyle::String:
                case AsmStyle::Character: {
                    const unsigned char closing = state_ == AsmStyle::String ? '"' : '\'';
                    const unsigned char next = text_.At(p + 1);
                    if (ch == '\\' && (next == '"' || next == '\'' || next == '\\')) {
                        // An escaped quote or backslash stays inside.
                        p += 2;
                        continue;
                    }
                    if (ch == closing) {
                        ForwardSetDefault(p);
                        continue;
                    }
                    if (AtLineEnd(p)) {
                        state_ = AsmStyle::StringEol;
                        ForwardSetDefault(p);
                        continue;
                    }
                    break;
                }
                default:
                    // A start style this lexer never leaves (a keyword's, say,
                    // when a stretch begins inside a word): the rest takes it.
                    p = end_;
                    continue;
                }

                // Does a new state start here? The character that ended a
                // token is looked at again, so "mov," gives the word and then
                // the operator.
                if (state_ == AsmStyle::Default) {
                    StartToken(p);
                }
                p++;
            }
        }
        SetState(end_, state_);
        styles_.Flush();
    }

private:
    // Colours [segment start, position) with the current state and moves to a new one.
    void SetState(Sci_Position position, int state) {
        if (position > segmentStart_) {
            styles_.Fill(position - segmentStart_, state_);
            segmentStart_ = position;
        }
        state_ = state;
    }

    // The current state takes the character at p too; the one after it is
    // looked at only for a new state, and the loop goes on after that.
    void ForwardSetDefault(Sci_Position &p) {
        SetState(p + 1, AsmStyle::Default);
        if (p + 1 < end_) {
            StartToken(p + 1);
        }
        p += 2;
    }

    bool AtLineEnd(Sci_Position p) const noexcept {
        const unsigned char ch = text_.At(p);
        return ch == '\n' || (ch == '\r' && text_.At(p + 1) != '\n');
    }

    void StartToken(Sci_Position p) {
        const unsigned char ch = text_.At(p);
        int state = kStartState[ch];
        if (ch == '.' && IsDigit(text_.At(p + 1))) {
            state = AsmStyle::Number;
        }
        if (state != AsmStyle::Default) {
            SetState(p, state);
        }
    }

    // The text after "comment" up to the "*" that opens the block; only "*"
    // delimits and a line end gives up the search. False when the window ends
    // first (p is then its limit); else p is where the search stopped, in the
    // state that follows.
    bool ScanCommentDirective(Sci_Position &p, Sci_Position limit) {
        while (p < limit && text_.At(p) != '*' && !AtLineEnd(p)) {
            p++;
        }
        if (p >= limit) {
            return false;
        }
        SetState(p, text_.At(p) == '*' ? AsmStyle::CommentBlock : AsmStyle::Default);
        return true;
    }

    // The word that ends at p takes the style of the first keyword set that
    // holds it; the word "comment" opens the comment directive. Words are
    // looked up by their first 99 bytes, lowered.
    void EndWord(Sci_Position p) {
        const size_t length = static_cast<size_t>(std::min<Sci_Position>(p - segmentStart_, kMaxWordLength));
        // The word's bytes and at least 16 more readable after its start.
        unsigned char copy[kMaxWordLength + kShortWordLength];
        const unsigned char *word = nullptr;
        if (segmentStart_ >= text_.Base()) {
            word = text_.From(segmentStart_);
        } else {
            std::memset(copy, 0, sizeof(copy));
            doc_.GetCharRange(reinterpret_cast<char *>(copy), segmentStart_, static_cast<Sci_Position>(length));
            word = copy;
        }
        if (!keywords_) {
            keywords_.emplace(keywordLists_);
        }
        int set = kKeywordSets;
        bool isComment = false;
        if (length <= kShortWordLength) {
            const WordKey key{LowerEight(KeepBytes(Load8(word), length)),
                              LowerEight(length > 8 ? KeepBytes(Load8(word + 8), length - 8) : 0), length};
            set = keywords_->SetOfShort(key);
            isComment = key.low == kCommentKey.low && length == kCommentKey.length;
        } else {
            unsigned char lowered[kMaxWordLength];
            for (size_t i = 0; i < length; i++) {
                lowered[i] = static_cast<unsigned char>(LowerCase(word[i]));
            }
            set = keywords_->SetOfLong(lowered, length);
        }
        if (set < kKeywordSets) {
            state_ = kKeywordStyles[set];
        }
        SetState(p, AsmStyle::Default);
        if (isComment) {
            state_ = text_.At(p) == '*' ? AsmStyle::CommentBlock : kCommentDirectiveState;
        }
    }

    static inline const WordKey kCommentKey =
        KeywordTable::ShortKey(reinterpret_cast<const unsigned char *>("comment"), 7);

    TextWindow text_;
    StyleWriter styles_;
    IDocument &doc_;
    const Sci_Position start_;
    const Sci_Position end_;
    WordList **keywordLists_;
    std::optional<KeywordTable> &keywords_;
    int state_;
    Sci_Position segmentStart_;
};

void ColouriseAsmDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList *keywordLists[],
                     LexerMemory &memory, Accessor &styler) {
    const Sci_Position documentLength = styler.Length();
    const Sci_Position start = static_cast<Sci_Position>(startPos);
    if (length <= 0 || start < 0 || start >= documentLength) {
        return;
    }
    // The stretch ends where the caller says: a word still open there keeps
    // style 5 until a character follows it.
    const Sci_Position end = std::min(start + length, documentLength);

    // An unclosed string ended at the line before; it does not reach into this one.
    int state = initStyle & kStyleMask;
    if (state == AsmStyle::StringEol) {
        state = AsmStyle::Default;
    }
    Colouriser colouriser(*styler.MultiByteAccess(), start, end, state, keywordLists, memory);
    colouriser.Run();
}

// ---- Folding ----

enum class FoldKind { None, Open, If, Else, Close, Break };

struct FoldWord {
    std::string_view word;
    FoldKind kind;
};

// Words of directives (style 9) that fold the assembler's own blocks.
constexpr FoldWord kBlockWords[] = {
    {"proc", FoldKind::Open},    {"struct", FoldKind::Open},  {"macro", FoldKind::Open},
    {"union", FoldKind::Open},   {".while", FoldKind::Open},  {".repeat", FoldKind::Open},
    {".if", FoldKind::If},       {".elseif", FoldKind::Else}, {".else", FoldKind::Else},
    {"endp", FoldKind::Close},   {"endm", FoldKind::Close},   {"ends", FoldKind::Close},
    {".until", FoldKind::Close}, {".endw", FoldKind::Close},  {".endif", FoldKind::Close},
    {".break", FoldKind::Break},
};

// Conditional-assembly words (styles 9 and 15).
constexpr FoldWord kConditionalWords[] = {
    {"ifdef", FoldKind::Open},      {"if", FoldKind::Open},          {"ifidn", FoldKind::Open},
    {"ifndef", FoldKind::Open},     {"ife", FoldKind::Open},         {"else", FoldKind::Else},
    {"elseif", FoldKind::Else},     {"elseifdef", FoldKind::Else},   {"elseifndef", FoldKind::Else},
    {"endif", FoldKind::Close},
};

// Repeat words (styles 9 and 15) open a level that the block word "endm" closes.
constexpr std::string_view kRepeatWords[] = {"repeat", "while", "forc", "for"};
static_assert(kRepeatWords[0].back() == 't' && kRepeatWords[1].back() == 'e' && kRepeatWords[2].back() == 'c' &&
                  kRepeatWords[3].back() == 'r',
              "each repeat word is known by its last letter");

// First letters of the words of each table: most directive text is passed
// over without reading a fold word.
constexpr bool CanStartBlockWord(int ch) noexcept {
    return ch == '.' || ch == 'p' || ch == 's' || ch == 'm' || ch == 'u' || ch == 'e';
}
constexpr bool CanStartRepeatWord(int ch) noexcept { return ch == 'r' || ch == 'w' || ch == 'f'; }
constexpr bool CanStartConditionalWord(int ch) noexcept { return ch == 'i' || ch == 'e'; }

template <size_t N>
FoldKind KindOf(const FoldWord (&table)[N], std::string_view word) noexcept {
    for (const FoldWord &entry : table) {
        if (entry.word == word) {
            return entry.kind;
        }
    }
    return FoldKind::None;
}

static_assert([] {
    for (const FoldWord &entry : kBlockWords) {
        if (!CanStartBlockWord(entry.word.front())) return false;
    }
    for (const FoldWord &entry : kConditionalWords) {
        if (!CanStartConditionalWord(entry.word.front())) return false;
    }
    for (const std::string_view word : kRepeatWords) {
        if (!CanStartRepeatWord(word.front())) return false;
    }
    return true;
}(), "a fold word starts with a letter its table's filter lets through");

bool IsRepeatWord(std::string_view word) noexcept {
    return std::find(std::begin(kRepeatWords), std::end(kRepeatWords), word) != std::end(kRepeatWords);
}

constexpr bool IsFoldWordChar(int ch) noexcept { return IsAsciiLetterOrDigit(ch) || ch == '.' || ch == '_'; }


constexpr size_t kMaxFoldWordLength = 14;


// The run of fold word characters at the start of text, lower-cased and cut
// to 14 characters.
class FoldWordText {
public:
    explicit FoldWordText(const unsigned char *text) noexcept {
        while (length_ < kMaxFoldWordLength && IsFoldWordChar(text[length_])) {
            text_[length_] = static_cast<char>(LowerCase(text[length_]));
            length_++;
        }
    }
    std::string_view View() const noexcept { return {text_, length_}; }

private:
    char text_[kMaxFoldWordLength] = {};
    size_t length_ = 0;
};

// Fold levels: bits 0-11 the line's own level and the flags as the component
// reads them, bits 16-31 the level after the line (a signed 16-bit number),
// this lexer's own record from which the next call resumes.
constexpr int LevelAfter(int storedLevel) noexcept {
    return static_cast<int16_t>(static_cast<uint32_t>(storedLevel) >> 16);
}

// Unbalanced text can carry a level below 0 or past the level field; the
// line's own level is held to the field and the level after it to its 16
// bits, so that neither spills into the flags or into each other.
constexpr int EncodeLevel(int levelUse, int levelNext) noexcept {
    const uint32_t own = static_cast<uint32_t>(std::clamp(levelUse, 0, SC_FOLDLEVELNUMBERMASK));
    const uint32_t after = static_cast<uint32_t>(levelNext) & 0xFFFFu;
    return static_cast<int>(own | (after << 16));
}

struct FoldOptions {
    bool compact;
    bool comment;
    bool atElse;
    bool conditional;
    bool repeat;
};

// The folder's character classes, one table lookup per character. Most
// characters are none of the starts, and their style is never read.
enum FoldClass : uint8_t {
    kFoldWordCharClass = 1,
    kSpaceClass = 2,
    kBlockStartClass = 4,        // can start a block word
    kRepeatStartClass = 8,       // can start a repeat word
    kConditionalStartClass = 16, // can start a conditional word
    kStarClass = 32,             // "*" opens and closes a comment block
    kLineEndCharClass = 64,      // "\r" and "\n"
    kVisibleClass = 128,         // anything but a blank
};

constexpr std::array<uint8_t, 256> kFoldClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int ch = 0; ch < 256; ch++) {
        const int lower = LowerCase(ch);
        uint8_t c = 0;
        if (IsFoldWordChar(ch)) c |= kFoldWordCharClass;
        if (ch == ' ' || (ch >= 0x09 && ch <= 0x0d)) c |= kSpaceClass;
        if (CanStartBlockWord(lower)) c |= kBlockStartClass;
        if (CanStartRepeatWord(lower)) c |= kRepeatStartClass;
        if (CanStartConditionalWord(lower)) c |= kConditionalStartClass;
        if (ch == '*') c |= kStarClass;
        if (ch == '\r' || ch == '\n') c |= kLineEndCharClass;
        if (!(c & kSpaceClass)) c |= kVisibleClass;
        classes[static_cast<size_t>(ch)] = c;
    }
    return classes;
}();

constexpr uint8_t FoldClassOf(int ch) noexcept { return kFoldClasses[static_cast<unsigned char>(ch)]; }

// Every fold word, and for each lower-case first letter the fold words that
// start with it: a word that is none of them changes no level, and the style
// at it need not be read.
constexpr std::array<std::string_view, std::size(kBlockWords) + std::size(kConditionalWords) + std::size(kRepeatWords)>
    kAllFoldWords = [] {
        std::array<std::string_view, std::size(kBlockWords) + std::size(kConditionalWords) + std::size(kRepeatWords)>
            words{};
        size_t n = 0;
        for (const FoldWord &entry : kBlockWords) words[n++] = entry.word;
        for (const FoldWord &entry : kConditionalWords) words[n++] = entry.word;
        for (const std::string_view word : kRepeatWords) words[n++] = word;
        return words;
    }();

static_assert([] {
    for (const std::string_view word : kAllFoldWords) {
        if (word.empty() || word.size() >= kMaxFoldWordLength) return false;
    }
    return true;
}(), "a fold word is shorter than the 14 characters a word is cut to, so it must be a whole run");

constexpr size_t kMaxWordsPerLetter = 12;

struct FoldWordsOfLetter {
    uint16_t lengths = 0;  // a bit for each length of these words
    uint8_t count = 0;
    uint8_t index[kMaxWordsPerLetter] = {};
};

constexpr std::array<FoldWordsOfLetter, 256> kFoldWordsByLetter = [] {
    std::array<FoldWordsOfLetter, 256> table{};
    for (size_t n = 0; n < kAllFoldWords.size(); n++) {
        FoldWordsOfLetter &letter = table[static_cast<unsigned char>(kAllFoldWords[n].front())];
        letter.index[letter.count++] = static_cast<uint8_t>(n);
        letter.lengths = static_cast<uint16_t>(letter.lengths | (1u << kAllFoldWords[n].size()));
    }
    return table;
}();

// Whether text[0, length) is, lower-cased, the given word.
inline bool EqualsLowered(const unsigned char *text, size_t length, std::string_view word) noexcept {
    if (length != word.size()) {
        return false;
    }
    for (size_t i = 0; i < length; i++) {
        if (LowerCase(text[i]) != static_cast<unsigned char>(word[i])) {
            return false;
        }
    }
    return true;
}

inline bool IsAnyFoldWord(const unsigned char *text, size_t length) noexcept {
    const FoldWordsOfLetter &letter = kFoldWordsByLetter[static_cast<unsigned char>(LowerCase(text[0]))];
    if (length >= 16 || !(letter.lengths & (1u << length))) {
        return false;
    }
    for (size_t n = 0; n < letter.count; n++) {
        if (EqualsLowered(text, length, kAllFoldWords[letter.index[n]])) {
            return true;
        }
    }
    return false;
}

class Folder {
public:
    Folder(IDocument &doc, Accessor &styler, const FoldOptions &options, Sci_Position start, Sci_Position end,
           TextWindow::Buffer &buffer)
        : text_(doc, styler.Length(), buffer), doc_(doc), styler_(styler), options_(options),
          documentLength_(styler.Length()), start_(start), end_(end) {
        line_ = styler.GetLine(start);
        levelCurrent_ = (line_ > 0) ? LevelAfter(styler.LevelAt(line_ - 1)) : SC_FOLDLEVELBASE;
        levelNext_ = levelCurrent_;
        levelElse_ = levelCurrent_;
    }

    void Run() {
        // Only a few places can change a level: a fold word in a directive
        // (a repeat word also inside a word) and a comment block's "*". Fold
        // words are rare, so a word is matched against them from the text
        // first, and the style, which costs a call into the document, is read
        // only for a match, at "*" and at the first position.
        Sci_Position i = start_;
        while (i < end_) {
            text_.Load(i);
            const Sci_Position limit = std::min(end_, i + kWindowLength);
            if (i == start_) {
                Consider(i);
            }
            const unsigned char *s = text_.From(i);
            const unsigned char *const stop = text_.From(limit);
            while (s < stop) {
                // Blanks, operators and the like only make a line visible.
                uint8_t seen = 0;
                uint8_t cls = 0;
                while (s < stop && !((cls = kFoldClasses[*s]) & (kFoldWordCharClass | kStarClass | kLineEndCharClass))) {
                    seen |= cls;
                    s++;
                }
                if (seen & kVisibleClass) {
                    visible_ = true;
                }
                if (s >= stop) {
                    break;
                }
                const Sci_Position position = i + (s - text_.From(i));
                if (cls & kFoldWordCharClass) {
                    const Sci_Position after = PassWord(position, limit);
                    visible_ = true;
                    s += after - position;
                    continue;
                }
                if (cls & kStarClass) {
                    if (options_.comment && position != start_) {
                        Consider(position);
                    }
                    visible_ = true;
                } else if (*s == '\n' || s[1] != '\n') {
                    EndLine();
                }
                s++;
            }
            i = limit;
        }
        // The document's last character ends its line too, so that a last
        // line without a line break still gets its level.
        if (end_ == documentLength_) {
            const unsigned char last = text_.At(documentLength_ - 1);
            if (last != '\n' && last != '\r') {
                EndLine();
            }
        }
    }

private:
    // Passes over the fold word characters from i (not beyond limit), giving
    // each position that holds a fold word its turn; returns where they end.
    Sci_Position PassWord(Sci_Position i, Sci_Position limit) {
        // The run's end as far as a fold word could reach; a run that goes on
        // past what the window holds is longer than any fold word.
        const unsigned char *const begin = text_.From(i);
        const unsigned char *const held = text_.From(limit + kLookAhead - 1);
        const unsigned char *s = begin;
        while (s < held && (kFoldClasses[*s] & kFoldWordCharClass)) {
            s++;
        }
        const Sci_Position runEnd = i + (s - begin);
        const Sci_Position passEnd = std::min(runEnd, limit);
        if (s == held) {
            return passEnd;
        }

        // A fold word at a word start.
        const bool firstInside = FoldClassOf(text_.At(i - 1)) & kFoldWordCharClass;
        if (i != start_ && !firstInside && IsAnyFoldWord(begin, static_cast<size_t>(runEnd - i))) {
            Consider(i);
        }
        // A repeat word inside a word: it must end the run, and its last
        // letter tells which one it could be. The first position is inside a
        // word when the run began in an earlier window.
        if (options_.repeat && runEnd - i >= 3) {
            const std::string_view *word = nullptr;
            switch (LowerCase(text_.At(runEnd - 1))) {
            case 't': word = &kRepeatWords[0]; break;
            case 'e': word = &kRepeatWords[1]; break;
            case 'c': word = &kRepeatWords[2]; break;
            case 'r': word = &kRepeatWords[3]; break;
            default: break;
            }
            if (word) {
                const Sci_Position k = runEnd - static_cast<Sci_Position>(word->size());
                if ((k > i || (k == i && firstInside && i != start_)) && k < passEnd && text_.At(k - 1) != '.' &&
                    EqualsLowered(text_.From(k), word->size(), *word)) {
                    Consider(k);
                }
            }
        }
        return passEnd;
    }

    int StyleAt(Sci_Position position) const {
        // Styles outside the document read as 0.
        return (position >= 0 && position < documentLength_) ? static_cast<unsigned char>(doc_.StyleAt(position)) : 0;
    }

    // What the character at i does to the levels.
    void Consider(Sci_Position i) {
        const int ch = text_.At(i);
        const int chPrev = text_.At(i - 1);
        const uint8_t cls = FoldClassOf(ch);
        const bool wordStart = !(FoldClassOf(chPrev) & kFoldWordCharClass);
        if (!((cls & (kBlockStartClass | kConditionalStartClass | kRepeatStartClass | kStarClass)) || i == start_)) {
            return;
        }
        const bool wordCandidate = wordStart && (cls & (kBlockStartClass | kConditionalStartClass | kRepeatStartClass));
        // A repeat word is looked for even inside a directive.
        const bool innerRepeat = !wordStart && (cls & kRepeatStartClass) && chPrev != '.' && options_.repeat;
        const bool comment = options_.comment && ((cls & kStarClass) || i == start_);
        if (!(wordCandidate || innerRepeat || comment)) {
            return;
        }
        FoldKind block = FoldKind::None;
        FoldKind conditional = FoldKind::None;
        bool repeat = false;
        if (wordCandidate || innerRepeat) {
            const FoldWordText word(text_.From(i));
            if (wordCandidate && (cls & kBlockStartClass)) block = KindOf(kBlockWords, word.View());
            if (wordCandidate && (cls & kConditionalStartClass)) conditional = KindOf(kConditionalWords, word.View());
            repeat = (cls & kRepeatStartClass) && IsRepeatWord(word.View());
        }
        if (block == FoldKind::None && conditional == FoldKind::None && !repeat && !comment) {
            return;
        }

        // Fold words count only in directives.
        const int style = StyleAt(i);
        const bool inDirective = style == AsmStyle::Directive || style == AsmStyle::Preprocessor;
        if (style == AsmStyle::Directive) {
            switch (block) {
            case FoldKind::Open:
                levelNext_++;
                break;
            case FoldKind::If:
                // The ".if" of a ".break .if" line guards the break and opens nothing.
                if (breakPending_) {
                    breakPending_ = false;
                } else {
                    levelElse_ = std::min(levelElse_, levelNext_);
                    levelNext_++;
                }
                break;
            case FoldKind::Else:
                levelElse_ = levelNext_ - 1;
                break;
            case FoldKind::Close:
                levelNext_--;
                break;
            case FoldKind::Break:
                breakPending_ = true;
                break;
            case FoldKind::None:
                break;
            }
        }

        if (options_.repeat && inDirective && repeat) {
            levelNext_++;
        }

        if (comment && style == AsmStyle::CommentBlock) {
            if (StyleAt(i - 1) != AsmStyle::CommentBlock) {
                levelNext_++;
            }
            if (ch == '*' && StyleAt(i + 1) != AsmStyle::CommentBlock) {
                levelNext_--;
            }
        }

        if (options_.conditional && inDirective) {
            switch (conditional) {
            case FoldKind::Open:
                levelNext_++;
                break;
            case FoldKind::Else:
                if (options_.atElse) {
                    levelElse_ = levelNext_ - 1;
                }
                break;
            case FoldKind::Close:
                levelNext_--;
                break;
            default:
                break;
            }
        }
    }

    void EndLine() {
        const int levelUse = (options_.atElse && levelElse_ < levelCurrent_) ? levelElse_ : levelCurrent_;
        int level = EncodeLevel(levelUse, levelNext_);
        if (!visible_ && options_.compact) {
            level |= SC_FOLDLEVELWHITEFLAG;
        }
        if (levelUse < levelNext_) {
            level |= SC_FOLDLEVELHEADERFLAG;
        }
        if (level != styler_.LevelAt(line_)) {
            styler_.SetLevel(line_, level);
        }
        line_++;
        // Resume exactly as a later call reading this line's record would.
        levelCurrent_ = LevelAfter(level);
        levelNext_ = levelCurrent_;
        levelElse_ = levelCurrent_;
        visible_ = false;
        breakPending_ = false;
    }

    TextWindow text_;
    IDocument &doc_;
    Accessor &styler_;
    const FoldOptions options_;
    const Sci_Position documentLength_;
    const Sci_Position start_;
    const Sci_Position end_;
    Sci_Position line_ = 0;
    int levelCurrent_ = SC_FOLDLEVELBASE;
    int levelNext_ = SC_FOLDLEVELBASE;
    int levelElse_ = SC_FOLDLEVELBASE;
    bool visible_ = false;
    bool breakPending_ = false;
};

void FoldAsmDoc(Sci_PositionU startPos, Sci_Position length, LexerMemory &memory, Accessor &styler) {
    const FoldOptions options{
        styler.GetPropertyInt("fold.compact", 1) != 0,
        styler.GetPropertyInt("fold.comment") != 0,
        styler.GetPropertyInt("fold.at.else") != 0,
        styler.GetPropertyInt("fold.at.conditional.assembly") != 0,
        styler.GetPropertyInt("fold.at.repeat.block") != 0,
    };
    const Sci_Position documentLength = styler.Length();
    const Sci_Position start = static_cast<Sci_Position>(startPos);
    if (length <= 0 || start < 0 || start >= documentLength) {
        return;
    }
    const Sci_Position end = std::min<Sci_Position>(start + length, documentLength);
    Folder folder(*styler.MultiByteAccess(), styler, options, start, end, memory.foldText);
    folder.Run();
}

const char *const kAsmWordListDescriptions[] = {
    "CPU instructions",      "FPU instructions",        "Registers", "Directives", "Directive operands",
    "Extended instructions", "Preprocessor directives", nullptr,
};

// The module's lexer: the simple lexer's properties and keyword lists, with
// its memory kept for the next stretch.
class AsmLexer final : public Lexilla::LexerSimple {
public:
    AsmLexer() : LexerSimple(&asmLexerModule), memory_(std::make_unique<LexerMemory>()) {}

    Sci_Position SCI_METHOD WordListSet(int n, const char *wl) override {
        // The table points into the lists' words.
        memory_->keywords.reset();
        return LexerSimple::WordListSet(n, wl);
    }
    void SCI_METHOD Lex(Sci_PositionU startPos, Sci_Position length, int initStyle, IDocument *pAccess) override {
        Accessor styler(pAccess, &props);
        ColouriseAsmDoc(startPos, length, initStyle, keyWordLists, *memory_, styler);
        styler.Flush();
    }
    void SCI_METHOD Fold(Sci_PositionU startPos, Sci_Position length, int, IDocument *pAccess) override {
        if (!props.GetInt("fold")) {
            return;
        }
        Accessor styler(pAccess, &props);
        // From the line before, as every simple lexer folds: a deletion may
        // have left that line's level wrong.
        const Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
        if (line > 0) {
            const Sci_Position earlier = styler.LineStart(line - 1);
            length += static_cast<Sci_Position>(startPos) - earlier;
            startPos = static_cast<Sci_PositionU>(earlier);
        }
        FoldAsmDoc(startPos, length, *memory_, styler);
        styler.Flush();
    }

private:
    std::unique_ptr<LexerMemory> memory_;
};

Scintilla::ILexer5 *CreateAsmLexer() { return new AsmLexer(); }

}  // namespace

const Lexilla::LexerModule asmLexerModule(kAsmLexerId, CreateAsmLexer, kAsmLexerName, kAsmWordListDescriptions);

}  // namespace qf
