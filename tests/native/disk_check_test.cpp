// Files changed by another program: the comparison of stamps and the texts.
#include <gtest/gtest.h>

#include "document/DiskCheck.h"

using qf::DiskChange;
using qf::FileStamp;

namespace {

// The cases show that a change in the last field alone is no change. A different size or write
// time is Changed, and a present file that disappears is Gone. Gone then gone is None, and gone
// then present again is Changed.
TEST(DiskCheck, ComparesSizeAndWriteTimeOnly) {
    const FileStamp file{true, 100, 5000, false};
    // A value-initialised stamp stands for a file that is not there, and it is the state compared
    // against in "deleted", "still gone" and "there again".
    const FileStamp gone{};
    const struct {
        const char *what;
        FileStamp known, now;
        DiskChange change;
    } cases[] = {
        {"untouched", file, file, DiskChange::None},
        {"only the attribute changed", file, {true, 100, 5000, true}, DiskChange::None},
        {"written, same size", file, {true, 100, 5001, false}, DiskChange::Changed},
        {"same time, other size", file, {true, 101, 5000, false}, DiskChange::Changed},
        {"deleted", file, gone, DiskChange::Gone},
        {"still gone", gone, gone, DiskChange::None},
        {"there again", gone, file, DiskChange::Changed},
    };
    for (const auto &c : cases) EXPECT_EQ(qf::CompareStamps(c.known, c.now), c.change) << c.what;
}

// Titles name the product, a dash and the whole path. The read-only flag appends " [read-only]",
// and the modified flag in WindowTitleText appends " *". With an empty path, only the name and the
// star remain.
TEST(DiskCheck, TextsNameTheFileWhole) {
    const std::string path = "C:\\src\\hello.asm";
    EXPECT_EQ(qf::PathTitleText(path, false), "Quillforge - C:\\src\\hello.asm");
    EXPECT_EQ(qf::PathTitleText(path, true), "Quillforge - C:\\src\\hello.asm [read-only]");
    EXPECT_EQ(qf::WindowTitleText(path, true, true), "Quillforge - C:\\src\\hello.asm [read-only] *");
    EXPECT_EQ(qf::WindowTitleText("", true, true), "Quillforge *");
    EXPECT_EQ(qf::ChangedOnDiskQuestion(path, false),
              "\"C:\\src\\hello.asm\"\n\nThis file was changed by another program. Reload it?");
    // The second argument appends the warning that the changes made here will be lost.
    EXPECT_EQ(qf::ChangedOnDiskQuestion(path, true),
              "\"C:\\src\\hello.asm\"\n\nThis file was changed by another program. Reload it?"
              "\n\nThe changes made here will be lost.");
    EXPECT_EQ(qf::SaveOverChangeQuestion(path),
              "\"C:\\src\\hello.asm\" was changed by another program since it was opened. Save over it?");
    EXPECT_EQ(qf::ReadOnlySaveQuestion(path),
              "Cannot save \"C:\\src\\hello.asm\":\nThe file is read-only.\n\nSave it under another name?");
    // Only the quoted path and the phrase "will be lost" are checked in these two texts, not their
    // whole wording.
    EXPECT_NE(qf::GoneFromDiskNotice(path).find("\"C:\\src\\hello.asm\""), std::string::npos);
    EXPECT_NE(qf::ReloadModifiedQuestion(path).find("will be lost"), std::string::npos);
}

}  // namespace
