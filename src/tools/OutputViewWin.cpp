// The output window's view: its window class, painting, caret, selection,
// scrolling, copying and the edit-box messages it answers, over where the
// tool's output is kept (its capture file or memory).
#include "tools/OutputView.h"

#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/WindowDpi.h"
#include "tools/OutputLines.h"

namespace qf {

// The 64-bit offset is split across the OVERLAPPED low and high words, so offset 0x100000010 gives
// Offset 0x10 and OffsetHigh 1. A read that succeeds returns its byte count, which can be short. A
// failed read at the end of the file reports ERROR_HANDLE_EOF, and that becomes 0 so callers stop
// without treating it as a failure.
long long FileOutputStore::ReadAt(std::uint64_t offset, char *buffer, DWORD size) const {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (ReadFile(file_.get(), buffer, size, &read, &at)) return read;
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

// Sizes `out` to `count` first and fills it in place, in chunks of at most 16 MiB so that each
// size fits a DWORD. A count of 40 MiB reads 16, 16 and then 8 MiB. It stops at the first end or
// failure and shrinks `out` to what was read, so a read past the end gives fewer bytes, or none.
void FileOutputStore::Read(std::uint64_t offset, std::size_t count, std::string &out) {
    out.resize(count);
    std::size_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 16u * 1024 * 1024));
        const long long read = ReadAt(offset + done, out.data() + done, chunk);
        if (read <= 0) break;
        done += static_cast<std::size_t>(read);
    }
    out.resize(done);
}

// Under the mutex, fills the last block up to kBlockSize before starting another. Each new block
// reserves the full size and never grows past it, so its bytes stay where they are. Block k holds
// exactly the bytes from k * kBlockSize on, and Read depends on that. A 1.5 MiB append to an empty
// store puts 1 MiB in block 0 and 0.5 MiB in block 1.
void MemoryOutputStore::Append(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!bytes.empty()) {
        if (blocks_.empty() || blocks_.back().size() == kBlockSize) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlockSize);
        }
        std::string &block = blocks_.back();
        const std::size_t take = std::min(bytes.size(), kBlockSize - block.size());
        block.append(bytes.data(), take);
        bytes.remove_prefix(take);
    }
}

// Every block but the last is full, so offset / kBlockSize finds the first block and offset %
// kBlockSize the byte within it; later blocks are read from their start. With offset 1.5 MiB and
// count 1 MiB over three blocks, it takes 0.5 MiB from block 1 at 0.5 MiB, then 0.5 MiB from block
// 2. An offset at or past the stored end leaves `out` empty.
void MemoryOutputStore::Read(std::uint64_t offset, std::size_t count, std::string &out) {
    out.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t block = static_cast<std::size_t>(offset / kBlockSize); block < blocks_.size() && out.size() < count;
         ++block) {
        const std::size_t from = out.empty() ? static_cast<std::size_t>(offset % kBlockSize) : 0;
        if (from >= blocks_[block].size()) break;
        out.append(blocks_[block], from, std::min(blocks_[block].size() - from, count - out.size()));
    }
}

namespace {

using Clock = std::chrono::steady_clock;

// Of a very long line, this much is read for drawing and for placing the
// caret; the rest is still there for copying.
constexpr std::size_t kMostShownBytes = 64 * 1024;
// Text handed out at once (copying, WM_GETTEXT) is read in pieces this big.
constexpr std::size_t kReadPiece = 4 * 1024 * 1024;
// Timer ids: WM_TIMER tells the drag-scroll tick from the refresh tick by wParam.
constexpr UINT_PTR kDragScrollTimer = 1;
// While output streams in, the screen follows it this often: drawing the lines
// and setting the scroll bar costs several milliseconds each time under Wine.
constexpr UINT_PTR kRefreshTimer = 2;
// TakeOutput refreshes at once when this much time has passed since the last refresh; otherwise it
// sets the refresh timer for what remains.
constexpr auto kRefreshInterval = std::chrono::milliseconds(100);
// Each tick scrolls one line while a drag holds the mouse above or below the view.
constexpr UINT kDragScrollIntervalMs = 50;
// Menu ids come back straight from TrackPopupMenu (TPM_RETURNCMD), which returns 0 when nothing is
// chosen, so the ids start at 1.
constexpr UINT kCopyCommand = 1;
constexpr UINT kSelectAllCommand = 2;

// Per-window state, reached through the window's extra bytes. Every position (anchor, caret,
// length) is a byte offset into the tool's output as the store holds it. The selection lies
// between anchor and caret.
struct View {
    HWND window = nullptr;
    std::shared_ptr<OutputStore> store;
    LineStarts lines;
    std::uint64_t length = 0;
    std::uint64_t zeros = 0;
    int widest = 0;
    // anchor is the fixed end of the selection and caret the moving end; when they are equal there
    // is no selection.
    std::uint64_t anchor = 0;
    std::uint64_t caret = 0;
    // -1 means unset. Up, Down and the page keys set it from the caret's column, and every other
    // caret move clears it.
    int wantedColumn = -1;  // kept while the caret moves up and down
    // The top line and leftmost column on screen, kept by ScrollTo within 0 to MostFirstLine and 0
    // to MostFirstColumn.
    std::size_t firstLine = 0;
    int firstColumn = 0;
    FontOwner font;
    // Cell size taken from the font's metrics. It is at least 1 because positions are divided by
    // it.
    int lineHeight = 1;
    int charWidth = 1;
    // Wheel movement not yet worth a whole notch (less than WHEEL_DELTA), kept for the next
    // message.
    int wheelRest = 0;
    bool selecting = false;
    bool focused = false;
    bool refreshDue = false;  // output arrived that the screen does not show yet
    std::chrono::steady_clock::time_point lastRefresh;
    // What SetScrollBar last set. A cbSize of 0 means nothing has been set yet, which forces the
    // first call through.
    SCROLLINFO verticalBar = {};  // as last set
    SCROLLINFO horizontalBar = {};

    // `line` must be below lines.Count(). LineEnd uses the output's length for the last line,
    // which has no following start.
    std::uint64_t LineStart(std::size_t line) const { return lines[line]; }
    // Where the next line starts, or the end of the output.
    std::uint64_t LineEnd(std::size_t line) const { return line + 1 < lines.Count() ? lines[line + 1] : length; }

    // The line's content, at most `most` bytes of it.
    std::string Content(std::size_t line, std::size_t most = kMostShownBytes) const {
        // Reads at most `most` bytes from the line's start, then drops a trailing LF, CR LF or CR.
        // For a line "ab\r\n" at 10 with the next line at 14, it reads 4 bytes and returns "ab".
        // Without a store the result is empty.
        std::string bytes;
        if (store) {
            const std::uint64_t start = LineStart(line);
            store->Read(start, static_cast<std::size_t>(std::min<std::uint64_t>(LineEnd(line) - start, most)), bytes);
        }
        bytes.resize(LineContent(bytes).size());
        return bytes;
    }

    // Where the line's content ends, before its line end.
    std::uint64_t ContentEnd(std::size_t line) const {
        // Reads only the last two bytes of the line at most, which is enough to see CR LF, LF or
        // CR, and subtracts the length of the line end found. For "ab\r\n" at 10..14 the tail
        // "\r\n" strips 2, giving 12. The last line, or an empty one, has nothing stripped.
        const std::uint64_t start = LineStart(line), end = LineEnd(line);
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(end - start, 2));
        std::string tail;
        if (store && count) store->Read(end - count, count, tail);
        return end - (tail.size() - LineContent(tail).size());
    }

    RECT Client() const {
        RECT client = {};
        GetClientRect(window, &client);
        return client;
    }
    // Only whole lines are counted, and never fewer than 1, so page moves and MostFirstLine always
    // make progress. A 100-pixel client with 16-pixel lines gives 6.
    std::size_t LinesOnScreen() const { return static_cast<std::size_t>(std::max<LONG>(1, Client().bottom / lineHeight)); }
    int ColumnsOnScreen() const { return std::max<int>(1, Client().right / charWidth); }
    // Lets the last line sit at the bottom: 10 lines with 6 on screen give 4.
    std::size_t MostFirstLine() const {
        const std::size_t shown = LinesOnScreen();
        return lines.Count() > shown ? lines.Count() - shown : 0;
    }
    // Uses widest + 1 so that a caret after the widest line's last character can still be scrolled
    // into view. With widest 100 and 80 columns on screen, the result is 21.
    int MostFirstColumn() const { return std::max(0, widest + 1 - ColumnsOnScreen()); }

    std::uint64_t SelectionStart() const { return std::min(anchor, caret); }
    std::uint64_t SelectionEnd() const { return std::max(anchor, caret); }

    // Counts the columns of the bytes before `position` on its line. Content reads at most
    // kMostShownBytes, and ColumnOfByte stops at the content's size, so positions beyond that many
    // bytes get the column at the end of what was read.
    int ColumnOf(std::uint64_t position) const {
        const std::size_t line = lines.LineOf(position);
        return ColumnOfByte(Content(line), static_cast<std::size_t>(position - LineStart(line)), kOutputTabWidth);
    }
    // Gives the first byte shown at or after `column`. Past the content it gives the content's
    // end, never a byte of the line end.
    std::uint64_t PositionAtColumn(std::size_t line, int column) const {
        return LineStart(line) + ByteAtColumn(Content(line), column, kOutputTabWidth);
    }
    // Client coordinates of the position's cell. They go negative, or beyond the client, when that
    // cell is scrolled out of view.
    POINT PointOf(std::uint64_t position) const {
        const std::size_t line = lines.LineOf(position);
        return {(ColumnOf(position) - firstColumn) * charWidth,
                static_cast<LONG>((static_cast<long long>(line) - static_cast<long long>(firstLine)) * lineHeight)};
    }
    // A point above the client maps to the line above the first shown, and the row is clamped to
    // real lines. x is rounded to the nearest cell edge: with charWidth 8, x 13 gives (13 + 4) / 8
    // = 2, so a click on the right half of column 1 lands before column 2.
    std::uint64_t PositionAt(POINT point) const {
        const long long row = static_cast<long long>(firstLine) + (point.y < 0 ? -1 : point.y / lineHeight);
        const std::size_t line = static_cast<std::size_t>(std::clamp<long long>(row, 0, lines.Count() - 1));
        const int column = std::max<int>(0, firstColumn + static_cast<int>((point.x + charWidth / 2) / charWidth));
        return PositionAtColumn(line, column);
    }
};

// The View pointer is in extra-bytes slot 0 (cbWndExtra is one LONG_PTR). It is null before
// WM_NCCREATE and after WM_NCDESTROY.
View *ViewOf(HWND window) { return reinterpret_cast<View *>(GetWindowLongPtrA(window, 0)); }

// Sets a scroll bar only when it changes: setting one draws it again, which
// costs milliseconds each time under Wine.
void SetScrollBar(HWND window, int bar, UINT flags, int most, std::size_t page, std::size_t position,
                  SCROLLINFO &shown) {
    // Compares only range, page and position with what was last set; `flags` are not compared.
    // Page and position are capped at INT_MAX because SCROLLINFO holds them as int and UINT.
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | flags;
    info.nMax = most;
    info.nPage = static_cast<UINT>(std::min<std::size_t>(page, INT_MAX));
    info.nPos = static_cast<int>(std::min<std::size_t>(position, INT_MAX));
    if (shown.cbSize && info.nMax == shown.nMax && info.nPage == shown.nPage && info.nPos == shown.nPos) return;
    SetScrollInfo(window, bar, &info, TRUE);
    shown = info;
}

// The vertical range is 0 to Count - 1 with a page of LinesOnScreen, and SIF_DISABLENOSCROLL
// leaves the bar visible but disabled when all lines fit. The horizontal range runs from 0 to
// widest.
void UpdateScrollBars(View &view) {
    SetScrollBar(view.window, SB_VERT, SIF_DISABLENOSCROLL,
                 static_cast<int>(std::min<std::size_t>(view.lines.Count() - 1, INT_MAX)), view.LinesOnScreen(),
                 view.firstLine, view.verticalBar);
    SetScrollBar(view.window, SB_HORZ, 0, view.widest, static_cast<std::size_t>(view.ColumnsOnScreen()),
                 static_cast<std::size_t>(view.firstColumn), view.horizontalBar);
}

// The system caret exists only between WM_SETFOCUS and WM_KILLFOCUS, so it is placed only while
// focused.
void PlaceCaret(const View &view) {
    if (!view.focused) return;
    const POINT at = view.PointOf(view.caret);
    SetCaretPos(at.x, at.y);
}

// Clamps both values, so callers can pass anything; SB_BOTTOM passes LLONG_MAX / 2. When neither
// value changes there is no redraw. Otherwise the whole client is repainted and the bars updated,
// and the caret is moved because its point depends on the scroll.
void ScrollTo(View &view, long long firstLine, int firstColumn) {
    const auto line = static_cast<std::size_t>(std::clamp<long long>(firstLine, 0, view.MostFirstLine()));
    const int column = std::clamp(firstColumn, 0, view.MostFirstColumn());
    if (line == view.firstLine && column == view.firstColumn) return;
    view.firstLine = line;
    view.firstColumn = column;
    InvalidateRect(view.window, nullptr, FALSE);
    UpdateScrollBars(view);
    PlaceCaret(view);
}

void ShowCaretPosition(View &view) {
    const std::size_t line = view.lines.LineOf(view.caret);
    long long first = static_cast<long long>(view.firstLine);
    const auto shown = static_cast<long long>(view.LinesOnScreen());
    if (static_cast<long long>(line) < first) first = static_cast<long long>(line);
    else if (static_cast<long long>(line) >= first + shown) first = static_cast<long long>(line) - shown + 1;
    int column = view.firstColumn;
    const int caretColumn = view.ColumnOf(view.caret), columns = view.ColumnsOnScreen();
    if (caretColumn < column) column = std::max(0, caretColumn - columns / 4);
    else if (caretColumn >= column + columns) column = caretColumn - columns + 1 + columns / 4;
    ScrollTo(view, first, column);
    PlaceCaret(view);
}

// Clamps to the output's length. With `extend` the anchor stays; without it the selection
// collapses onto the caret. It returns early only when the caret doesn't move and the anchor would
// not change. Otherwise the whole client is invalidated, because the highlight can change on any
// line.
void MoveCaret(View &view, std::uint64_t position, bool extend, bool keepColumn = false) {
    position = std::min(position, view.length);
    if (!keepColumn) view.wantedColumn = -1;
    if (position == view.caret && (extend || view.anchor == position)) return;
    view.caret = position;
    if (!extend) view.anchor = position;
    InvalidateRect(view.window, nullptr, FALSE);
    ShowCaretPosition(view);
}

// The text between two positions, without zero bytes; false when there is
// not enough memory for it.
bool TextBetween(const View &view, std::uint64_t from, std::uint64_t to, std::string &text) {
    // Reserving the whole span first makes a selection too large for memory fail here, in the
    // catch, rather than partway through. Pieces of kReadPiece are read with their zero bytes
    // dropped, and reading stops early when the store returns nothing.
    try {
        text.reserve(static_cast<std::size_t>(to - from));
        std::string piece;
        for (std::uint64_t at = from; at < to && view.store; at += kReadPiece) {
            view.store->Read(at, static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, to - at)), piece);
            AppendWithoutZeros(piece, text);
            if (piece.empty()) break;
        }
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Beeps when there is no selection or its text or the global memory cannot be had. The text goes
// out as CF_TEXT with its terminating zero; the zero bytes inside were dropped by TextBetween, so
// the clipboard text isn't cut short.
void CopySelection(const View &view) {
    std::string text;
    if (view.anchor == view.caret || !TextBetween(view, view.SelectionStart(), view.SelectionEnd(), text)) {
        MessageBeep(MB_OK);
        return;
    }
    GlobalOwner memory(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
    if (!memory) {
        MessageBeep(MB_OK);
        return;
    }
    char *bytes = static_cast<char *>(GlobalLock(memory.get()));
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory.get());
    // When opening the clipboard or SetClipboardData fails, the memory stays with its GlobalOwner.
    if (OpenClipboard(view.window)) {
        EmptyClipboard();
        // The clipboard owns the memory once it has taken it.
        if (SetClipboardData(CF_TEXT, memory.get())) memory.release();
        CloseClipboard();
    }
}

// The anchor is set before the caret extends to the end. If the caret is already at the end,
// MoveCaret returns early, so the extra invalidate paints the new selection.
void SelectAll(View &view) {
    view.anchor = 0;
    MoveCaret(view, view.length, true);
    InvalidateRect(view.window, nullptr, FALSE);
}

// Steps back one byte within a line, so a tab takes one step. From a line's start it goes to the
// previous line's content end, skipping its line end, so the caret never rests between CR and LF.
std::uint64_t PositionBefore(const View &view, std::uint64_t position) {
    const std::size_t line = view.lines.LineOf(position);
    if (position > view.LineStart(line)) return position - 1;
    return line > 0 ? view.ContentEnd(line - 1) : 0;
}

// Steps forward one byte up to the content end, then to the next line's start. At the end of the
// last line it stays put.
std::uint64_t PositionAfter(const View &view, std::uint64_t position) {
    const std::size_t line = view.lines.LineOf(position);
    if (position < view.ContentEnd(line)) return position + 1;
    return line + 1 < view.lines.Count() ? view.LineStart(line + 1) : position;
}

// The caret `delta` lines up or down, in the column it had before it moved up or down.
std::uint64_t PositionLinesAway(View &view, long long delta) {
    if (view.wantedColumn < 0) view.wantedColumn = view.ColumnOf(view.caret);
    const long long line = static_cast<long long>(view.lines.LineOf(view.caret)) + delta;
    const auto target = static_cast<std::size_t>(std::clamp<long long>(line, 0, view.lines.Count() - 1));
    return view.PositionAtColumn(target, view.wantedColumn);
}

// GetKeyState is negative while a key is down. Shift extends the selection, and Control changes
// what the key does.
void OnKey(View &view, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const auto page = static_cast<long long>(view.LinesOnScreen());
    const std::size_t line = view.lines.LineOf(view.caret);
    switch (key) {
    case VK_LEFT: MoveCaret(view, PositionBefore(view, view.caret), shift); break;
    case VK_RIGHT: MoveCaret(view, PositionAfter(view, view.caret), shift); break;
    case VK_UP:
    case VK_DOWN: {
        const long long delta = key == VK_UP ? -1 : 1;
        // Ctrl+Up and Ctrl+Down scroll by a line and leave the caret where it is.
        if (control) ScrollTo(view, static_cast<long long>(view.firstLine) + delta, view.firstColumn);
        else MoveCaret(view, PositionLinesAway(view, delta), shift, true);
        break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        const long long delta = key == VK_PRIOR ? -page : page;
        // Scrolls by a page first, then moves the caret the same number of lines, so the caret
        // keeps its row on screen unless scrolling hits the top or bottom.
        ScrollTo(view, static_cast<long long>(view.firstLine) + delta, view.firstColumn);
        MoveCaret(view, PositionLinesAway(view, delta), shift, true);
        break;
    }
    // Ctrl+Home and Ctrl+End go to the output's start and end. End alone stops at the content's
    // end, before the line end.
    case VK_HOME: MoveCaret(view, control ? 0 : view.LineStart(line), shift); break;
    case VK_END: MoveCaret(view, control ? view.length : view.ContentEnd(line), shift); break;
    case 'A':
        if (control) SelectAll(view);
        break;
    case 'C':
    case VK_INSERT:
        if (control) CopySelection(view);
        break;
    // Posted like the double-click notice: the control id in the low word, the code in the high
    // word, the view as lParam.
    case 'F':
        if (control && shift)
            PostMessageA(GetParent(view.window), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(view.window), kOutputFindInFilesKey),
                         reinterpret_cast<LPARAM>(view.window));
        break;
    default: break;
    }
}

// The thumb position is read through GetScrollInfo's nTrackPos, which holds 32 bits where
// WM_VSCROLL carries only 16. Requests not listed, such as SB_ENDSCROLL, change nothing. ScrollTo
// clamps each target, including SB_BOTTOM's very large one.
void OnScroll(View &view, int bar, WORD request) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(view.window, bar, &info);
    const bool vertical = bar == SB_VERT;
    const long long now = vertical ? static_cast<long long>(view.firstLine) : view.firstColumn;
    const long long page = vertical ? static_cast<long long>(view.LinesOnScreen()) : view.ColumnsOnScreen();
    long long to = now;
    switch (request) {
    case SB_LINEUP: to = now - 1; break;
    case SB_LINEDOWN: to = now + 1; break;
    case SB_PAGEUP: to = now - page; break;
    case SB_PAGEDOWN: to = now + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = info.nTrackPos; break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = LLONG_MAX / 2; break;
    default: return;
    }
    if (vertical) ScrollTo(view, to, view.firstColumn);
    else ScrollTo(view, static_cast<long long>(view.firstLine), static_cast<int>(std::clamp<long long>(to, 0, INT_MAX)));
}

// Draws the shown text white on black, then redraws the selected columns in highlight colours over
// it. drawColumns clips to the visible columns plus one for a partly visible cell. It indexes
// `shown` by column, which works because ShownText yields exactly one character per column.
// Columns past the text are only filled.
void DrawLine(const View &view, HDC dc, std::size_t line, int top, int columns) {
    const std::string content = view.Content(line);
    const std::string shown = ShownText(content, kOutputTabWidth);
    const auto drawColumns = [&](int from, int to, COLORREF text, COLORREF back) {
        from = std::max(from, view.firstColumn);
        to = std::min(to, view.firstColumn + columns + 1);
        if (to <= from) return;
        SetTextColor(dc, text);
        SetBkColor(dc, back);
        const RECT cell = {(from - view.firstColumn) * view.charWidth, top, (to - view.firstColumn) * view.charWidth,
                           top + view.lineHeight};
        const int textEnd = std::min(to, static_cast<int>(shown.size()));
        const int count = std::max(0, textEnd - from);
        ExtTextOutA(dc, cell.left, top, ETO_OPAQUE | ETO_CLIPPED, &cell, count ? shown.data() + from : "",
                    static_cast<UINT>(count), nullptr);
    };
    const int width = static_cast<int>(shown.size());
    drawColumns(0, width, RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0));
    const std::uint64_t start = view.LineStart(line);
    const std::uint64_t contentEnd = start + content.size();
    const std::uint64_t from = std::clamp(view.SelectionStart(), start, contentEnd);
    const std::uint64_t to = std::clamp(view.SelectionEnd(), start, contentEnd);
    // The selection is clamped to the content before its columns are found. For "ab\r\n" at 10
    // selected from 11 to 20, bytes 11..12 give columns 1..2, and the line-end cell below widens
    // that to 1..3.
    const int fromColumn = ColumnOfByte(content, static_cast<std::size_t>(from - start), kOutputTabWidth);
    int toColumn = ColumnOfByte(content, static_cast<std::size_t>(to - start), kOutputTabWidth);
    // A selection that takes the line end shows one more cell.
    if (view.SelectionStart() <= contentEnd && view.SelectionEnd() > contentEnd && view.LineEnd(line) > contentEnd)
        ++toColumn;
    if (toColumn > fromColumn)
        drawColumns(fromColumn, toColumn, GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
}

// Every row from firstLine down to the client's bottom is drawn into a memory bitmap over a black
// fill, then copied to the screen with one BitBlt. The old font and bitmap are selected back into
// the memory DC before the function ends.
void Paint(View &view) {
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(view.window, &paint);
    const RECT client = view.Client();
    // Drawn off screen first, so that a tick's new lines never flicker.
    const DcOwner memoryDc(CreateCompatibleDC(target));
    const HDC dc = memoryDc.get();
    const BitmapOwner bitmap(
        CreateCompatibleBitmap(target, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)));
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap.get());
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const HGDIOBJ oldFont = SelectObject(dc, view.font.get());
    const int columns = view.ColumnsOnScreen();
    for (std::size_t line = view.firstLine, row = 0; line < view.lines.Count() && row * view.lineHeight < static_cast<std::size_t>(client.bottom);
         ++line, ++row)
        DrawLine(view, dc, line, static_cast<int>(row) * view.lineHeight, columns);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    EndPaint(view.window, &paint);
}

// A negative height asks for character height in pixels: 8 points at 96 DPI is -MulDiv(8, 96, 72)
// = -11. The metrics fix the cell size behind every row and column position in the view.
void MakeFont(View &view) {
    // Courier New, 8 points, bold: the look of the window's first text box.
    view.font.reset(CreateFontA(-MulDiv(8, WindowDpi(view.window), 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                FIXED_PITCH | FF_MODERN, "Courier New"));
    const HDC dc = GetDC(view.window);
    const HGDIOBJ old = SelectObject(dc, view.font.get());
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(view.window, dc);
    view.lineHeight = std::max<LONG>(1, metrics.tmHeight);
    view.charWidth = std::max<LONG>(1, metrics.tmAveCharWidth);
}

// (-1, -1) means the menu came from the keyboard. Copy is greyed without a selection.
// TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, so the choice is handled
// right here.
void ShowContextMenu(View &view, LPARAM at) {
    POINT point = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (point.x == -1 && point.y == -1) {  // from the keyboard: at the caret
        point = view.PointOf(view.caret);
        ClientToScreen(view.window, &point);
    }
    const MenuOwner menu(CreatePopupMenu());
    AppendMenuA(menu.get(), view.anchor == view.caret ? MF_GRAYED : MF_ENABLED, kCopyCommand, "&Copy");
    AppendMenuA(menu.get(), MF_ENABLED, kSelectAllCommand, "Select &All");
    const UINT chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0,
                                       view.window, nullptr);
    if (chosen == kCopyCommand) CopySelection(view);
    if (chosen == kSelectAllCommand) SelectAll(view);
}

// Drags past the top or bottom scroll the view, and go on scrolling while the
// mouse is held there.
void DragTo(View &view, POINT point) {
    // Scrolls one line per call while the point is outside, then extends the selection to the
    // point. PositionAt maps a point above the client to the line above the first shown one.
    const RECT client = view.Client();
    if (point.y < 0) ScrollTo(view, static_cast<long long>(view.firstLine) - 1, view.firstColumn);
    else if (point.y >= client.bottom) ScrollTo(view, static_cast<long long>(view.firstLine) + 1, view.firstColumn);
    MoveCaret(view, view.PositionAt(point), true);
}

// Holds a reference to the caller's starts, valid only while AddOutput's SendMessageA is being
// handled.
struct Arrived {
    const std::vector<std::uint64_t> &starts;
    std::uint64_t length;
    std::uint64_t zeros;
    int widest;
    bool last;
};

// Brings the screen up to what the view holds: the end in view while the
// caret is there, the lines drawn again, the scroll bars set.
void Refresh(View &view) {
    // Clears the due flag and kills the timer so that a refresh already made is not repeated when
    // the timer fires.
    view.refreshDue = false;
    view.lastRefresh = Clock::now();
    KillTimer(view.window, kRefreshTimer);
    // The view follows the end only when caret and anchor are both there, that is, with no
    // selection.
    if (view.caret == view.length && view.anchor == view.length) ShowCaretPosition(view);
    InvalidateRect(view.window, nullptr, FALSE);
    UpdateScrollBars(view);
}

// Output counts only when the length grows; a call that brings nothing new does nothing unless it
// is the last. followEnd is judged before the length changes. Starts are added in arrival order,
// which keeps LineStarts increasing, and widest only grows. With the last refresh 30 ms ago the
// timer waits 70 ms, and further output before it fires sets no new timer.
void TakeOutput(View &view, const Arrived &arrived) {
    if (arrived.length > view.length) {
        // The caret at the end stays there.
        const bool followEnd = view.caret == view.length && view.anchor == view.length;
        for (std::uint64_t start : arrived.starts) view.lines.Add(start);
        view.length = arrived.length;
        view.zeros = arrived.zeros;
        view.widest = std::max(view.widest, arrived.widest);
        if (followEnd) view.caret = view.anchor = view.length;
    } else if (!arrived.last) {
        return;
    }
    const auto sinceRefresh = Clock::now() - view.lastRefresh;
    if (arrived.last || sinceRefresh >= kRefreshInterval) {
        Refresh(view);
    } else if (!view.refreshDue) {
        view.refreshDue = true;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kRefreshInterval - sinceRefresh);
        SetTimer(view.window, kRefreshTimer, static_cast<UINT>(std::max<long long>(1, wait.count())), nullptr);
    }
}

// The View is created on WM_NCCREATE and deleted on WM_NCDESTROY; messages before creation go to
// DefWindowProcA. MakeFont runs at creation because it needs the window's DPI.
LRESULT CALLBACK OutputViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    View *view = ViewOf(window);
    if (!view) {
        if (message != WM_NCCREATE) return DefWindowProcA(window, message, wParam, lParam);
        view = new View;
        view->window = window;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(view));
        MakeFont(*view);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, 0, 0);
        delete view;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT: Paint(*view); return 0;
    // Paint covers the whole client, so skipping the erase avoids a flash of background.
    case WM_ERASEBKGND: return 1;
    // The largest first line and first column depend on the client size, so the scroll position is
    // clamped again. The bars are set anyway because their page sizes change even when ScrollTo
    // changes nothing.
    case WM_SIZE:
        ScrollTo(*view, static_cast<long long>(view->firstLine), view->firstColumn);
        UpdateScrollBars(*view);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        view->focused = true;
        // A caret one scaled pixel wide, at least 1, and a line high.
        CreateCaret(window, nullptr, std::max(1, Scaled(1)), view->lineHeight);
        PlaceCaret(*view);
        ShowCaret(window);
        return 0;
    case WM_KILLFOCUS:
        view->focused = false;
        DestroyCaret();
        return 0;
    case WM_GETDLGCODE:
        // The moving keys are the view's; Esc and Enter go to the window, which closes on Esc.
        return DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_KEYDOWN: OnKey(*view, wParam); return 0;
    case WM_VSCROLL: OnScroll(*view, SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: OnScroll(*view, SB_HORZ, LOWORD(wParam)); return 0;
    // Wheel deltas add up until they reach whole notches, and the remainder keeps its sign: two
    // deltas of 60 give no scroll and then one notch. A positive delta scrolls up, hence the
    // subtraction. WHEEL_PAGESCROLL means a page per notch.
    case WM_MOUSEWHEEL: {
        view->wheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
        UINT perNotch = 3;
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
        const int notches = view->wheelRest / WHEEL_DELTA;
        view->wheelRest %= WHEEL_DELTA;
        const long long delta = perNotch == WHEEL_PAGESCROLL ? static_cast<long long>(view->LinesOnScreen())
                                                              : static_cast<long long>(perNotch);
        ScrollTo(*view, static_cast<long long>(view->firstLine) - notches * delta, view->firstColumn);
        return 0;
    }
    // The view captures the mouse so that drags outside the window still reach it. Shift+click
    // extends the selection from the anchor.
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        MoveCaret(*view, view->PositionAt(point), (wParam & MK_SHIFT) != 0);
        view->selecting = true;
        SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (view->selecting) {
            const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            DragTo(*view, point);
            const RECT client = view->Client();
            // The timer keeps the view scrolling while the mouse rests outside, since no
            // WM_MOUSEMOVE comes then.
            if (point.y < 0 || point.y >= client.bottom) SetTimer(window, kDragScrollTimer, kDragScrollIntervalMs, nullptr);
            else KillTimer(window, kDragScrollTimer);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRefreshTimer) Refresh(*view);
        if (wParam == kDragScrollTimer && view->selecting) {
            POINT point = {};
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            DragTo(*view, point);
        }
        return 0;
    // Losing capture ends a drag as well. The capture is released only on button up, since on
    // WM_CAPTURECHANGED it is already gone.
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (view->selecting) {
            view->selecting = false;
            KillTimer(window, kDragScrollTimer);
            if (message == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    // The caret is placed, with no selection, before the notice is posted, so a parent calling
    // CaretLineText reads the clicked line.
    case WM_LBUTTONDBLCLK: {
        const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        MoveCaret(*view, view->PositionAt(point), false);
        PostMessageA(GetParent(window), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(window), kOutputLineDoubleClicked), reinterpret_cast<LPARAM>(window));
        return 0;
    }
    case kOutputViewAdd: TakeOutput(*view, *reinterpret_cast<const Arrived *>(lParam)); return 0;
    case WM_CONTEXTMENU: ShowContextMenu(*view, lParam); return 0;
    case WM_COPY: CopySelection(*view); return 0;
    // The length minus the zero bytes matches what WM_GETTEXT copies, capped to fit the result.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(std::min<std::uint64_t>(view->length - view->zeros, INT_MAX));
    // wParam is the buffer size including the terminating zero. Reading most + zeros bytes still
    // yields `most` non-zero bytes however many zeros fall in that span. With wParam 11 and 3
    // zeros, up to 13 bytes are read and at most 10 are kept.
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        std::string text;
        const std::uint64_t most = static_cast<std::uint64_t>(wParam) - 1;
        // Zero bytes are left out: read what is needed and a little more, then cut.
        if (!TextBetween(*view, 0, std::min(view->length, most + view->zeros), text)) return 0;
        text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), most)));
        std::memcpy(reinterpret_cast<char *>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    // The out-parameters get positions truncated to DWORD; the result packs each capped at 0xFFFF
    // into 16-bit halves.
    case EM_GETSEL: {
        const auto from = static_cast<DWORD>(view->SelectionStart()), to = static_cast<DWORD>(view->SelectionEnd());
        if (wParam) *reinterpret_cast<DWORD *>(wParam) = from;
        if (lParam) *reinterpret_cast<DWORD *>(lParam) = to;
        return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    // The arguments are read as int so that -1 shows. A start of -1 drops the selection, and an
    // end of -1 selects to the end, so (0, -1) selects everything. The anchor is set directly, and
    // the invalidate covers a caret that does not move.
    case EM_SETSEL: {
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        if (start < 0) {  // no selection, the caret where it is
            MoveCaret(*view, view->caret, false);
            return 0;
        }
        const std::uint64_t caret = end < 0 ? view->length : std::min<std::uint64_t>(end, view->length);
        view->anchor = std::min<std::uint64_t>(start, view->length);
        MoveCaret(*view, caret, true);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case EM_GETLINECOUNT: return static_cast<LRESULT>(view->lines.Count());
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(view->firstLine);
    case EM_LINEFROMCHAR: {
        // A negative wParam asks for the caret's line, as it does of an edit box.
        const std::uint64_t position = static_cast<int>(wParam) < 0 ? view->caret : wParam;
        return static_cast<LRESULT>(view->lines.LineOf(std::min(position, view->length)));
    }
    case EM_POSFROMCHAR: {
        // Positions past the end give -1. Otherwise x and y are packed into 16-bit words, and
        // negative coordinates wrap in them.
        if (wParam > view->length) return -1;
        const POINT at = view->PointOf(wParam);
        return MAKELRESULT(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

// Succeeds at once if this instance already has the class. CS_DBLCLKS is what makes
// WM_LBUTTONDBLCLK arrive, and the extra bytes hold the View pointer.
bool RegisterOutputView(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    if (GetClassInfoA(instance, kOutputViewClass, &windowClass)) return true;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = OutputViewProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32513));  // the text beam
    windowClass.lpszClassName = kOutputViewClass;
    return RegisterClassA(&windowClass) != 0;
}

// Does nothing for a window that has no View.
void AttachOutput(HWND window, std::shared_ptr<OutputStore> store) {
    if (View *view = ViewOf(window)) view->store = std::move(store);
}

// SendMessageA runs TakeOutput on the view's thread and waits for it, which keeps `arrived`, and
// the starts it refers to, alive throughout.
void AddOutput(HWND window, const std::vector<std::uint64_t> &starts, std::uint64_t length, std::uint64_t zeros,
               int widest, bool last) {
    const Arrived arrived = {starts, length, zeros, widest, last};
    SendMessageA(window, kOutputViewAdd, 0, reinterpret_cast<LPARAM>(&arrived));
}

// Reads at most `most` bytes of the caret's line, without its line end; gives empty text for a
// window with no View.
std::string CaretLineText(HWND window, std::size_t most) {
    const View *view = ViewOf(window);
    return view ? view->Content(view->lines.LineOf(view->caret), most) : std::string();
}

}  // namespace qf
