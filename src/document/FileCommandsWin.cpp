// The file commands and the modified mark.
#include "document/FileCommands.h"

#include <windows.h>
#include <commdlg.h>

#include "core/AppState.h"
#include "core/WideText.h"
#include "core/MemoryFailure.h"
#include "core/EditorIds.h"
#include "document/CommandLineFile.h"
#include "document/DiskCheck.h"
#include "document/Document.h"
#include "document/FileIo.h"
#include "document/RecentFiles.h"
#include "language/ExtensionChoice.h"
#include "language/Profiles.h"
#include "search/Navigation.h"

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

// Cut to the field, never inside a UTF-8 character.
std::string Bounded(std::string text, size_t field) {
    if (text.size() <= field - 1) return text;
    std::size_t end = field - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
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
    // The file on disk is the text now (loaded, saved or new): its include
    // files are read again.
    StartIncludeIndex();
}

// The file dialogs' name field: room for any path the file calls accept, so
// that a long name is never cut nor refused by the dialog.
constexpr std::size_t kDialogNameSize = 32768;

// The wide dialogs, so that a name holds any character; the filter is the
// same text (ASCII) with its zeros.
const wchar_t *WideFileFilter() {
    static const std::wstring filter(kFileFilter, kFileFilter + sizeof kFileFilter);
    return filter.c_str();
}

OPENFILENAMEW FileDialog(std::wstring &name) {
    name.resize(kDialogNameSize, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.hwndOwner = App().shell.mainWindow;
    dialog.lpstrFilter = WideFileFilter();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    return dialog;
}

std::string ChosenName(const std::wstring &field) { return Utf8(field.c_str()); }

}  // namespace

bool AskToSave() {
    AppState &app = App();
    if (!app.document.modified) return true;
    const int answer = MessageBoxA(app.shell.mainWindow, kAskToSaveText, kAskToSaveCaption, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) return true;
    // Yes: go on only when the text really was saved. A damaged text is
    // never written over its file.
    if (app.document.filePath.empty() || DocumentDamaged()) return SaveAsCommand();
    if (!SaveDocument()) return false;
    MarkUnmodified();
    return true;
}

void NewDocument() {
    AppState &app = App();
    if (!AskToSave()) return;
    ReplaceDamagedDocument();
    ApplyProfile(Language::Off);
    {
        // The editor's notice of the cleared text resizes the line-number margin.
        const TextReplacement replacement;
        app.sci(SCI_CLEARALL);
    }
    app.document.filePath.clear();
    RememberFileStamp();
    SetFocus(app.shell.editorWindow);
    ApplyEolMode(DetectEolMode());
    MarkUnmodified();
}

namespace {

// Part of the file is not enough: the document becomes a new, empty one, so
// that no Save can write a shortened text over the file.
void DropPartialLoad(const std::string &path, const std::string &error) {
    AppState &app = App();
    ShowError("Cannot open \"" + path + "\":\n" + error);
    ApplyProfile(Language::Off);
    app.document.filePath.clear();
    RememberFileStamp();
    FinishLoad(false);
    MarkUnmodified();
}

}  // namespace

void OpenFileAtPath(const std::string &path, FileOrigin origin) {
    AppState &app = App();
    // Taken before the bytes are read: a change made while they are read is
    // found by the next check.
    const FileStamp stamp = StatFile(path);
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
    ReplaceDamagedDocument();
    app.document.filePath = path;
    RememberFileStamp(path, stamp);
    SelectLanguageForExtension(ExtensionOf(path));
    const bool loaded = content.outcome == LoadOutcome::Loaded;
    std::string error;
    if (loaded && !ShowDocumentText(content, error)) {
        DropPartialLoad(path, error);
        return;
    }
    if (loaded) {
        app.document.openedFileName = FileNamePart(path);
        NoteRecentFile(path);
    }
    FinishLoad(loaded);
    MarkUnmodified();
}

void OpenDocument() {
    if (!AskToSave()) return;
    std::wstring name;
    OPENFILENAMEW dialog = FileDialog(name);
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&dialog)) return;
    OpenFileAtPath(ChosenName(name), FileOrigin::Chosen);
}

void SaveCommand() {
    // The toolbar's Save still works on an untitled document: it asks for a
    // name, as it does for a damaged text (never written over its file).
    if (App().document.filePath.empty() || DocumentDamaged()) {
        SaveAsCommand();
        return;
    }
    if (SaveDocument()) MarkUnmodified();
}

bool SaveAsCommand() {
    AppState &app = App();
    std::wstring field = Wide(app.document.filePath);
    OPENFILENAMEW dialog = FileDialog(field);
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&dialog)) return false;
    const std::string name = ChosenName(field);
    const std::string previous = app.document.filePath;
    app.document.filePath = name;
    if (!SaveDocument()) {
        app.document.filePath = previous;  // the text is not under the new name
        return false;
    }
    // The name the text went under (a read-only one may have led to another).
    app.document.openedFileName = FileNamePart(app.document.filePath);
    NoteRecentFile(app.document.filePath);
    MarkUnmodified();
    return true;
}

bool ReloadFromDisk() {
    AppState &app = App();
    const std::string path = app.document.filePath;
    if (path.empty()) return false;
    const sptr_t caretLine = app.sci(SCI_LINEFROMPOSITION, static_cast<uptr_t>(app.sci(SCI_GETCURRENTPOS)));
    const sptr_t firstVisible = app.sci(SCI_GETFIRSTVISIBLELINE);
    const FileStamp stamp = StatFile(path);
    FileContent content = ReadDocumentFile(path);
    if (content.outcome == LoadOutcome::Unreadable) {
        // The text stays, and it is now the only copy: Save and Exit must
        // treat it as changed (a folder in the file's place, a file that
        // cannot be read any more).
        RememberFileStamp(path, stamp);
        MarkModified();
        return false;
    }
    if (content.outcome == LoadOutcome::Missing) {
        // Nothing to read: said once, and the text stays to be saved again.
        MessageBoxUtf8(app.shell.mainWindow, GoneFromDiskNotice(path), kProgramTitle, MB_OK | MB_ICONWARNING);
        RememberFileStamp(path, stamp);
        MarkModified();
        return false;
    }
    RememberFileStamp(path, stamp);
    if (DocumentDamaged()) {
        ReplaceDamagedDocument();
        ApplyProfile(app.document.language);
    }
    std::string error;
    if (!ShowDocumentText(content, error)) {
        DropPartialLoad(path, error);
        return false;
    }
    FinishLoad(true);
    const sptr_t lastLine = app.sci.LineCount() - 1;
    app.sci(SCI_GOTOLINE, static_cast<uptr_t>(caretLine < lastLine ? caretLine : lastLine));
    app.sci(SCI_SETFIRSTVISIBLELINE, static_cast<uptr_t>(firstVisible));
    MarkUnmodified();
    return true;
}

void ReloadCommand() {
    AppState &app = App();
    if (app.document.filePath.empty()) return;
    if (app.document.modified &&
        MessageBoxUtf8(app.shell.mainWindow, ReloadModifiedQuestion(app.document.filePath), kProgramTitle,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
        NoteChangeAsked();
        return;
    }
    ReloadFromDisk();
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
