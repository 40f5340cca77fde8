// The tool output window (dialog 2001): runs the stored command line as a
// hidden process and shows what it writes, while it writes it. A double-click
// on a message line that names a source position goes there.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AppState.h"
#include "document/FileCommands.h"
#include "core/WindowRefresh.h"
#include "resources/ToolsIds.h"
#include "settings/SettingsStore.h"
#include "tools/ErrorLine.h"
#include "tools/Tools.h"

namespace qf {

namespace {

constexpr int kOutputHeight = 200;
constexpr int kOffsetX = 2;   // from the main window's restored left edge
constexpr int kOffsetY = 44;  // from its top: just under the menu bar
constexpr DWORD kReadSize = 1024;
constexpr UINT kOutputArrived = WM_APP + 1;  // the reader thread has queued output
constexpr UINT kJumpRequested = WM_APP + 2;  // a double-click in the output box
constexpr UINT_PTR kSubclassId = 1;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// What the reader thread and the window share. The thread may outlive the
// window (a process that left the job keeps the pipe open), so it holds its
// own reference and finds the window gone.
struct OutputQueue {
    std::mutex mutex;
    std::string pending;
    HWND window = nullptr;
};

void ReadUntilPipeEnds(HANDLE readEnd, std::shared_ptr<OutputQueue> queue) {
    UniqueHandle owned(readEnd);
    char buffer[kReadSize];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(readEnd, buffer, kReadSize, &read, nullptr)) break;  // every writer has gone
        if (read == 0) continue;
        std::lock_guard<std::mutex> lock(queue->mutex);
        if (!queue->window) break;
        const bool wasEmpty = queue->pending.empty();
        queue->pending.append(buffer, read);
        // One notice per batch: the window takes everything queued at once.
        if (wasEmpty) PostMessageA(queue->window, kOutputArrived, 0, 0);
    }
}

// One run of a command: the process in a job of its own, so that ending the
// run ends everything the tool started too.
class ToolRun {
public:
    ToolRun() = default;
    ToolRun(const ToolRun &) = delete;
    ToolRun &operator=(const ToolRun &) = delete;
    ~ToolRun() { Stop(); }

    std::shared_ptr<OutputQueue> Queue() const { return queue_; }

    // Starts commandLine exactly as stored; shows the error boxes itself.
    void Start(HWND outputWindow, const std::string &commandLine) {
        AppState &app = App();
        SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
            MessageBoxA(outputWindow, kPipeErrorText, kErrorCaption, MB_ICONERROR | MB_OK);
            return;
        }
        UniqueHandle read(readEnd), write(writeEnd);
        // Only the write end goes to the tool.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        // The tool reads from the null device, so one that waits for input ends
        // instead of waiting for ever.
        UniqueHandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, 0, nullptr));

        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        GetStartupInfoA(&startup);
        startup.hStdInput = input.get() == INVALID_HANDLE_VALUE ? nullptr : input.get();
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;

        job_.reset(CreateJobObjectA(nullptr, nullptr));
        if (job_) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        }

        std::vector<char> command(commandLine.begin(), commandLine.end());
        command.push_back('\0');
        PROCESS_INFORMATION process = {};
        // Started suspended so that it is in the job before it can start anything.
        if (commandLine.empty() || !CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                                   nullptr, nullptr, &startup, &process)) {
            MessageBoxA(app.shell.mainWindow, kProcessErrorText, kErrorCaption, MB_ICONERROR | MB_OK);
            job_.reset();
            return;
        }
        process_.reset(process.hProcess);
        UniqueHandle thread(process.hThread);
        if (job_ && !AssignProcessToJobObject(job_.get(), process.hProcess)) job_.reset();
        ResumeThread(process.hThread);
        // The pipe ends when the tool and whatever inherited its output have
        // finished; the editor's own copy of the write end would keep it open.
        write.reset();
        input.reset();

        queue_ = std::make_shared<OutputQueue>();
        queue_->window = outputWindow;
        std::thread(ReadUntilPipeEnds, read.release(), queue_).detach();
    }

    // Ends the tool and every process it started. Output still on its way is
    // dropped.
    void Stop() {
        if (queue_) {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            queue_->window = nullptr;
        }
        if (job_) {
            TerminateJobObject(job_.get(), 1);
            job_.reset();
        } else if (process_) {
            TerminateProcess(process_.get(), 1);
        }
        process_.reset();
    }

private:
    UniqueHandle job_;
    UniqueHandle process_;
    std::shared_ptr<OutputQueue> queue_;
};

struct Jump {
    std::string path;  // full path of an existing file
    int line = 0;
    int column = 0;
};

struct OutputWindow {
    ToolRun run;
    std::optional<Jump> jump;
};

OutputWindow *StateOf(HWND dialog) {
    return reinterpret_cast<OutputWindow *>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Appends text at the end of the box, whatever the caret was moved to.
// Zero bytes would end the text the edit box takes, so they are left out
// rather than cutting the output short.
void AppendOutput(HWND edit, std::string text) {
    std::erase(text, '\0');
    if (text.empty()) return;
    const int length = GetWindowTextLengthA(edit);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string FullPath(const std::string &path) {
    char full[MAX_PATH * 2] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full)) return {};
    return full;
}

bool IsExistingFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The source position named by the line under the caret, when that file exists.
// A relative name is taken against the open document's folder first, then
// against the folder the tool ran in (the editor's own).
std::optional<Jump> JumpFromCaretLine(HWND edit) {
    const LRESULT lineIndex = SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
    const LRESULT start = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(lineIndex), 0);
    const LRESULT length = SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    if (start < 0 || length <= 0) return std::nullopt;
    const WORD capacity = static_cast<WORD>(std::min<LRESULT>(length, 4096));
    std::vector<char> text(static_cast<std::size_t>(capacity) + sizeof(WORD) + 1, '\0');
    std::memcpy(text.data(), &capacity, sizeof(WORD));
    const LRESULT copied = SendMessageA(edit, EM_GETLINE, static_cast<WPARAM>(lineIndex), reinterpret_cast<LPARAM>(text.data()));
    const std::optional<ErrorLocation> location =
        ParseErrorLine(std::string_view(text.data(), static_cast<std::size_t>(std::max<LRESULT>(copied, 0))));
    if (!location) return std::nullopt;

    std::vector<std::string> candidates;
    const std::string &document = App().document.filePath;
    if (!IsRootedPath(location->file) && !document.empty())
        candidates.push_back(ResolveAgainst(FolderOf(document), location->file));
    candidates.push_back(location->file);
    for (const std::string &candidate : candidates) {
        const std::string full = FullPath(candidate);
        if (!full.empty() && IsExistingFile(full)) return Jump{full, location->line, location->column};
    }
    return std::nullopt;
}

// Moves the caret to the line (and column) in the open document, or opens
// the file first through the normal road with its unsaved-changes question.
void GoToSource(const Jump &jump) {
    AppState &app = App();
    const auto isOpen = [&] {
        return !app.document.filePath.empty() && SamePathName(FullPath(app.document.filePath), jump.path);
    };
    if (!isOpen()) {
        if (!AskToSave()) return;
        OpenFileAtPath(jump.path, FileOrigin::Chosen);
        // Not one of the frame's commands: the window shows the new file now.
        RefreshWindowNow();
        if (!isOpen()) return;
    }
    const SciCall &sci = app.sci;
    const int line = std::min(jump.line, sci.LineCount()) - 1;
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, line);
    const sptr_t lineEnd = sci(SCI_GETLINEENDPOSITION, line);
    const sptr_t position = jump.column > 0 ? std::min<sptr_t>(lineStart + jump.column - 1, lineEnd) : lineStart;
    sci(SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    sci(SCI_GOTOPOS, position);
    SetFocus(app.shell.editorWindow);
}

LRESULT CALLBACK OutputEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, OutputEditProc, kSubclassId);
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    // After the box's own handling, which has put the caret on the clicked line.
    if (message == WM_LBUTTONDBLCLK) PostMessageA(GetParent(edit), kJumpRequested, 0, 0);
    return result;
}

void PlaceUnderMenuBar(HWND dialog) {
    const HWND main = App().shell.mainWindow;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    GetWindowPlacement(main, &placement);
    RECT client = {};
    GetClientRect(main, &client);
    const RECT &normal = placement.rcNormalPosition;
    MoveWindow(dialog, normal.left + kOffsetX, normal.top + kOffsetY, client.right, kOutputHeight, TRUE);
    MoveWindow(GetDlgItem(dialog, IDC_OUTPUT_EDIT), 0, 0, client.right - 2, kOutputHeight - 2, TRUE);
}

INT_PTR CALLBACK OutputWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto *state = reinterpret_cast<OutputWindow *>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        PlaceUnderMenuBar(dialog);
        const HWND edit = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
        // A build log of several megabytes is shown whole (0: the largest limit).
        SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
        SendMessageA(edit, EM_SETSEL, 0, 0);
        SetWindowSubclass(edit, OutputEditProc, kSubclassId, 0);
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        state->run.Start(dialog, SettingsStore::ReadTextBytes(SettingsKey, settings::kCommandLine));
        return TRUE;
    }
    case kOutputArrived: {
        const std::shared_ptr<OutputQueue> queue = StateOf(dialog)->run.Queue();
        std::string text;
        if (queue) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            text.swap(queue->pending);
        }
        AppendOutput(GetDlgItem(dialog, IDC_OUTPUT_EDIT), std::move(text));
        return TRUE;
    }
    case kJumpRequested: {
        OutputWindow *state = StateOf(dialog);
        state->jump = JumpFromCaretLine(GetDlgItem(dialog, IDC_OUTPUT_EDIT));
        if (state->jump) {
            state->run.Stop();
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        // No caption: the body drags the window.
        SendMessageA(dialog, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        SetBkColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    }
    case WM_COMMAND:
        // Esc arrives as IDCANCEL.
        if (wParam == IDCANCEL) {
            StateOf(dialog)->run.Stop();
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_CLOSE:
        StateOf(dialog)->run.Stop();
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void RunStoredCommand() {
    AppState &app = App();
    OutputWindow state;
    DialogBoxParamA(app.shell.instance, MAKEINTRESOURCEA(IDD_TOOL_OUTPUT), app.shell.mainWindow, OutputWindowProc,
                    reinterpret_cast<LPARAM>(&state));
    state.run.Stop();
    if (state.jump) GoToSource(*state.jump);
}

}  // namespace qf
