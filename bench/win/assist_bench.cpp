// Help while typing on examples/hello.asm beside a generated include of
// 60,000 names. Without a mode: times Ctrl+Space until the list is shown,
// each narrowing character, and 200 keys typed (the key benchmark's keys:
// letters with a blank every tenth, each until the window is idle) with
// Complete While Typing off and on. With "list", "tip" or "hover": brings the
// editor to that state, prints "ready" and stays 8 s for a screenshot.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Frame.h"
#include "core/AppState.h"
#include "resources/ResourceIds.h"
#include "search/Assist.h"
#include "search/AssistCommands.h"
#include "search/IncludeIndex.h"
#include "search/Navigation.h"
#include "settings/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from start to now, as a fraction, measured on the steady clock.
double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Every message waiting, the paints and the refresh they lead to included.
void Settle() {
    // PeekMessageA returns at once on an empty queue, so Settle never blocks; messages posted
    // while one is handled are drained in the same call.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) qf::ProcessMessage(message);
}

// Takes its copy by value, so sorting leaves the caller's order alone; on an even count it returns
// the upper middle, e.g. 400 values give index 200.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

HWND Editor() { return qf::App().shell.editorWindow; }
// Sends a message to the editor through App().sci and returns its result; w and l default to 0.
sptr_t Sci(unsigned message, uptr_t w = 0, sptr_t l = 0) { return qf::App().sci(message, w, l); }

void Type(const std::string &text) {
    // Each byte goes as a synchronous WM_CHAR, cast to unsigned char so bytes above 0x7F stay
    // positive; one Settle after the whole string.
    for (char ch : text) SendMessageA(Editor(), WM_CHAR, static_cast<unsigned char>(ch), 1);
    Settle();
}

void NewLine() {
    // Return goes as a key press, not as a character.
    SendMessageA(Editor(), WM_KEYDOWN, VK_RETURN, 0);
    Settle();
}

std::vector<double> TypeKeys() {
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        // Key i is a blank when i % 10 == 9, else 'a' + i % 26: i = 9 gives a blank, i = 10 gives
        // 'k', i = 27 gives 'b'.
        SendMessageA(Editor(), WM_CHAR, i % 10 == 9 ? ' ' : 'a' + i % 26, 1);
        Settle();
        times.push_back(Ms(start));
    }
    return times;
}

void StayForScreenshot() {
    // Flushed so that a process reading stdout through a pipe sees "ready" at once.
    std::printf("ready\n");
    std::fflush(stdout);
    // A thread timer with no window; its callback ends the whole process after 8000 ms.
    SetTimer(nullptr, 0, 8000, [](HWND, UINT, UINT_PTR, DWORD) { ExitProcess(0); });
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) qf::ProcessMessage(message);
}

}  // namespace

int main(int argc, char **argv) {
    // argv[1] is the hello.asm to copy; exit code 2 without it, 1 if start-up fails, 3 if the
    // index is not ready within 60 s.
    if (argc < 2) return 2;
    const std::string mode = argc > 2 ? argv[2] : "bench";
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "qf_assist_bench";
    CreateDirectoryA(dir.c_str(), nullptr);
    // FALSE lets the copy replace the one of an earlier run in the same folder.
    CopyFileA(argv[1], (dir + "\\hello.asm").c_str(), FALSE);
    // windows.inc: 60,000 names, the prototypes and constants hello.asm uses among them.
    std::string inc = "; windows.inc - generated\r\n";
    for (int i = 0; i < 59990; i++) {
        // i % 3 picks the line: 0 gives "WM_GENERATED_0 equ 0", 1 gives "GenProc1 proto :dword,
        // :dword", 2 gives "SetGen2 equ 2".
        const char *stem = i % 3 == 0 ? "WM_GENERATED_" : i % 3 == 1 ? "GenProc" : "SetGen";
        inc += std::string(stem) + std::to_string(i) + (i % 3 == 1 ? " proto :dword, :dword\r\n" : " equ " + std::to_string(i) + "\r\n");
    }
    // Five protos that begin with "Write", the narrow prefix timed below.
    inc += "WriteConsoleA proto :dword, :dword, :dword, :dword, :dword\r\n";
    inc += "WriteFile proto :dword, :dword, :dword, :dword, :dword\r\n";
    inc += "WriteConsoleW proto :dword, :dword, :dword, :dword, :dword\r\n";
    inc += "WriteProcessMemory proto :dword, :dword, :dword, :dword, :dword\r\n";
    inc += "WriteProfileStringA proto :dword, :dword, :dword\r\n";
    inc += "WM_COMMAND equ 111h\r\nWM_CREATE equ 1h\r\nWM_DESTROY equ 2h\r\n";
    inc += "m2m macro M1, M2\r\n  push M2\r\n  pop M1\r\nendm\r\n";
    // CREATE_ALWAYS replaces the previous run's file.
    const HANDLE file = CreateFileA((dir + "\\windows.inc").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, inc.data(), static_cast<DWORD>(inc.size()), &written, nullptr);
    CloseHandle(file);
    qf::SettingsStore::WriteNumber(qf::SettingsKey, qf::settings::kStatus, 1);
    // Each run starts with Complete While Typing off; the rounds below switch it through the menu
    // command.
    qf::SettingsStore::WriteNumber(qf::SettingsKey, qf::settings::kCompleteWhileTyping, 0);

    // The path is quoted so a temporary folder with blanks stays one argument.
    const std::string commandLine = "quillforge.exe \"" + dir + "\\hello.asm\"";
    if (!qf::StartUp(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    if (!qf::WaitForIncludeIndex(std::chrono::seconds(60))) return 3;
    Settle();
    std::printf("names in the index: %zu\n", qf::IncludeIndexNow()->SymbolCount());

    // The caret on the empty line after "invoke  GetStdHandle, ...".
    const sptr_t line = Sci(SCI_LINEFROMPOSITION, Sci(SCI_FINDTEXT, 0, [] {
        // Static so the pointer handed to SCI_FINDTEXT stays valid after the lambda returns; the
        // range covers the first 1 MiB.
        static Sci_TextToFind find{{0, 1 << 20}, "mov     ebx, eax", {0, 0}};
        return reinterpret_cast<sptr_t>(&find);
    }()));
    // The end of the found line; NewLine then makes the empty line the comment above names.
    Sci(SCI_GOTOPOS, Sci(SCI_GETLINEENDPOSITION, line));
    NewLine();
    if (mode == "list") {
        Type("        invoke  Write");
        // Posted, so the command runs inside the Settle that follows.
        PostMessageA(qf::App().shell.mainWindow, WM_COMMAND, IDM_COMPLETEWORD, 0);
        Settle();
        StayForScreenshot();
    }
    if (mode == "tip") {
        // The trailing ", ebx, " leaves the caret in the second argument.
        Type("        invoke  WriteConsoleA, ebx, ");
        StayForScreenshot();
    }
    if (mode == "hover") {
        Type("        mov     eax, 0FFFFFFF5h");
        // The caret ends after the 10 characters of "0FFFFFFF5h"; 5 back lands inside the number,
        // and 3 pixels more puts the point within its glyph.
        const sptr_t number = Sci(SCI_GETCURRENTPOS) - 5;
        const int x = static_cast<int>(Sci(SCI_POINTXFROMPOSITION, 0, number)) + 3;
        const int y = static_cast<int>(Sci(SCI_POINTYFROMPOSITION, 0, number)) + 3;
        POINT screen{x, y};
        // SetCursorPos wants screen coordinates; WM_MOUSEMOVE keeps the client ones.
        ClientToScreen(Editor(), &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        StayForScreenshot();
    }

    // Ctrl+Space until the list is shown, for a narrow and a wide prefix.
    for (const char *prefix : {"Write", "WM_", "Gen", "SetGen1"}) {
        Type(std::string("        invoke  ") + prefix);
        const auto start = Clock::now();
        // Sent, not posted, so the timing covers the command and the drain after it.
        SendMessageA(qf::App().shell.mainWindow, WM_COMMAND, IDM_COMPLETEWORD, 0);
        Settle();
        const double shown = Ms(start);
        // The list text separates names with blanks, so blanks plus one gives the count.
        const std::size_t count = std::count(qf::LastCompletionList().begin(), qf::LastCompletionList().end(), ' ') + 1;
        std::printf("ctrl+space \"%s\" (%zu names): %.2f ms, list open: %d\n", prefix, count, shown,
                    static_cast<int>(Sci(SCI_AUTOCACTIVE)));
        // The same list computed alone (our part) and shown alone (the editor's part).
        {
            const auto computed = Clock::now();
            std::vector<std::string_view> names;
            const auto index = qf::IncludeIndexNow();
            index->ForEachWithPrefix(prefix, [&](const qf::FileSymbols &file, std::size_t i) { names.push_back(file.NameAt(i)); });
            // No document words are merged here, only the index's names.
            const std::vector<std::string> merged = qf::MergeCandidates(names, {}, prefix, qf::SymbolLanguage::Asm);
            const std::string text = qf::CandidateListText(merged, ' ');
            const double ours = Ms(computed);
            const auto cancelled = Clock::now();
            Sci(SCI_AUTOCCANCEL);
            Settle();
            const double cancel = Ms(cancelled);
            const auto bare = Clock::now();
            // The prefix length tells the editor how many typed characters precede the caret.
            Sci(SCI_AUTOCSHOW, std::strlen(prefix), reinterpret_cast<sptr_t>(text.c_str()));
            Settle();
            std::printf("  candidates alone %.2f ms; the editor's list alone: shown %.2f ms, closed %.2f ms\n", ours,
                        Ms(bare), cancel);
        }
        std::vector<double> narrowing;
        // Typing stops as soon as the list closes, e.g. when "WriteG" matches nothing; "WM_"
        // narrows to "WM_GENERA".
        for (const char ch : std::string("GENERA")) {
            if (!Sci(SCI_AUTOCACTIVE)) break;
            const auto typed = Clock::now();
            SendMessageA(Editor(), WM_CHAR, static_cast<unsigned char>(ch), 1);
            Settle();
            narrowing.push_back(Ms(typed));
        }
        if (!narrowing.empty())
            std::printf("  narrowing, each in ms:%s\n", [&] {
                std::string all;
                // std::to_string gives six decimals; the first five characters keep e.g. "12.34"
                // or "0.873".
                for (double t : narrowing) all += " " + std::to_string(t).substr(0, 5);
                return all;
            }().c_str());
        Sci(SCI_AUTOCCANCEL);
        // A fresh line for each prefix, so one prefix's text never sits before the next.
        NewLine();
    }

    // 200 keys, off and on, twice each in turns.
    std::vector<double> off, on;
    // Off and on alternate, twice each, so drift in the machine touches both; each set ends with
    // 400 times.
    for (int round = 0; round < 2; round++) {
        for (const bool whileTyping : {false, true}) {
            // The command flips the setting, so it is sent only when the state differs.
            if (qf::App().assist.completeWhileTyping != whileTyping)
                SendMessageA(qf::App().shell.mainWindow, WM_COMMAND, IDM_COMPLETEWHILETYPING, 0);
            NewLine();
            Type("        ");
            const std::vector<double> times = TypeKeys();
            (whileTyping ? on : off).insert((whileTyping ? on : off).end(), times.begin(), times.end());
            // Closed so that the next set starts with no list.
            Sci(SCI_AUTOCCANCEL);
        }
    }
    std::printf("keys typed, median per key: off %.3f ms, on %.3f ms, ratio %.2f\n", Median(off), Median(on),
                Median(on) / Median(off));
    // Words that begin like names: the list opens and narrows as they are typed.
    NewLine();
    std::vector<double> words;
    for (int i = 0; i < 20; i++) {
        // The leading blank ends the previous word, so each of the 20 passes starts a new name: 15
        // keys each, 300 in all.
        for (const char ch : std::string(" WM_GENERATED_1")) {
            const auto start = Clock::now();
            SendMessageA(Editor(), WM_CHAR, static_cast<unsigned char>(ch), 1);
            Settle();
            words.push_back(Ms(start));
        }
        Sci(SCI_AUTOCCANCEL);
    }
    std::printf("keys of names with the list opening (%zu keys), median %.3f ms, max %.3f ms\n", words.size(),
                Median(words), *std::max_element(words.begin(), words.end()));
    // The last round left the setting on; this flips it back off.
    SendMessageA(qf::App().shell.mainWindow, WM_COMMAND, IDM_COMPLETEWHILETYPING, 0);
    // Ends the process without leaving the frame's message loop.
    ExitProcess(0);
}
