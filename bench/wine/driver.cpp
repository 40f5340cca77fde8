// Drives one editor through the big-file steps and prints how long each took
// and the process's peak memory; run under Wine by tools/bench-wine.sh.
//
//   driver <editor.exe> <file> <steps...>
//
// Steps, run in order:
//   open                    start the editor on the file; done when its editor pane
//                           holds the whole file and the window answers
//   command:<name>:<id>     WM_COMMAND <id> to the frame; done when the message has
//                           returned and the window has painted
//   key:<name>:<message>    an editor message without parameters (e.g. SCI_DOCUMENTEND)
//                           sent to the editor pane, likewise timed
//   answer:<name>:<seconds> for that long, round trips of WM_NULL to the frame one after
//                           the other; prints the slowest (a window that freezes while
//                           it colours in the background shows here)
//   menu:<name>             WM_INITMENU and WM_INITMENUPOPUP for the second menu (Edit)
//                           sent to the frame, as opening that menu does, 50 times; prints
//                           the median round trip and, as <name>-max, the slowest
//   type:<name>:<where>     the caret to the end or the middle of the text, then 200
//                           characters typed there (WM_CHAR to the editor pane), each
//                           timed until the window has painted; prints the median key
//                           and, as <name>-max, the slowest
//   caret:<name>:<where>    the caret to the end or the middle of the text, then 200
//                           caret moves (SCI_CHARLEFT at the end, SCI_CHARRIGHT in the
//                           middle), each timed until the window has painted; prints
//                           the median move and, as <name>-max, the slowest
//   copy                    CopyFileW of the file over a copy of it beside it on the same
//                           disk, then the same with the copy flushed, then as a Save
//                           writes: to a new file, flushed, replacing the copy (no editor)
//   styled                  waits until the editor has coloured the whole text
//   save:<id>               WM_COMMAND <id>; done when the file on disk has been
//                           rewritten to the text's length and the window answers
//   replace:<find>:<with>:<hits>:<menu>:<findBox>:<withBox>:<allButton>
//                           the editor's Replace dialog (WM_COMMAND <menu>), its two
//                           boxes filled, then its Replace All button; done when the
//                           text has grown by what <hits> replacements add and the
//                           window has painted. A message box it shows then is closed,
//                           and so is the dialog (or SciTE's strip, whose controls
//                           are found among the frame's descendants)
//   lexer                   prints the editor pane's lexer number
//   quit                    closes the editor (and ends it if it does not go)
//
// Each step prints one line: "<step> <seconds> <peak MiB>", the peak being the
// largest private memory the process has had so far, and after it a line
// starting with "#" with what the editor reports (lines, lines shown, lexer,
// caret), so that a run shows that the steps did what they are named for. The
// steps that time many messages (menu, type, caret) also print every time, in
// order, on a line starting with "#".
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kSciGetLength = 2006;
constexpr UINT kSciGetEndStyled = 2028;
constexpr UINT kSciGetLexer = 4002;
constexpr UINT kSciGetLineCount = 2154;
constexpr UINT kSciVisibleFromDocLine = 2220;
constexpr UINT kSciGetCurrentPos = 2008;
constexpr UINT kSciGetFirstVisibleLine = 2152;
constexpr UINT kSciGotoPos = 2025;
constexpr UINT kSciDocumentEnd = 2318;
constexpr UINT kSciCharLeft = 2304;
constexpr UINT kSciCharRight = 2306;
constexpr DWORD kStepTimeoutMs = 600000;

using Clock = std::chrono::steady_clock;

PROCESS_INFORMATION process{};
HWND frame = nullptr;
HWND pane = nullptr;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeakMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters))) return -1;
    const SIZE_T peak = counters.PeakPagefileUsage > counters.PeakWorkingSetSize ? counters.PeakPagefileUsage
                                                                                 : counters.PeakWorkingSetSize;
    return static_cast<double>(peak) / (1024.0 * 1024.0);
}

// A message that only returns once the window has handled everything before it.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kStepTimeoutMs, &result)) return -1;
    return static_cast<LRESULT>(result);
}

void Settle() {
    // Paints what the step invalidated, then a round trip through the queue.
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Ask(pane, kSciGetLength);
}

struct Search {
    std::vector<HWND> panes;
    HWND frame = nullptr;
};

BOOL CALLBACK CollectPane(HWND child, LPARAM data) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof(name));
    if (std::string(name) == "Scintilla") reinterpret_cast<Search *>(data)->panes.push_back(child);
    return TRUE;
}

BOOL CALLBACK FindFrame(HWND window, LPARAM data) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    auto *search = reinterpret_cast<Search *>(data);
    if (pid != process.dwProcessId || !IsWindowVisible(window) || GetParent(window)) return TRUE;
    search->panes.clear();
    EnumChildWindows(window, CollectPane, data);
    if (search->panes.empty()) return TRUE;
    search->frame = window;
    return FALSE;
}

// The frame and the pane holding the longest text (SciTE also has an output pane).
bool FindPane(LRESULT *length) {
    Search search;
    EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
    if (!search.frame) return false;
    frame = search.frame;
    *length = -1;
    for (HWND candidate : search.panes) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(candidate, kSciGetLength, 0, 0, SMTO_NORMAL, 200, &result)) continue;
        if (static_cast<LRESULT>(result) > *length) {
            *length = static_cast<LRESULT>(result);
            pane = candidate;
        }
    }
    return *length >= 0;
}

LONGLONG FileSize(const std::string &path, FILETIME *written = nullptr) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (written) *written = data.ftLastWriteTime;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void Report(const std::string &step, double seconds) {
    std::printf("%s %.3f %.0f\n", step.c_str(), seconds, PeakMiB());
    std::fflush(stdout);
}

// What the editor pane says about itself after a step.
void Check(const std::string &step) {
    const LRESULT lines = Ask(pane, kSciGetLineCount);
    std::printf("# %s: length %lld, lines %lld, lines shown %lld, first shown %lld, caret %lld, lexer %lld\n",
                step.c_str(), static_cast<long long>(Ask(pane, kSciGetLength)), static_cast<long long>(lines),
                static_cast<long long>(Ask(pane, kSciVisibleFromDocLine, static_cast<WPARAM>(lines))),
                static_cast<long long>(Ask(pane, kSciGetFirstVisibleLine)),
                static_cast<long long>(Ask(pane, kSciGetCurrentPos)), static_cast<long long>(Ask(pane, kSciGetLexer)));
    std::fflush(stdout);
}

bool Open(const std::string &editor, const std::string &file) {
    const LONGLONG size = FileSize(file);
    if (size < 0) {
        std::fprintf(stderr, "no file %s\n", file.c_str());
        return false;
    }
    std::string commandLine = "\"" + editor + "\" \"" + file + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    const auto start = Clock::now();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start %s (%lu)\n", editor.c_str(), GetLastError());
        return false;
    }
    LRESULT length = -1;
    while (!(FindPane(&length) && length == size)) {
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
            std::fprintf(stderr, "the editor ended while opening\n");
            return false;
        }
        if (Since(start) > kStepTimeoutMs / 1000.0) {
            std::fprintf(stderr, "open: the pane holds %lld of %lld bytes\n", static_cast<long long>(length),
                         static_cast<long long>(size));
            return false;
        }
    }
    Settle();
    Report("open", Since(start));
    Check("open");
    return true;
}

void Command(const std::string &name, WPARAM id) {
    const auto start = Clock::now();
    Ask(frame, WM_COMMAND, id);
    Settle();
    Report(name, Since(start));
    Check(name);
}

struct DialogSearch {
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM data) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (pid == process.dwProcessId && IsWindowVisible(window) && std::string(name) == "#32770")
        reinterpret_cast<DialogSearch *>(data)->found.push_back(window);
    return TRUE;
}

std::vector<HWND> Dialogs() {
    DialogSearch search;
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct DescendantSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND child, LPARAM data) {
    auto *search = reinterpret_cast<DescendantSearch *>(data);
    if (GetDlgCtrlID(child) != search->id) return TRUE;
    search->found = child;
    return FALSE;
}

HWND FindDescendant(HWND parent, int id) {
    DescendantSearch search{id, nullptr};
    EnumChildWindows(parent, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void ReplaceAll(const std::string &find, const std::string &with, long long hits, WPARAM menu, int findBox,
                int withBox, int allButton) {
    PostMessageA(frame, WM_COMMAND, menu, 0);
    HWND dialog = nullptr;
    const auto opening = Clock::now();
    while (!dialog && Since(opening) < 10) {
        for (HWND candidate : Dialogs())
            if (GetDlgItem(candidate, allButton)) dialog = candidate;
        // SciTE as shipped shows a strip along the bottom of its frame instead.
        if (const HWND button = FindDescendant(frame, allButton); !dialog && button && IsWindowVisible(button))
            dialog = GetParent(button);
        if (!dialog) Sleep(10);
    }
    if (!dialog) {
        std::fprintf(stderr, "replace: no Replace dialog\n");
        return;
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, findBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(find.c_str()),
                        SMTO_NORMAL, 5000, &ignored);
    SendMessageTimeoutA(GetDlgItem(dialog, withBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(with.c_str()),
                        SMTO_NORMAL, 5000, &ignored);
    const LRESULT expected = Ask(pane, kSciGetLength) + static_cast<LRESULT>(hits) *
                                                            (static_cast<LRESULT>(with.size()) - static_cast<LRESULT>(find.size()));
    const auto start = Clock::now();
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(allButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, allButton)));
    while (Ask(pane, kSciGetLength) != expected) {
        if (Since(start) > kStepTimeoutMs / 1000.0) {
            std::fprintf(stderr, "replace: the text never reached %lld bytes\n", static_cast<long long>(expected));
            break;
        }
        Sleep(5);
    }
    Settle();
    Report("replace-all", Since(start));
    Check("replace-all");
    // A box saying how many were replaced, then the dialog itself.
    for (int i = 0; i < 100; ++i) {
        bool box = false;
        for (HWND candidate : Dialogs())
            if (candidate != dialog) {
                PostMessageA(candidate, WM_COMMAND, IDOK, 0);
                box = true;
            }
        if (!box && i > 10) break;
        Sleep(10);
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    Settle();
}

void PaneMessage(const std::string &name, UINT message) {
    const auto start = Clock::now();
    Ask(pane, message);
    Settle();
    Report(name, Since(start));
    Check(name);
}

void Answer(const std::string &name, double seconds) {
    const auto start = Clock::now();
    double slowest = 0;
    int trips = 0;
    while (Since(start) < seconds) {
        const auto sent = Clock::now();
        Ask(frame, WM_NULL);
        slowest = std::max(slowest, Since(sent));
        ++trips;
        Sleep(10);
    }
    Report(name, slowest);
    std::printf("# %s: %d round trips in %.1f s\n", name.c_str(), trips, Since(start));
    Check(name);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median and the slowest, and every time in order as a comment: where the
// slow ones fall (the first keys, while the text is still being coloured) shows
// only there.
void ReportSpread(const std::string &name, const std::vector<double> &times) {
    Report(name, Median(times));
    Report(name + "-max", times.empty() ? 0 : *std::max_element(times.begin(), times.end()));
    std::printf("# %s, each in ms:", name.c_str());
    for (const double time : times) std::printf(" %.0f", time * 1000);
    std::printf("\n");
    std::fflush(stdout);
}

void MenuOpening(const std::string &name) {
    const HMENU popup = GetSubMenu(GetMenu(frame), 1);
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        const auto start = Clock::now();
        Ask(frame, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame)));
        Ask(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(1, FALSE));
        times.push_back(Since(start));
    }
    ReportSpread(name, times);
}

void GoTo(const std::string &where) {
    if (where == "middle")
        Ask(pane, kSciGotoPos, static_cast<WPARAM>(Ask(pane, kSciGetLength) / 2));
    else
        Ask(pane, kSciDocumentEnd);
    Settle();
}

void Typing(const std::string &name, const std::string &where) {
    GoTo(where);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        Ask(pane, WM_CHAR, i % 10 == 9 ? ' ' : 'a' + i % 26, 1);
        Settle();
        times.push_back(Since(start));
    }
    ReportSpread(name, times);
    Check(name);
}

void CaretMoves(const std::string &name, const std::string &where) {
    GoTo(where);
    const UINT move = where == "middle" ? kSciCharRight : kSciCharLeft;
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        Ask(pane, move);
        Settle();
        times.push_back(Since(start));
    }
    ReportSpread(name, times);
    Check(name);
}

bool FlushedCopy(const std::wstring &from, const std::wstring &to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) return false;
    const HANDLE copy = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (copy == INVALID_HANDLE_VALUE) return false;
    const BOOL flushed = FlushFileBuffers(copy);
    CloseHandle(copy);
    return flushed != FALSE;
}

// A plain copy of the same bytes on the same disk: what a Save is measured
// against. A Save replaces a file of that size, so the copies do too (a file
// of the same size is made first, untimed): freeing the old file's blocks is
// part of both. The copies above write over the old copy, whose memory they
// take over as they go; a Save that must never leave the file half written
// writes a new file beside it and frees the old one only at the replace, as
// the last copy does (new memory costs a page fault a page on some machines).
void Copy(const std::string &file) {
    const int units = MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, nullptr, 0);
    std::wstring from(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, from.data(), units);
    from.resize(from.size() - 1);
    const std::wstring to = from + L".copy";
    bool ok = CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
    auto start = Clock::now();
    ok = ok && CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
    const double plain = Since(start);
    start = Clock::now();
    ok = ok && FlushedCopy(from, to);
    const double withFlush = Since(start);
    const std::wstring beside = to + L".new";
    start = Clock::now();
    ok = ok && FlushedCopy(from, beside) &&
         ReplaceFileW(to.c_str(), beside.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    const double besideAndReplace = Since(start);
    DeleteFileW(beside.c_str());
    DeleteFileW(to.c_str());
    if (!ok) {
        std::fprintf(stderr, "copy failed (%lu)\n", GetLastError());
        return;
    }
    std::printf("copyfile %.3f 0\ncopyfile+flush %.3f 0\ncopyfile-beside+flush+replace %.3f 0\n", plain, withFlush,
                besideAndReplace);
    std::fflush(stdout);
}

void WaitStyled() {
    const auto start = Clock::now();
    const LRESULT length = Ask(pane, kSciGetLength);
    while (Ask(pane, kSciGetEndStyled) < length && Since(start) < kStepTimeoutMs / 1000.0) Sleep(20);
    Report("styled", Since(start));
}

void Save(const std::string &file, WPARAM id) {
    FILETIME before{};
    FileSize(file, &before);
    // The text's own bytes (the files are ANSI): typing before the Save changed the size.
    const LONGLONG size = Ask(pane, kSciGetLength);
    Sleep(50);  // so that a rewrite shows in the time stamp
    const auto start = Clock::now();
    Ask(frame, WM_COMMAND, id);
    for (;;) {
        FILETIME written{};
        const LONGLONG now = FileSize(file, &written);
        if (now == size && CompareFileTime(&written, &before) > 0) break;
        if (Since(start) > kStepTimeoutMs / 1000.0) {
            std::fprintf(stderr, "save: the file was not rewritten\n");
            return;
        }
        Sleep(5);
    }
    Settle();
    Report("save", Since(start));
    Check("save");
}

void Quit() {
    PostMessageA(frame, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: driver <editor.exe> <file> <steps...>\n");
        return 2;
    }
    const std::string editor = argv[1];
    const std::string file = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t colon = step.find(':');
        const std::string kind = step.substr(0, colon);
        const size_t second = colon == std::string::npos ? colon : step.find(':', colon + 1);
        if (kind == "open") {
            if (!Open(editor, file)) return 1;
        } else if (kind == "command" && second != std::string::npos) {
            Command(step.substr(colon + 1, second - colon - 1), std::strtoul(step.c_str() + second + 1, nullptr, 0));
        } else if (kind == "key" && second != std::string::npos) {
            PaneMessage(step.substr(colon + 1, second - colon - 1),
                        static_cast<UINT>(std::strtoul(step.c_str() + second + 1, nullptr, 0)));
        } else if (kind == "answer" && second != std::string::npos) {
            Answer(step.substr(colon + 1, second - colon - 1), std::strtod(step.c_str() + second + 1, nullptr));
        } else if (kind == "menu" && colon != std::string::npos) {
            MenuOpening(step.substr(colon + 1));
        } else if (kind == "type" && second != std::string::npos) {
            Typing(step.substr(colon + 1, second - colon - 1), step.substr(second + 1));
        } else if (kind == "caret" && second != std::string::npos) {
            CaretMoves(step.substr(colon + 1, second - colon - 1), step.substr(second + 1));
        } else if (kind == "copy") {
            Copy(file);
        } else if (kind == "styled") {
            WaitStyled();
        } else if (kind == "save" && colon != std::string::npos) {
            Save(file, std::strtoul(step.c_str() + colon + 1, nullptr, 0));
        } else if (kind == "replace" && colon != std::string::npos) {
            std::vector<std::string> fields;
            for (size_t from = colon + 1;;) {
                const size_t next = step.find(':', from);
                fields.push_back(step.substr(from, next == std::string::npos ? next : next - from));
                if (next == std::string::npos) break;
                from = next + 1;
            }
            if (fields.size() != 7) {
                std::fprintf(stderr, "replace needs 7 fields: %s\n", step.c_str());
                return 2;
            }
            ReplaceAll(fields[0], fields[1], std::strtoll(fields[2].c_str(), nullptr, 0),
                       std::strtoul(fields[3].c_str(), nullptr, 0), std::atoi(fields[4].c_str()),
                       std::atoi(fields[5].c_str()), std::atoi(fields[6].c_str()));
        } else if (kind == "lexer") {
            std::printf("lexer %ld 0\n", static_cast<long>(Ask(pane, kSciGetLexer)));
        } else if (kind == "quit") {
            Quit();
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
