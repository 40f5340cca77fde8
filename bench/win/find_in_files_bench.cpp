// Find in Files over a generated tree (10,000 files, 1 GiB by default) that
// the page cache holds: the search's time against a bare reader that only
// finds and reads the same files (the floor, measured in the same run), and
// the memory the search takes. Run by hand under Wine:
//   cmake --build build/win --target find_in_files_bench
//   tools/wine-run.sh build/win/bench/win/find_in_files_bench.exe Z:\tmp\fif-tree [files] [MiB]
// The tree is made on the first run and kept.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "search/FileSearch.h"
#include "search/FindInFiles.h"

namespace {

double Seconds(const std::function<void()> &work) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

PROCESS_MEMORY_COUNTERS Memory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

// 100 folders of files of assembly text; one line in about 2,000 names hWndMain.
void MakeTree(const std::string &root, int files, long long totalBytes) {
    CreateDirectoryA(root.c_str(), nullptr);
    const long long each = totalBytes / files;
    std::string text;
    for (int line = 0; static_cast<long long>(text.size()) < each; ++line) {
        if (line % 2000 == 1999) text += "    invoke ShowWindow, hWndMain, SW_SHOWNORMAL\r\n";
        else text += "    mov eax, dword ptr [ebx+" + std::to_string(line % 997) + "]    ; step " + std::to_string(line) + "\r\n";
    }
    text.resize(static_cast<std::size_t>(each));
    for (int i = 0; i < files; ++i) {
        const std::string folder = root + "\\d" + std::to_string(i / 100);
        if (i % 100 == 0) CreateDirectoryA(folder.c_str(), nullptr);
        const std::string path = folder + "\\f" + std::to_string(i) + (i % 2 ? ".inc" : ".asm");
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
}

// The floor: find every file of the tree and read it whole, doing nothing else.
long long BareRead(const std::string &root, std::vector<char> &buffer) {
    long long bytes = 0;
    std::vector<std::string> folders{root};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        WIN32_FIND_DATAA found = {};
        const HANDLE find = FindFirstFileExA((folder + "\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(path);
                continue;
            }
            const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
            if (file == INVALID_HANDLE_VALUE) continue;
            DWORD read = 0;
            while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0)
                bytes += read;
            CloseHandle(file);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    return bytes;
}

struct CountingWriter : qf::OutputWriter {
    std::string last;
    std::size_t bytes = 0;
    std::atomic<bool> stopped{false};
    void Write(std::string_view text) override {
        bytes += text.size();
        last.assign(text.substr(text.size() > 300 ? text.size() - 300 : 0));
    }
    const std::atomic<bool> &Stopped() const override { return stopped; }
};

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: find_in_files_bench <folder> [files] [MiB]\n");
        return 2;
    }
    const std::string root = argv[1];
    const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
    const long long total = (argc > 3 ? std::atoll(argv[3]) : 1024) << 20;
    if (GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("making %d files, %lld MiB under %s\n", files, total >> 20, root.c_str());
        MakeTree(root, files, total);
    }
    std::vector<char> buffer(1024 * 1024);
    qf::FileSearchRequest request;
    request.options = {"hWndMain", false, false, qf::DefaultWordCharacters()};
    request.folder = root;
    request.types = "*.asm;*.inc;*.mac;*.h;*.c;*.cpp;*.rc";
    const qf::OutputJob job = qf::FileSearchJob(request);

    long long bytes = BareRead(root, buffer);  // into the page cache
    double bare = 1e9, search = 1e9;
    const PROCESS_MEMORY_COUNTERS start = Memory();
    std::string summary;
    for (int round = 0; round < 3; ++round) {
        bare = std::min(bare, Seconds([&] { bytes = BareRead(root, buffer); }));
        CountingWriter writer;
        search = std::min(search, Seconds([&] { job(writer); }));
        summary = writer.last;
    }
    // The peak working set against the one before the first search (the bare
    // reader's buffer is in both).
    const double extra = static_cast<double>(Memory().PeakWorkingSetSize) - static_cast<double>(start.WorkingSetSize);
    std::printf("%lld bytes; bare read %.3f s, search %.3f s, ratio %.2f; working set at most %.1f MiB more\n", bytes,
                bare, search, search / bare, extra / (1024.0 * 1024.0));
    std::printf("last output: %s", summary.c_str());
    return 0;
}
