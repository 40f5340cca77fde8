// "Open with Quillforge" for the extensions of the user's lists, for the current user only.
#pragma once

#include "language/ExtensionChoice.h"

namespace qf {

// Where the entries live: the user's own part of the shell's file classes.
// Nothing machine-wide is written, and the user's chosen default program for
// an extension is never changed.
inline constexpr char kUserClassesPath[] = "Software\\Classes";
// The program's record of exactly which keys it created there, so that
// removing takes away those and nothing else.
inline constexpr char kOpenWithRecordPath[] = "SOFTWARE\\Nettlebar\\Quillforge\\OpenWith";

// Brings the entries in line with the switch: while on, every plain extension
// of the lists (OpenWithExtensions) carries the running program in its
// open-with list, and an application entry names the program's open command;
// extensions no longer in the lists lose the entry. While off, every entry the
// program added is removed. Keys the program did not create are left as they
// are. Tells the shell when anything changed. Returns false when an entry
// could not be written.
bool SyncOpenWith(bool on, const ExtensionListTexts &lists);

}  // namespace qf
