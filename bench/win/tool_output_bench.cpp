// The captured run with a tool that floods its output: how long the tool
// takes to write it to a file, how long a bare reader takes to drain it from a
// pipe (the floor for any window), how long until the output window shows all
// of it, and the longest the editor took to answer meanwhile. Not a test; built
// on request (cmake --build build/win --target tool_output_bench) and run as
//   wine tool_output_bench.exe <qf_tool_helper.exe> [megabytes]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Frame.h"
#include "core/AppState.h"
#include "resources/ResourceIds.h"
#include "resources/ToolsIds.h"
#include "settings/SettingsNames.h"
#include "settings/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The helper writes lines of 63 bytes.
constexpr int kLineSize = 63;

// Starts the helper writing `lines` lines to `output`; the clock starts just before.
bool StartHelper(const std::string &helper, int lines, HANDLE output, PROCESS_INFORMATION &process,
                 Clock::time_point &start) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::string command = "\"" + helper + "\" big " + std::to_string(lines);
    start = Clock::now();
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) !=
           FALSE;
}

double WriteToFile(const std::string &helper, int lines) {
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof(folder), folder);
    const std::string path = std::string(folder) + "qf_tool_output_bench.txt";
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, &inheritable, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    PROCESS_INFORMATION process = {};
    Clock::time_point start;
    if (!StartHelper(helper, lines, file, process, start)) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = Since(start);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(file);
    DeleteFileA(path.c_str());
    return seconds;
}

// The floor: the tool writing into a pipe that a thread reads and throws
// away, as large a pipe and reads as the output window's.
double ReadFromPipe(const std::string &helper, int lines) {
    constexpr DWORD kSize = 1024 * 1024;
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, kSize)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION process = {};
    Clock::time_point start;
    if (!StartHelper(helper, lines, writeEnd, process, start)) return -1;
    CloseHandle(writeEnd);
    std::thread reader([readEnd] {
        std::string buffer(kSize, '\0');
        DWORD read = 0;
        while (ReadFile(readEnd, buffer.data(), kSize, &read, nullptr)) {
        }
    });
    reader.join();
    const double seconds = Since(start);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return seconds;
}

struct Shown {
    double seconds = -1;
    double longestWait = 0;
    long long bytes = 0;
};

Shown ShowInOutputWindow(const std::string &helper, int lines) {
    const std::string command = "\"" + helper + "\" big " + std::to_string(lines);
    qf::SettingsStore::WriteBytes(qf::SettingsKey, qf::settings::kCommandLine, command.c_str(), command.size() + 1);
    const long long wanted = static_cast<long long>(lines) * kLineSize;
    const DWORD thread = GetCurrentThreadId();
    Shown shown;
    Clock::time_point start = Clock::now();
    std::thread watcher([&] {
        HWND dialog = nullptr;
        while (!dialog) {
            EnumThreadWindows(
                thread,
                [](HWND window, LPARAM found) -> BOOL {
                    if (GetDlgItem(window, IDC_OUTPUT_EDIT) && IsWindowVisible(window)) {
                        *reinterpret_cast<HWND *>(found) = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&dialog));
            if (!dialog) Sleep(5);
        }
        const HWND box = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
        for (;;) {
            const auto asked = Clock::now();
            DWORD_PTR length = 0;
            SendMessageTimeoutA(qf::App().shell.editorWindow, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 600000, &length);
            shown.longestWait = std::max(shown.longestWait, Since(asked));
            DWORD_PTR shownLength = 0;
            SendMessageTimeoutA(box, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 600000, &shownLength);
            shown.bytes = static_cast<long long>(shownLength);
            if (shown.bytes >= wanted) break;
            Sleep(5);
        }
        shown.seconds = Since(start);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    start = Clock::now();
    SendMessageA(qf::App().shell.mainWindow, WM_COMMAND, IDM_EXECUTE, 0);
    watcher.join();
    return shown;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tool_output_bench <qf_tool_helper.exe> [megabytes]\n");
        return 2;
    }
    const std::string helper = argv[1];
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 50.0;
    const int lines = static_cast<int>(megabytes * 1000 * 1000 / kLineSize);
    qf::SetExitProcessFunction([](UINT) {});
    if (!qf::StartUp(GetModuleHandleA(nullptr), "quillforge.exe")) return 1;

    const double toFile = WriteToFile(helper, lines);
    const double throughPipe = ReadFromPipe(helper, lines);
    const Shown shown = ShowInOutputWindow(helper, lines);
    std::printf("%d lines, %.1f MB: written to a file in %.2f s, read from a pipe in %.2f s; shown whole in %.2f s (%.2f x); "
                "the editor answered within %.0f ms at worst\n",
                lines, lines * double(kLineSize) / 1e6, toFile, throughPipe, shown.seconds, shown.seconds / toFile,
                shown.longestWait * 1000);
    qf::App().document.modified = false;
    DestroyWindow(qf::App().shell.mainWindow);
    return 0;
}
