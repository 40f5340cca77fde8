// Which lists the Extensions dialog stores, and which entries may become "Open with" keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/ExtensionLists.h"

using qf::ExtensionListTexts;

namespace {
using Flags = std::array<bool, qf::kExtensionListCount>;
}  // namespace

// Before any stored lists are in use, a change in any box stores all five, so the unchanged
// languages keep their shown lists. When nothing has changed, nothing is stored in either state.
// Once lists are in use, only the changed boxes are stored.
TEST(ExtensionLists, WhichBoxesAnOkStores) {
    struct Case {
        bool customInUse;
        Flags changed;
        Flags stored;
    };
    const Case cases[] = {
        // First switch: every box as shown, so the untouched languages keep their files.
        {false, {true, false, false, false, false}, {true, true, true, true, true}},
        {false, {false, false, false, false, true}, {true, true, true, true, true}},
        // Nothing changed: nothing stored, the built-in table stays in force.
        {false, {}, {}},
        {true, {}, {}},
        // Stored lists in use: only what the user changed.
        {true, {true, false, false, false, false}, {true, false, false, false, false}},
        {true, {false, true, false, true, false}, {false, true, false, true, false}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qf::ListsToStore(c.customInUse, c.changed), c.stored)
            << "custom " << c.customInUse << " changed " << c.changed[0] << c.changed[1] << c.changed[2]
            << c.changed[3] << c.changed[4];
    }
}

// The cases accept ASCII letters, digits, '-' and '_' from 1 to 16 characters. They reject an
// empty token, 17 characters, dots, slashes, quotes, blanks, tabs, line feeds, '*', ':', a byte
// above 0x7F and an embedded zero.
TEST(ExtensionLists, OnlyPlainExtensionsMayNameKeys) {
    const struct {
        std::string token;
        bool plain;
    } cases[] = {
        {"asm", true},
        {"S", true},
        {"c-sharp_2", true},
        {std::string(16, 'x'), true},
        {std::string(17, 'x'), false},
        {"", false},
        {".asm", false},
        {"a.b", false},
        {"..", false},
        {"..\\..\\Software", false},
        {"a/b", false},
        {"a\\b", false},
        {"\"asm", false},
        {"a'b", false},
        {"as m", false},
        {"as\tm", false},
        {"as\nm", false},
        {"*", false},
        {"a:b", false},
        {"\xE4sm", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto &c : cases) EXPECT_EQ(qf::IsPlainExtension(c.token), c.plain) << c.token;
}

TEST(ExtensionLists, OpenWithTakesThePlainEntriesOfAllListsOnceLowered) {
    // The 17-character token and the quoted "rc" are not plain, so of this list only "rc" and
    // "ASM" can survive.
    const std::string rcList = "rc " + std::string(17, 'y') + " \"rc\" ASM";
    const ExtensionListTexts lists = {
        "asm inc S ..\\x",
        "cpp\r\nH  cxx",
        "c cpp",
        "",
        rcList,
    };
    // Plain tokens from all lists are lowered, kept once and sorted. "S" and "H" become "s" and
    // "h", and "ASM" and the second "cpp" merge with entries already taken. "..\\x" and the empty
    // token between two blanks are dropped.
    const std::vector<std::string> expected = {"asm", "c", "cpp", "cxx", "h", "inc", "rc", "s"};
    EXPECT_EQ(qf::OpenWithExtensions(lists), expected);
    EXPECT_TRUE(qf::OpenWithExtensions({"", "", "", "", ""}).empty());
}

// A plain name ends in ".exe" in any case, after a non-empty stem. It has no folder or drive part,
// no quote and no control character, and at most 255 characters: 251 letters plus ".exe" pass, and
// 252 do not.
TEST(ExtensionLists, ProgramFileNamesReadBackFromTheRegistry) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"quillforge.exe", true},
        {"Quill Forge.EXE", true},
        {".exe", false},
        {"quillforge", false},
        {"quillforge.exe.txt", false},
        {"..\\quillforge.exe", false},
        {"a/quillforge.exe", false},
        {"c:quillforge.exe", false},
        {"\"quillforge.exe", false},
        {"quill\rforge.exe", false},
        {std::string(252, 'q') + ".exe", false},
        {std::string(251, 'q') + ".exe", true},
    };
    for (const auto &c : cases) EXPECT_EQ(qf::IsPlainProgramFileName(c.name), c.plain) << c.name;
}

// FileNameOf keeps what follows the last '\\' or '/'. OpenWithCommand quotes the program path and
// "%1" separately, so paths with blanks stay one argument each.
TEST(ExtensionLists, OpenCommandQuotesProgramAndFile) {
    EXPECT_EQ(qf::FileNameOf("C:\\Program Files\\Quillforge\\quillforge.exe"), "quillforge.exe");
    EXPECT_EQ(qf::FileNameOf("Z:/build/win/x_test.exe"), "x_test.exe");
    EXPECT_EQ(qf::FileNameOf("quillforge.exe"), "quillforge.exe");
    EXPECT_EQ(qf::OpenWithCommand("C:\\Program Files\\Quillforge\\quillforge.exe"),
              "\"C:\\Program Files\\Quillforge\\quillforge.exe\" \"%1\"");
}
