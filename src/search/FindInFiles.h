// Find in Files (Ctrl+Shift+F): the dialog, and the search it starts in the
// output window.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "search/FileSearch.h"
#include "tools/OutputWindow.h"

namespace qf {

// The Find in Files command: the dialog, then the search in the output window.
void FindInFiles();

// The dialog owned by `owner`; the search it asks for, or nothing when it was
// cancelled. Stores the folder, the file types and the switches on Find.
std::optional<OutputJob> AskForFileSearch(HWND owner);

inline constexpr char kFindInFilesCaption[] = "Find in Files";

// One search as the dialog asks for it.
struct FileSearchRequest {
    FileSearchOptions options;
    std::string folder;  // full, without a separator at its end (but for a drive's root)
    std::string types;   // ';'-separated wildcards; empty: every file
    bool subfolders = true;
};

// The search as the output window runs it: a first line saying what is
// searched where, a line per matching line, the summary, then the files that
// could not be read.
OutputJob FileSearchJob(FileSearchRequest request);

}  // namespace qf
