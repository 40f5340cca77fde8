// Centring a dialog on the main window.
#include "core/CenterDialog.h"

namespace qf {

void CenterDialog(HWND parent, HWND dialog) {
    if (!parent) return;
    RECT parentClient = {};
    GetClientRect(parent, &parentClient);
    POINT centre = {parentClient.left + static_cast<LONG>(static_cast<unsigned>(parentClient.right - parentClient.left) / 2),
                    parentClient.top + static_cast<LONG>(static_cast<unsigned>(parentClient.bottom - parentClient.top) / 2)};
    ClientToScreen(parent, &centre);
    RECT dialogClient = {};
    GetClientRect(dialog, &dialogClient);
    SetWindowPos(dialog, nullptr, centre.x - (dialogClient.right - dialogClient.left) / 2,
                 centre.y - (dialogClient.bottom - dialogClient.top) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qf
