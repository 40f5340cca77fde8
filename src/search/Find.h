// Find and replace through the modeless common dialogs.
#pragma once
#include <windows.h>

namespace qf {

void HandleFindMessage(LPARAM request);

}  // namespace qf
