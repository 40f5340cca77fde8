// The file commands and the window title.
#include "document/FileCommands.h"

#include <windows.h>
#include <commdlg.h>

#include "core/AppState.h"
#include "bars/Toolbar.h"
#include "core/EditorIds.h"
#include "view/ViewCommands.h"
#include "document/CommandLineFile.h"
#include "document/Document.h"
#include "language/ExtensionChoice.h"
#include "language/Profiles.h"

namespace qf {

namespace {

// Both file dialogs' filters; the first is selected when they open.
constexpr char kFileFilter[] =
    "All files (*.*)\0*.*\0"
    "Assembler Sources (*.asm)\0*.asm\0"
    "C Sources (*.c)\0*.c*\0"
    "C++ Sources (*.cpp)\0*.cpp*\0"
    "Include Files (*.inc)\0*.inc*\0"
    "Header Files (*.h)\0*.h*\0"
    "Resource Scripts (*.rc)\0*.rc\0";

std::string Bounded(std::string text, size_t field) {
    if (text.size() > field - 1) text.resize(field - 1);
    return text;
}

std::string FileNamePart(const std::string &path) {
    const size_t slash = path.rfind('\\');
    return Bounded(slash == std::string::npos ? path : path.substr(slash + 1), kMaxOpenedFileName);
}

void MarkUnmodified() {
    AppState &app = App();
    app.document.modified = false;
    if (app.view.toolbarVisible) SetSaveButtonImage(kSaveImageNormal);
}

OPENFILENAMEA FileDialog(char *name) {
    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = App().shell.mainWindow;
    dialog.lpstrFilter = kFileFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name;
    dialog.nMaxFile = kMaxPath;
    return dialog;
}

}  // namespace

void UpdateTitle(TitleMode mode) {
    AppState &app = App();
    if (mode == TitleMode::Path)
        app.document.titleText = Bounded(std::string(kProgramTitle) + " - " + app.document.filePath, kMaxTitle);
    std::string title = app.document.titleText.empty() ? std::string(kProgramTitle) : app.document.titleText;
    if (mode == TitleMode::Modified) title += " *";
    SetWindowTextA(app.shell.mainWindow, title.c_str());
}

bool AskToSave() {
    AppState &app = App();
    if (!app.document.modified) return true;
    const int answer = MessageBoxA(app.shell.mainWindow, kAskToSaveText, kAskToSaveCaption, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) return true;
    // Yes: go on only when the text really was saved.
    if (app.document.filePath.empty()) return SaveAsCommand();
    if (!SaveDocument()) return false;
    MarkUnmodified();
    return true;
}

void NewDocument() {
    AppState &app = App();
    if (!AskToSave()) return;
    ApplyProfile(Language::Off);
    app.sci(SCI_CLEARALL);
    if (app.view.lineNumbersVisible) UpdateLineNumberMargin();
    app.document.filePath.clear();
    app.document.titleText = kProgramTitle;
    SetWindowTextA(app.shell.mainWindow, kProgramTitle);
    SetFocus(app.shell.editorWindow);
    ApplyEolMode(DetectEolMode());
    MarkUnmodified();
}

void OpenFileAtPath(const std::string &requested) {
    AppState &app = App();
    const std::string path = Bounded(requested, kMaxPath);
    FileContent content = ReadDocumentFile(path);
    // A file that exists but cannot be read changes nothing at all, so its
    // name never comes to stand over the old text.
    if (content.outcome == LoadOutcome::Unreadable) return;
    app.document.filePath = path;
    SelectLanguageForExtension(ExtensionOf(path));
    const bool loaded = content.outcome == LoadOutcome::Loaded;
    if (loaded) {
        ShowDocumentText(content.decoded);
        app.document.openedFileName = FileNamePart(path);
    }
    FinishLoad(loaded);
    MarkUnmodified();
}

void OpenDocument() {
    if (!AskToSave()) return;
    char name[kMaxPath] = {};
    OPENFILENAMEA dialog = FileDialog(name);
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&dialog)) return;
    OpenFileAtPath(name);
}

void SaveCommand() {
    // The toolbar's Save still works on an untitled document: it asks for a name.
    if (App().document.filePath.empty()) {
        SaveAsCommand();
        return;
    }
    if (SaveDocument()) MarkUnmodified();
}

bool SaveAsCommand() {
    AppState &app = App();
    char name[kMaxPath] = {};
    app.document.filePath.copy(name, kMaxPath - 1);
    OPENFILENAMEA dialog = FileDialog(name);
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameA(&dialog)) return false;
    const std::string previous = app.document.filePath;
    app.document.filePath = name;
    if (!SaveDocument()) {
        app.document.filePath = previous;  // the text is not under the new name
        return false;
    }
    app.document.openedFileName = FileNamePart(name);
    UpdateTitle(TitleMode::Path);
    MarkUnmodified();
    return true;
}

void OpenCommandLineFile() {
    const std::string name = CommandLineFileName(App().shell.commandLine);
    if (!name.empty()) OpenFileAtPath(name);
}

void OpenDroppedFileName(const std::string &path) {
    // A drop replaces the document without the unsaved-changes question.
    OpenFileAtPath(path);
}

const char *OpenDialogFilter() { return kFileFilter; }

}  // namespace qf
