// Loading and saving the document through the codec, and its encoding.
#include "document/Document.h"

#include "core/AppState.h"
#include "bars/StatusBar.h"
#include "bars/StatusFields.h"
#include "document/Codec.h"
#include "document/EolDetect.h"
#include "document/FileCommands.h"
#include "document/FileIo.h"
#include "document/FileLimits.h"
#include "resources/ResourceIds.h"

namespace qf {

namespace {


struct EncodingInfo {
    int codePage;
    int command;
};

EncodingInfo InfoOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return {SC_CP_UTF8, IDM_ENC_UTF8};
    case TextEncoding::Ucs2BigEndian: return {SC_CP_UTF8, IDM_ENC_UCS2BE};
    case TextEncoding::Ucs2LittleEndian: return {SC_CP_UTF8, IDM_ENC_UCS2LE};
    default: return {0, IDM_ENC_ANSI};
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

void ShowError(const std::string &text) {
    MessageBoxA(App().shell.mainWindow, text.c_str(), "Error", MB_OK | MB_ICONERROR);
}

FileContent ReadDocumentFile(const std::string &path) {
    ReadResult read = ReadWholeFile(path);
    if (!read.ok && read.missing) return {LoadOutcome::Missing, {}};
    if (!read.ok) {
        ShowError("Cannot open \"" + path + "\":\n" + read.error);
        return {LoadOutcome::Unreadable, {}};
    }
    FileContent content{LoadOutcome::Loaded, DecodeFileBuffer(std::move(read.bytes))};
    // UCS-2 text grows by half again when it becomes UTF-8.
    if (!TextSizeFits(content.decoded.text.size())) {
        ShowError("Cannot open \"" + path + "\":\nThe text is too large to hold.");
        return {LoadOutcome::Unreadable, {}};
    }
    return content;
}

void ShowDocumentText(const DecodedText &decoded) {
    AppState &app = App();
    SetEncoding(decoded.encoding);
    // Both edits stay in the undo history: Undo right after a load brings the
    // previous text back.
    app.sci(SCI_CLEARALL);
    if (!decoded.text.empty()) app.sci(SCI_ADDTEXT, decoded.text.size(), decoded.text.data());
    UpdateTitle(TitleMode::Path);
}

void FinishLoad(bool loaded) {
    AppState &app = App();
    const EolMode mode = DetectEolMode();
    ApplyEolMode(mode);
    // New lines follow the file's own convention.
    if (loaded) app.sci(SCI_SETEOLMODE, EditorEolMode(mode));
    SendMessageA(app.shell.editorWindow, EM_SETSEL, 0, 0);
    app.sci(SCI_SETCURRENTPOS, 0);
}

bool SaveDocument() {
    AppState &app = App();
    if (app.document.filePath.empty()) return false;
    const std::string bytes = EncodeText(app.sci.Text(), app.document.encoding);
    const WriteResult written = WriteFileReplacing(app.document.filePath, bytes);
    if (!written.ok) {
        ShowError("Cannot save \"" + app.document.filePath + "\":\n" + written.error);
        return false;
    }
    UpdateTitle(TitleMode::Plain);
    return true;
}

void SetEncoding(TextEncoding encoding) {
    AppState &app = App();
    const EncodingInfo info = InfoOf(encoding);
    app.sci(SCI_SETCODEPAGE, static_cast<uptr_t>(info.codePage));
    CheckMenuRadioItem(app.shell.menu, IDM_ENC_ANSI, IDM_ENC_UCS2LE, static_cast<UINT>(info.command), MF_BYCOMMAND);
    SetStatusText(kStatusPartEncoding, EncodingStatusText(encoding));
    app.document.encoding = encoding;
    app.document.modified = true;
    UpdateTitle(TitleMode::Modified);
}

EolMode DetectEolMode() {
    // Only the line end of line 0 is fetched: a huge one-line file is not copied.
    const SciCall &sci = App().sci;
    const sptr_t contentEnd = sci(SCI_GETLINEENDPOSITION, 0);
    const sptr_t lineEnd = sci.LineCount() > 1 ? sci(SCI_POSITIONFROMLINE, 1) : sci.Length();
    std::string ending = "x";
    for (sptr_t position = contentEnd; position < lineEnd; ++position)
        ending += static_cast<char>(sci(SCI_GETCHARAT, static_cast<uptr_t>(position)));
    return DetectEolModeOfLine(ending);
}

void ApplyEolMode(EolMode mode) {
    AppState &app = App();
    if (app.view.statusBarVisible) SetStatusText(kStatusPartEol, EolStatusText(mode));
    const int own = EolCommand(mode);
    for (int command : {IDM_EOL_WINDOWS, IDM_EOL_UNIX, IDM_EOL_MAC})
        EnableMenuItem(app.shell.menu, static_cast<UINT>(command), MF_BYCOMMAND | (command == own ? MF_GRAYED : MF_ENABLED));
    app.document.eolMode = mode;
}

}  // namespace qf
