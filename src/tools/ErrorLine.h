// Reading a tool's message line ("file(12) : error ...", "file:12:5: error: ...")
// back to the source position it names, and the path rules around it. No
// windows.h: the Windows side supplies the current folder and the file checks.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qf {

struct ErrorLocation {
    std::string file;  // as the tool wrote it, possibly relative
    int line = 0;      // 1-based
    int column = 0;    // 1-based, 0 when the message gives none
};

// Recognises "file(line)", "file(line,col)" (MASM, the resource compiler,
// Microsoft's compilers; a space before the parenthesis is allowed) followed
// by a colon, "file:line:" and "file:line:col:" (NASM, GCC, GNU tools),
// "In file included from file:line," and FASM's "file [line]:". Nothing for a
// line that names no position.
std::optional<ErrorLocation> ParseErrorLine(std::string_view line);

// True for "C:\x", "C:/x", "\\server\share" and "\x" (the root of the
// current drive): names that do not depend on a folder.
bool IsRootedPath(std::string_view path);

// name taken against folder: a rooted name stays as it is, except that a name
// starting at a drive's root ("\x") gets the folder's drive.
std::string ResolveAgainst(std::string_view folder, std::string_view name);

// The folder part of a path: everything before its last "\" or "/", without
// that separator ('C:\Tools\hex.exe' -> 'C:\Tools', 'D:\run.exe' -> 'D:');
// empty when the path holds no separator.
std::string FolderOf(std::string_view path);

// Paths compared as Windows compares file names: letters without regard to
// case (ASCII), "/" and "\" alike. Both should be full paths.
bool SamePathName(std::string_view a, std::string_view b);

}  // namespace qf
