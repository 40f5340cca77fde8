// The recent-files list: updates, stored values and menu texts.
#include <gtest/gtest.h>

#include "document/RecentFiles.h"

using namespace qf;

namespace {
std::vector<std::string> Paths(int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; i++) paths.push_back("C:\\src\\file" + std::to_string(i) + ".asm");
    return paths;
}
}  // namespace

TEST(RecentFiles, AddPutsTheFileOnTopOnceAndKeepsTen) {
    struct Case {
        const char *what;
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
    };
    const std::vector<std::string> ten = Paths(10);
    std::vector<std::string> tenAfterEleventh = {"C:\\src\\file11.asm"};
    tenAfterEleventh.insert(tenAfterEleventh.end(), ten.begin(), ten.begin() + 9);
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
        SCOPED_TRACE(c.what);
        std::vector<std::string> list = c.before;
        AddRecentFile(list, c.added);
        EXPECT_EQ(list, c.after);
    }
}

TEST(RecentFiles, RemoveDropsTheMissingFileWhateverItsCase) {
    std::vector<std::string> list = {"C:\\b.asm", "C:\\Gone.asm", "C:\\a.asm"};
    RemoveRecentFile(list, "c:\\GONE.asm");
    EXPECT_EQ(list, (std::vector<std::string>{"C:\\b.asm", "C:\\a.asm"}));
}

TEST(RecentFiles, StoredValuesSkipGarbageMissingAndRepeats) {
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
    EXPECT_EQ(RecentListFromStored(stored),
              (std::vector<std::string>{"C:\\one.asm", "\\\\server\\share\\three.asm", "D:\\four.c"}));
    EXPECT_EQ(RecentListFromStored(Paths(12)).size(), kMaxRecentFiles);
    EXPECT_STREQ(settings::kRecentFileValues[0], "Recent1");
    EXPECT_STREQ(settings::kRecentFileValues[9], "Recent10");
}

TEST(RecentFiles, MenuTextNumbersAndShortensInTheMiddle) {
    const std::string shortPath = "C:\\Tools & Things\\a.asm";
    EXPECT_EQ(RecentMenuText(0, shortPath, "..."), "&1 C:\\Tools && Things\\a.asm");
    EXPECT_EQ(RecentMenuText(9, "C:\\a.asm", "..."), "1&0 C:\\a.asm");

    const std::string exactly60 = "C:\\" + std::string(51, 'd') + "\\x.asm";
    ASSERT_EQ(exactly60.size(), 60u);
    EXPECT_EQ(RecentMenuPath(exactly60, "\x85"), exactly60);

    const std::string longPath = "C:\\Projects\\Assembler\\" + std::string(50, 'n') + "\\kernel\\boot.asm";
    const std::string shown = RecentMenuPath(longPath, "\x85");
    EXPECT_EQ(shown, longPath.substr(0, 20) + "\x85" + longPath.substr(longPath.size() - 39));
    EXPECT_EQ(shown.size(), 60u);
    EXPECT_EQ(RecentMenuPath(longPath, "...").size(), 62u);  // the ellipsis as three characters
}

TEST(RecentFiles, ShorteningNeverSplitsADoubleByteCharacter) {
    // 0x82 opens a two-byte character here (as in code page 932); every
    // character of the name is two bytes, so byte-based cuts would split one.
    std::string path = "C:\\";
    for (int i = 0; i < 60; i++) path += "\x82\xA0";
    path += "\\end.asm";
    const auto isLead = [](unsigned char ch) { return ch == 0x82; };
    const std::string shown = RecentMenuPath(path, "...", isLead);
    const size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos);
    // The head holds "C:\" and whole pairs; the tail starts on a lead byte or plain text.
    EXPECT_EQ((dots - 3) % 2, 0u);
    const std::string tail = shown.substr(dots + 3);
    const size_t pairs = tail.size() - std::string("\\end.asm").size();
    EXPECT_EQ(pairs % 2, 0u);
    EXPECT_TRUE(pairs == 0 || static_cast<unsigned char>(tail[0]) == 0x82);
}
