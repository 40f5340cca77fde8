// Dialogs of the program: one runs with a state of its own, its procedure reads
// and sets its controls by number, and its close box ends it.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace qf {

// One open dialog, as its procedure sees it. It converts to the dialog's
// window, so the plain Win32 calls take it too.
class Dialog {
public:
    explicit Dialog(HWND window) noexcept : window_(window) {}
    operator HWND() const noexcept { return window_; }

    HWND Item(int id) const noexcept { return GetDlgItem(window_, id); }

    // A control's text in the ANSI code page, and as UTF-8 (read through the
    // wide call, so that a file name keeps every character).
    std::string ItemText(int id) const;
    std::string ItemTextUtf8(int id) const;
    void SetItemText(int id, const std::string &text) const noexcept;
    void SetItemTextUtf8(int id, const std::string &text) const;
    // A control's number as the dialog manager reads it (digits, a sign when
    // signed, nothing else); none when the text is no number or too large.
    std::optional<int> ItemInteger(int id) const noexcept;
    std::optional<unsigned> ItemUnsigned(int id) const noexcept;

    bool Checked(int id) const noexcept { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
    void SetCheck(int id, bool checked) const noexcept {
        CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }

    // The state the dialog was run with (RunDialog, OpenDialog); none before
    // WM_INITDIALOG, whose messages come first.
    template <typename State>
    State *StateOf() const noexcept {
        return reinterpret_cast<State *>(GetWindowLongPtrA(window_, DWLP_USER));
    }

    // Ends a modal dialog: RunDialog answers `result`.
    void End(INT_PTR result) const noexcept { EndDialog(window_, result); }

private:
    HWND window_;
};

// A dialog procedure. A WM_CLOSE it leaves unanswered (FALSE) ends a modal
// dialog with IDCANCEL, so that its close box and Alt+F4 always work.
using DialogProcedure = INT_PTR (*)(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What every dialog procedure of the program goes through: the state is kept
// with the dialog at WM_INITDIALOG, and a WM_CLOSE left unanswered ends it.
INT_PTR AnswerDialogMessage(DialogProcedure procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

template <DialogProcedure Procedure>
INT_PTR CALLBACK DialogEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return AnswerDialogMessage(Procedure, window, message, wParam, lParam);
}

INT_PTR RunDialogResource(int resource, HWND owner, DLGPROC entry, void *state);
HWND OpenDialogResource(int resource, HWND owner, DLGPROC entry, void *state);

// Runs dialog `resource` of the program modal over `owner` with `state` (which
// the procedure reaches through Dialog::StateOf) and answers what it ended with.
template <DialogProcedure Procedure>
INT_PTR RunDialog(int resource, HWND owner, void *state = nullptr) {
    return RunDialogResource(resource, owner, DialogEntry<Procedure>, state);
}

// Opens dialog `resource` modeless over `owner`, hidden until shown; none on failure.
// Its procedure answers WM_CLOSE itself.
template <DialogProcedure Procedure>
HWND OpenDialog(int resource, HWND owner, void *state = nullptr) {
    return OpenDialogResource(resource, owner, DialogEntry<Procedure>, state);
}

}  // namespace qf
