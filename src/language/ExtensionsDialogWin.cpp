// The Extensions dialog: five lists on five tabs, the "Open with" check box, stored on OK.
#include "language/ExtensionsDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "language/ExtensionLists.h"
#include "language/OpenWith.h"
#include "resources/ExtensionsIds.h"
#include "settings/SettingsStore.h"

namespace qf {
namespace {

// One tab: its text, its box and its default list. In the order of
// kUserExtensionLists, which also names the stored value of each box.
struct ListTab {
    const char *text;
    int box;
    int defaultText;
};
constexpr std::array<ListTab, kExtensionListCount> kTabs = {{
    {"ASM", IDC_EXT_ASM, IDS_EXT_DEFAULT_ASM},
    {"C++", IDC_EXT_CPP, IDS_EXT_DEFAULT_CPP},
    {"C", IDC_EXT_C, IDS_EXT_DEFAULT_C},
    {"VB", IDC_EXT_VB, IDS_EXT_DEFAULT_VB},
    {"RC", IDC_EXT_RC, IDS_EXT_DEFAULT_RC},
}};

// A default text is at most this long.
constexpr int kMaxDefaultText = 127;

constexpr UINT_PTR kEscapeSubclass = 1850;

struct DialogState {
    int visibleTab = 0;
};

// A multi-line edit box in a dialog closes its dialog on Escape. Escape must
// not end this dialog (only Cancel and the close box do), so the boxes drop
// the key.
LRESULT CALLBACK DropEscape(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && wParam == VK_ESCAPE) return 0;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, DropEscape, kEscapeSubclass);
    return DefSubclassProc(box, message, wParam, lParam);
}

void ShowTab(HWND dialog, int tab) {
    for (const ListTab &each : kTabs) ShowWindow(GetDlgItem(dialog, each.box), SW_HIDE);
    const HWND box = GetDlgItem(dialog, kTabs[static_cast<std::size_t>(tab)].box);
    ShowWindow(box, SW_SHOW);
    SetFocus(box);
}

void Open(Dialog dialog) {
    CenterDialog(App().shell.mainWindow, dialog);
    for (std::size_t i = 1; i < kTabs.size(); ++i) ShowWindow(GetDlgItem(dialog, kTabs[i].box), SW_HIDE);

    const bool custom = SettingsStore::ReadFlag(SettingsKey, settings::kCustomExtensions);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const HWND box = GetDlgItem(dialog, kTabs[i].box);
        SendMessageA(box, EM_LIMITTEXT, settings::kMaxExtensionListLength, 0);
        SetWindowSubclass(box, DropEscape, kEscapeSubclass, 0);
        std::string text;
        if (custom) {
            text = SettingsStore::ReadText(SettingsKey, kUserExtensionLists[i].valueName,
                                           settings::kMaxExtensionListLength);
        } else {
            char buffer[kMaxDefaultText + 1] = {};
            LoadStringA(App().shell.instance, static_cast<UINT>(kTabs[i].defaultText), buffer, sizeof(buffer));
            text = buffer;
        }
        SetWindowTextA(box, text.c_str());
        SendMessageA(box, EM_SETMODIFY, FALSE, 0);
    }

    const HWND tabs = GetDlgItem(dialog, IDC_EXT_TABS);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char *>(kTabs[i].text);
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    if (SettingsStore::ReadFlag(SettingsKey, settings::kShellExtensions)) dialog.SetCheck(IDC_EXT_SHELL, true);
}

// Stores what OK asks for. False when the lists or the check box could not be
// stored: the dialog then stays open with them, to try again.
bool Store(Dialog dialog) {
    std::array<std::string, kExtensionListCount> texts;
    std::array<bool, kExtensionListCount> changed{};
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const HWND box = GetDlgItem(dialog, kTabs[i].box);
        texts[i] = dialog.ItemText(kTabs[i].box);
        changed[i] = SendMessageA(box, EM_GETMODIFY, 0, 0) != 0;
    }
    const bool custom = SettingsStore::ReadFlag(SettingsKey, settings::kCustomExtensions);
    const std::array<bool, kExtensionListCount> toStore = ListsToStore(custom, changed);

    bool stored = true;
    bool anyStored = false;
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        if (!toStore[i]) continue;
        anyStored = true;
        stored = SettingsStore::WriteText(SettingsKey, kUserExtensionLists[i].valueName, texts[i]) && stored;
    }
    // The lists replace the built-in table only once all of them are stored:
    // half a set would leave some languages matching nothing.
    if (anyStored && stored) stored = SettingsStore::WriteNumber(SettingsKey, settings::kCustomExtensions, 1);

    const bool shell = dialog.Checked(IDC_EXT_SHELL);
    stored = SettingsStore::WriteNumber(SettingsKey, settings::kShellExtensions, shell ? 1 : 0) && stored;

    ExtensionListTexts lists;
    for (std::size_t i = 0; i < texts.size(); ++i) lists[i] = texts[i];
    if (!SyncOpenWith(shell, lists)) {
        MessageBoxA(dialog, "The \"Open with\" entries for the extensions could not all be written.", "Error",
                    MB_OK | MB_ICONERROR);
    }
    if (!stored) MessageBoxA(dialog, "The extension lists could not be stored.", "Error", MB_OK | MB_ICONERROR);
    return stored;
}

INT_PTR ExtensionsDialogProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->idFrom == IDC_EXT_TABS && header->code == TCN_SELCHANGE) {
            DialogState *state = dialog.StateOf<DialogState>();
            const int selected = static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            if (state && selected >= 0 && selected < static_cast<int>(kTabs.size()) &&
                selected != state->visibleTab) {
                state->visibleTab = selected;
                ShowTab(dialog, selected);
            }
        }
        return FALSE;
    }
    case WM_COMMAND:
        // The whole wParam: only a plain click (or Enter) on the button
        // itself acts, and the dialog manager's IDOK and IDCANCEL for Enter
        // and Escape do nothing.
        if (wParam == IDC_EXT_OK) {
            if (Store(dialog)) dialog.End(IDOK);
            return TRUE;
        }
        if (wParam == IDC_EXT_CANCEL) {
            dialog.End(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowExtensionsDialog() {
    DialogState state;
    RunDialog<ExtensionsDialogProc>(IDD_EXTENSIONS, App().shell.mainWindow, &state);
}

}  // namespace qf
