// Edits undone whole when memory runs out part way.
#include "core/MemoryFailure.h"

#include <algorithm>
#include <new>

#include "core/AppState.h"

namespace qf {

void ShowNotEnoughMemory(const char *text) {
    MessageBoxA(App().shell.mainWindow, text, "Error", MB_OK | MB_ICONERROR);
}

namespace {

// Set when an edit ran out of memory inside one of the editor's changes;
// cleared when the editor's document is replaced.
bool damaged = false;

// Whether the editor still takes a change: one that runs out of memory in
// the middle leaves the editor's document refusing every later one (its
// guard against changes within changes stays set). Tried with a blank added
// at the end and taken away again, outside the undo history.
bool EditorTakesChanges() {
    const SciCall &sci = App().sci;
    const sptr_t length = sci.Length();
    sci(SCI_SETUNDOCOLLECTION, 0);
    sci(SCI_INSERTTEXT, length, " ");
    const bool takes = sci.Length() == length + 1;
    if (takes) sci(SCI_DELETERANGE, length, 1);
    sci(SCI_SETUNDOCOLLECTION, 1);
    sci.TakeMemoryFailure();
    return takes;
}

}  // namespace

bool RunWholeEdit(const std::function<void()> &edit) {
    AppState &app = App();
    const auto changesBefore = app.document.textChanges;
    bool failed = false;
    app.sci(SCI_BEGINUNDOACTION);
    try {
        edit();
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    app.sci(SCI_ENDUNDOACTION);
    if (app.sci.TakeMemoryFailure()) failed = true;
    if (!failed) return true;
    const bool changed = app.document.textChanges != changesBefore;
    if (damaged || !EditorTakesChanges()) {
        MarkDamaged();
        ShowNotEnoughMemory(kNotEnoughMemoryEditStuck);
        return false;
    }
    // Only an edit that changed the text has a step of its own to undo; one
    // that failed before any change would otherwise undo the one before it.
    if (changed) app.sci(SCI_UNDO);
    app.sci.TakeMemoryFailure();
    ShowNotEnoughMemory(changed ? kNotEnoughMemoryEditUndone : kNotEnoughMemoryForCommand);
    return false;
}

bool EnsureEditorRoom(std::size_t total, std::size_t undoBytes) {
    const SciCall &sci = App().sci;
    sci.TakeMemoryFailure();
    // The editor's text and its styles each grow into a new block while the
    // old one is still held, and the editor is not safe against that
    // failing: its buffer would count room it never got. So the same two
    // blocks are asked for here first, both at once, and given back; only
    // when they could be had is the editor asked.
    // The undo history's share is asked for with them: the editor cannot
    // come back from running out of memory there either (it refuses every
    // change after it, or ends the program).
    // (Called as functions: a new-expression whose block is never used may
    // be left out by the compiler.)
    void *volatile text = ::operator new(total);
    void *volatile styles = nullptr;
    try {
        styles = ::operator new(total);
        if (undoBytes > 0) ::operator delete(::operator new(undoBytes));
    } catch (const std::bad_alloc &) {
        ::operator delete(styles);
        ::operator delete(text);
        throw;
    }
    ::operator delete(styles);
    ::operator delete(text);
    sci(SCI_ALLOCATE, total);
    if (!sci.TakeMemoryFailure()) return true;
    MarkDamaged();
    return false;
}

void ReserveEditorRoom(long long extra, long long changes, long long changedBytes) {
    // Per change the history keeps an action (two for a replacement) in an
    // array that doubles as it grows, and a copy of the text put in or taken out.
    constexpr long long kUndoBytesPerChange = 2 * 2 * 48;
    const long long undoBytes = changes * kUndoBytesPerChange + changedBytes;
    const auto total = static_cast<std::size_t>(App().sci.Length() + std::max(extra, 0LL)) + (64u << 10);
    if (!EnsureEditorRoom(total, static_cast<std::size_t>(std::max(undoBytes, 0LL)))) throw std::bad_alloc();
}

void MarkDamaged() {
    damaged = true;
    // Nothing more goes into the text: the editor could not take it safely.
    App().sci(SCI_SETREADONLY, 1);
}

bool DocumentDamaged() { return damaged; }

void ReplaceDamagedDocument() {
    if (!damaged) return;
    const SciCall &sci = App().sci;
    // The settings the document holds go over to its successor.
    const sptr_t tabWidth = sci(SCI_GETTABWIDTH), useTabs = sci(SCI_GETUSETABS), indent = sci(SCI_GETINDENT);
    const sptr_t codePage = sci(SCI_GETCODEPAGE), eolMode = sci(SCI_GETEOLMODE);
    const sptr_t fresh = sci(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_DEFAULT);
    if (!fresh) return;
    sci(SCI_SETDOCPOINTER, 0, fresh);  // releases the damaged one
    sci(SCI_RELEASEDOCUMENT, 0, fresh);  // the editor holds it now
    sci(SCI_SETCODEPAGE, codePage);
    sci(SCI_SETTABWIDTH, tabWidth);
    sci(SCI_SETUSETABS, useTabs);
    sci(SCI_SETINDENT, indent);
    sci(SCI_SETEOLMODE, eolMode);
    damaged = false;
}

}  // namespace qf
