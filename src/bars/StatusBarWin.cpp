// The status bar.
#include "bars/StatusBar.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "core/AppState.h"
#include "core/Handles.h"
#include "core/WindowDpi.h"
#include "bars/StatusFields.h"
#include "document/EolDetect.h"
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

void ForgetShownTexts() {
    for (StatusText &shown : shownTexts) shown.text[0] = '\0';
}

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
CaretReading ReadCaret(const SciCall &sci) {
    CaretReading reading;
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    reading.line = sci(SCI_LINEFROMPOSITION, caret);
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, reading.line);
    reading.charsBeforeCaret =
        sci(SCI_GETCODEPAGE) == 0 ? caret - lineStart : sci(SCI_COUNTCHARACTERS, lineStart, caret);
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
    const CaretFieldTexts texts = FormatCaretFields(ReadCaret(sci));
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

void SetStatusText(int part, const char *text) {
    const HWND bar = App().shell.statusBar;
    if (bar && text) WriteField(bar, part, text);
}

}  // namespace qf
