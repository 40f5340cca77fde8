// The status bar's field edges and texts, worked out from plain numbers so they
// can be checked without a window.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/DocumentTypes.h"
#include "core/Dpi.h"

namespace qf {

inline constexpr int kStatusPartCount = 6;
inline constexpr int kStatusPartCaret = 0;      // "line: n  column: c"
inline constexpr int kStatusPartLength = 1;     // "ch: n"
inline constexpr int kStatusPartSelection = 2;  // "sel: n"
inline constexpr int kStatusPartEol = 3;        // the line-end convention
inline constexpr int kStatusPartEncoding = 4;   // the encoding
inline constexpr int kStatusPartOvertype = 5;   // " INS" / " OVR"

// Longest field text (a 64-bit number after the longest label) plus the zero.
inline constexpr int kStatusTextSize = 64;

// Right edges of the six fields for a bar whose client area is clientWidth
// pixels wide: a third for the caret, a sixth each for the length and the
// selection, and the last three fields pinned to the right end. The pinned
// distances are 96-DPI sizes scaled for `dpi`.
std::array<int, kStatusPartCount> StatusPartEdges(int clientWidth, int dpi = kBaseDpi);

// One text per line-end convention and per encoding.
const char *EolStatusText(EolMode mode);
const char *EncodingStatusText(TextEncoding encoding);
const char *OvertypeStatusText(bool overtype);

// What the editor tells about the caret; positions are byte offsets.
struct CaretReading {
    std::int64_t line = 0;              // 0-based line of the caret (the selection's moving end)
    std::int64_t charsBeforeCaret = 0;  // characters between the line's start and the caret
    std::int64_t selectionStart = 0;
    std::int64_t selectionEnd = 0;
    std::int64_t length = 0;            // the document's length in bytes
};

struct StatusText {
    char text[kStatusTextSize] = {};
};

// The three caret fields: 1-based line and column, selection length in bytes,
// document length in bytes. No allocation: this runs on every caret move.
struct CaretFieldTexts {
    StatusText caret;
    StatusText selection;
    StatusText length;
};
CaretFieldTexts FormatCaretFields(const CaretReading &reading);

// What the caret's column asks the editor about its text; positions are byte
// offsets, and each answer costs what its range holds.
class CharacterCounts {
public:
    // The characters in [from, to).
    virtual std::int64_t Between(std::int64_t from, std::int64_t to) const = 0;
    // The position that many characters after from; from or less when the
    // text ends first.
    virtual std::int64_t Advance(std::int64_t from, std::int64_t characters) const = 0;
    virtual bool StartsCharacter(std::int64_t position) const = 0;

protected:
    ~CharacterCounts() = default;
};

// Where the caret is, and since when its text may have changed.
struct CaretPlace {
    std::int64_t text = 0;  // names the text and its code page: another one counts afresh
    std::int64_t lineStart = 0;
    std::int64_t caret = 0;
    // The lowest position where the text changed since the previous count
    // (the largest number: nowhere).
    std::int64_t changedFrom = std::numeric_limits<std::int64_t>::max();
};

// The characters between a line's start and the caret. Counted from the
// line's start every time, a key at the end of a line of ten million
// characters would count all of them; so a count leaves a mark every
// kColumnMarkCharacters characters along the line, and the next one counts on
// from the nearest mark before the caret that the text has not changed
// before. A caret move or a key on a line counted once costs at most a
// stretch between two marks.
inline constexpr std::int64_t kColumnMarkCharacters = 16384;
class ColumnCounter {
public:
    std::int64_t CharactersBefore(const CharacterCounts &editor, const CaretPlace &place);
    void Forget();

private:
    struct Mark {
        std::int64_t position;
        std::int64_t characters;  // from the line's start
    };
    std::vector<Mark> marks_;  // by position
    std::int64_t text_ = -1;
    std::int64_t lineStart_ = -1;
};

}  // namespace qf
