// The tool output window (dialog 2001): runs the stored command line as a
// hidden process and shows what it writes, while it writes it. A double-click
// on a message line that names a source position goes there.
//
// The output box is a read-only editing component: appending to it costs the
// same however much it holds already (an edit box redoes its whole text on
// every insertion). The tool writes into a capture file (a pipe when none can
// be made), a reader thread collects what it writes, and the window takes it
// in batches on a timer, never longer than a few tens of milliseconds at a
// time, so the editor keeps answering while a tool floods it.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Scintilla.h"
#include "core/AppState.h"
#include "core/ReadyMemory.h"
#include "core/WindowDpi.h"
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
constexpr DWORD kReadSize = 1024 * 1024;
// A pipe as large as a read: a tool writing in big blocks is not stopped
// every few kilobytes to wait for the reader.
constexpr DWORD kPipeSize = kReadSize;
// Reads at least this big are kept for the reader to fill again once shown.
constexpr DWORD kSparePieceSize = 64 * 1024;
constexpr std::size_t kMostSparePieces = 8;
// Output read from the capture file and not taken by the window yet: the
// reader waits while there is this much (the rest waits in the file).
constexpr std::size_t kMostPendingBytes = 8 * 1024 * 1024;
// How often the reader looks again at a capture file it has read to its end:
// often while output comes, less often once the tool has been quiet a while.
constexpr DWORD kFollowIntervalMs = 5;
constexpr DWORD kQuietFollowIntervalMs = 50;
constexpr int kQuietAfterLooks = 20;
// A capture file only where the temporary folder has this much room to spare:
// a tool's output must never be what fills a disk.
constexpr ULONGLONG kLeastFreeTempBytes = 1ull << 30;
constexpr UINT kJumpRequested = WM_APP + 2;  // a double-click in the output box
constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kAppendTimer = 1;
constexpr UINT kAppendIntervalMs = 10;
// Output is appended in slices of this size until the time below is used up;
// what is left waits for the next tick, after the window's other messages.
constexpr std::size_t kAppendSlice = 256 * 1024;
constexpr auto kAppendTimeBudget = std::chrono::milliseconds(40);
// How long the output waits for the memory of a bigger box to be made ready
// before the box grows into fresh memory all the same.
constexpr auto kLongestMemoryWait = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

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
    // The reads, in order: one string growing to megabytes would be copied
    // under the lock each time it grows.
    std::vector<std::string> pending;
    std::size_t pendingBytes = 0;
    // Big pieces already shown, handed back for the reader to fill again:
    // memory written once is cheap to write again, where fresh memory costs a
    // page fault for every page.
    std::vector<std::string> spare;
    // All the tool has written so far, read or not (as far as the reader knows),
    // and whether that is all: the run has ended.
    std::size_t written = 0;
    bool writtenIsAll = false;
    HWND window = nullptr;
    bool ended = false;  // nothing more will come
};

// Where the tool's output is read from. A capture file is read as it grows,
// until every process of the run has ended; a pipe until every writer has
// closed it.
struct OutputSource {
    UniqueHandle read;
    bool isFile = false;
    // The run's job and first process, the reader's own handles: whether
    // anything of the run is still running.
    UniqueHandle job;
    UniqueHandle process;

    bool RunHasEnded() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        if (job && QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                             sizeof(accounting), nullptr))
            return accounting.ActiveProcesses == 0;
        return !process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    }

    // All the tool has written into the capture file so far.
    std::size_t FileSize() const {
        LARGE_INTEGER size = {};
        return GetFileSizeEx(read.get(), &size) ? static_cast<std::size_t>(size.QuadPart) : 0;
    }
};

void ReadUntilOutputEnds(OutputSource source, std::shared_ptr<OutputQueue> queue) {
    std::vector<char> buffer(kReadSize);
    std::size_t readSoFar = 0;
    bool runEnded = false;
    int emptyLooks = 0;
    for (;;) {
        // A file waits for the window to catch up, where a pipe would stop
        // the tool; meanwhile the window hears how much is on its way.
        while (source.isFile) {
            runEnded = runEnded || source.RunHasEnded();
            const std::size_t written = source.FileSize();
            {
                std::lock_guard<std::mutex> lock(queue->mutex);
                queue->written = std::max(queue->written, written);
                queue->writtenIsAll = runEnded;
                if (!queue->window || queue->pendingBytes < kMostPendingBytes) break;
            }
            Sleep(1);
        }
        DWORD read = 0;
        if (!ReadFile(source.read.get(), buffer.data(), kReadSize, &read, nullptr)) break;  // every writer has gone
        if (read == 0) {
            if (!source.isFile) continue;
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
        readSoFar += read;
        std::string piece;
        std::lock_guard<std::mutex> lock(queue->mutex);
        if (!queue->window) break;
        // A big read goes into a spare piece; a small one gets a string of its
        // own size, so that a trickle of lines does not hold a buffer each.
        if (read >= kSparePieceSize && !queue->spare.empty()) {
            piece = std::move(queue->spare.back());
            queue->spare.pop_back();
        }
        piece.assign(buffer.data(), read);
        queue->pending.push_back(std::move(piece));
        queue->pendingBytes += read;
        queue->written = std::max(queue->written, readSoFar);
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->ended = true;
}

// A file in the temporary folder for the tool to write its output into: a
// tool writes into a file as fast as to disk, where a pipe holds it to the
// pace of its reader. The file is gone once the reading end is closed (or the
// editor has ended), whatever still writes into it.
bool MakeCaptureFile(SECURITY_ATTRIBUTES &inheritable, UniqueHandle &read, UniqueHandle &write) {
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
    if (read.get() == INVALID_HANDLE_VALUE) {
        read.release();
        DeleteFileA(path);
        return false;
    }
    write.reset(CreateFileA(path, GENERIC_WRITE, kShareAll, &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY,
                            nullptr));
    if (write.get() == INVALID_HANDLE_VALUE) {
        write.release();
        read.reset();
        return false;
    }
    return true;
}

// The reader's own copy of a handle, or none.
UniqueHandle CopyOf(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!handle || !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS))
        return nullptr;
    return UniqueHandle(copy);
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
        OutputSource source;
        UniqueHandle write;
        // A pipe when no capture file can be made (the temporary folder is
        // missing, not writable or short of room).
        source.isFile = MakeCaptureFile(inheritable, source.read, write);
        if (!source.isFile) {
            HANDLE readEnd = nullptr, writeEnd = nullptr;
            if (!CreatePipe(&readEnd, &writeEnd, &inheritable, kPipeSize)) {
                MessageBoxA(outputWindow, kPipeErrorText, kErrorCaption, MB_ICONERROR | MB_OK);
                return;
            }
            source.read.reset(readEnd);
            write.reset(writeEnd);
            // Only the write end goes to the tool.
            SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        }
        // The tool reads from the null device, so one that waits for input ends
        // instead of waiting for ever.
        UniqueHandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, 0, nullptr));

        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        GetStartupInfoA(&startup);
        startup.hStdInput = input.get() == INVALID_HANDLE_VALUE ? nullptr : input.get();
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
        source.job = CopyOf(job_.get());
        source.process = CopyOf(process_.get());
        std::thread(ReadUntilOutputEnds, std::move(source), queue_).detach();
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

sptr_t Box(HWND box, unsigned message, uptr_t wParam = 0, sptr_t lParam = 0) {
    return SendMessageA(box, message, wParam, lParam);
}

// One of the box's buffers, its text or its line index, which it grows by a
// sixth or so at a time, copying all it holds each time: under a flood of
// output that is dozens of copies of many megabytes, the last ones long
// enough to stall the window. Doubling copies the text a few times at most,
// and the next size is known in advance: a worker makes its memory ready
// while the box fills, and the box grows once it is, without waiting for
// fresh pages.
struct BoxBuffer {
    unsigned growMessage;  // SCI_ALLOCATE or SCI_ALLOCATELINES
    std::size_t (*bytesFor)(sptr_t room);  // the memory the box takes for that room
    sptr_t room = 0;  // bytes or lines the box has room for
    sptr_t next = 0;  // the room made ready next, or 0
    Clock::time_point asked;

    BoxBuffer(unsigned message, std::size_t (*bytes)(sptr_t room)) : growMessage(message), bytesFor(bytes) {}

    static sptr_t Grown(sptr_t size) {
        static constexpr sptr_t kMostAhead = 256 * 1024 * 1024;
        return size + std::min(size, kMostAhead);
    }

    void MakeReady(sptr_t wanted) {
        next = wanted;
        asked = Clock::now();
        PrepareMemoryBlock(bytesFor(wanted));
    }

    // Makes room for `needed`, with `expected` on its way (all there will be,
    // when `expectedIsAll`): false while the memory for it is still being
    // made ready.
    bool Grow(HWND box, sptr_t needed, sptr_t expected, bool expectedIsAll) {
        const auto roomFor = [&](sptr_t size) { return expectedIsAll ? size : Grown(size); };
        if (needed > room) {
            if (next < needed) MakeReady(roomFor(std::max(needed, expected)));
            if (!IsMemoryBlockReady(bytesFor(next)) && Clock::now() - asked < kLongestMemoryWait) return false;
            room = next;
            next = 0;
            Box(box, growMessage, static_cast<uptr_t>(room));
        }
        // More on its way than it has room for.
        if (!next && expected > room) MakeReady(roomFor(expected));
        return true;
    }
};

struct OutputWindow {
    ToolRun run;
    std::optional<Jump> jump;
    std::vector<std::string> backlog;  // taken from the reader, not shown yet
    std::size_t backlogShown = 0;      // how many of its pieces are shown
    std::string joined;                // small pieces joined for one append
    std::size_t written = 0;           // all the tool has written so far, as last heard
    bool writtenIsAll = false;
    BoxBuffer text{SCI_ALLOCATE, [](sptr_t room) { return static_cast<std::size_t>(room); }};
    // The box keeps a line's start in an int, and one more than it has lines.
    BoxBuffer lines{SCI_ALLOCATELINES, [](sptr_t room) { return static_cast<std::size_t>(room + 1) * sizeof(int); }};
};

OutputWindow *StateOf(HWND dialog) {
    return reinterpret_cast<OutputWindow *>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// White on black, in the dialog's own font, read-only, no margins and no undo
// history (a build log of many megabytes would double in it). The tool's
// bytes are shown as they are, in the system's ANSI code page.
void SetUpOutputBox(HWND box) {
    // A document without style bytes: the output is never styled, and a flood
    // of it would otherwise be stored twice.
    const sptr_t document = Box(box, SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE);
    if (document) {
        Box(box, SCI_SETDOCPOINTER, 0, document);
        Box(box, SCI_RELEASEDOCUMENT, 0, document);  // the box holds it now
    }
    Box(box, SCI_SETCODEPAGE, 0);
    Box(box, SCI_SETUNDOCOLLECTION, 0);
    Box(box, SCI_SETMODEVENTMASK, 0);
    for (int margin = 0; margin < 5; ++margin) Box(box, SCI_SETMARGINWIDTHN, margin, 0);
    Box(box, SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<sptr_t>("Courier New"));
    Box(box, SCI_STYLESETSIZE, STYLE_DEFAULT, 8);
    Box(box, SCI_STYLESETBOLD, STYLE_DEFAULT, 1);
    Box(box, SCI_STYLESETFORE, STYLE_DEFAULT, RGB(0xFF, 0xFF, 0xFF));
    Box(box, SCI_STYLESETBACK, STYLE_DEFAULT, RGB(0, 0, 0));
    Box(box, SCI_STYLECLEARALL);
    Box(box, SCI_SETCARETFORE, RGB(0xFF, 0xFF, 0xFF));
    // As the text box it replaces: a vertical scroll bar, and the view
    // follows the caret sideways.
    Box(box, SCI_SETHSCROLLBAR, 0);
    Box(box, SCI_CLEARALL);
    Box(box, SCI_SETREADONLY, 1);
}

// Bytes and lines the box holds or is to hold.
struct Room {
    sptr_t text = 0;
    sptr_t lines = 0;
};

Room RoomNeeded(HWND box, const std::string &text) {
    return {Box(box, SCI_GETLENGTH) + static_cast<sptr_t>(text.size()),
            Box(box, SCI_GETLINECOUNT) + static_cast<sptr_t>(std::count(text.begin(), text.end(), '\n'))};
}

bool HasRoom(const OutputWindow &state, Room needed) {
    return needed.text <= state.text.room && needed.lines <= state.lines.room;
}

// Makes room in the box for what it is to hold: false while the memory for
// it is still being made ready. The lines to come are guessed from the lines
// a byte so far.
bool MakeRoom(HWND box, OutputWindow &state, Room needed) {
    const auto written = static_cast<sptr_t>(state.written);
    const sptr_t linesExpected =
        needed.text > 0 ? static_cast<sptr_t>(static_cast<double>(needed.lines) * written / needed.text) : 0;
    return state.text.Grow(box, needed.text, written, state.writtenIsAll) &&
           state.lines.Grow(box, needed.lines, linesExpected, false);
}

// Appends text at the end of the box, which has room for it.
void AppendOutput(HWND box, const std::string &text) {
    if (text.empty()) return;
    Box(box, SCI_SETREADONLY, 0);
    Box(box, SCI_APPENDTEXT, text.size(), reinterpret_cast<sptr_t>(text.data()));
    Box(box, SCI_SETREADONLY, 1);
}

// Hands a shown piece back to the reader to fill again.
void GiveBack(OutputWindow &state, std::string &&piece) {
    const std::shared_ptr<OutputQueue> queue = state.run.Queue();
    if (!queue || piece.capacity() < kSparePieceSize) return;
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (queue->spare.size() < kMostSparePieces) queue->spare.push_back(std::move(piece));
}

// One timer tick: shows what has arrived, slice by slice, within the time
// budget. Stops the timer once the tool's output has ended and all is shown.
void ShowArrivedOutput(HWND dialog, OutputWindow &state) {
    const HWND box = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
    // The view follows the end while the caret is there; a caret the user has
    // put elsewhere stays. Once a tick: scrolling after every slice would
    // redo the same work for nothing.
    const sptr_t endBefore = Box(box, SCI_GETLENGTH);
    const bool followEnd = Box(box, SCI_GETCURRENTPOS) == endBefore && Box(box, SCI_GETANCHOR) == endBefore;
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    // While the box draws nothing: a shown box updates its scroll bar at every
    // append and every caret move, which costs milliseconds each under Wine.
    // Drawing again at the end of the tick updates it once.
    bool drawingOff = false;
    do {
        if (state.backlogShown == state.backlog.size()) {
            state.backlog.clear();
            state.backlogShown = 0;
            const std::shared_ptr<OutputQueue> queue = state.run.Queue();
            if (!queue) {
                ended = true;
                break;
            }
            std::lock_guard<std::mutex> lock(queue->mutex);
            state.backlog.swap(queue->pending);
            queue->pendingBytes = 0;
            state.written = queue->written;
            state.writtenIsAll = queue->writtenIsAll;
            ended = queue->ended;
            if (state.backlog.empty()) break;
        }
        // Small pieces are joined up to a slice, so that one append carries
        // many reads; a big one is appended as it is.
        std::size_t next = state.backlogShown;
        std::string *slice = &state.backlog[next];
        if (slice->size() >= kAppendSlice) {
            ++next;
        } else {
            state.joined.clear();
            while (next < state.backlog.size() && state.joined.size() < kAppendSlice) state.joined += state.backlog[next++];
            slice = &state.joined;
        }
        // Zero bytes are left out, as a text box would end the text at them.
        if (std::memchr(slice->data(), '\0', slice->size())) std::erase(*slice, '\0');
        // Making room copies all the box holds, which takes a while once it
        // holds tens of megabytes: that is done first thing in a tick, not
        // on top of a tick's worth of appending.
        const Room needed = RoomNeeded(box, *slice);
        if (drawingOff && !HasRoom(state, needed)) break;
        if (!MakeRoom(box, state, needed)) break;  // the next tick looks again
        state.backlogShown = next;
        if (!drawingOff) {
            Box(box, WM_SETREDRAW, FALSE);
            drawingOff = true;
        }
        AppendOutput(box, *slice);
        if (slice != &state.joined) GiveBack(state, std::move(*slice));
    } while (std::chrono::steady_clock::now() - start < kAppendTimeBudget);
    if (followEnd) {
        const sptr_t end = Box(box, SCI_GETLENGTH);
        if (end != endBefore) Box(box, SCI_GOTOPOS, end);
    }
    if (drawingOff) {
        Box(box, WM_SETREDRAW, TRUE);
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    if (ended && state.backlogShown == state.backlog.size()) KillTimer(dialog, kAppendTimer);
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
std::optional<Jump> JumpFromCaretLine(HWND box) {
    const sptr_t line = Box(box, SCI_LINEFROMPOSITION, static_cast<uptr_t>(Box(box, SCI_GETCURRENTPOS)));
    const sptr_t start = Box(box, SCI_POSITIONFROMLINE, static_cast<uptr_t>(line));
    const sptr_t end = std::min<sptr_t>(Box(box, SCI_GETLINEENDPOSITION, static_cast<uptr_t>(line)), start + 4096);
    if (start < 0 || end <= start) return std::nullopt;
    std::string text(static_cast<std::size_t>(end - start) + 1, '\0');
    Sci_TextRangeFull range = {{start, end}, text.data()};
    Box(box, SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<sptr_t>(&range));
    text.resize(static_cast<std::size_t>(end - start));
    const std::optional<ErrorLocation> location = ParseErrorLine(text);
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
    // The box is read-only and wants no keys but the moving ones: Esc and
    // Enter go to the window, which closes on Esc, as with a text box.
    if (message == WM_GETDLGCODE) return DLGC_WANTARROWS | DLGC_HASSETSEL;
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
    // The offsets and the height are 96-DPI sizes.
    const int height = Scaled(kOutputHeight), border = Scaled(2);
    MoveWindow(dialog, normal.left + Scaled(kOffsetX), normal.top + Scaled(kOffsetY), client.right, height, TRUE);
    MoveWindow(GetDlgItem(dialog, IDC_OUTPUT_EDIT), 0, 0, client.right - border, height - border, TRUE);
}

INT_PTR CALLBACK OutputWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto *state = reinterpret_cast<OutputWindow *>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        PlaceUnderMenuBar(dialog);
        const HWND box = GetDlgItem(dialog, IDC_OUTPUT_EDIT);
        SetUpOutputBox(box);
        SetWindowSubclass(box, OutputEditProc, kSubclassId, 0);
        state->run.Start(dialog, SettingsStore::ReadTextBytes(SettingsKey, settings::kCommandLine));
        SetTimer(dialog, kAppendTimer, kAppendIntervalMs, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kAppendTimer) ShowArrivedOutput(dialog, *StateOf(dialog));
        return TRUE;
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
    DropReadyMemory();
    if (state.jump) GoToSource(*state.jump);
}

}  // namespace qf
