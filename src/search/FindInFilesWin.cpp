// Find in Files (dialog 1620): what to find, in which folder and files; the
// search then runs on a thread of its own and writes its result lines into
// the output window, "path(line): text", which a double-click opens.
#include "search/FindInFiles.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "core/Handles.h"
#include "core/WideText.h"
#include "document/Codec.h"
#include "document/FileIo.h"
#include "resources/SearchIds.h"
#include "search/FileSearch.h"
#include "settings/SettingsStore.h"
#include "tools/ErrorLine.h"

namespace qf {

namespace {

namespace s = settings;

// Used only when the settings hold no file types yet (ValueSize reports nothing stored); after the
// first Find, the stored text replaces it.
constexpr char kDefaultFileTypes[] = "*.asm;*.inc;*.mac;*.h;*.c;*.cpp;*.rc";
// Found lines go to the window at least this often, and whenever this much has gathered.
constexpr auto kWriteInterval = std::chrono::milliseconds(20);
// With the interval above, found lines collect in one string and reach the output window in
// batches rather than one call per line.
constexpr std::size_t kWriteBytes = 64 * 1024;
// Passed to FileSearcher as its block size, so each file is read at most 1 MiB at a time and the
// stop flag is checked between blocks.
constexpr std::size_t kReadBlock = 1024 * 1024;

// The machine's ANSI code page.
class SystemCodePage : public AnsiCodePage {
public:
    // ANSI bytes go to UTF-16 first, then to UTF-8; both steps rely on Convert's two-call sizing.
    std::string ToUtf8(std::string_view ansi) const override {
        return Utf16ToUtf8(Convert(CP_ACP, ansi));
    }
    // The reverse path: UTF-8 to UTF-16, then to the ANSI code page. The first WideCharToMultiByte
    // call only measures the size; the second fills the string.
    std::string FromUtf8(std::string_view utf8) const override {
        const std::u16string wide = Convert(CP_UTF8, utf8);
        // An empty input, or one the first conversion rejects, ends here. Passing a zero length to
        // WideCharToMultiByte would fail instead of giving an empty text.
        if (wide.empty()) return {};
        const auto *units = reinterpret_cast<LPCWCH>(wide.data());
        const int size = static_cast<int>(wide.size());
        const int bytes = WideCharToMultiByte(CP_ACP, 0, units, size, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
        WideCharToMultiByte(CP_ACP, 0, units, size, text.data(), bytes, nullptr, nullptr);
        return text;
    }
    bool IsLeadByte(unsigned char byte) const override { return IsDBCSLeadByte(byte) != FALSE; }
    // Lowers the units in place; CharLowerBuffW follows the system's case rules for UTF-16.
    void Lower(char16_t *units, std::size_t count) const override {
        CharLowerBuffW(reinterpret_cast<LPWSTR>(units), static_cast<DWORD>(count));
    }

private:
    // Asks MultiByteToWideChar for the unit count, then converts into a buffer of that size.
    // std::max keeps a failed first call from becoming a negative size.
    static std::u16string Convert(UINT codePage, std::string_view text) {
        if (text.empty()) return {};
        const int size = static_cast<int>(text.size());
        const int units = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
        std::u16string wide(static_cast<std::size_t>(std::max(units, 0)), u'\0');
        MultiByteToWideChar(codePage, 0, text.data(), size, reinterpret_cast<LPWSTR>(wide.data()), units);
        return wide;
    }
};

// A file read through the editor's own file reading (its path rules and its
// words for a failure).
class FileReader : public ByteReader {
public:
    // Open's result decides whether the file is searched at all; on false, Error() holds the
    // reason that goes into the "Not read" line.
    bool Open(const std::string &path) { return file_.Open(path, FileSharing::WithWriters); }
    const std::string &Error() const { return file_.error(); }
    // Passes the file reader's result through: a count, 0 at the end, or -1 when reading failed,
    // as ByteReader requires.
    long long Read(char *buffer, std::size_t size) override { return file_.ReadSome(buffer, size); }

private:
    ReadableFile file_;
};

// Adds a separator only when the folder lacks one. "C:\" with "a.asm" gives "C:\a.asm"; "C:\src"
// gives "C:\src\a.asm".
std::string JoinPath(const std::string &folder, const std::string &name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + "\\" + name;
}

// False when the attributes cannot be read (a missing path, for one) as well as for a plain file.
bool IsFolder(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct FolderListing {
    std::vector<std::string> files, folders;  // names, in name order
    bool ok = true;
    std::string error;
};

// A missing match (ERROR_FILE_NOT_FOUND, ERROR_NO_MORE_FILES) counts as an empty folder, not an
// error. Only other failures set ok to false with the system's message.
FolderListing ListFolder(const std::string &folder) {
    FolderListing listing;
    // Names are UTF-8, as every file name in the program; the system gives them as UTF-16.
    WIN32_FIND_DATAW found = {};
    const FindOwner find(FindFirstFileExW(Wide(JoinPath(folder, "*")).c_str(), FindExInfoBasic, &found,
                                          FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return listing;
        listing.ok = false;
        listing.error = SystemMessage(error);
        return listing;
    }
    std::vector<std::wstring> files, folders;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A link to a folder could lead back to where the search already is.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) folders.push_back(name);
        } else {
            files.push_back(name);
        }
    } while (FindNextFileW(find.get(), &found));
    // Names are sorted while still UTF-16, without regard to case, so "b.asm" comes before
    // "C.asm". They are turned into UTF-8 only after sorting.
    const auto byName = [](const std::wstring &a, const std::wstring &b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; };
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    for (const std::wstring &name : files) listing.files.push_back(Utf8(name));
    for (const std::wstring &name : folders) listing.folders.push_back(Utf8(name));
    return listing;
}

// The search itself, on the output window's job thread.
void SearchFiles(const FileSearchRequest &request, OutputWriter &writer) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    const std::atomic<bool> &stopped = writer.Stopped();
    const SystemCodePage codePage;
    FileSearcher searcher(request.options, codePage, kReadBlock);
    const std::vector<std::string> patterns = SplitFileTypes(request.types);

    // The header line goes out at once (write(true)), before any folder is listed, so the window
    // shows what is being searched right away.
    std::string pending = SearchHeaderText(request.options, request.folder, request.types, request.subfolders) + "\r\n";
    Clock::time_point lastWrite = started;
    // Sends pending only when asked to always, or when 64 KiB have gathered, or when 20 ms have
    // passed since the last send; otherwise lines keep collecting.
    const auto write = [&](bool always) {
        const Clock::time_point now = Clock::now();
        if (!always && pending.size() < kWriteBytes && now - lastWrite < kWriteInterval) return;
        writer.Write(pending);
        pending.clear();
        lastWrite = now;
    };
    write(true);

    std::uint64_t matches = 0, matchingFiles = 0, searched = 0;
    std::vector<std::string> unread;
    // Depth first, a folder's files before its subfolders, each in name order.
    std::vector<std::string> folders{request.folder};
    // The stop flag is checked before each folder and each file, and the searcher checks it
    // between blocks inside a file.
    while (!folders.empty() && !stopped) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        const FolderListing listing = ListFolder(folder);
        // A folder that cannot be listed yields an empty listing. Its files and subfolders are
        // skipped, and its error joins the unread lines shown after the summary.
        if (!listing.ok) unread.push_back(UnreadableFileText(folder, listing.error));
        for (const std::string &name : listing.files) {
            if (stopped) break;
            if (!MatchesAnyFileType(patterns, name)) continue;
            const std::string path = JoinPath(folder, name);
            FileReader reader;
            if (!reader.Open(path)) {
                unread.push_back(UnreadableFileText(path, reader.Error()));
                continue;
            }
            // The callback only appends to pending; write(false) after each file decides whether
            // the batch is sent yet.
            const FileResult result = searcher.Search(reader, [&](std::uint64_t line, std::string_view text) {
                pending += ResultLineText(path, line, text);
                pending += "\r\n";
            }, &stopped);
            // Only a finished search counts as searched. Binary and stopped files are not counted,
            // but any matches they returned still add to the totals.
            if (result.verdict == FileVerdict::Unreadable) unread.push_back(UnreadableFileText(path, reader.Error()));
            if (result.verdict == FileVerdict::Searched) ++searched;
            matches += result.matches;
            if (result.matches) ++matchingFiles;
            write(false);
        }
        // Subfolders are pushed in reverse name order, so the stack pops them in name order. For
        // folders A, B and C, A is popped first, and its own subfolders land on top, so all of A's
        // tree is searched before B.
        if (request.subfolders) {
            for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it)
                if (!IsSkippedFolder(*it)) folders.push_back(JoinPath(folder, *it));
        }
    }
    // A stopped search writes no summary and no unread list; lines gathered since the last send
    // are not written either.
    if (stopped) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    pending += SearchSummaryText(matches, matchingFiles, searched, seconds) + "\r\n";
    for (const std::string &line : unread) pending += line + "\r\n";
    write(true);
}

// ---- The dialog ----

// The text seeded into "Find what" when nothing is selected and no search was made yet.
std::string &LastSearchText() {
    static std::string text;
    return text;
}

struct FindInFilesDialog {
    FileSearchRequest request;
};

// The selection when it lies within one line, in the ANSI code page.
std::string SelectionOnOneLine() {
    const SciCall &sci = App().sci;
    const sptr_t start = sci(SCI_GETSELECTIONSTART), end = sci(SCI_GETSELECTIONEND);
    if (start == end || sci(SCI_LINEFROMPOSITION, start) != sci(SCI_LINEFROMPOSITION, end)) return {};
    // A quick early cut of 765 bytes (three times the limit), so long selections are not copied;
    // the exact limit is checked after conversion.
    if (end - start > static_cast<sptr_t>(kMostSearchTextBytes) * 3) return {};
    // One extra byte for the terminating zero the range request writes; resize then drops it.
    std::string text(static_cast<std::size_t>(end - start) + 1, '\0');
    Sci_TextRangeFull range = {{start, end}, text.data()};
    sci(SCI_GETTEXTRANGEFULL, 0, &range);
    text.resize(static_cast<std::size_t>(end - start));
    // A UTF-8 document's selection is turned into the ANSI code page, since the search text is
    // kept in that code page. Characters the code page lacks become its substitute.
    if (sci(SCI_GETCODEPAGE) == SC_CP_UTF8) text = SystemCodePage().FromUtf8(text);
    if (text.size() > kMostSearchTextBytes) return {};
    return text;
}

// Tries in order: the current document's folder, the last stored folder, the process's current
// directory. It returns an empty text only if all three fail.
std::string DefaultFolder() {
    const std::string &document = App().document.filePath;
    if (!document.empty()) {
        const std::string folder = FolderOf(document);
        if (!folder.empty()) return folder;
    }
    const std::string stored = SettingsStore::ReadUtf8Text(SettingsKey, s::kFindInFilesFolder, s::kMaxRecentPathLength);
    if (!stored.empty()) return stored;
    wchar_t current[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    // GetCurrentDirectoryW returns the size it needs when the buffer is too small, so only a
    // length below MAX_PATH is a real path.
    return length > 0 && length < MAX_PATH ? Utf8(current) : "";
}

// The search text comes from a one-line selection first, then the editor's own find text, then the
// last Find in Files text.
void Fill(Dialog dialog) {
    std::string text = SelectionOnOneLine();
    if (text.empty()) text = App().search.findText;
    if (text.empty()) text = LastSearchText();
    SendDlgItemMessageA(dialog, IDC_FIF_TEXT, EM_LIMITTEXT, kMostSearchTextBytes, 0);
    dialog.SetItemText(IDC_FIF_TEXT, text);
    dialog.SetItemTextUtf8(IDC_FIF_FOLDER, DefaultFolder());
    const std::size_t typesStored = SettingsStore::ValueSize(SettingsKey, s::kFindInFilesTypes);
    const std::string types = typesStored ? SettingsStore::ReadText(SettingsKey, s::kFindInFilesTypes,
                                                                     s::kMaxFileTypesLength)
                                          : kDefaultFileTypes;
    SendDlgItemMessageA(dialog, IDC_FIF_TYPES, EM_LIMITTEXT, s::kMaxFileTypesLength, 0);
    dialog.SetItemText(IDC_FIF_TYPES, types);
    dialog.SetCheck(IDC_FIF_MATCHCASE, SettingsStore::ReadFlag(SettingsKey, s::kFindInFilesMatchCase));
    dialog.SetCheck(IDC_FIF_WHOLEWORD, SettingsStore::ReadFlag(SettingsKey, s::kFindInFilesWholeWord));
    // Subfolders are searched unless the user has said otherwise.
    const bool subfolders = SettingsStore::ValueSize(SettingsKey, s::kFindInFilesSubfolders) == 0 ||
                            SettingsStore::ReadFlag(SettingsKey, s::kFindInFilesSubfolders);
    dialog.SetCheck(IDC_FIF_SUBFOLDERS, subfolders);
    SendDlgItemMessageA(dialog, IDC_FIF_TEXT, EM_SETSEL, 0, -1);
}

// If the full path needs more than MAX_PATH * 2 units, or GetFullPathNameW fails, the folder is
// kept as typed.
std::string FullFolder(const std::string &folder) {
    const std::wstring wide = Wide(folder);
    std::wstring full(MAX_PATH * 2, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) return folder;
    full.resize(length);
    std::string path = Utf8(full);
    // "C:\src\" names the same folder as "C:\src"; "C:\" keeps its separator.
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// Find: checks the folder, stores the choices and ends the dialog.
void Confirm(Dialog dialog, FindInFilesDialog &state) {
    FileSearchRequest &request = state.request;
    request.options.text = dialog.ItemText(IDC_FIF_TEXT);
    if (request.options.text.empty()) {
        MessageBeep(MB_OK);
        SetFocus(dialog.Item(IDC_FIF_TEXT));
        return;
    }
    const std::string folder = dialog.ItemTextUtf8(IDC_FIF_FOLDER);
    if (folder.empty() || !IsFolder(folder)) {
        const std::string message = "The folder \"" + folder + "\" does not exist.";
        MessageBoxUtf8(dialog, message, kFindInFilesCaption, MB_ICONERROR | MB_OK);
        SetFocus(dialog.Item(IDC_FIF_FOLDER));
        return;
    }
    request.folder = FullFolder(folder);
    request.types = dialog.ItemText(IDC_FIF_TYPES);
    request.options.matchCase = dialog.Checked(IDC_FIF_MATCHCASE);
    request.options.wholeWord = dialog.Checked(IDC_FIF_WHOLEWORD);
    request.subfolders = dialog.Checked(IDC_FIF_SUBFOLDERS);
    // The word characters of the language the editor shows now.
    const SciCall &sci = App().sci;
    // SCI_GETWORDCHARS without a buffer returns the length, so the first call sizes the string and
    // the second fills it.
    std::string word(static_cast<std::size_t>(sci(SCI_GETWORDCHARS)), '\0');
    if (!word.empty()) sci(SCI_GETWORDCHARS, 0, word.data());
    request.options.wordCharacters = word.empty() ? DefaultWordCharacters() : word;

    // The choices are stored only here, on a confirmed search, so Fill shows them the next time
    // the dialog opens.
    SettingsStore::WriteUtf8Text(SettingsKey, s::kFindInFilesFolder, request.folder);
    SettingsStore::WriteText(SettingsKey, s::kFindInFilesTypes, request.types);
    SettingsStore::WriteNumber(SettingsKey, s::kFindInFilesMatchCase, request.options.matchCase ? 1 : 0);
    SettingsStore::WriteNumber(SettingsKey, s::kFindInFilesWholeWord, request.options.wholeWord ? 1 : 0);
    SettingsStore::WriteNumber(SettingsKey, s::kFindInFilesSubfolders, request.subfolders ? 1 : 0);
    LastSearchText() = request.options.text;
    dialog.End(IDOK);
}

void BrowseForFolder(HWND dialog) {
    wchar_t chosen[MAX_PATH] = {};
    BROWSEINFOW browse = {};
    browse.hwndOwner = dialog;
    browse.pszDisplayName = chosen;
    browse.lpszTitle = L"Search in this folder:";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The PIDL the shell returns is freed with CoTaskMemFree once its path has been copied into
    // the folder field.
    const PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&browse);
    if (!list) return;
    if (SHGetPathFromIDListW(list, chosen)) SetDlgItemTextW(dialog, IDC_FIF_FOLDER, chosen);
    CoTaskMemFree(list);
}

INT_PTR FindInFilesProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(App().shell.mainWindow, dialog);
        Fill(dialog);
        SetFocus(dialog.Item(IDC_FIF_TEXT));
        return FALSE;  // the focus is set
    case WM_COMMAND:
        // wParam is compared whole, high word included; a button click's notification code
        // (BN_CLICKED) is 0, so clicks match these IDs.
        switch (wParam) {
        case IDOK: Confirm(dialog, *dialog.StateOf<FindInFilesDialog>()); return TRUE;
        case IDCANCEL: dialog.End(IDCANCEL); return TRUE;
        case IDC_FIF_BROWSE: BrowseForFolder(dialog); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

std::optional<OutputJob> AskForFileSearch(HWND owner) {
    FindInFilesDialog state;
    // The state lives on this stack frame for the whole modal dialog; Confirm fills its request
    // through StateOf.
    if (RunDialog<FindInFilesProc>(IDD_FINDINFILES, owner, &state) != IDOK) return std::nullopt;
    return FileSearchJob(state.request);
}

OutputJob FileSearchJob(FileSearchRequest request) {
    // The request is moved into the job, so the search owns its own copy when it runs on the
    // output window's thread.
    return [request = std::move(request)](OutputWriter &writer) { SearchFiles(request, writer); };
}

void FindInFiles() {
    if (std::optional<OutputJob> job = AskForFileSearch(App().shell.mainWindow)) RunOutputJob(std::move(*job));
}

}  // namespace qf
