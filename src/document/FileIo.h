// Reading a whole file and replacing a file's contents safely (Win32).
#pragma once
#include <string>
#include <string_view>

namespace qf {

struct ReadResult {
    bool ok = false;
    bool missing = false;  // the file or its folder does not exist
    std::string bytes;
    std::string error;  // the reason in plain words, without the file name
};

// Reads every byte of the file (shared for reading only, like any reader that
// does not expect the file to change under it). A file larger than the editor
// can hold is refused, never cut short.
ReadResult ReadWholeFile(const std::string &path);

struct WriteResult {
    bool ok = false;
    std::string error;  // the reason in plain words, without the file name
};

// Gives the file at path exactly these bytes, or leaves it as it was. The
// bytes go to a new file in the same folder first, flushed to disk, which then
// takes the target's place in one step; an existing target keeps its
// attributes. A read-only, locked or missing-folder target is refused. The new
// file is removed on failure, unless the target itself was lost on the way,
// in which case it is put in the target's place or, failing that, kept and
// named in the error.
WriteResult WriteFileReplacing(const std::string &path, std::string_view bytes);

}  // namespace qf
