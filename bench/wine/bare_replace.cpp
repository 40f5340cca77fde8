// The floor for Replace All: a bare window holding one Scintilla pane and
// nothing else, sending no notices, replaces every match of a text in a file the way the editor
// does (the matches found first, then replaced front to back in one undo
// step), paints, and undoes it. Run under Wine by tools/bench-wine.sh.
//
//   bare_replace <file> <find> <replace>
//
// Prints "replace-all <seconds> <peak MiB>" and "replace-undo <seconds> <peak MiB>"
// and a "#" line with the number of matches.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Scintilla.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double PeakMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    const SIZE_T peak = counters.PeakPagefileUsage > counters.PeakWorkingSetSize ? counters.PeakPagefileUsage
                                                                                 : counters.PeakWorkingSetSize;
    return static_cast<double>(peak) / (1024.0 * 1024.0);
}

SciFnDirect call = nullptr;
sptr_t pointer = 0;
sptr_t Sci(unsigned message, uptr_t wParam = 0, sptr_t lParam = 0) { return call(pointer, message, wParam, lParam); }

void Paint(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bare_replace <file> <find> <replace>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string find = argv[2], replacement = argv[3];

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    Scintilla_RegisterClasses(instance);
    const HWND frame = CreateWindowExA(0, "STATIC", "bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 755, nullptr,
                                       nullptr, instance, nullptr);
    const HWND pane = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 880, 700, frame, nullptr,
                                      instance, nullptr);
    call = reinterpret_cast<SciFnDirect>(SendMessageA(pane, SCI_GETDIRECTFUNCTION, 0, 0));
    pointer = static_cast<sptr_t>(SendMessageA(pane, SCI_GETDIRECTPOINTER, 0, 0));
    Sci(SCI_SETCODEPAGE, 0);
    // Nobody listens: the pane sends no notice of its changes, which under Wine
    // would cost more than the changes (a pane that sends them, to a parent
    // that ignores them, took 42 s for 1.35 million replacements, this 7 s).
    Sci(SCI_SETMODEVENTMASK, 0);
    Sci(SCI_SETCOMMANDEVENTS, 0);
    Sci(SCI_ALLOCATE, text.size() + 1);
    Sci(SCI_APPENDTEXT, text.size(), reinterpret_cast<sptr_t>(text.data()));
    Sci(SCI_EMPTYUNDOBUFFER);
    Paint(frame);

    const auto start = Clock::now();
    struct Match {
        Sci_Position start, end;
    };
    std::vector<Match> matches;
    const Sci_Position length = Sci(SCI_GETTEXTLENGTH);
    for (Sci_Position position = 0; position < length;) {
        Sci_TextToFindFull request = {{position, length}, find.c_str(), {0, 0}};
        if (Sci(SCI_FINDTEXTFULL, 0, reinterpret_cast<sptr_t>(&request)) < 0) break;
        matches.push_back({request.chrgText.cpMin, request.chrgText.cpMax});
        position = request.chrgText.cpMax > request.chrgText.cpMin ? request.chrgText.cpMax : request.chrgText.cpMin + 1;
    }
    Sci_Position shift = 0;
    const auto replaceLength = static_cast<Sci_Position>(replacement.size());
    Sci(SCI_BEGINUNDOACTION);
    for (const Match &match : matches) {
        Sci(SCI_SETTARGETRANGE, match.start + shift, match.end + shift);
        Sci(SCI_REPLACETARGET, replacement.size(), reinterpret_cast<sptr_t>(replacement.c_str()));
        shift += replaceLength - (match.end - match.start);
    }
    Sci(SCI_ENDUNDOACTION);
    Paint(frame);
    std::printf("replace-all %.3f %.0f\n", Since(start), PeakMiB());
    std::printf("# %zu matches, length %lld\n", matches.size(), static_cast<long long>(Sci(SCI_GETLENGTH)));

    const auto undoStart = Clock::now();
    Sci(SCI_UNDO);
    Paint(frame);
    std::printf("replace-undo %.3f %.0f\n", Since(undoStart), PeakMiB());
    std::printf("# length %lld\n", static_cast<long long>(Sci(SCI_GETLENGTH)));
    std::fflush(stdout);
    DestroyWindow(frame);
    return 0;
}
