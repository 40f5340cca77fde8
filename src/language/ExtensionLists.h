// Rules of the Extensions dialog that need no window: which lists an OK
// stores, and which list entries may become "Open with" registry keys.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "language/ExtensionChoice.h"

namespace qf {

inline constexpr std::size_t kExtensionListCount = kUserExtensionLists.size();

// Which boxes an OK writes, in the order of kUserExtensionLists. While the
// stored lists are in use, only the boxes the user changed are written. The
// OK that first switches to the stored lists writes every box as shown, so
// that a language whose box was only looked at keeps its extensions instead
// of matching nothing. Nothing is written when nothing was changed.
std::array<bool, kExtensionListCount> ListsToStore(bool customListsInUse,
                                                   const std::array<bool, kExtensionListCount> &changed);

// The longest extension that becomes a registry key.
inline constexpr std::size_t kMaxOpenWithExtensionLength = 16;

// Whether a list entry is a plain extension that may name a registry key:
// 1 to 16 ASCII letters, digits, "_" or "-". Dots, slashes, quotes, blanks,
// control and non-ASCII characters make it unfit.
bool IsPlainExtension(std::string_view token);

// The extensions of the five lists that get an "Open with" entry: the plain
// ones, lowered (the registry does not tell case apart), each once, sorted.
std::vector<std::string> OpenWithExtensions(const ExtensionListTexts &lists);

// Whether a name read back from the registry can be the program's file name
// (quillforge.exe): a name ending in ".exe", at most 255 characters, with no
// path separator, drive colon, quote, wildcard or control character.
bool IsPlainProgramFileName(std::string_view name);

// The file name part of a Windows path: what follows the last "\" or "/".
std::string_view FileNameOf(std::string_view path);

// The open command of the application entry: the program in quotes and the
// file in quotes, so paths with blanks arrive as one name.
std::string OpenWithCommand(std::string_view programPath);

}  // namespace qf
