// The menu's check marks, radio marks and the line-end items' greying, written
// from the state record each time a menu opens: features change the record,
// never the menu.
#include "app/Commands.h"

#include <windows.h>

#include <initializer_list>

#include "core/AppState.h"
#include "language/ProfileTables.h"
#include "resources/ResourceIds.h"
#include "view/ViewSwitches.h"

namespace qf {

namespace {

void Mark(HMENU menu, int command, bool checked) {
    CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// One radio mark in a group, item by item rather than by a range of numbers:
// a group's numbers need not be one run, and systems differ on whether a
// range means numbers or positions. A choice no item stands for marks none.
void MarkRadio(HMENU menu, std::initializer_list<int> group, int chosen) {
    for (int command : group) {
        const auto item = static_cast<UINT>(command);
        if (command == chosen)
            CheckMenuRadioItem(menu, item, item, item, MF_BYCOMMAND);
        else
            CheckMenuItem(menu, item, MF_BYCOMMAND | MF_UNCHECKED);
    }
}

int EncodingCommand(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return IDM_ENC_UTF8;
    case TextEncoding::Utf8NoBom: return IDM_ENC_UTF8_NOBOM;
    case TextEncoding::Ucs2BigEndian: return IDM_ENC_UCS2BE;
    case TextEncoding::Ucs2LittleEndian: return IDM_ENC_UCS2LE;
    default: return IDM_ENC_ANSI;
    }
}

int EolCommand(EolMode mode) {
    switch (mode) {
    case EolMode::Unix: return IDM_EOL_UNIX;
    case EolMode::Mac: return IDM_EOL_MAC;
    default: return IDM_EOL_WINDOWS;
    }
}

}  // namespace

void UpdateMenuMarks() {
    const AppState &app = App();
    const HMENU menu = app.shell.menu;
    if (!menu) return;
    for (const ViewSwitch &entry : ViewSwitches()) Mark(menu, entry.command, app.view.*entry.flag);
    Mark(menu, IDM_REPLACETABS, !app.document.useTabs);
    Mark(menu, IDM_COMPLETEWHILETYPING, app.assist.completeWhileTyping);

    MarkRadio(menu, {IDM_ENC_ANSI, IDM_ENC_UTF8, IDM_ENC_UTF8_NOBOM, IDM_ENC_UCS2BE, IDM_ENC_UCS2LE},
              EncodingCommand(app.document.encoding));
    MarkRadio(menu, {IDM_LANG_OFF, IDM_LANG_ASM, IDM_LANG_C, IDM_LANG_CPP, IDM_LANG_VB, IDM_LANG_RC},
              ProfileOf(app.document.language).command);
    const int style = app.folding.foldStyle;
    MarkRadio(menu,
              {IDM_FOLDSTYLE_BOX, IDM_FOLDSTYLE_ARROW, IDM_FOLDSTYLE_SIMPLE, IDM_FOLDSTYLE_CIRCLE,
               IDM_FOLDSTYLE_ARROWCONT, IDM_FOLDSTYLE_SIMPLECONT},
              style >= 1 && style <= 6 ? IDM_FOLDSTYLE_BOX + style - 1 : 0);

    // The convention in force is greyed: converting to it would change nothing.
    const int own = EolCommand(app.document.eolMode);
    for (int command : {IDM_EOL_WINDOWS, IDM_EOL_UNIX, IDM_EOL_MAC})
        EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (command == own ? MF_GRAYED : MF_ENABLED));
}

}  // namespace qf
