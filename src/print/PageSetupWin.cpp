// The Page Setup dialog: the platform's dialog with the program's template,
// and its hook that stores the header and footer and shows the help tips.
#include "print/PageSetup.h"

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/AppState.h"
#include "core/CenterDialog.h"
#include "print/Tooltip.h"
#include "resources/PrintIds.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

// Property names: one attaches the hook state to the dialog, the other holds each edit box's
// replaced window procedure.
constexpr char kStateProp[] = "QfPageSetupHook";
constexpr char kEditProcProp[] = "QfPreviousEditProc";

// What the hook keeps while the dialog is open; reached from the dialog.
struct HookState {
    HWND header = nullptr;
    HWND footer = nullptr;
    HWND fontButton = nullptr;
    HWND helpTip = nullptr;
    HWND fontTip = nullptr;
    std::vector<char> helpText;  // the tools point into these texts
    // The tooltips hold pointers into these buffers, so EndHook destroys the tips before freeing
    // them.
    std::array<char, 256> fontHelpText{};
    std::array<char, 256> title{};
};

// Null before InitHook ran and after EndHook removed the property, so every caller checks.
HookState *StateOf(HWND dialog) { return static_cast<HookState *>(GetPropA(dialog, kStateProp)); }

// Subclass procedure of the header and footer boxes. It answers F1 on them with the help tip and
// forwards every other message to the saved procedure.
LRESULT CALLBACK HelpEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto previous = reinterpret_cast<WNDPROC>(GetPropA(edit, kEditProcProp));
    if (message == WM_HELP) {
        const auto *help = reinterpret_cast<const HELPINFO *>(lParam);
        if (help && (help->iCtrlId == IDC_PAGESETUP_HEADER || help->iCtrlId == IDC_PAGESETUP_FOOTER)) {
            if (HookState *state = StateOf(GetParent(edit))) ShowTipAtCursor(state->helpTip, edit);
            // Returning here keeps the help message from reaching the saved procedure.
            return 1;
        }
    }
    // On the last message of the box, it puts back the saved procedure before forwarding, so the
    // box no longer routes through this one.
    if (message == WM_NCDESTROY) {
        RemovePropA(edit, kEditProcProp);
        if (previous) SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam) : DefWindowProcA(edit, message, wParam, lParam);
}

void LoadTemplateInto(HWND edit, const char *name) {
    std::array<char, settings::kMaxHeaderFooterLength + 1> text{};
    // Reads at most kMaxHeaderFooterLength characters, leaving room for the terminator. An empty
    // or missing value leaves the box as the template made it.
    const std::size_t length = SettingsStore::ReadValue(PageSetupKey, name, text.data(), settings::kMaxHeaderFooterLength);
    if (length == 0) return;
    text[length] = '\0';
    SetWindowTextA(edit, text.data());
}

// An empty box keeps the stored text: only a typed template is written.
// False when it could not be.
bool StoreTemplateFrom(HWND edit, const char *name) {
    std::array<char, settings::kMaxHeaderFooterLength + 1> text{};
    // Copies at most size-1 characters plus a terminator, the same limit InitHook sets with
    // EM_LIMITTEXT.
    const int length = GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
    // A length of 0 counts as success, so clearing a box never erases the stored template.
    return length <= 0 || SettingsStore::WriteText(PageSetupKey, name, text.data(), static_cast<std::size_t>(length));
}

void InitHook(HWND dialog) {
    // Owned through the dialog property and freed by EndHook on WM_DESTROY.
    auto *state = new HookState;
    SetPropA(dialog, kStateProp, state);
    CenterDialog(GetParent(dialog), dialog);
    state->fontButton = GetDlgItem(dialog, IDC_PAGESETUP_FONT);
    state->header = GetDlgItem(dialog, IDC_PAGESETUP_HEADER);
    state->footer = GetDlgItem(dialog, IDC_PAGESETUP_FOOTER);
    for (HWND edit : {state->header, state->footer}) {
        // A control missing from the template is skipped.
        if (!edit) continue;
        SendMessageA(edit, EM_LIMITTEXT, settings::kMaxHeaderFooterLength, 0);
        // The procedure that SetWindowLongPtrA replaces is kept on the box itself, where
        // HelpEditProc finds it.
        SetPropA(edit, kEditProcProp,
                 reinterpret_cast<HANDLE>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HelpEditProc))));
    }

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // Sized before loading, since LoadStringA writes into the given buffer and truncates at its
    // size.
    state->helpText.assign(2048, '\0');
    LoadStringA(instance, IDS_HEADERFOOTER_HELP, state->helpText.data(), static_cast<int>(state->helpText.size()));
    LoadStringA(instance, IDS_PAGESETUP_TIP_TITLE, state->title.data(), static_cast<int>(state->title.size()));
    LoadStringA(instance, IDS_HEADERFOOTER_FONT_HELP, state->fontHelpText.data(), static_cast<int>(state->fontHelpText.size()));

    // The edit boxes share one tip and the font button has its own. Both use the same title.
    state->helpTip = CreateTooltip(TTS_ALWAYSTIP | TTS_NOPREFIX);
    AddTool(state->helpTip, state->header, state->helpText.data());
    AddTool(state->helpTip, state->footer, state->helpText.data());
    DecorateTooltip(state->helpTip, state->title.data());
    state->fontTip = CreateTooltip(TTS_ALWAYSTIP | TTS_NOPREFIX);
    AddTool(state->fontTip, state->fontButton, state->fontHelpText.data());
    DecorateTooltip(state->fontTip, state->title.data());

    // Boxes with no stored value keep the text the template gave them.
    LoadTemplateInto(state->header, settings::kSzHeader);
    LoadTemplateInto(state->footer, settings::kSzFooter);
}

void EndHook(HWND dialog) {
    HookState *state = StateOf(dialog);
    if (!state) return;
    // Removed first, so any message that arrives after this sees no state.
    RemovePropA(dialog, kStateProp);
    if (state->helpTip) DestroyWindow(state->helpTip);
    if (state->fontTip) DestroyWindow(state->fontTip);
    delete state;
}

// Returning 0 lets the dialog handle the message as usual. Returning 1 stops that handling.
UINT_PTR CALLBACK PageSetupHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitHook(dialog);
        return 0;
    case WM_COMMAND:
        // The templates are stored only on OK. A Cancel leaves the stored text as it was.
        if (wParam == IDOK) {
            if (HookState *state = StateOf(dialog)) {
                const bool headerStored = StoreTemplateFrom(state->header, settings::kSzHeader);
                const bool footerStored = StoreTemplateFrom(state->footer, settings::kSzFooter);
                // The templates live only in the store: the dialog stays
                // open with them, to try again or copy them.
                if (!headerStored || !footerStored) {
                    MessageBoxA(dialog, "The header and footer could not be stored.", "Error", MB_OK | MB_ICONERROR);
                    // Returning 1 keeps the dialog from acting on OK, so it stays open.
                    return 1;
                }
            }
        } else if (wParam == IDC_PAGESETUP_FONT) {
            // Replaces the shared font. On Cancel, ChooseHeaderFooterFont still returns a font,
            // made from the stored or default record.
            App().print.headerFooterFont.reset(ChooseHeaderFooterFont(dialog));
        }
        return 0;
    case WM_HELP: {
        const auto *help = reinterpret_cast<const HELPINFO *>(lParam);
        if (help && help->iCtrlId == IDC_PAGESETUP_FONT) {
            if (HookState *state = StateOf(dialog)) ShowTipAtCursor(state->fontTip, state->fontButton);
            return 1;
        }
        return 0;
    }
    case WM_DESTROY:
        // Frees the state while the dialog window and its children still exist.
        EndHook(dialog);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

PageMargins StoredMargins() {
    std::array<unsigned char, settings::kMarginsSize> bytes{};
    // The size is checked first, so a record of another size gives the default margins.
    const std::size_t size = SettingsStore::ValueSize(PageSetupKey, settings::kRtMargin);
    if (size != bytes.size()) return PageMargins{};
    // A read that still falls short also gives the defaults.
    if (SettingsStore::ReadBytes(PageSetupKey, settings::kRtMargin, bytes.data(), bytes.size()) != bytes.size()) return PageMargins{};
    return MarginsFromBytes(bytes.data(), bytes.size()).value_or(PageMargins{});
}

void PageSetup(HWND owner) {
    AppState &app = App();
    PAGESETUPDLGA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    // The template is loaded from this module, or from the executable's module when no instance is
    // set.
    request.hInstance = app.shell.instance ? app.shell.instance : GetModuleHandleA(nullptr);
    request.Flags = PSD_MARGINS | PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGESETUPTEMPLATE;
    request.lpPageSetupTemplateName = MAKEINTRESOURCEA(IDD_PAGESETUP);
    request.lpfnPageSetupHook = PageSetupHookProc;
    // The printer kept from earlier in the run preselects the dialog. On OK the dialog may hand
    // back new handles, kept below.
    request.hDevMode = app.print.printerDevMode;
    request.hDevNames = app.print.printerDevNames;
    const PageMargins margins = StoredMargins();
    // The stored margins fill the dialog, which uses them because of PSD_MARGINS.
    request.rtMargin = RECT{margins.left, margins.top, margins.right, margins.bottom};

    // Cancel or failure leaves the printer and the stored margins unchanged.
    if (!PageSetupDlgA(&request)) return;
    app.print.printerDevMode = request.hDevMode;
    app.print.printerDevNames = request.hDevNames;
    // Four 32-bit numbers in the order that StoredMargins reads back.
    const std::int32_t stored[4] = {request.rtMargin.left, request.rtMargin.top, request.rtMargin.right, request.rtMargin.bottom};
    if (!SettingsStore::WriteBytes(PageSetupKey, settings::kRtMargin, stored, sizeof stored))
        MessageBoxA(owner, "The page margins could not be stored.", "Error", MB_OK | MB_ICONERROR);
}

}  // namespace qf
