// Search and go-to-line rules that need no window.
#include "search/SearchRules.h"

#include <cstdio>

namespace qf {

std::string WordsReplacedText(unsigned long count) {
    char text[32];
    std::snprintf(text, sizeof(text), "%lu Words Replaced.", count);
    return text;
}

std::optional<std::int64_t> GoToLineTarget(int requested, std::int64_t lineCount, std::int64_t caretLine) {
    if (requested == 0) return std::nullopt;
    // A negative request read unsigned becomes very large (-1 gives 4294967295), which exceeds any
    // line count, so it falls through to the caret's own line.
    const auto wanted = static_cast<std::uint32_t>(requested);
    if (lineCount > 0 && wanted <= static_cast<std::uint64_t>(lineCount)) return static_cast<std::int64_t>(wanted) - 1;
    return caretLine;
}

}  // namespace qf
