// The recent-files list: updates, stored values and menu texts.
#include <gtest/gtest.h>

#include "document/RecentFiles.h"

using namespace qf;

namespace {
// Each path carries its 1-based number, so Paths(3) gives file1, file2 and file3 in that order,
// and none of them equals the file11 added later.
std::vector<std::string> Paths(int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; i++) paths.push_back("C:\\src\\file" + std::to_string(i) + ".asm");
    return paths;
}
}  // namespace

// Each case starts from a list given top first, adds one path and compares the whole list
// afterwards; the list keeps at most ten entries and holds a file only once.
TEST(RecentFiles, AddPutsTheFileOnTopOnceAndKeepsTen) {
    struct Case {
        const char *what;
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
    };
    const std::vector<std::string> ten = Paths(10);
    // When file11 goes on top of a full list, the first nine old entries follow it, so ten[9]
    // (file10), the bottom entry, drops out.
    std::vector<std::string> tenAfterEleventh = {"C:\\src\\file11.asm"};
    tenAfterEleventh.insert(tenAfterEleventh.end(), ten.begin(), ten.begin() + 9);
    // ten[4] moves to the front and the other nine keep their order, so the list stays at ten and
    // nothing drops out.
    std::vector<std::string> fifthOnTop = {ten[4]};
    for (int i = 0; i < 10; i++)
        if (i != 4) fifthOnTop.push_back(ten[static_cast<size_t>(i)]);
    const Case cases[] = {
        {"first open", {}, "C:\\a.asm", {"C:\\a.asm"}},
        {"newest first", {"C:\\a.asm"}, "C:\\b.asm", {"C:\\b.asm", "C:\\a.asm"}},
        {"same file twice", {"C:\\b.asm", "C:\\a.asm"}, "C:\\a.asm", {"C:\\a.asm", "C:\\b.asm"}},
        {"case differs: same file, newest spelling", {"C:\\b.asm", "C:\\Src\\A.ASM"}, "c:\\src\\a.asm",
         {"c:\\src\\a.asm", "C:\\b.asm"}},
        {"eleventh file drops the oldest", ten, "C:\\src\\file11.asm", tenAfterEleventh},
        {"a file of a full list moves up", ten, ten[4], fifthOnTop},
        {"empty path ignored", {"C:\\a.asm"}, "", {"C:\\a.asm"}},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE adds the case's description to any failure inside this iteration.
        SCOPED_TRACE(c.what);
        // The cases are const, and AddRecentFile changes the list it is given, so each case works
        // on its own copy.
        std::vector<std::string> list = c.before;
        AddRecentFile(list, c.added);
        EXPECT_EQ(list, c.after);
    }
}

TEST(RecentFiles, RemoveDropsTheMissingFileWhateverItsCase) {
    std::vector<std::string> list = {"C:\\b.asm", "C:\\Gone.asm", "C:\\a.asm"};
    // The match ignores letter case, so "c:\GONE.asm" removes "C:\Gone.asm", and the two other
    // entries keep their order.
    RemoveRecentFile(list, "c:\\GONE.asm");
    EXPECT_EQ(list, (std::vector<std::string>{"C:\\b.asm", "C:\\a.asm"}));
}

TEST(RecentFiles, StoredValuesSkipGarbageMissingAndRepeats) {
    // Three characters for "C:\" plus kMaxRecentPathLength more puts this path three over the
    // limit.
    const std::string tooLong = "C:\\" + std::string(kMaxRecentPathLength, 'x');
    const std::vector<std::string> stored = {
        "C:\\one.asm",
        "",                      // missing value
        "relative\\two.asm",     // not a full path
        "C:\\bad\x01name.asm",   // control character
        "\\\\server\\share\\three.asm",
        tooLong,
        "c:\\ONE.asm",           // the same file again
        "Z:",                    // too short to be a file
        "D:\\four.c",
    };
    // Only three entries survive; each other entry fails one rule. The repeat "c:\ONE.asm" is
    // dropped and the first spelling stays, while AddRecentFile keeps the newest spelling.
    EXPECT_EQ(RecentListFromStored(stored),
              (std::vector<std::string>{"C:\\one.asm", "\\\\server\\share\\three.asm", "D:\\four.c"}));
    // Twelve valid stored paths are cut to the list's size.
    EXPECT_EQ(RecentListFromStored(Paths(12)).size(), kMaxRecentFiles);
    // The stored value names are numbered from 1, while the index starts at 0.
    EXPECT_STREQ(settings::kRecentFileValues[0], "Recent1");
    EXPECT_STREQ(settings::kRecentFileValues[9], "Recent10");
}

TEST(RecentFiles, MenuTextNumbersAndShortensInTheMiddle) {
    const std::string shortPath = "C:\\Tools & Things\\a.asm";
    // Index 0 is shown as "&1", and the "&" in the path is doubled so the menu shows it as text
    // rather than as a shortcut mark.
    EXPECT_EQ(RecentMenuText(0, shortPath, "..."), "&1 C:\\Tools && Things\\a.asm");
    // Index 9 becomes "1&0", so the shortcut mark falls on the last digit.
    EXPECT_EQ(RecentMenuText(9, "C:\\a.asm", "..."), "1&0 C:\\a.asm");

    // 3 + 51 + 6 = 60 characters: a path of exactly 60 is shown whole.
    const std::string exactly60 = "C:\\" + std::string(51, 'd') + "\\x.asm";
    ASSERT_EQ(exactly60.size(), 60u);
    EXPECT_EQ(RecentMenuPath(exactly60, "\x85"), exactly60);

    // The path is 22 + 50 + 16 = 88 characters. It is shortened to its first 20 characters, the
    // ellipsis and its last 39, which is 60 characters with the one-byte "\x85".
    const std::string longPath = "C:\\Projects\\Assembler\\" + std::string(50, 'n') + "\\kernel\\boot.asm";
    const std::string shown = RecentMenuPath(longPath, "\x85");
    EXPECT_EQ(shown, longPath.substr(0, 20) + "\x85" + longPath.substr(longPath.size() - 39));
    EXPECT_EQ(shown.size(), 60u);
    // The 20 and 39 characters kept do not depend on the ellipsis, so a three-character "..."
    // gives 20 + 3 + 39 = 62.
    EXPECT_EQ(RecentMenuPath(longPath, "...").size(), 62u);  // the ellipsis as three characters
}

// Paths are UTF-8: the shortening counts characters, however many bytes
// each takes, and never cuts one in two.
TEST(RecentFiles, ShorteningCountsUtf8CharactersAndNeverSplitsOne) {
    // The cases use characters of two, three and four bytes, so a count of bytes would give a
    // different cut in each case.
    const struct {
        const char *what;
        std::string character;  // every character of the folder's name
    } cases[] = {
        {"Cyrillic, two bytes", "\xD0\x9F"},
        {"CJK, three bytes", "\xE4\xB8\xAD"},
        {"emoji outside the BMP, four bytes", "\xF0\x9F\x98\x80"},
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The path has 3 + 60 + 8 = 71 characters. The expected head has 3 + 17 = 20 and the tail
        // 31 + 8 = 39, the same split as in the ASCII test.
        std::string path = "C:\\";
        for (int i = 0; i < 60; i++) path += c.character;
        path += "\\end.asm";
        std::string head = "C:\\", tail;
        for (int i = 0; i < 17; i++) head += c.character;
        for (int i = 0; i < 31; i++) tail += c.character;
        EXPECT_EQ(RecentMenuPath(path, ellipsis), head + ellipsis + tail + "\\end.asm");
        const std::string shortPath = "C:\\" + c.character + "\\a.asm";
        // A short path is kept whole, and index 1 gives "&2".
        EXPECT_EQ(RecentMenuText(1, shortPath, ellipsis), "&2 " + shortPath);
    }
}

// The longest storable path is counted in the UTF-16 units the file calls take.
TEST(RecentFiles, StorableLengthIsCountedInUtf16Units) {
    // Each Cyrillic character takes two bytes and one UTF-16 unit, so the loop stops when the path
    // holds exactly kMaxRecentPathLength units.
    std::string cyrillic = "C:\\";
    while (cyrillic.size() < 3 + 2 * (kMaxRecentPathLength - 3)) cyrillic += "\xD0\x9F";
    EXPECT_TRUE(IsStorableRecentPath(cyrillic));  // 32767 characters in 65531 bytes
    // One more unit is one over the limit.
    EXPECT_FALSE(IsStorableRecentPath(cyrillic + "x"));
    std::string emoji = "C:\\";
    // Each emoji is four bytes and a surrogate pair of two UTF-16 units, so (kMaxRecentPathLength
    // - 3) / 2 of them plus "C:\" reaches the limit.
    for (std::size_t i = 0; i < (kMaxRecentPathLength - 3) / 2; i++) emoji += "\xF0\x9F\x98\x80";
    EXPECT_TRUE(IsStorableRecentPath(emoji));  // two units each
    // One more emoji adds two units and goes past the limit.
    EXPECT_FALSE(IsStorableRecentPath(emoji + "\xF0\x9F\x98\x80"));
}
