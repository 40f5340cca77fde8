// The command table and the menu's greying rules.
#include "app/Commands.h"

#include <array>
#include <functional>
#include <new>

#include "core/AppState.h"
#include "core/MemoryFailure.h"
#include "core/QuietChanges.h"
#include "app/EditorSetup.h"
#include "app/Frame.h"
#include "search/Find.h"
#include "search/FindInFiles.h"
#include "tools/Tools.h"
#include "settings/ViewSettings.h"
#include "tools/About.h"
#include "view/FullScreen.h"
#include "view/SettingsDialogs.h"
#include "view/ViewCommands.h"
#include "view/ViewSwitches.h"
#include "document/ConversionCommands.h"
#include "document/Document.h"
#include "document/FileCommands.h"
#include "language/ExtensionsDialog.h"
#include "language/Folding.h"
#include "language/Profiles.h"
#include "print/PageSetup.h"
#include "print/PrintJob.h"
#include "document/RecentFiles.h"
#include "search/Navigation.h"
#include "search/AssistCommands.h"
#include "view/CommentToggle.h"
#include "resources/ResourceIds.h"

namespace qf {

namespace {

// Undo and Redo of a big step (a Replace All, a conversion) change the text
// as often as the step did: without the editor's notice for each change.
void UndoOrRedo(unsigned can, unsigned step) {
    const SciCall &sci = App().sci;
    QuietChanges quiet;
    const bool changes = sci(can) != 0;
    sci(step);
    if (changes) quiet.Changed();
}

void EnableItem(int command, bool enabled) {
    EnableMenuItem(App().shell.menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void EnableItems(std::initializer_list<int> commands, bool enabled) {
    for (int command : commands) EnableItem(command, enabled);
}

// Language commands: nothing when the language is the chosen one already.
void ChooseLanguage(Language language) {
    if (App().document.language == language) return;
    if (language == Language::Off) {
        ApplyProfile(Language::Off);
        return;
    }
    ApplyProfile(language);
    RefreshText();
}

// How many bytes the clipboard's text takes in the editor's code page.
long long ClipboardTextBytes() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(App().shell.mainWindow)) return 0;
    long long bytes = 0;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *text = static_cast<const wchar_t *>(GlobalLock(data))) {
            const UINT codePage = App().sci(SCI_GETCODEPAGE) == SC_CP_UTF8 ? CP_UTF8 : CP_ACP;
            bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

// Undone whole when memory runs out part way (the selection is gone by then).
void PasteClipboard() {
    RunWholeEdit([] {
        const long long pasted = ClipboardTextBytes();
        const SciCall &sci = App().sci;
        const long long selected = sci(SCI_GETSELECTIONEND) - sci(SCI_GETSELECTIONSTART);
        ReserveEditorRoom(pasted, 1, pasted + selected);
        App().sci(SCI_PASTE);
    });
    // The editor's paste leaves the clipboard open when memory runs out inside it.
    if (GetOpenClipboardWindow() == App().shell.editorWindow) CloseClipboard();
}

// Find Next and Find Previous go through the find message exactly as the
// find dialog's own "Find Next" does.
// (Handled here rather than sent as the find message, which the frame refuses
// while a command runs: this one is running.)
void RequestFind(DWORD flags) {
    AppState &app = App();
    app.search.findRequest.Flags = flags;
    HandleFindMessage(reinterpret_cast<LPARAM>(&app.search.findRequest));
}

void ChooseEncoding(TextEncoding encoding) {
    if (App().document.encoding != encoding) SetEncoding(encoding);
}

struct CommandEntry {
    int command;
    void (*handler)();
};

constexpr CommandEntry kCommands[] = {
    {IDM_EXIT, [] { Shutdown(); }},
    {IDM_NEW, [] { NewDocument(); }},
    {IDM_OPEN, [] { OpenDocument(); }},
    {IDM_SAVE, [] { SaveCommand(); }},
    {IDM_SAVEAS, [] { SaveAsCommand(); }},
    {IDM_RELOAD, [] { ReloadCommand(); }},
    {IDM_FINDNEXT, [] { RequestFind(FR_DOWN | FR_FINDNEXT); }},
    {IDM_FINDPREV, [] { RequestFind(FR_FINDNEXT); }},
    {IDM_ENC_ANSI, [] { ChooseEncoding(TextEncoding::Ansi); }},
    {IDM_ENC_UTF8, [] { ChooseEncoding(TextEncoding::Utf8); }},
    {IDM_ENC_UTF8_NOBOM, [] { ChooseEncoding(TextEncoding::Utf8NoBom); }},
    {IDM_ENC_UCS2BE, [] { ChooseEncoding(TextEncoding::Ucs2BigEndian); }},
    {IDM_ENC_UCS2LE, [] { ChooseEncoding(TextEncoding::Ucs2LittleEndian); }},
    {IDM_LANG_OFF, [] { ChooseLanguage(Language::Off); }},
    {IDM_LANG_ASM, [] { ChooseLanguage(Language::Asm); }},
    {IDM_LANG_C, [] { ChooseLanguage(Language::C); }},
    {IDM_LANG_CPP, [] { ChooseLanguage(Language::Cpp); }},
    {IDM_LANG_VB, [] { ChooseLanguage(Language::Vb); }},
    {IDM_LANG_RC, [] { ChooseLanguage(Language::Rc); }},
    {IDM_FOLD_TOGGLE, [] { ToggleFoldAtCaret(); }},
    {IDM_FOLD_ALL, [] { SetAllFolds(true); }},
    {IDM_UNFOLD_ALL, [] { SetAllFolds(false); }},
    {IDM_FOLDSTYLE_BOX, [] { ChooseFoldStyle(1); }},
    {IDM_FOLDSTYLE_ARROW, [] { ChooseFoldStyle(2); }},
    {IDM_FOLDSTYLE_SIMPLE, [] { ChooseFoldStyle(3); }},
    {IDM_FOLDSTYLE_CIRCLE, [] { ChooseFoldStyle(4); }},
    {IDM_FOLDSTYLE_ARROWCONT, [] { ChooseFoldStyle(5); }},
    {IDM_FOLDSTYLE_SIMPLECONT, [] { ChooseFoldStyle(6); }},

    // Editing and view commands, fonts and small dialogs
    {IDM_UNDO, [] { UndoOrRedo(SCI_CANUNDO, SCI_UNDO); }},
    {IDM_REDO, [] { UndoOrRedo(SCI_CANREDO, SCI_REDO); }},
    {IDM_CUT, [] { App().sci(SCI_CUT); }},
    {IDM_COPY, [] { App().sci(SCI_COPY); }},
    {IDM_PASTE, PasteClipboard},
    {IDM_DELETE, [] { App().sci(SCI_CLEAR); }},
    {IDM_SELECTALL, [] { SelectAll(); }},
    {IDM_INSERTTAB, [] { App().sci(SCI_TAB); }},
    {IDM_REMOVETAB, [] { App().sci(SCI_BACKTAB); }},
    {IDM_UPPERCASE, [] { App().sci(SCI_UPPERCASE); }},
    {IDM_LOWERCASE, [] { App().sci(SCI_LOWERCASE); }},
    {IDM_ZOOMIN, [] { App().sci(SCI_ZOOMIN); }},
    {IDM_ZOOMOUT, [] { App().sci(SCI_ZOOMOUT); }},
    {IDM_TIMEDATE, [] { InsertTimeStamp(); }},
    {IDM_INSERTKEY, [] { InsertKey(); }},
    {IDM_EMPTYCLIPBOARD, [] { EmptyClipboardCommand(); }},
    {IDM_BOOKMARK_TOGGLE, [] { ToggleBookmarkAtCaret(); }},
    {IDM_BOOKMARK_NEXT, [] { NextBookmark(); }},
    {IDM_BOOKMARK_PREV, [] { PreviousBookmark(); }},
    {IDM_BOOKMARK_CLEARALL, [] { ClearBookmarks(); }},
    {IDM_FULLSCREEN, [] { ToggleFullScreen(); }},
    {IDM_FONTS, [] { ShowFontsDialog(); }},
    {IDM_TABSIZE, [] { ShowTabSizeDialog(); }},
    {IDM_COLOURS, [] { ShowColoursDialog(); }},
    {IDM_ABOUT, [] { ShowAbout(); }},

    // Find, replace, go to line
    {IDM_FIND, [] { OpenFindDialog(); }},
    {IDM_REPLACE, [] { OpenReplaceDialog(); }},
    {IDM_GOTOLINE, [] { GoToLine(); }},
    {IDM_FINDINFILES, [] { FindInFiles(); }},

    // Line-end and tab conversions
    {IDM_EOL_WINDOWS, [] { ConvertLineEnds(EolMode::Windows); }},
    {IDM_EOL_UNIX, [] { ConvertLineEnds(EolMode::Unix); }},
    {IDM_EOL_MAC, [] { ConvertLineEnds(EolMode::Mac); }},
    {IDM_TABS2SPACES, [] { ConvertTabsToSpaces(); }},
    {IDM_SPACES2TABS, [] { ConvertSpacesToTabs(); }},
    {IDM_REPLACETABS, [] { ToggleReplaceBySpaces(); }},

    // Running tools
    {IDM_SHELLRUN, [] { ShellRunDialog(App().shell.mainWindow); }},
    {IDM_EXECUTE, [] { RunStoredCommand(); }},
    {IDM_COMMANDLINE, [] { EditStoredCommand(); }},
    {IDM_PROGRAM_SELECT, [] { SelectProgram(App().shell.mainWindow); }},
    {IDM_PROGRAM_RUN, [] { RunStoredProgram(App().shell.mainWindow); }},

    // Printing
    {IDM_PAGESETUP, [] { PageSetup(App().shell.mainWindow); }},
    {IDM_PRINT, [] { PrintDocument(App().shell.mainWindow); }},

    // Extensions
    {IDM_EXTENSIONS, [] { ShowExtensionsDialog(); }},

    // Recent files, comments and navigation
    {IDM_TOGGLECOMMENT, [] { ToggleCommentCommand(); }},
    {IDM_MATCHBRACE, [] { GoToMatchingBrace(false); }},
    {IDM_SELECTTOBRACE, [] { GoToMatchingBrace(true); }},
    {IDM_GOTOSYMBOL, [] { GoToSymbol(); }},
    {IDM_GOTODEFINITION, [] { GoToDefinition(); }},
    {IDM_NAVIGATE_BACK, [] { NavigateBack(); }},
    {IDM_NAVIGATE_FORWARD, [] { NavigateForward(); }},
    {IDM_INCLUDEFOLDERS, [] { ShowIncludeFoldersDialog(); }},
    {IDM_COMPLETEWORD, [] { CompleteWord(); }},
    {IDM_COMPLETEWHILETYPING, [] { ToggleCompleteWhileTyping(); }},
    {IDM_RECENT_CLEAR, [] { ClearRecentFiles(); }},
    {IDM_RECENT_FIRST + 0, [] { OpenRecentFile(0); }},
    {IDM_RECENT_FIRST + 1, [] { OpenRecentFile(1); }},
    {IDM_RECENT_FIRST + 2, [] { OpenRecentFile(2); }},
    {IDM_RECENT_FIRST + 3, [] { OpenRecentFile(3); }},
    {IDM_RECENT_FIRST + 4, [] { OpenRecentFile(4); }},
    {IDM_RECENT_FIRST + 5, [] { OpenRecentFile(5); }},
    {IDM_RECENT_FIRST + 6, [] { OpenRecentFile(6); }},
    {IDM_RECENT_FIRST + 7, [] { OpenRecentFile(7); }},
    {IDM_RECENT_FIRST + 8, [] { OpenRecentFile(8); }},
    {IDM_RECENT_FIRST + 9, [] { OpenRecentFile(9); }},
};

}  // namespace

namespace {

// Set while a command runs. A command that opens a dialog, a message box or
// a progress box runs that box's own message loop, and that loop dispatches
// whatever reaches the frame meanwhile (commands posted by another program or
// a flood of keys, a close, a drop). Such a command would start inside the
// running one, on state it has left half-done: a file loaded under an open
// Save As or print job, a find dialog destroyed under its own message box. It
// is refused: the user reaches the frame again once the box is closed.
bool commandRunning = false;

}  // namespace

bool CommandRunning() { return commandRunning; }

bool RunCommandAlone(const std::function<void()> &handler) {
    if (commandRunning) return false;
    commandRunning = true;
    struct Done {
        ~Done() { commandRunning = false; }
    } done;
    // Memory running out ends the command with a message, never silently:
    // in the program's own code, and in the editor, which only notes it.
    try {
        handler();
    } catch (const std::bad_alloc &) {
        App().sci.TakeMemoryFailure();
        ShowNotEnoughMemory();
        return true;
    }
    if (App().sci.TakeMemoryFailure()) ShowNotEnoughMemory();
    return true;
}

void DispatchCommand(int command) {
    // The View switches are served by their own table.
    if (IsViewSwitch(command)) {
        if (!RunCommandAlone([command] { ToggleViewSwitch(command); })) MessageBeep(MB_OK);
        return;
    }
    for (const CommandEntry &entry : kCommands) {
        if (entry.command == command) {
            if (!RunCommandAlone(entry.handler)) MessageBeep(MB_OK);
            return;
        }
    }
}

void UpdateMenuState() {
    AppState &app = App();
    const SciCall &sci = app.sci;

    // Asked without opening the clipboard, so no other program finds it held.
    const bool clipboardHasText = IsClipboardFormatAvailable(CF_TEXT) != 0;
    EnableItems({IDM_PASTE, IDM_EMPTYCLIPBOARD}, clipboardHasText);

    // Every question below is answered in constant time: the length in bytes
    // is kept by the editor, where the window text length would count (and,
    // through the ANSI wrapper, copy) the whole text on every menu opening.
    const sptr_t length = sci.Length();
    const bool empty = length == 0;
    EnableItems({IDM_SELECTALL, IDM_FIND, IDM_FINDNEXT, IDM_FINDPREV, IDM_REPLACE}, !empty);

    const sptr_t selStart = sci(SCI_GETSELECTIONSTART);
    const sptr_t selEnd = sci(SCI_GETSELECTIONEND);
    EnableItems({IDM_CUT, IDM_COPY, IDM_DELETE, IDM_UPPERCASE, IDM_LOWERCASE}, selStart != selEnd);
    if (selStart == 0 && selEnd == length) EnableItem(IDM_SELECTALL, false);

    EnableItem(IDM_PRINT, !empty);
    EnableItem(IDM_UNDO, sci(SCI_CANUNDO) != 0);
    EnableItem(IDM_REDO, sci(SCI_CANREDO) != 0);
    EnableItem(IDM_GOTOLINE, sci.LineCount() >= 2);
    // With a search text, Find Next and Previous work even on an empty document.
    EnableItems({IDM_FINDNEXT, IDM_FINDPREV}, app.search.findText[0] != '\0');
    EnableItems({IDM_SAVE, IDM_RELOAD}, !app.document.filePath.empty());
    EnableItems({IDM_BOOKMARK_TOGGLE, IDM_BOOKMARK_NEXT, IDM_BOOKMARK_PREV, IDM_BOOKMARK_CLEARALL},
                app.view.bookmarkMarginVisible);
    UpdateMenuMarks();
    UpdateRecentFilesMenu();
}

void RefreshText() {
    // The text itself is unchanged, so only its colours and folds are
    // redone: styling restarts at the top of the document and the editor
    // styles what is shown at once and the rest in idle time. Neither the
    // text nor the undo history, the modified flag, the caret or the view
    // are touched, which keeps a language change instant on a huge file.
    const SciCall &sci = App().sci;
    sci(SCI_STARTSTYLING, 0);
    InvalidateRect(App().shell.editorWindow, nullptr, FALSE);
}

}  // namespace qf
