// The lines of a tool's output as the output window shows them: where each
// starts in all the tool has written, and how one line's bytes take columns.
// The bytes themselves stay where the tool wrote them (its capture file), so
// the window holds eight bytes a line however long the lines are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// Where each line starts, as byte offsets, in increasing order. Kept in
// blocks that never move: adding lines never copies those already there.
class LineStarts {
public:
    LineStarts();  // one line, starting at 0
    std::size_t Count() const { return count_; }
    std::uint64_t operator[](std::size_t line) const;
    // `start` is past every start already added.
    void Add(std::uint64_t start);
    // The line that holds `offset` (the last line for offsets past the end).
    std::size_t LineOf(std::uint64_t offset) const;

private:
    static constexpr std::size_t kBlockBits = 16;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
    std::size_t count_ = 0;
};

// Follows the output as it arrives, piece by piece: finds where lines start
// and how many columns the widest line takes.
class LineScanner {
public:
    explicit LineScanner(int tabWidth) : tabWidth_(tabWidth) {}
    // Appends to `starts` the offset after each line end in `bytes`, which
    // follow all bytes scanned before. A line ends at CR LF, at LF and at a
    // lone CR; a CR that ends the bytes is decided by the next byte scanned.
    void Scan(std::string_view bytes, std::vector<std::uint64_t> &starts);
    std::uint64_t Scanned() const { return offset_; }
    std::uint64_t Zeros() const { return zeros_; }
    int Widest() const { return widest_; }

private:
    int tabWidth_;
    std::uint64_t offset_ = 0;
    std::uint64_t zeros_ = 0;
    int column_ = 0;  // of the line not ended yet
    bool returnPending_ = false;  // the bytes so far end in a CR
    int widest_ = 0;
};

// A line's bytes without the line end (LF, CR LF or CR) that ends it.
std::string_view LineContent(std::string_view line);

// Whether the byte takes no column: carriage returns and zero bytes (a text
// box would end the text at a zero byte).
inline bool TakesNoColumn(char byte) { return byte == '\r' || byte == '\0'; }

// The column after `column` once `byte` is shown there: tabs reach the next
// multiple of tabWidth.
inline int NextColumn(int column, char byte, int tabWidth) {
    if (TakesNoColumn(byte)) return column;
    if (byte == '\t') return (column / tabWidth + 1) * tabWidth;
    return column + 1;
}

// The line's content as shown: tabs as blanks, no carriage returns or zero bytes.
std::string ShownText(std::string_view content, int tabWidth);
// The column at which byte `index` of the content is shown (index may be its size).
int ColumnOfByte(std::string_view content, std::size_t index, int tabWidth);
// The first byte of the content shown at or after `column`; the content's
// size when the line is shorter.
std::size_t ByteAtColumn(std::string_view content, int column, int tabWidth);

// Appends the bytes to `out` without their zero bytes.
void AppendWithoutZeros(std::string_view bytes, std::string &out);

}  // namespace qf
