// Reading a whole file and replacing a file's contents safely (Win32).
#include "document/FileIo.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Handles.h"
#include "core/MemoryFailure.h"
#include "core/WideText.h"
#include "document/FileLimits.h"

namespace qf {

std::string SystemMessage(DWORD code) {
    wchar_t *buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::string text;
    if (buffer != nullptr) {
        text = Utf8(std::wstring_view(buffer, length));
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.empty()) text = "Windows error " + std::to_string(code) + ".";
    return text;
}

namespace {

constexpr char kReadOnlyReason[] = "The file is read-only.";

// One read call moves at most this much; the calls take 32-bit counts.
constexpr DWORD kChunkBytes = 1u << 30;

// One write call moves at most this much. Larger calls can cost many times
// more on some machines, where the system then takes bigger blocks of new
// memory to cache what is written: 100 MiB in 4 MiB calls took 0.2-0.45 s on
// a virtual machine, in 1 MiB calls 0.02 s.
constexpr DWORD kWriteBytes = 1u << 20;

std::string LastErrorMessage() { return SystemMessage(GetLastError()); }

constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
constexpr wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

// The path as the user knows it, for messages.
std::string ShownPath(const std::wstring &path) {
    if (path.rfind(kLongUncPrefix, 0) == 0) return "\\\\" + Utf8(path.substr(8));
    if (path.rfind(kLongPrefix, 0) == 0) return Utf8(path.substr(4));
    return Utf8(path);
}

// Every name the program holds is UTF-8; the file calls take its wide, full,
// long-path form, so that a path longer than the short form allows (or one
// that becomes so with a temporary name beside it) still works.
std::wstring LongPath(const std::string &path) {
    const std::wstring wide = Wide(path);
    if (wide.empty() || wide.rfind(kLongPrefix, 0) == 0) return wide;
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return wide;
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) return kLongUncPrefix + full.substr(2);
    return kLongPrefix + full;
}

// No file system holds a single name longer than this many characters.
constexpr std::size_t kMaxNameLength = 255;

bool HasOverlongName(const std::wstring &path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = path.size();
        if (end - start > kMaxNameLength) return true;
        start = end + 1;
    }
    return false;
}

// A new, empty file next to the target, created here so that no other writer
// can have the same name.
HandleOwner CreateSiblingFile(const std::wstring &target, std::wstring &name, DWORD &error) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    static DWORD counter = 0;
    const DWORD seed = GetCurrentProcessId() * 0x9E3779B1u ^ GetTickCount();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        wchar_t unique[16];
        std::swprintf(unique, 16, L"~qf%08lX.tmp", static_cast<unsigned long>(seed + ++counter * 0x10001u));
        name = folder + unique;
        const HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return HandleOwner(file);
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    name.clear();
    return {};
}

// Writes in calls of at most kWriteBytes, each copied first into a buffer of
// its own. On some machines the system's first read of each page of a big
// block of memory costs several times the copy: 100 MiB written straight from
// a block just filled took 0.13-0.2 s on a virtual machine, copied through
// one buffer 0.02-0.03 s. Without that buffer it writes from the bytes as
// they lie.
class ChunkWriter {
public:
    ChunkWriter(HANDLE file, std::size_t total) : file_(file) {
        try {
            buffer_.resize(std::min<std::size_t>(total, kWriteBytes));
        } catch (const std::exception &) {
        }
    }

    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t chunk = std::min<std::size_t>(bytes.size(), kWriteBytes);
            const char *from = bytes.data();
            if (buffer_.size() >= chunk) from = static_cast<const char *>(std::memcpy(buffer_.data(), from, chunk));
            DWORD written = 0;
            if (!WriteFile(file_, from, static_cast<DWORD>(chunk), &written, nullptr) || written == 0) return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

private:
    HANDLE file_;
    std::vector<char> buffer_;
};

// Writes the pieces and has them on the disk before it returns. A big file is
// flushed behind the writing, a few megabytes at a time on another thread: the
// disk takes the start while the rest is still being written, where one
// flush at the end would wait for all of it at once.
bool WriteAllAndFlush(HANDLE file, std::span<const std::string_view> pieces) {
    constexpr std::size_t kFlushBehindBytes = 16u << 20;
    std::size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    ChunkWriter writer(file, total);
    const auto writeThenFlush = [&] {
        for (std::string_view piece : pieces)
            if (!writer.Write(piece)) return false;
        return FlushFileBuffers(file) != FALSE;
    };
    if (total < 2 * kFlushBehindBytes) return writeThenFlush();
    std::mutex mutex;
    std::condition_variable more;
    std::size_t written = 0, flushed = 0;
    bool finished = false;
    DWORD flushError = 0;
    const auto flushBehind = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            more.wait(lock, [&] { return finished || written >= flushed + kFlushBehindBytes; });
            if (finished) return;
            const std::size_t upTo = written;
            lock.unlock();
            const bool ok = FlushFileBuffers(file) != FALSE;
            const DWORD error = ok ? 0 : GetLastError();
            lock.lock();
            flushed = upTo;
            if (!ok && !flushError) flushError = error;
        }
    };
    std::thread flusher;
    try {
        flusher = std::thread(flushBehind);
    } catch (const std::exception &) {
        return writeThenFlush();
    }
    bool ok = true;
    for (std::string_view piece : pieces) {
        while (ok && !piece.empty()) {
            const std::string_view part = piece.substr(0, kWriteBytes);
            ok = writer.Write(part);
            piece.remove_prefix(part.size());
            std::lock_guard<std::mutex> lock(mutex);
            written += part.size();
            more.notify_one();
        }
    }
    const DWORD writeError = ok ? 0 : GetLastError();
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        more.notify_one();
    }
    flusher.join();
    if (!ok || flushError) {
        SetLastError(ok ? flushError : writeError);
        return false;
    }
    return FlushFileBuffers(file) != FALSE;
}

// The replace step carries over the target's identity (creation time, access
// rights, streams) but not every attribute everywhere; a hidden or system file
// stays so. The archive bit is the new file's own: it has just been written.
void KeepAttributes(const std::wstring &target, DWORD original) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = GetFileAttributesW(target.c_str());
    if (now == INVALID_FILE_ATTRIBUTES) return;
    DWORD wanted = (now & ~kKept & ~FILE_ATTRIBUTE_NORMAL) | (original & kKept);
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    if (wanted != now) SetFileAttributesW(target.c_str(), wanted);
}

}  // namespace

ReadableFile::~ReadableFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool ReadableFile::Open(const std::string &path, FileSharing sharing) {
    const std::wstring name = LongPath(path);
    const DWORD share = sharing == FileSharing::WithWriters ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                                            : FILE_SHARE_READ;
    handle_ = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A name no file system can hold is not a file that is merely absent:
        // it could never be created either.
        if (HasOverlongName(name)) {
            error_ = "The file name is too long.";
            return false;
        }
        missing_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        error_ = SystemMessage(error);
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) {
        error_ = LastErrorMessage();
        return false;
    }
    const auto fileBytes = static_cast<std::uint64_t>(size.QuadPart);
    if (!FileSizeFits(fileBytes)) {
        error_ = "The file is too large to open: it holds " + std::to_string(fileBytes) + " bytes, and at most " +
                 std::to_string(kMaxDocumentBytes) + " bytes can be opened.";
        return false;
    }
    remaining_ = static_cast<std::size_t>(fileBytes);
    return true;
}

bool ReadableFile::ReadInto(std::string &out, std::size_t count) {
    count = std::min(count, remaining_);
    const std::size_t start = out.size();
    try {
        out.resize(start + count);
    } catch (const std::exception &) {
        error_ = kNotEnoughMemoryToOpen;
        return false;
    }
    std::size_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, kChunkBytes));
        DWORD read = 0;
        if (!ReadFile(handle_, out.data() + start + done, chunk, &read, nullptr)) {
            error_ = LastErrorMessage();
            out.resize(start);
            return false;
        }
        if (read == 0) {
            remaining_ = done;  // the file became shorter since its size was taken
            break;
        }
        done += read;
    }
    out.resize(start + done);
    remaining_ -= done;
    return true;
}

long long ReadableFile::ReadSome(char *buffer, std::size_t size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>({size, remaining_, kChunkBytes}));
    if (chunk == 0) return 0;
    DWORD read = 0;
    if (!ReadFile(handle_, buffer, chunk, &read, nullptr)) {
        error_ = LastErrorMessage();
        return -1;
    }
    // A file that became shorter since its size was taken ends here.
    remaining_ = read == 0 ? 0 : remaining_ - read;
    return read;
}

ReadResult ReadWholeFile(const std::string &path, FileSharing sharing) {
    ReadResult result;
    ReadableFile file;
    if (!file.Open(path, sharing) || !file.ReadInto(result.bytes, file.remaining())) {
        result.missing = file.missing();
        result.error = file.error();
        result.bytes = std::string();
        return result;
    }
    result.ok = true;
    return result;
}

FileStamp StatFile(const std::string &path) {
    FileStamp stamp;
    const std::wstring name = LongPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    stamp.writeTime =
        static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    stamp.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (!stamp.readOnly && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Opened, never written: neither the content nor the times change.
        HandleOwner probe(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
        if (!probe && GetLastError() == ERROR_ACCESS_DENIED) stamp.readOnly = true;
    }
    return stamp;
}

WriteResult WriteFileReplacing(const std::string &path, std::string_view bytes) {
    const std::string_view pieces[] = {bytes};
    return WriteFileReplacing(path, pieces);
}

WriteResult WriteFileReplacing(const std::string &path, std::span<const std::string_view> pieces) {
    WriteResult result;
    const std::wstring target = LongPath(path);
    if (HasOverlongName(target)) {
        result.error = "The file name is too long.";
        return result;
    }

    const DWORD attributes = GetFileAttributesW(target.c_str());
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
            result.readOnly = true;
            result.error = kReadOnlyReason;
            return result;
        }
        // A file another program holds without sharing it cannot be replaced;
        // finding out now gives the plain reason instead of the replace step's.
        HandleOwner probe(CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     0, nullptr));
        if (!probe) {
            const DWORD error = GetLastError();
            result.readOnly = error == ERROR_ACCESS_DENIED;
            result.error = result.readOnly ? kReadOnlyReason : SystemMessage(error);
            return result;
        }
    }

    std::wstring temporary;
    DWORD createError = 0;
    HandleOwner file = CreateSiblingFile(target, temporary, createError);
    if (!file) {
        result.error = SystemMessage(createError);
        return result;
    }
    const bool written = WriteAllAndFlush(file.get(), pieces);
    const DWORD writeError = GetLastError();
    if (!file.Close() || !written) {
        result.error = SystemMessage(written ? GetLastError() : writeError);
        DeleteFileW(temporary.c_str());
        return result;
    }

    if (!exists) {
        if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            result.error = LastErrorMessage();
            DeleteFileW(temporary.c_str());
            return result;
        }
        result.ok = true;
        return result;
    }

    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        KeepAttributes(target, attributes);
        result.ok = true;
        return result;
    }
    const DWORD replaceError = GetLastError();
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // The target is still in place, as it was.
        DeleteFileW(temporary.c_str());
        result.error = SystemMessage(replaceError);
        return result;
    }
    // The replace step can fail after the target has gone from its name; the
    // new bytes then take its place, and are never deleted while it is lost.
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        result.ok = true;
        return result;
    }
    result.error = SystemMessage(replaceError) + " The new contents are kept in \"" + ShownPath(temporary) + "\".";
    return result;
}

}  // namespace qf
