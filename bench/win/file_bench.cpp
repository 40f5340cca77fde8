// Opening and saving one big file in the real frame, as the program does it:
// the time each takes and the process's peak memory after each. Not a test;
// built on request (cmake --build build/win --target file_bench) and run as
//   wine file_bench.exe <file>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "app/Frame.h"
#include "core/AppState.h"
#include "resources/ResourceIds.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

double PeakWorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) qf::ProcessMessage(message);
}

void Report(const char *step, double seconds) {
    std::printf("%-8s %8.3f s   peak working set %8.1f MiB\n", step, seconds, PeakWorkingSetMiB());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: file_bench <file>\n");
        return 2;
    }
    Report("start", 0);
    const std::string commandLine = std::string("quillforge.exe \"") + argv[1] + "\"";
    LARGE_INTEGER begin = Now();
    if (!qf::StartUp(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    Pump();
    Report("open", Seconds(begin, Now()));

    qf::AppState &app = qf::App();
    std::printf("length %lld bytes, %d lines\n", static_cast<long long>(app.sci.Length()), app.sci.LineCount());
    begin = Now();
    SendMessageA(app.shell.editorWindow, WM_CHAR, ';', 1);
    Pump();
    Report("type", Seconds(begin, Now()));
    // Keys at the end of the text, each with the window's refresh after it
    // (the status bar's column on a long line is its dearest part).
    app.sci(SCI_DOCUMENTEND);
    Pump();
    qf::RefreshWindow();
    constexpr int kKeys = 10;
    double keySeconds = 0, refreshSeconds = 0;
    for (int key = 0; key < kKeys; ++key) {
        begin = Now();
        SendMessageA(app.shell.editorWindow, WM_CHAR, 'x', 1);
        const LARGE_INTEGER typed = Now();
        qf::RefreshWindow();
        keySeconds += Seconds(begin, typed);
        refreshSeconds += Seconds(typed, Now());
    }
    Report("end key", keySeconds / kKeys);
    Report("refresh", refreshSeconds / kKeys);
    begin = Now();
    SendMessageA(app.shell.mainWindow, WM_COMMAND, IDM_SAVE, 0);
    Report("save", Seconds(begin, Now()));
    std::printf("modified after save: %d\n", app.document.modified ? 1 : 0);
    std::fflush(stdout);
    ExitProcess(0);
}
