// The view settings read while the frame is created and written at exit:
// the window's show state, the fold margin and the fold marker style. The
// other view switches join these with their View commands.
#include "settings/ViewSettings.h"

#include "core/AppState.h"
#include "language/Folding.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

constexpr int kFoldMarginWidth = 12;

void ShowFoldMargin() {
    AppState &app = App();
    app.view.foldMarginVisible = true;
    CheckMenuItem(app.shell.menu, IDM_FOLDERMARGIN, MF_BYCOMMAND | MF_CHECKED);
    app.sci(SCI_SETMARGINWIDTHN, 2, kFoldMarginWidth);
}

}  // namespace

void LoadSettings() {
    // Nothing stored yet: the first-run defaults, among them the fold margin.
    if (!SettingsStore::ReadFlag(SettingsKey, settings::kPlaced)) {
        ShowFoldMargin();
        return;
    }
    if (SettingsStore::ReadFlag(SettingsKey, settings::kFolderMargin)) ShowFoldMargin();
}

void SaveSettings() {
    const AppState &app = App();
    SettingsStore::WriteNumber(SettingsKey, settings::kFolderMargin, app.view.foldMarginVisible ? 1 : 0);
    SettingsStore::WriteNumber(SettingsKey, settings::kFoldingStyle, static_cast<uint32_t>(app.folding.foldStyle));
}

int StoredShowCommand() {
    // The show state of the last run, once a placement has been stored.
    if (SettingsStore::ReadFlag(SettingsKey, settings::kPlaced))
        return static_cast<int>(SettingsStore::ReadNumber(SettingsKey, settings::kShowCmd));
    return SW_SHOWNORMAL;
}

}  // namespace qf
