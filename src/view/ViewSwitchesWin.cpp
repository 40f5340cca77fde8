// The View switches' table and the one way each is toggled, taken at start,
// stored at exit and fitted to a new DPI.
#include "view/ViewSwitches.h"

#include <algorithm>

#include "Scintilla.h"
#include "core/EditorIds.h"
#include "core/WindowRefresh.h"
#include "core/WindowDpi.h"
#include "language/Folding.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "settings/ViewSettings.h"
#include "view/ViewCommands.h"

namespace qf {

namespace {

using namespace settings;

constexpr int kMarginWidth = 12;  // bookmark and fold margins when shown, at 96 DPI

const SciCall &Sci() { return App().sci; }

void ApplyLineNumbers(bool) { UpdateLineNumberMargin(); }

void ApplyWordWrap(bool on) { Sci()(SCI_SETWRAPMODE, on ? SC_WRAP_WORD : SC_WRAP_NONE); }

void ApplyIndentGuides(bool on) { Sci()(SCI_SETINDENTATIONGUIDES, on ? 1 : 0); }

void ApplySpecialChars(bool on) {
    Sci()(SCI_SETVIEWEOL, on ? 1 : 0);
    Sci()(SCI_SETVIEWWS, on ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE);
}

void SizeMargin(int margin, bool shown) { Sci()(SCI_SETMARGINWIDTHN, margin, shown ? Scaled(kMarginWidth) : 0); }

void ApplyBookmarkMargin(bool on) { SizeMargin(kBookmarkMargin, on); }

// Switching the fold margin switches folding with it.
void ApplyFoldMargin(bool on) {
    SizeMargin(kFoldMargin, on);
    SetFolding(on);
}

void ApplyBraceHighlight(bool on) {
    if (on) {
        SetBraceStyles();
        return;
    }
    Sci()(SCI_BRACEBADLIGHT, -1);
    Sci()(SCI_STYLESETSIZE, STYLE_BRACELIGHT, 0);
    Sci()(SCI_STYLESETSIZE, STYLE_BRACEBAD, 0);
}

// The frame makes or ends a bar from the state, and the editor takes the room
// it leaves or needs.
void ApplyBar(bool) { MatchFrameBarsNow(); }

using View = AppState::View;

// In the order the values are taken at start and stored at exit.
constexpr ViewSwitch kViewSwitches[] = {
    {IDM_LINENUMBERS, &View::lineNumbersVisible, kLinesVisible, ApplyLineNumbers, true, true},
    {IDM_INDENTGUIDE, &View::indentGuidesVisible, kIndentVisible, ApplyIndentGuides, true, true},
    {IDM_BOOKMARKMARGIN, &View::bookmarkMarginVisible, kBookmarks, ApplyBookmarkMargin, true, true},
    {IDM_FOLDERMARGIN, &View::foldMarginVisible, kFolderMargin, ApplyFoldMargin, true, true},
    {IDM_WORDWRAP, &View::wordWrap, kWrapActive, ApplyWordWrap, false, true},
    {IDM_SHOWSPECIAL, &View::showSpecialChars, kShowSpecial, ApplySpecialChars, false, true},
    {IDM_BRACEHIGHLIGHT, &View::braceHighlight, kBraceHighlight, ApplyBraceHighlight, false, true},
    {IDM_STATUSBAR, &View::statusBarVisible, kStatus, ApplyBar, true, false},
    {IDM_HIGHLIGHTLINE, &View::highlightCurrentLine, kHcLine, SetCurrentLineHighlight, false, true},
    {IDM_TOOLBAR, &View::toolbarVisible, kToolbarVisible, ApplyBar, true, false},
};

const ViewSwitch *SwitchOf(int command) {
    const auto found = std::find_if(std::begin(kViewSwitches), std::end(kViewSwitches),
                                    [command](const ViewSwitch &s) { return s.command == command; });
    return found == std::end(kViewSwitches) ? nullptr : found;
}

}  // namespace

std::span<const ViewSwitch> ViewSwitches() { return kViewSwitches; }

bool IsViewSwitch(int command) { return SwitchOf(command) != nullptr; }

bool ToggleViewSwitch(int command) {
    const ViewSwitch *entry = SwitchOf(command);
    if (!entry) return false;
    bool &flag = App().view.*entry->flag;
    flag = !flag;
    entry->apply(flag);
    return true;
}

void LoadViewSwitches() {
    // A value acts only when it is on: what is off stays as the editor starts.
    const bool stored = SettingsStored();
    for (const ViewSwitch &entry : kViewSwitches) {
        const bool on = stored ? SettingsStore::ReadFlag(SettingsKey, entry.storedName) : entry.onAtFirstStart;
        if (!on) continue;
        App().view.*entry.flag = true;
        if (entry.appliedAtStart) entry.apply(true);
    }
}

void SaveViewSwitches() {
    for (const ViewSwitch &entry : kViewSwitches)
        SettingsStore::WriteNumber(SettingsKey, entry.storedName, App().view.*entry.flag ? 1 : 0);
}

void FitMarginsToDpi() {
    const AppState &app = App();
    if (app.view.bookmarkMarginVisible) SizeMargin(kBookmarkMargin, true);
    if (app.view.foldMarginVisible) SizeMargin(kFoldMargin, true);
    UpdateLineNumberMargin();
}

}  // namespace qf
