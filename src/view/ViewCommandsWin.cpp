// The editing and view commands.
#include "view/ViewCommands.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Scintilla.h"
#include "core/AppState.h"
#include "core/EditorIds.h"
#include "print/DateTimeText.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "settings/StoredValueRules.h"
#include "view/ViewRules.h"

namespace qf {

namespace {

// Foreground of the matched-brace style; the next two are the unmatched-brace style's foreground
// and the caret line's background.
constexpr COLORREF kBraceLightFore = RGB(0xF8, 0x21, 0x57);
constexpr COLORREF kBraceBadFore = RGB(0xFF, 0x00, 0x80);
constexpr COLORREF kCurrentLineBack = RGB(0xD5, 0xD5, 0xEA);
// The bookmark marker's bit in a line's marker set, as SCI_MARKERGET returns it and as
// SCI_MARKERNEXT and SCI_MARKERPREVIOUS take it.
constexpr int kBookmarkMask = 1 << kBookmarkMarker;

int CaretLine() {
    const SciCall &sci = App().sci;
    return static_cast<int>(sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS)));
}

void GoToLine(sptr_t line) { App().sci(SCI_GOTOLINE, line); }

}  // namespace

void UpdateLineNumberMargin() {
    const AppState &app = App();
    const SciCall &sci = app.sci;
    if (!app.view.lineNumbersVisible) {
        sci(SCI_SETMARGINWIDTHN, kLineNumberMargin, 0);
        return;
    }
    // The margin is measured in widths of "X" drawn in the line-number style: for 1234 lines and a
    // width of 7, LineNumberMarginWidth gives 4 * 8 + 4 = 36 pixels.
    const auto charWidth = static_cast<int>(sci(SCI_TEXTWIDTH, STYLE_LINENUMBER, "X"));
    sci(SCI_SETMARGINWIDTHN, kLineNumberMargin, LineNumberMarginWidth(sci.LineCount(), charWidth));
}

void ToggleBookmark(int line) {
    const SciCall &sci = App().sci;
    // A line with a bookmark loses it, and any other line gains one.
    if (sci(SCI_MARKERGET, line) & kBookmarkMask)
        sci(SCI_MARKERDELETE, line, kBookmarkMarker);
    else
        sci(SCI_MARKERADD, line, kBookmarkMarker);
}

void ToggleBookmarkAtCaret() { ToggleBookmark(CaretLine()); }

void NextBookmark() {
    const SciCall &sci = App().sci;
    const int line = CaretLine();
    sptr_t found = sci(SCI_MARKERNEXT, line, kBookmarkMask);
    // SCI_MARKERNEXT counts its start line, so a bookmark on the caret's line is passed over by
    // searching again from the next line; there is no wrap-around, and with none below, the caret
    // stays.
    if (found == line) found = sci(SCI_MARKERNEXT, line + 1, kBookmarkMask);
    if (found >= 0) GoToLine(found);
}

void PreviousBookmark() {
    const SciCall &sci = App().sci;
    const int line = CaretLine();
    sptr_t found = sci(SCI_MARKERPREVIOUS, line, kBookmarkMask);
    // From line 0 there is nothing above to search.
    if (found == line) found = line > 0 ? sci(SCI_MARKERPREVIOUS, line - 1, kBookmarkMask) : -1;
    if (found >= 0) GoToLine(found);
}

void ClearBookmarks() { App().sci(SCI_MARKERDELETEALL, kBookmarkMarker); }

long long FindMatchingBrace(long long position, long long reach) {
    const SciCall &sci = App().sci;
    // Only the style's low byte is compared, so a brace counts towards the partner only in the
    // first brace's style, or past the styled end where nothing is coloured yet.
    const int braceStyle = static_cast<int>(sci(SCI_GETSTYLEAT, position) & 0xFF);
    const sptr_t endStyled = sci(SCI_GETENDSTYLED);
    return FindBracePartner(
        position, sci.Length(), reach,
        [&sci](long long start, long long size) {
            // A null range pointer gives an empty block, which ends the search with kNoPartner.
            const auto *text = reinterpret_cast<const char *>(sci(SCI_GETRANGEPOINTER, start, size));
            return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
        },
        [&sci, braceStyle, endStyled](long long at) {
            return at > endStyled || static_cast<int>(sci(SCI_GETSTYLEAT, at) & 0xFF) == braceStyle;
        });
}

void MatchBraces() {
    const AppState &app = App();
    const SciCall &sci = app.sci;
    if (sci.Length() == 0) return;
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    // -1 stands for no character before a caret at the text's start; BraceNextToCaret prefers the
    // brace before the caret to the one after it.
    const int before = caret > 0 ? static_cast<int>(sci(SCI_GETCHARAT, caret - 1) & 0xFF) : -1;
    const int at = static_cast<int>(sci(SCI_GETCHARAT, caret) & 0xFF);
    const auto brace = static_cast<sptr_t>(BraceNextToCaret(caret, before, at));
    const long long found = brace >= 0 ? FindMatchingBrace(brace, kBraceHighlightReach) : kNoPartner;
    // A brace whose search reached the text's edge is marked bad, and the guide highlight is
    // cleared.
    if (brace >= 0 && found == kNoPartner) {
        sci(SCI_BRACEBADLIGHT, brace);
        sci(SCI_SETHIGHLIGHTGUIDE, 0);
        return;
    }
    if (found < 0) {
        // No brace, or a partner too far away to be looked for on every key.
        sci(SCI_BRACEHIGHLIGHT, INVALID_POSITION, INVALID_POSITION);
        // With no brace beside the caret, the guide highlight is left as it was.
        if (brace >= 0) sci(SCI_SETHIGHLIGHTGUIDE, 0);
        return;
    }
    const auto partner = static_cast<sptr_t>(found);
    sci(SCI_BRACEHIGHLIGHT, brace, partner);
    if (app.view.indentGuidesVisible) {
        // The guide is highlighted at the smaller of the two columns, such as 4 for a brace at
        // column 8 closed at column 4, and only while guides are shown.
        const sptr_t column = std::min(sci(SCI_GETCOLUMN, brace), sci(SCI_GETCOLUMN, partner));
        sci(SCI_SETHIGHLIGHTGUIDE, column);
    }
}

void SetBraceStyles() {
    const SciCall &sci = App().sci;
    int size = kDefaultFontSize;
    // Without a stored general font the size stays kDefaultFontSize; only a stored size gets the
    // two extra points.
    if (SettingsStore::ReadFlag(SettingsKey, settings::kGeneralTextFontExists))
        size = StoredGeneralFontSize(SettingsStore::ReadNumber(SettingsKey, settings::kGeneralTextFontSize)) + 2;
    // Both brace styles get the same font, weight and size, and differ only in colour.
    for (auto [style, colour] : {std::pair{STYLE_BRACELIGHT, kBraceLightFore}, std::pair{STYLE_BRACEBAD, kBraceBadFore}}) {
        sci(SCI_STYLESETFORE, style, colour);
        sci(SCI_STYLESETFONT, style, "Arial");
        sci(SCI_STYLESETBOLD, style, 1);
        sci(SCI_STYLESETSIZE, style, size);
    }
}

void SetCurrentLineHighlight(bool on) {
    const SciCall &sci = App().sci;
    sci(SCI_SETCARETLINEVISIBLE, on ? 1 : 0);
    if (on) sci(SCI_SETCARETLINEBACK, kCurrentLineBack);
}

void InsertTimeStamp() {
    const SciCall &sci = App().sci;
    // The lexer picks the opening, such as "//[" for the C++ lexer, followed by the time, ", ",
    // the date and "]"; SCI_ADDTEXT inserts the stamp at the caret.
    const std::string stamp = TimeStamp(static_cast<int>(sci(SCI_GETLEXER)), TimeText(), DateText());
    sci(SCI_ADDTEXT, stamp.size(), stamp.c_str());
}

void InsertKey() {
    const AppState &app = App();
    // Without the status bar the key is swallowed by the accelerator and the
    // overtype mode stays as it is.
    if (!app.view.statusBarVisible) return;
    // The Insert key sent to the editor itself switches its overtype mode.
    app.sci(WM_KEYDOWN, SCK_INSERT, 0);
}

void EmptyClipboardCommand() {
    const AppState &app = App();
    // While another window holds the clipboard OpenClipboard fails and nothing is emptied;
    // CloseClipboard follows only a successful open.
    if (OpenClipboard(app.shell.mainWindow)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// A caret position of -1 stretches the selection to the document's end.
void SelectAll() { App().sci(SCI_SETSEL, 0, -1); }

}  // namespace qf
