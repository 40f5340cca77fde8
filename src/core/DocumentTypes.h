// The document's encoding and line-end convention, and what is known of its file.
#pragma once
#include <cstdint>

namespace qf {

// Utf8NoBom: UTF-8 recognised by its bytes, written back without a mark.
enum class TextEncoding { Ansi = 0, Utf8 = 1, Ucs2BigEndian = 2, Ucs2LittleEndian = 3, Utf8NoBom = 4 };

enum class EolMode { Windows, Unix, Mac };

// The languages the editor colours, each with a Language menu item.
enum class Language { Off, Asm, C, Cpp, Vb, Rc };

// A file as a directory listing shows it: whether it is there, its size, its
// last-write time and its read-only attribute. Taken without reading a byte.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;  // 100-nanosecond units, as the file system keeps it
    bool readOnly = false;

    // The same file content as far as a stamp can tell (the attribute aside).
    bool SameContentAs(const FileStamp &other) const {
        return exists == other.exists && (!exists || (size == other.size && writeTime == other.writeTime));
    }
};

}  // namespace qf
