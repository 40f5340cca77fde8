// Find in Files (Ctrl+Shift+F): the dialog, and the search it starts in the
// output window.
#pragma once
#include <windows.h>

#include <optional>

#include "tools/OutputWindow.h"

namespace qf {

// The Find in Files command: the dialog, then the search in the output window.
void FindInFiles();

// The dialog owned by `owner`; the search it asks for, or nothing when it was
// cancelled. Stores the folder, the file types and the switches on Find.
std::optional<OutputJob> AskForFileSearch(HWND owner);

inline constexpr char kFindInFilesCaption[] = "Find in Files";

}  // namespace qf
