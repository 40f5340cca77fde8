// The line-end convention is judged by the first line only.
#include <gtest/gtest.h>

#include "document/EolDetect.h"

using qf::EolMode;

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
