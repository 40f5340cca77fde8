// The View menu's ten switches in one table: each names its command, its flag
// in the state record, its stored value and how the window is brought to it.
// Toggling, the start (stored values or the first-run defaults), the exit and
// the menu's check marks all go through the table; only this module writes
// the flags.
#pragma once

#include <span>

#include "core/AppState.h"

namespace qf {

struct ViewSwitch {
    int command;
    bool AppState::View::*flag;
    const char *storedName;
    // Brings the editor or the frame to the switch's state.
    void (*apply)(bool on);
    // On at the very first start, when nothing is stored yet.
    bool onAtFirstStart;
    // Applied while the settings are taken at start; the two bars are made
    // by the frame afterwards, once it has their font.
    bool appliedAtStart;
};

std::span<const ViewSwitch> ViewSwitches();

// Flips the switch of `command` and applies it; false for a command that is no switch.
bool ToggleViewSwitch(int command);
bool IsViewSwitch(int command);

// At start, after the placement and the fonts: each switch stored on (on a
// first start, each one on by default) is set and applied.
void LoadViewSwitches();
// At exit: each switch's flag as its stored value.
void SaveViewSwitches();

// Sizes the shown bookmark, fold and line-number margins for the frame's DPI.
void FitMarginsToDpi();

}  // namespace qf
