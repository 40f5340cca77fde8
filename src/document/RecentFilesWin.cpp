// The recent-files list: stored values, noting opened files, opening an entry.
#include "document/RecentFiles.h"

#include <windows.h>

#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/WideText.h"
#include "document/Document.h"
#include "document/FileCommands.h"
#include "search/Navigation.h"
#include "settings/SettingsStore.h"

namespace qf {

void LoadRecentFiles() {
    std::vector<std::string> stored;
    // One character more than a path may hold: a longer value reads as too
    // long and is left out, never taken cut short.
    for (const char *name : settings::kRecentFileValues)
        stored.push_back(SettingsStore::ReadUtf8Text(SettingsKey, name, kMaxRecentPathLength + 1));
    App().document.recentFiles = RecentListFromStored(stored);
}

void SaveRecentFiles() {
    const std::vector<std::string> &list = App().document.recentFiles;
    for (std::size_t i = 0; i < kMaxRecentFiles; i++)
        SettingsStore::WriteUtf8Text(SettingsKey, settings::kRecentFileValues[i], i < list.size() ? list[i] : std::string());
}

void NoteRecentFile(const std::string &path) {
    // A name from the command line may be relative: the list keeps full paths.
    const std::wstring name = Wide(path);
    std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = full.empty() ? 0 : GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length > 0 && length < full.size() ? length : 0);
    const std::string entry = full.empty() ? path : Utf8(full);
    if (IsStorableRecentPath(entry)) AddRecentFile(App().document.recentFiles, entry);
}

void OpenRecentFile(std::size_t index) {
    AppState &app = App();
    if (index >= app.document.recentFiles.size()) return;
    const std::string path = app.document.recentFiles[index];
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Said before the unsaved-changes question: nothing would be opened.
        RemoveRecentFile(app.document.recentFiles, path);
        ShowError("Cannot open \"" + path + "\":\nThe file is not there any more; it is taken off the recent files.");
        return;
    }
    if (!AskToSave()) return;
    JumpRecord jump;
    OpenFileAtPath(path, FileOrigin::Chosen);
}

void ClearRecentFiles() { App().document.recentFiles.clear(); }

}  // namespace qf
