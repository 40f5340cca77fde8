// The extension of a path and the language it chooses from the built-in table or the user's lists.
#include <gtest/gtest.h>

#include <string>

#include "language/ExtensionChoice.h"

using qf::ChooseLanguage;
using qf::ExtensionListTexts;
using qf::ExtensionOf;
using qf::Language;

namespace {

const char *Name(Language language) {
    switch (language) {
    case Language::Off: return "Off";
    case Language::Asm: return "Asm";
    case Language::C: return "C";
    case Language::Cpp: return "Cpp";
    case Language::Vb: return "Vb";
    case Language::Rc: return "Rc";
    }
    return "?";
}

const std::string kLongToken(40, 'x');

}  // namespace

TEST(ExtensionChoice, FromPathToLanguage) {
    struct Case {
        const char *path;
        const char *extension;
        bool customLists;
        ExtensionListTexts lists;  // asm, cpp, c, vb, rc
        Language expected;
    };
    const std::string longTokenThenInc = kLongToken + " inc";
    const Case cases[] = {
        // The built-in table.
        {"C:\\src\\Main.ASM", "asm", false, {}, Language::Asm},
        {"a.inc", "inc", false, {}, Language::Asm},
        {"a.cpp", "cpp", false, {}, Language::C},
        {"a.c", "c", false, {}, Language::C},
        {"a.cxx", "cxx", false, {}, Language::Cpp},
        {"a.cc", "cc", false, {}, Language::Cpp},
        {"a.h", "h", false, {}, Language::Cpp},
        {"a.rc", "rc", false, {}, Language::Rc},
        {"a.vb", "vb", false, {}, Language::Vb},
        {"a.bas", "bas", false, {}, Language::Vb},
        {"a.txt", "txt", false, {}, Language::Off},
        {"Makefile", "", false, {}, Language::Off},
        {"a.", "", false, {}, Language::Off},
        {"", "", false, {}, Language::Off},
        // Only the last "." counts, even inside a directory name; the field
        // holds 11 characters.
        {"C:\\old.dir\\Makefile", "dir\\makefil", false, {}, Language::Off},
        {"a.tar.ASM", "asm", false, {}, Language::Asm},
        {"a.AbCdEfGhIjKlMn", "abcdefghijk", false, {}, Language::Off},
        {"a.\xC4SM", "\xC4sm", false, {}, Language::Off},
        // Stored lists replace the table; an empty extension never matches.
        {"a.c", "c", true, {"asm inc", "", "", "", ""}, Language::Off},
        {"a.asm", "asm", true, {"asm inc", "", "", "", ""}, Language::Asm},
        {"a", "", true, {"asm  inc", "", "", "", ""}, Language::Off},
        {"a.s", "s", true, {"asm inc s", "", "", "", ""}, Language::Asm},
        {"a.cpp", "cpp", true, {"", "cpp cxx", "c cpp", "", ""}, Language::Cpp},
        {"a.c", "c", true, {"", "cpp cxx", "c cpp", "", ""}, Language::C},
        {"a.bas", "bas", true, {"", "", "", "vb bas", "rc"}, Language::Vb},
        {"a.rc", "rc", true, {"", "", "", "vb bas", "rc"}, Language::Rc},
        // The earlier list wins a token both hold.
        {"a.h", "h", true, {"asm h", "", "c h", "", ""}, Language::Asm},
        // Two blanks make an empty token between two good ones.
        {"a.inc", "inc", true, {"asm  inc", "", "", "", ""}, Language::Asm},
        // A tab is part of a token.
        {"a.asm", "asm", true, {"asm\tinc", "", "", "", ""}, Language::Off},
        {"a.inc", "inc", true, {"asm\tinc", "", "", "", ""}, Language::Off},
        // CR LF separates; the CR takes whatever follows it, a lone LF does not separate.
        {"a.asm", "asm", true, {"asm\r\ninc", "", "", "", ""}, Language::Asm},
        {"a.inc", "inc", true, {"asm\r\ninc", "", "", "", ""}, Language::Asm},
        {"a.inc", "inc", true, {"asm\rxinc", "", "", "", ""}, Language::Asm},
        {"a.inc", "inc", true, {"asm\ninc", "", "", "", ""}, Language::Off},
        // An over-long token matches nothing and leaves the next one intact.
        {"a.inc", "inc", true, {longTokenThenInc, "", "", "", ""}, Language::Asm},
        // Letters are compared with their case.
        {"a.asm", "asm", true, {"ASM Inc", "", "", "", ""}, Language::Off},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string extension = ExtensionOf(c.path);
        EXPECT_EQ(extension, c.extension);
        EXPECT_STREQ(Name(ChooseLanguage(extension, c.customLists, c.lists)), Name(c.expected));
    }
}

TEST(ExtensionChoice, TokensOfAList) {
    using Tokens = std::vector<std::string_view>;
    EXPECT_EQ(qf::ExtensionListTokens("asm inc"), (Tokens{"asm", "inc"}));
    EXPECT_EQ(qf::ExtensionListTokens("asm  inc"), (Tokens{"asm", "", "inc"}));
    EXPECT_EQ(qf::ExtensionListTokens("asm\tinc"), (Tokens{"asm\tinc"}));
    EXPECT_EQ(qf::ExtensionListTokens("asm\ninc"), (Tokens{"asm\ninc"}));
    EXPECT_EQ(qf::ExtensionListTokens("asm\r\ninc"), (Tokens{"asm", "inc"}));
    EXPECT_EQ(qf::ExtensionListTokens("asm\r\n\r\ninc"), (Tokens{"asm", "", "inc"}));
    EXPECT_EQ(qf::ExtensionListTokens("asm\r"), (Tokens{"asm", ""}));
    EXPECT_EQ(qf::ExtensionListTokens(""), (Tokens{""}));
}

TEST(ExtensionChoice, TokenLengthLimitIsThirtyOneCharacters) {
    const std::string longest(31, 'q');
    const std::string tooLong(32, 'q');
    EXPECT_TRUE(qf::ListHoldsExtension("a " + longest + " b", longest));
    EXPECT_FALSE(qf::ListHoldsExtension("a " + tooLong + " b", tooLong));
    EXPECT_TRUE(qf::ListHoldsExtension(tooLong + " b", "b"));
    EXPECT_FALSE(qf::ListHoldsExtension("asm  inc", ""));
}
