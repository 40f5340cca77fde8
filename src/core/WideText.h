// The one rule for file names and the texts that show them: inside the
// program they are UTF-8 (std::string); the Win32 calls take UTF-16, and
// these functions are the only way between the two. Document text and its
// encodings are another matter and never pass through here.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace qf {

// UTF-8 to UTF-16 for a Win32 call; bytes that are not UTF-8 become U+FFFD.
std::wstring Wide(std::string_view utf8);
// UTF-16 from a Win32 call to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view wide);
// Text of the ANSI code page (an ANSI call, control or stored value) as UTF-8.
std::string Utf8FromAnsi(std::string_view ansi);
// Whether the bytes are UTF-8 text.
bool IsUtf8(std::string_view bytes);

// A message box whose text and caption are UTF-8.
int MessageBoxUtf8(HWND owner, const std::string &text, const char *caption, UINT buttons);

}  // namespace qf
