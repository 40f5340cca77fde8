// Tool message lines back to file and line, and the path rules of the tools.
#include <gtest/gtest.h>

#include "tools/ErrorLine.h"

namespace qf {
namespace {

// The forms covered are file(line), file (line), file(line,col), file:line:, file:line:col: and
// file [line]:. Leading blanks and a trailing CR are dropped. Drive colons and blanks stay part of
// the path, and column is 0 when none is given.
TEST(ErrorLine, MessageFormatsOfCommonTools) {
    struct Case { const char *text; const char *file; int line; int column; };
    const Case cases[] = {
        // MASM and compatible assemblers
        {"hello.asm(12) : error A2008: syntax error : mov", "hello.asm", 12, 0},
        {"C:\\masm32\\include\\windows.inc(7713) : warning A4011: multiple .MODEL directives", "C:\\masm32\\include\\windows.inc", 7713, 0},
        {" src\\main.asm(3) : fatal error A1000: cannot open file : macros.inc", "src\\main.asm", 3, 0},
        // Resource compiler, old and new layouts
        {"menu.rc(27) : error RC2135 : file not found: app.ico", "menu.rc", 27, 0},
        {"menu.rc (9): error RC2104 : undefined keyword or key name: IDM_X", "menu.rc", 9, 0},
        // Microsoft C with a column
        {"D:\\work\\x.c(10,5): error C2065: 'y': undeclared identifier", "D:\\work\\x.c", 10, 5},
        // NASM
        {"boot.asm:44: error: symbol `start' not defined", "boot.asm", 44, 0},
        {"lib/io.inc:2: warning: label alone on a line without a colon [-w+label-orphan]", "lib/io.inc", 2, 0},
        // GCC and the GNU assembler
        {"main.c:10:5: error: 'x' undeclared (first use in this function)", "main.c", 10, 5},
        {"C:\\src\\my app\\main.cpp:7:12: warning: unused variable 'n' [-Wunused-variable]", "C:\\src\\my app\\main.cpp", 7, 12},
        {"start.s:3: Error: no such instruction: `movx %eax,%ebx'", "start.s", 3, 0},
        {"In file included from main.c:3:", "main.c", 3, 0},
        {"                 from util.h:8,", "util.h", 8, 0},
        {"main.c:10: error: call to f(3): bad", "main.c", 10, 0},
        // FASM
        {"hello.asm [18]:", "hello.asm", 18, 0},
        // a line end left on the text
        {"a.asm(1) : error A2005: x\r", "a.asm", 1, 0},
    };
    for (const Case &c : cases) {
        const std::optional<ErrorLocation> found = ParseErrorLine(c.text);
        // ASSERT_TRUE leaves the test on the first line that fails to parse, so found is never
        // dereferenced while it is empty.
        ASSERT_TRUE(found.has_value()) << c.text;
        EXPECT_EQ(found->file, c.file) << c.text;
        EXPECT_EQ(found->line, c.line) << c.text;
        EXPECT_EQ(found->column, c.column) << c.text;
    }
}

// Rejected lines include lines with no position at all and object-file linker lines. Also rejected
// are line zero, a number too large to hold, an unclosed parenthesis, a position with no file name
// before it, and a name holding '<' or '>'.
TEST(ErrorLine, LinesThatNameNoPosition) {
    const char *lines[] = {
        "",
        "   ",
        " Assembling: hello.asm",
        "Microsoft (R) Macro Assembler Version 6.14.8444",
        "hello.obj : error LNK2001: unresolved external symbol _ExitProcess@4",
        "main.o:main.c:(.text+0x1e): undefined reference to `foo'",
        "make: *** [Makefile:5: all] Error 1",
        "call f(12) and more",
        "see http://example.com:80/x",
        "x.asm(0) : error A1: line zero",
        "x.asm(99999999999) : error A1: too large",
        "x.asm(12 : error A1: unclosed",
        "(12) : error without a file",
        ":12: error without a file",
        "a<b>.c:3: error: odd name",
        "flat assembler  version 1.73.30  (1048576 kilobytes memory)",
    };
    for (const char *text : lines) EXPECT_FALSE(ParseErrorLine(text).has_value()) << text;
}

// A relative name is joined with one backslash, and a trailing one on the folder is not doubled.
// ".." stays as text. A drive or UNC name is returned as it is. A name starting with a single
// backslash keeps only the folder's drive: "\\top.asm" gives "C:\\top.asm". An empty folder leaves
// the name alone.
TEST(ErrorLine, NamesTakenAgainstTheDocumentFolder) {
    struct Case { const char *folder; const char *name; const char *resolved; };
    const Case cases[] = {
        {"C:\\src", "hello.asm", "C:\\src\\hello.asm"},
        {"C:\\src\\", "inc\\a.inc", "C:\\src\\inc\\a.inc"},
        {"C:\\src", "..\\b.asm", "C:\\src\\..\\b.asm"},
        {"C:\\src", "D:\\lib\\x.inc", "D:\\lib\\x.inc"},
        {"C:\\src", "D:/lib/x.inc", "D:/lib/x.inc"},
        {"C:\\src", "\\\\server\\share\\y.asm", "\\\\server\\share\\y.asm"},
        {"C:\\src", "\\top.asm", "C:\\top.asm"},
        {"", "hello.asm", "hello.asm"},
    };
    for (const Case &c : cases) EXPECT_EQ(ResolveAgainst(c.folder, c.name), c.resolved) << c.folder << " + " << c.name;
}

// The text from the last backslash on is dropped, so "D:\\run.exe" gives "D:" with no backslash. A
// path without any separator gives an empty folder.
TEST(ErrorLine, WorkingFolderOfAProgram) {
    struct Case { const char *path; const char *folder; };
    const Case cases[] = {
        {"C:\\Tools\\hex.exe", "C:\\Tools"},
        {"D:\\run.exe", "D:"},
        {"C:\\a\\b c\\d.exe", "C:\\a\\b c"},
        {"\\\\server\\share\\t.exe", "\\\\server\\share"},
        {"plain.exe", ""},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

// Letter case is ignored and '/' equals '\\', but a missing last letter or one changed letter
// makes a different path.
TEST(ErrorLine, PathsComparedAsWindowsDoes) {
    EXPECT_TRUE(SamePathName("C:\\Src\\Hello.ASM", "c:\\src\\hello.asm"));
    EXPECT_TRUE(SamePathName("C:/src/hello.asm", "C:\\src\\hello.asm"));
    EXPECT_FALSE(SamePathName("C:\\src\\hello.asm", "C:\\src\\hello.as"));
    EXPECT_FALSE(SamePathName("C:\\src\\hello.asm", "C:\\src\\hallo.asm"));
    EXPECT_FALSE(SamePathName("C:\\src\\a", "C:\\src/b"));
}

}  // namespace
}  // namespace qf
