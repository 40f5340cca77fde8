// The in-process UI fixture: the real frame with the real editor, created in
// the test's own process, plus a driver for modal dialogs and message boxes.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "core/AppState.h"

namespace qftest {

// Creates the frame as start-up does (command line "quillforge.exe <args>"),
// and destroys it again after the test. Shutdown's last step is replaced, so
// closing the frame records the exit code instead of ending the test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:

    // Starts the frame; SetUp starts one without arguments unless
    // StartWithoutFrame() was called in the test's constructor.
    void StartFrame(const std::string &arguments = "");
    void DestroyFrame();
    void StartWithoutFrame() { autoStart_ = false; }

    qf::AppState &App() { return qf::App(); }
    HWND Frame() { return qf::App().shell.mainWindow; }
    HWND Editor() { return qf::App().shell.editorWindow; }

    // Handles every message waiting for the thread, through the real loop step.
    void Pump();
    void Command(int command);
    template <typename W = uptr_t, typename L = sptr_t>
    sptr_t Sci(unsigned message, W wParam = 0, L lParam = 0) { return qf::App().sci(message, wParam, lParam); }
    void Type(const std::string &text);  // as keystrokes reach the editor (WM_CHAR)
    std::string Title();  // UTF-8, as the caption shows it
    std::string Text() { return qf::App().sci.Text(); }
    void SetText(const std::string &text) { qf::App().sci.SetText(text); }
    UINT MenuState(int command);  // GetMenuState by command, after the frame has brought the menu up to date
    bool Grey(int command) { return (MenuState(command) & MF_GRAYED) != 0; }
    bool Checked(int command) { return (MenuState(command) & MF_CHECKED) != 0; }

    // Set when Shutdown reached its last step, with the code it ended with.
    static bool exited;
    static UINT exitCode;

private:
    bool autoStart_ = true;
};

// Drives one modal dialog or message box from a helper thread while the test
// thread sits in the dialog's own message loop. Create it on the test thread
// before the command that opens the dialog; Wait() afterwards says whether it
// was seen and handled, and why not when it was not.
//
// The test thread's windows are watched by hooks, not by polling: a dialog
// shown there goes to the oldest waiting driver with its caption, and to no
// other, so two drivers never race on one box. The action runs once the
// dialog's loop has taken every message posted to it before (its
// initialisation is over).
class DialogDriver {
public:
    static constexpr DWORD kDefaultTimeoutMs = 15000;
    // caption: the dialog's window title. action runs on the helper thread
    // with the dialog's handle; use the helpers below inside it.
    DialogDriver(std::string caption, std::function<void(HWND dialog)> action, DWORD timeoutMs = kDefaultTimeoutMs);
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    // Success when the dialog appeared and the action has run. On the test
    // thread a dialog that has not appeared yet never will (the thread would
    // have to be in its loop), so that answer comes at once.
    ::testing::AssertionResult Wait();
    const std::string &Text() const;  // a message box's text, as shown

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// While one lives, the test thread's windows are not watched, so no
// DialogDriver, WaitUntil or SettlePostedMessages may be used meanwhile. Each
// message a watched window is sent costs a hook call, a hundred times what the
// program spends on it under Wine: a test whose actions send tens of thousands
// of notices measures the program with this.
class UnwatchedWindows {
public:
    UnwatchedWindows();
    ~UnwatchedWindows();
    UnwatchedWindows(const UnwatchedWindows &) = delete;
    UnwatchedWindows &operator=(const UnwatchedWindows &) = delete;
};

// Waits on the thread that owns window until every message posted to that
// thread before this call has been taken from its queue (and so handled), or
// timeoutMs passed. Call it from a helper thread while the owner runs a loop.
bool SettlePostedMessages(HWND window, DWORD timeoutMs = DialogDriver::kDefaultTimeoutMs);

// Waits on a helper thread until done() holds, looking again each time the
// test thread's windows change (a text set or replaced, a key typed, a command
// handled, a window shown, hidden or destroyed); false when timeoutMs passed.
bool WaitUntil(const std::function<bool()> &done, DWORD timeoutMs = DialogDriver::kDefaultTimeoutMs);
// Until window is hidden (a dialog that has ended) or destroyed.
bool WaitUntilGone(HWND window, DWORD timeoutMs = DialogDriver::kDefaultTimeoutMs);

// Ends the test program with a message when one test runs longer than this
// (QF_TEST_WATCHDOG_MS overrides it): a wait that nothing answers fails
// saying what it waited for, well inside CTest's limit.
constexpr DWORD kTestWatchdogMs = 120000;

// Helpers for a DialogDriver's action.
void PressButton(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string &text);
std::string MessageBoxText(HWND dialog);
// Takes a message box's text, answers it with OK and waits until it has gone
// and the dialog that owns it has handled what came before; that dialog.
HWND AnswerMessageBox(HWND box, std::string &text);
// Common file dialogs: type a path (UTF-8) into the file name box and press OK.
void ChooseFileInDialog(HWND dialog, const std::string &path);

// Until the next test starts, every settings write fails, as where the
// settings key cannot be made: the company key becomes a volatile one, under
// which only volatile keys may be created, and the store makes lasting ones.
::testing::AssertionResult MakeSettingsUnwritable();

// A drop handle as the shell makes one (wide names, given here as UTF-8), for WM_DROPFILES.
HDROP MakeDrop(const std::vector<std::string> &names);

}  // namespace qftest
