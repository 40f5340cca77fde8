// Running the program's dialogs and reading their controls.
#include "core/Dialog.h"

#include "core/WideText.h"

namespace qf {

// The length is asked first so the buffer fits, and the string is then cut to the count actually
// copied, which can be shorter than the length reported; an empty control gives an empty string.
std::string Dialog::ItemText(int id) const {
    const HWND item = Item(id);
    const int length = GetWindowTextLengthA(item);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int read = GetWindowTextA(item, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(read > 0 ? read : 0));
    return text;
}

// The same steps as ItemText through the wide calls, then converted by Utf8, so characters outside
// the ANSI code page are kept.
std::string Dialog::ItemTextUtf8(int id) const {
    const HWND item = Item(id);
    const int length = GetWindowTextLengthW(item);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int read = GetWindowTextW(item, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(read > 0 ? read : 0));
    return Utf8(text);
}

void Dialog::SetItemText(int id, const std::string &text) const noexcept {
    SetDlgItemTextA(window_, id, text.c_str());
}

void Dialog::SetItemTextUtf8(int id, const std::string &text) const {
    SetDlgItemTextW(window_, id, Wide(text).c_str());
}

// Read as signed; the UINT GetDlgItemInt returns is cast back, so a typed -5 comes out as -5.
std::optional<int> Dialog::ItemInteger(int id) const noexcept {
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(window_, id, &read, TRUE);
    if (!read) return std::nullopt;
    return static_cast<int>(value);
}

// Read as unsigned, so a leading minus sign makes the text no number and gives nothing.
std::optional<unsigned> Dialog::ItemUnsigned(int id) const noexcept {
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(window_, id, &read, FALSE);
    if (!read) return std::nullopt;
    return value;
}

// The state is stored in DWLP_USER before the procedure sees WM_INITDIALOG, so StateOf already
// works in that handler; messages that come before it find nothing stored.
INT_PTR AnswerDialogMessage(DialogProcedure procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
    const INT_PTR answered = procedure(Dialog(window), message, wParam, lParam);
    if (message == WM_CLOSE && !answered) {
        EndDialog(window, IDCANCEL);
        return TRUE;
    }
    return answered;
}

// The dialogs are resources of the program's own file (it links statically).
INT_PTR RunDialogResource(int resource, HWND owner, DLGPROC entry, void *state) {
    // GetModuleHandleA(nullptr) is the program's own executable, which holds the templates; state
    // travels as the WM_INITDIALOG lParam.
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), owner, entry,
                           reinterpret_cast<LPARAM>(state));
}

HWND OpenDialogResource(int resource, HWND owner, DLGPROC entry, void *state) {
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), owner, entry,
                              reinterpret_cast<LPARAM>(state));
}

}  // namespace qf
