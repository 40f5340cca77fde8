// Line-end convention of a document, judged by the end of its first line.
#pragma once
#include <string_view>

#include "core/DocumentTypes.h"

namespace qf {

// firstLine: line 0 with its line end, if it has one. LF after CR is Windows,
// a lone LF Unix, a final CR Mac; no line end at all counts as Windows.
constexpr EolMode DetectEolModeOfLine(std::string_view firstLine) {
    if (firstLine.empty()) return EolMode::Windows;
    const char last = firstLine.back();
    if (last == '\n')
        return firstLine.size() >= 2 && firstLine[firstLine.size() - 2] == '\r' ? EolMode::Windows : EolMode::Unix;
    if (last == '\r') return EolMode::Mac;
    return EolMode::Windows;
}

// Whether converting text's line ends to mode would change any of them.
constexpr bool HasLineEndsOtherThan(std::string_view text, EolMode mode) {
    switch (mode) {
    case EolMode::Unix: return text.find('\r') != std::string_view::npos;
    case EolMode::Mac: return text.find('\n') != std::string_view::npos;
    default:
        for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
             at = text.find_first_of("\r\n", at + 1)) {
            if (text[at] == '\n' || at + 1 == text.size() || text[at + 1] != '\n') return true;
            ++at;  // past the LF of this CR LF
        }
        return false;
    }
}

// The editor's own line-end mode for each convention (SC_EOL_CRLF, _LF, _CR).
constexpr int EditorEolMode(EolMode mode) {
    switch (mode) {
    case EolMode::Unix: return 2;
    case EolMode::Mac: return 1;
    default: return 0;
    }
}

}  // namespace qf
