// Matching brace and Go to Definition over the editor.
#include "search/Navigation.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "core/AppState.h"
#include "search/Symbols.h"
#include "view/ViewCommands.h"

namespace qf {

namespace {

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
    const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
    return text ? std::string_view(text, static_cast<std::size_t>(sci.Length())) : std::string_view();
}

}  // namespace

void GoToMatchingBrace(bool select) {
    const SciCall &sci = App().sci;
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    sptr_t brace = -1;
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
    sci(SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    const sptr_t start = sci(SCI_POSITIONFROMLINE, line) + static_cast<sptr_t>(column);
    sci(SCI_SETSEL, start, start + static_cast<sptr_t>(length));
    sci(SCI_SCROLLCARET);
}

void GoToDefinition() {
    AppState &app = App();
    const SciCall &sci = app.sci;
    const SymbolLanguage language = SymbolLanguageForLexer(static_cast<int>(sci(SCI_GETLEXER)));
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    const sptr_t line = sci(SCI_LINEFROMPOSITION, caret);
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, line);
    const std::string_view text = DocumentText();
    const std::size_t lineEnd = static_cast<std::size_t>(sci(SCI_GETLINEENDPOSITION, line));
    const std::string_view lineText = text.substr(static_cast<std::size_t>(lineStart),
                                                  lineEnd - static_cast<std::size_t>(lineStart));
    const std::string word(WordAt(lineText, static_cast<std::size_t>(caret - lineStart), language));
    const std::vector<Symbol> symbols = word.empty() ? std::vector<Symbol>() : ExtractSymbols(text, language);
    if (const Symbol *symbol = FindDefinition(symbols, word, language)) {
        ShowSymbolAt(symbol->line, symbol->column, symbol->name.size());
        return;
    }
    MessageBeep(0);
    if (!word.empty()) app.window.statusNote = "not defined here: " + word;
}

}  // namespace qf
