// The dialogs of the Settings menu served by the view: fonts, tab size and colours.
#pragma once

namespace qf {

void ShowFontsDialog();     // command 129
void ShowTabSizeDialog();   // command 109
void ShowColoursDialog();   // command 150

}  // namespace qf
