// New, Open, Save, Save As, dropped and command-line files, the
// unsaved-changes question and the modified mark.
#pragma once
#include <string>

#include "core/DocumentTypes.h"

namespace qf {

// The unsaved-changes question. True: go on. False: the user cancelled, or
// chose to save and the save did not happen.
bool AskToSave();

void NewDocument();
void OpenDocument();
void SaveCommand();
// Returns true when the document was written under the chosen name.
bool SaveAsCommand();
void OpenCommandLineFile();
// File > Reload: reads the file again, asking first when the document is modified.
void ReloadCommand();
// Reads the file again in place without asking: the caret's line and the
// first visible line are kept. False when it could not be read (the user was
// told).
bool ReloadFromDisk();
// Looks whether another program changed or removed the file since the user
// last saw it, and asks what to do. Does nothing while a modal dialog or
// message box of the editor is open: its closing re-enables the frame, which
// checks again then.
void CheckFileOnDisk();
// Remembers what the file looks like now, under the document's name, or the
// stamp taken of path (before its bytes were read).
void RememberFileStamp();
void RememberFileStamp(const std::string &path, const FileStamp &stamp);
// The user was asked about the file as it is now (and said no): the check
// does not ask about it again.
void NoteChangeAsked();
// Before a Save onto the document's own file: true to go on; false when the
// file changed since the user last saw it and the user chose not to save over it.
bool ConfirmSaveOverChange();
// After a change was answered, or the file was seen gone: the text no longer
// matches the file, so Save must write it.
void MarkModified();
// A dropped file: the unsaved-changes question first, as for Open.
void OpenDroppedFileName(const std::string &path);

// Where a name to open comes from. A chosen file (Open dialog, drop) that is
// not there is reported and changes nothing; a name on the command line of a
// file that does not exist yet starts an empty document of that name.
enum class FileOrigin { Chosen, CommandLine };

// Opens path without asking: the road shared by the Open dialog, a drop and
// the command line. The name is used whole, however long.
void OpenFileAtPath(const std::string &path, FileOrigin origin);

// The file-type list of the Open dialog (pairs of zero-ended texts), which
// other dialogs that choose a file offer too.
const char *OpenDialogFilter();

inline constexpr char kAskToSaveText[] = "Do you want to save the current file ?";
inline constexpr char kAskToSaveCaption[] = "Text is Changed";

}  // namespace qf
