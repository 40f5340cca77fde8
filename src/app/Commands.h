// Command dispatch, the menu's greying rules and the language commands.
#pragma once

#include <functional>

namespace qf {

// Runs the handler of a command number; numbers without one do nothing. A
// command that arrives while another is still running (its dialog open) is
// refused with a beep.
void DispatchCommand(int command);

// Runs handler as a command unless one is running already; false when refused.
bool RunCommandAlone(const std::function<void()> &handler);
// Whether a command is running (its dialog or message box may be open).
bool CommandRunning();

// Decides which menu items are grey before the menu opens.
void UpdateMenuState();

// Has the new lexer style the whole text from the start, keeping the caret,
// the first visible line and the modified flag.
void RefreshText();

// Puts the check and radio marks, and the line-end items' greying, on the
// menu from the state record; part of UpdateMenuState.
void UpdateMenuMarks();

// Puts the recent files into File > Recent Files and greys it when empty.
void UpdateRecentFilesMenu();

}  // namespace qf
