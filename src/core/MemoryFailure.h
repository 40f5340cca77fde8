// Running out of memory is an error the user is told of, never a half-done
// state: the texts that say so and the edit that is undone whole on failure.
#pragma once
#include <cstddef>
#include <functional>

namespace qf {

// The line under "Cannot open "<path>":" when a load ran out of memory.
inline constexpr char kNotEnoughMemoryToOpen[] = "There is not enough memory to open the file.";
inline constexpr char kNotEnoughMemoryToSave[] = "There is not enough memory to save the file.";
// A command that ran out of memory part way.
inline constexpr char kNotEnoughMemoryForCommand[] = "There is not enough memory to finish the command.";
// An edit that ran out of memory part way, after it was undone.
inline constexpr char kNotEnoughMemoryEditUndone[] =
    "There is not enough memory to finish the command. What it had changed has been undone.";
// An edit that ran out of memory inside one of the editor's own changes: the
// editor takes no change after that, Undo included.
inline constexpr char kNotEnoughMemoryEditStuck[] =
    "There is not enough memory to finish the command, and what it had changed cannot be undone: the text "
    "is left as the command left it and cannot be edited any more. Save it under another name with Save As; "
    "Save will not write it over the file.";

// Runs edit as one undo step. When memory ran out on the way (the editor's
// status says so, or std::bad_alloc came out of it), whatever it had changed
// is undone and an "Error" box says so; false then. The editor cannot recover
// from running out inside one of its changes (it refuses every change after
// it, Undo too): the document is then marked damaged and the box says so.
bool RunWholeEdit(const std::function<void()> &edit);

// Makes room in the editor for its text to grow by extra bytes before an
// edit of `changes` replacements (taking out and putting in changedBytes in
// all) changes anything, so that the big blocks are never asked for in the
// middle of a change, and finds out whether the undo history's share can be
// had. Throws std::bad_alloc, with nothing changed, when the room cannot be
// had (RunWholeEdit takes it).
void ReserveEditorRoom(long long extra, long long changes, long long changedBytes);

// A document whose edit ran out of memory inside the editor's own change:
// its text is half-done and the editor takes no more changes. Save must not
// write it over its file; New, Open and Reload replace the editor's document
// with a fresh one first (ReplaceDamagedDocument).
bool DocumentDamaged();
void ReplaceDamagedDocument();
// Marks the document damaged and refuses edits to it.
void MarkDamaged();

// Gives the editor room for a text of total bytes, its styles included.
// Asks for the same memory first (and gives it back), throwing
// std::bad_alloc with nothing changed when it cannot be had. False when the
// editor itself then failed: its document is marked damaged.
bool EnsureEditorRoom(std::size_t total, std::size_t undoBytes = 0);

// The "Error" box saying the command could not finish for lack of memory.
void ShowNotEnoughMemory(const char *text = kNotEnoughMemoryForCommand);

}  // namespace qf
