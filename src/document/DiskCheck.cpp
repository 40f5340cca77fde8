// Files changed by another program: comparing stamps and the texts.
#include "document/DiskCheck.h"

#include "core/EditorIds.h"

namespace qf {

namespace {

constexpr char kChangesLost[] = "\n\nThe changes made here will be lost.";

std::string Quoted(const std::string &path) { return "\"" + path + "\""; }

}  // namespace

// Order matters: SameContentAs is tested first, so a file missing in both stamps gives None, and
// otherwise existence alone picks Changed or Gone, so a file that is back after being gone counts
// as Changed.
DiskChange CompareStamps(const FileStamp &known, const FileStamp &now) {
    if (now.SameContentAs(known)) return DiskChange::None;
    return now.exists ? DiskChange::Changed : DiskChange::Gone;
}

std::string PathTitleText(const std::string &path, bool readOnly) {
    std::string title = std::string(kProgramTitle) + " - " + path;
    if (readOnly) title += kReadOnlyTitleMark;
    return title;
}

std::string WindowTitleText(const std::string &path, bool readOnly, bool modified) {
    // An untitled document shows only the program's name, so readOnly has no effect while path is
    // empty.
    std::string title = path.empty() ? std::string(kProgramTitle) : PathTitleText(path, readOnly);
    // The mark goes last, after any read-only mark, e.g. "<title> - a.txt [read-only] *".
    if (modified) title += " *";
    return title;
}

std::string ChangedOnDiskQuestion(const std::string &path, bool modified) {
    std::string text = Quoted(path) + "\n\nThis file was changed by another program. Reload it?";
    // Only a modified document has edits a reload would discard, so only then is the warning
    // added.
    if (modified) text += kChangesLost;
    return text;
}

std::string SaveOverChangeQuestion(const std::string &path) {
    return Quoted(path) + " was changed by another program since it was opened. Save over it?";
}

std::string GoneFromDiskNotice(const std::string &path) {
    return Quoted(path) +
           "\n\nThis file was deleted or moved away by another program. The text stays here; Save writes it again.";
}

std::string ReloadModifiedQuestion(const std::string &path) {
    return Quoted(path) + "\n\nReload this file?" + kChangesLost;
}

std::string ReadOnlySaveQuestion(const std::string &path) {
    return "Cannot save " + Quoted(path) + ":\nThe file is read-only.\n\nSave it under another name?";
}

}  // namespace qf
