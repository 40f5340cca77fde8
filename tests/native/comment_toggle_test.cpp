// Toggle Comment over lines: per language, mixed, blank and indented lines.
#include <gtest/gtest.h>

#include "view/CommentToggle.h"

using namespace qf;

namespace {

// Applies the edits to the lines, as the editor command does.
std::vector<std::string> Toggled(std::vector<std::string> lines, std::string_view comment) {
    // The views point into `lines`, which stays unchanged while the edits are computed. The edits
    // are applied to the separate copy `out`.
    std::vector<std::string_view> views(lines.begin(), lines.end());
    const std::vector<LineEdit> edits = CommentToggleEdits(views, comment);
    std::vector<std::string> out = lines;
    // Each edit replaces `removed` bytes at its column with `inserted`, on the line it names.
    for (const LineEdit &edit : edits) out[edit.line].replace(edit.column, edit.removed, edit.inserted);
    return out;
}

}  // namespace

TEST(CommentToggle, LineCommentPerLanguage) {
    EXPECT_EQ(LineCommentFor(34), ";");
    EXPECT_EQ(LineCommentFor(3), "//");
    EXPECT_EQ(LineCommentFor(8), "'");
    // Language 0 has no line comment. The empty string makes toggling do nothing.
    EXPECT_EQ(LineCommentFor(0), "");
}

TEST(CommentToggle, Table) {
    struct Case {
        const char *what;
        std::string comment;
        std::vector<std::string> before, after;
    };
    // The comment goes at the smallest indentation of the non-blank lines, followed by one space,
    // and blank lines stay as they are. Only when every non-blank line is already commented are
    // the comments removed, each with at most one following space.
    const Case cases[] = {
        {"asm: comments at the smallest indentation", ";",
         {"    mov eax, 1", "        ret", "", "  \t"},
         {"    ; mov eax, 1", "    ;     ret", "", "  \t"}},
        {"asm: all commented, one space removed", ";",
         {"    ; mov eax, 1", "    ;ret", "", "\t;  nop"},
         {"    mov eax, 1", "    ret", "", "\t nop"}},
        {"mixed lines are commented, even the commented one", ";",
         {"; done", "todo"},
         {"; ; done", "; todo"}},
        {"c", "//", {"int x;", "  // y"}, {"// int x;", "//   // y"}},
        {"c uncomment", "//", {"  // int x;", "  //y"}, {"  int x;", "  y"}},
        {"vb", "'", {"Dim a", "  Dim b"}, {"' Dim a", "'   Dim b"}},
        {"only blank lines: nothing", ";", {"", "   "}, {"", "   "}},
        {"no language: nothing", "", {"mov eax, 1"}, {"mov eax, 1"}},
        {"a comment that is the whole line", "//", {"//"}, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Toggled(c.before, c.comment), c.after);
    }
}

TEST(CommentToggle, TogglingTwiceGivesTheLinesBack) {
    const std::vector<std::string> lines = {"    mov eax, 1", "", "        ret", "\tnop"};
    // Commenting and then uncommenting restores the lines for each of the three comment strings.
    for (const char *comment : {";", "//", "'"}) EXPECT_EQ(Toggled(Toggled(lines, comment), comment), lines);
}

TEST(CommentToggle, CaretColumnFollowsTheEdit) {
    // The edit fields are line, column, removed and inserted. Caret columns before the edit stay
    // put, and those at or after it shift by the inserted length, so 4 becomes 6.
    const LineEdit insert{0, 4, 0, "; "};
    EXPECT_EQ(ColumnAfterEdit(insert, 2), 2u);
    EXPECT_EQ(ColumnAfterEdit(insert, 4), 6u);
    EXPECT_EQ(ColumnAfterEdit(insert, 9), 11u);
    // A caret inside the removed span lands on the edit column, so 5 becomes 4. One after the span
    // moves back by 2, so 9 becomes 7.
    const LineEdit remove{0, 4, 2, ""};
    EXPECT_EQ(ColumnAfterEdit(remove, 3), 3u);
    EXPECT_EQ(ColumnAfterEdit(remove, 5), 4u);
    EXPECT_EQ(ColumnAfterEdit(remove, 9), 7u);
}
