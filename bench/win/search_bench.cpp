// Replace All and the two tab conversions on large documents, each at two
// sizes, in the real frame with the real editor. The time of the larger run
// should be about twice that of the smaller one (linear in hits and size).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/Frame.h"
#include "core/AppState.h"
#include "document/ConversionCommands.h"
#include "search/Find.h"

namespace {

double Seconds(const std::function<void()> &work) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.PeakWorkingSetSize) / 1e6;
}

// `lines` lines of 50 bytes, each with one "eax" word and two tabs.
std::string Source(size_t lines) {
    const char line[] = "\tmov\teax, dword ptr [ebp+8]   ; load the counter\r\n";
    static_assert(sizeof(line) - 1 == 50);
    std::string text;
    text.reserve(lines * 50);
    for (size_t i = 0; i < lines; ++i) text.append(line, 50);
    return text;
}

void Fresh(const std::string &text) {
    qf::AppState &app = qf::App();
    app.sci(SCI_SETUNDOCOLLECTION, 0);
    app.sci(SCI_EMPTYUNDOBUFFER);
    app.sci.SetText(text);
    app.sci(SCI_SETUNDOCOLLECTION, 1);
}

}  // namespace

int main() {
    qf::SetExitProcessFunction([](UINT) {});
    if (!qf::StartUp(GetModuleHandleA(nullptr), "quillforge.exe")) return 1;
    qf::AppState &app = qf::App();
    app.sci(SCI_SETTABWIDTH, 4);
    for (size_t lines : {500000u, 1000000u}) {
        const std::string text = Source(lines);
        std::printf("%zu lines, %.1f MB, %zu hits, %zu tabs\n", lines, text.size() / 1e6, lines, 2 * lines);

        Fresh(text);
        std::strcpy(app.search.findText, "eax");
        std::strcpy(app.search.replaceText, "rax_wide");
        FINDREPLACEA request = {};
        request.Flags = FR_REPLACEALL;
        unsigned long count = 0;
        const double replace = Seconds([&] { count = qf::ReplaceAll(request); });
        std::printf("  Replace All   %8.2f s  (%lu replaced, length %lld)\n", replace, count,
                    static_cast<long long>(app.sci.Length()));

        Fresh(text);
        const double tabs = Seconds([] { qf::ConvertTabsToSpaces(); });
        std::printf("  Tabs->Spaces  %8.2f s  (length %lld)\n", tabs, static_cast<long long>(app.sci.Length()));
        const double spaces = Seconds([] { qf::ConvertSpacesToTabs(); });
        std::printf("  Spaces->Tabs  %8.2f s  (back to the original: %s)\n", spaces,
                    app.sci.Text() == text ? "yes" : "NO");
        std::printf("  peak working set %.0f MB\n", PeakMegabytes());
        std::fflush(stdout);
    }
    return 0;
}
