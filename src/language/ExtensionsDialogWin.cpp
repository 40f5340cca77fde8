// The Extensions dialog: five lists on five tabs, the "Open with" check box, stored on OK.
#include "language/ExtensionsDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "core/AppState.h"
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

DialogState *StateOf(HWND dialog) {
    return reinterpret_cast<DialogState *>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void CenterOnMainWindow(HWND dialog) {
    const HWND parent = App().shell.mainWindow;
    if (!parent) return;
    RECT parentClient{}, dialogClient{};
    GetClientRect(parent, &parentClient);
    GetClientRect(dialog, &dialogClient);
    POINT centre{parentClient.left + static_cast<LONG>(static_cast<unsigned>(parentClient.right) / 2),
                 parentClient.top + static_cast<LONG>(static_cast<unsigned>(parentClient.bottom) / 2)};
    ClientToScreen(parent, &centre);
    SetWindowPos(dialog, nullptr, centre.x - dialogClient.right / 2, centre.y - dialogClient.bottom / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A multi-line edit box in a dialog closes its dialog on Escape. Escape must
// not end this dialog (only Cancel and the close box do), so the boxes drop
// the key.
LRESULT CALLBACK DropEscape(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && wParam == VK_ESCAPE) return 0;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, DropEscape, kEscapeSubclass);
    return DefSubclassProc(box, message, wParam, lParam);
}

std::string BoxText(HWND dialog, int box) {
    const HWND control = GetDlgItem(dialog, box);
    const int length = GetWindowTextLengthA(control);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int read = GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(read > 0 ? read : 0));
    return text;
}

void ShowTab(HWND dialog, int tab) {
    for (const ListTab &each : kTabs) ShowWindow(GetDlgItem(dialog, each.box), SW_HIDE);
    const HWND box = GetDlgItem(dialog, kTabs[static_cast<std::size_t>(tab)].box);
    ShowWindow(box, SW_SHOW);
    SetFocus(box);
}

void Open(HWND dialog) {
    CenterOnMainWindow(dialog);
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
    if (SettingsStore::ReadFlag(SettingsKey, settings::kShellExtensions)) {
        CheckDlgButton(dialog, IDC_EXT_SHELL, BST_CHECKED);
    }
}

// Stores what OK asks for. Returns false when something could not be stored.
bool Store(HWND dialog) {
    std::array<std::string, kExtensionListCount> texts;
    std::array<bool, kExtensionListCount> changed{};
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const HWND box = GetDlgItem(dialog, kTabs[i].box);
        texts[i] = BoxText(dialog, kTabs[i].box);
        changed[i] = SendMessageA(box, EM_GETMODIFY, 0, 0) != 0;
    }
    const bool custom = SettingsStore::ReadFlag(SettingsKey, settings::kCustomExtensions);
    const std::array<bool, kExtensionListCount> toStore = ListsToStore(custom, changed);

    bool ok = true;
    bool anyStored = false;
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        if (!toStore[i]) continue;
        anyStored = true;
        ok = SettingsStore::WriteText(SettingsKey, kUserExtensionLists[i].valueName, texts[i]) && ok;
    }
    // The lists replace the built-in table only once all of them are stored:
    // half a set would leave some languages matching nothing.
    if (anyStored && ok) ok = SettingsStore::WriteNumber(SettingsKey, settings::kCustomExtensions, 1);

    const bool shell = IsDlgButtonChecked(dialog, IDC_EXT_SHELL) == BST_CHECKED;
    ok = SettingsStore::WriteNumber(SettingsKey, settings::kShellExtensions, shell ? 1 : 0) && ok;

    ExtensionListTexts lists;
    for (std::size_t i = 0; i < texts.size(); ++i) lists[i] = texts[i];
    if (!SyncOpenWith(shell, lists)) {
        MessageBoxA(dialog, "The \"Open with\" entries for the extensions could not all be written.", "Error",
                    MB_OK | MB_ICONERROR);
        ok = false;
    }
    return ok;
}

INT_PTR CALLBACK ExtensionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Open(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->idFrom == IDC_EXT_TABS && header->code == TCN_SELCHANGE) {
            DialogState *state = StateOf(dialog);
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
            Store(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (wParam == IDC_EXT_CANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowExtensionsDialog() {
    const AppState &app = App();
    DialogState state;
    DialogBoxParamA(app.shell.instance, MAKEINTRESOURCEA(IDD_EXTENSIONS), app.shell.mainWindow,
                    ExtensionsDialogProc, reinterpret_cast<LPARAM>(&state));
}

}  // namespace qf
