// Reading a whole file and replacing a file's contents safely (Win32).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/DocumentTypes.h"

namespace qf {

struct ReadResult {
    bool ok = false;
    bool missing = false;  // the file or its folder does not exist
    std::string bytes;
    std::string error;  // the reason in plain words, without the file name
};

// Whom a reader lets at the file while it holds it open.
enum class FileSharing {
    ReadersOnly,  // a document's load: no one changes the file under it
    WithWriters,  // a reader in the background: a save (ours or another program's) is never refused for it
};

// A file open for reading, read in pieces.
class ReadableFile {
public:
    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(const ReadableFile &) = delete;
    ReadableFile &operator=(const ReadableFile &) = delete;

    // False when the file cannot be opened, or is larger than the editor can
    // hold (refused, never cut short); error() says why.
    bool Open(const std::string &path, FileSharing sharing = FileSharing::ReadersOnly);
    bool missing() const { return missing_; }  // the file or its folder does not exist
    const std::string &error() const { return error_; }  // the reason in plain words, without the name

    // Bytes not read yet, as far as the size taken when opening goes.
    std::size_t remaining() const { return remaining_; }
    bool AtEnd() const { return remaining_ == 0; }
    // Appends up to count of the next bytes to out (fewer at the end). False
    // on a read error, with out as it was.
    bool ReadInto(std::string &out, std::size_t count);
    // Reads up to size of the next bytes into buffer: how many (0 at the
    // end), or -1 on a read error.
    long long ReadSome(char *buffer, std::size_t size);

private:
    void *handle_ = reinterpret_cast<void *>(static_cast<std::intptr_t>(-1));  // INVALID_HANDLE_VALUE
    bool missing_ = false;
    std::size_t remaining_ = 0;
    std::string error_;
};

// The system's words for a failure code (GetLastError's), as UTF-8 like every
// text that names a file, without the trailing line break.
std::string SystemMessage(unsigned long code);

// Reads every byte of the file. A file larger than the editor can hold is
// refused, never cut short.
ReadResult ReadWholeFile(const std::string &path, FileSharing sharing = FileSharing::ReadersOnly);

// What a directory listing tells of the file, without reading a byte of it.
// readOnly: the attribute is set, or the file refuses to be opened for
// writing (the access is denied, not merely held by another program).
FileStamp StatFile(const std::string &path);

struct WriteResult {
    bool ok = false;
    bool readOnly = false;  // refused because the file is read-only
    std::string error;      // the reason in plain words, without the file name
};

// Gives the file at path exactly these bytes, or leaves it as it was. The
// bytes go to a new file in the same folder first, flushed to disk, which then
// takes the target's place in one step; an existing target keeps its
// attributes. A read-only, locked or missing-folder target is refused. The new
// file is removed on failure, unless the target itself was lost on the way,
// in which case it is put in the target's place or, failing that, kept and
// named in the error.
// Names are UTF-8 names of any length: the file calls take their long-path form.
WriteResult WriteFileReplacing(const std::string &path, std::string_view bytes);
// The same for bytes in pieces, written one after the other (a mark and the
// text, say), so that the caller need not join them into one copy.
WriteResult WriteFileReplacing(const std::string &path, std::span<const std::string_view> pieces);

}  // namespace qf
