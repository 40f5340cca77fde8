// Help while typing in the editor: Complete Word (Ctrl+Space), Complete While
// Typing, the parameter tip of a call and the tip over a name or a number.
#pragma once

#include <cstddef>
#include <string>

#include "Scintilla.h"

namespace qf {

// The editor's list and tip options and the mouse's resting time; reads the
// stored "Complete While Typing". Run once the editor and the settings are there.
void SetUpAssist();

// Ctrl+Space: the list of the names that begin with the word before the
// caret (the document's and its includes' symbols, then the language's
// keywords); a single one is inserted at once.
void CompleteWord();

// Settings > Complete While Typing: switched and stored at once.
void ToggleCompleteWhileTyping();

// The editor's notices the help reacts to: a character typed, the caret
// moved, the list's own notices, the mouse resting and moving on.
void HandleAssistNotification(const SCNotification &notification);

// What the help showed last, for tests: the list as handed to the editor,
// and the tip with the bytes it highlights (none: both 0).
struct ShownTip {
    bool parameters = false;  // a parameter tip (otherwise a tip over a name or number)
    std::string text;
    std::size_t highlightStart = 0;
    std::size_t highlightEnd = 0;
};
const std::string &LastCompletionList();
const ShownTip &LastTip();
// How many times the mouse came to rest over the editor.
unsigned long long MouseRests();

}  // namespace qf
