// The line-table size guessed from a file's first piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/LineEstimate.h"

namespace {

// EstimateLineCount(head, total) must fall between atLeast and atMost.
struct Case {
    const char *name;
    std::string head;
    std::size_t total;
    std::size_t atLeast;  // the lines the file holds, when it is like its head
    std::size_t atMost;   // no more than the margin above that
};

TEST(LineEstimate, CoversTheLinesOfAFileLikeItsHeadWithASmallMargin) {
    // 1000 lines of 18 bytes each with CR LF; the lf and cr copies below hold the same lines in 17
    // bytes each.
    const std::string crlf = [] {
        std::string text;
        for (int i = 0; i < 1000; ++i) text += "    mov eax, ebx\r\n";
        return text;
    }();
    std::string lf = crlf, cr = crlf;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    cr.erase(std::remove(cr.begin(), cr.end(), '\n'), cr.end());
    // 1000 line breaks make 1001 lines, counting the empty one after the last break, and the
    // margin allowed is 1/32 of that. A total ten times the head holds 10000 breaks, so 10001
    // lines. An empty head still gives one line, and a total smaller than the head is still
    // estimated from the head.
    const Case cases[] = {
        {"whole file, CR LF", crlf, crlf.size(), 1001, 1001 + 1001 / 32},
        {"whole file, LF", lf, lf.size(), 1001, 1001 + 1001 / 32},
        {"whole file, CR", cr, cr.size(), 1001, 1001 + 1001 / 32},
        {"a tenth of the file", crlf, crlf.size() * 10, 10001, 10001 + 10001 / 32},
        {"one line, no end", "x", 1, 1, 1},
        {"empty head", "", 100, 1, 1},
        {"total smaller than head", lf, 1, 1001, 1001 + 1001 / 32},
    };
    for (const Case &c : cases) {
        const std::size_t estimate = qf::EstimateLineCount(c.head, c.total);
        EXPECT_GE(estimate, c.atLeast) << c.name;
        EXPECT_LE(estimate, c.atMost) << c.name;
    }
}

// Every byte of the 1 MiB head is a line feed, so a 2^40-byte file like it holds about 2^40 lines,
// and the estimate must stay within a sixteenth above that.
TEST(LineEstimate, HugeFilesDoNotOverflow) {
    const std::string head(1 << 20, '\n');
    const std::size_t total = std::size_t{1} << 40;
    const std::size_t estimate = qf::EstimateLineCount(head, total);
    EXPECT_GE(estimate, total);
    EXPECT_LE(estimate, total + total / 16);
}

}  // namespace
