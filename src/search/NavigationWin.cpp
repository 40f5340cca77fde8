// Matching brace, Go to Definition and Navigate Back / Forward over the editor.
#include "search/Navigation.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/AppState.h"
#include "document/FileCommands.h"
#include "search/Includes.h"
#include "search/Symbols.h"
#include "view/ViewCommands.h"

namespace qf {

namespace {

// Angle brackets count as braces too, so a caret beside '<' or '>' also asks FindMatchingBrace for
// a partner.
bool IsBrace(int ch) {
    switch (ch) {
    case '(': case ')': case '[': case ']': case '{': case '}': case '<': case '>':
        return true;
    default:
        return false;
    }
}

// The document's text without a copy: the editor gathers it into one block.
std::string_view DocumentText() {
    const SciCall &sci = App().sci;
    // The pointer is only good until the next change to the document, so the view must be used
    // before any edit; a null pointer gives an empty view.
    const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
    return text ? std::string_view(text, static_cast<std::size_t>(sci.Length())) : std::string_view();
}

}  // namespace

void GoToMatchingBrace(bool select) {
    const SciCall &sci = App().sci;
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    sptr_t brace = -1;
    // The character after the caret is tried first: with ")(" and the caret between them, the '('
    // is the brace.
    if (caret < sci.Length() && IsBrace(static_cast<int>(sci(SCI_GETCHARAT, caret))))
        brace = caret;
    else if (caret > 0 && IsBrace(static_cast<int>(sci(SCI_GETCHARAT, caret - 1))))
        brace = caret - 1;
    // Asked for, the partner is looked for up to the text's edge.
    const sptr_t match = brace >= 0 ? static_cast<sptr_t>(FindMatchingBrace(brace, -1)) : -1;
    if (match < 0) {
        MessageBeep(0);
        return;
    }
    // With '(' at 10 and ')' at 20, a caret beside either gives the selection 10 to 21, anchored
    // at the outer side of the brace the caret was beside.
    if (select) {
        // Both braces belong to the selection; the caret ends at the match.
        if (match > brace)
            sci(SCI_SETSEL, brace, match + 1);
        else
            sci(SCI_SETSEL, brace + 1, match);
    } else {
        sci(SCI_GOTOPOS, match);
    }
    sci(SCI_SCROLLCARET);
}

void ShowSymbolAt(std::size_t line, std::size_t column, std::size_t length) {
    const SciCall &sci = App().sci;
    // The line is unfolded and scrolled to before the name is selected; column is a byte offset
    // added to the line's start position.
    sci(SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    const sptr_t start = sci(SCI_POSITIONFROMLINE, line) + static_cast<sptr_t>(column);
    sci(SCI_SETSEL, start, start + static_cast<sptr_t>(length));
    sci(SCI_SCROLLCARET);
}

namespace {

bool IsDocumentFile(const std::string &path) {
    const std::string &document = App().document.filePath;
    // An untitled document matches no path, so every path counts as another file while it is open.
    return !document.empty() && PathKey(document) == PathKey(path);
}

// Opens path through the program's own road for a chosen file, the
// unsaved-changes question first. False when it is not the document after.
bool OpenOtherFile(const std::string &path) {
    if (IsDocumentFile(path)) return true;
    if (!AskToSave()) return false;
    OpenFileAtPath(path, FileOrigin::Chosen);
    return IsDocumentFile(path);
}

void OpenInclude(const IncludeLine &include) {
    // The include is resolved against the open file's own path, the current search path and the
    // known include files; an empty result means no file matched.
    const std::string path =
        ResolveInclude(include, App().document.filePath, CurrentIncludeSearchPath(), IncludeFiles());
    if (path.empty()) {
        MessageBeep(0);
        App().window.statusNote = "include not found: " + include.name;
        return;
    }
    if (OpenOtherFile(path)) SetFocus(App().shell.editorWindow);
}

NavigationHistory &History() {
    static NavigationHistory history;
    return history;
}

NavigationPlace CurrentPlace() {
    const AppState &app = App();
    return {app.document.filePath, static_cast<std::size_t>(app.sci(SCI_GETCURRENTPOS))};
}

bool PlaceIsThere(const NavigationPlace &place) {
    // An untitled place is usable only while the document is still untitled; a file place when it
    // is the open file or IncludeFiles can stat it.
    if (place.path.empty()) return App().document.filePath.empty();
    return IsDocumentFile(place.path) || IncludeFiles().Stat(place.path).has_value();
}

void Navigate(bool back) {
    NavigationHistory &history = History();
    const NavigationPlace current = CurrentPlace();
    bool skipped = false;
    const std::optional<NavigationPlace> place =
        back ? history.Back(current, PlaceIsThere, skipped) : history.Forward(current, PlaceIsThere, skipped);
    // Refused places that were dropped beep even when a usable place was still found.
    if (skipped || !place) MessageBeep(0);
    if (!place) return;
    if (!place->path.empty() && !OpenOtherFile(place->path)) {
        // Cancelled: the way stays as it was.
        history.Undo(back, *place);
        return;
    }
    const SciCall &sci = App().sci;
    // The file may have shrunk since: a stored position 500 in a 300-byte document goes to 300.
    const sptr_t position = std::min<sptr_t>(static_cast<sptr_t>(place->position), sci.Length());
    sci(SCI_ENSUREVISIBLEENFORCEPOLICY, sci(SCI_LINEFROMPOSITION, position));
    sci(SCI_GOTOPOS, position);
    SetFocus(App().shell.editorWindow);
}

}  // namespace

bool OpenFileAtSymbol(const std::string &path, std::size_t line, std::size_t column, std::size_t length) {
    if (!OpenOtherFile(path)) return false;
    ShowSymbolAt(line, column, length);
    SetFocus(App().shell.editorWindow);
    return true;
}

void GoToDefinition() {
    // Records the caret's place now and, in its destructor, the place after; every return below,
    // including a failed lookup that moved nothing, thus reports one jump, and Jumped ignores the
    // ones that did not move.
    JumpRecord jump;
    AppState &app = App();
    const SciCall &sci = app.sci;
    const SymbolLanguage language = SymbolLanguageForLexer(static_cast<int>(sci(SCI_GETLEXER)));
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    const sptr_t line = sci(SCI_LINEFROMPOSITION, caret);
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, line);
    const std::string_view text = DocumentText();
    // An include line under the caret opens its file instead of a word lookup.
    if (const std::optional<IncludeLine> include = IncludeLineAt(text, static_cast<std::size_t>(lineStart), language)) {
        OpenInclude(*include);
        return;
    }
    const std::size_t lineEnd = static_cast<std::size_t>(sci(SCI_GETLINEENDPOSITION, line));
    const std::string_view lineText = text.substr(static_cast<std::size_t>(lineStart),
                                                  lineEnd - static_cast<std::size_t>(lineStart));
    const std::string word(WordAt(lineText, static_cast<std::size_t>(caret - lineStart), language));
    const std::vector<Symbol> symbols = word.empty() ? std::vector<Symbol>() : ExtractSymbols(text, language);
    // The first definition in the current document wins before any included file is searched.
    if (const Symbol *symbol = FindDefinition(symbols, word, language)) {
        ShowSymbolAt(symbol->line, symbol->column, symbol->name.size());
        return;
    }
    const std::shared_ptr<const IncludeIndexSnapshot> index = IncludeIndexNow();
    // Held while the file opens: the opening starts a new index.
    for (std::size_t i = 0; !word.empty() && i < index->files.size(); i++) {
        const FileSymbols &file = *index->files[i];
        const std::size_t at = file.Find(word, language);
        if (at == FileSymbols::npos) continue;
        OpenFileAtSymbol(file.path(), file.LineAt(at), file.ColumnAt(at), file.NameAt(at).size());
        return;
    }
    MessageBeep(0);
    if (word.empty()) return;
    // A miss while the index for this very document is still incomplete may not be final, so the
    // note says so instead of claiming no definition.
    const bool reading = !index->complete && index->mainPath == app.document.filePath;
    app.window.statusNote = reading ? "still reading include files" : "not defined here: " + word;
}

JumpRecord::JumpRecord() : from_(CurrentPlace()) {}

JumpRecord::~JumpRecord() { History().Jumped(from_, CurrentPlace()); }

void ForgetNavigationHistory() { History() = NavigationHistory(); }

void NavigateBack() { Navigate(true); }

void NavigateForward() { Navigate(false); }

}  // namespace qf
