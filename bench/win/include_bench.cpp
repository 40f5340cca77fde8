// The include index on a generated Windows-style project: a main file that
// includes a 1.2 MB file of 40,000 EQUs and 400 structures and 60 files of
// 150 PROTOs each. Prints the worker's time to read every symbol, the index's
// memory against the included bytes, the time F12 into the big include takes
// and the window's slowest answer while the index is built. Not a test;
// built on request (cmake --build build/win --target include_bench) and run
// as `wine include_bench.exe` (the fixture goes to the temporary folder).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/Frame.h"
#include "core/AppState.h"
#include "document/FileIo.h"
#include "resources/ResourceIds.h"
#include "search/IncludeIndex.h"
#include "search/Navigation.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) qf::ProcessMessage(message);
}

void Write(const std::string &path, const std::string &bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

class Files : public qf::IncludeFileSystem {
public:
    std::optional<qf::IncludeFileStamp> Stat(const std::string &path) const override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
        return qf::IncludeFileStamp{data.nFileSizeLow, data.ftLastWriteTime.dwLowDateTime};
    }
    bool Read(const std::string &path, std::string &bytes) const override {
        qf::ReadResult result = qf::ReadWholeFile(path);
        bytes = std::move(result.bytes);
        return result.ok;
    }
};

}  // namespace

int main() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "qf_include_bench";
    CreateDirectoryA(dir.c_str(), nullptr);

    // The fixture.
    std::string windows;
    char line[128];
    for (int i = 0; i < 40000; i++) {
        std::snprintf(line, sizeof line, "CONST_NAME_%05d equ %7d\r\n", i, i);
        windows += line;
    }
    for (int i = 0; i < 400; i++) {
        std::snprintf(line, sizeof line, "STRUCT_%03d struct\r\n  cbSize dd ?\r\n  hWnd dd ?\r\nSTRUCT_%03d ends\r\n", i, i);
        windows += line;
    }
    Write(dir + "\\windows.inc", windows);
    std::uint64_t included = windows.size();
    std::string main = "include windows.inc\r\n";
    for (int f = 0; f < 60; f++) {
        std::string api;
        for (int i = 0; i < 150; i++) {
            std::snprintf(line, sizeof line, "Api%02dFunction%03d proto :dword, :dword, :dword\r\n", f, i);
            api += line;
        }
        std::snprintf(line, sizeof line, "api%02d.inc", f);
        Write(dir + "\\" + line, api);
        included += api.size();
        main += std::string("include ") + line + "\r\n";
    }
    main += "start:\r\n    mov eax, CONST_NAME_39999\r\n    ret\r\n";
    const std::string mainPath = dir + "\\main.asm";
    Write(mainPath, main);

    // The worker's own time, read once from the disk as a build does it.
    {
        Files files;
        qf::IncludeIndexBuilder builder;
        std::shared_ptr<const qf::IncludeIndexSnapshot> last;
        const LARGE_INTEGER begin = Now();
        builder.Build({mainPath, qf::SymbolLanguage::Asm, {}}, files, {},
                      [&](std::shared_ptr<const qf::IncludeIndexSnapshot> s) { last = std::move(s); },
                      [] { return false; });
        const double ms = Milliseconds(begin, Now());
        std::printf("index: %zu files, %zu symbols read in %.1f ms of worker time\n", last->files.size(),
                    last->SymbolCount(), ms);
        std::printf("index memory %.2f MB for %.2f MB included (%.2f x)\n", last->MemoryBytes() / 1e6,
                    static_cast<double>(included) / 1e6, static_cast<double>(last->MemoryBytes()) / included);
    }

    // The window while the index is built: keys typed and caret moves.
    const std::string commandLine = "quillforge.exe \"" + mainPath + "\"";
    if (!qf::StartUp(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    Pump();
    qf::AppState &app = qf::App();
    double slowest = 0;
    int answers = 0;
    const LARGE_INTEGER buildStart = Now();
    while (!qf::WaitForIncludeIndex(std::chrono::milliseconds(0)) || answers < 20) {
        const LARGE_INTEGER begin = Now();
        SendMessageA(app.shell.editorWindow, WM_KEYDOWN, answers % 2 ? VK_LEFT : VK_RIGHT, 1);
        Pump();
        slowest = std::max(slowest, Milliseconds(begin, Now()));
        answers++;
        if (Milliseconds(buildStart, Now()) > 20000) break;
    }
    std::printf("index built %.1f ms after the load; window's slowest of %d answers meanwhile: %.2f ms\n",
                Milliseconds(buildStart, Now()), answers, slowest);

    // F12 on a name defined at the big include's end.
    app.sci(SCI_GOTOPOS, app.sci(SCI_POSITIONFROMLINE, 62) + 14);
    const LARGE_INTEGER begin = Now();
    SendMessageA(app.shell.mainWindow, WM_COMMAND, IDM_GOTODEFINITION, 0);
    const double f12 = Milliseconds(begin, Now());
    std::printf("F12 into windows.inc: %.1f ms (now in %s, line %lld)\n", f12, app.document.filePath.c_str(),
                static_cast<long long>(app.sci(SCI_LINEFROMPOSITION, app.sci(SCI_GETCURRENTPOS))) + 1);
    std::fflush(stdout);
    ExitProcess(0);
}
