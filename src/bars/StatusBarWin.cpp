// The status bar.
#include "bars/StatusBar.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "core/AppState.h"
#include "core/Handles.h"
#include "core/WindowDpi.h"
#include "bars/StatusFields.h"
#include "resources/BarsIds.h"

namespace qf {

namespace {

// The bar's style beyond WS_CHILD | WS_VISIBLE.
constexpr DWORD kStatusBarStyle = 0x10;

// The bar's own font while the frame is on a screen of another DPI than the
// primary one; the bar does not own a font it is given.
FontOwner statusFont;

// What each field shows now, so a refresh that changes nothing sends nothing
// and holding an arrow key repaints only the fields that moved.
StatusText shownTexts[kStatusPartCount];
unsigned long long fieldWrites = 0;

// The caret's column, counted on from where it was counted before.
ColumnCounter column;

void ForgetShownTexts() {
    for (StatusText &shown : shownTexts) shown.text[0] = '\0';
    column.Forget();
}

class EditorCharacters : public CharacterCounts {
public:
    explicit EditorCharacters(const SciCall &sci) : sci_(sci) {}
    std::int64_t Between(std::int64_t from, std::int64_t to) const override {
        return sci_(SCI_COUNTCHARACTERS, static_cast<uptr_t>(from), static_cast<sptr_t>(to));
    }
    std::int64_t Advance(std::int64_t from, std::int64_t characters) const override {
        // The editor answers 0 when the text ends first.
        return sci_(SCI_POSITIONRELATIVE, static_cast<uptr_t>(from), static_cast<sptr_t>(characters));
    }
    bool StartsCharacter(std::int64_t position) const override {
        // The end of the character before it is the position itself.
        return sci_(SCI_POSITIONAFTER, static_cast<uptr_t>(sci_(SCI_POSITIONBEFORE, static_cast<uptr_t>(position)))) ==
               position;
    }

private:
    const SciCall &sci_;
};

void WriteField(HWND bar, int part, const char *text) {
    if (part >= 0 && part < kStatusPartCount) {
        char *shown = shownTexts[part].text;
        if (std::strncmp(shown, text, kStatusTextSize) == 0) return;
        std::strncpy(shown, text, kStatusTextSize - 1);
        shown[kStatusTextSize - 1] = '\0';
    }
    ++fieldWrites;
    // Drawing type 0: the field is drawn sunken.
    SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

// The caret's own place: the moving end of the selection. The column counts
// characters, so a tab or a character of several bytes is one column; in a
// single-byte code page every byte is a character and nothing is counted.
CaretReading ReadCaret(const SciCall &sci, sptr_t changedFrom) {
    CaretReading reading;
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    reading.line = sci(SCI_LINEFROMPOSITION, caret);
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, reading.line);
    if (sci(SCI_GETCODEPAGE) == 0) {
        reading.charsBeforeCaret = caret - lineStart;
        // Edits made meanwhile are not followed: counting starts afresh.
        column.Forget();
    } else {
        // A fresh document (after a memory failure) is another text.
        const CaretPlace place{sci(SCI_GETDOCPOINTER), lineStart, caret, changedFrom};
        reading.charsBeforeCaret = column.CharactersBefore(EditorCharacters(sci), place);
    }
    reading.selectionStart = sci(SCI_GETSELECTIONSTART);
    reading.selectionEnd = sci(SCI_GETSELECTIONEND);
    reading.length = sci.Length();
    return reading;
}

}  // namespace

void CreateStatusBar() {
    AppState &app = App();
    if (app.shell.statusBar) return;
    ForgetShownTexts();
    app.shell.statusBar =
        CreateStatusWindowA(WS_CHILD | WS_VISIBLE | kStatusBarStyle, "", app.shell.mainWindow, IDC_STATUSBAR);
    // The bar takes the system's status font, made for the primary screen's
    // DPI; on a screen of another DPI it gets one made for that DPI.
    if (app.shell.statusBar && app.shell.dpi != SystemDpi()) {
        statusFont.reset(CreateStatusFontForDpi(app.shell.dpi));
        if (statusFont) SendMessageA(app.shell.statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(statusFont.get()), TRUE);
    }
}

void DestroyStatusBar() {
    AppState &app = App();
    if (app.shell.statusBar) DestroyWindow(app.shell.statusBar);
    app.shell.statusBar = nullptr;
    statusFont.reset();
    ForgetShownTexts();
}

void LayoutStatusBarParts() {
    const HWND bar = App().shell.statusBar;
    if (!bar) return;
    RECT client;
    GetClientRect(bar, &client);
    const auto edges = StatusPartEdges(client.right, App().shell.dpi);
    SendMessageA(bar, SB_SETPARTS, kStatusPartCount, reinterpret_cast<LPARAM>(edges.data()));
    // Texts written before the bar had its fields went nowhere: write them all.
    ForgetShownTexts();
    UpdateStatusBarCaret();
}

void UpdateStatusBarCaret() {
    AppState &app = App();
    const HWND bar = app.shell.statusBar;
    if (!bar) return;
    const SciCall &sci = app.sci;
    const CaretFieldTexts texts = FormatCaretFields(ReadCaret(sci, app.window.changedFrom));
    WriteField(bar, kStatusPartSelection, texts.selection.text);
    // A long command's progress note stands in the caret's field while it runs.
    const std::string &note = app.window.statusNote;
    WriteField(bar, kStatusPartCaret, note.empty() ? texts.caret.text : note.c_str());
    WriteField(bar, kStatusPartLength, texts.length.text);
    WriteField(bar, kStatusPartEol, EolStatusText(app.document.eolMode));
    WriteField(bar, kStatusPartEncoding, EncodingStatusText(app.document.encoding));
    WriteField(bar, kStatusPartOvertype, OvertypeStatusText(sci(SCI_GETOVERTYPE) != 0));
}

unsigned long long StatusFieldWrites() { return fieldWrites; }

}  // namespace qf
