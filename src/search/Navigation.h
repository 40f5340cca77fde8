// Matching brace, Go to Symbol, Go to Definition, the include files around
// the document and the way back after a jump.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "search/IncludeIndex.h"
#include "search/NavigationHistory.h"

namespace qf {

// Ctrl+B moves the caret to the brace matching the one at or before it;
// Ctrl+Shift+B (select) selects both braces and what lies between, the caret
// at the matching one. Without a brace that has a match: a beep.
void GoToMatchingBrace(bool select);

// Ctrl+Shift+O: the Go to Symbol dialog; with "Include files" checked it
// lists the include files' symbols after the document's.
void GoToSymbol();

// F12. On an include line: opens the file it names (the unsaved-changes
// question first), or a beep and "include not found: name". Otherwise: the
// earliest definition of the word at the caret in the document, else the
// first in the include files (opening that file), else a beep and "not
// defined here: name" ("still reading include files" while the index is
// being built).
void GoToDefinition();

// Selects the name at that line and byte offset, unfolding and scrolling the
// line into view.
void ShowSymbolAt(std::size_t line, std::size_t column, std::size_t length);

// Opens path (unless it is the document's file) with the unsaved-changes
// question first, then shows the name at line and column. False when the
// user cancelled or the file could not be opened.
bool OpenFileAtSymbol(const std::string &path, std::size_t line, std::size_t column, std::size_t length);

// ---- The include index ----

// Builds the index of the document's include files again on the worker
// thread: after a load, a Save and an Include Folders change. The window
// never waits for it.
void StartIncludeIndex();
// The index as far as it is read now.
std::shared_ptr<const IncludeIndexSnapshot> IncludeIndexNow();
// Waits until the index is built (tests and benchmarks); false on timeout.
bool WaitForIncludeIndex(std::chrono::milliseconds timeout);
// The file system as the include rules see it (the program's file names).
const IncludeFileSystem &IncludeFiles();
// Where include files are looked for: the stored list and INCLUDE.
IncludeSearchPath CurrentIncludeSearchPath();
// Posted to the frame when a build of the index has ended (WM_APP + 0x135).
inline constexpr unsigned kIncludeIndexBuiltMessage = 0x8000 + 0x135;
// The frame's note once the index is built: says once per document when the
// limits left files out. True when it set a note.
bool NoteIncludeIndexBuilt();

// Settings > Include Folders: the stored list in one edit box; OK stores it
// and builds the index again.
void ShowIncludeFoldersDialog();

// ---- The way back ----

// Put at the start of a jump (Go to Definition, an include opened, Go to
// Symbol, Go to Line, an error line, a recent file): when it ends, the place
// before it becomes the way back if the caret or the file changed.
class JumpRecord {
public:
    JumpRecord();
    ~JumpRecord();
    JumpRecord(const JumpRecord &) = delete;
    JumpRecord &operator=(const JumpRecord &) = delete;

private:
    NavigationPlace from_;
};

// Alt+Left and Alt+Right: to the place before the last jump and back again.
// A place whose file is gone is skipped with a beep; another file is opened
// as Open does, question first.
void NavigateBack();
void NavigateForward();
// A new frame window starts without a way back.
void ForgetNavigationHistory();

}  // namespace qf
