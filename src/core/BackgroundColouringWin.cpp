#include "core/BackgroundColouring.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/AppState.h"

namespace qf {
namespace {

// The editor's own idle colouring works 128 KiB at a time, about 3 ms under
// Wine, and a key, a click or another program's message that arrives meanwhile
// waits for the whole step. Slices of 32 KiB take about a millisecond, and a
// tick stops at the first message waiting. A timer is the lowest of the
// window's messages: input and painting always go first.
constexpr UINT kTickMs = 10;
constexpr DWORD kTickBudgetMs = 30;
constexpr sptr_t kSliceBytes = 32 * 1024;
// How far past a slice's end a line with something on it is looked for.
constexpr sptr_t kLinesToLookAhead = 64;

UINT_PTR timer = 0;

void Stop() {
    if (timer) KillTimer(nullptr, timer);
    timer = 0;
}

bool MessageWaiting() {
    return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_HOTKEY)) != 0;
}

bool HasSomethingVisible(const SciCall &sci, sptr_t line) {
    char text[257] = {};
    Sci_TextRangeFull range{};
    range.chrg.cpMin = sci(SCI_POSITIONFROMLINE, line);
    range.chrg.cpMax = std::min<sptr_t>(sci(SCI_GETLINEENDPOSITION, line), range.chrg.cpMin + 256);
    range.lpstrText = text;
    const sptr_t count = sci(SCI_GETTEXTRANGEFULL, 0, &range);
    for (sptr_t i = 0; i < count; ++i)
        if (!std::strchr(" \t\r\n\v\f", text[i])) return true;
    return false;
}

// Colours from the line holding `styled` (where the colouring stops) to the
// start of `line`. Asking for the last line that belongs to
// the fold of line - 2 colours (and folds) up to line's start, as the editor
// always does before it reads a fold level; with the deepest level as the
// parent's it stops at the first line that has something on it. Unlike the
// colouring message it leaves the window as it is: that one redraws the
// editor whole every time, several milliseconds that hold up the next
// message. Without such a line close by (a run of blank lines, which a
// compact fold would take into the parent one by one) it falls back on it.
void ColourUpTo(const SciCall &sci, sptr_t styled, sptr_t line, sptr_t lineCount) {
    for (sptr_t next = line; next < std::min(lineCount, line + kLinesToLookAhead); ++next) {
        if (next >= 2 && HasSomethingVisible(sci, next - 1)) {
            sci(SCI_GETLASTCHILD, next - 2, SC_FOLDLEVELNUMBERMASK);
            return;
        }
    }
    sci(SCI_COLOURISE, sci(SCI_POSITIONFROMLINE, sci(SCI_LINEFROMPOSITION, styled)), sci(SCI_POSITIONFROMLINE, line));
}

void CALLBACK ColourSlices(HWND, UINT, UINT_PTR, DWORD) {
    const AppState &app = App();
    if (!IsWindow(app.shell.editorWindow)) {
        Stop();
        return;
    }
    const SciCall &sci = app.sci;
    const DWORD start = GetTickCount();
    do {
        const sptr_t length = sci.Length();
        const sptr_t styled = sci(SCI_GETENDSTYLED);
        if (styled >= length) {
            Stop();
            break;
        }
        // The line after the one holding the slice's end; past the last line
        // its start is the end of the text.
        const sptr_t lineCount = sci.LineCount();
        ColourUpTo(sci, styled, std::min(lineCount, sci(SCI_LINEFROMPOSITION, styled + kSliceBytes) + 1), lineCount);
        // A lexer that colours nothing would keep the timer running for ever.
        if (sci(SCI_GETENDSTYLED) <= styled) {
            Stop();
            break;
        }
    } while (!MessageWaiting() && GetTickCount() - start < kTickBudgetMs);
}

}  // namespace

void ColourWholeTextInBackground() {
    if (!timer) timer = SetTimer(nullptr, 0, kTickMs, ColourSlices);
}

}  // namespace qf
