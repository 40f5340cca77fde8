// Everything after the program's path is one file name.
#include <gtest/gtest.h>

#include "document/CommandLineFile.h"

TEST(CommandLineFile, RestOfTheLineIsOneName) {
    const struct {
        const char *line;
        const char *name;
    } cases[] = {
        {"quillforge.exe", ""},
        {"quillforge.exe   ", ""},
        {"\"C:\\Program Files\\qf\\quillforge.exe\"", ""},
        {"quillforge.exe examples\\hello.asm", "examples\\hello.asm"},
        {"\"C:\\Program Files\\qf\\quillforge.exe\" main.asm", "main.asm"},
        {"quillforge.exe a.asm b.asm", "a.asm b.asm"},          // several names are not split
        {"quillforge.exe \"C:\\my src\\a.asm\"", "C:\\my src\\a.asm"},
        {"quillforge.exe   \"a b.asm\"", "a b.asm"},
        {"quillforge.exe \"a.asm\" \"b.asm\"", "a.asm\" \"b.asm"},  // one pair around the whole is removed
        {"quillforge.exe \"", "\""},
        {"quillforge.exe name with  two  blanks ", "name with  two  blanks "},
    };
    for (const auto &c : cases) EXPECT_EQ(qf::CommandLineFileName(c.line), c.name) << c.line;
}
