// How many lines a file will hold, judged from its first piece, so that the
// editor's line table can be made big enough once instead of growing (and
// being copied, old and new side by side) all through a big load.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace qf {

// head: the file's first bytes; total: all of its bytes. A line ends at LF,
// CR LF or a lone CR; the larger of the two counts stands for the piece. The
// guess is scaled to the whole file with a 1/32 margin, so a remainder a
// little denser in lines than the first piece still fits. When head is the
// whole file the count is exact (plus the margin).
inline std::size_t EstimateLineCount(std::string_view head, std::size_t total) {
    if (head.empty() || total == 0) return 1;
    const auto lf = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
    const auto cr = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\r'));
    const std::size_t ends = std::max(lf, cr);
    total = std::max(total, head.size());
    // ends * total / head.size(), without overflow for any size a document can have.
    const double scaled = static_cast<double>(ends) * (static_cast<double>(total) / static_cast<double>(head.size()));
    const auto lines = static_cast<std::size_t>(scaled) + 1;
    return lines + lines / 32;
}

}  // namespace qf
