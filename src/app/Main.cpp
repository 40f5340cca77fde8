// Program entry: everything happens in RunQuillforge.
#include <windows.h>

#include "app/Frame.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The show state handed over by whoever started the program is ignored:
    // only the stored one counts.
    return qf::RunQuillforge(instance);
}
