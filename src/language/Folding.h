// The folding view: fold switches, the fold margin's marker styles, and the
// commands that fold and unfold.
#pragma once

namespace qf {

inline constexpr int kFirstFoldStyle = 1;   // Box
inline constexpr int kLastFoldStyle = 6;    // Simple Continued
inline constexpr int kDefaultFoldStyle = 5; // Arrow Continued

void SetUpFolding();
// Sets the fold switches again: the lexer instance holds them, so every lexer
// change must replay them.
void ReplayFoldProperties();
// Switches folding on or off (the "fold" switch), kept for the lexers to come.
void SetFolding(bool on);
void ApplyFoldStyle(int style);
void SetAllFolds(bool collapse);

void ToggleFoldAtCaret();
void ChooseFoldStyle(int style);

}  // namespace qf
