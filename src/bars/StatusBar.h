// The status bar: six fields telling where the caret is and what the document is.
#pragma once

#include "bars/StatusFields.h"

namespace qf {

// Creates the bar in `statusBar` (nothing when it already exists). It gets its
// fields at the next layout.
void CreateStatusBar();
void DestroyStatusBar();  // also clears the handle, so nothing is sent to a dead window
// Divides the bar into its fields after a move and fills every field.
void LayoutStatusBarParts();
// Refreshes every field from the editor and the state: caret (or the state's
// status note while one is set), length, selection, line ends, encoding and
// overtype. Its cost does not depend on the document's size. The frame's
// refresh calls it; features change the state instead.
void UpdateStatusBarCaret();
// How many field texts were sent to the bar: tests check what an action costs.
unsigned long long StatusFieldWrites();

}  // namespace qf
