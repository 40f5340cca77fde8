// The in-process UI fixture: the real frame with the real editor, created in
// the test's own process, plus a driver for modal dialogs and message boxes.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
    std::string Title();
    std::string Text() { return qf::App().sci.Text(); }
    void SetText(const std::string &text) { qf::App().sci.SetText(text); }
    UINT MenuState(int command);  // GetMenuState by command
    bool Grey(int command) { return (MenuState(command) & MF_GRAYED) != 0; }
    bool Checked(int command) { return (MenuState(command) & MF_CHECKED) != 0; }

    // Set when Shutdown reached its last step, with the code it ended with.
    static bool exited;
    static UINT exitCode;

private:
    bool autoStart_ = true;
};

// Drives one modal dialog or message box from a helper thread while the test
// thread sits in the dialog's own message loop. Create it before the command
// that opens the dialog; Wait() afterwards says whether it was seen.
class DialogDriver {
public:
    // caption: the dialog's window title. action runs on the helper thread
    // with the dialog's handle; use the helpers below inside it.
    DialogDriver(std::string caption, std::function<void(HWND dialog)> action, DWORD timeoutMs = 15000);
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    bool Wait();                                    // true when the dialog appeared and was handled
    const std::string &Text() const { return text_; }  // a message box's text, as shown

private:
    std::string caption_;
    std::function<void(HWND)> action_;
    DWORD timeoutMs_;
    DWORD threadId_;
    std::atomic<bool> seen_{false};
    std::string text_;
    std::thread thread_;
};

// Helpers for a DialogDriver's action.
void PressButton(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string &text);
std::string MessageBoxText(HWND dialog);
// Common file dialogs: type a path into the file name box and press OK.
void ChooseFileInDialog(HWND dialog, const std::string &path);

// A drop handle as the shell makes one (ANSI names), for WM_DROPFILES.
HDROP MakeDrop(const std::vector<std::string> &names);

// Windows-form paths of the build (the tests run under Wine on Linux).
std::string FixturePath(const std::string &relative);
std::string ProgramExePath();

}  // namespace qftest
