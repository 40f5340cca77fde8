// Find in Files in the real frame: the dialog and its stored values, the
// result lines in the output window and the jump from one, a search stopped
// by closing the window or by another search, a missing folder, a file that
// cannot be read.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "UiFixture.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"
#include "resources/SearchIds.h"
#include "resources/ToolsIds.h"
#include "search/FindInFiles.h"
#include "settings/SettingsStore.h"
#include "tools/ErrorLine.h"
#include "tools/OutputView.h"

using namespace qftest;
using namespace std::string_literals;
namespace s = qf::settings;

namespace {

constexpr char kOutputCaption[] = "";  // the output window has none
constexpr char kCaption[] = "Find in Files";

// Read from the helper thread while the editor's thread sits in a dialog's loop.
std::string WindowText(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::string ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }
bool ItemChecked(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND dialog, int id, bool on) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Waits until the output holds `wanted`; the text seen last.
std::string WaitForOutput(HWND window, const std::string &wanted, DWORD timeoutMs = 60000) {
    const HWND view = GetDlgItem(window, IDC_OUTPUT_EDIT);
    std::string text;
    WaitUntil([&] { return (text = WindowText(view)).find(wanted) != std::string::npos; }, timeoutMs);
    return text;
}

std::string FullPath(const std::string &path) {
    char full[MAX_PATH * 2] = {};
    GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    return full;
}

// The output's lines, without the time the search took.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const std::size_t time = line.find(" files searched, ");
        if (time != std::string::npos) line = line.substr(0, time) + " files searched, T s)";
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// A file of `size` bytes: one matching line, then zero bytes (past the
// binary probe, so the file is searched to its end, and quick to make).
void MakeLongFile(const std::string &path, long long size) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string head = "match here\r\n" + std::string(9000, 'x') + "\r\n";
    DWORD written = 0;
    WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
}

// Whether the search holds one of the files open (it reads them shared for
// reading only, so a writer is refused meanwhile).
bool AnyFileHeld(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        // Shared with no one: refused while the search holds the file open
        // (it lets writers in, so only an opener that shares nothing is kept out).
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) return true;
            continue;
        }
        CloseHandle(file);
    }
    return false;
}

// Ctrl+Shift+F in the output view as the keyboard gives it: the view reads
// Ctrl and Shift with GetKeyState on its own thread, so this thread shares
// that thread's input state and holds them there while the key is handled.
bool PressControlShiftF(HWND view) {
    const DWORD thread = GetWindowThreadProcessId(view, nullptr);
    if (!AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) return false;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(view, WM_KEYDOWN, 'F', 1);
    PostMessageA(view, WM_KEYUP, 'F', 0xC0000001);
    SettlePostedMessages(view);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    return true;
}

}  // namespace

class FindInFilesTest : public UiTest {
public:
    TempDir dir;
    std::string folder;

    void SetUp() override {
        UiTest::SetUp();
        folder = FullPath(dir.path());
    }

    int CaretLine() { return static_cast<int>(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS))) + 1; }

    // Runs a search from the dialog with these settings and returns the whole
    // output once its summary line is there; the window is closed then.
    std::string Search(const std::string &text, const std::string &where, const std::string &types = "") {
        std::string shown;
        DialogDriver dialog(kCaption, [&](HWND d) {
            SetControlText(d, IDC_FIF_TEXT, text);
            SetControlText(d, IDC_FIF_FOLDER, where);
            if (!types.empty()) SetControlText(d, IDC_FIF_TYPES, types);
            PressButton(d, IDOK);
        });
        DialogDriver output(kOutputCaption, [&](HWND window) {
            shown = WaitForOutput(window, " files searched, ");
            PostMessageA(window, WM_CLOSE, 0, 0);
        }, 60000);
        Command(IDM_FINDINFILES);
        EXPECT_TRUE(dialog.Wait());
        EXPECT_TRUE(output.Wait());
        return shown;
    }
};

TEST_F(FindInFilesTest, DialogSeedsAndStoresItsValues) {
    const std::string source = dir.File("main.asm");
    WriteBytes(source, "    mov hWndMain, eax\r\n");
    qf::OpenFileAtPath(source, qf::FileOrigin::Chosen);
    Pump();
    Sci(SCI_SETSEL, 8, 16);  // "hWndMain"

    struct Seen {
        std::string text, folder, types;
        bool matchCase = true, wholeWord = true, subfolders = false;
    } first, second;
    const auto read = [](HWND d, Seen &seen) {
        seen = {ItemText(d, IDC_FIF_TEXT), ItemText(d, IDC_FIF_FOLDER), ItemText(d, IDC_FIF_TYPES),
                ItemChecked(d, IDC_FIF_MATCHCASE), ItemChecked(d, IDC_FIF_WHOLEWORD),
                ItemChecked(d, IDC_FIF_SUBFOLDERS)};
    };
    std::string shown;
    {
        DialogDriver dialog(kCaption, [&](HWND d) {
            read(d, first);
            SetControlText(d, IDC_FIF_TYPES, "*.asm; *.inc");
            SetChecked(d, IDC_FIF_MATCHCASE, true);
            SetChecked(d, IDC_FIF_WHOLEWORD, true);
            SetChecked(d, IDC_FIF_SUBFOLDERS, false);
            PressButton(d, IDOK);
        });
        DialogDriver output(kOutputCaption, [&](HWND window) {
            shown = WaitForOutput(window, " files searched, ");
            PostMessageA(window, WM_CLOSE, 0, 0);
        }, 60000);
        Command(IDM_FINDINFILES);
        ASSERT_TRUE(dialog.Wait());
        ASSERT_TRUE(output.Wait());
    }
    EXPECT_EQ(first.text, "hWndMain");
    EXPECT_TRUE(qf::SamePathName(first.folder, folder)) << first.folder;
    EXPECT_EQ(first.types, "*.asm;*.inc;*.mac;*.h;*.c;*.cpp;*.rc");
    EXPECT_FALSE(first.matchCase);
    EXPECT_FALSE(first.wholeWord);
    EXPECT_TRUE(first.subfolders);
    EXPECT_EQ(Lines(shown)[0], "Searching for \"hWndMain\" in " + first.folder + " (*.asm; *.inc, match case, whole word)");

    EXPECT_TRUE(qf::SamePathName(qf::SettingsStore::ReadText(qf::SettingsKey, s::kFindInFilesFolder, 32767), folder));
    EXPECT_EQ(qf::SettingsStore::ReadText(qf::SettingsKey, s::kFindInFilesTypes, 1024), "*.asm; *.inc");
    EXPECT_EQ(qf::SettingsStore::ReadNumber(qf::SettingsKey, s::kFindInFilesMatchCase), 1u);
    EXPECT_EQ(qf::SettingsStore::ReadNumber(qf::SettingsKey, s::kFindInFilesWholeWord), 1u);
    EXPECT_EQ(qf::SettingsStore::ValueSize(qf::SettingsKey, s::kFindInFilesSubfolders), 4u);
    EXPECT_EQ(qf::SettingsStore::ReadNumber(qf::SettingsKey, s::kFindInFilesSubfolders), 0u);

    // The next time: the stored choices, and the last text with nothing selected.
    Sci(SCI_SETEMPTYSELECTION, 0);
    DialogDriver again(kCaption, [&](HWND d) {
        read(d, second);
        PressButton(d, IDCANCEL);
    });
    Command(IDM_FINDINFILES);
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(second.text, "hWndMain");
    EXPECT_EQ(second.types, "*.asm; *.inc");
    EXPECT_TRUE(second.matchCase);
    EXPECT_TRUE(second.wholeWord);
    EXPECT_FALSE(second.subfolders);
}

// One line per matching line, in folder order, every encoding and line end;
// version-control folders, binary files and other types are left out. A
// double-click on a line opens its file at that line.
TEST_F(FindInFilesTest, ResultLinesOpenTheirFileAtTheLine) {
    WriteBytes(dir.File("main.asm"), "start:\r\n    mov hWndMain, eax\r\n    ret\r\n");
    WriteBytes(dir.File("mac.asm"), "a\rb\rhwndmain\r");
    WriteBytes(dir.File("data.asm"), "hWndMain\0binary"s);
    WriteBytes(dir.File("notes.txt"), "hWndMain\r\n");
    WriteBytes(dir.File("wide.inc"), "\xFF\xFEx\0\r\0\n\0h\0W\0n\0d\0M\0a\0i\0n\0\r\0\n\0"s);
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    CreateDirectoryA(dir.File(".git").c_str(), nullptr);
    WriteBytes(dir.File(".git\\config.asm"), "hWndMain\r\n");
    const std::string include = dir.File("sub\\win.inc");
    WriteBytes(include, "hWndMain dd 0\nx\n  push hWndMain\n");

    std::string shown;
    DialogDriver dialog(kCaption, [&](HWND d) {
        SetControlText(d, IDC_FIF_TEXT, "hWndMain");
        SetControlText(d, IDC_FIF_FOLDER, dir.path() + "\\");
        PressButton(d, IDOK);
    });
    DialogDriver output(kOutputCaption, [&](HWND window) {
        shown = WaitForOutput(window, " files searched, ");
        // A double-click on the last result line.
        const HWND view = GetDlgItem(window, IDC_OUTPUT_EDIT);
        const std::size_t at = shown.find("win.inc(3)");
        const LRESULT point = SendMessageA(view, EM_POSFROMCHAR, at, 0);
        SendMessageA(view, EM_SETSEL, at, at);
        PostMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        PostMessageA(view, WM_LBUTTONUP, 0, point);
    }, 60000);
    Command(IDM_FINDINFILES);
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(output.Wait());
    const std::vector<std::string> expected = {
        "Searching for \"hWndMain\" in " + folder + " (*.asm;*.inc;*.mac;*.h;*.c;*.cpp;*.rc, subfolders)",
        folder + "\\mac.asm(3): hwndmain",
        folder + "\\main.asm(2):     mov hWndMain, eax",
        folder + "\\wide.inc(2): hWndMain",
        folder + "\\sub\\win.inc(1): hWndMain dd 0",
        folder + "\\sub\\win.inc(3):   push hWndMain",
        "5 matches in 4 files (4 files searched, T s)",
    };
    EXPECT_EQ(Lines(shown), expected);
    EXPECT_TRUE(qf::SamePathName(App().document.filePath, FullPath(include))) << App().document.filePath;
    EXPECT_EQ(CaretLine(), 3);
}

TEST_F(FindInFilesTest, AMissingFolderIsNamedAndTheDialogStays) {
    const std::string missing = dir.File("not-there");
    std::string message;
    bool dialogStayed = false;
    DialogDriver dialog(kCaption, [&](HWND d) {
        SetControlText(d, IDC_FIF_TEXT, "x");
        SetControlText(d, IDC_FIF_FOLDER, missing);
        PressButton(d, IDOK);
    });
    DialogDriver box(kCaption, [&](HWND b) {
        message = MessageBoxText(b);
        const HWND d = GetWindow(b, GW_OWNER);
        PostMessageA(b, WM_COMMAND, IDOK, 0);
        WaitUntilGone(b);
        dialogStayed = IsWindowVisible(d) != FALSE;
        PressButton(d, IDCANCEL);
    });
    Command(IDM_FINDINFILES);
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(message, "The folder \"" + missing + "\" does not exist.");
    EXPECT_TRUE(dialogStayed);
    // Nothing was stored.
    EXPECT_EQ(qf::SettingsStore::ValueSize(qf::SettingsKey, s::kFindInFilesFolder), 0u);
}

// A file another program holds open without sharing is listed after the
// summary with the reason. (Wine runs as root here, so a file's permission
// bits would not keep it from being read.)
TEST_F(FindInFilesTest, AFileThatCannotBeReadIsListedWithTheReason) {
    WriteBytes(dir.File("a.asm"), "find me\r\n");
    const std::string locked = dir.File("locked.asm");
    WriteBytes(locked, "find me\r\n");
    const HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::vector<std::string> lines = Lines(Search("find", dir.path()));
    CloseHandle(held);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], folder + "\\a.asm(1): find me");
    EXPECT_EQ(lines[2], "1 matches in 1 files (1 files searched, T s)");
    const std::string unread = "Not read: " + folder + "\\locked.asm: ";
    EXPECT_EQ(lines[3].substr(0, unread.size()), unread);
    EXPECT_GT(lines[3].size(), unread.size()) << "no reason given";
}

// Closing the window stops a search that is still running, at once: the
// file it was reading is let go; the editor answers meanwhile.
TEST_F(FindInFilesTest, ClosingTheWindowStopsTheSearch) {
    std::vector<std::string> big;
    for (int i = 0; i < 4; ++i) {
        big.push_back(dir.File("big" + std::to_string(i) + ".asm"));
        MakeLongFile(big.back(), 256ll << 20);
    }
    bool stillRunning = false, heldBefore = false, letGo = false;
    double slowestAnswer = 0, closeSeconds = 0;
    DialogDriver dialog(kCaption, [&](HWND d) {
        SetControlText(d, IDC_FIF_TEXT, "match");
        SetControlText(d, IDC_FIF_FOLDER, dir.path());
        PressButton(d, IDOK);
    });
    DialogDriver output(kOutputCaption, [&](HWND window) {
        WaitForOutput(window, "big0.asm(1)");
        for (int i = 0; i < 20; ++i) {
            const auto asked = std::chrono::steady_clock::now();
            DWORD_PTR length = 0;
            SendMessageTimeoutA(App().shell.editorWindow, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length);
            slowestAnswer = std::max(slowestAnswer,
                                     std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
        }
        stillRunning = WindowText(GetDlgItem(window, IDC_OUTPUT_EDIT)).find(" files searched, ") == std::string::npos;
        heldBefore = AnyFileHeld(big);
        const auto closed = std::chrono::steady_clock::now();
        PostMessageA(window, WM_CLOSE, 0, 0);
        // Looks again every few milliseconds: the search tells nothing when it stops.
        const auto deadline = closed + std::chrono::seconds(10);
        while (!(letGo = !AnyFileHeld(big)) && std::chrono::steady_clock::now() < deadline) Sleep(2);
        closeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
    }, 60000);
    Command(IDM_FINDINFILES);
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(output.Wait());
    std::printf("the search stopped %.3f s after the close, the editor's slowest answer %.3f s\n", closeSeconds,
                slowestAnswer);
    EXPECT_TRUE(stillRunning) << "the search had ended before the window was closed";
    EXPECT_TRUE(heldBefore) << "no file was being read";
    EXPECT_TRUE(letGo);
    // The aim is 100 ms; the bound leaves room for a loaded machine.
    EXPECT_LT(closeSeconds, 1.0);
    EXPECT_LT(slowestAnswer, 1.0);
}

// Ctrl+Shift+F in the output window starts another search in its place and
// stops the one that runs.
TEST_F(FindInFilesTest, AnotherSearchTakesThePlaceOfARunningOne) {
    std::vector<std::string> big;
    for (int i = 0; i < 4; ++i) {
        big.push_back(dir.File("big" + std::to_string(i) + ".asm"));
        MakeLongFile(big.back(), 256ll << 20);
    }
    CreateDirectoryA(dir.File("small").c_str(), nullptr);
    WriteBytes(dir.File("small\\small.inc"), "second\r\n");
    bool stillRunning = false, firstLetGo = false, pressed = false;
    std::string second;
    DialogDriver dialog(kCaption, [&](HWND d) {
        SetControlText(d, IDC_FIF_TEXT, "match");
        SetControlText(d, IDC_FIF_FOLDER, dir.path());
        PressButton(d, IDOK);
    });
    DialogDriver output(kOutputCaption, [&](HWND window) {
        WaitForOutput(window, "big0.asm(1)");
        stillRunning = WindowText(GetDlgItem(window, IDC_OUTPUT_EDIT)).find(" files searched, ") == std::string::npos;
        pressed = PressControlShiftF(GetDlgItem(window, IDC_OUTPUT_EDIT));
    }, 60000);
    DialogDriver next(kCaption, [&](HWND d) {
        SetControlText(d, IDC_FIF_TEXT, "second");
        SetControlText(d, IDC_FIF_FOLDER, dir.File("small"));
        PressButton(d, IDOK);
    });
    DialogDriver nextOutput(kOutputCaption, [&](HWND window) {
        second = WaitForOutput(window, " files searched, ");
        firstLetGo = !AnyFileHeld(big);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }, 60000);
    Command(IDM_FINDINFILES);
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(output.Wait());
    ASSERT_TRUE(next.Wait());
    ASSERT_TRUE(nextOutput.Wait());
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(pressed) << "Ctrl and Shift could not be held for the key";
    EXPECT_TRUE(firstLetGo) << "the first search still reads";
    const std::vector<std::string> lines = Lines(second);
    ASSERT_EQ(lines.size(), 3u) << second;
    EXPECT_EQ(lines[1], folder + "\\small\\small.inc(1): second");
}

// A tool still running in the output window is stopped only when the user
// agrees; then the search takes the window.
TEST_F(FindInFilesTest, ARunningToolIsStoppedAfterTheQuestion) {
    std::string helper = ToolHelperPath();
    std::replace(helper.begin(), helper.end(), '/', '\\');
    const std::string command = "\"" + helper + "\" forever";
    ASSERT_TRUE(qf::SettingsStore::WriteBytes(qf::SettingsKey, s::kCommandLine, command.c_str(), command.size() + 1));
    WriteBytes(dir.File("small.inc"), "found\r\n");
    unsigned long tool = 0;
    std::string question, shown;
    DialogDriver toolOutput(kOutputCaption, [&](HWND window) {
        const std::string text = WaitForOutput(window, "tick\r\n");
        std::sscanf(text.c_str(), "pid %lu", &tool);
        const HWND view = GetDlgItem(window, IDC_OUTPUT_EDIT);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_EDIT, qf::kOutputFindInFilesKey),
                     reinterpret_cast<LPARAM>(view));
    }, 60000);
    DialogDriver dialog(kCaption, [&](HWND d) {
        SetControlText(d, IDC_FIF_TEXT, "found");
        SetControlText(d, IDC_FIF_FOLDER, dir.path());
        PressButton(d, IDOK);
    });
    DialogDriver box(kCaption, [&](HWND b) {
        question = MessageBoxText(b);
        PostMessageA(b, WM_COMMAND, IDYES, 0);
    });
    DialogDriver searchOutput(kOutputCaption, [&](HWND window) {
        shown = WaitForOutput(window, " files searched, ");
        PostMessageA(window, WM_CLOSE, 0, 0);
    }, 60000);
    Command(IDM_EXECUTE);
    ASSERT_TRUE(toolOutput.Wait());
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(box.Wait());
    ASSERT_TRUE(searchOutput.Wait());
    EXPECT_EQ(question, "A tool is still running in the output window. Stop it and search?");
    EXPECT_EQ(Lines(shown).at(1), folder + "\\small.inc(1): found");
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, tool);
    // A process already gone cannot be opened any more.
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process, 15000), WAIT_OBJECT_0) << "the tool still runs";
        CloseHandle(process);
    }
    EXPECT_NE(tool, 0u);
}
