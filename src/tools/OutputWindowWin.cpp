// The tool output window (dialog 2001): runs the stored command line as a
// hidden process and shows what it writes, while it writes it, or shows what
// a job (Find in Files) writes from a thread of its own. A double-click on a
// message line that names a source position goes there.
//
// The tool writes into a capture file (a pipe when none can be made); a
// reader thread follows it and finds where its lines start, and the window's
// view takes those on a timer and draws the lines it shows from the file. So
// a flood of output costs the window eight bytes a line and the editor keeps
// answering throughout.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Scintilla.h"
#include "core/AppState.h"
#include "core/Dialog.h"
#include "core/Handles.h"
#include "core/WindowDpi.h"
#include "document/FileCommands.h"
#include "core/WindowRefresh.h"
#include "resources/ToolsIds.h"
#include "search/FindInFiles.h"
#include "search/Navigation.h"
#include "settings/SettingsStore.h"
#include "core/WideText.h"
#include "tools/ErrorLine.h"
#include "tools/OutputLines.h"
#include "tools/OutputView.h"
#include "tools/OutputWindow.h"
#include "tools/Tools.h"

namespace qf {

namespace {

constexpr int kOutputHeight = 200;
constexpr int kOffsetX = 2;   // from the main window's restored left edge
constexpr int kOffsetY = 44;  // from its top: just under the menu bar
constexpr DWORD kReadSize = 1024 * 1024;
// A pipe as large as a read: a tool writing in big blocks is not stopped
// every few kilobytes to wait for the reader.
constexpr DWORD kPipeSize = kReadSize;
// How often the reader looks again at a capture file it has read to its end:
// often while output comes, less often once the tool has been quiet a while.
constexpr DWORD kFollowIntervalMs = 5;
constexpr DWORD kQuietFollowIntervalMs = 50;
constexpr int kQuietAfterLooks = 20;
// A capture file only where the temporary folder has this much room to spare:
// a tool's output must never be what fills a disk.
constexpr ULONGLONG kLeastFreeTempBytes = 1ull << 30;
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT kShowIntervalMs = 20;
// How long closing the window waits for a stopped job's thread. A job looks at
// its stop flag between two blocks it reads, so it ends well inside this.
constexpr DWORD kJobEndWaitMs = 5000;
constexpr char kStopToolText[] = "A tool is still running in the output window. Stop it and search?";

// What the reader thread and the window share. The thread may outlive the
// window (a process that left the job keeps the pipe open), so it holds its
// own reference and finds the window gone.
struct OutputQueue {
    std::mutex mutex;
    std::vector<std::uint64_t> starts;  // lines found since the window last looked
    std::uint64_t length = 0;           // bytes the reader has gone through
    std::uint64_t zeros = 0;
    int widest = 0;
    HWND window = nullptr;
    bool ended = false;  // nothing more will come
};

// Where the tool's output is read from. A capture file is read as it grows,
// until every process of the run has ended; a pipe until every writer has
// closed it, keeping what it reads in memory.
struct OutputSource {
    std::shared_ptr<FileOutputStore> file;
    HandleOwner pipe;
    std::shared_ptr<MemoryOutputStore> memory;
    // The run's job and first process, the reader's own handles: whether
    // anything of the run is still running.
    HandleOwner job;
    HandleOwner process;

    bool RunHasEnded() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        if (job && QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                             sizeof(accounting), nullptr))
            return accounting.ActiveProcesses == 0;
        return !process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    }

    // The next bytes of output, at `offset` in a file: 0 when none have
    // come yet, -1 once nothing more can be read (every writer of a pipe
    // has gone).
    long long Read(std::uint64_t offset, char *buffer, DWORD size) {
        if (file) return file->ReadAt(offset, buffer, size);
        DWORD read = 0;
        if (!ReadFile(pipe.get(), buffer, size, &read, nullptr)) return -1;
        memory->Append(std::string_view(buffer, read));
        return read;
    }
};

void ReadUntilOutputEnds(OutputSource source, std::shared_ptr<OutputQueue> queue) {
    std::vector<char> buffer(kReadSize);
    LineScanner scanner(kOutputTabWidth);
    std::vector<std::uint64_t> starts;
    bool runEnded = false;
    int emptyLooks = 0;
    for (;;) {
        const long long read = source.Read(scanner.Scanned(), buffer.data(), kReadSize);
        if (read < 0) break;  // every writer has gone
        if (read == 0) {
            if (!source.file) continue;
            // At the end of the file: once the run has ended, one more read
            // takes what was written before that.
            if (runEnded) break;
            runEnded = source.RunHasEnded();
            // (A wait on the first process would return at once once it has
            // ended while what it started still runs.)
            if (!runEnded) Sleep(++emptyLooks < kQuietAfterLooks ? kFollowIntervalMs : kQuietFollowIntervalMs);
            continue;
        }
        emptyLooks = 0;
        starts.clear();
        scanner.Scan(std::string_view(buffer.data(), static_cast<std::size_t>(read)), starts);
        std::lock_guard<std::mutex> lock(queue->mutex);
        if (!queue->window) break;
        queue->starts.insert(queue->starts.end(), starts.begin(), starts.end());
        queue->length = scanner.Scanned();
        queue->zeros = scanner.Zeros();
        queue->widest = scanner.Widest();
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->ended = true;
}

// A file in the temporary folder for the tool to write its output into: a
// tool writes into a file as fast as to disk, where a pipe holds it to the
// pace of its reader. The file is gone once the reading end is closed (or the
// editor has ended), whatever still writes into it.
bool MakeCaptureFile(SECURITY_ATTRIBUTES &inheritable, HandleOwner &read, HandleOwner &write) {
    char folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof(folder), folder);
    ULARGE_INTEGER free = {};
    if (length == 0 || length >= sizeof(folder) || !GetDiskFreeSpaceExA(folder, &free, nullptr, nullptr) ||
        free.QuadPart < kLeastFreeTempBytes)
        return false;
    char path[MAX_PATH] = {};
    if (!GetTempFileNameA(folder, "qfo", 0, path)) return false;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    read.reset(CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!read) {
        DeleteFileA(path);
        return false;
    }
    write.reset(CreateFileA(path, GENERIC_WRITE, kShareAll, &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY,
                            nullptr));
    if (!write) {
        read.reset();
        return false;
    }
    return true;
}

// The reader's own copy of a handle, or none.
HandleOwner CopyOf(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!handle || !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS))
        return {};
    return HandleOwner(copy);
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
    // Where the output is kept, or none when nothing was started.
    std::shared_ptr<OutputStore> Start(HWND outputWindow, const std::string &commandLine) {
        AppState &app = App();
        SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
        OutputSource source;
        HandleOwner read, write;
        // A pipe when no capture file can be made (the temporary folder is
        // missing, not writable or short of room).
        if (MakeCaptureFile(inheritable, read, write)) {
            source.file = std::make_shared<FileOutputStore>(read.release());
        } else {
            HANDLE readEnd = nullptr, writeEnd = nullptr;
            if (!CreatePipe(&readEnd, &writeEnd, &inheritable, kPipeSize)) {
                MessageBoxA(outputWindow, kPipeErrorText, kErrorCaption, MB_ICONERROR | MB_OK);
                return nullptr;
            }
            source.pipe.reset(readEnd);
            source.memory = std::make_shared<MemoryOutputStore>();
            write.reset(writeEnd);
            // Only the write end goes to the tool.
            SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        }
        std::shared_ptr<OutputStore> store = source.file;
        if (!store) store = source.memory;
        // The tool reads from the null device, so one that waits for input ends
        // instead of waiting for ever.
        HandleOwner input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, 0, nullptr));

        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        GetStartupInfoA(&startup);
        startup.hStdInput = input ? input.get() : nullptr;
        startup.hStdOutput = write.get();
        startup.hStdError = write.get();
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
            return nullptr;
        }
        process_.reset(process.hProcess);
        HandleOwner thread(process.hThread);
        if (job_ && !AssignProcessToJobObject(job_.get(), process.hProcess)) job_.reset();
        ResumeThread(process.hThread);
        // The pipe ends when the tool and whatever inherited its output have
        // finished; the editor's own copy of the write end would keep it open.
        write.reset();
        input.reset();

        queue_ = std::make_shared<OutputQueue>();
        queue_->window = outputWindow;
        source.job = CopyOf(job_.get());
        source.process = CopyOf(process_.get());
        std::thread(ReadUntilOutputEnds, std::move(source), queue_).detach();
        return store;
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

    // The tool (or what it started) may still write.
    bool Running() const {
        if (!queue_) return false;
        std::lock_guard<std::mutex> lock(queue_->mutex);
        return !queue_->ended;
    }

private:
    HandleOwner job_;
    HandleOwner process_;
    std::shared_ptr<OutputQueue> queue_;
};

// One run of a job on its own thread. What it writes is kept in memory and
// its lines handed to the window through the same queue a tool's output takes.
class JobRun {
public:
    JobRun() = default;
    JobRun(const JobRun &) = delete;
    JobRun &operator=(const JobRun &) = delete;
    ~JobRun() { Stop(); }

    std::shared_ptr<OutputQueue> Queue() const { return shared_ ? shared_->queue : nullptr; }

    std::shared_ptr<OutputStore> Start(HWND outputWindow, OutputJob job) {
        shared_ = std::make_shared<Shared>();
        shared_->queue->window = outputWindow;
        std::shared_ptr<Shared> shared = shared_;
        thread_ = std::thread([shared, job = std::move(job)] {
            job(*shared);
            std::lock_guard<std::mutex> lock(shared->queue->mutex);
            shared->queue->ended = true;
            SetEvent(shared->done.get());
        });
        return shared_->store;
    }

    // Stops the job and waits for its thread to end.
    void Stop() {
        if (!shared_) return;
        shared_->stopped = true;
        {
            std::lock_guard<std::mutex> lock(shared_->queue->mutex);
            shared_->queue->window = nullptr;
        }
        if (thread_.joinable()) {
            // A thread held in a read that does not come back is left to end by itself.
            if (WaitForSingleObject(shared_->done.get(), kJobEndWaitMs) == WAIT_OBJECT_0) thread_.join();
            else thread_.detach();
        }
    }

    bool Running() const {
        if (!shared_) return false;
        std::lock_guard<std::mutex> lock(shared_->queue->mutex);
        return !shared_->queue->ended;
    }

private:
    struct Shared : OutputWriter {
        std::shared_ptr<MemoryOutputStore> store = std::make_shared<MemoryOutputStore>();
        std::shared_ptr<OutputQueue> queue = std::make_shared<OutputQueue>();
        LineScanner scanner{kOutputTabWidth};
        std::vector<std::uint64_t> starts;
        std::atomic<bool> stopped{false};
        HandleOwner done{CreateEventA(nullptr, TRUE, FALSE, nullptr)};

        void Write(std::string_view text) override {
            if (stopped || text.empty()) return;
            store->Append(text);
            starts.clear();
            scanner.Scan(text, starts);
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->starts.insert(queue->starts.end(), starts.begin(), starts.end());
            queue->length = scanner.Scanned();
            queue->zeros = scanner.Zeros();
            queue->widest = scanner.Widest();
        }
        const std::atomic<bool> &Stopped() const override { return stopped; }
    };

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

struct Jump {
    std::string path;  // full path of an existing file
    int line = 0;
    int column = 0;
};

struct OutputWindow {
    OutputJob job;  // what the window runs; none: the stored command line
    ToolRun run;
    JobRun jobRun;
    OutputJob next;  // a search asked for from the window, which takes its place
    std::optional<Jump> jump;
    std::uint64_t taken = 0;  // bytes of output the view has

    std::shared_ptr<OutputQueue> Queue() const { return job ? jobRun.Queue() : run.Queue(); }
    void Stop() {
        run.Stop();
        jobRun.Stop();
    }
};

OutputWindow *StateOf(Dialog dialog) { return dialog.StateOf<OutputWindow>(); }

// One timer tick: the view takes the lines that have arrived. Stops the timer
// once the tool's output has ended and all of it is in the view.
void ShowArrivedOutput(HWND dialog, OutputWindow &state) {
    const std::shared_ptr<OutputQueue> queue = state.Queue();
    if (!queue) {
        KillTimer(dialog, kShowTimer);
        return;
    }
    std::vector<std::uint64_t> starts;
    std::uint64_t length = 0, zeros = 0;
    int widest = 0;
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        starts.swap(queue->starts);
        length = queue->length;
        zeros = queue->zeros;
        widest = queue->widest;
        ended = queue->ended;
    }
    if (length > state.taken || ended)
        AddOutput(GetDlgItem(dialog, IDC_OUTPUT_EDIT), starts, length, zeros, widest, ended);
    state.taken = length;
    if (ended) KillTimer(dialog, kShowTimer);
}

std::string FullPath(const std::string &path) {
    const std::wstring name = Wide(path);
    std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = full.empty() ? 0 : GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) return {};
    full.resize(length);
    return Utf8(full);
}

bool IsExistingFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The readings of a file name's bytes as a tool wrote them, as the UTF-8
// the program holds paths in: the bytes themselves when they are UTF-8 text,
// then the bytes as text of the ANSI code page (tools of either kind are common).
std::vector<std::string> NameReadings(const std::string &bytes) {
    std::vector<std::string> readings;
    if (IsUtf8(bytes)) readings.push_back(bytes);
    const std::string ansi = Utf8FromAnsi(bytes);
    if (readings.empty() || ansi != bytes) readings.push_back(ansi);
    return readings;
}

// The source position named by the line under the caret, when that file exists.
// A relative name is taken against the open document's folder first, then
// against the folder the tool ran in (the editor's own).
std::optional<Jump> JumpFromCaretLine(HWND view) {
    const std::string text = CaretLineText(view, 4096);
    if (text.empty()) return std::nullopt;
    const std::optional<ErrorLocation> location = ParseErrorLine(text);
    if (!location) return std::nullopt;

    std::vector<std::string> candidates;
    const std::string &document = App().document.filePath;
    for (const std::string &name : NameReadings(location->file)) {
        if (!IsRootedPath(name) && !document.empty()) candidates.push_back(ResolveAgainst(FolderOf(document), name));
        candidates.push_back(name);
    }
    for (const std::string &candidate : candidates) {
        const std::string full = FullPath(candidate);
        if (!full.empty() && IsExistingFile(full)) return Jump{full, location->line, location->column};
    }
    return std::nullopt;
}

// Moves the caret to the line (and column) in the open document, or opens
// the file first through the normal road with its unsaved-changes question.
void GoToSource(const Jump &jump) {
    JumpRecord record;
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

void PlaceUnderMenuBar(HWND dialog) {
    const HWND main = App().shell.mainWindow;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    GetWindowPlacement(main, &placement);
    RECT client = {};
    GetClientRect(main, &client);
    const RECT &normal = placement.rcNormalPosition;
    // The offsets and the height are 96-DPI sizes.
    const int height = Scaled(kOutputHeight), border = Scaled(2);
    MoveWindow(dialog, normal.left + Scaled(kOffsetX), normal.top + Scaled(kOffsetY), client.right, height, TRUE);
    MoveWindow(GetDlgItem(dialog, IDC_OUTPUT_EDIT), 0, 0, client.right - border, height - border, TRUE);
}

// Ctrl+Shift+F in the window: a new search takes the window's place once the
// user has confirmed it, stopping a search that still runs, and a tool that
// still runs when the user agrees.
void StartAnotherSearch(Dialog dialog, OutputWindow &state) {
    std::optional<OutputJob> search = AskForFileSearch(dialog);
    if (!search) return;
    if (state.run.Running() &&
        MessageBoxA(dialog, kStopToolText, kFindInFilesCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    state.next = std::move(*search);
    state.Stop();
    dialog.End(IDOK);
}

INT_PTR OutputWindowProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        OutputWindow *state = StateOf(dialog);
        PlaceUnderMenuBar(dialog);
        std::shared_ptr<OutputStore> store =
            state->job ? state->jobRun.Start(dialog, state->job)
                       : state->run.Start(dialog, SettingsStore::ReadTextBytes(SettingsKey, settings::kCommandLine));
        if (store) {
            AttachOutput(GetDlgItem(dialog, IDC_OUTPUT_EDIT), std::move(store));
            SetTimer(dialog, kShowTimer, kShowIntervalMs, nullptr);
        }
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kShowTimer) ShowArrivedOutput(dialog, *StateOf(dialog));
        return TRUE;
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
            StateOf(dialog)->Stop();
            dialog.End(IDCANCEL);
        }
        if (wParam == MAKEWPARAM(IDC_OUTPUT_EDIT, kOutputLineDoubleClicked)) {
            OutputWindow *state = StateOf(dialog);
            state->jump = JumpFromCaretLine(GetDlgItem(dialog, IDC_OUTPUT_EDIT));
            if (state->jump) {
                state->Stop();
                dialog.End(IDOK);
            }
        }
        if (wParam == MAKEWPARAM(IDC_OUTPUT_EDIT, kOutputFindInFilesKey)) StartAnotherSearch(dialog, *StateOf(dialog));
        return TRUE;
    case WM_CLOSE:
        StateOf(dialog)->Stop();
        dialog.End(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

namespace {

// The window with the stored command line (no job) or a job; again with each
// search asked for from it.
void ShowOutputWindow(OutputJob job) {
    AppState &app = App();
    RegisterOutputView(app.shell.instance);
    for (;;) {
        OutputWindow state;
        state.job = std::move(job);
        RunDialog<OutputWindowProc>(IDD_TOOL_OUTPUT, app.shell.mainWindow, &state);
        state.Stop();
        if (state.jump) GoToSource(*state.jump);
        if (state.jump || !state.next) return;
        job = std::move(state.next);
    }
}

}  // namespace

void RunStoredCommand() { ShowOutputWindow(nullptr); }

void RunOutputJob(OutputJob job) { ShowOutputWindow(std::move(job)); }

}  // namespace qf
