// Page setup: the dialog with header, footer and their font, the stored
// margins, and the header/footer font shared with the print job.
#pragma once
#include <windows.h>

#include "print/PageLayout.h"

namespace qf {

// Command "Page Setup": the platform's dialog with the program's template.
// On OK keeps the chosen printer for the run and stores the margins.
void PageSetup(HWND owner);

// The stored margins, or 2500 on every side when none (or no valid record) is stored.
PageMargins StoredMargins();

// The header/footer font record: the stored "lf" or the default bold Arial.
LOGFONTA HeaderFooterLogFont();

// Lets the user choose the header/footer font (storing it on OK) and returns
// a new font made from the chosen, stored or default record.
HFONT ChooseHeaderFooterFont(HWND owner);

// A new font from the stored or default record, without a dialog.
HFONT CreateHeaderFooterFont();

}  // namespace qf
