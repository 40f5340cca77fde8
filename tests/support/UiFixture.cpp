// The in-process UI fixture and the dialog driver.
#include "UiFixture.h"

#include "core/WideText.h"

#include <shlobj.h>

#include <algorithm>
#include <utility>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/Frame.h"
#include "tools/OutputView.h"

namespace qftest {

void WatchDialogsOnThisThread();

bool UiTest::exited = false;
UINT UiTest::exitCode = 0xFFFFFFFF;

void UiTest::SetUp() {
    exited = false;
    exitCode = 0xFFFFFFFF;
    qf::SetExitProcessFunction([](UINT code) {
        exited = true;
        exitCode = code;
    });
    // Every test starts as a first run: nothing stored by an earlier one.
    RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar");
    WatchDialogsOnThisThread();
    if (autoStart_) StartFrame();
}

void UiTest::TearDown() { DestroyFrame(); }

void UiTest::StartFrame(const std::string &arguments) {
    DestroyFrame();
    const std::string commandLine = arguments.empty() ? "quillforge.exe" : "quillforge.exe " + arguments;
    ASSERT_TRUE(qf::StartUp(GetModuleHandleA(nullptr), commandLine.c_str()));
    ASSERT_NE(Frame(), nullptr);
    Pump();
}

void UiTest::DestroyFrame() {
    qf::AppState &app = qf::App();
    if (app.shell.mainWindow) {
        // Nothing may ask questions while the test's frame goes away.
        app.document.modified = false;
        DestroyWindow(app.shell.mainWindow);
        Pump();
    }
    if (app.shell.privateHeap) HeapDestroy(app.shell.privateHeap);
    app = qf::AppState{};
}

void UiTest::Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) qf::ProcessMessage(message);
}

void UiTest::Command(int command) {
    SendMessageA(Frame(), WM_COMMAND, static_cast<WPARAM>(command), 0);
    Pump();
}

void UiTest::Type(const std::string &text) {
    for (unsigned char c : text) SendMessageA(Editor(), WM_CHAR, c, 1);
    Pump();
}

std::string UiTest::Title() {
    // The window's own text as the caption shows it, every character of it
    // (an ANSI read would turn what the code page lacks into "?").
    wchar_t title[1024] = {};
    InternalGetWindowText(Frame(), title, static_cast<int>(std::size(title)));
    return qf::Utf8(title);
}

UINT UiTest::MenuState(int command) {
    // As the menu shows it once opened: the frame brings it up to date then.
    SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(qf::App().shell.menu), 0);
    return GetMenuState(qf::App().shell.menu, static_cast<UINT>(command), MF_BYCOMMAND);
}

// The watch over the test thread's windows. Hooks on that thread see each
// top-level dialog as it is shown (its caption read there, directly) and each
// barrier message as the thread's loop takes it; drivers and barrier waiters
// on helper threads sleep on one condition variable until then.
namespace {

constexpr WPARAM kBarrierTag = 0x51465442;  // WM_NULL with this wParam is a barrier

struct Shown {
    HWND window;
    std::string caption;
    std::string text;  // a message box's text when it was shown
};

}  // namespace

struct DialogDriver::State {
    std::string caption;
    std::function<void(HWND)> action;
    DWORD timeoutMs = 0;
    DWORD uiThread = 0;
    HWND dialog = nullptr;  // set once, by the watch, under its lock
    std::string text;
    bool cancelled = false;
    bool finished = false;
    std::string failure;  // why the action did not run
};

namespace {

class Watch {
public:
    static Watch &Get() {
        static Watch *watch = new Watch;  // never destroyed: hooks may run until the process ends
        return *watch;
    }

    // Hooks the calling thread once; its dialogs are then watched.
    void HookThisThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        const DWORD thread = GetCurrentThreadId();
        if (std::find(hooked_.begin(), hooked_.end(), thread) != hooked_.end()) return;
        hooked_.push_back(thread);
        hooks_.push_back({SetWindowsHookExA(WH_CALLWNDPROCRET, AfterMessage, nullptr, thread),
                          SetWindowsHookExA(WH_GETMESSAGE, OnGetMessage, nullptr, thread)});
        // Dialogs already shown before the first driver.
        EnumThreadWindows(thread, [](HWND window, LPARAM) -> BOOL {
            if (IsWindowVisible(window)) Get().SeenShown(window, true);
            return TRUE;
        }, 0);
    }

    // The calling thread's windows are no longer watched.
    void UnhookThisThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = std::find(hooked_.begin(), hooked_.end(), GetCurrentThreadId());
        if (it == hooked_.end()) return;
        const auto hooks = hooks_.begin() + (it - hooked_.begin());
        UnhookWindowsHookEx(hooks->first);
        UnhookWindowsHookEx(hooks->second);
        hooks_.erase(hooks);
        hooked_.erase(it);
    }

    void Add(const std::shared_ptr<DialogDriver::State> &driver) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = unclaimed_.begin(); it != unclaimed_.end(); ++it) {
            if (it->caption == driver->caption && IsWindow(it->window) && IsWindowVisible(it->window)) {
                Give(driver, *it);
                unclaimed_.erase(it);
                return;
            }
        }
        waiting_.push_back(driver);
    }

    // The dialog for driver, or nullptr when the time ran out or the driver was cancelled.
    HWND WaitForDialog(const std::shared_ptr<DialogDriver::State> &driver) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(driver->timeoutMs),
                          [&] { return driver->dialog || driver->cancelled; });
        if (!driver->dialog) std::erase(waiting_, driver);
        return driver->dialog;
    }

    // On the test thread: a driver that has no dialog yet never gets one.
    bool CancelIfWaiting(const std::shared_ptr<DialogDriver::State> &driver) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (driver->dialog) return false;
        driver->cancelled = true;
        std::erase(waiting_, driver);
        changed_.notify_all();
        return true;
    }

    void Finish(const std::shared_ptr<DialogDriver::State> &driver) {
        std::lock_guard<std::mutex> lock(mutex_);
        driver->finished = true;
        changed_.notify_all();
    }

    bool Settle(HWND window, DWORD timeoutMs) {
        std::unique_lock<std::mutex> lock(mutex_);
        const LPARAM id = ++lastBarrier_;
        if (!PostMessageA(window, WM_NULL, kBarrierTag, id)) return false;
        // A window destroyed meanwhile loses what was posted to it.
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return settled_ >= id || !IsWindow(window); });
    }

    bool WaitUntil(const std::function<bool()> &done, DWORD timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::uint64_t seen;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen = generation_;
            }
            if (done()) return true;  // without the lock: it may ask the test thread's windows
            std::unique_lock<std::mutex> lock(mutex_);
            if (!changed_.wait_until(lock, deadline, [&] { return generation_ != seen; })) {
                lock.unlock();
                return done();
            }
        }
    }

    // What a test that ran out of time was waiting for.
    std::string Pending() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string pending;
        for (const auto &driver : waiting_) pending += "\n  a dialog captioned \"" + driver->caption + "\" (not shown yet)";
        for (const auto &driver : active_)
            if (!driver->finished)
                pending += "\n  the driver of the dialog \"" + driver->caption + "\" (shown, its action still running)";
        for (const Shown &shown : unclaimed_)
            if (IsWindow(shown.window) && IsWindowVisible(shown.window))
                pending += "\n  nothing: the dialog \"" + shown.caption + "\" is open and no driver answers it" +
                           (shown.text.empty() ? "" : " (text: \"" + shown.text + "\")");
        return pending.empty() ? "\n  no dialog (a wait inside the test itself)" : pending;
    }

private:
    static bool IsDialog(HWND window) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof(className));
        return std::strcmp(className, "#32770") == 0 && !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD);
    }

    // On the dialog's own thread.
    void SeenShown(HWND window, bool locked = false) {
        if (!IsDialog(window)) return;
        Shown shown{window, {}, {}};
        char title[256] = {};
        GetWindowTextA(window, title, sizeof(title));
        shown.caption = title;
        wchar_t text[2048] = {};
        GetDlgItemTextW(window, 0xFFFF, text, static_cast<int>(std::size(text)));
        shown.text = qf::Utf8(text);
        std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
        if (!locked) lock.lock();
        // Shown again while a driver has it (a show of a visible window): still that driver's.
        if (std::find(claimed_.begin(), claimed_.end(), window) != claimed_.end()) return;
        std::erase_if(unclaimed_, [&](const Shown &s) { return s.window == window; });
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
            if ((*it)->caption == shown.caption) {
                Give(*it, shown);
                waiting_.erase(it);
                return;
            }
        }
        unclaimed_.push_back(shown);
    }

    void Give(const std::shared_ptr<DialogDriver::State> &driver, const Shown &shown) {
        driver->dialog = shown.window;
        claimed_.push_back(shown.window);
        driver->text = shown.text;
        std::erase_if(active_, [](const auto &d) { return d->finished; });
        active_.push_back(driver);
        changed_.notify_all();
    }

    static LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION) {
            const auto *message = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
            switch (message->message) {
            case WM_WINDOWPOSCHANGED: {
                const auto *position = reinterpret_cast<const WINDOWPOS *>(message->lParam);
                if (position->flags & SWP_SHOWWINDOW) Get().SeenShown(message->hwnd);
                if (position->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) Get().Changed();
                break;
            }
            case WM_SETTEXT:
                // A caption set after the dialog was shown.
                if (IsWindowVisible(message->hwnd)) Get().SeenRetitled(message->hwnd);
                Get().Changed();
                break;
            case WM_NCDESTROY:
                Get().Forget(message->hwnd);
                Get().Changed();
                break;
            case EM_REPLACESEL:
            case qf::kOutputViewAdd:  // the output window's batches of tool output
            case WM_CHAR:
            case WM_COMMAND:
                Get().Changed();
                break;
            default:
                break;
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && wParam == PM_REMOVE) {
            const auto *message = reinterpret_cast<const MSG *>(lParam);
            if (message->message == WM_NULL && message->wParam == kBarrierTag) Get().Settled(message->lParam);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void SeenRetitled(HWND window) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (std::none_of(unclaimed_.begin(), unclaimed_.end(), [&](const Shown &s) { return s.window == window; }))
                return;
        }
        SeenShown(window);
    }

    void Forget(HWND window) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(unclaimed_, [&](const Shown &s) { return s.window == window; });
        std::erase(claimed_, window);
    }

    void Changed() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        changed_.notify_all();
    }

    void Settled(LPARAM id) {
        std::lock_guard<std::mutex> lock(mutex_);
        settled_ = std::max(settled_, id);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<DWORD> hooked_;
    std::vector<std::pair<HHOOK, HHOOK>> hooks_;  // each hooked thread's two hooks
    std::vector<std::shared_ptr<DialogDriver::State>> waiting_;  // oldest first
    std::vector<std::shared_ptr<DialogDriver::State>> active_;
    std::vector<Shown> unclaimed_;
    std::vector<HWND> claimed_;  // handed to a driver, until destroyed
    LPARAM lastBarrier_ = 0;
    LPARAM settled_ = 0;
    std::uint64_t generation_ = 0;  // counts the changes WaitUntil looks again after
};

// One watchdog for the running test: ends the program, saying what the test
// waited for, when the test runs too long. Its thread never ends, so what it
// waits on is shared with it rather than owned by the listener: gtest deletes
// its listeners at exit while the thread still waits on the condition.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    Watchdog() : shared_(std::make_shared<Shared>()) {
        char value[32] = {};
        if (GetEnvironmentVariableA("QF_TEST_WATCHDOG_MS", value, sizeof(value)) > 0)
            shared_->limitMs = std::strtoul(value, nullptr, 10);
        std::thread([shared = shared_] { Run(*shared); }).detach();
    }

    void OnTestStart(const ::testing::TestInfo &test) override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->name = std::string(test.test_suite_name()) + "." + test.name();
        shared_->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(shared_->limitMs);
        shared_->running = true;
        shared_->changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo &) override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->running = false;
        shared_->changed.notify_all();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::string name;
        std::chrono::steady_clock::time_point deadline;
        bool running = false;
        DWORD limitMs = kTestWatchdogMs;
    };

    static void Run(Shared &s) {
        std::unique_lock<std::mutex> lock(s.mutex);
        for (;;) {
            s.changed.wait(lock, [&] { return s.running; });
            const auto deadline = s.deadline;
            if (s.changed.wait_until(lock, deadline, [&] { return !s.running || s.deadline != deadline; })) continue;
            std::fprintf(stderr, "\n%s did not finish within %lu ms; it was waiting for:%s\n", s.name.c_str(),
                         static_cast<unsigned long>(s.limitMs), Watch::Get().Pending().c_str());
            std::fflush(stderr);
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }

    std::shared_ptr<Shared> shared_;
};

const bool kWatchdogInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

}  // namespace

DialogDriver::DialogDriver(std::string caption, std::function<void(HWND)> action, DWORD timeoutMs)
    : state_(std::make_shared<State>()) {
    state_->caption = std::move(caption);
    state_->action = std::move(action);
    state_->timeoutMs = timeoutMs;
    state_->uiThread = GetCurrentThreadId();
    Watch &watch = Watch::Get();
    watch.HookThisThread();
    watch.Add(state_);
    thread_ = std::thread([state = state_] {
        Watch &watch = Watch::Get();
        const HWND dialog = watch.WaitForDialog(state);
        if (!dialog) {
            if (!state->cancelled)
                state->failure = "no dialog captioned \"" + state->caption + "\" appeared within " +
                                 std::to_string(state->timeoutMs) + " ms";
            watch.Finish(state);
            return;
        }
        // Its initialisation is over once its loop has taken what was posted
        // before; a dialog already gone is still handed to the action.
        if (IsWindow(dialog) && !watch.Settle(dialog, state->timeoutMs) && IsWindow(dialog)) {
            state->failure = "the dialog \"" + state->caption + "\" was shown but its loop took no message within " +
                             std::to_string(state->timeoutMs) + " ms";
            watch.Finish(state);
            return;
        }
        state->action(dialog);
        watch.Finish(state);
    });
}

DialogDriver::~DialogDriver() {
    if (GetCurrentThreadId() == state_->uiThread) Watch::Get().CancelIfWaiting(state_);
    if (thread_.joinable()) thread_.join();
}

::testing::AssertionResult DialogDriver::Wait() {
    Watch &watch = Watch::Get();
    if (GetCurrentThreadId() == state_->uiThread && watch.CancelIfWaiting(state_)) {
        if (thread_.joinable()) thread_.join();
        return ::testing::AssertionFailure() << "no dialog captioned \"" << state_->caption
                                             << "\" appeared before the test went on";
    }
    if (thread_.joinable()) thread_.join();
    if (!state_->failure.empty()) return ::testing::AssertionFailure() << state_->failure;
    return ::testing::AssertionSuccess() << "the dialog \"" << state_->caption << "\" appeared"
                                         << (state_->text.empty() ? "" : " saying \"" + state_->text + "\"");
}

const std::string &DialogDriver::Text() const { return state_->text; }

bool SettlePostedMessages(HWND window, DWORD timeoutMs) { return Watch::Get().Settle(window, timeoutMs); }

bool WaitUntil(const std::function<bool()> &done, DWORD timeoutMs) { return Watch::Get().WaitUntil(done, timeoutMs); }

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
    return WaitUntil([window] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

void WatchDialogsOnThisThread() { Watch::Get().HookThisThread(); }

UnwatchedWindows::UnwatchedWindows() { Watch::Get().UnhookThisThread(); }
UnwatchedWindows::~UnwatchedWindows() { Watch::Get().HookThisThread(); }

void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SetControlText(HWND dialog, int id, const std::string &text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string MessageBoxText(HWND dialog) {
    wchar_t text[2048] = {};
    GetDlgItemTextW(dialog, 0xFFFF, text, static_cast<int>(std::size(text)));
    return qf::Utf8(text);
}

HWND AnswerMessageBox(HWND box, std::string &text) {
    text = MessageBoxText(box);
    const HWND owner = GetWindow(box, GW_OWNER);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitUntilGone(box);
    SettlePostedMessages(owner);
    return owner;
}

void ChooseFileInDialog(HWND dialog, const std::string &path) {
    // The explorer-style dialogs keep the file name in the combo box cmb13
    // (edt1 in older layouts).
    constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
    HWND box = GetDlgItem(dialog, kFileNameCombo);
    if (!box) box = GetDlgItem(dialog, kFileNameEdit);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(qf::Wide(path).c_str()));
    PressButton(dialog, IDOK);
}

::testing::AssertionResult MakeSettingsUnwritable() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar");
    HKEY company = nullptr;
    const LONG made = RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar", 0, nullptr, REG_OPTION_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &company, nullptr);
    if (made != ERROR_SUCCESS) return ::testing::AssertionFailure() << "no volatile company key: error " << made;
    RegCloseKey(company);
    return ::testing::AssertionSuccess();
}

// The header, then the names, each zero-terminated, and one more zero.
HDROP MakeDrop(const std::vector<std::string> &names) {
    std::wstring list;
    for (const auto &name : names) list += qf::Wide(name) + L'\0';
    list += L'\0';
    const std::size_t bytes = list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
    auto *drop = static_cast<DROPFILES *>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char *>(drop) + sizeof(DROPFILES), list.data(), bytes);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

}  // namespace qftest
