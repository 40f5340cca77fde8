// Matching brace, Go to Symbol and Go to Definition.
#pragma once

#include <cstddef>

namespace qf {

// Ctrl+B moves the caret to the brace matching the one at or before it;
// Ctrl+Shift+B (select) selects both braces and what lies between, the caret
// at the matching one. Without a brace that has a match: a beep.
void GoToMatchingBrace(bool select);

// Ctrl+Shift+O: the Go to Symbol dialog.
void GoToSymbol();

// F12: the earliest definition of the word at the caret, or a beep and
// "not defined here: name" for the status bar.
void GoToDefinition();

// Selects the name at that line and byte offset, unfolding and scrolling the
// line into view.
void ShowSymbolAt(std::size_t line, std::size_t column, std::size_t length);

}  // namespace qf
