// The Command Line Builder (dialog 1200): edits the stored "Command Line".
#include <string>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "core/WindowDpi.h"
#include "resources/ToolsIds.h"
#include "settings/SettingsStore.h"
#include "tools/Tools.h"

namespace qf {

namespace {

// The label and the "Enter" button sit in a band of this height above the edit box.
constexpr int kBandHeight = 60;

void StoreAndClose(Dialog dialog) {
    const std::string text = dialog.ItemText(IDC_BUILDER_EDIT);
    // An empty command line is never stored: the dialog stays open.
    if (text.empty()) return;
    // The stored value keeps its terminating zero. What could not be stored
    // stays in the box, to be entered again.
    if (!SettingsStore::WriteBytes(SettingsKey, settings::kCommandLine, text.c_str(), text.size() + 1)) {
        MessageBoxA(dialog, "The command line could not be stored.", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    dialog.End(IDOK);
}

INT_PTR CommandBuilderProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        CenterDialog(App().shell.mainWindow, dialog);
        const std::string stored = SettingsStore::ReadTextBytes(SettingsKey, settings::kCommandLine);
        dialog.SetItemText(IDC_BUILDER_EDIT, stored);
        return TRUE;
    }
    case WM_SIZE: {
        RECT client = {};
        GetClientRect(dialog, &client);
        // The band above the box is a 96-DPI size.
        const int band = Scaled(kBandHeight);
        MoveWindow(dialog.Item(IDC_BUILDER_EDIT), client.left, client.top + band, client.right,
                   client.bottom - band, TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDC_BUILDER_ENTER) StoreAndClose(dialog);
        return TRUE;
    default:
        (void)lParam;
        return FALSE;
    }
}

}  // namespace

void EditStoredCommand() { RunDialog<CommandBuilderProc>(IDD_COMMAND_BUILDER, App().shell.mainWindow); }

}  // namespace qf
