// Fold switches, fold-margin marker styles and the fold commands.
#include "language/Folding.h"

#include <array>

#include "core/AppState.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

struct FoldProperty {
    const char *name;
    const char *value;
};
// "fold" itself is kept in the state, since the fold margin switches it.
constexpr FoldProperty kFixedFoldProperties[] = {
    {"fold.compact", "0"},
    {"fold.comment", "1"},
    {"fold.at.else", "1"},
    {"fold.at.conditional.assembly", "1"},
    {"fold.at.repeat.block", "1"},
};

constexpr int kFoldFlagLineAfterContracted = 16;
constexpr COLORREF kMarkerFore = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kMarkerBack = RGB(0x00, 0x00, 0x00);

// The seven folder markers in the order of the table below.
constexpr std::array<int, 7> kFolderMarkers = {SC_MARKNUM_FOLDEROPEN, SC_MARKNUM_FOLDER, SC_MARKNUM_FOLDERSUB,
                                               SC_MARKNUM_FOLDERTAIL, SC_MARKNUM_FOLDERMIDTAIL,
                                               SC_MARKNUM_FOLDEREND, SC_MARKNUM_FOLDEROPENMID};

struct MarkerStyle {
    int command;
    std::array<int, 7> symbols;  // per kFolderMarkers
    int colouredMarkers;         // how many of kFolderMarkers, from the first, get colours
};

// Markers given colours: all seven for Box and Circle; open and closed only
// for Arrow and Simple; open, closed, sub, tail and mid-tail for the two
// "Continued" styles. kFolderMarkers is ordered so that each is a prefix.
constexpr MarkerStyle kMarkerStyles[6] = {
    {IDM_FOLDSTYLE_BOX,
     {SC_MARK_BOXMINUS, SC_MARK_BOXPLUS, SC_MARK_VLINE, SC_MARK_LCORNER, SC_MARK_TCORNER, SC_MARK_BOXPLUSCONNECTED,
      SC_MARK_BOXMINUSCONNECTED},
     7},
    {IDM_FOLDSTYLE_ARROW,
     {SC_MARK_ARROWDOWN, SC_MARK_ARROW, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY},
     2},
    {IDM_FOLDSTYLE_SIMPLE,
     {SC_MARK_MINUS, SC_MARK_PLUS, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY},
     2},
    {IDM_FOLDSTYLE_CIRCLE,
     {SC_MARK_CIRCLEMINUS, SC_MARK_CIRCLEPLUS, SC_MARK_VLINE, SC_MARK_LCORNERCURVE, SC_MARK_TCORNERCURVE,
      SC_MARK_CIRCLEPLUSCONNECTED, SC_MARK_CIRCLEMINUSCONNECTED},
     7},
    {IDM_FOLDSTYLE_ARROWCONT,
     {SC_MARK_ARROWDOWN, SC_MARK_ARROW, SC_MARK_VLINE, SC_MARK_LCORNER, SC_MARK_TCORNER, SC_MARK_EMPTY,
      SC_MARK_EMPTY},
     5},
    {IDM_FOLDSTYLE_SIMPLECONT,
     {SC_MARK_MINUS, SC_MARK_PLUS, SC_MARK_VLINE, SC_MARK_LCORNER, SC_MARK_TCORNER, SC_MARK_EMPTY, SC_MARK_EMPTY},
     5},
};

}  // namespace

void ReplayFoldProperties() {
    const AppState &app = App();
    app.sci(SCI_SETPROPERTY, "fold", app.folding.foldOn ? "1" : "0");
    for (const FoldProperty &property : kFixedFoldProperties) app.sci(SCI_SETPROPERTY, property.name, property.value);
}

void SetFolding(bool on) {
    AppState &app = App();
    app.sci(SCI_SETPROPERTY, "fold", on ? "1" : "0");
    // The lexer instance holds the property; it is replayed after a lexer change.
    app.folding.foldOn = on;
}

void SetUpFolding() {
    AppState &app = App();
    ReplayFoldProperties();
    app.sci(SCI_SETFOLDFLAGS, kFoldFlagLineAfterContracted);
    const auto stored = static_cast<int>(SettingsStore::ReadNumber(SettingsKey, settings::kFoldingStyle));
    // A stored 0 (or nothing) keeps the style; anything else is taken, even
    // a number no style has, which then applies nothing.
    if (stored >= 1) app.folding.foldStyle = stored;
    ApplyFoldStyle(app.folding.foldStyle);
}

void ApplyFoldStyle(int style) {
    if (style < kFirstFoldStyle || style > kLastFoldStyle) return;
    const AppState &app = App();
    const MarkerStyle &marker = kMarkerStyles[style - 1];
    for (size_t i = 0; i < kFolderMarkers.size(); ++i)
        app.sci(SCI_MARKERDEFINE, static_cast<uptr_t>(kFolderMarkers[i]), marker.symbols[i]);
    for (int i = 0; i < marker.colouredMarkers; ++i) {
        app.sci(SCI_MARKERSETFORE, static_cast<uptr_t>(kFolderMarkers[i]), kMarkerFore);
        app.sci(SCI_MARKERSETBACK, static_cast<uptr_t>(kFolderMarkers[i]), kMarkerBack);
    }
}

void SetAllFolds(bool collapse) {
    // One pass inside the editor: it styles to the end once and sets every
    // header's state without a redraw per header, so the time stays linear
    // in the size of the file. Collapsing reaches every level, nested
    // headers included; expanding shows every line again.
    App().sci(SCI_FOLDALL, collapse ? SC_FOLDACTION_CONTRACT | SC_FOLDACTION_CONTRACT_EVERY_LEVEL : SC_FOLDACTION_EXPAND);
}

void ToggleFoldAtCaret() {
    const SciCall &sci = App().sci;
    const auto line = sci(SCI_LINEFROMPOSITION, static_cast<uptr_t>(sci(SCI_GETCURRENTPOS)));
    sci(SCI_TOGGLEFOLD, static_cast<uptr_t>(line));
}

void ChooseFoldStyle(int style) {
    AppState &app = App();
    if (app.folding.foldStyle == style) return;
    app.folding.foldStyle = style;
    ApplyFoldStyle(style);
}

}  // namespace qf
