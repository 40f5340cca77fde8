// Temporary folders and whole-file helpers for the Windows tests.
#pragma once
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

private:
    std::string path_;
};

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);  // empty when unreadable
bool FileExists(const std::string &path);

}  // namespace qftest
