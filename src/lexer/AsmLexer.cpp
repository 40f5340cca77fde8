// Colouring and folding of MASM and NASM sources: the "asm" lexer module.
#include "lexer/AsmLexer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ILexer.h"
#include "Scintilla.h"
#include "SciLexer.h"

// Lexilla's headers rely on this order.
#include "WordList.h"
#include "LexAccessor.h"
#include "Accessor.h"
#include "StyleContext.h"
#include "CharacterSet.h"
#include "LexerModule.h"

static_assert(qf::kAsmLexerId == SCLEX_ASM);

using Lexilla::Accessor;
using Lexilla::StyleContext;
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

// The word just scanned has ended at the current character: give it the style
// of the first keyword set that holds it, and open the comment directive.
void EndWord(StyleContext &sc, WordList *keywordLists[]) {
    char word[kMaxWordLength + 1];
    sc.GetCurrentLowered(word, sizeof(word));
    for (int set = 0; set < kKeywordSets; set++) {
        if (keywordLists[set]->InList(word)) {
            sc.ChangeState(kKeywordStyles[set]);
            break;
        }
    }
    sc.SetState(AsmStyle::Default);
    if (std::strcmp(word, "comment") == 0) {
        sc.SetState(kCommentDirectiveState);
        if (sc.ch == '*') {
            sc.SetState(AsmStyle::CommentBlock);
        }
    }
}

// A string or character string: an escaped quote or backslash stays inside,
// the closing quote ends it, a line end leaves it unclosed.
void ContinueQuoted(StyleContext &sc, int closingQuote) {
    if (sc.ch == '\\' && (sc.chNext == '"' || sc.chNext == '\'' || sc.chNext == '\\')) {
        sc.Forward();
    } else if (sc.ch == closingQuote) {
        sc.ForwardSetState(AsmStyle::Default);
    } else if (sc.atLineEnd) {
        sc.ChangeState(AsmStyle::StringEol);
        sc.ForwardSetState(AsmStyle::Default);
    }
}

void ColouriseAsmDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList *keywordLists[],
                     Accessor &styler) {
    const Sci_PositionU documentLength = static_cast<Sci_PositionU>(styler.Length());
    if (length <= 0 || startPos >= documentLength) {
        return;
    }
    // The stretch ends where the caller says, not one past the document's end
    // as StyleContext would run: a word still open there keeps style 5 until a
    // character follows it.
    const Sci_PositionU stretchEnd = std::min(startPos + static_cast<Sci_PositionU>(length), documentLength);

    // An unclosed string ended at the line before; it does not reach into this one.
    if ((initStyle & kStyleMask) == AsmStyle::StringEol) {
        initStyle = AsmStyle::Default;
    }
    StyleContext sc(startPos, stretchEnd - startPos, initStyle, styler, static_cast<char>(kStyleMask));

    for (; sc.currentPos < stretchEnd; sc.Forward()) {
        // Cut a string run at each line start, so that turning it into style 13
        // at its line end recolours only the part on that line.
        if (sc.atLineStart && (sc.state == AsmStyle::String || sc.state == AsmStyle::Character)) {
            sc.SetState(sc.state);
        }

        // A backslash before a line end joins the next line to this one: the
        // line end is passed over unseen and the current state goes on.
        if (sc.ch == '\\' && (sc.chNext == '\n' || sc.chNext == '\r')) {
            sc.Forward();
            if (sc.ch == '\r' && sc.chNext == '\n') {
                sc.Forward();
            }
            continue;
        }

        // Does the current state end here?
        switch (sc.state) {
        case AsmStyle::Operator:
            if (!IsOperator(sc.ch)) {
                sc.SetState(AsmStyle::Default);
            }
            break;
        case AsmStyle::Number:
            if (!IsWordChar(sc.ch)) {
                sc.SetState(AsmStyle::Default);
            }
            break;
        case AsmStyle::Identifier:
            if (!IsWordChar(sc.ch)) {
                EndWord(sc, keywordLists);
            }
            break;
        case kCommentDirectiveState:
            // The text after "comment" up to the "*" that opens the block; only
            // "*" delimits, and a line end gives up the search.
            while (sc.ch != '*' && !sc.atLineEnd) {
                sc.Forward();
            }
            sc.SetState(sc.ch == '*' ? AsmStyle::CommentBlock : AsmStyle::Default);
            break;
        case AsmStyle::CommentBlock:
            if (sc.ch == '*') {
                sc.ForwardSetState(AsmStyle::Default);
            }
            break;
        case AsmStyle::Comment:
            if (sc.atLineEnd) {
                sc.SetState(AsmStyle::Default);
            }
            break;
        case AsmStyle::String:
            ContinueQuoted(sc, '"');
            break;
        case AsmStyle::Character:
            ContinueQuoted(sc, '\'');
            break;
        default:
            break;
        }

        // Does a new state start here? The character that ended a token is
        // looked at again, so "mov," gives the word and then the operator.
        if (sc.state == AsmStyle::Default) {
            if (sc.ch == ';') {
                sc.SetState(AsmStyle::Comment);
            } else if (IsDigit(sc.ch) || (sc.ch == '.' && IsDigit(sc.chNext))) {
                sc.SetState(AsmStyle::Number);
            } else if (IsWordStart(sc.ch)) {
                sc.SetState(AsmStyle::Identifier);
            } else if (sc.ch == '"') {
                sc.SetState(AsmStyle::String);
            } else if (sc.ch == '\'') {
                sc.SetState(AsmStyle::Character);
            } else if (IsOperator(sc.ch)) {
                sc.SetState(AsmStyle::Operator);
            }
        }
    }
    sc.Complete();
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

constexpr int LowerCase(int ch) noexcept { return (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch; }

constexpr size_t kMaxFoldWordLength = 14;


// The run of fold word characters that begins at a position, lower-cased and
// cut to 14 characters; empty when that character is none.
class FoldWordAt {
public:
    FoldWordAt(Accessor &styler, Sci_Position position) noexcept {
        while (length_ < kMaxFoldWordLength) {
            const int ch = LowerCase(static_cast<unsigned char>(styler.SafeGetCharAt(position + length_, ' ')));
            if (!IsFoldWordChar(ch)) {
                break;
            }
            text_[length_++] = static_cast<char>(ch);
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
        classes[static_cast<size_t>(ch)] = c;
    }
    return classes;
}();

constexpr uint8_t FoldClassOf(int ch) noexcept { return kFoldClasses[static_cast<unsigned char>(ch)]; }

void FoldAsmDoc(Sci_PositionU startPos, Sci_Position length, int /*initStyle*/, WordList * /*keywordLists*/[],
                Accessor &styler) {
    if (!styler.GetPropertyInt("fold")) {
        return;
    }
    const FoldOptions options{
        styler.GetPropertyInt("fold.compact", 1) != 0,
        styler.GetPropertyInt("fold.comment") != 0,
        styler.GetPropertyInt("fold.at.else") != 0,
        styler.GetPropertyInt("fold.at.conditional.assembly") != 0,
        styler.GetPropertyInt("fold.at.repeat.block") != 0,
    };

    const Sci_Position documentLength = styler.Length();
    const Sci_Position start = static_cast<Sci_Position>(startPos);
    if (length <= 0 || start >= documentLength) {
        return;
    }
    const Sci_Position end = std::min<Sci_Position>(start + length, documentLength);

    // Styles outside the document read as 0, characters as a blank.
    auto styleAt = [&](Sci_Position position) {
        return (position >= 0 && position < documentLength) ? styler.StyleIndexAt(position) : 0;
    };

    Sci_Position line = styler.GetLine(start);
    int levelCurrent = (line > 0) ? LevelAfter(styler.LevelAt(line - 1)) : SC_FOLDLEVELBASE;
    int levelNext = levelCurrent;
    int levelElse = levelCurrent;
    bool visible = false;
    bool breakPending = false;

    // Only a few characters can change a level: fold words start with a few
    // letters (repeat words also inside a word), and a comment block begins
    // and ends at "*" (the colouriser opens one only there, so a run of its
    // style starts with "*" unless it began before the stretch). The style,
    // which costs a call into the document, is read just for those.
    int chPrev = static_cast<unsigned char>(styler.SafeGetCharAt(start - 1, ' '));
    for (Sci_Position i = start; i < end; i++) {
        const int ch = static_cast<unsigned char>(styler[i]);
        const uint8_t cls = FoldClassOf(ch);
        const bool wordStart = !(FoldClassOf(chPrev) & kFoldWordCharClass);

        if ((cls & (kBlockStartClass | kConditionalStartClass | kRepeatStartClass | kStarClass)) || i == start) {
            const bool wordCandidate = wordStart && (cls & (kBlockStartClass | kConditionalStartClass | kRepeatStartClass));
            // A repeat word is looked for even inside a directive.
            const bool innerRepeat = !wordStart && (cls & kRepeatStartClass) && chPrev != '.' && options.repeat;
            const bool comment = options.comment && ((cls & kStarClass) || i == start);
            if (wordCandidate || innerRepeat || comment) {
                const int style = styleAt(i);
                const bool inDirective = style == AsmStyle::Directive || style == AsmStyle::Preprocessor;
                // Fold words count only in directives, so the word is read only there.
                FoldKind block = FoldKind::None;
                FoldKind conditional = FoldKind::None;
                bool repeat = false;
                if (inDirective && (wordCandidate || innerRepeat)) {
                    const FoldWordAt word(styler, i);
                    if (wordCandidate && (cls & kBlockStartClass)) block = KindOf(kBlockWords, word.View());
                    if (wordCandidate && (cls & kConditionalStartClass)) conditional = KindOf(kConditionalWords, word.View());
                    repeat = (cls & kRepeatStartClass) && IsRepeatWord(word.View());
                }

                if (style == AsmStyle::Directive) {
                    switch (block) {
                    case FoldKind::Open:
                        levelNext++;
                        break;
                    case FoldKind::If:
                        // The ".if" of a ".break .if" line guards the break and opens nothing.
                        if (breakPending) {
                            breakPending = false;
                        } else {
                            levelElse = std::min(levelElse, levelNext);
                            levelNext++;
                        }
                        break;
                    case FoldKind::Else:
                        levelElse = levelNext - 1;
                        break;
                    case FoldKind::Close:
                        levelNext--;
                        break;
                    case FoldKind::Break:
                        breakPending = true;
                        break;
                    case FoldKind::None:
                        break;
                    }
                }

                if (options.repeat && inDirective && repeat) {
                    levelNext++;
                }

                if (comment && style == AsmStyle::CommentBlock) {
                    if (styleAt(i - 1) != AsmStyle::CommentBlock) {
                        levelNext++;
                    }
                    if (ch == '*' && styleAt(i + 1) != AsmStyle::CommentBlock) {
                        levelNext--;
                    }
                }

                if (options.conditional && inDirective) {
                    switch (conditional) {
                    case FoldKind::Open:
                        levelNext++;
                        break;
                    case FoldKind::Else:
                        if (options.atElse) {
                            levelElse = levelNext - 1;
                        }
                        break;
                    case FoldKind::Close:
                        levelNext--;
                        break;
                    default:
                        break;
                    }
                }
            }
        }

        if (!(cls & kSpaceClass)) {
            visible = true;
        }

        // The document's last character ends its line too, so that a last
        // line without a line break still gets its level.
        const bool atLineEnd = ch == '\n' || (ch == '\r' && styler.SafeGetCharAt(i + 1, ' ') != '\n') ||
                               i == documentLength - 1;
        if (atLineEnd) {
            const int levelUse = (options.atElse && levelElse < levelCurrent) ? levelElse : levelCurrent;
            int level = EncodeLevel(levelUse, levelNext);
            if (!visible && options.compact) {
                level |= SC_FOLDLEVELWHITEFLAG;
            }
            if (levelUse < levelNext) {
                level |= SC_FOLDLEVELHEADERFLAG;
            }
            if (level != styler.LevelAt(line)) {
                styler.SetLevel(line, level);
            }
            line++;
            // Resume exactly as a later call reading this line's record would.
            levelCurrent = LevelAfter(level);
            levelNext = levelCurrent;
            levelElse = levelCurrent;
            visible = false;
            breakPending = false;
        }

        chPrev = ch;
    }
}

const char *const kAsmWordListDescriptions[] = {
    "CPU instructions",      "FPU instructions",        "Registers", "Directives", "Directive operands",
    "Extended instructions", "Preprocessor directives", nullptr,
};

}  // namespace

const Lexilla::LexerModule asmLexerModule(kAsmLexerId, ColouriseAsmDoc, kAsmLexerName, FoldAsmDoc,
                                          kAsmWordListDescriptions);

}  // namespace qf
