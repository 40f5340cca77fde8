// Find and replace: the modeless common dialogs on the one shared request,
// and the searches and edits their buttons ask for.
#include "search/Find.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/MemoryFailure.h"
#include "core/QuietChanges.h"
#include "search/SearchRules.h"

namespace qf {

namespace {

// A dialog text as the editor holds text. The dialogs give text in the ANSI
// code page; a document held as UTF-8 (UTF-8 and UCS-2 files) needs the same
// characters in UTF-8, or "café" is never found and a replacement writes a
// lone 0xE9 into UTF-8 text. The result may be longer than the dialog's
// field, so it is not put back there.
std::string ForEditor(const char *field) {
    const std::string text(field, strnlen(field, kMaxSearchText));
    const UINT codePage = static_cast<UINT>(App().sci(SCI_GETCODEPAGE));
    if (text.empty() || codePage == 0 || codePage == GetACP()) return text;
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (units <= 0) return text;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    const int bytes = WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return text;
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), units, converted.data(), bytes, nullptr, nullptr);
    return converted;
}

// The editor's word characters: its defaults, or what a profile set.
std::string WordCharacters() {
    const SciCall &sci = App().sci;
    std::string characters(static_cast<std::size_t>(sci(SCI_GETWORDCHARS)), '\0');
    if (!characters.empty()) sci(SCI_GETWORDCHARS, 0, characters.data());
    return characters;
}

int FlagsOf(const FINDREPLACEA &request, const std::string &searchText) {
    return SearchFlagsFor((request.Flags & FR_MATCHCASE) != 0, (request.Flags & FR_WHOLEWORD) != 0,
                          StartsWithWordCharacter(searchText, WordCharacters()));
}

// A handle left behind by a dialog that went away without telling us is
// forgotten too, so the message loop never offers messages to it.
HWND OpenDialog() {
    AppState::Search &search = App().search;
    if (search.findDialog && !IsWindow(search.findDialog)) search.findDialog = nullptr;
    return search.findDialog;
}

void CloseDialog() {
    AppState::Search &search = App().search;
    const HWND dialog = search.findDialog;
    search.findDialog = nullptr;
    if (dialog) DestroyWindow(dialog);
}

void BringForward(HWND dialog) {
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
}

// Both dialogs work on the one request; the caller has made sure that no
// dialog still holds it.
FINDREPLACEA &FreshRequest(DWORD flags) {
    AppState &app = App();
    FINDREPLACEA &request = app.search.findRequest;
    request = FINDREPLACEA{};
    request.lStructSize = sizeof(FINDREPLACEA);
    request.hwndOwner = app.shell.mainWindow;
    request.hInstance = app.shell.instance;
    request.Flags = flags;
    request.lpstrFindWhat = app.search.findText;
    request.wFindWhatLen = static_cast<WORD>(kMaxSearchText);
    return request;
}

}  // namespace

void RegisterFindMessage() { App().search.findMessage = RegisterWindowMessageA(FINDMSGSTRINGA); }

void OpenFindDialog() {
    AppState &app = App();
    if (const HWND open = OpenDialog()) {
        if (!app.search.findDialogIsReplace) return BringForward(open);
        CloseDialog();
    }
    // The previous search text stays; direction Down, both options cleared.
    FINDREPLACEA &request = FreshRequest(FR_DOWN);
    app.search.findDialog = FindTextA(&request);
    app.search.findDialogIsReplace = false;
}

void OpenReplaceDialog() {
    AppState &app = App();
    if (const HWND open = OpenDialog()) {
        if (app.search.findDialogIsReplace) return BringForward(open);
        CloseDialog();
    }
    // The Replace dialog always opens empty.
    std::memset(app.search.findText, 0, sizeof(app.search.findText));
    std::memset(app.search.replaceText, 0, sizeof(app.search.replaceText));
    FINDREPLACEA &request = FreshRequest(FR_REPLACE);
    request.lpstrReplaceWith = app.search.replaceText;
    request.wReplaceWithLen = static_cast<WORD>(kMaxSearchText);
    app.search.findDialog = ReplaceTextA(&request);
    app.search.findDialogIsReplace = true;
}

void HandleFindMessage(LPARAM lParam) {
    const auto *request = reinterpret_cast<const FINDREPLACEA *>(lParam);
    if (!request) return;
    if (request->Flags & FR_DIALOGTERM) {
        App().search.findDialog = nullptr;
        return;
    }
    if (request->Flags & FR_FINDNEXT)
        SearchStep(*request);
    else if (request->Flags & FR_REPLACE)
        ReplaceSelection();
    else if (request->Flags & FR_REPLACEALL) {
        unsigned long count = 0;
        // Out of memory part way: undone whole, and said instead of the count.
        if (!RunWholeEdit([&] { count = ReplaceAll(*request); })) return;
        if (count > 0) MessageBoxA(App().search.findDialog, WordsReplacedText(count).c_str(), "Done", MB_OK);
    }
}

void SearchStep(const FINDREPLACEA &request) {
    AppState &app = App();
    const SciCall &sci = app.sci;
    const std::string searchText = ForEditor(app.search.findText);
    if (searchText.empty()) {
        MessageBeep(0);
        return;
    }
    const SearchRange range = SearchRangeFor((request.Flags & FR_DOWN) != 0, sci(SCI_GETCURRENTPOS),
                                             sci(SCI_GETSELECTIONSTART), sci(SCI_GETTEXTLENGTH));
    Sci_TextToFindFull find = {{range.start, range.end}, searchText.c_str(), {0, 0}};
    if (sci(SCI_FINDTEXTFULL, FlagsOf(request, searchText), &find) < 0) {
        // No wrap-around: the caret and the selection stay.
        MessageBeep(0);
        return;
    }
    sci(SCI_SETSEL, find.chrgText.cpMin, find.chrgText.cpMax);
}

void ReplaceSelection() {
    AppState &app = App();
    if (app.sci(SCI_GETSELECTIONEMPTY)) return;
    app.sci(SCI_REPLACESEL, 0, ForEditor(app.search.replaceText).c_str());
}

unsigned long ReplaceAll(const FINDREPLACEA &request) {
    AppState &app = App();
    const SciCall &sci = app.sci;
    const std::string searchText = ForEditor(app.search.findText);
    if (searchText.empty()) return 0;
    const int flags = FlagsOf(request, searchText);

    // The matches of the text as it stands, found first: a replacement never
    // makes the text next to it a match (or stops it being one), and each
    // search starts behind the previous match instead of at the top.
    struct Match {
        Sci_Position start, end;
    };
    std::vector<Match> matches;
    const Sci_Position length = sci(SCI_GETTEXTLENGTH);
    for (Sci_Position position = 0; position < length;) {
        Sci_TextToFindFull find = {{position, length}, searchText.c_str(), {0, 0}};
        if (sci(SCI_FINDTEXTFULL, flags, &find) < 0) break;
        matches.push_back({find.chrgText.cpMin, find.chrgText.cpMax});
        position = find.chrgText.cpMax > find.chrgText.cpMin ? find.chrgText.cpMax : find.chrgText.cpMin + 1;
    }
    if (matches.empty()) return 0;

    // Front to back, each one shifted by what the earlier ones added or
    // removed, so the editor's gap moves forward only; one undo step.
    const std::string replacement = ForEditor(app.search.replaceText);
    const Sci_Position replaceLength = static_cast<Sci_Position>(replacement.size());
    long long growth = 0, changed = 0;
    for (const Match &match : matches) {
        growth += replaceLength - (match.end - match.start);
        changed += replaceLength + (match.end - match.start);
    }
    ReserveEditorRoom(growth, static_cast<long long>(matches.size()), changed);
    Sci_Position shift = 0;
    QuietChanges quiet;
    sci(SCI_BEGINUNDOACTION);
    for (const Match &match : matches) {
        sci(SCI_SETTARGETRANGE, match.start + shift, match.end + shift);
        // A replacement the editor had no memory for did not happen: the
        // next ones would land in the wrong places.
        if ((sci(SCI_REPLACETARGET, replaceLength, replacement.c_str()) != replaceLength || replaceLength == 0) &&
            sci(SCI_GETSTATUS) == SC_STATUS_BADALLOC)
            break;
        quiet.Changed();
        shift += replaceLength - (match.end - match.start);
    }
    sci(SCI_ENDUNDOACTION);
    return static_cast<unsigned long>(matches.size());
}

}  // namespace qf
