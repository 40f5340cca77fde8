// New, Open, Save, Save As, dropped and command-line files, the
// unsaved-changes question and the window title.
#pragma once
#include <string>

namespace qf {

enum class TitleMode {
    Path = 0,      // "Quillforge - <path>", which becomes the title text
    Modified = 1,  // the title text and " *"
    Plain = 2,     // the title text alone
};
void UpdateTitle(TitleMode mode);

// The unsaved-changes question. True: go on. False: the user cancelled, or
// chose to save and the save did not happen.
bool AskToSave();

void NewDocument();
void OpenDocument();
void SaveCommand();
// Returns true when the document was written under the chosen name.
bool SaveAsCommand();
void OpenCommandLineFile();
void OpenDroppedFileName(const std::string &path);

// Opens path without asking: the road shared by the Open dialog, a drop and
// the command line.
void OpenFileAtPath(const std::string &path);

// The file-type list of the Open dialog (pairs of zero-ended texts), which
// other dialogs that choose a file offer too.
const char *OpenDialogFilter();

inline constexpr char kAskToSaveText[] = "Do you want to save the current file ?";
inline constexpr char kAskToSaveCaption[] = "Text is Changed";

}  // namespace qf
