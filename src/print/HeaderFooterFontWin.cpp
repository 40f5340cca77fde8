// The header and footer font: stored as a LOGFONTA record, chosen with the
// platform's font dialog on the program's template.
#include "print/PageSetup.h"

#include <commdlg.h>

#include <cstring>

#include "core/AppState.h"
#include "resources/PrintIds.h"
#include "settings/SettingsStore.h"

namespace qf {

// The record is read and written as the raw bytes of this struct. A stored value of any other size
// would fail the exact-size read below and fall back to the default.
static_assert(sizeof(LOGFONTA) == settings::kLogFontSize, "the stored font record is a LOGFONTA");

LOGFONTA HeaderFooterLogFont() {
    LOGFONTA font = {};
    // Only a read that returns the whole record is used. A missing or shorter value gives the
    // default font below.
    if (SettingsStore::ReadBytes(PageSetupKey, settings::kLf, &font, sizeof font) == sizeof font) {
        // Forces a terminator in case the stored face name fills the whole array.
        font.lfFaceName[LF_FACESIZE - 1] = '\0';
        return font;
    }
    // Clears any bytes that a partial read left behind.
    font = {};
    font.lfHeight = -11;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

HFONT ChooseHeaderFooterFont(HWND owner) {
    LOGFONTA font = HeaderFooterLogFont();
    CHOOSEFONTA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    // With CF_PRINTERFONTS the dialog lists the fonts of this device context.
    request.hDC = App().shell.editorDc;
    request.lpLogFont = &font;
    request.Flags = CF_PRINTERFONTS | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    // CF_LIMITSIZE keeps the sizes offered between these two point sizes.
    request.nSizeMin = 5;
    request.nSizeMax = 20;
    request.hInstance = App().shell.instance ? App().shell.instance : GetModuleHandleA(nullptr);
    request.lpTemplateName = MAKEINTRESOURCEA(IDD_HEADERFOOTERFONT);
    if (ChooseFontA(&request)) {
        SettingsStore::WriteBytes(PageSetupKey, settings::kLf, &font, sizeof font);
    } else {
        font = HeaderFooterLogFont();  // the dialog may have changed the record before Cancel
    }
    // The caller owns the new handle, and a new one is made on both OK and Cancel.
    return CreateFontIndirectA(&font);
}

HFONT CreateHeaderFooterFont() {
    const LOGFONTA font = HeaderFooterLogFont();
    return CreateFontIndirectA(&font);
}

}  // namespace qf
