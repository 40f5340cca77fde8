// Reading whole files and replacing them, with real files in a temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>

#include "TestFiles.h"
#include "document/FileIo.h"

using qftest::ReadBytes;
using qftest::TempDir;
using qftest::WriteBytes;

namespace {

// Names of the folder's entries other than "." and "..", so a test can check that a replace left
// no extra file beside the target; a folder that cannot be listed gives an empty set.
std::set<std::string> FilesIn(const TempDir &dir) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir.path() + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// Another program's handle on a file, shared with nobody.
class Lock {
public:
    // Share mode 0 refuses every other open of the file, for reading or writing, while this object
    // lives; OPEN_EXISTING fails on a missing file, and held() then reports false.
    explicit Lock(const std::string &path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Lock() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    // INVALID_HANDLE_VALUE when the open failed, and then the destructor closes nothing.
    HANDLE handle_;
};

// A fixed linear congruential sequence seeded with 12345 in 32-bit unsigned arithmetic, which
// wraps, so a size always gives the same bytes; each byte is bits 16 to 23 of the state, e.g. the
// first state is 3554416254, whose bits 16 to 23 give 0xDC.
std::string AllByteValues(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char &b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

TEST(FileIo, WritesAndReadsBackEveryByte) {
    // The contents run from empty and one byte, through NUL, CR LF, 0x1A and 0xFF, to 256 bytes
    // and 3 MiB + 7.
    const std::string contents[] = {
        "", "a", std::string("\0\r\n\x1A\xFF", 5), AllByteValues(256), AllByteValues(3 * 1024 * 1024 + 7)};
    TempDir dir;
    const std::string path = dir.File("doc.txt");
    for (const std::string &bytes : contents) {
        // Names the content's size in any failure from this pass.
        SCOPED_TRACE(bytes.size());
        // First as a new file, then over the previous contents.
        DeleteFileA(path.c_str());
        // Pass 0 creates the file and pass 1 replaces it.
        for (int pass = 0; pass < 2; ++pass) {
            const qf::WriteResult written = qf::WriteFileReplacing(path, bytes);
            ASSERT_TRUE(written.ok) << written.error;
            EXPECT_TRUE(written.error.empty());
            // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of both
            // strings.
            EXPECT_TRUE(ReadBytes(path) == bytes);
            const qf::ReadResult read = qf::ReadWholeFile(path);
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_TRUE(read.bytes == bytes);
            // The only entry left in the folder is the target.
            EXPECT_EQ(FilesIn(dir), std::set<std::string>{"doc.txt"});
        }
    }
}

// A big file is flushed behind the writing, a few megabytes at a time: the
// pieces (the byte order mark and the text on either side of the editor's gap)
// arrive whole and in order whatever their sizes.
// A reader in the background (the include index, Find in Files) shares the
// file with writers: a save that comes while it reads still replaces the file.
// A document's own load keeps writers out while it reads.
TEST(FileIo, ABackgroundReaderLetsASaveReplaceTheFile) {
    TempDir dir;
    const std::string path = dir.File("shared.inc");
    ASSERT_TRUE(qf::WriteFileReplacing(path, "old").ok);
    {
        qf::ReadableFile reader;
        // Sharing with writers is what lets the save below succeed while this handle is open.
        ASSERT_TRUE(reader.Open(path, qf::FileSharing::WithWriters)) << reader.error();
        const qf::WriteResult saved = qf::WriteFileReplacing(path, "new");
        EXPECT_TRUE(saved.ok) << saved.error;
        std::string read;
        // The read comes after the save and still sees the three bytes that were there at open.
        ASSERT_TRUE(reader.ReadInto(read, reader.remaining()));
        EXPECT_EQ(read, "old");  // what it opened, whole
    }
    EXPECT_EQ(ReadBytes(path), "new");
    {
        qf::ReadableFile loader;
        // The default sharing keeps writers out, so the save fails and the file still holds "new".
        ASSERT_TRUE(loader.Open(path));
        EXPECT_FALSE(qf::WriteFileReplacing(path, "newer").ok);
    }
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST(FileIo, ABigFileWrittenInPiecesArrivesWhole) {
    const std::string bytes = AllByteValues(40 * 1024 * 1024 + 7);
    const std::string_view all = bytes;
    // The pieces are 3 bytes, 17 MiB + 1 and 23 MiB + 3, ending at offsets 3, 17 MiB + 4 and the
    // end, so they join into `bytes` with no gap or overlap.
    const std::string_view pieces[] = {all.substr(0, 3), all.substr(3, 17 * 1024 * 1024 + 1), all.substr(17 * 1024 * 1024 + 4)};
    TempDir dir;
    const std::string path = dir.File("big.txt");
    for (int pass = 0; pass < 2; ++pass) {  // as a new file, then over the old one
        const qf::WriteResult written = qf::WriteFileReplacing(path, pieces);
        ASSERT_TRUE(written.ok) << written.error;
        EXPECT_TRUE(ReadBytes(path) == bytes);
        EXPECT_EQ(FilesIn(dir), std::set<std::string>{"big.txt"});
    }
}

// An empty file is a success with empty bytes, not a failure.
TEST(FileIo, ReadsAZeroByteFile) {
    TempDir dir;
    WriteBytes(dir.File("empty"), "");
    const qf::ReadResult read = qf::ReadWholeFile(dir.File("empty"));
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.bytes.empty());
}

TEST(FileIo, ReplacingKeepsTheTargetsAttributes) {
    TempDir dir;
    const std::string path = dir.File("hidden.txt");
    WriteBytes(path, "old");
    // Both bits are set, but only the hidden bit is checked after the replace.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const qf::WriteResult written = qf::WriteFileReplacing(path, "new");
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{"hidden.txt"});
}

TEST(FileIo, UnreadableFilesGiveAReason) {
    TempDir dir;
    WriteBytes(dir.File("locked.txt"), "kept");
    const Lock lock(dir.File("locked.txt"));
    ASSERT_TRUE(lock.held());
    struct Case {
        const char *what;
        std::string path;
        bool missing;
    };
    // Only the missing file and the missing folder set `missing`; the locked file and the folder
    // fail for other reasons.
    const Case cases[] = {
        {"missing file", dir.File("absent.txt"), true},
        {"missing folder", dir.File("absent\\file.txt"), true},
        {"file locked by another handle", dir.File("locked.txt"), false},
        {"a folder", dir.path(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qf::ReadResult read = qf::ReadWholeFile(c.path);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_FALSE(read.error.empty());
        // The reason is a single line with no CR or LF.
        EXPECT_EQ(read.error.find_last_of("\r\n"), std::string::npos) << read.error;
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(FileIo, RefusedWritesLeaveTheTargetUnchanged) {
    enum class Obstacle { ReadOnly, MissingFolder, Locked, Folder };
    struct Case {
        const char *what;
        Obstacle obstacle;
    };
    const Case cases[] = {
        {"read-only target", Obstacle::ReadOnly},
        {"missing folder", Obstacle::MissingFolder},
        {"target locked by another handle", Obstacle::Locked},
        {"target is a folder", Obstacle::Folder},
    };
    const std::string original("original\0bytes\r\n", 16);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so one case's obstacle cannot reach the next.
        TempDir dir;
        std::string target = dir.File("target.txt");
        WriteBytes(target, original);
        std::set<std::string> before = FilesIn(dir);
        std::unique_ptr<Lock> lock;
        switch (c.obstacle) {
        case Obstacle::ReadOnly:
            ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case Obstacle::MissingFolder:
            target = dir.File("absent\\target.txt");
            break;
        case Obstacle::Locked:
            lock = std::make_unique<Lock>(target);
            ASSERT_TRUE(lock->held());
            break;
        case Obstacle::Folder:
            target = dir.File("sub");
            ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
            // The snapshot is taken again because the new subfolder is part of what must stay
            // unchanged.
            before = FilesIn(dir);
            break;
        }

        const qf::WriteResult written = qf::WriteFileReplacing(target, "replacement");
        EXPECT_FALSE(written.ok);
        EXPECT_FALSE(written.error.empty());
        // The lock is released before target.txt is read back, since its share mode would refuse
        // that read.
        lock.reset();

        EXPECT_EQ(FilesIn(dir), before);
        // The original target.txt is checked even in the cases where `target` points elsewhere.
        EXPECT_TRUE(ReadBytes(dir.File("target.txt")) == original);
        if (c.obstacle == Obstacle::ReadOnly) {
            EXPECT_TRUE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY);
            // The read-only case is the one case with an exact message.
            EXPECT_EQ(written.error, "The file is read-only.");
        }
    }
}

}  // namespace

TEST(FileIo, LongPathsAreWrittenReplacedAndReadWhole) {
    TempDir dir;
    // The lengths lie on both sides of MAX_PATH, 260 characters including the terminating NUL.
    for (std::size_t length : {246u, 250u, 255u, 259u, 262u, 300u}) {
        SCOPED_TRACE(length);
        const std::string path = dir.FileOfLength(length, ".txt");
        // The helper must build a path of exactly the requested length for the case to test that
        // length.
        ASSERT_EQ(path.size(), length);
        // A new file, then the same file replaced.
        for (const char *bytes : {"first", "second"}) {
            const qf::WriteResult written = qf::WriteFileReplacing(path, bytes);
            ASSERT_TRUE(written.ok) << written.error;
            EXPECT_EQ(ReadBytes(path), bytes);
            const qf::ReadResult read = qf::ReadWholeFile(path);
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(read.bytes, bytes);
        }
    }
}
