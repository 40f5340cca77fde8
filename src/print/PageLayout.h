// Page arithmetic of a print job: margins turned into device pixels, the
// header, text and footer bands of a page, line alignment and the page range.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qf {

// The page-setup margins: left, top, right, bottom, in the unit the dialog
// used (its default for the user's locale).
struct PageMargins {
    std::int32_t left = 2500, top = 2500, right = 2500, bottom = 2500;
};
inline constexpr std::int32_t kDefaultMargin = 2500;

enum class MarginUnit { ThousandthsOfInch, HundredthsOfMillimetre };

// The stored 16-byte record (four little-endian 32-bit numbers); nothing when
// it has another size.
std::optional<PageMargins> MarginsFromBytes(const unsigned char *bytes, std::size_t size);

// A rectangle in device pixels; right and bottom lie outside it.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// What the printer says about its page, in device pixels.
struct PrinterPage {
    int dpiX = 0, dpiY = 0;
    int paperWidth = 0, paperHeight = 0;      // the whole sheet
    int offsetX = 0, offsetY = 0;             // the printable area's corner on the sheet
    int printableWidth = 0, printableHeight = 0;
};

// Device pixels of a margin (negative margins count as 0).
int MarginPixels(std::int32_t margin, MarginUnit unit, int dpi);

// The area inside the margins, in the coordinates of the printable area (its
// corner is 0,0), measured from the paper's edges and never outside what the
// printer can reach. Margins that leave less than a quarter of the printable
// width or height are not usable; the whole printable area is taken instead.
PixelBox MarginArea(const PageMargins &margins, MarginUnit unit, const PrinterPage &page);

// The bands of a page: the header line at the top of the area, the footer line
// at its bottom, each followed (preceded) by half a line of space, the text in
// between. A height of 0 means no such line.
struct PageBands {
    PixelBox header, text, footer;
};
PageBands SplitPage(const PixelBox &area, int headerHeight, int footerHeight);

// Left edge of a line of textWidth pixels in box with the template alignment
// (1 left, 2 centre, 3 right; anything else centres).
int AlignedLeft(const PixelBox &box, int textWidth, int alignment);

// The pages to draw: all, or from..to as typed in the Print dialog.
struct PageRange {
    int from = 1;
    int to = 0x7fffffff;
    bool Contains(int page) const { return page >= from && page <= to; }
    bool Past(int page) const { return page > to; }
};

// The lines a printed selection covers, counted from 0: from the line holding
// its start through the line holding its end, whole lines. A selection that
// ends at the very start of a line (dragged down to the start of the next
// line) ends with the line before it.
struct LineSpan {
    std::int64_t first = 0, last = 0;
};
LineSpan SelectionLines(std::int64_t startLine, std::int64_t endLine, bool endsAtLineStart);

}  // namespace qf
