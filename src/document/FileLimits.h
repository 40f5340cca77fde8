// The largest document the editor agrees to hold, shared by file reading and decoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

namespace qf {

// The editing component keeps a document below 2 GiB unless it is switched to
// its large-text mode, which the program does not use; a bigger file is
// refused rather than cut short. The same bound applies to the decoded text,
// which for UCS-2 can be up to half as long again as the file.
inline constexpr std::uint64_t kMaxDocumentBytes = 0x7FFFFFFF;  // 2 GiB - 1

constexpr bool TextSizeFits(std::uint64_t bytes) {
    return bytes <= kMaxDocumentBytes && bytes < std::numeric_limits<std::size_t>::max();
}

// Room the editor is given beyond a loaded text. Without it the first
// keystrokes, or the text pointer a Save asks for, make the editor copy the
// whole text (and its styles) into bigger buffers at once.
inline constexpr std::size_t kLoadRoomToGrow = 64u << 10;

// A file is read into memory whole, so it must fit as it is.
constexpr bool FileSizeFits(std::uint64_t fileBytes) { return TextSizeFits(fileBytes); }

}  // namespace qf
