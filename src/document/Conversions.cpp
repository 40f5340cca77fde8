// Tab conversions of a whole text.
#include "document/Conversions.h"

namespace qf {

std::vector<TextRun> TabRuns(std::string_view text, int width) {
    std::vector<TextRun> runs;
    if (width < 1) return runs;
    // Each tab is its own run of length 1, found left to right, so the runs come out ascending, as
    // ReplaceRuns needs.
    for (std::size_t at = text.find('\t'); at != std::string_view::npos; at = text.find('\t', at + 1))
        runs.push_back({at, 1});
    return runs;
}

std::string TabsAsSpaces(int width) { return std::string(width < 1 ? 0 : static_cast<std::size_t>(width), ' '); }

std::vector<TextRun> SpaceRuns(std::string_view text, int width) {
    std::vector<TextRun> runs;
    if (width < 1) return runs;
    const auto n = static_cast<std::size_t>(width);
    std::size_t at = 0;
    while ((at = text.find(' ', at)) != std::string_view::npos) {
        std::size_t end = text.find_first_not_of(' ', at);
        if (end == std::string_view::npos) end = text.size();
        // Whole runs of n from the left; the rest of the spaces stay.
        for (std::size_t run = at; run + n <= end; run += n) runs.push_back({run, n});
        // Jumping to the run's end skips the leftover spaces, so runs never overlap; width 4 and
        // ten spaces at 0 give runs at 0 and 4, leaving 8 and 9.
        at = end;
    }
    return runs;
}

std::string ReplaceRuns(std::string_view text, const std::vector<TextRun> &runs, std::string_view replacement) {
    std::size_t removed = 0;
    for (const TextRun &run : runs) removed += run.length;
    std::string result;
    // The exact final size: ten bytes with two tabs widened to four spaces give 10 - 2 + 8 = 16.
    result.reserve(text.size() - removed + runs.size() * replacement.size());
    std::size_t from = 0;
    for (const TextRun &run : runs) {
        result.append(text.substr(from, run.position - from));
        result.append(replacement);
        from = run.position + run.length;
    }
    // The tail after the last run, or the whole text when there are no runs.
    result.append(text.substr(from));
    return result;
}

}  // namespace qf
