// The header and footer templates: literal text with "+" commands, expanded
// in place before a print job, and the line a page finally shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qf {

inline constexpr std::size_t kExpandedLineSize = 256;  // 255 characters and the zero

enum TemplateAlignment : std::int32_t { kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 3 };

struct TemplateLayout {
    std::int32_t alignment = kAlignCentre;
    // Characters of the expanded text before the page number's place.
    std::int32_t pageNumberAt = 0;
    std::int32_t lineNumbers = 0;
    // Whether the template asked for a page number at all: "+P" at the very
    // start and no "+P" both leave pageNumberAt at 0.
    std::int32_t pageNumber = 0;
};

// What the commands insert: "+D", "+T" and "+F".
struct TemplateInserts {
    std::string_view date;
    std::string_view time;
    std::string_view fileName;
};

// Expands the zero-terminated template in buffer (bufferSize bytes) in place:
// the expansion is written over it and the rest of the buffer is zeroed. An
// expansion longer than bufferSize - 1 characters is cut there. Returns false
// and changes nothing when the buffer, its size or the layout is missing.
bool ExpandTemplate(char *buffer, std::size_t bufferSize, TemplateLayout *layout, const TemplateInserts &inserts);

// The expanded line as page `page` shows it: the page number in decimal at its
// place when the template asked for one.
std::string PageLineText(std::string_view expanded, const TemplateLayout &layout, int page);

}  // namespace qf
