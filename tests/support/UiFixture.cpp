// The in-process UI fixture and the dialog driver.
#include "UiFixture.h"

#include <shlobj.h>

#include <chrono>
#include <cstring>

#include "app/Frame.h"

namespace qftest {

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
    if (app.shell.boldUiFont) DeleteObject(app.shell.boldUiFont);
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
    char title[512] = {};
    GetWindowTextA(Frame(), title, sizeof(title));
    return title;
}

UINT UiTest::MenuState(int command) {
    return GetMenuState(qf::App().shell.menu, static_cast<UINT>(command), MF_BYCOMMAND);
}

namespace {

struct FindRequest {
    DWORD threadId;
    const std::string *caption;
    HWND found;
};

BOOL CALLBACK FindDialogWindow(HWND window, LPARAM lParam) {
    auto *request = reinterpret_cast<FindRequest *>(lParam);
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
    char title[256] = {};
    GetWindowTextA(window, title, sizeof(title));
    if (*request->caption != title) return TRUE;
    request->found = window;
    return FALSE;
}

}  // namespace

DialogDriver::DialogDriver(std::string caption, std::function<void(HWND)> action, DWORD timeoutMs)
    : caption_(std::move(caption)), action_(std::move(action)), timeoutMs_(timeoutMs),
      threadId_(GetCurrentThreadId()) {
    thread_ = std::thread([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
        while (std::chrono::steady_clock::now() < deadline) {
            FindRequest request{threadId_, &caption_, nullptr};
            EnumThreadWindows(threadId_, FindDialogWindow, reinterpret_cast<LPARAM>(&request));
            if (request.found) {
                // Let the dialog finish its initialisation before acting.
                Sleep(100);
                text_ = MessageBoxText(request.found);
                seen_ = true;
                action_(request.found);
                return;
            }
            Sleep(20);
        }
    });
}

DialogDriver::~DialogDriver() {
    if (thread_.joinable()) thread_.join();
}

bool DialogDriver::Wait() {
    if (thread_.joinable()) thread_.join();
    return seen_;
}

void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SetControlText(HWND dialog, int id, const std::string &text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string MessageBoxText(HWND dialog) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, 0xFFFF, text, sizeof(text));
    return text;
}

void ChooseFileInDialog(HWND dialog, const std::string &path) {
    // The explorer-style dialogs keep the file name in the combo box cmb13
    // (edt1 in older layouts).
    constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
    HWND box = GetDlgItem(dialog, kFileNameCombo);
    if (!box) box = GetDlgItem(dialog, kFileNameEdit);
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PressButton(dialog, IDOK);
}

std::string FixturePath(const std::string &relative) { return std::string(QF_FIXTURE_DIR) + "/" + relative; }

std::string ProgramExePath() { return QF_EXE_PATH; }

// The header, then the names, each zero-terminated, and one more zero.
HDROP MakeDrop(const std::vector<std::string> &names) {
    std::string list;
    for (const auto &name : names) list += name + '\0';
    list += '\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto *drop = static_cast<DROPFILES *>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    memcpy(reinterpret_cast<char *>(drop) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

}  // namespace qftest
