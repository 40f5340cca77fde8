// Bulk edits without the editing component's change notices. Each notice is a
// message through the frame, and Replace All of a million matches, or its
// Undo, sent two million of them, which cost more than the edit itself. While
// a QuietChanges lives, the editor sends none; when it ends, the frame is told
// once what they would have told it (the text changed, so many lines more or
// fewer), if the edit said it changed the text.
#pragma once

namespace qf {

// Installed by the frame: does once what the change notices of a bulk edit
// would have done (the modified mark, the line-number margin, a refresh).
using QuietChangeFunction = void (*)(long long linesAdded);
inline QuietChangeFunction quietChangeFunction = nullptr;

class QuietChanges {
public:
    QuietChanges();
    ~QuietChanges();
    QuietChanges(const QuietChanges &) = delete;
    QuietChanges &operator=(const QuietChanges &) = delete;

    // The edit changed the text (it inserted or removed something): said
    // after a change has happened, so that an edit that fails before its
    // first change counts as none.
    void Changed() { changed_ = true; }

private:
    long long mask_ = 0;
    long long lines_ = 0;
    bool commandEvents_ = true;
    bool changed_ = false;
};

}  // namespace qf
