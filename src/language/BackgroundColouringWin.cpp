// Colouring the whole text in slices on a timer after a load or a language
// change, and keeping the editor's own colouring from holding up keys meanwhile.
#include "language/BackgroundColouring.h"

#include <windows.h>
#include <commctrl.h>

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
// Keys come faster than this while one types on or holds a key down; the
// colouring waits for such a run to end rather than hold up every key a little.
constexpr DWORD kQuietAfterKeysMs = 50;

UINT_PTR timer = 0;
DWORD lastKeyTime = 0;

// Set while the editor's own colouring is to wait (see EditorMessages).
bool editorColouringPaused = false;

class EditorColouringPause {
public:
    EditorColouringPause() : wasPaused_(editorColouringPaused) { editorColouringPaused = true; }
    ~EditorColouringPause() { editorColouringPaused = wasPaused_; }
    EditorColouringPause(const EditorColouringPause &) = delete;
    EditorColouringPause &operator=(const EditorColouringPause &) = delete;

private:
    const bool wasPaused_;
};

// The editor's own idle step, which colours up to 128 KiB at once towards what
// is shown: a timer of its window and the message it then sends itself, over
// and over for up to 50 ms (the component's own numbers for them).
constexpr UINT_PTR kEditorIdleTimer = 2;
constexpr UINT kEditorIdleMessage = 5001;
// The most the editor colours past where the colouring stops in one paint.
constexpr sptr_t kMostColouredByAPaint = 128 * 1024;
constexpr UINT_PTR kEditorSubclass = 1;

void Stop() {
    if (timer) KillTimer(nullptr, timer);
    timer = 0;
}

bool MessageWaiting() {
    return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_HOTKEY)) != 0;
}

sptr_t FirstShownLine(const SciCall &sci) { return sci(SCI_DOCLINEFROMVISIBLE, sci(SCI_GETFIRSTVISIBLELINE)); }

// While the background colouring runs, the editor's own colouring steps aside
// wherever it could only hold up a key: it would colour up to 128 KiB at a
// time from where the colouring stops, in its idle time and in every paint,
// and a key typed far below waits for each such step and sees nothing of it.
// A paint near where the colouring stops still colours what it shows. Idle
// steps go on when lines are wrapped, since they wrap them too.
LRESULT CALLBACK EditorMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_MOUSEWHEEL) lastKeyTime = GetTickCount();
    if (timer) {
        const SciCall &sci = App().sci;
        const bool idleStep = (message == WM_TIMER && wParam == kEditorIdleTimer) || message == kEditorIdleMessage;
        if (idleStep && sci(SCI_GETWRAPMODE) == SC_WRAP_NONE) return 0;
        if (message == WM_PAINT &&
            sci(SCI_GETENDSTYLED) + kMostColouredByAPaint < sci(SCI_POSITIONFROMLINE, FirstShownLine(sci))) {
            const EditorColouringPause pause;
            return DefSubclassProc(window, message, wParam, lParam);
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Until it paints, the editor takes its window as owed a whole redraw and
// marks nothing more for painting; a paint of one pixel, at once and
// colouring nothing, ends that.
void DropRedraw(HWND editor) {
    ValidateRect(editor, nullptr);
    const RECT pixel{0, 0, 1, 1};
    const EditorColouringPause pause;
    RedrawWindow(editor, &pixel, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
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
    if (GetTickCount() - lastKeyTime < kQuietAfterKeysMs) return;
    const SciCall &sci = app.sci;
    // Colouring above the first line shown changes nothing shown, yet the
    // editor redraws its whole window for it, and the next key waits for that
    // paint. When nothing else is to be painted, no line is wrapped (a line
    // coloured above could change height) and none is hidden (a fold changed
    // above could show some), that redraw is dropped. The folding may set
    // the level of the line after the colouring's end.
    const HWND editor = app.shell.editorWindow;
    const sptr_t firstShownLine = FirstShownLine(sci);
    const bool onlyColouringRedraws = !GetUpdateRect(editor, nullptr, FALSE) &&
                                      sci(SCI_GETWRAPMODE) == SC_WRAP_NONE && sci(SCI_GETALLLINESVISIBLE);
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
    if (onlyColouringRedraws && sci(SCI_LINEFROMPOSITION, sci(SCI_GETENDSTYLED)) < firstShownLine)
        DropRedraw(editor);
}

}  // namespace

const bool &EditorColouringPaused() { return editorColouringPaused; }

void ColourWholeTextInBackground() {
    // Installing it again changes nothing.
    SetWindowSubclass(App().shell.editorWindow, EditorMessages, kEditorSubclass, 0);
    if (!timer) timer = SetTimer(nullptr, 0, kTickMs, ColourSlices);
}

}  // namespace qf
