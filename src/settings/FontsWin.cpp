// The fonts: defaults, store and editor.
#include "settings/Fonts.h"

#include <algorithm>
#include <cstring>

#include "Scintilla.h"
#include "core/FontQuality.h"
#include "settings/SettingsStore.h"
#include "settings/StoredValueRules.h"

namespace qf {

namespace {

using namespace settings;

struct FontValueNames {
    const char *exists, *face, *bold, *italic, *underline, *size;
};
constexpr FontValueNames kGeneralNames{kGeneralTextFontExists, kGeneralTextFontName, kGeneralTextFontBold,
                                       kGeneralTextFontItalic, kGeneralTextFontUnderline, kGeneralTextFontSize};
constexpr FontValueNames kMarginNames{kLinesMarginFontExists, kLinesMarginFontName, kLinesMarginFontBold,
                                      kLinesMarginFontItalic, kLinesMarginFontUnderline, kLinesMarginFontSize};

std::uint32_t Number(const char *name) { return SettingsStore::ReadNumber(SettingsKey, name); }
bool Flag(const char *name) { return SettingsStore::ReadFlag(SettingsKey, name); }

void SetFace(FontRecord &record, const std::string &face) {
    std::memset(record.face, 0, sizeof(record.face));
    std::memcpy(record.face, face.data(), std::min(face.size(), sizeof(record.face) - 1));
}

enum class FaceRead { Failed, Empty, Read };

// The stored face: absent, or of a kind that reads as absent, is a failed read.
FaceRead ReadFace(FontRecord &record, const char *name) {
    if (SettingsStore::ValueSize(SettingsKey, name) == 0) return FaceRead::Failed;
    const std::string face = FaceFromStoredBytes(SettingsStore::ReadTextBytes(SettingsKey, name));
    SetFace(record, face);
    return face.empty() ? FaceRead::Empty : FaceRead::Read;
}

void ReadAttributes(FontRecord &record, const FontValueNames &names) {
    record.bold = Flag(names.bold);
    record.italic = Flag(names.italic);
    record.underline = Flag(names.underline);
}

void WriteRecord(const FontRecord &record, const FontValueNames &names) {
    SettingsStore::WriteNumber(SettingsKey, names.exists, record.exists ? 1 : 0);
    SettingsStore::WriteBytes(SettingsKey, names.face, record.face, sizeof(record.face));
    SettingsStore::WriteNumber(SettingsKey, names.bold, record.bold ? 1 : 0);
    SettingsStore::WriteNumber(SettingsKey, names.italic, record.italic ? 1 : 0);
    SettingsStore::WriteNumber(SettingsKey, names.underline, record.underline ? 1 : 0);
    SettingsStore::WriteNumber(SettingsKey, names.size, static_cast<std::uint32_t>(record.size));
}

// The component keeps a font per style, copied from the default style only
// when styles are cleared; the program never clears them (that would drop
// the language colours), so the general font is handed to every text style
// itself. The line-number style has its own font, the brace styles theirs.
void SpreadToTextStyles(const char *face, int size, bool bold, bool italic) {
    const SciCall &sci = App().sci;
    for (int style = 0; style <= STYLE_MAX; ++style) {
        if (style == STYLE_DEFAULT || style == STYLE_LINENUMBER || style == STYLE_BRACELIGHT ||
            style == STYLE_BRACEBAD)
            continue;
        sci(SCI_STYLESETSIZE, style, size);
        sci(SCI_STYLESETFONT, style, face);
        sci(SCI_STYLESETBOLD, style, bold ? 1 : 0);
        sci(SCI_STYLESETITALIC, style, italic ? 1 : 0);
    }
}

}  // namespace

void ApplyFontRecord(const FontRecord &record, int style) {
    const AppState &app = App();
    const SciCall &sci = app.sci;
    sci(SCI_STYLESETSIZE, style, record.size);
    sci(SCI_STYLESETFONT, style, record.face);
    sci(SCI_STYLESETBOLD, style, record.bold ? 1 : 0);
    sci(SCI_STYLESETITALIC, style, record.italic ? 1 : 0);
    if (style == STYLE_DEFAULT) SpreadToTextStyles(record.face, record.size, record.bold, record.italic);
    // Underline is a style attribute, not part of the font: it goes on the
    // default style of every lexer, the style of all plain text.
    sci(SCI_STYLESETUNDERLINE, 0, record.underline ? 1 : 0);
    sci(kMsgSetFontQuality, app.fonts.fontQuality);
}

void DefaultFonts() {
    AppState &app = App();
    const SciCall &sci = app.sci;
    sci(SCI_STYLESETSIZE, STYLE_DEFAULT, kDefaultFontSize);
    sci(SCI_STYLESETFONT, STYLE_DEFAULT, kDefaultFontFace);
    sci(SCI_STYLESETBOLD, STYLE_DEFAULT, 1);
    // Until a line-number font is chosen the numbers are drawn like the text.
    sci(SCI_STYLESETSIZE, STYLE_LINENUMBER, kDefaultFontSize);
    sci(SCI_STYLESETFONT, STYLE_LINENUMBER, kDefaultFontFace);
    sci(SCI_STYLESETBOLD, STYLE_LINENUMBER, 1);
    SpreadToTextStyles(kDefaultFontFace, kDefaultFontSize, true, false);
    FontRecord record;
    SetFace(record, kDefaultFontFace);
    record.bold = true;
    record.size = kDefaultFontSize;
    record.exists = true;
    app.fonts.generalFont = record;
    app.fonts.marginFont = record;
    sci(kMsgSetFontQuality, kDefaultQuality);
}

void LoadFonts() {
    AppState &app = App();
    FontRecord &general = app.fonts.generalFont;
    FontRecord &margin = app.fonts.marginFont;

    general = FontRecord{};
    if (!Flag(kGeneralTextFontExists)) return DefaultFonts();
    general.exists = true;
    switch (ReadFace(general, kGeneralTextFontName)) {
    case FaceRead::Empty: return DefaultFonts();
    case FaceRead::Failed: DefaultFonts(); break;
    case FaceRead::Read: break;
    }
    general.size = StoredGeneralFontSize(Number(kGeneralTextFontSize));
    ReadAttributes(general, kGeneralNames);

    margin = FontRecord{};
    if (!Flag(kLinesMarginFontExists)) return DefaultFonts();
    margin.exists = true;
    if (ReadFace(margin, kLinesMarginFontName) != FaceRead::Read) return DefaultFonts();
    ReadAttributes(margin, kMarginNames);
    margin.size = StoredMarginFontSize(Number(kLinesMarginFontSize));
    // The line-number font is never underlined, whatever was stored.
    margin.underline = false;

    ApplyFontRecord(margin, STYLE_LINENUMBER);
    ApplyFontRecord(general, STYLE_DEFAULT);
    app.fonts.fontQuality = static_cast<int>(Number(kFontQuality));
    app.sci(kMsgSetFontQuality, app.fonts.fontQuality);
}

void SetFontQuality(int quality) { App().fonts.fontQuality = quality; }

void KeepFonts(const FontRecord &general, const FontRecord &margin) {
    AppState &app = App();
    app.fonts.generalFont = general;
    app.fonts.marginFont = margin;
    app.fonts.generalFont.exists = true;
    app.fonts.marginFont.exists = true;
}

void SaveFonts() {
    const AppState &app = App();
    WriteRecord(app.fonts.generalFont, kGeneralNames);
    WriteRecord(app.fonts.marginFont, kMarginNames);
    SettingsStore::WriteNumber(SettingsKey, kFontQuality, static_cast<std::uint32_t>(app.fonts.fontQuality));
}

}  // namespace qf
