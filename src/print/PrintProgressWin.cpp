// The printing progress box with its Cancel button.
#include "print/PrintProgress.h"

#include "resources/PrintIds.h"

namespace qf {

PrintProgress::PrintProgress(HWND owner) : owner_(owner) {}

PrintProgress::~PrintProgress() { Close(); }

INT_PTR PrintProgress::DialogProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            if (auto *progress = dialog.StateOf<PrintProgress>()) progress->cancelled_ = true;
            EnableWindow(dialog.Item(IDCANCEL), FALSE);
            dialog.SetItemText(IDC_PRINTING_TEXT, "Cancelling...");
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:  // a modeless box: the close box cancels, the job closes the box
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void PrintProgress::Show(const char *text) {
    if (!box_) {
        box_ = OpenDialog<DialogProc>(IDD_PRINTING, owner_, this);
        if (!box_) return;
        if (owner_) ownerWasEnabled_ = !EnableWindow(owner_, FALSE);
        ShowWindow(box_, SW_SHOW);
    }
    if (!cancelled_) SetDlgItemTextA(box_, IDC_PRINTING_TEXT, text);
    UpdateWindow(box_);
}

bool PrintProgress::Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The program is ending: stop the job and let the main loop see the quit.
            PostQuitMessage(static_cast<int>(message.wParam));
            cancelled_ = true;
            break;
        }
        if (box_ && IsDialogMessageA(box_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !cancelled_;
}

void PrintProgress::Close() {
    if (!box_) return;
    if (owner_ && ownerWasEnabled_) EnableWindow(owner_, TRUE);
    DestroyWindow(box_);
    box_ = nullptr;
}

}  // namespace qf
