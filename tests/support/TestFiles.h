// Temporary folders and whole-file helpers for the Windows tests.
#pragma once
#include <cstddef>
#include <string>

namespace qftest {

// A fresh folder under the system's temporary folder, removed with its files
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "\\" + name; }
    // A path of exactly length characters inside this folder, ending with
    // extension; the folders on the way are created, the file is not.
    std::string FileOfLength(size_t length, const std::string &extension = ".asm") const;

private:
    std::string path_;
};

// Paths are UTF-8, as in the program.
// The long-path wide form of a path, as in \\?\C:\folder\name.
std::wstring LongForm(const std::string &path);

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);  // empty when unreadable
bool FileExists(const std::string &path);

}  // namespace qftest
