// The status bar's field edges and texts, worked out from plain numbers so they
// can be checked without a window.
#pragma once
#include <array>
#include <cstdint>

#include "core/DocumentTypes.h"
#include "core/Dpi.h"

namespace qf {

inline constexpr int kStatusPartCount = 6;
inline constexpr int kStatusPartCaret = 0;      // "line: n  column: c"
inline constexpr int kStatusPartLength = 1;     // "ch: n"
inline constexpr int kStatusPartSelection = 2;  // "sel: n"
inline constexpr int kStatusPartOvertype = 5;   // " INS" / " OVR"

// Longest field text (a 64-bit number after the longest label) plus the zero.
inline constexpr int kStatusTextSize = 64;

// Right edges of the six fields for a bar whose client area is clientWidth
// pixels wide: a third for the caret, a sixth each for the length and the
// selection, and the last three fields pinned to the right end. The pinned
// distances are 96-DPI sizes scaled for `dpi`.
std::array<int, kStatusPartCount> StatusPartEdges(int clientWidth, int dpi = kBaseDpi);

// One text per encoding, whichever step writes it.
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

}  // namespace qf
