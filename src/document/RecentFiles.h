// The list of recently used files: how it changes, which stored values it
// accepts and how a path is shown in the menu. No window is needed.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsNames.h"

namespace qf {

inline constexpr std::size_t kMaxRecentFiles = 10;
// Longer stored texts are not paths the file calls accept: they are skipped.
inline constexpr std::size_t kMaxRecentPathLength = settings::kMaxRecentPathLength;
static_assert(std::size(settings::kRecentFileValues) == kMaxRecentFiles);
// A menu item shows at most this many characters of a path.
inline constexpr std::size_t kRecentMenuPathLength = 60;

// Two paths name the same file when they are equal ignoring ASCII case, as
// the file system compares them.
bool SameRecentPath(std::string_view a, std::string_view b);

// Puts path at the top, removing an earlier entry of the same file and the
// entries past the tenth.
void AddRecentFile(std::vector<std::string> &list, std::string_view path);
void RemoveRecentFile(std::vector<std::string> &list, std::string_view path);

// A stored value worth keeping: a full path ("C:\..." or "\\server\...") of
// printable characters, not longer than the file calls take (counted in
// the UTF-16 units they take; paths are UTF-8 here).
bool IsStorableRecentPath(std::string_view text);

// The list made from the stored values Recent1..Recent10 in order: values
// that are missing or not storable paths are skipped, and so is a second
// entry of the same file.
std::vector<std::string> RecentListFromStored(const std::vector<std::string> &stored);

// The path (UTF-8) as a menu shows it: at most kRecentMenuPathLength
// characters, the middle replaced by ellipsis when longer (the first 20
// characters, the ellipsis, the last 39), with "&" doubled so that it is no
// access key. A character is never cut in two.
std::string RecentMenuPath(std::string_view path, std::string_view ellipsis);

// The item text: "&1 path" .. "&9 path", then "1&0 path".
std::string RecentMenuText(std::size_t index, std::string_view path, std::string_view ellipsis);

}  // namespace qf

namespace qf {

// The list in the state record, read from and written to the settings store.
void LoadRecentFiles();
void SaveRecentFiles();  // all ten values; unused ones are written empty

// A file opened or saved under a new name goes to the top (as a full path).
void NoteRecentFile(const std::string &path);

// Commands 190..199: opens entry index (0-based) after the unsaved-changes
// question; a file that is no longer there is named in a message and leaves
// the list.
void OpenRecentFile(std::size_t index);
void ClearRecentFiles();

}  // namespace qf
