// The document's encoding and line-end convention.
#pragma once

namespace qf {

enum class TextEncoding { Ansi = 0, Utf8 = 1, Ucs2BigEndian = 2, Ucs2LittleEndian = 3 };

enum class EolMode { Windows, Unix, Mac };

}  // namespace qf
