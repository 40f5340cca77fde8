// Running tools: the captured run and its output window, the command line
// builder, the stored program, the shell's Run dialog and the jump from an
// error line to the source.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "UiFixture.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"
#include "resources/ToolsIds.h"
#include "settings/SettingsStore.h"
#include "tools/ErrorLine.h"
#include "tools/Tools.h"

using namespace qftest;
using namespace std::string_literals;
namespace s = qf::settings;

namespace {

std::string HelperPath() {
    std::string path = ToolHelperPath();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void StoreCommandLine(const std::string &command) {
    ASSERT_TRUE(qf::SettingsStore::WriteBytes(qf::SettingsKey, s::kCommandLine, command.c_str(), command.size() + 1));
}

std::string HelperCommand(const std::string &arguments) { return "\"" + HelperPath() + "\" " + arguments; }

// Read from the helper thread while the editor's thread sits in the dialog's loop.
std::string WindowText(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// Waits until done(text) holds for the output box's text, looking again each
// time output is appended; the last text seen.
template <typename Done>
std::string WaitForOutput(HWND dialog, Done done, DWORD timeoutMs = 30000) {
    const HWND edit = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
    std::string text;
    WaitUntil([&] { return done(text = WindowText(edit)); }, timeoutMs);
    return text;
}

// Waits until no tool helper started by this process runs any more.
bool WaitForToolsToEnd(DWORD timeoutMs) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    std::vector<HANDLE> running;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId() || lstrcmpiA(entry.szExeFile, "qf_tool_helper.exe") != 0)
            continue;
        if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) running.push_back(process);
    }
    CloseHandle(snapshot);
    bool ended = true;
    if (!running.empty())
        ended = WaitForMultipleObjects(static_cast<DWORD>(running.size()), running.data(), TRUE, timeoutMs) <
                WAIT_OBJECT_0 + running.size();
    for (HANDLE process : running) CloseHandle(process);
    return ended;
}

// The output window has no caption.
constexpr char kOutputCaption[] = "";

// One argument of the tool helper's `write` mode that stands for these bytes.
std::string WriteArgument(const std::string &bytes) {
    std::string argument = "\"";
    for (char byte : bytes) {
        switch (byte) {
        case '\r': argument += "\\r"; break;
        case '\n': argument += "\\n"; break;
        case '\t': argument += "\\t"; break;
        case '\0': argument += "\\0"; break;
        case '\\': argument += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(byte) >= 0x80) {
                // Bytes past ASCII as \xHH: the command line would take them
                // as characters of the ANSI code page.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
                argument += hex;
            } else {
                argument += byte;
            }
            break;
        }
    }
    return argument + "\"";
}

enum Modifiers : unsigned { kPlain = 0, kShift = 1, kCtrl = 2 };
struct Key {
    UINT key;
    unsigned modifiers = kPlain;
};

// Presses keys in the output view as the keyboard would, through the
// dialog's loop. The view reads Shift and Ctrl with GetKeyState on its own
// thread: while a KeyPresser lives, this thread shares that thread's input
// state and holds them there for each key.
class KeyPresser {
public:
    explicit KeyPresser(HWND view)
        : view_(view), thread_(GetWindowThreadProcessId(view, nullptr)),
          attached_(AttachThreadInput(GetCurrentThreadId(), thread_, TRUE) != FALSE) {}
    ~KeyPresser() {
        Hold(kPlain);
        if (attached_) AttachThreadInput(GetCurrentThreadId(), thread_, FALSE);
    }
    KeyPresser(const KeyPresser &) = delete;
    KeyPresser &operator=(const KeyPresser &) = delete;
    bool Attached() const { return attached_; }

    // Returns once the view has handled the key.
    void Press(const Key &key) {
        Hold(key.modifiers);
        PostMessageA(view_, WM_KEYDOWN, key.key, 1);
        PostMessageA(view_, WM_KEYUP, key.key, 0xC0000001);
        SettlePostedMessages(view_);
        Hold(kPlain);
    }

private:
    static void Hold(unsigned modifiers) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE shift = modifiers & kShift ? 0x80 : 0, control = modifiers & kCtrl ? 0x80 : 0;
        keys[VK_SHIFT] = keys[VK_LSHIFT] = shift;
        keys[VK_CONTROL] = keys[VK_LCONTROL] = control;
        SetKeyboardState(keys);
    }

    HWND view_;
    DWORD thread_;
    bool attached_;
};

std::pair<DWORD, DWORD> Selection(HWND view) {
    DWORD from = 0, to = 0;
    SendMessageA(view, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

// The clipboard's CF_TEXT, or "(no text)".
std::string ClipboardText() {
    std::string text = "(no text)";
    if (!OpenClipboard(nullptr)) return "(clipboard not opened)";
    if (const HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char *bytes = static_cast<const char *>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool SetClipboardText(HWND owner, const std::string &text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    const bool set = SetClipboardData(CF_TEXT, memory) != nullptr;
    if (!set) GlobalFree(memory);
    CloseClipboard();
    return set;
}

}  // namespace

class ToolsTest : public UiTest {
protected:
    // Runs a tool that writes `output` and, once its view shows `shown`, calls
    // eachCase(dialog, view, keys, i) for i from 0 to count - 1, then closes
    // the window. Fails when Shift and Ctrl could not be held for the keys.
    template <typename EachCase>
    void ForEachViewCase(const std::string &output, const std::string &shown, std::size_t count, EachCase eachCase) {
        bool attached = false;
        StoreCommandLine(HelperCommand("write " + WriteArgument(output)));
        DialogDriver window(kOutputCaption, [&](HWND dialog) {
            WaitForOutput(dialog, [&](const std::string &t) { return t == shown; });
            const HWND view = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
            KeyPresser keys(view);
            attached = keys.Attached();
            for (std::size_t i = 0; i < count; ++i) eachCase(dialog, view, keys, i);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        Command(IDM_EXECUTE);
        ASSERT_TRUE(window.Wait());
        ASSERT_TRUE(attached) << "the keys' Shift and Ctrl could not be held";
    }
};

TEST_F(ToolsTest, InterleavedOutputArrivesWholeAndInOrder) {
    constexpr int kLines = 300;  // about 11 KB, many times the 1024-byte reads
    std::string expected;
    for (int i = 1; i <= kLines; ++i) {
        char line[64];
        std::snprintf(line, sizeof(line), "%s line %05d of the interleaved run\r\n", i % 2 ? "out" : "err", i);
        expected += line;
    }
    StoreCommandLine(HelperCommand("interleave " + std::to_string(kLines)));
    std::string shown;
    bool toolEnded = false;
    DialogDriver output(kOutputCaption, [&](HWND dialog) {
        shown = WaitForOutput(dialog, [&](const std::string &text) { return text.size() >= expected.size(); });
        // Anything after the tool's last line shows once the tool has ended
        // and the window has handled what arrived before.
        toolEnded = WaitForToolsToEnd(30000);
        SettlePostedMessages(dialog);
        shown = WindowText(GetDlgItem(dialog, IDC_OUTPUT_EDIT));
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_EXECUTE);
    ASSERT_TRUE(output.Wait());
    EXPECT_TRUE(toolEnded) << "the tool was still running 30 s after its last line";
    EXPECT_EQ(shown, expected);
}

// The output goes through a file in the temporary folder, which is gone once
// the window has closed; where no such file can be made it goes through a
// pipe, and arrives the same.
TEST_F(ToolsTest, OutputArrivesThroughACaptureFileThatIsGoneAfterwardsOrThroughAPipe) {
    char temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathA(sizeof(temp), temp), 0u);
    const auto captureFiles = [&] {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found = {};
        const HANDLE search = FindFirstFileA((std::string(temp) + "qfo*.tmp").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName); while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    };
    constexpr int kLines = 2000;
    std::string expected;
    for (int i = 1; i <= kLines; ++i) {
        char line[64];
        std::snprintf(line, sizeof(line), "%s line %05d of the interleaved run\r\n", i % 2 ? "out" : "err", i);
        expected += line;
    }
    const std::vector<std::string> before = captureFiles();
    struct Case { const char *name; const char *tempFolder; };  // nullptr: the usual one
    const Case cases[] = {{"capture file", nullptr}, {"pipe", "Z:\\no\\such\\temporary\\folder\\"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetEnvironmentVariableA("TMP", c.tempFolder ? c.tempFolder : temp);
        SetEnvironmentVariableA("TEMP", c.tempFolder ? c.tempFolder : temp);
        // While a tool runs, its capture file is there.
        StoreCommandLine(HelperCommand("forever"));
        std::vector<std::string> whileRunning;
        DialogDriver running(kOutputCaption, [&](HWND dialog) {
            WaitForOutput(dialog, [](const std::string &t) { return t.find("tick\r\n") != std::string::npos; });
            whileRunning = captureFiles();
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        Command(IDM_EXECUTE);
        ASSERT_TRUE(running.Wait());
        EXPECT_EQ(whileRunning.size(), before.size() + (c.tempFolder ? 0 : 1));

        StoreCommandLine(HelperCommand("interleave " + std::to_string(kLines)));
        std::string shown;
        DialogDriver output(kOutputCaption, [&](HWND dialog) {
            shown = WaitForOutput(dialog, [&](const std::string &text) { return text.size() >= expected.size(); });
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        Command(IDM_EXECUTE);
        SetEnvironmentVariableA("TMP", temp);
        SetEnvironmentVariableA("TEMP", temp);
        ASSERT_TRUE(output.Wait());
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(WaitForToolsToEnd(30000));
        EXPECT_EQ(captureFiles(), before);
    }
}

// The run lasts until what the tool started has ended too: its output is
// shown, and the wait for it costs the editor next to nothing.
TEST_F(ToolsTest, OutputOfWhatTheToolStartedIsShownAfterTheToolHasEnded) {
    constexpr int kQuietMs = 3000;
    StoreCommandLine(HelperCommand("outlived " + std::to_string(kQuietMs)));
    const auto processorTime = [] {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        const auto seconds = [](FILETIME time) {
            return ((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
        };
        return seconds(kernel) + seconds(user);
    };
    std::string shown;
    double busy = 0, waited = 0;
    DialogDriver output(kOutputCaption, [&](HWND dialog) {
        WaitForOutput(dialog, [](const std::string &t) { return !t.empty(); });
        const double busyBefore = processorTime();
        const auto start = std::chrono::steady_clock::now();
        shown = WaitForOutput(dialog, [](const std::string &t) { return t.find("after") != std::string::npos; });
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        busy = processorTime() - busyBefore;
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_EXECUTE);
    ASSERT_TRUE(output.Wait());
    EXPECT_EQ(shown, "the tool ends\r\nwritten after the tool ended\r\n");
    EXPECT_GT(waited, 0.5);
    EXPECT_LT(busy, waited / 2) << "the editor was busy " << busy << " s of the " << waited << " s it waited";
}

TEST_F(ToolsTest, LongOutputIsShownWhole) {
    constexpr int kLines = 768;  // 63 bytes each: 48 KiB, past an edit box's default limit of about 30000
    std::string expected;
    expected.reserve(kLines * 63u);
    for (int i = 1; i <= kLines; ++i) {
        char line[80];
        std::snprintf(line, sizeof(line), "big %08d ................................................\r\n", i);
        expected += line;
    }
    StoreCommandLine(HelperCommand("big " + std::to_string(kLines)));
    std::string shown;
    double seconds = 0;
    DialogDriver output(kOutputCaption, [&](HWND dialog) {
        const auto start = std::chrono::steady_clock::now();
        const HWND edit = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
        const auto wanted = static_cast<LRESULT>(expected.size());
        WaitUntil([&] { return SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0) >= wanted; }, 120000);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shown = WindowText(edit);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_EXECUTE);
    ASSERT_TRUE(output.Wait());
    std::printf("%zu bytes of tool output shown after %.2f s\n", expected.size(), seconds);
    ASSERT_EQ(shown.size(), expected.size());
    const auto mismatch = std::mismatch(shown.begin(), shown.end(), expected.begin());
    EXPECT_TRUE(mismatch.first == shown.end()) << "first difference at byte " << (mismatch.first - shown.begin());
}

// A tool that writes a lot: the editor keeps answering while the output
// streams in (it is appended in batches, and an append does not cost more as
// the output grows), and all of it is shown.
TEST_F(ToolsTest, TheEditorAnswersWhileALargeOutputStreamsIn) {
    constexpr int kLines = 256 * 1024;  // 63 bytes each: about 16 MB
    constexpr std::size_t kSize = kLines * 63u;
    StoreCommandLine(HelperCommand("big " + std::to_string(kLines)));
    std::string shown;
    double longestWait = 0;  // seconds the editor took to answer, at worst
    bool timedOut = false;
    // Once all is shown, the end is in view.
    bool boxShown = false, endInView = false;
    POINT end = {};
    DialogDriver output(kOutputCaption, [&](HWND dialog) {
        const HWND edit = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        for (;;) {
            const auto asked = std::chrono::steady_clock::now();
            DWORD_PTR length = 0;
            SendMessageTimeoutA(qf::App().shell.editorWindow, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length);
            const auto answered = std::chrono::steady_clock::now();
            longestWait = std::max(longestWait, std::chrono::duration<double>(answered - asked).count());
            // Lines are counted without going through the text; the last line end opens one more.
            DWORD_PTR shownLines = 0;
            SendMessageTimeoutA(edit, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 30000, &shownLines);
            if (shownLines > static_cast<DWORD_PTR>(kLines)) break;
            if (answered > deadline) {
                timedOut = true;
                break;
            }
            Sleep(10);
        }
        shown = WindowText(edit);
        boxShown = IsWindowVisible(edit) != FALSE;
        // The last line's first character, in the box's client area.
        const LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, kSize - 63, 0);
        end = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
        RECT client = {};
        GetClientRect(edit, &client);
        endInView = at != -1 && PtInRect(&client, end);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    }, 30000);
    Command(IDM_EXECUTE);
    ASSERT_TRUE(output.Wait());
    EXPECT_FALSE(timedOut) << shown.size() << " of " << kSize << " bytes shown after 150 s";
    ASSERT_EQ(shown.size(), kSize);
    EXPECT_EQ(shown.substr(0, 13), "big 00000001 ");
    EXPECT_EQ(shown.substr(kSize - 63, 13), "big " + std::to_string(kLines).insert(0, 8 - std::to_string(kLines).size(), '0') + " ");
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(endInView) << "the last line is drawn at " << end.x << ", " << end.y;
    // The aim is a tenth of a second; the bound leaves room for a loaded machine.
    EXPECT_LT(longestWait, 1.0) << "the editor did not answer for " << longestWait << " s";
}

// Hangs in the merged program under Wine (the close does not come back); to be looked at.
TEST_F(ToolsTest, ClosingTheWindowEndsAToolThatNeverEnds) {
    struct Way { const char *name; void (*close)(HWND dialog); };
    const Way ways[] = {
        {"WM_CLOSE", [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }},
        {"Esc", [](HWND dialog) {
             const HWND edit = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
             PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
             PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        SetText("unsaved text the user keeps");
        StoreCommandLine(HelperCommand("forever"));
        bool editorAnswered = false, toolEnded = false, childEnded = false, ticking = false;
        DialogDriver output(kOutputCaption, [&](HWND dialog) {
            const std::string text = WaitForOutput(dialog, [](const std::string &t) {
                return t.find("tick\r\n") != std::string::npos;
            });
            ticking = text.find("tick\r\n") != std::string::npos;
            unsigned long tool = 0, child = 0;
            std::sscanf(text.c_str(), "pid %lu child %lu", &tool, &child);
            HANDLE toolProcess = OpenProcess(SYNCHRONIZE, FALSE, tool);
            HANDLE childProcess = OpenProcess(SYNCHRONIZE, FALSE, child);
            // The editor keeps answering while the tool runs.
            DWORD_PTR length = 0;
            editorAnswered = SendMessageTimeoutA(qf::App().shell.editorWindow, WM_GETTEXTLENGTH, 0, 0,
                                                 SMTO_ABORTIFHUNG, 10000, &length) != 0 &&
                             length == 27;
            way.close(dialog);
            // Waits on the processes' ends; the time is only a margin for a loaded machine.
            toolEnded = toolProcess && WaitForSingleObject(toolProcess, 15000) == WAIT_OBJECT_0;
            childEnded = childProcess && WaitForSingleObject(childProcess, 15000) == WAIT_OBJECT_0;
            if (toolProcess) CloseHandle(toolProcess);
            if (childProcess) CloseHandle(childProcess);
        });
        Command(IDM_EXECUTE);
        ASSERT_TRUE(output.Wait());
        EXPECT_TRUE(ticking);
        EXPECT_TRUE(editorAnswered);
        EXPECT_TRUE(toolEnded);
        EXPECT_TRUE(childEnded);
        EXPECT_EQ(Text(), "unsaved text the user keeps");
    }
}

TEST_F(ToolsTest, AToolThatReadsInputEnds) {
    StoreCommandLine(HelperCommand("stdin"));
    std::string shown;
    DialogDriver output(kOutputCaption, [&](HWND dialog) {
        shown = WaitForOutput(dialog, [](const std::string &t) { return !t.empty(); });
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_EXECUTE);
    ASSERT_TRUE(output.Wait());
    EXPECT_EQ(shown, "stdin ended after 0 bytes\r\n");
}

// The view's keys, from a known output: each case sets a selection, presses
// keys and reads the selection back.
TEST_F(ToolsTest, OutputViewKeysMoveTheCaretAndShiftExtendsTheSelection) {
    // Lines start at 0, 7, 20 and 22; the line ends are CR LF, CR LF, a lone LF and none.
    // In the second line, byte 8 ('b') is at column 8, after the tab.
    const std::string output = "alpha\r\n\tbeta gamma\r\nz\nlast";
    const DWORD kLength = 26;
    struct Case {
        const char *name;
        DWORD anchor, caret;  // set first
        std::vector<Key> keys;
        std::pair<DWORD, DWORD> expected;
    };
    const Case cases[] = {
        {"Ctrl+End", 0, 0, {{VK_END, kCtrl}}, {kLength, kLength}},
        {"Ctrl+Home", 15, 15, {{VK_HOME, kCtrl}}, {0, 0}},
        {"Home", 12, 12, {{VK_HOME}}, {7, 7}},
        {"End stops before CR LF", 8, 8, {{VK_END}}, {18, 18}},
        {"End stops before a lone LF", 20, 20, {{VK_END}}, {21, 21}},
        {"Left from a line start goes before CR LF", 7, 7, {{VK_LEFT}}, {5, 5}},
        {"Right at a line's end goes past CR LF", 5, 5, {{VK_RIGHT}}, {7, 7}},
        {"Right at a line's end goes past a lone LF", 21, 21, {{VK_RIGHT}}, {22, 22}},
        {"Up to a shorter line stops at its end", 10, 10, {{VK_UP}}, {5, 5}},
        {"Up and Down again keep the column", 10, 10, {{VK_UP}, {VK_DOWN}}, {10, 10}},
        {"Down to a shorter line stops before its LF", 16, 16, {{VK_DOWN}}, {21, 21}},
        {"PgDn keeps the column", 2, 2, {{VK_NEXT}}, {24, 24}},
        {"PgUp", 24, 24, {{VK_PRIOR}}, {2, 2}},
        {"Shift+End", 9, 9, {{VK_END, kShift}}, {9, 18}},
        {"Shift+Home", 12, 12, {{VK_HOME, kShift}}, {7, 12}},
        {"Shift+Left twice across CR LF", 8, 8, {{VK_LEFT, kShift}, {VK_LEFT, kShift}}, {5, 8}},
        {"Shift+Down", 0, 0, {{VK_DOWN, kShift}}, {0, 7}},
        {"Shift+Ctrl+Home", 18, 18, {{VK_HOME, kShift | kCtrl}}, {0, 18}},
        {"Ctrl+A", 12, 12, {{'A', kCtrl}}, {0, kLength}},
        {"a key without Shift ends the selection", 0, kLength, {{VK_HOME}}, {22, 22}},
    };
    constexpr std::pair<DWORD, DWORD> kNotSeen = {~0u, ~0u};
    std::vector<std::pair<DWORD, DWORD>> seen(std::size(cases), kNotSeen);
    const auto pressCase = [&](HWND, HWND view, KeyPresser &keys, std::size_t i) {
        SendMessageA(view, EM_SETSEL, cases[i].anchor, cases[i].caret);
        for (const Key &key : cases[i].keys) keys.Press(key);
        seen[i] = Selection(view);
    };
    ASSERT_NO_FATAL_FAILURE(ForEachViewCase(output, output, std::size(cases), pressCase));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(seen[i], cases[i].expected) << cases[i].name;
}

// Copying puts the selected text on the clipboard without the output's zero
// bytes; with nothing selected the clipboard keeps what it had.
TEST_F(ToolsTest, OutputViewCopiesTheSelectionWithoutZeroBytes) {
    const std::string output = "one\0 two\r\n\tthree\r\n"s;  // 18 bytes, the zero at 3
    const std::string text = "one two\r\n\tthree\r\n";
    struct Case {
        const char *name;
        int anchor, caret;  // set first; -1: the end
        std::vector<Key> keys;
        bool wmCopy;  // then WM_COPY
        std::string expected;
    };
    const Case cases[] = {
        {"everything, WM_COPY", 0, -1, {}, true, text},
        {"Ctrl+A, Ctrl+C", 5, 5, {{'A', kCtrl}, {'C', kCtrl}}, false, text},
        {"a part over the zero byte and a line end, Ctrl+Insert", 2, 12, {{VK_INSERT, kCtrl}}, false, "e two\r\n\tt"},
        {"a part chosen with Shift to the left, Ctrl+C", 10, 10,
         {{VK_LEFT, kShift}, {VK_LEFT, kShift}, {'C', kCtrl}}, false, "o\r\n"},
        {"nothing selected, Ctrl+C", 4, 4, {{'C', kCtrl}}, false, "kept"},
    };
    std::vector<std::string> copied(std::size(cases), "(not run)");
    const auto copyCase = [&](HWND dialog, HWND view, KeyPresser &keys, std::size_t i) {
        // What a copy that does nothing leaves.
        if (!SetClipboardText(dialog, "kept")) {
            copied[i] = "(the clipboard could not be set beforehand)";
            return;
        }
        SendMessageA(view, EM_SETSEL, cases[i].anchor, cases[i].caret);
        for (const Key &key : cases[i].keys) keys.Press(key);
        if (cases[i].wmCopy) SendMessageA(view, WM_COPY, 0, 0);
        copied[i] = ClipboardText();
    };
    ASSERT_NO_FATAL_FAILURE(ForEachViewCase(output, text, std::size(cases), copyCase));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(copied[i], cases[i].expected) << cases[i].name;
}

// The view's text is the output without its zero bytes, tabs kept as they
// are; a short buffer takes as much of that text as fits.
TEST_F(ToolsTest, OutputViewTextLeavesZeroBytesOutAndKeepsTabs) {
    const std::string output = "a\0b\tc\r\n\0\0end\r\n"s;
    const std::string text = "ab\tc\r\nend\r\n";
    const std::size_t buffers[] = {text.size() + 1, text.size() + 8, 1, 4, 7, 8};
    LRESULT length = -1;
    struct Got {
        LRESULT copied = -1;
        std::string buffer;
    };
    std::vector<Got> got(std::size(buffers));
    StoreCommandLine(HelperCommand("write " + WriteArgument(output)));
    DialogDriver window(kOutputCaption, [&](HWND dialog) {
        // Waits for the whole output: its last bytes are a line end.
        const HWND view = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
        WaitUntil([&] { return SendMessageA(view, EM_GETLINECOUNT, 0, 0) == 3; }, 30000);
        length = SendMessageA(view, WM_GETTEXTLENGTH, 0, 0);
        for (std::size_t i = 0; i < std::size(buffers); ++i) {
            // Marked past the buffer, to see that nothing is written there.
            got[i].buffer.assign(buffers[i] + 4, '#');
            got[i].copied = SendMessageA(view, WM_GETTEXT, buffers[i], reinterpret_cast<LPARAM>(got[i].buffer.data()));
        }
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_EXECUTE);
    ASSERT_TRUE(window.Wait());
    EXPECT_EQ(length, static_cast<LRESULT>(text.size()));
    for (std::size_t i = 0; i < std::size(buffers); ++i) {
        SCOPED_TRACE("a buffer of " + std::to_string(buffers[i]) + " bytes");
        const std::size_t fits = std::min(text.size(), buffers[i] - 1);
        EXPECT_EQ(got[i].copied, static_cast<LRESULT>(fits));
        EXPECT_EQ(got[i].buffer, text.substr(0, fits) + '\0' + std::string(buffers[i] + 3 - fits, '#'));
    }
}

// While a tool still writes, more output leaves a caret or selection the user
// has moved away from the end where it is, and keeps a caret at the end at
// the end, with the last line in view.
TEST_F(ToolsTest, OutputViewFollowsTheEndOnlyWhileTheCaretIsThere) {
    const std::string first = "first\r\nsecond\r\n";
    std::string more;
    for (int i = 1; i <= 40; ++i) more += "more line " + std::to_string(i) + "\r\n";  // more than a screen
    const std::string all = first + more;
    const auto firstEnd = static_cast<DWORD>(first.size()), end = static_cast<DWORD>(all.size());
    const auto lines = static_cast<int>(std::count(all.begin(), all.end(), '\n')) + 1;  // the last line end opens one more
    struct Case {
        const char *name;
        std::pair<DWORD, DWORD> set;  // anchor, caret: once the first part is shown
        std::pair<DWORD, DWORD> expected;
        bool endInView;
    };
    const Case cases[] = {
        {"caret at the start", {0, 0}, {0, 0}, false},
        {"a selection up to the end", {0, firstEnd}, {0, firstEnd}, false},
        {"caret at the end", {firstEnd, firstEnd}, {end, end}, true},
    };
    const std::string eventName = "QfToolEvent" + std::to_string(GetCurrentProcessId());
    const HANDLE nextPart = CreateEventA(nullptr, FALSE, FALSE, eventName.c_str());
    ASSERT_NE(nextPart, nullptr);
    SetEnvironmentVariableA("QF_TOOL_EVENT", eventName.c_str());
    StoreCommandLine(HelperCommand("write " + WriteArgument(first) + " " + WriteArgument(more)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<DWORD, DWORD> selection = {~0u, ~0u};
        bool allShown = false;
        LRESULT firstVisible = -1, endAt = -1;
        RECT client = {};
        DialogDriver window(kOutputCaption, [&](HWND dialog) {
            const HWND view = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
            WaitForOutput(dialog, [&](const std::string &t) { return t == first; });
            SendMessageA(view, EM_SETSEL, c.set.first, c.set.second);
            SetEvent(nextPart);
            // Until the screen has caught up with all the output, which sets
            // the scroll bar to take every line. (The text alone can be
            // there up to a tenth of a second before the screen follows.)
            allShown = WaitUntil([&] {
                SCROLLINFO bar = {sizeof(bar), SIF_RANGE};
                return GetScrollInfo(view, SB_VERT, &bar) && bar.nMax == lines - 1;
            }, 30000);
            selection = Selection(view);
            firstVisible = SendMessageA(view, EM_GETFIRSTVISIBLELINE, 0, 0);
            endAt = SendMessageA(view, EM_POSFROMCHAR, end, 0);
            GetClientRect(view, &client);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        Command(IDM_EXECUTE);
        ASSERT_TRUE(window.Wait());
        EXPECT_TRUE(allShown);
        EXPECT_EQ(selection, c.expected);
        const POINT endPoint = {static_cast<short>(LOWORD(endAt)), static_cast<short>(HIWORD(endAt))};
        if (c.endInView) {
            EXPECT_TRUE(endAt != -1 && PtInRect(&client, endPoint)) << "the end is drawn at " << endPoint.y;
        } else {
            EXPECT_EQ(firstVisible, 0);
        }
    }
    SetEnvironmentVariableA("QF_TOOL_EVENT", nullptr);
    CloseHandle(nextPart);
}

// The error box opens while the output window is still being made; each of
// the two boxes has its own driver.
TEST_F(ToolsTest, CommandsThatCannotStartSayWhy) {
    struct Case { const char *name; const char *stored; };  // nullptr: nothing stored
    const Case cases[] = {
        {"nothing stored", nullptr},
        {"missing program", "Z:\\no\\such\\folder\\assembler.exe /c x.asm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar");
        if (c.stored) StoreCommandLine(c.stored);
        DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
        std::string shown = "not seen";
        DialogDriver output(kOutputCaption, [&](HWND dialog) {
            shown = WindowText(GetDlgItem(dialog, IDC_OUTPUT_EDIT));
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        Command(IDM_EXECUTE);
        ASSERT_TRUE(error.Wait());
        EXPECT_EQ(error.Text(), qf::kProcessErrorText);
        ASSERT_TRUE(output.Wait());
        EXPECT_EQ(shown, "");
    }
}

TEST_F(ToolsTest, BuilderStoresOnlyANonEmptyCommandLine) {
    StoreCommandLine("old command");
    std::string shownAtStart;
    bool openAfterEmptyEnter = false, closedAfterEnter = false;
    RECT editInClient = {}, client = {};
    DialogDriver builder("Command Line Builder", [&](HWND dialog) {
        shownAtStart = WindowText(GetDlgItem(dialog, IDC_BUILDER_EDIT));
        // The edit box fills the client area below the 60-pixel band, at any size.
        SetWindowPos(dialog, nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER);
        SettlePostedMessages(dialog);
        const HWND edit = GetDlgItem(dialog, IDC_BUILDER_EDIT);
        GetClientRect(dialog, &client);
        GetWindowRect(edit, &editInClient);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&editInClient), 2);

        SetControlText(dialog, IDC_BUILDER_EDIT, "");
        PressButton(dialog, IDC_BUILDER_ENTER);
        SettlePostedMessages(dialog);  // the press has been handled
        openAfterEmptyEnter = IsWindow(dialog) && IsWindowVisible(dialog);
        SetControlText(dialog, IDC_BUILDER_EDIT, "ml /c /coff hello.asm\r\nsecond line");
        PressButton(dialog, IDC_BUILDER_ENTER);
        closedAfterEnter = WaitUntilGone(dialog);
    });
    Command(IDM_COMMANDLINE);
    ASSERT_TRUE(builder.Wait());
    EXPECT_EQ(shownAtStart, "old command");
    EXPECT_TRUE(openAfterEmptyEnter);
    EXPECT_TRUE(closedAfterEnter);
    EXPECT_EQ(editInClient.top, 60);
    EXPECT_EQ(editInClient.left, 0);
    EXPECT_EQ(editInClient.right, client.right);
    EXPECT_EQ(editInClient.bottom, client.bottom);
    const std::string expected = "ml /c /coff hello.asm\r\nsecond line";
    EXPECT_EQ(qf::SettingsStore::ValueSize(qf::SettingsKey, s::kCommandLine), expected.size() + 1);
    EXPECT_EQ(qf::SettingsStore::ReadTextBytes(qf::SettingsKey, s::kCommandLine), expected);
}

// A builder whose command line cannot be stored says so and stays open with
// the text typed, to try again.
TEST_F(ToolsTest, BuilderThatCannotStoreSaysSoAndKeepsTheText) {
    ASSERT_TRUE(MakeSettingsUnwritable());
    const std::string typed = "ml /c /coff hello.asm";
    std::string message, textAfterwards;
    bool stayedOpen = false;
    DialogDriver builder("Command Line Builder", [&](HWND dialog) {
        SetControlText(dialog, IDC_BUILDER_EDIT, typed);
        PressButton(dialog, IDC_BUILDER_ENTER);
    });
    DialogDriver error("Error", [&](HWND box) {
        const HWND dialog = AnswerMessageBox(box, message);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        textAfterwards = WindowText(GetDlgItem(dialog, IDC_BUILDER_EDIT));
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_COMMANDLINE);
    ASSERT_TRUE(builder.Wait());
    ASSERT_TRUE(error.Wait());
    EXPECT_EQ(message, "The command line could not be stored.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(textAfterwards, typed);
    EXPECT_EQ(qf::SettingsStore::ValueSize(qf::SettingsKey, s::kCommandLine), 0u);
}

TEST_F(ToolsTest, BuilderClosedWithoutEnterStoresNothing) {
    DialogDriver builder("Command Line Builder", [&](HWND dialog) {
        SetControlText(dialog, IDC_BUILDER_EDIT, "typed but not entered");
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_COMMANDLINE);
    ASSERT_TRUE(builder.Wait());
    EXPECT_EQ(qf::SettingsStore::ValueSize(qf::SettingsKey, s::kCommandLine), 0u);
}

// Hangs in the merged program under Wine at the Open dialog; to be looked at.
TEST_F(ToolsTest, SelectedProgramStartsInItsOwnFolder) {
    TempDir dir;
    const std::string marker = dir.File("folder.txt");
    SetEnvironmentVariableA("QF_TOOL_MARKER", marker.c_str());
    SetText("the document");
    DialogDriver open("Open", [&](HWND dialog) { ChooseFileInDialog(dialog, HelperPath()); });
    Command(IDM_PROGRAM_SELECT);
    ASSERT_TRUE(open.Wait());
    EXPECT_EQ(qf::SettingsStore::ValueSize(qf::SettingsKey, s::kProgramName), s::kProgramNameSize);
    const std::string stored = qf::SettingsStore::ReadTextBytes(qf::SettingsKey, s::kProgramName);
    EXPECT_TRUE(qf::SamePathName(stored, HelperPath())) << stored;
    EXPECT_EQ(App().document.filePath, "");  // the document's own path is untouched

    // The program writes the marker on its own; the folder's change notices say when.
    const HANDLE change = FindFirstChangeNotificationA(dir.path().c_str(), FALSE,
                                                       FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    ASSERT_NE(change, INVALID_HANDLE_VALUE);
    Command(IDM_PROGRAM_RUN);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (ReadBytes(marker).empty() && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (WaitForSingleObject(change, static_cast<DWORD>(std::max<long long>(left.count(), 0))) != WAIT_OBJECT_0) break;
        FindNextChangeNotification(change);
    }
    FindCloseChangeNotification(change);
    const std::string folder = ReadBytes(marker);
    ASSERT_FALSE(folder.empty()) << "the stored program wrote no marker within 15 s";
    EXPECT_TRUE(qf::SamePathName(folder, qf::FolderOf(HelperPath()))) << folder;
    SetEnvironmentVariableA("QF_TOOL_MARKER", nullptr);
}

TEST_F(ToolsTest, AStoredProgramThatCannotStartIsNamed) {
    char path[s::kProgramNameSize] = "Z:\\no\\such\\folder\\hex.exe";
    ASSERT_TRUE(qf::SettingsStore::WriteBytes(qf::SettingsKey, s::kProgramName, path, sizeof(path)));
    DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
    Command(IDM_PROGRAM_RUN);
    ASSERT_TRUE(error.Wait());
    EXPECT_NE(error.Text().find("\"Z:\\no\\such\\folder\\hex.exe\""), std::string::npos) << error.Text();
}

TEST_F(ToolsTest, ShellRunDialogIsOwnedByTheMainWindow) {
    HWND owner = nullptr;
    DialogDriver run("Run", [&](HWND dialog) {
        owner = GetWindow(dialog, GW_OWNER);
        PressButton(dialog, IDCANCEL);
    });
    Command(IDM_SHELLRUN);
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(owner, Frame());
}

class ErrorLineJumpTest : public UiTest {
public:
    TempDir dir;
    std::string source;
    std::string shown;  // the tool's output, for failure messages

    void SetUp() override {
        UiTest::SetUp();
        source = dir.File("prog.asm");
        std::string text;
        for (int i = 1; i <= 40; ++i) text += "    mov eax, " + std::to_string(i) + "\r\n";
        WriteBytes(source, text);
    }

    // Runs a tool that prints message, then double-clicks its first line.
    // Returns whether the output window was still open afterwards.
    bool DoubleClickOn(const std::string &message, DialogDriver *afterwards = nullptr) {
        return DoubleClickInOutput("echo " + message, 3, afterwards);
    }

    // Runs the helper with these arguments, then double-clicks at byte `at`
    // of its output.
    bool DoubleClickInOutput(const std::string &arguments, int at, DialogDriver *afterwards = nullptr) {
        StoreCommandLine(HelperCommand(arguments));
        bool stillOpen = true;
        shown.clear();
        DialogDriver output(kOutputCaption, [&](HWND dialog) {
            shown = WaitForOutput(dialog, [](const std::string &t) { return !t.empty(); });
            const HWND edit = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
            // The caret on the first line, then the double-click there.
            const LRESULT point = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(at), 0);
            SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(at), at);
            PostMessageA(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            PostMessageA(edit, WM_LBUTTONUP, 0, point);
            SettlePostedMessages(dialog);  // the click has been handled and has asked for the jump
            SettlePostedMessages(dialog);  // the jump has been handled
            stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            if (stillOpen) PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        Command(IDM_EXECUTE);
        EXPECT_TRUE(output.Wait());
        if (afterwards) {
            EXPECT_TRUE(afterwards->Wait());
        }
        return stillOpen;
    }

    int CaretLine() { return static_cast<int>(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS))) + 1; }
    int CaretColumn() { return static_cast<int>(Sci(SCI_GETCOLUMN, Sci(SCI_GETCURRENTPOS))) + 1; }
};

TEST_F(ErrorLineJumpTest, RelativeNameInTheOpenDocumentMovesTheCaret) {
    qf::OpenFileAtPath(source, qf::FileOrigin::Chosen);
    Pump();
    EXPECT_FALSE(DoubleClickOn("prog.asm(17) : error A2008: syntax error : mov"));
    EXPECT_TRUE(qf::SamePathName(App().document.filePath, source));
    EXPECT_EQ(CaretLine(), 17);
}

TEST_F(ErrorLineJumpTest, AnotherFileIsOpenedAfterTheQuestion) {
    SetText("scratch text");
    App().document.modified = true;
    DialogDriver question(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDNO); });
    // GCC's form, full path, with a column.
    EXPECT_FALSE(DoubleClickOn(source + ":23:5: error: unknown mnemonic", &question)) << shown;
    EXPECT_TRUE(qf::SamePathName(App().document.filePath, source)) << App().document.filePath;
    EXPECT_EQ(CaretLine(), 23);
    EXPECT_EQ(CaretColumn(), 5);
}

TEST_F(ErrorLineJumpTest, ALineNamingNoExistingFileDoesNothing) {
    SetText("kept");
    EXPECT_TRUE(DoubleClickOn(dir.File("missing.asm") + "(3) : error A2008: syntax error"));
    EXPECT_EQ(Text(), "kept");
    EXPECT_EQ(App().document.filePath, "");
}

// A tool may name a file in UTF-8 or in the ANSI code page: either reading
// of the line's bytes that names an existing file is taken. Output whose
// lines end in a lone CR is cut into lines all the same.
TEST_F(ErrorLineJumpTest, AFileNamedInUtf8OrInTheAnsiCodePageAndCarriageReturnLines) {
    // "café.asm" beside the program, made under its wide name.
    const std::wstring folder(dir.path().begin(), dir.path().end());
    const HANDLE file = CreateFileW((folder + L"\\caf\u00E9.asm").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                    nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string cafe = "cafe1\r\ncafe2\r\ncafe3\r\n";
    DWORD written = 0;
    WriteFile(file, cafe.data(), static_cast<DWORD>(cafe.size()), &written, nullptr);
    CloseHandle(file);
    char ansiName[16] = {};
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"caf\u00E9", -1, ansiName, sizeof ansiName, nullptr, &lossy);

    const struct {
        const char *what;
        std::string output;  // bytes the tool writes
        int at;              // where the double-click goes
        int line;
        std::string text;    // the document's text afterwards
    } cases[] = {
        {"UTF-8 name", "caf\xC3\xA9.asm(2): error A2008: syntax error\r\n", 3, 2, cafe},
        {"ANSI name", std::string(ansiName) + ".asm(3): error A2008: syntax error\r\n", 3, 3, cafe},
        {"lines ended by CR alone", "Assembling: prog.asm\rprog.asm(17) : error A2008: syntax error\rdone\r", 23, 17,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "ANSI name" && lossy) continue;  // no é in this code page
        qf::OpenFileAtPath(source, qf::FileOrigin::Chosen);
        Pump();
        const std::string sourceText = Text();
        EXPECT_FALSE(DoubleClickInOutput("write " + WriteArgument(c.output), c.at)) << shown;
        EXPECT_EQ(Text(), c.text.empty() ? sourceText : c.text);
        EXPECT_EQ(CaretLine(), c.line);
    }
}
