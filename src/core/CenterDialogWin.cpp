// Centring a dialog on the main window.
#include "core/CenterDialog.h"

namespace qf {

// GetClientRect always gives left and top 0, so right and bottom are the sizes: an 800 by 600
// client has its centre at (400, 300), which is then turned into screen coordinates.
void CenterDialog(HWND parent, HWND dialog) {
    RECT parentClient, dialogClient;
    GetClientRect(parent, &parentClient);
    GetClientRect(dialog, &dialogClient);
    POINT centre{parentClient.left + static_cast<LONG>(static_cast<unsigned>(parentClient.right) / 2),
                 parentClient.top + static_cast<LONG>(static_cast<unsigned>(parentClient.bottom) / 2)};
    ClientToScreen(parent, &centre);
    // SWP_NOSIZE makes the zero width and height unused; a 200 by 100 dialog client puts the
    // dialog's corner 100 left of and 50 above the centre.
    SetWindowPos(dialog, nullptr, centre.x - dialogClient.right / 2, centre.y - dialogClient.bottom / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qf
