// Language > Extensions: the dialog of the five extension lists and the "Open with" switch.
#pragma once

namespace qf {

// Shows the dialog modally, owned by the main window. What it stores takes
// effect at the next choice of a language by extension; the current
// document keeps its language.
void ShowExtensionsDialog();

}  // namespace qf
