// Conversions between the program's UTF-8 names and the UTF-16 of the Win32 calls.
#include "core/WideText.h"

namespace qf {

namespace {

// Two passes: the first, with no buffer, counts the UTF-16 units, and the second fills a string of
// exactly that size. The length is passed, so no terminating zero is counted. Empty input, or a
// count of 0 (a failed call), gives an empty string.
std::wstring ToWide(UINT codePage, DWORD flags, std::string_view text) {
    if (text.empty()) return {};
    const int units = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

}  // namespace

std::wstring Wide(std::string_view utf8) { return ToWide(CP_UTF8, 0, utf8); }

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    // A count of 0 from the first pass means the call failed, and the result is then empty.
    if (bytes <= 0) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
    return text;
}

// There is no direct way from the ANSI code page to UTF-8, so the text goes through UTF-16.
std::string Utf8FromAnsi(std::string_view ansi) { return Utf8(ToWide(CP_ACP, 0, ansi)); }

bool IsUtf8(std::string_view bytes) {
    // With MB_ERR_INVALID_CHARS the count call returns 0 on any sequence that is not valid UTF-8.
    // It would return 0 for empty input too, which is why empty is counted as UTF-8 before the
    // call.
    return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

int MessageBoxUtf8(HWND owner, const std::string &text, const char *caption, UINT buttons) {
    // Both the text and the caption are taken as UTF-8 and converted to UTF-16 for the wide call.
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), buttons);
}

}  // namespace qf
