// Find and replace through the modeless common dialogs, and go to line.
#pragma once
#include <windows.h>
#include <commdlg.h>

namespace qf {

// Ctrl+F and Ctrl+H. One dialog at a time: while one is open it is brought
// forward, or replaced by the other kind when that is asked for.
void OpenFindDialog();
void OpenReplaceDialog();

// Registers the message the find dialogs send their owner ("commdlg_FindReplace").
void RegisterFindMessage();
// Every find message the main window receives (its last parameter is the
// request): Find Next / Previous, Replace, Replace All, or the dialog closing.
void HandleFindMessage(LPARAM request);

// One Find Next (FR_DOWN set) or Find Previous: selects the next match or
// beeps; never wraps around.
void SearchStep(const FINDREPLACEA &request);
// Replaces the selection, whatever it holds, with the replacement text.
void ReplaceSelection();
// Replaces every match in the document as one undo step; returns the count.
unsigned long ReplaceAll(const FINDREPLACEA &request);

// Ctrl+G: the modal Go to Line dialog.
void GoToLine();

}  // namespace qf
