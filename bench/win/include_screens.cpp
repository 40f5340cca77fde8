// Shows Go to Symbol with "Include files" checked on examples/hello.asm beside
// a generated windows.inc-shaped include, or (argument "folders") the Include
// Folders dialog, for a screenshot taken from outside; ends after 12 s.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/Frame.h"
#include "core/AppState.h"
#include "resources/ResourceIds.h"
#include "search/Navigation.h"
#include "settings/SettingsStore.h"

int main(int argc, char **argv) {
    const bool folders = argc > 2 && std::string(argv[2]) == "folders";
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA returns the folder with a trailing backslash, so the name is appended directly,
    // and the folder is reused from run to run.
    const std::string dir = std::string(temp) + "qf_include_screens";
    CreateDirectoryA(dir.c_str(), nullptr);
    // argv[1] is the assembly file to show; FALSE lets the copy overwrite one left by an earlier
    // run.
    CopyFileA(argv[1], (dir + "\\hello.asm").c_str(), FALSE);
    std::string inc = "; windows.inc - generated constants and structures\r\n";
    const char *structs[] = {"POINT", "RECT", "MSG", "WNDCLASSEXA", "SECURITY_ATTRIBUTES", "OVERLAPPED",
                             "CONSOLE_SCREEN_BUFFER_INFO", "COORD", "SMALL_RECT", "FILETIME", "SYSTEMTIME"};
    // Two thousand lines such as "WM_GENERATED_7 equ 7" give the include a realistic bulk of
    // symbols.
    for (int i = 0; i < 2000; i++) inc += "WM_GENERATED_" + std::to_string(i) + " equ " + std::to_string(i) + "\r\n";
    for (const char *name : structs) inc += std::string(name) + " struct\r\n  x dd ?\r\n  y dd ?\r\n" + name + " ends\r\n";
    inc += "WriteConsoleA proto :dword, :dword, :dword, :dword, :dword\r\n";
    inc += "m2m macro M1, M2\r\n  push M2\r\n  pop M1\r\nendm\r\n";
    // CREATE_ALWAYS truncates any include left by an earlier run.
    const HANDLE file = CreateFileA((dir + "\\windows.inc").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, inc.data(), static_cast<DWORD>(inc.size()), &written, nullptr);
    CloseHandle(file);
    qf::SettingsStore::WriteNumber(qf::SettingsKey, qf::settings::kSymbolsFromIncludes, 1);
    qf::SettingsStore::WriteText(qf::SettingsKey, qf::settings::kIncludeFolders, "C:\\masm32\\include;D:\\My Includes");
    qf::SettingsStore::WriteNumber(qf::SettingsKey, qf::settings::kStatus, 1);

    const std::string commandLine = "quillforge.exe \"" + dir + "\\hello.asm\"";
    if (!qf::StartUp(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    // Waits up to 10 s for the include index, so the symbol list can hold the generated names when
    // the dialog opens.
    qf::WaitForIncludeIndex(std::chrono::seconds(10));
    // The capture-less lambda converts to a TIMERPROC; ExitProcess ends the run 12 s later.
    SetTimer(nullptr, 0, 12000, [](HWND, UINT, UINT_PTR, DWORD) { ExitProcess(0); });
    // Posted rather than sent, so the command runs inside the message loop below and a modal
    // dialog cannot block this call.
    PostMessageA(qf::App().shell.mainWindow, WM_COMMAND, folders ? IDM_INCLUDEFOLDERS : IDM_GOTOSYMBOL, 0);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) qf::ProcessMessage(message);
    return 0;
}
