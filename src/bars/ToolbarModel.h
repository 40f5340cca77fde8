// The toolbar's buttons, pictures, tooltips and the rule that enables them,
// as plain data so they can be checked without a window.
#pragma once
#include <array>

namespace qf {

// Pictures in the strip (bitmap 51), numbered from the left.
namespace picture {
inline constexpr int kNew = 0;
inline constexpr int kOpen = 1;
inline constexpr int kSave = 2;
inline constexpr int kCut = 4;
inline constexpr int kCopy = 5;
inline constexpr int kPaste = 6;
inline constexpr int kDelete = 7;
inline constexpr int kUndo = 8;
inline constexpr int kRedo = 9;
inline constexpr int kFind = 10;
inline constexpr int kReplace = 11;
inline constexpr int kRunProgram = 15;
inline constexpr int kAbout = 16;
inline constexpr int kSaveModified = 17;
// A button's grey picture sits this far after its enabled one.
inline constexpr int kDisabledOffset = 16;
inline constexpr int kCount = 30;
inline constexpr int kSize = 16;
}  // namespace picture

struct ToolbarEntry {
    bool separator;
    int picture;  // 0 for a separator
    int command;  // 0 for a separator
};

inline constexpr int kToolbarEntryCount = 20;
extern const std::array<ToolbarEntry, kToolbarEntryCount> kToolbarEntries;

// The toolbar's picture and button sizes for a DPI: the largest drawn picture
// that fits 16 pixels scaled, in a button 7 pixels wider and 6 higher (at 96
// DPI the common controls' own 23 x 22), the padding scaled too.
struct ToolbarSizes {
    int picture;
    int buttonWidth;
    int buttonHeight;
};
ToolbarSizes ToolbarSizesForDpi(int dpi);

// The tooltip string for a command, or 0 when it has none.
int TooltipStringFor(int command);

// What the toolbar's states depend on.
struct ToolbarInputs {
    bool clipboardHasText = false;
    bool documentEmpty = true;
    bool selectionEmpty = true;
    bool canUndo = false;
    bool canRedo = false;
};

struct ButtonState {
    int command;
    int picture;
    bool enabled;
};

// The eight buttons whose state follows the clipboard and the editor, with the
// picture each shows (the grey one while disabled).
std::array<ButtonState, 8> ToolbarButtonStates(const ToolbarInputs &inputs);

}  // namespace qf
