// Toggle Comment's rules over a block of lines. No window is needed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// The line comment of the language the lexer colours (by the editor's lexer
// number): ";" for assembly, "//" for C, C++ and resource scripts, "'" for
// Visual Basic; empty without a lexer.
std::string_view LineCommentFor(int lexerId);

// One change to one line: remove `removed` bytes at `column`, then insert
// `inserted` there.
struct LineEdit {
    std::size_t line;  // index into the lines given
    std::size_t column;
    std::size_t removed;
    std::string inserted;
};

// The edits that toggle the comment over the lines. When every non-blank line
// starts, after its indentation, with the comment, it is removed with one
// space after it; otherwise the comment and a space are inserted in every
// non-blank line at the smallest indentation (counted in characters) of those
// lines. Blank lines are never changed; all-blank lines give no edit.
std::vector<LineEdit> CommentToggleEdits(const std::vector<std::string_view> &lines, std::string_view comment);

// Where a byte offset in a line lands after the line's edit.
std::size_t ColumnAfterEdit(const LineEdit &edit, std::size_t column);

}  // namespace qf

namespace qf {

// Ctrl+Q in the editor: toggles the line comment over the selection's lines
// (or the caret's line) as one undo step; nothing without a language.
void ToggleCommentCommand();

}  // namespace qf
