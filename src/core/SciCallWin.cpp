// The editor's direct-call channel.
#include "core/SciCall.h"

#include "core/FontQuality.h"

namespace qf {

// Has to run before any message is sent: Call uses function_ and pointer_ as they are, and both
// stay null and zero until this has filled them in.
void SciCall::Open(HWND editor) {
    function_ = reinterpret_cast<SciFnDirect>(SendMessageA(editor, SCI_GETDIRECTFUNCTION, 0, 0));
    pointer_ = static_cast<sptr_t>(SendMessageA(editor, SCI_GETDIRECTPOINTER, 0, 0));
}

// Every message is counted and traced before it goes out, the font-quality one too. That message
// is turned into SCI_SETFONTQUALITY with the value EditorFontQuality gives; when it gives none,
// nothing is sent and 0 comes back.
sptr_t SciCall::Call(unsigned message, uptr_t wParam, sptr_t lParam) const {
    ++calls_;
    if (trace_) trace_->push_back(message);
    if (message == kMsgSetFontQuality) {
        const auto quality = EditorFontQuality(static_cast<long>(wParam));
        if (!quality) return 0;
        return function_(pointer_, SCI_SETFONTQUALITY, static_cast<uptr_t>(*quality), 0);
    }
    return function_(pointer_, message, wParam, lParam);
}

bool SciCall::TakeMemoryFailure() const {
    // Only SC_STATUS_BADALLOC counts and is cleared; any other status is left as it is and gives
    // false.
    if ((*this)(SCI_GETSTATUS) != SC_STATUS_BADALLOC) return false;
    (*this)(SCI_SETSTATUS, SC_STATUS_OK);
    return true;
}

std::string SciCall::Text() const {
    // A text range rather than SCI_GETTEXT: zero bytes inside the text survive.
    const auto length = static_cast<size_t>(Length());
    // One more byte for the zero the range call writes after the text; resize drops it again.
    // Example: 5 bytes of text give a buffer of 6 and the range [0, 5).
    std::string buffer(length + 1, '\0');
    if (length > 0) {
        Sci_TextRangeFull range{{0, static_cast<Sci_Position>(length)}, buffer.data()};
        (*this)(SCI_GETTEXTRANGEFULL, 0, &range);
    }
    buffer.resize(length);
    return buffer;
}

void SciCall::SetText(const std::string &text) const {
    (*this)(SCI_CLEARALL);
    // The size is passed with the bytes, so zero bytes inside the text go in too; an empty text
    // only clears.
    if (!text.empty()) (*this)(SCI_ADDTEXT, text.size(), text.data());
}

}  // namespace qf
