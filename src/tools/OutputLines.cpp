// Where a tool's output lines start, found as the output arrives, and how a
// line's bytes map to the columns the output view shows.
#include "tools/OutputLines.h"

#include <algorithm>
#include <cstring>

namespace qf {

namespace {
// A line of gigabytes counts as this wide, so that columns stay within an int.
constexpr int kMostColumns = 1 << 30;
}  // namespace

LineStarts::LineStarts() { Add(0); }

std::uint64_t LineStarts::operator[](std::size_t line) const {
    return blocks_[line >> kBlockBits][line & (kBlockSize - 1)];
}

void LineStarts::Add(std::uint64_t start) {
    if ((count_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(kBlockSize));
    blocks_[count_ >> kBlockBits][count_ & (kBlockSize - 1)] = start;
    ++count_;
}

std::size_t LineStarts::LineOf(std::uint64_t offset) const {
    // The last line starting at or before offset.
    std::size_t low = 0, high = count_;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if ((*this)[middle] <= offset) low = middle;
        else high = middle;
    }
    return low;
}

void LineScanner::Scan(std::string_view bytes, std::vector<std::uint64_t> &starts) {
    std::size_t at = 0;
    if (returnPending_ && !bytes.empty()) {
        // The CR that ended the last bytes: with a line feed after it the
        // line ends after that feed.
        returnPending_ = false;
        at = bytes[0] == '\n' ? 1 : 0;
        starts.push_back(offset_ + at);
        column_ = 0;
    }
    while (at < bytes.size()) {
        // Most lines hold no tab or zero byte before their line end: they
        // take a column a byte, counted without looking at each byte on its own.
        std::size_t end = at, controls = 0;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
            controls += static_cast<unsigned char>(bytes[end]) < '\r';
            ++end;
        }
        if (controls == 0) {
            column_ = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(column_) + (end - at), kMostColumns));
        } else {
            for (std::size_t i = at; i < end; ++i) {
                const char byte = bytes[i];
                if (byte == '\0') ++zeros_;
                column_ = std::min(NextColumn(column_, byte, tabWidth_), kMostColumns);
            }
        }
        widest_ = std::max(widest_, column_);
        if (end == bytes.size()) break;
        std::size_t next = end + 1;
        if (bytes[end] == '\r') {
            if (next == bytes.size()) {
                returnPending_ = true;
                break;
            }
            if (bytes[next] == '\n') ++next;
        }
        starts.push_back(offset_ + next);
        column_ = 0;
        at = next;
    }
    offset_ += bytes.size();
}

std::string_view LineContent(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string ShownText(std::string_view content, int tabWidth) {
    std::string shown;
    shown.reserve(content.size());
    for (char byte : content) {
        if (TakesNoColumn(byte)) continue;
        if (byte == '\t') shown.append(static_cast<std::size_t>(NextColumn(static_cast<int>(shown.size()), byte, tabWidth)) - shown.size(), ' ');
        else shown += byte;
    }
    return shown;
}

int ColumnOfByte(std::string_view content, std::size_t index, int tabWidth) {
    int column = 0;
    for (std::size_t i = 0; i < index && i < content.size(); ++i) column = NextColumn(column, content[i], tabWidth);
    return column;
}

std::size_t ByteAtColumn(std::string_view content, int column, int tabWidth) {
    int at = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (at >= column) return i;
        at = NextColumn(at, content[i], tabWidth);
    }
    return content.size();
}

void AppendWithoutZeros(std::string_view bytes, std::string &out) {
    for (std::size_t at = 0; at < bytes.size();) {
        const void *zero = std::memchr(bytes.data() + at, '\0', bytes.size() - at);
        const std::size_t end = zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - bytes.data()) : bytes.size();
        out.append(bytes.data() + at, end - at);
        at = end + 1;
    }
}

}  // namespace qf
