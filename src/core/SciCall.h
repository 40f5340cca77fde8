// The channel to the editing component: its direct-call function and instance
// pointer, and the one place where the component's version differences are
// bridged (message 2500 is the program's font-quality message).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Scintilla.h"

namespace qf {

class SciCall {
public:
    // Takes the direct function and pointer from the editor window with
    // ordinary window messages.
    void Open(HWND editor);

    // Any integer, enum or pointer goes in either argument.
    template <typename W = uptr_t, typename L = sptr_t>
    sptr_t operator()(unsigned message, W wParam = 0, L lParam = 0) const {
        return Call(message, Argument<uptr_t>(wParam), Argument<sptr_t>(lParam));
    }

    // Typed conveniences used all over the program.
    sptr_t Length() const { return (*this)(SCI_GETLENGTH); }
    std::string Text() const;                 // the whole text, every byte
    void SetText(const std::string &text) const;
    int LineCount() const { return static_cast<int>((*this)(SCI_GETLINECOUNT)); }

    // The editor catches its own failures to allocate memory and keeps them
    // in its status, which nothing else reports: true when one happened since
    // the status was last taken, which clears it.
    bool TakeMemoryFailure() const;

    // How many messages went through the channel: tests count what an
    // operation costs with it.
    unsigned long long CallCount() const { return calls_; }
    // While set, every message number that goes through is appended to it:
    // tests check which calls an operation makes.
    void Trace(std::vector<unsigned> *messages) { trace_ = messages; }

private:
    template <typename To, typename From>
    static To Argument(From value) {
        if constexpr (std::is_pointer_v<From> || std::is_null_pointer_v<From>)
            return reinterpret_cast<To>(value);
        else
            return static_cast<To>(value);
    }
    sptr_t Call(unsigned message, uptr_t wParam, sptr_t lParam) const;

    SciFnDirect function_ = nullptr;
    mutable unsigned long long calls_ = 0;
    std::vector<unsigned> *trace_ = nullptr;
    sptr_t pointer_ = 0;
};

}  // namespace qf
