// The view settings and the window placement: read once while the frame is
// created, written once at shutdown.
#pragma once

namespace qf {

void LoadSettings();
void SaveSettings();
int StoredShowCommand();  // the show state for the first ShowWindow

}  // namespace qf
