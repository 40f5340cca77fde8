// Files changed by another program: the check when the editor becomes active
// again and before a Save. Only the file's listing is looked at, never its
// content, so a check costs the same for any size of file.
#include <windows.h>

#include "core/AppState.h"
#include "core/WideText.h"
#include "core/EditorIds.h"
#include "document/DiskCheck.h"
#include "document/FileCommands.h"
#include "document/FileIo.h"

namespace qf {

namespace {

// Set while the check's own question is open, so that the activations it
// causes do not ask again.
bool checking = false;

bool StampBelongsToDocument() {
    const AppState &app = App();
    return !app.document.filePath.empty() && app.document.stampPath == app.document.filePath;
}

int Ask(const std::string &text, UINT buttons) {
    return MessageBoxUtf8(App().shell.mainWindow, text, kProgramTitle, buttons);
}

}  // namespace

void RememberFileStamp(const std::string &path, const FileStamp &stamp) {
    AppState &app = App();
    app.document.stampPath = path;
    app.document.diskStamp = stamp;
    app.document.askedStamp = stamp;
    app.document.readOnly = stamp.readOnly;
}

void RememberFileStamp() {
    const std::string &path = App().document.filePath;
    RememberFileStamp(path, path.empty() ? FileStamp{} : StatFile(path));
}

void NoteChangeAsked() {
    AppState &app = App();
    if (StampBelongsToDocument()) app.document.askedStamp = StatFile(app.document.filePath);
}

void MarkModified() {
    AppState &app = App();
    app.document.modified = true;
}

void CheckFileOnDisk() {
    AppState &app = App();
    if (checking || !StampBelongsToDocument()) return;
    if (!app.shell.mainWindow || !IsWindowEnabled(app.shell.mainWindow)) return;
    const std::string path = app.document.filePath;
    const FileStamp now = StatFile(path);
    // The title shows it.
    app.document.readOnly = now.readOnly;
    // Asked about already (by this check, before a Save or by Reload): never twice.
    if (now.SameContentAs(app.document.askedStamp)) return;
    const DiskChange change = CompareStamps(app.document.diskStamp, now);
    app.document.askedStamp = now;
    if (change == DiskChange::None) return;
    checking = true;
    if (change == DiskChange::Gone) {
        Ask(GoneFromDiskNotice(path), MB_OK | MB_ICONWARNING);
        app.document.diskStamp = now;
        MarkModified();
    } else {
        const bool modified = app.document.modified;
        const UINT buttons = MB_YESNO | MB_ICONQUESTION | (modified ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
        if (Ask(ChangedOnDiskQuestion(path, modified), buttons) == IDYES && app.document.filePath == path) {
            ReloadFromDisk();
        } else if (app.document.filePath == path) {
            // This change is answered: the text stays, and differs from the file.
            app.document.diskStamp = now;
            MarkModified();
        }
    }
    checking = false;
}

bool ConfirmSaveOverChange() {
    AppState &app = App();
    if (!StampBelongsToDocument()) return true;
    const FileStamp now = StatFile(app.document.filePath);
    // A file seen gone is simply written again.
    if (CompareStamps(app.document.diskStamp, now) != DiskChange::Changed) return true;
    checking = true;
    const int answer = Ask(SaveOverChangeQuestion(app.document.filePath), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    checking = false;
    // No changes nothing: the next Save asks again, but the frame becoming
    // active after the question does not ask about the same change.
    app.document.askedStamp = now;
    return answer == IDYES;
}

}  // namespace qf
