// Include lines and where the files they name are found: MASM "include",
// NASM "%include", C and C++ "#include". No window is needed; the files are
// reached through a small interface, so the rules run on any file system.
//
// Paths are held as std::string in the program's ANSI form, Windows style
// ("C:\dir\name.inc"). Folders and joining follow the path rules the error-line
// jump uses (tools/ErrorLine.h); the key that tells two names of one file
// apart and the folder lists are here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/Symbols.h"

namespace qf {

// One include line: the name as written (without its <>, quotes or trailing
// blanks) and whether it stood in <...> (for C, that skips the including
// file's own folder).
struct IncludeLine {
    std::string name;
    bool angle = false;
    std::size_t line = 0;    // 0-based
    std::size_t column = 0;  // byte offset of the name in its line
};

// Every include line of a text, in order. Lines in comments and strings (by
// the same rules Go to Symbol uses) are not include lines.
//   Assembly: "include name" with the directive in any case, the name running
//   to the line end or a ";" (blanks at its end dropped), or standing in
//   <...>, "..." or '...'; "%include "name"" and "%include 'name'" (NASM).
//   "includelib" names a library and is no include line.
//   C and C++: "#include "name"" and "#include <name>", blanks allowed after
//   the "#".
std::vector<IncludeLine> FindIncludeLines(std::string_view text, SymbolLanguage language);
// The same for a text the caller gives up: its comments and strings are
// blanked in place, so no second copy of a big file is made.
std::vector<IncludeLine> FindIncludeLinesInPlace(std::string &text, SymbolLanguage language);

// Where the include lines of a text read in pieces can be: a line that reads
// as one as written (comments and strings not yet looked at) may be one. The
// text up to the end of the last such line is all that need be held to find
// them, since what a line is depends only on what comes before it; a text
// without any need not be held at all. Only the first bytes of each line are
// kept; a line cut there whose kept part is all blanks may be one.
class IncludeDirectiveScan {
public:
    explicit IncludeDirectiveScan(SymbolLanguage language) : language_(language) {}
    // The next bytes of the text.
    void Feed(std::string_view bytes);
    // After the last bytes: how many bytes from the text's start hold every
    // line that may be an include line (to the end of the last one, without
    // its line end); 0 when none may.
    std::size_t Finish();

private:
    void EndLine(std::size_t end);

    SymbolLanguage language_;
    std::string line_;  // the start of the line being read
    bool lineCut_ = false;
    std::size_t offset_ = 0;  // of the bytes fed so far
    std::size_t needed_ = 0;
};

// The include line at a line of the text (lineStart: the offset of its first
// byte), if that line is one. Only the text up to the line's end is looked at,
// and nothing before the line unless the line alone reads as an include line,
// so asking about an ordinary line costs one line.
std::optional<IncludeLine> IncludeLineAt(std::string_view text, std::size_t lineStart, SymbolLanguage language);

// ---- Paths ----

// The name after the last "\" or "/".
// A key that is equal for two spellings of one file: "/" as "\", "." and
// ".." segments resolved, letters in lower case (Windows names ignore case).
std::string PathKey(std::string_view path);
// The folders of a ";"-separated list ("Include Folders", INCLUDE): blanks
// around each entry and quotes around a whole entry dropped, empty entries
// left out.
std::vector<std::string> SplitFolderList(std::string_view list);

// ---- Finding the files ----

// What a file looks like without reading it.
struct IncludeFileStamp {
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
    bool operator==(const IncludeFileStamp &) const = default;
};

// The file system the include rules look at.
class IncludeFileSystem {
public:
    virtual ~IncludeFileSystem() = default;
    // The stamp of a file; nothing when there is no file of that name (a
    // folder is no file).
    virtual std::optional<IncludeFileStamp> Stat(const std::string &path) const = 0;
    // Every byte of the file; false when it cannot be read.
    virtual bool Read(const std::string &path, std::string &bytes) const = 0;
    // The file's bytes in order, a chunk at a time, until chunk() returns
    // false; false when it cannot be read. A file system that cannot (the
    // default) has its files read whole.
    virtual bool ReadsInChunks() const { return false; }
    virtual bool ReadInChunks(const std::string & /*path*/,
                              const std::function<bool(std::string_view)> & /*chunk*/) const {
        return false;
    }
};

// Where include files are looked for after the including file's own folder:
// the stored "Include Folders" list, then the INCLUDE environment variable.
struct IncludeSearchPath {
    std::vector<std::string> storedFolders;
    std::vector<std::string> environmentFolders;
};

// The file an include line names: a rooted name ("C:\x", "\x") as it is; otherwise the
// first existing file of the name in the including file's own folder (not for
// C's <name>, and not when the including file has no name), then in each
// stored folder, then in each INCLUDE folder. Empty when none exists.
std::string ResolveInclude(const IncludeLine &include, std::string_view includingPath, const IncludeSearchPath &search,
                           const IncludeFileSystem &files);

}  // namespace qf
