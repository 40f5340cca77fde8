// The one record of the program's state, grouped by the module that owns each
// field. Other modules read it freely; only the owner writes a group, and
// others ask the owner through its functions (see the list above AppState).
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <limits>
#include <string>
#include <vector>

#include "core/SciCall.h"
#include "core/DocumentTypes.h"
#include "core/EditorIds.h"
#include "core/Handles.h"

namespace qf {

// Fixed field sizes the behaviour depends on.
inline constexpr size_t kMaxPath = 260;           // a path: 259 characters and the zero
inline constexpr size_t kMaxOpenedFileName = 128; // the name after the last "\"
inline constexpr size_t kMaxTitle = 300;
inline constexpr size_t kMaxCommandLine = 300;
inline constexpr size_t kMaxSearchText = 256;
inline constexpr sptr_t kUnchangedText = std::numeric_limits<sptr_t>::max();

struct FontRecord {
    char face[32] = {};
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int size = 0;  // points
    bool exists = false;
};

// Who writes each group:
//   shell       the frame (src/app); the bars (src/bars) set their own two
//               window handles, statusBar and toolbar, as they make and end them
//   sci         the frame opens it (src/app); every module sends through it
//   view        the View switches (src/view, ViewSwitches.h): toggled, taken
//               at start and stored at exit there alone
//   fullScreen  full-screen mode (src/view, FullScreen.h)
//   document    document (src/document); the language chosen is set by the
//               language profiles (src/language, Profiles.h); the tab mode is
//               set through SetUseTabs (document/ConversionCommands.h)
//   folding     the folding view (src/language, Folding.h): SetFolding,
//               ChooseFoldStyle
//   fonts       the fonts (src/settings, Fonts.h): loaded there, and the Fonts
//               dialog's choice kept through SetFontQuality and KeepFonts
//   search      find and replace (src/search, Find.h)
//   window      the frame (src/app) shows it and clears the note; features
//               leave a note in statusNote, and the title is the document's
//   print       printing (src/print)
struct AppState {
    struct Shell {
        HINSTANCE instance = nullptr;
        HANDLE privateHeap = nullptr;
        std::string commandLine;
        HWND mainWindow = nullptr;
        HMENU menu = nullptr;
        HACCEL accelerators = nullptr;
        HWND editorWindow = nullptr;
        HDC editorDc = nullptr;
        FontOwner boldUiFont;
        HWND statusBar = nullptr;
        HWND toolbar = nullptr;
        int dpi = 96;  // the frame's DPI: every 96-DPI size of the layout is scaled by it
    } shell;

    SciCall sci;

    struct View {
        bool lineNumbersVisible = false;
        bool wordWrap = false;
        bool indentGuidesVisible = false;
        bool showSpecialChars = false;
        bool bookmarkMarginVisible = false;
        bool foldMarginVisible = false;
        bool statusBarVisible = false;
        bool toolbarVisible = false;
        bool braceHighlight = false;
        bool highlightCurrentLine = false;
    } view;

    struct FullScreen {
        bool fullScreen = false;
        WINDOWPLACEMENT savedPlacement = {};
        HWND taskbarWindow = nullptr;
        LONG_PTR savedStyle = 0;  // the frame's style before the mode, given back after it
    } fullScreen;

    struct Document {
        TextEncoding encoding = TextEncoding::Ansi;
        std::string filePath;
        std::string openedFileName;
        // Written by the document module alone: an edit, a load, a save or a
        // change on disk decides it there (NoteTextChanged, MarkModified).
        bool modified = false;
        EolMode eolMode = EolMode::Windows;
        bool useTabs = true;
        Language language = Language::Off;  // the colouring chosen, by extension or command
        // The file as it was last loaded, saved or its change answered, the
        // file as the user was last asked about it, and the name both were
        // taken for; the title shows readOnly.
        FileStamp diskStamp;
        FileStamp askedStamp;
        std::string stampPath;
        bool readOnly = false;
        // Counts the editor's text changes (insertions and deletions), so a
        // command can tell whether it changed anything.
        unsigned long long textChanges = 0;
        // The recent-files list, most recent first (at most ten full paths).
        std::vector<std::string> recentFiles;
    } document;

    struct Folding {
        int foldStyle = 5;
        // The fold switches set with SCI_SETPROPERTY, kept so they can be
        // replayed after every lexer change (the lexer instance holds them).
        bool foldOn = true;
    } folding;

    struct Fonts {
        FontRecord generalFont;
        FontRecord marginFont;
        int fontQuality = 5;
    } fonts;

    struct Search {
        FINDREPLACEA findRequest = {};
        char findText[kMaxSearchText] = {};
        char replaceText[kMaxSearchText] = {};
        HWND findDialog = nullptr;       // the open Find or Replace dialog, or none
        bool findDialogIsReplace = false;
        UINT findMessage = 0;
    } search;

    // What the window is to show that the editor cannot tell. Features set
    // it; the frame alone writes it to the window, after each command and
    // after the editor's notifications (the one refresh path).
    struct Window {
        std::string statusNote;  // shown in the first status field while set
        // The lowest position where the text changed since the status bar
        // was last refreshed (the largest number: nowhere), so that it counts
        // the caret's column on from where it counted before.
        sptr_t changedFrom = kUnchangedText;
    } window;

    struct Assist {
        bool completeWhileTyping = false;  // the list opens by itself after three characters
    } assist;

    struct Print {
        HGLOBAL printerDevMode = nullptr;
        HGLOBAL printerDevNames = nullptr;
        FontOwner headerFooterFont;
    } print;
};

// The process-wide state.
AppState &App();

}  // namespace qf
