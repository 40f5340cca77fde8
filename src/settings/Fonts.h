// The general text font, the line-number font and the font quality: their
// defaults, how they reach the editor, and how they are stored.
#pragma once

#include "core/AppState.h"

namespace qf {

inline constexpr char kDefaultFontFace[] = "Courier New";
inline constexpr int kDefaultQuality = 5;  // CLEARTYPE_QUALITY

// Hands one record to one editor style (size, face, bold, italic), the
// underline to style 0 and the quality in force to the editor.
void ApplyFontRecord(const FontRecord &record, int style);

// Courier New 8 bold for both fonts, ClearType quality in the editor.
void DefaultFonts();

// Reads both records and the quality and applies them; any record that
// cannot be read gives the defaults instead.
void LoadFonts();

void SaveFonts();

// The Fonts dialog's choice: the quality in force (set before the records are
// applied, which hand it to the editor), then both records, which exist from
// then on.
void SetFontQuality(int quality);
void KeepFonts(const FontRecord &general, const FontRecord &margin);

}  // namespace qf
