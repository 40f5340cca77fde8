// Tab conversions of a whole text: where the tabs and the runs of spaces are,
// and what the text becomes. The window side applies the same runs to the
// editor as one undoable edit.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/DocumentTypes.h"

namespace qf {

// A piece of text that one conversion step replaces.
struct TextRun {
    std::size_t position;
    std::size_t length;
};

// Every tab becomes `width` spaces wherever it stands (no padding to a tab
// stop). A width below 1 converts nothing.
std::vector<TextRun> TabRuns(std::string_view text, int width);
std::string TabsAsSpaces(int width);

// Runs of exactly `width` spaces, taken left to right without overlapping,
// wherever they stand: 2n spaces are two runs, n + r spaces one run and r
// spaces left alone. A width below 1 converts nothing.
std::vector<TextRun> SpaceRuns(std::string_view text, int width);

// The text with every run replaced by `replacement`; runs in ascending order.
std::string ReplaceRuns(std::string_view text, const std::vector<TextRun> &runs, std::string_view replacement);

}  // namespace qf
