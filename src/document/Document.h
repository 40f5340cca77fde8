// The open document's bytes: loading, saving, the encoding and the shown
// line-end convention.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "document/Codec.h"
#include "document/FileIo.h"
#include "core/DocumentTypes.h"

namespace qf {

enum class LoadOutcome {
    Loaded,      // the editor holds the file's text
    Missing,     // no such file: nothing changed (a new file under that name)
    Unreadable,  // the file exists but could not be read: nothing changed, the user was told
};

// Reads and decodes the file; only when that worked is its text handed to
// the editor. Callers choose the language between ReadDocumentFile and
// ShowDocumentText so that the new text is styled by the new lexer from the
// start.
struct FileContent {
    LoadOutcome outcome = LoadOutcome::Missing;
    DecodedText decoded;  // the whole text, or its first piece when rest is set
    // A large file whose text is its own bytes (ANSI, UTF-8) is read on into
    // the editor piece by piece, so that it is never held twice.
    std::unique_ptr<ReadableFile> rest;
    // For such a file without a mark: whether its bytes are UTF-8 is found
    // while they are read, so a big file is never gone through twice.
    Utf8Scan scan;
};
// An unreadable file is reported here; a missing one is left to the caller.
FileContent ReadDocumentFile(const std::string &path);
// Hands the text to the editor and releases it. The loaded document starts
// with an empty undo history and a save point: Undo never brings back the
// previous document nor removes the loaded text. False, with the editor
// empty and error saying why, when the rest of the file could not be read.
bool ShowDocumentText(FileContent &content, std::string &error);
// After every load attempt: line-end convention and caret at the start.
void FinishLoad(bool loaded);

// Writes the editor's text to filePath in the document's encoding, replacing
// the file in one step. On failure the user is told, the file on disk is
// unchanged and false comes back.
bool SaveDocument();

// The encoding chosen by command: the text is to be written anew, so the
// document is modified.
void SetEncoding(TextEncoding encoding);

// While one lives, the editor's text changes are the document's own
// replacement of its text (a load, a reload, New), not edits.
struct TextReplacement {
    TextReplacement();
    ~TextReplacement();
    TextReplacement(TextReplacement &&) = delete;  // neither copied nor moved
};

// The editor's text changed: an edit marks the document modified. The
// document's own replacement of its text leaves the mark alone; a load then
// ends unmodified.
void NoteTextChanged();

EolMode DetectEolMode();
void ApplyEolMode(EolMode mode);

// Shows an "Error" box owned by the frame; the text is UTF-8 (it names files).
void ShowError(const std::string &text);

}  // namespace qf
