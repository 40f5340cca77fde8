// Bulk edits with the editor's change notices off, and the one notice after.
#include "core/QuietChanges.h"

#include "core/AppState.h"

namespace qf {

QuietChanges::QuietChanges() {
    const SciCall &sci = App().sci;
    mask_ = sci(SCI_GETMODEVENTMASK);
    commandEvents_ = sci(SCI_GETCOMMANDEVENTS) != 0;
    lines_ = sci.LineCount();
    sci(SCI_SETMODEVENTMASK, 0);
    sci(SCI_SETCOMMANDEVENTS, 0);
}

QuietChanges::~QuietChanges() {
    const SciCall &sci = App().sci;
    sci(SCI_SETMODEVENTMASK, mask_);
    sci(SCI_SETCOMMANDEVENTS, commandEvents_ ? 1 : 0);
    if (changed_ && quietChangeFunction) quietChangeFunction(sci.LineCount() - lines_);
}

}  // namespace qf
