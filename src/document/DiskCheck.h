// Files changed by another program: what became of the file since the state
// the user knows of, and the texts that say so, the window title among them.
#pragma once
#include <string>

#include "core/DocumentTypes.h"

namespace qf {

enum class DiskChange {
    None,     // as the user knows it (or still not there)
    Changed,  // there, with another size or last-write time (or there again)
    Gone,     // deleted or moved away
};

DiskChange CompareStamps(const FileStamp &known, const FileStamp &now);

// The window title's text for a titled document, without the modified mark.
std::string PathTitleText(const std::string &path, bool readOnly);
// The window title for the document's state: the program's name alone while
// the document is untitled, its path (and whether the file is read-only)
// once it has one, and " *" while it is modified.
std::string WindowTitleText(const std::string &path, bool readOnly, bool modified);

// The texts the user is shown; path is named whole.
std::string ChangedOnDiskQuestion(const std::string &path, bool modified);
std::string SaveOverChangeQuestion(const std::string &path);
std::string GoneFromDiskNotice(const std::string &path);
std::string ReloadModifiedQuestion(const std::string &path);
std::string ReadOnlySaveQuestion(const std::string &path);

inline constexpr char kReadOnlyTitleMark[] = " [read-only]";

}  // namespace qf
