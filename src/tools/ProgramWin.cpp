// The shell's Run dialog and the stored program (Program > Select, Program > Run).
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/AppState.h"
#include "document/FileCommands.h"
#include "settings/SettingsStore.h"
#include "tools/ErrorLine.h"
#include "tools/Tools.h"

namespace qf {

namespace {

// The shell exports its Run dialog by number only.
constexpr WORD kRunDialogOrdinal = 61;
constexpr UINT kRunDialogNoLastCommand = 2;
using RunFileDialogFunction = void(WINAPI *)(HWND owner, HICON icon, LPCSTR folder, LPCSTR title, LPCSTR prompt,
                                             UINT flags);

// The system's own words for a failure code, without the trailing line break.
std::string SystemReason(DWORD code) {
    char *text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason = length && text ? std::string(text, length) : "Error " + std::to_string(code) + ".";
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

// ShellExecute's small results below 32 that are not system error numbers.
DWORD ShellResultToError(INT_PTR result) {
    switch (result) {
    case 0: return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_ACCESSDENIED: return ERROR_ACCESS_DENIED;
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    default: return static_cast<DWORD>(result);  // 2, 3, 5, 8, 11 are the system's numbers
    }
}

}  // namespace

void ShellRunDialog(HWND owner) {
    const HMODULE shell = GetModuleHandleA("Shell32.dll");
    if (!shell) return;
    const auto runDialog = reinterpret_cast<RunFileDialogFunction>(
        reinterpret_cast<void *>(GetProcAddress(shell, MAKEINTRESOURCEA(kRunDialogOrdinal))));
    if (!runDialog) return;
    runDialog(owner, nullptr, nullptr, nullptr, nullptr, kRunDialogNoLastCommand);
}

void SelectProgram(HWND owner) {
    // Its own buffer: the document's path is not touched.
    char path[settings::kProgramNameSize] = {};
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner;
    dialog.hInstance = App().shell.instance;
    dialog.lpstrFilter = OpenDialogFilter();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof(path);
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&dialog)) return;
    SettingsStore::WriteBytes(SettingsKey, settings::kProgramName, path, sizeof(path));
}

void RunStoredProgram(HWND owner) {
    const std::string program = SettingsStore::ReadTextBytes(SettingsKey, settings::kProgramName);
    if (program.empty()) return;
    const std::string folder = FolderOf(program);
    // The error is shown by this program, with the program's name, not by the shell.
    SHELLEXECUTEINFOA run = {};
    run.cbSize = sizeof(run);
    run.fMask = SEE_MASK_FLAG_NO_UI;
    run.hwnd = owner;
    run.lpVerb = "open";
    run.lpFile = program.c_str();
    run.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    run.nShow = SW_SHOWNORMAL;
    SetLastError(0);
    if (ShellExecuteExA(&run)) return;
    const DWORD error = GetLastError();
    const INT_PTR result = reinterpret_cast<INT_PTR>(run.hInstApp);
    const std::string text =
        "Cannot start \"" + program + "\":\n" + SystemReason(error != 0 ? error : ShellResultToError(result));
    MessageBoxA(owner, text.c_str(), kErrorCaption, MB_ICONERROR | MB_OK);
}

}  // namespace qf
