// Find and replace: the modeless common dialogs on the one shared request,
// and the searches and edits their buttons ask for.
#include "search/Find.h"

#include <cstring>
#include <vector>

#include "core/AppState.h"
#include "search/SearchRules.h"

namespace qf {

namespace {

int FlagsOf(const FINDREPLACEA &request) {
    return SearchFlagsFor((request.Flags & FR_MATCHCASE) != 0, (request.Flags & FR_WHOLEWORD) != 0);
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
        const unsigned long count = ReplaceAll(*request);
        if (count > 0) MessageBoxA(App().search.findDialog, WordsReplacedText(count).c_str(), "Done", MB_OK);
    }
}

void SearchStep(const FINDREPLACEA &request) {
    AppState &app = App();
    const SciCall &sci = app.sci;
    if (app.search.findText[0] == '\0') {
        MessageBeep(0);
        return;
    }
    const SearchRange range = SearchRangeFor((request.Flags & FR_DOWN) != 0, sci(SCI_GETCURRENTPOS),
                                             sci(SCI_GETSELECTIONSTART), sci(SCI_GETTEXTLENGTH));
    Sci_TextToFindFull find = {{range.start, range.end}, app.search.findText, {0, 0}};
    if (sci(SCI_FINDTEXTFULL, FlagsOf(request), &find) < 0) {
        // No wrap-around: the caret and the selection stay.
        MessageBeep(0);
        return;
    }
    sci(SCI_SETSEL, find.chrgText.cpMin, find.chrgText.cpMax);
}

void ReplaceSelection() {
    AppState &app = App();
    if (app.sci(SCI_GETSELECTIONEMPTY)) return;
    app.sci(SCI_REPLACESEL, 0, app.search.replaceText);
}

unsigned long ReplaceAll(const FINDREPLACEA &request) {
    AppState &app = App();
    const SciCall &sci = app.sci;
    if (app.search.findText[0] == '\0') return 0;
    const int flags = FlagsOf(request);

    // The matches of the text as it stands, found first: a replacement never
    // makes the text next to it a match (or stops it being one), and each
    // search starts behind the previous match instead of at the top.
    struct Match {
        Sci_Position start, end;
    };
    std::vector<Match> matches;
    const Sci_Position length = sci(SCI_GETTEXTLENGTH);
    for (Sci_Position position = 0; position < length;) {
        Sci_TextToFindFull find = {{position, length}, app.search.findText, {0, 0}};
        if (sci(SCI_FINDTEXTFULL, flags, &find) < 0) break;
        matches.push_back({find.chrgText.cpMin, find.chrgText.cpMax});
        position = find.chrgText.cpMax > find.chrgText.cpMin ? find.chrgText.cpMax : find.chrgText.cpMin + 1;
    }
    if (matches.empty()) return 0;

    // Front to back, each one shifted by what the earlier ones added or
    // removed, so the editor's gap moves forward only; one undo step.
    const Sci_Position replaceLength = static_cast<Sci_Position>(std::strlen(app.search.replaceText));
    Sci_Position shift = 0;
    sci(SCI_BEGINUNDOACTION);
    for (const Match &match : matches) {
        sci(SCI_SETTARGETRANGE, match.start + shift, match.end + shift);
        sci(SCI_REPLACETARGET, replaceLength, app.search.replaceText);
        shift += replaceLength - (match.end - match.start);
    }
    sci(SCI_ENDUNDOACTION);
    return static_cast<unsigned long>(matches.size());
}

}  // namespace qf
