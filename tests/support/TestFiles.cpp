// Temporary folders and whole-file helpers for the Windows tests. They use the
// wide-character calls with the long-path form, so that tests can build and
// check files whose paths are longer than the ANSI calls accept.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/Handles.h"
#include "search/Navigation.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace qftest {

std::wstring LongForm(const std::string &path) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), units);
    wide.resize(wide.size() - 1);
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    for (wchar_t &c : wide)
        if (c == L'/') c = L'\\';
    if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}

namespace {

void RemoveTree(const std::wstring &folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = folder + L"\\" + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempDir::TempDir() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    for (;;) {
        std::ostringstream name;
        name << base << "qftest-" << GetCurrentProcessId() << "-" << GetTickCount() << "-" << ++counter;
        if (CreateDirectoryA(name.str().c_str(), nullptr)) {
            path_ = name.str();
            break;
        }
    }
}

TempDir::~TempDir() { RemoveTree(LongForm(path_)); }

std::string TempDir::FileOfLength(size_t length, const std::string &extension) const {
    // Long folders (components of at most 100 characters) and a short file
    // name: the folder is what makes a name beside the file too long.
    const size_t nameLength = 6 + extension.size();  // "\\nxxxx" and the extension
    const size_t folderLength = length - nameLength;
    std::string path = path_;
    for (int level = 1; path.size() + 2 <= folderLength; ++level) {
        std::string folder = "\\d" + std::to_string(level);
        folder.resize(std::min<size_t>(101, folderLength - path.size()), 'f');
        path += folder;
        CreateDirectoryW(LongForm(path).c_str(), nullptr);
    }
    std::string name = "\\n";
    name.resize(length - path.size() - extension.size(), 'x');
    return path + name + extension;
}

void WriteBytes(const std::string &path, const std::string &bytes) {
    auto open = [&] {
        return CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    qf::HandleOwner file(open());
    if (!file && GetLastError() == ERROR_SHARING_VIOLATION) {
        // Written as a program that shares nothing: the editor's include
        // index may be reading the file just opened in the background, and
        // such a program meeting a reader tries again once it is done.
        qf::WaitForIncludeIndex(std::chrono::seconds(20));
        file.reset(open());
    }
    if (!file) {
        // A fixture that is not what the test thinks it is would make it pass or fail for the wrong reason.
        ADD_FAILURE() << "cannot write " << path << " (error " << GetLastError() << ")";
        return;
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        ADD_FAILURE() << "cannot write all of " << path;
}

std::string ReadBytes(const std::string &path) {
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

bool FileExists(const std::string &path) {
    return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace qftest
