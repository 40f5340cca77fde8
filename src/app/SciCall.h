// The channel to the editing component: its direct-call function and instance
// pointer, and the one place where the component's version differences are
// bridged (message 2500 is the program's font-quality message).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "Scintilla.h"

namespace qf {

class SciCall {
public:
    // Takes the direct function and pointer from the editor window with
    // ordinary window messages.
    void Open(HWND editor);
    bool IsOpen() const { return function_ != nullptr; }

    sptr_t operator()(unsigned message, uptr_t wParam = 0, sptr_t lParam = 0) const;
    sptr_t operator()(unsigned message, uptr_t wParam, const void *lParam) const {
        return (*this)(message, wParam, reinterpret_cast<sptr_t>(lParam));
    }

    sptr_t operator()(unsigned message, const void *wParam, const void *lParam) const {
        return (*this)(message, reinterpret_cast<uptr_t>(wParam), reinterpret_cast<sptr_t>(lParam));
    }

    // Typed conveniences used all over the program.
    sptr_t Length() const { return (*this)(SCI_GETLENGTH); }
    std::string Text() const;                 // the whole text, every byte
    void SetText(const std::string &text) const;
    int LineCount() const { return static_cast<int>((*this)(SCI_GETLINECOUNT)); }
    std::string Line(int line) const;         // with its line end

private:
    SciFnDirect function_ = nullptr;
    sptr_t pointer_ = 0;
};

}  // namespace qf
