// The Fonts dialog: the general text font and the line-number font, edited
// as working copies with a live sample, handed to the editor by Apply and OK.
#include "view/FontsDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Scintilla.h"
#include "core/CenterDialog.h"
#include "core/Dialog.h"
#include "core/Handles.h"
#include "core/WindowDpi.h"
#include "resources/ViewIds.h"
#include "settings/Fonts.h"
#include "view/SettingsDialogs.h"
#include "view/ViewCommands.h"

namespace qf {

namespace {

// The target list's item data names the record that the face, size and attribute controls edit.
// None is what CurrentTarget reports when nothing is selected.
enum Target : LPARAM { kTargetNone = 0, kTargetAll = 1, kTargetGeneral = 2, kTargetMargin = 3 };
// Sizes 8 to 28 fill the size list in order, so a size's list index is the size minus 8.
constexpr int kFirstListedSize = 8;
constexpr int kLastListedSize = 28;
// A private message to the subclassed sample; its wParam is the font to draw with.
constexpr UINT kDrawSample = WM_USER + 1;
constexpr char kSampleText[] = "Sample Text";

LRESULT Send(Dialog dialog, int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessageA(dialog, id, message, w, l);
}

Target CurrentTarget(Dialog dialog) {
    const LRESULT index = Send(dialog, IDC_FONTS_TARGET, LB_GETCURSEL);
    if (index == LB_ERR) return kTargetNone;
    return static_cast<Target>(Send(dialog, IDC_FONTS_TARGET, LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// Reads the selected face's text. The buffer gets one byte more for the terminator and is then cut
// at the first zero. No selection, or a failed length, gives an empty face.
std::string SelectedFace(Dialog dialog) {
    const LRESULT index = Send(dialog, IDC_FONTS_FACE, CB_GETCURSEL);
    if (index == CB_ERR) return {};
    const LRESULT length = Send(dialog, IDC_FONTS_FACE, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR) return {};
    std::string face(static_cast<size_t>(length) + 1, '\0');
    Send(dialog, IDC_FONTS_FACE, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(face.data()));
    face.resize(std::strlen(face.c_str()));
    return face;
}

// The selected size's item data; -1 with no selection.
int SelectedSize(Dialog dialog) {
    const LRESULT index = Send(dialog, IDC_FONTS_SIZE, CB_GETCURSEL);
    return static_cast<int>(Send(dialog, IDC_FONTS_SIZE, CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// Relies on the order FillSizes builds, so size 12 selects index 4; a size outside 8 to 28 clears
// the selection.
void SelectSize(Dialog dialog, int size) {
    const bool listed = size >= kFirstListedSize && size <= kLastListedSize;
    Send(dialog, IDC_FONTS_SIZE, CB_SETCURSEL, listed ? static_cast<WPARAM>(size - kFirstListedSize) : WPARAM(-1));
}

// Zero-fills the fixed field first and copies at most its size minus one bytes, so a longer name
// is cut and the field stays terminated.
void SetFace(FontRecord &record, const std::string &face) {
    std::memset(record.face, 0, sizeof(record.face));
    std::memcpy(record.face, face.data(), std::min(face.size(), sizeof(record.face) - 1));
}

// Shows one record in the controls.
void ShowRecord(Dialog dialog, const FontRecord &record) {
    // The face is looked up by prefix from the list's start; an empty face or no match clears the
    // face selection.
    LRESULT index = CB_ERR;
    if (record.face[0] != '\0')
        index = Send(dialog, IDC_FONTS_FACE, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(record.face));
    Send(dialog, IDC_FONTS_FACE, CB_SETCURSEL, index == CB_ERR ? WPARAM(-1) : static_cast<WPARAM>(index));
    SelectSize(dialog, record.size);
    dialog.SetCheck(IDC_FONTS_BOLD, record.bold);
    dialog.SetCheck(IDC_FONTS_ITALIC, record.italic);
    dialog.SetCheck(IDC_FONTS_UNDERLINE, record.underline);
}

// Carries the face list and the last name seen through the enumeration callback.
struct FaceEnumeration {
    HWND list;
    std::string previous;
};

// Adds a full name once when the same name is reported several times in a row. A nonzero result
// lets the enumeration go on.
int CALLBACK AddFace(const LOGFONTA *font, const TEXTMETRICA *, DWORD, LPARAM lParam) {
    auto *enumeration = reinterpret_cast<FaceEnumeration *>(lParam);
    const auto *full = reinterpret_cast<const ENUMLOGFONTEXA *>(font);
    const std::string name(reinterpret_cast<const char *>(full->elfFullName),
                           strnlen(reinterpret_cast<const char *>(full->elfFullName), LF_FULLFACESIZE));
    if (name.empty()) return 0;
    if (name != enumeration->previous)
        SendMessageA(enumeration->list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    enumeration->previous = name;
    return 1;
}

// DEFAULT_CHARSET with an empty face name asks GDI for every face in every character set,
// enumerated on the editor's device context.
void FillFaces(Dialog dialog) {
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    FaceEnumeration enumeration{GetDlgItem(dialog, IDC_FONTS_FACE), {}};
    EnumFontFamiliesExA(App().shell.editorDc, &wanted, AddFace, reinterpret_cast<LPARAM>(&enumeration), 0);
}

// Each size's number is also its item data, so SelectedSize reads it without parsing the text.
void FillSizes(Dialog dialog) {
    for (int size = kFirstListedSize; size <= kLastListedSize; ++size) {
        char text[16];
        std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(size));
        const LRESULT index = Send(dialog, IDC_FONTS_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        Send(dialog, IDC_FONTS_SIZE, CB_SETITEMDATA, static_cast<WPARAM>(index), size);
    }
}

// Takes the place of the sample control's procedure, which it finds in the control's user data. On
// kDrawSample it first lets the original procedure paint the background with a fresh device
// context. It then draws the text centred across, and centred down by subtracting half the font
// height from the middle. Every message, kDrawSample included, is then passed on.
LRESULT CALLBACK SampleProc(HWND sample, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(sample, GWLP_USERDATA));
    if (message == kDrawSample) {
        RECT client;
        GetClientRect(sample, &client);
        HDC dc = GetDC(sample);
        CallWindowProcA(original, sample, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(wParam));
        SetTextAlign(dc, TA_CENTER | TA_TOP);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        TextOutA(dc, client.right / 2, client.bottom / 2 - metrics.tmHeight / 2, kSampleText,
                 static_cast<int>(sizeof(kSampleText) - 1));
        // The old font goes back before the context is released, so the caller can delete its font
        // afterwards.
        SelectObject(dc, oldFont);
        ReleaseDC(sample, dc);
    }
    return CallWindowProcA(original, sample, message, wParam, lParam);
}

// Hands the working copies to the editor and stores them, then refreshes the margin. Without a
// pending All face, each record goes to its own style, and the margin is never underlined.
void ApplyFonts(Dialog dialog, FontsDialogState &state) {
    SetFontQuality(state.workingQuality);
    if (!state.allPending) {
        state.workingMargin.underline = false;
        ApplyFontRecord(state.workingMargin, STYLE_LINENUMBER);
        ApplyFontRecord(state.workingGeneral, STYLE_DEFAULT);
        KeepFonts(state.workingGeneral, state.workingMargin);
    } else {
        // Under "All" an unchecked box clears the attribute; a checked one
        // sets nothing that was not set already.
        if (!dialog.Checked(IDC_FONTS_BOLD)) state.workingGeneral.bold = false;
        if (!dialog.Checked(IDC_FONTS_ITALIC)) state.workingGeneral.italic = false;
        if (!dialog.Checked(IDC_FONTS_UNDERLINE)) state.workingGeneral.underline = false;
        ApplyFontRecord(state.workingGeneral, STYLE_DEFAULT);
        ApplyFontRecord(state.workingGeneral, STYLE_LINENUMBER);
        // Under All both styles get the general record, but the stored margin copy has its
        // underline cleared.
        const FontRecord general = state.workingGeneral;
        state.workingGeneral.underline = false;
        KeepFonts(general, state.workingGeneral);
    }
    UpdateLineNumberMargin();
}

// The Advanced button stays hidden until a target has been chosen. All shows empty controls, since
// it stands for no single record, and draws no sample.
void ChooseTarget(Dialog dialog, FontsDialogState &state) {
    ShowWindow(GetDlgItem(dialog, IDC_FONTS_ADVANCED), SW_SHOW);
    switch (CurrentTarget(dialog)) {
    case kTargetAll:
        Send(dialog, IDC_FONTS_FACE, CB_SETCURSEL, WPARAM(-1));
        Send(dialog, IDC_FONTS_SIZE, CB_SETCURSEL, WPARAM(-1));
        for (int box : {IDC_FONTS_BOLD, IDC_FONTS_ITALIC, IDC_FONTS_UNDERLINE}) dialog.SetCheck(box, false);
        ShowWindow(GetDlgItem(dialog, IDC_FONTS_UNDERLINE), SW_SHOW);
        break;
    case kTargetGeneral:
        ShowWindow(GetDlgItem(dialog, IDC_FONTS_UNDERLINE), SW_SHOW);
        ShowRecord(dialog, state.workingGeneral);
        PreviewFont(dialog);
        break;
    case kTargetMargin:
        // The line-number font is never underlined.
        ShowWindow(GetDlgItem(dialog, IDC_FONTS_UNDERLINE), SW_HIDE);
        ShowRecord(dialog, state.workingMargin);
        PreviewFont(dialog);
        break;
    default:
        break;
    }
}

// Under All, a box edits the general copy only once a face has been chosen there. A named target
// edits its own copy and drops a pending All. With no target, the box is unchecked again.
void ChangeAttribute(Dialog dialog, FontsDialogState &state, int box) {
    const bool on = dialog.Checked(box);
    auto set = [box, on](FontRecord &record) {
        (box == IDC_FONTS_BOLD ? record.bold : box == IDC_FONTS_ITALIC ? record.italic : record.underline) = on;
    };
    switch (CurrentTarget(dialog)) {
    case kTargetAll:
        if (state.allPending) set(state.workingGeneral);
        break;
    case kTargetGeneral:
        set(state.workingGeneral);
        state.allPending = false;
        break;
    case kTargetMargin:
        set(state.workingMargin);
        state.allPending = false;
        break;
    default:
        dialog.SetCheck(box, false);
        break;
    }
    PreviewFont(dialog);
}

// Choosing a face under All starts a pending All and shows the general record's size, so the
// sample has one. With no target the choice is undone and nothing is drawn.
void ChangeFace(Dialog dialog, FontsDialogState &state) {
    const std::string face = SelectedFace(dialog);
    switch (CurrentTarget(dialog)) {
    case kTargetAll:
        state.allPending = true;
        SelectSize(dialog, state.workingGeneral.size);
        SetFace(state.workingGeneral, face);
        break;
    case kTargetGeneral:
        SetFace(state.workingGeneral, face);
        state.allPending = false;
        break;
    case kTargetMargin:
        SetFace(state.workingMargin, face);
        state.allPending = false;
        break;
    default:
        Send(dialog, IDC_FONTS_FACE, CB_SETCURSEL, WPARAM(-1));
        return;
    }
    PreviewFont(dialog);
}

// The size follows the same rule as the attribute boxes: under All it counts only while All is
// pending.
void ChangeSize(Dialog dialog, FontsDialogState &state) {
    const int size = SelectedSize(dialog);
    switch (CurrentTarget(dialog)) {
    case kTargetAll:
        if (state.allPending) state.workingGeneral.size = size;
        break;
    case kTargetGeneral:
        state.workingGeneral.size = size;
        state.allPending = false;
        break;
    case kTargetMargin:
        state.workingMargin.size = size;
        state.allPending = false;
        break;
    default:
        Send(dialog, IDC_FONTS_SIZE, CB_SETCURSEL, WPARAM(-1));
        return;
    }
    PreviewFont(dialog);
}

// The original sample procedure is kept in two places. SampleProc reads it from the user data, and
// WM_DESTROY restores it from the state. The user data is set before the procedure is swapped, so
// SampleProc never runs without it.
void OpenFontsDialog(Dialog dialog, FontsDialogState &state) {
    AppState &app = App();
    CenterDialog(app.shell.mainWindow, dialog);

    HWND sample = GetDlgItem(dialog, IDC_FONTS_SAMPLE);
    state.sampleProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(sample, GWLP_WNDPROC));
    SetWindowLongPtrA(sample, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.sampleProc));
    SetWindowLongPtrA(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SampleProc));

    Send(dialog, IDC_FONTS_TARGET, WM_SETFONT, reinterpret_cast<WPARAM>(app.shell.boldUiFont.get()), TRUE);
    const std::pair<const char *, Target> targets[] = {
        {"All", kTargetAll}, {"General Text", kTargetGeneral}, {"Lines Margin", kTargetMargin}};
    for (auto [text, target] : targets) {
        const LRESULT index = Send(dialog, IDC_FONTS_TARGET, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        Send(dialog, IDC_FONTS_TARGET, LB_SETITEMDATA, static_cast<WPARAM>(index), target);
    }
    FillFaces(dialog);
    FillSizes(dialog);

    // The working copies start from the fonts in force; nothing reaches the editor before Apply or
    // OK.
    state.workingGeneral = app.fonts.generalFont;
    state.workingMargin = app.fonts.marginFont;
    state.workingQuality = app.fonts.fontQuality;
    state.allPending = false;
    ShowWindow(GetDlgItem(dialog, IDC_FONTS_ADVANCED), SW_HIDE);
}

// The state arrives with WM_INITDIALOG; any later message that finds no state gets the default
// handling.
INT_PTR FontsDialogProc(Dialog dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OpenFontsDialog(dialog, *reinterpret_cast<FontsDialogState *>(lParam));
        return TRUE;
    }
    FontsDialogState *state = dialog.StateOf<FontsDialogState>();
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND: {
        // Lists and combos are matched by id and notification. Buttons compare the whole wParam,
        // so only a notification of zero (a click) counts, while the check boxes react to any
        // notification.
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_FONTS_TARGET && code == LBN_SELCHANGE) {
            ChooseTarget(dialog, *state);
        } else if (id == IDC_FONTS_FACE && code == CBN_SELCHANGE) {
            ChangeFace(dialog, *state);
        } else if (id == IDC_FONTS_SIZE && code == CBN_SELCHANGE) {
            ChangeSize(dialog, *state);
        } else if (id == IDC_FONTS_BOLD || id == IDC_FONTS_ITALIC || id == IDC_FONTS_UNDERLINE) {
            ChangeAttribute(dialog, *state, id);
        } else if (wParam == IDC_FONTS_APPLY) {
            ApplyFonts(dialog, *state);
        } else if (wParam == IDC_FONTS_OK) {
            // OK and Cancel both leave through WM_CLOSE, which drops a pending All, and the dialog
            // ends with IDCANCEL either way.
            ApplyFonts(dialog, *state);
            SendMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (wParam == IDC_FONTS_CANCEL) {
            SendMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (wParam == IDC_FONTS_ADVANCED) {
            ShowFontQualityDialog(dialog);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // Only the sample gets a white background and black text; the stock brush needs no
        // freeing.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_FONTS_SAMPLE)) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
            SetTextColor(dc, RGB(0, 0, 0));
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        }
        return FALSE;
    case WM_CLOSE:
        state->allPending = false;
        dialog.End(IDCANCEL);
        return TRUE;
    case WM_DESTROY: {
        // The sample gets its own procedure back before it goes.
        HWND sample = GetDlgItem(dialog, IDC_FONTS_SAMPLE);
        if (state->sampleProc) SetWindowLongPtrA(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state->sampleProc));
        return FALSE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

FontsDialogState *FontsDialogStateOf(HWND fontsDialog) { return Dialog(fontsDialog).StateOf<FontsDialogState>(); }

// Builds a font from the controls rather than from the working copies, using the working quality.
// A size of 10 asks for 13 pixels at 96 DPI, and a weight of 700 means bold while 0 means the
// default. The sample draws the font during the send, so the owned font can be released when this
// returns.
void PreviewFont(HWND fontsDialog) {
    const Dialog dialog(fontsDialog);
    const FontsDialogState *state = dialog.StateOf<FontsDialogState>();
    if (!state) return;
    const std::string face = SelectedFace(dialog);
    // A pixel height at 96 DPI, scaled like the editor's point sizes are.
    const FontOwner font(CreateFontA(-Scaled(SelectedSize(dialog) + 3), 0, 0, 0, dialog.Checked(IDC_FONTS_BOLD) ? 700 : 0,
                                     dialog.Checked(IDC_FONTS_ITALIC), dialog.Checked(IDC_FONTS_UNDERLINE), FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     static_cast<DWORD>(state->workingQuality), VARIABLE_PITCH | FF_ROMAN, face.c_str()));
    Send(dialog, IDC_FONTS_SAMPLE, kDrawSample, reinterpret_cast<WPARAM>(font.get()));
}

// The state lives on this call's stack and reaches the procedures through the dialog, so it is
// valid only while RunDialog runs.
void ShowFontsDialog() {
    FontsDialogState state;
    RunDialog<FontsDialogProc>(IDD_FONTS, App().shell.mainWindow, &state);
}

}  // namespace qf
