// The Command Line Builder (dialog 1200): edits the stored "Command Line".
#include <string>

#include "core/AppState.h"
#include "core/WindowDpi.h"
#include "core/CenterDialog.h"
#include "resources/ToolsIds.h"
#include "settings/SettingsStore.h"
#include "tools/Tools.h"

namespace qf {

namespace {

// The label and the "Enter" button sit in a band of this height above the edit box.
constexpr int kBandHeight = 60;

void StoreAndClose(HWND dialog) {
    const HWND edit = GetDlgItem(dialog, IDC_BUILDER_EDIT);
    const int length = GetWindowTextLengthA(edit);
    // An empty command line is never stored: the dialog stays open.
    if (length <= 0) return;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    // The stored value keeps its terminating zero.
    SettingsStore::WriteBytes(SettingsKey, settings::kCommandLine, text.c_str(), text.size() + 1);
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK CommandBuilderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        CenterDialog(App().shell.mainWindow, dialog);
        const std::string stored = SettingsStore::ReadTextBytes(SettingsKey, settings::kCommandLine);
        SetDlgItemTextA(dialog, IDC_BUILDER_EDIT, stored.c_str());
        return TRUE;
    }
    case WM_SIZE: {
        RECT client = {};
        GetClientRect(dialog, &client);
        // The band above the box is a 96-DPI size.
        const int band = Scaled(kBandHeight);
        MoveWindow(GetDlgItem(dialog, IDC_BUILDER_EDIT), client.left, client.top + band, client.right,
                   client.bottom - band, TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDC_BUILDER_ENTER) StoreAndClose(dialog);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        (void)lParam;
        return FALSE;
    }
}

}  // namespace

void EditStoredCommand() {
    AppState &app = App();
    DialogBoxParamA(app.shell.instance, MAKEINTRESOURCEA(IDD_COMMAND_BUILDER), app.shell.mainWindow,
                    CommandBuilderProc, 0);
}

}  // namespace qf
