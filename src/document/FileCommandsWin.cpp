// The file commands and the window title.
#include "document/FileCommands.h"

#include <windows.h>
#include <commdlg.h>

#include "core/AppState.h"
#include "core/EditorIds.h"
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
    // The editor's own modified state agrees with the title.
    app.sci(SCI_SETSAVEPOINT);
}

// The file dialogs' name field: room for any path the file calls accept, so
// that a long name is never cut nor refused by the dialog.
constexpr std::size_t kDialogNameSize = 32768;

OPENFILENAMEA FileDialog(std::string &name) {
    name.resize(kDialogNameSize, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = App().shell.mainWindow;
    dialog.lpstrFilter = kFileFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    return dialog;
}

std::string ChosenName(const std::string &field) { return std::string(field.c_str()); }

}  // namespace

void UpdateTitle(TitleMode mode) {
    AppState &app = App();
    if (mode == TitleMode::Path)
        app.document.titleText = std::string(kProgramTitle) + " - " + app.document.filePath;
    std::string title = app.document.titleText.empty() ? std::string(kProgramTitle) : app.document.titleText;
    if (mode == TitleMode::Modified) title += " *";
    app.window.title = title;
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
    // The editor's notice of the cleared text resizes the line-number margin.
    app.sci(SCI_CLEARALL);
    app.document.filePath.clear();
    app.document.titleText = kProgramTitle;
    app.window.title = kProgramTitle;
    SetFocus(app.shell.editorWindow);
    ApplyEolMode(DetectEolMode());
    MarkUnmodified();
}

void OpenFileAtPath(const std::string &path, FileOrigin origin) {
    AppState &app = App();
    FileContent content = ReadDocumentFile(path);
    // A file that exists but cannot be read changes nothing at all, so its
    // name never comes to stand over the old text. Nor does a chosen file
    // that has gone: only a name typed on the command line may name a file
    // still to be made.
    if (content.outcome == LoadOutcome::Unreadable) return;
    if (content.outcome == LoadOutcome::Missing && origin == FileOrigin::Chosen) {
        ShowError("Cannot open \"" + path + "\":\nThe file is not there.");
        return;
    }
    app.document.filePath = path;
    SelectLanguageForExtension(ExtensionOf(path));
    const bool loaded = content.outcome == LoadOutcome::Loaded;
    std::string error;
    if (loaded && !ShowDocumentText(content, error)) {
        // Part of the file is not enough: the document becomes a new, empty
        // one, so that no Save can write a shortened text over the file.
        ShowError("Cannot open \"" + path + "\":\n" + error);
        ApplyProfile(Language::Off);
        app.document.filePath.clear();
        app.document.titleText = kProgramTitle;
        app.window.title = kProgramTitle;
        FinishLoad(false);
        MarkUnmodified();
        return;
    }
    if (loaded)
        app.document.openedFileName = FileNamePart(path);
    else
        UpdateTitle(TitleMode::Path);
    FinishLoad(loaded);
    MarkUnmodified();
}

void OpenDocument() {
    if (!AskToSave()) return;
    std::string name;
    OPENFILENAMEA dialog = FileDialog(name);
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&dialog)) return;
    OpenFileAtPath(ChosenName(name), FileOrigin::Chosen);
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
    std::string field = app.document.filePath;
    OPENFILENAMEA dialog = FileDialog(field);
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameA(&dialog)) return false;
    const std::string name = ChosenName(field);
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
    if (!name.empty()) OpenFileAtPath(name, FileOrigin::CommandLine);
}

void OpenDroppedFileName(const std::string &path) {
    // A drop replaces the document like Open does: unsaved changes are asked about first.
    if (!AskToSave()) return;
    OpenFileAtPath(path, FileOrigin::Chosen);
}

const char *OpenDialogFilter() { return kFileFilter; }

}  // namespace qf
