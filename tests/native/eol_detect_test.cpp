// The line-end convention is judged by the first line only.
#include <gtest/gtest.h>

#include "document/EolDetect.h"

using qf::EolMode;

// Only the end of the first line decides: a lone LF means Unix, a lone CR means Mac, and CR LF
// means Windows. A line with no end, including an empty document, also counts as Windows.
TEST(EolDetect, FirstLineDecides) {
    const struct {
        const char *line;
        EolMode mode;
    } cases[] = {
        {"", EolMode::Windows},             // empty document
        {"mov eax, 1", EolMode::Windows},   // one line without an end
        {"a\r\n", EolMode::Windows},
        {"a\n", EolMode::Unix},
        {"\n", EolMode::Unix},
        {"a\r", EolMode::Mac},
        {"\r", EolMode::Mac},
        {"\r\n", EolMode::Windows},
    };
    for (const auto &c : cases) EXPECT_EQ(qf::DetectEolModeOfLine(c.line), c.mode) << '"' << c.line << '"';
}

// The answer is true when any line end in the text differs from the mode. "a\r\r\n" under Windows
// holds a lone CR before its CR LF, so it is true. A text with no line end is false.
TEST(EolDetect, AConversionChangesTextOnlyWithOtherLineEnds) {
    struct Case {
        const char *text;
        qf::EolMode mode;
        bool changes;
    };
    const Case cases[] = {
        {"", qf::EolMode::Windows, false},
        {"a\r\nb\r\n", qf::EolMode::Windows, false},
        {"a\r\nb\n", qf::EolMode::Windows, true},
        {"a\r\nb\r", qf::EolMode::Windows, true},
        {"a\rb", qf::EolMode::Windows, true},
        {"a\r\r\n", qf::EolMode::Windows, true},
        {"a\nb\n", qf::EolMode::Unix, false},
        {"a\r\nb", qf::EolMode::Unix, true},
        {"a\rb\r", qf::EolMode::Mac, false},
        {"a\r\n", qf::EolMode::Mac, true},
        {"no line end", qf::EolMode::Mac, false},
    };
    for (const Case &c : cases) EXPECT_EQ(qf::HasLineEndsOtherThan(c.text, c.mode), c.changes) << c.text;
}
