// Page arithmetic of a print job.
#include "print/PageLayout.h"

#include <algorithm>
#include <cstring>

namespace qf {

std::optional<PageMargins> MarginsFromBytes(const unsigned char *bytes, std::size_t size) {
    // No data, or any size other than 16 bytes, yields nothing, so callers keep their defaults.
    if (!bytes || size != 16) return std::nullopt;
    // Builds a little-endian 32-bit value and then reads it as signed. For example, bytes C4 09 00
    // 00 give 2500, and FF FF FF FF gives -1.
    auto at = [bytes](std::size_t offset) {
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                                    static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
        return static_cast<std::int32_t>(value);
    };
    return PageMargins{at(0), at(4), at(8), at(12)};
}

int MarginPixels(std::int32_t margin, MarginUnit unit, int dpi) {
    if (margin <= 0 || dpi <= 0) return 0;
    const std::int64_t perInch = unit == MarginUnit::ThousandthsOfInch ? 1000 : 2540;
    // Uses a 64-bit product against overflow. For example, 2500 thousandths at 600 dpi gives
    // 2500*600/1000 = 1500 pixels. In hundredths of a millimetre it gives 2500*600/2540 = 590,
    // truncated.
    const std::int64_t pixels = static_cast<std::int64_t>(margin) * dpi / perInch;
    // Caps the result so that later subtractions still fit in an int.
    return static_cast<int>(std::min<std::int64_t>(pixels, 0x3fffffff));
}

PixelBox MarginArea(const PageMargins &margins, MarginUnit unit, const PrinterPage &page) {
    const PixelBox printable{0, 0, page.printableWidth, page.printableHeight};
    // Margins are measured from the paper's edge; the printable area starts at
    // its offset, so convert and keep inside what the printer can reach.
    const auto edge = [](std::int64_t value, int low, int high) {
        return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
    };
    PixelBox area;
    // For example, a left margin of 1500 px with offset 100 gives 1400 in printable coordinates.
    area.left = edge(static_cast<std::int64_t>(MarginPixels(margins.left, unit, page.dpiX)) - page.offsetX, 0, printable.right);
    area.top = edge(static_cast<std::int64_t>(MarginPixels(margins.top, unit, page.dpiY)) - page.offsetY, 0, printable.bottom);
    // Measured back from the sheet's width. A paper width of 5100, a margin of 1500 and an offset
    // of 100 give 3500, then clamped to the printable width.
    area.right = edge(static_cast<std::int64_t>(page.paperWidth) - MarginPixels(margins.right, unit, page.dpiX) - page.offsetX, 0,
                      printable.right);
    area.bottom = edge(static_cast<std::int64_t>(page.paperHeight) - MarginPixels(margins.bottom, unit, page.dpiY) - page.offsetY, 0,
                       printable.bottom);
    // Margins that cross, or nearly meet, give a width or height under a quarter (possibly zero),
    // and the whole printable area is used.
    if (area.Width() < printable.Width() / 4 || area.Height() < printable.Height() / 4) return printable;
    return area;
}

PageBands SplitPage(const PixelBox &area, int headerHeight, int footerHeight) {
    PageBands bands;
    // Negative heights count as 0, so neither band is inverted.
    bands.header = {area.left, area.top, area.right, area.top + std::max(0, headerHeight)};
    bands.footer = {area.left, area.bottom - std::max(0, footerHeight), area.right, area.bottom};
    bands.text = area;
    // For example, with area top 100 and header height 40, the header spans 100..140 and the text
    // starts at 160.
    if (headerHeight > 0) bands.text.top = bands.header.bottom + headerHeight / 2;
    if (footerHeight > 0) bands.text.bottom = bands.footer.top - footerHeight / 2;
    // Lines too tall for the page leave at least one pixel row of text.
    if (bands.text.bottom <= bands.text.top) bands.text.bottom = bands.text.top + 1;
    return bands;
}

int AlignedLeft(const PixelBox &box, int textWidth, int alignment) {
    switch (alignment) {
    case 1: return box.left;
    case 3: return box.right - textWidth;
    // A text wider than the box gives a left edge before box.left.
    default: return box.left + (box.Width() - textWidth) / 2;
    }
}

LineSpan SelectionLines(std::int64_t startLine, std::int64_t endLine, bool endsAtLineStart) {
    const std::int64_t last = endsAtLineStart && endLine > startLine ? endLine - 1 : endLine;
    // max keeps last from falling below first.
    return {startLine, std::max(startLine, last)};
}

}  // namespace qf
