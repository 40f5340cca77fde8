// Command dispatch, the menu's greying rules and the language commands.
#pragma once

namespace qf {

// Runs the handler of a command number; numbers without one do nothing.
void DispatchCommand(int command);

// Decides which menu items are grey before the menu opens.
void UpdateMenuState();

// Has the new lexer style the whole text from the start, keeping the caret,
// the first visible line and the modified flag.
void RefreshText();

bool IsMenuItemChecked(int command);

// Puts the recent files into File > Recent Files and greys it when empty.
void UpdateRecentFilesMenu();

}  // namespace qf
