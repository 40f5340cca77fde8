// The Go to Symbol dialog: a filter box over the document's procedures,
// macros, structures, segments, labels and functions, and with "Include
// files" checked those of the include files after them. The list box holds no
// strings: it is told how many lines it has and draws each from the table,
// so that a file with a hundred thousand labels opens the dialog at once.
#include "search/Navigation.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "language/ExtensionLists.h"
#include "resources/SearchIds.h"
#include "search/Symbols.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

// An include file's symbol: the file's place in the index and its own index.
struct IncludeSymbol {
    std::uint32_t file;
    std::uint32_t index;
};

struct SymbolDialog {
    std::vector<Symbol> symbols;  // the document's
    std::shared_ptr<const IncludeIndexSnapshot> index;
    std::vector<IncludeSymbol> includeSymbols;  // the listed ones, in reading order
    bool withIncludes = false;
    // What the list shows: below symbols.size() a document symbol, from there
    // on includeSymbols[i - symbols.size()].
    std::vector<std::size_t> shown;
    std::size_t chosen = static_cast<std::size_t>(-1);  // like shown's entries, when the dialog ends with a choice

    bool IsInclude(std::size_t entry) const { return entry >= symbols.size(); }
    const FileSymbols &FileOf(std::size_t entry) const {
        return *index->files[includeSymbols[entry - symbols.size()].file];
    }
    Symbol SymbolOf(std::size_t entry) const {
        if (!IsInclude(entry)) return symbols[entry];
        return FileOf(entry).At(includeSymbols[entry - symbols.size()].index);
    }
};

// Up, Down, Page Up and Page Down typed in the filter box move in the list.
LRESULT CALLBACK FilterKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR list) {
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        SendMessageA(reinterpret_cast<HWND>(list), message, wParam, lParam);
        return 0;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void Refilter(Dialog dialog, SymbolDialog &state) {
    const std::string filter = dialog.ItemText(IDC_SYMBOL_FILTER);
    state.shown = FilterSymbols(state.symbols, filter);
    if (state.withIncludes) {
        for (std::size_t k = 0; k < state.includeSymbols.size(); k++) {
            const IncludeSymbol &entry = state.includeSymbols[k];
            if (NameHoldsFilter(state.index->files[entry.file]->NameAt(entry.index), filter))
                state.shown.push_back(state.symbols.size() + k);
        }
    }
    const HWND list = GetDlgItem(dialog, IDC_SYMBOL_LIST);
    SendMessageA(list, LB_SETCOUNT, state.shown.size(), 0);
    SendMessageA(list, LB_SETCURSEL, state.shown.empty() ? static_cast<WPARAM>(-1) : 0, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), !state.shown.empty());
}

void Choose(Dialog dialog, SymbolDialog &state) {
    const LRESULT selected = SendDlgItemMessageA(dialog, IDC_SYMBOL_LIST, LB_GETCURSEL, 0, 0);
    if (selected < 0 || static_cast<std::size_t>(selected) >= state.shown.size()) {
        MessageBeep(0);
        return;
    }
    state.chosen = state.shown[static_cast<std::size_t>(selected)];
    dialog.End(IDOK);
}

// One line of the list: the name, its kind and its line number in columns.
void DrawLine(const SymbolDialog &state, const DRAWITEMSTRUCT &item) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID != static_cast<UINT>(-1) && item.itemID < state.shown.size()) {
        const std::size_t entry = state.shown[item.itemID];
        const Symbol symbol = state.SymbolOf(entry);
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string text = state.IsInclude(entry)
                                     ? SymbolListText(symbol, FileNameOf(state.FileOf(entry).path()))
                                     : SymbolListText(symbol);
        RECT area = item.rcItem;
        area.left += 2;
        const int width = area.right - area.left;
        const INT stops[] = {width / 2, width * 13 / 20};
        TabbedTextOutA(item.hDC, area.left, area.top, text.c_str(), static_cast<int>(text.size()), 2, stops, area.left);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

INT_PTR GoToSymbolProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEASUREITEM: {
        auto *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        const HDC dc = GetDC(dialog);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        measure->itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
        return TRUE;
    }
    case WM_INITDIALOG: {
        CenterDialog(App().shell.mainWindow, dialog);
        SetWindowSubclass(dialog.Item(IDC_SYMBOL_FILTER), FilterKeys, 1,
                          reinterpret_cast<DWORD_PTR>(dialog.Item(IDC_SYMBOL_LIST)));
        auto &state = *dialog.StateOf<SymbolDialog>();
        dialog.SetCheck(IDC_SYMBOL_INCLUDES, state.withIncludes);
        Refilter(dialog, state);
        return TRUE;  // the focus goes to the filter box, the first control
    }
    case WM_DRAWITEM:
        if (wParam == IDC_SYMBOL_LIST) {
            DrawLine(*dialog.StateOf<SymbolDialog>(), *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (wParam == MAKEWPARAM(IDC_SYMBOL_FILTER, EN_CHANGE)) {
            Refilter(dialog, *dialog.StateOf<SymbolDialog>());
            return TRUE;
        }
        if (wParam == MAKEWPARAM(IDC_SYMBOL_INCLUDES, BN_CLICKED)) {
            SymbolDialog &state = *dialog.StateOf<SymbolDialog>();
            state.withIncludes = dialog.Checked(IDC_SYMBOL_INCLUDES);
            SettingsStore::WriteNumber(SettingsKey, settings::kSymbolsFromIncludes, state.withIncludes ? 1 : 0);
            Refilter(dialog, state);
            return TRUE;
        }
        if (wParam == MAKEWPARAM(IDC_SYMBOL_LIST, LBN_DBLCLK) || wParam == IDOK) {
            Choose(dialog, *dialog.StateOf<SymbolDialog>());
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            dialog.End(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        RemoveWindowSubclass(dialog.Item(IDC_SYMBOL_FILTER), FilterKeys, 1);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void GoToSymbol() {
    AppState &app = App();
    const SciCall &sci = app.sci;
    SymbolDialog state;
    const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
    if (text) {
        state.symbols = ExtractSymbols(std::string_view(text, static_cast<std::size_t>(sci.Length())),
                                       SymbolLanguageForLexer(static_cast<int>(sci(SCI_GETLEXER))));
    }
    state.withIncludes = SettingsStore::ReadFlag(SettingsKey, settings::kSymbolsFromIncludes);
    // What is read of the includes so far; the list keeps it while it is open.
    state.index = IncludeIndexNow();
    for (std::size_t f = 0; f < state.index->files.size(); f++) {
        const FileSymbols &file = *state.index->files[f];
        for (std::size_t i = 0; i < file.size(); i++) {
            if (IsListedSymbol(file.KindAt(i)))
                state.includeSymbols.push_back({static_cast<std::uint32_t>(f), static_cast<std::uint32_t>(i)});
        }
    }
    RunDialog<GoToSymbolProc>(IDD_GOTOSYMBOL, app.shell.mainWindow, &state);
    if (state.chosen == static_cast<std::size_t>(-1)) return;
    JumpRecord jump;
    const Symbol symbol = state.SymbolOf(state.chosen);
    if (state.IsInclude(state.chosen)) {
        OpenFileAtSymbol(state.FileOf(state.chosen).path(), symbol.line, symbol.column, symbol.name.size());
        return;
    }
    ShowSymbolAt(symbol.line, symbol.column, symbol.name.size());
    SetFocus(app.shell.editorWindow);
}

}  // namespace qf
