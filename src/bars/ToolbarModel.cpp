// The toolbar's buttons, tooltips and enabling rule.
#include "bars/ToolbarModel.h"

#include "resources/BarsIds.h"
#include "resources/ResourceIds.h"
#include "core/Dpi.h"

namespace qf {

namespace {

// Separators carry 0 for picture and command, so code reading an entry must test the flag first.
constexpr ToolbarEntry Separator() { return {true, 0, 0}; }
constexpr ToolbarEntry Button(int pictureIndex, int command) { return {false, pictureIndex, command}; }

// A disabled button shows its grey picture: Paste at 6 turns to 6 + 16 = 22.
ButtonState State(int command, int enabledPicture, bool enabled) {
    return {command, enabled ? enabledPicture : enabledPicture + picture::kDisabledOffset, enabled};
}

// Pairs a command with its tooltip's string resource; the table is searched in order.
struct Tooltip {
    int command;
    int string;
};

// Print and Execute have tooltips but no button.
constexpr Tooltip kTooltips[] = {
    {IDM_NEW, IDS_TIP_NEW},         {IDM_OPEN, IDS_TIP_OPEN},
    {IDM_SAVE, IDS_TIP_SAVE},       {IDM_PRINT, IDS_TIP_PRINT},
    {IDM_CUT, IDS_TIP_CUT},         {IDM_COPY, IDS_TIP_COPY},
    {IDM_PASTE, IDS_TIP_PASTE},     {IDM_DELETE, IDS_TIP_DELETE},
    {IDM_UNDO, IDS_TIP_UNDO},       {IDM_REDO, IDS_TIP_REDO},
    {IDM_FIND, IDS_TIP_FIND},       {IDM_REPLACE, IDS_TIP_REPLACE},
    {IDM_EXECUTE, IDS_TIP_EXECUTE}, {IDM_PROGRAM_RUN, IDS_TIP_PROGRAM_RUN},
    {IDM_ABOUT, IDS_TIP_ABOUT},
};

}  // namespace

// Left-to-right order on the bar: twelve buttons, with separators opening and closing it and
// between the groups, twenty entries in all.
const std::array<ToolbarEntry, kToolbarEntryCount> kToolbarEntries = {
    Separator(),
    Button(picture::kNew, IDM_NEW),
    Button(picture::kOpen, IDM_OPEN),
    Button(picture::kSave, IDM_SAVE),
    Separator(),
    Button(picture::kCut, IDM_CUT),
    Button(picture::kCopy, IDM_COPY),
    Button(picture::kPaste, IDM_PASTE),
    Button(picture::kDelete, IDM_DELETE),
    Separator(),
    Button(picture::kUndo, IDM_UNDO),
    Button(picture::kRedo, IDM_REDO),
    Separator(),
    Button(picture::kFind, IDM_FIND),
    Button(picture::kReplace, IDM_REPLACE),
    Separator(),
    Button(picture::kRunProgram, IDM_PROGRAM_RUN),
    Separator(),
    Button(picture::kAbout, IDM_ABOUT),
    Separator(),
};

// A command missing from the table answers 0, which callers take as no tooltip; Print and Execute
// still answer though no button sends them.
int TooltipStringFor(int command) {
    for (const Tooltip &tip : kTooltips)
        if (tip.command == command) return tip.string;
    return 0;
}

// Find, Replace and Delete follow a non-empty document, Cut and Copy a selection, Paste the
// clipboard; the order returned is fixed.
std::array<ButtonState, 8> ToolbarButtonStates(const ToolbarInputs &in) {
    const bool hasText = !in.documentEmpty;
    const bool hasSelection = !in.selectionEmpty;
    return {
        State(IDM_PASTE, picture::kPaste, in.clipboardHasText),
        State(IDM_FIND, picture::kFind, hasText),
        State(IDM_REPLACE, picture::kReplace, hasText),
        State(IDM_DELETE, picture::kDelete, hasText),
        State(IDM_CUT, picture::kCut, hasSelection),
        State(IDM_COPY, picture::kCopy, hasSelection),
        State(IDM_UNDO, picture::kUndo, in.canUndo),
        State(IDM_REDO, picture::kRedo, in.canRedo),
    };
}

// Both button sides add a separately scaled padding to the picture size, so the buttons grow with
// whichever picture size the DPI picks.
ToolbarSizes ToolbarSizesForDpi(int dpi) {
    const int size = PictureSizeForDpi(dpi);
    return {size, size + ScaleForDpi(7, dpi), size + ScaleForDpi(6, dpi)};
}

}  // namespace qf
