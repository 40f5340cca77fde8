// Toggle Comment over the editor's selection.
#include "view/CommentToggle.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppState.h"
#include "core/QuietChanges.h"

namespace qf {

void ToggleCommentCommand() {
    const SciCall &sci = App().sci;
    const std::string_view comment = LineCommentFor(static_cast<int>(sci(SCI_GETLEXER)));
    if (comment.empty()) return;

    const sptr_t anchor = sci(SCI_GETANCHOR);
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    const sptr_t selStart = std::min(anchor, caret);
    const sptr_t selEnd = std::max(anchor, caret);
    const sptr_t firstLine = sci(SCI_LINEFROMPOSITION, selStart);
    sptr_t lastLine = sci(SCI_LINEFROMPOSITION, selEnd);
    // A selection that ends at a line's start does not take that line.
    const bool endsAtLineStart = lastLine > firstLine && selEnd == sci(SCI_POSITIONFROMLINE, lastLine);
    if (endsAtLineStart) lastLine--;

    // The lines are read in place: the editor gathers its text into one block
    // once, and nothing changes it until every edit has been decided.
    const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
    if (!text) return;
    std::vector<std::string_view> views;
    views.reserve(static_cast<std::size_t>(lastLine - firstLine + 1));
    for (sptr_t line = firstLine; line <= lastLine; line++) {
        const sptr_t start = sci(SCI_POSITIONFROMLINE, line);
        const sptr_t end = sci(SCI_GETLINEENDPOSITION, line);
        views.emplace_back(text + start, static_cast<std::size_t>(end - start));
    }
    const std::vector<LineEdit> edits = CommentToggleEdits(views, comment);
    if (edits.empty()) return;

    QuietChanges quiet;
    sci(SCI_BEGINUNDOACTION);
    // From the last line up, so the positions of the lines above stay as read.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        const sptr_t at = sci(SCI_POSITIONFROMLINE, firstLine + static_cast<sptr_t>(edit->line)) +
                          static_cast<sptr_t>(edit->column);
        sci(SCI_SETTARGETRANGE, at, at + static_cast<sptr_t>(edit->removed));
        sci(SCI_REPLACETARGET, edit->inserted.size(), edit->inserted.c_str());
        quiet.Changed();
    }
    sci(SCI_ENDUNDOACTION);

    if (selStart == selEnd) {
        // A bare caret keeps its place in the text of its line.
        const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, firstLine);
        std::size_t column = static_cast<std::size_t>(caret - lineStart);
        for (const LineEdit &edit : edits)
            if (edit.line == 0) column = ColumnAfterEdit(edit, column);
        const sptr_t position = lineStart + static_cast<sptr_t>(column);
        sci(SCI_SETSEL, position, position);
        return;
    }
    // The selection covers the same whole lines, keeping its direction.
    const sptr_t newStart = sci(SCI_POSITIONFROMLINE, firstLine);
    const sptr_t newEnd = endsAtLineStart ? sci(SCI_POSITIONFROMLINE, lastLine + 1) : sci(SCI_GETLINEENDPOSITION, lastLine);
    if (anchor > caret)
        sci(SCI_SETSEL, newEnd, newStart);
    else
        sci(SCI_SETSEL, newStart, newEnd);
}

}  // namespace qf
