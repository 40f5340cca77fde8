// The box that shows which page is printing and lets the user cancel the job
// (its Cancel button or Esc); the frame stays disabled meanwhile, so the
// document cannot change under the job.
#pragma once
#include <windows.h>

#include "core/Dialog.h"

namespace qf {

class PrintProgress {
public:
    explicit PrintProgress(HWND owner);
    ~PrintProgress();
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

    void Show(const char *text);  // opens the box the first time
    // Handles the waiting messages; false once the user has cancelled.
    bool Pump();
    bool Cancelled() const { return cancelled_; }
    void Close();

private:
    static INT_PTR DialogProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND owner_;
    HWND box_ = nullptr;
    bool ownerWasEnabled_ = false;
    bool cancelled_ = false;
};

}  // namespace qf
