// Reading a whole file and replacing a file's contents safely (Win32).
#include "document/FileIo.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "document/FileLimits.h"

namespace qf {

namespace {

// One read or write call moves at most this much; the calls take 32-bit counts.
constexpr DWORD kChunkBytes = 1u << 30;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool Close() {
        if (!valid()) return true;
        const BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

std::string SystemMessage(DWORD code) {
    char *buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text;
    if (buffer != nullptr) {
        text.assign(buffer, length);
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.empty()) text = "Windows error " + std::to_string(code) + ".";
    return text;
}

std::string LastErrorMessage() { return SystemMessage(GetLastError()); }

std::string FullPath(const std::string &path) {
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string full(needed, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}

// A new, empty file next to the target, created here so that no other writer
// can have the same name. The name is short: the whole path must stay within
// MAX_PATH for the ANSI calls.
FileHandle CreateSiblingFile(const std::string &target, std::string &name, DWORD &error) {
    const std::size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    static DWORD counter = 0;
    const DWORD seed = GetCurrentProcessId() * 0x9E3779B1u ^ GetTickCount();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char unique[16];
        std::snprintf(unique, sizeof unique, "~qf%08lX.tmp", static_cast<unsigned long>(seed + ++counter * 0x10001u));
        name = folder + unique;
        const HANDLE file =
            CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return FileHandle(file);
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    name.clear();
    return FileHandle(INVALID_HANDLE_VALUE);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunkBytes));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The replace step carries over the target's identity (creation time, access
// rights, streams) but not every attribute everywhere; a hidden or system file
// stays so. The archive bit is the new file's own: it has just been written.
void KeepAttributes(const std::string &target, DWORD original) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = GetFileAttributesA(target.c_str());
    if (now == INVALID_FILE_ATTRIBUTES) return;
    DWORD wanted = (now & ~kKept & ~FILE_ATTRIBUTE_NORMAL) | (original & kKept);
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    if (wanted != now) SetFileAttributesA(target.c_str(), wanted);
}

}  // namespace

ReadResult ReadWholeFile(const std::string &path) {
    ReadResult result;
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        result.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        result.error = SystemMessage(error);
        return result;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        result.error = LastErrorMessage();
        return result;
    }
    const auto fileBytes = static_cast<std::uint64_t>(size.QuadPart);
    if (!FileSizeFits(fileBytes)) {
        result.error = "The file is too large to open: it holds " + std::to_string(fileBytes) +
                       " bytes, and at most " + std::to_string(kMaxDocumentBytes) + " bytes can be opened.";
        return result;
    }
    try {
        result.bytes.resize(static_cast<std::size_t>(fileBytes));
    } catch (const std::exception &) {
        result.bytes = std::string();
        result.error = "There is not enough memory to hold the file.";
        return result;
    }
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(result.bytes.size() - done, kChunkBytes));
        DWORD read = 0;
        if (!ReadFile(file.get(), result.bytes.data() + done, chunk, &read, nullptr)) {
            result.error = LastErrorMessage();
            result.bytes = std::string();
            return result;
        }
        if (read == 0) break;  // the file became shorter since its size was taken
        done += read;
    }
    result.bytes.resize(done);
    result.ok = true;
    return result;
}

WriteResult WriteFileReplacing(const std::string &path, std::string_view bytes) {
    WriteResult result;
    const std::string target = FullPath(path);

    const DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            result.error = SystemMessage(error);
            return result;
        }
    } else {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            result.error = "The name belongs to a folder.";
            return result;
        }
        // Refused here rather than left to the calls below: some of them let a
        // privileged process write past the attribute.
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            result.error = "The file is read-only.";
            return result;
        }
        // A file another program holds without sharing it cannot be replaced;
        // finding out now gives the plain reason instead of the replace step's.
        FileHandle probe(CreateFileA(target.c_str(), GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     0, nullptr));
        if (!probe.valid()) {
            result.error = LastErrorMessage();
            return result;
        }
    }

    std::string temporary;
    DWORD createError = 0;
    FileHandle file = CreateSiblingFile(target, temporary, createError);
    if (!file.valid()) {
        result.error = SystemMessage(createError);
        return result;
    }
    const bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
    const DWORD writeError = GetLastError();
    if (!file.Close() || !written) {
        result.error = SystemMessage(written ? GetLastError() : writeError);
        DeleteFileA(temporary.c_str());
        return result;
    }

    if (!exists) {
        if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            result.error = LastErrorMessage();
            DeleteFileA(temporary.c_str());
            return result;
        }
        result.ok = true;
        return result;
    }

    if (ReplaceFileA(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        KeepAttributes(target, attributes);
        result.ok = true;
        return result;
    }
    const DWORD replaceError = GetLastError();
    if (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // The target is still in place, as it was.
        DeleteFileA(temporary.c_str());
        result.error = SystemMessage(replaceError);
        return result;
    }
    // The replace step can fail after the target has gone from its name; the
    // new bytes then take its place, and are never deleted while it is lost.
    if (MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        result.ok = true;
        return result;
    }
    result.error = SystemMessage(replaceError) + " The new contents are kept in \"" + temporary + "\".";
    return result;
}

}  // namespace qf
