// The include index over the Windows file system: its worker, what starts a
// build, the stored folders and the Include Folders dialog.
#include "search/Navigation.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "core/WideText.h"
#include "document/FileIo.h"
#include "resources/SearchIds.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

// Files as the program names them (UTF-8 paths, the wide file calls).
class WindowsIncludeFiles : public IncludeFileSystem {
public:
    // Joins the high and low 32-bit halves of the size and of the last write time into 64-bit
    // values; for example, a high size half of 1 and a low half of 5 give 4294967301. A folder
    // yields nothing, so a folder never passes for an include file.
    std::optional<IncludeFileStamp> Stat(const std::string &path) const override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
        return IncludeFileStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                                (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                    data.ftLastWriteTime.dwLowDateTime};
    }
    // Reads the whole file while letting other programs keep it open for writing; on failure,
    // bytes is left as it was.
    bool Read(const std::string &path, std::string &bytes) const override {
        ReadResult result = ReadWholeFile(path, FileSharing::WithWriters);
        if (!result.ok) return false;
        bytes = std::move(result.bytes);
        return true;
    }
    // Returning true makes readers that check this call ReadInChunks instead of reading the file
    // whole.
    bool ReadsInChunks() const override { return true; }
    // One 1 MiB buffer is reused for every chunk, so each view given to chunk is valid only during
    // that call. A negative count is a failure and zero is the file's end. When chunk returns
    // false, reading stops early and still counts as success.
    bool ReadInChunks(const std::string &path, const std::function<bool(std::string_view)> &chunk) const override {
        constexpr std::size_t kChunkBytes = 1 << 20;
        ReadableFile file;
        if (!file.Open(path, FileSharing::WithWriters)) return false;
        std::vector<char> buffer(kChunkBytes);
        for (;;) {
            const long long read = file.ReadSome(buffer.data(), buffer.size());
            if (read < 0) return false;
            if (read == 0 || !chunk(std::string_view(buffer.data(), static_cast<std::size_t>(read)))) return true;
        }
    }
};

// A single instance is made on first use (a function-local static) and is shared by the indexer
// and by IncludeFiles.
const std::shared_ptr<const WindowsIncludeFiles> &Files() {
    static const auto files = std::make_shared<const WindowsIncludeFiles>();
    return files;
}

// The indexer lives as long as the process: it is never destroyed, so that
// the process's end never waits for its thread.
IncludeIndexer &Indexer() {
    // Runs once. The indexer gets the shared file system and a function that lowers the priority
    // of whichever thread calls it.
    static IncludeIndexer *indexer = [] {
        // Below the window's thread: the window never waits for the index.
        auto *made = new IncludeIndexer(Files(), {}, [] {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        });
        // Posts only for a capped build and only while a main window exists. PostMessageA queues
        // the message without blocking, so the callback never waits for the window's thread.
        made->SetFinished([](const IncludeIndexSnapshot &snapshot) {
            if (snapshot.capped && App().shell.mainWindow)
                PostMessageA(App().shell.mainWindow, kIncludeIndexBuiltMessage, 0, 0);
        });
        return made;
    }();
    return *indexer;
}

// The document the limits note was given for: said once per document.
std::string cappedNoteGivenFor;

// The first call, with no buffer, returns the size including the terminating null. The second
// returns the length without it, so the resize drops the null. For "C:\inc" that is 7, then 6. An
// unset variable gives 0 and an empty string, and so no folders.
std::string EnvironmentValue(const wchar_t *name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return Utf8(value);
}

std::string StoredIncludeFolders() {
    return SettingsStore::ReadUtf8Text(SettingsKey, settings::kIncludeFolders, settings::kMaxIncludeFoldersLength);
}

INT_PTR IncludeFoldersProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(App().shell.mainWindow, dialog);
        // The edit box is limited to the same length that StoredIncludeFolders reads, so what is
        // typed is what is read back.
        SendDlgItemMessageA(dialog, IDC_INCLUDE_FOLDERS, EM_SETLIMITTEXT, settings::kMaxIncludeFoldersLength, 0);
        dialog.SetItemTextUtf8(IDC_INCLUDE_FOLDERS, StoredIncludeFolders());
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            // When storing fails, the dialog stays open with an error so the typed list is not
            // lost. Only a successful store ends with IDOK, and only IDOK starts a new build.
            if (!SettingsStore::WriteUtf8Text(SettingsKey, settings::kIncludeFolders,
                                              dialog.ItemTextUtf8(IDC_INCLUDE_FOLDERS))) {
                MessageBoxA(dialog, "The include folders could not be stored.", "Error", MB_OK | MB_ICONERROR);
                return TRUE;
            }
            dialog.End(IDOK);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            dialog.End(IDCANCEL);
            return TRUE;
        }
        // Other commands are left to the default dialog handling.
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

const IncludeFileSystem &IncludeFiles() { return *Files(); }

// Stored folders come first and INCLUDE second, the order in which ResolveInclude tries them. Both
// are read at every call, so a change takes effect at the next build.
IncludeSearchPath CurrentIncludeSearchPath() {
    return {SplitFolderList(StoredIncludeFolders()), SplitFolderList(EnvironmentValue(L"INCLUDE"))};
}

void StartIncludeIndex() {
    AppState &app = App();
    // A document without a file name has no folder to search from, so the index is emptied instead
    // of built.
    if (app.document.filePath.empty()) {
        Indexer().Clear();
        return;
    }
    Indexer().Start({app.document.filePath, SymbolLanguageForLexer(static_cast<int>(app.sci(SCI_GETLEXER))),
                     CurrentIncludeSearchPath()});
}

std::shared_ptr<const IncludeIndexSnapshot> IncludeIndexNow() { return Indexer().Snapshot(); }

bool WaitForIncludeIndex(std::chrono::milliseconds timeout) { return Indexer().WaitIdle(timeout); }

// Notes only a complete, capped build that belongs to the current document and was not noted
// before. This keeps a later build of the same file, for example after a Save, from repeating the
// note, and ignores a build for a document since replaced.
bool NoteIncludeIndexBuilt() {
    const auto snapshot = IncludeIndexNow();
    if (!snapshot->complete || !snapshot->capped || snapshot->mainPath != App().document.filePath ||
        cappedNoteGivenFor == snapshot->mainPath)
        return false;
    cappedNoteGivenFor = snapshot->mainPath;
    App().window.statusNote = "include files left out: more than 500 files or 128 MiB";
    return true;
}

void ShowIncludeFoldersDialog() {
    // The index is rebuilt only when the list was stored and OK ended the dialog.
    if (RunDialog<IncludeFoldersProc>(IDD_INCLUDEFOLDERS, App().shell.mainWindow) == IDOK) StartIncludeIndex();
}

}  // namespace qf
