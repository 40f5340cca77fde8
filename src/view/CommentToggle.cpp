// Toggle Comment's rules.
#include "view/CommentToggle.h"

#include <algorithm>
#include <limits>

namespace qf {

namespace {

// Counts leading spaces and tabs, one byte each, so a tab and two spaces before the text give 3;
// the count equals the line's length when nothing else follows.
std::size_t Indentation(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    return i;
}

bool IsBlankLine(std::string_view line) { return Indentation(line) == line.size(); }

}  // namespace

std::string_view LineCommentFor(int lexerId) {
    switch (lexerId) {
    case 34: return ";";   // the assembly lexer
    case 3: return "//";   // C, C++ and resource scripts
    case 8: return "'";    // Visual Basic
    default: return {};
    }
}

// A first pass finds the smallest indentation and whether every non-blank line is commented, and a
// second builds the edits. With "//", the line "  // a" gets an edit that removes 3 bytes at
// column 2, leaving "  a"; the uncommented lines "  a" and "    b" both get "// " at column 2.
std::vector<LineEdit> CommentToggleEdits(const std::vector<std::string_view> &lines, std::string_view comment) {
    std::vector<LineEdit> edits;
    if (comment.empty()) return edits;
    bool allCommented = true;
    bool anyText = false;
    std::size_t smallest = std::numeric_limits<std::size_t>::max();
    for (std::string_view line : lines) {
        if (IsBlankLine(line)) continue;
        anyText = true;
        const std::size_t indent = Indentation(line);
        smallest = std::min(smallest, indent);
        // substr stops at the line's end, so a line shorter than the comment counts as
        // uncommented.
        if (line.substr(indent, comment.size()) != comment) allCommented = false;
    }
    if (!anyText) return edits;
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string_view line = lines[i];
        if (IsBlankLine(line)) continue;
        if (allCommented) {
            const std::size_t indent = Indentation(line);
            std::size_t removed = comment.size();
            // At most one space after the comment is taken, and only when it is there.
            if (indent + removed < line.size() && line[indent + removed] == ' ') removed++;
            edits.push_back({i, indent, removed, {}});
        } else {
            edits.push_back({i, smallest, 0, std::string(comment) + " "});
        }
    }
    return edits;
}

// A column before the edit stays. One inside the removed bytes moves to the end of the inserted
// text. One after the edit shifts by the difference, so removing 3 bytes at column 2 moves column
// 7 to 4.
std::size_t ColumnAfterEdit(const LineEdit &edit, std::size_t column) {
    if (column < edit.column) return column;
    if (column < edit.column + edit.removed) return edit.column + edit.inserted.size();
    return column - edit.removed + edit.inserted.size();
}

}  // namespace qf
