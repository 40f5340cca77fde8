// Print page arithmetic: margins in both units, the printable area, the
// header, text and footer bands, alignment, the stored margin record.
#include <gtest/gtest.h>

#include "print/PageLayout.h"

namespace qf {
namespace {

// A4 at 300 dots per inch with a quarter-inch unprintable edge.
PrinterPage A4At300() {
    // 2480 by 3508 dots is A4 at 300 dpi, and an offset of 75 dots is a quarter inch, so the
    // printable area is 150 dots smaller in each direction.
    PrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.paperWidth = 2480;
    page.paperHeight = 3508;
    page.offsetX = page.offsetY = 75;
    page.printableWidth = 2480 - 150;
    page.printableHeight = 3508 - 150;
    return page;
}

// 1000 thousandths of an inch at 300 dpi give 300 pixels, and 2540 hundredths of a millimetre are
// one inch, also 300. 2500 hundredths give 295, from 295.3. Negative margins and a dpi of 0 give
// 0, and the largest margin at 1200 dpi is held at 0x3fffffff.
TEST(PageLayout, MarginPixelsTable) {
    struct Case { std::int32_t margin; MarginUnit unit; int dpi, pixels; };
    const Case cases[] = {
        {1000, MarginUnit::ThousandthsOfInch, 300, 300},
        {2500, MarginUnit::ThousandthsOfInch, 600, 1500},
        {2540, MarginUnit::HundredthsOfMillimetre, 300, 300},
        {2500, MarginUnit::HundredthsOfMillimetre, 300, 295},
        {0, MarginUnit::ThousandthsOfInch, 300, 0},
        {-500, MarginUnit::ThousandthsOfInch, 300, 0},
        {0x7fffffff, MarginUnit::ThousandthsOfInch, 1200, 0x3fffffff},
        {1000, MarginUnit::ThousandthsOfInch, 0, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(MarginPixels(c.margin, c.unit, c.dpi), c.pixels) << c.margin << " at " << c.dpi;
}

TEST(PageLayout, MarginAreaTable) {
    struct Case { PageMargins margins; MarginUnit unit; PixelBox area; };
    const PrinterPage page = A4At300();
    const PixelBox whole{0, 0, page.printableWidth, page.printableHeight};
    // Areas are measured from the printable corner. A one-inch margin is 300 dots from the paper
    // edge, minus the 75-dot offset, which leaves 225. Half an inch is 150 - 75 = 75.
    const Case cases[] = {
        // One inch all round: 300 pixels from the paper's edge, 225 from the printable corner.
        {{1000, 1000, 1000, 1000}, MarginUnit::ThousandthsOfInch, {225, 225, 2480 - 300 - 75, 3508 - 300 - 75}},
        {{2540, 1270, 2540, 1270}, MarginUnit::HundredthsOfMillimetre, {225, 75, 2480 - 300 - 75, 3508 - 150 - 75}},
        // Margins inside the unprintable edge are held at the printable area.
        {{0, 100, 0, 0}, MarginUnit::ThousandthsOfInch, whole},
        {{-9000, -9000, -9000, -9000}, MarginUnit::ThousandthsOfInch, whole},
        // Margins that leave (almost) nothing: the whole printable area.
        {{4000, 1000, 4000, 1000}, MarginUnit::ThousandthsOfInch, whole},
        {{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff}, MarginUnit::ThousandthsOfInch, whole},
    };
    for (const Case &c : cases) {
        const PixelBox area = MarginArea(c.margins, c.unit, page);
        EXPECT_EQ(area.left, c.area.left) << c.margins.left;
        EXPECT_EQ(area.top, c.area.top) << c.margins.top;
        EXPECT_EQ(area.right, c.area.right) << c.margins.right;
        EXPECT_EQ(area.bottom, c.area.bottom) << c.margins.bottom;
    }
}

// The 40-pixel header runs from 200 to 240 and the text starts 20 below it. The 50-pixel footer
// runs from 2150 to 2200 and the text ends 25 above it. Bands taller than the area still leave a
// text band that is not empty.
TEST(PageLayout, SplitPageLeavesHeaderAndFooterBands) {
    const PixelBox area{100, 200, 1100, 2200};
    const PageBands both = SplitPage(area, 40, 50);
    EXPECT_EQ(both.header.top, 200);
    EXPECT_EQ(both.header.bottom, 240);
    EXPECT_EQ(both.text.top, 260);
    EXPECT_EQ(both.footer.bottom, 2200);
    EXPECT_EQ(both.footer.top, 2150);
    EXPECT_EQ(both.text.bottom, 2125);
    EXPECT_EQ(both.text.left, 100);
    EXPECT_EQ(both.text.right, 1100);

    const PageBands none = SplitPage(area, 0, 0);
    EXPECT_EQ(none.text.top, 200);
    EXPECT_EQ(none.text.bottom, 2200);

    const PageBands huge = SplitPage(PixelBox{0, 0, 100, 100}, 80, 80);
    EXPECT_GT(huge.text.bottom, huge.text.top);
}

// Width 200 in the line from 100 to 1100: mode 1 places it at the left edge (100), mode 2 centres
// it ((100 + 1100 - 200) / 2 = 500), and mode 3 places it at the right (1100 - 200 = 900). The
// unknown mode 7 is placed like mode 2.
TEST(PageLayout, AlignedLeftTable) {
    const PixelBox line{100, 0, 1100, 40};
    EXPECT_EQ(AlignedLeft(line, 200, 1), 100);
    EXPECT_EQ(AlignedLeft(line, 200, 2), 500);
    EXPECT_EQ(AlignedLeft(line, 200, 3), 900);
    EXPECT_EQ(AlignedLeft(line, 200, 7), 500);
}

// Four little-endian 32-bit margins, left, top, right, bottom: E8 03 is 1000, C4 09 is 2500, and
// 18 FC FF FF is -1000. Any length other than 16 bytes, or a null pointer, gives no margins.
TEST(PageLayout, MarginsFromBytes) {
    const unsigned char bytes[16] = {0xE8, 0x03, 0, 0, 0xC4, 0x09, 0, 0, 0x18, 0xFC, 0xFF, 0xFF, 0, 0, 0, 0};
    const auto margins = MarginsFromBytes(bytes, sizeof bytes);
    ASSERT_TRUE(margins);
    EXPECT_EQ(margins->left, 1000);
    EXPECT_EQ(margins->top, 2500);
    EXPECT_EQ(margins->right, -1000);
    EXPECT_EQ(margins->bottom, 0);
    EXPECT_FALSE(MarginsFromBytes(bytes, 15));
    EXPECT_FALSE(MarginsFromBytes(bytes, 17));
    EXPECT_FALSE(MarginsFromBytes(nullptr, 16));
}

// Both ends of the range are included, Past is true only after the last page, and a default range
// contains even page 65535.
TEST(PageLayout, PageRange) {
    const PageRange range{2, 3};
    EXPECT_FALSE(range.Contains(1));
    EXPECT_TRUE(range.Contains(2));
    EXPECT_TRUE(range.Contains(3));
    EXPECT_FALSE(range.Contains(4));
    EXPECT_TRUE(range.Past(4));
    EXPECT_FALSE(range.Past(3));
    EXPECT_TRUE(PageRange{}.Contains(65535));
}

// A selection that ends at the start of a later line leaves that line out. If it ends at the start
// of the line where it began, that line is kept.
TEST(PageLayout, SelectionLinesTable) {
    struct Case {
        const char *name;
        std::int64_t startLine, endLine;
        bool endsAtLineStart;
        std::int64_t first, last;
    };
    const Case cases[] = {
        {"dragged to the start of the next line", 9, 19, true, 9, 18},
        {"ends inside a line", 9, 19, false, 9, 19},
        {"ends at the end of a line", 9, 18, false, 9, 18},
        {"inside one line", 4, 4, false, 4, 4},
        {"one line with its line end", 4, 5, true, 4, 4},
        {"starts and ends at one line start", 4, 4, true, 4, 4},
        {"from inside a line to the next line's start", 0, 1, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LineSpan span = SelectionLines(c.startLine, c.endLine, c.endsAtLineStart);
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.last, c.last);
    }
}

}  // namespace
}  // namespace qf
