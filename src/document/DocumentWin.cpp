// Loading and saving the document through the codec, and its encoding.
#include "document/Document.h"

#include "core/AppState.h"
#include "core/MemoryFailure.h"
#include "core/WideText.h"
#include "document/Codec.h"
#include "document/DiskCheck.h"
#include "document/EolDetect.h"
#include "document/FileCommands.h"
#include "document/FileIo.h"
#include "document/FileLimits.h"
#include "document/LineEstimate.h"
#include "language/BackgroundColouring.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <memory>
#include <new>

namespace qf {

namespace {

// A file whose text is its own bytes reaches the editor in pieces of this size.
constexpr std::size_t kLoadPieceBytes = 4u << 20;

// The editor's code page for each encoding: the UCS-2 forms are held as UTF-8.
int CodePageOf(TextEncoding encoding) { return encoding == TextEncoding::Ansi ? 0 : SC_CP_UTF8; }

// The document's encoding and the editor's code page for it, as a load finds
// them or a command chooses them.
void TakeEncoding(TextEncoding encoding) {
    App().sci(SCI_SETCODEPAGE, static_cast<uptr_t>(CodePageOf(encoding)));
    App().document.encoding = encoding;
}

// How many TextReplacements live now.
int replacements = 0;

}  // namespace

void ShowError(const std::string &text) {
    MessageBoxUtf8(App().shell.mainWindow, text, "Error", MB_OK | MB_ICONERROR);
}

FileContent ReadDocumentFile(const std::string &path) {
    auto file = std::make_unique<ReadableFile>();
    std::string head;
    if (!file->Open(path) || !file->ReadInto(head, kLoadPieceBytes)) {
        if (file->missing()) return {LoadOutcome::Missing, {}, nullptr, {}};
        ShowError("Cannot open \"" + path + "\":\n" + file->error());
        return {LoadOutcome::Unreadable, {}, nullptr, {}};
    }
    const TextEncoding encoding = MarkedEncoding(head);
    if (!file->AtEnd() && KeepsTextBytes(encoding)) {
        // The editor's text is the file's own bytes: the rest goes to the
        // editor piece by piece, never held whole beside it.
        if (encoding == TextEncoding::Utf8) head.erase(0, ByteOrderMark(encoding).size());
        FileContent content{LoadOutcome::Loaded, {encoding, std::move(head)}, std::move(file), {}};
        if (encoding == TextEncoding::Ansi) content.scan.Feed(content.decoded.text);
        return content;
    }
    if (!file->ReadInto(head, file->remaining())) {
        ShowError("Cannot open \"" + path + "\":\n" + file->error());
        return {LoadOutcome::Unreadable, {}, nullptr, {}};
    }
    FileContent content{LoadOutcome::Loaded, {}, nullptr, {}};
    try {
        content.decoded = DecodeFileBuffer(std::move(head));
    } catch (const std::bad_alloc &) {
        // Nothing has reached the editor yet: the document stays as it was.
        ShowError("Cannot open \"" + path + "\":\n" + kNotEnoughMemoryToOpen);
        return {LoadOutcome::Unreadable, {}, nullptr, {}};
    }
    // UCS-2 text grows by half again when it becomes UTF-8.
    if (!TextSizeFits(content.decoded.text.size())) {
        ShowError("Cannot open \"" + path + "\":\nThe text is too large to hold.");
        return {LoadOutcome::Unreadable, {}, nullptr, {}};
    }
    return content;
}

bool ShowDocumentText(FileContent &content, std::string &error) {
    AppState &app = App();
    const TextReplacement replacement;
    TakeEncoding(content.decoded.encoding);
    // The load is not an edit: kept in the history it would merge with the
    // next typing, and one Undo would take the whole file away. Not recording
    // it also spares a copy of the text.
    app.sci(SCI_SETUNDOCOLLECTION, 0);
    app.sci(SCI_CLEARALL);
    std::string &text = content.decoded.text;
    const std::size_t expected = text.size() + (content.rest ? content.rest->remaining() : 0);
    // Room for the whole text and its lines at once, rather than growing (and
    // copying) step by step, and room to type and to save in afterwards.
    // The editor only notes that it ran out of memory: each step that can
    // take a big block is checked, and a load that did not finish is no load.
    app.sci.TakeMemoryFailure();
    bool complete = true;
    const auto editorHadMemory = [&] {
        if (!app.sci.TakeMemoryFailure()) return true;
        complete = false;
        error = kNotEnoughMemoryToOpen;
        return false;
    };
    if (expected > 0) {
        bool room = false;
        try {
            room = EnsureEditorRoom(expected + kLoadRoomToGrow);
        } catch (const std::bad_alloc &) {
        }
        if (!room) {
            // The editor's document may be unsound after its own failure:
            // a fresh one takes its place (the load leaves it empty anyway).
            ReplaceDamagedDocument();
            complete = false;
            error = kNotEnoughMemoryToOpen;
        } else {
            app.sci(SCI_ALLOCATELINES, EstimateLineCount(text, expected));
            editorHadMemory();
        }
    }
    if (complete && !text.empty()) {
        app.sci(SCI_APPENDTEXT, text.size(), text.data());
        editorHadMemory();
    }
    std::string().swap(text);
    bool utf8WithoutMark = false;
    if (content.rest) {
        const bool scanning = content.decoded.encoding == TextEncoding::Ansi;
        std::string piece;
        while (complete && !content.rest->AtEnd()) {
            piece.clear();
            if (!content.rest->ReadInto(piece, kLoadPieceBytes)) {
                complete = false;
                error = content.rest->error();
                break;
            }
            if (scanning && !content.scan.Rejected()) content.scan.Feed(piece);
            if (!piece.empty()) {
                app.sci(SCI_APPENDTEXT, piece.size(), piece.data());
                editorHadMemory();
            }
        }
        content.rest.reset();
        utf8WithoutMark = complete && scanning && content.scan.IsUtf8Text();
    }
    if (utf8WithoutMark) TakeEncoding(TextEncoding::Utf8NoBom);
    // A file that failed part way leaves no part of it behind.
    if (!complete) app.sci(SCI_CLEARALL);
    app.sci(SCI_SETUNDOCOLLECTION, 1);
    app.sci(SCI_EMPTYUNDOBUFFER);
    app.sci(SCI_SETSAVEPOINT);
    return complete;
}

void FinishLoad(bool loaded) {
    AppState &app = App();
    ColourWholeTextInBackground();
    const EolMode mode = DetectEolMode();
    ApplyEolMode(mode);
    // New lines follow the file's own convention.
    if (loaded) app.sci(SCI_SETEOLMODE, EditorEolMode(mode));
    SendMessageA(app.shell.editorWindow, EM_SETSEL, 0, 0);
    app.sci(SCI_SETCURRENTPOS, 0);
}

namespace {

// Bytes of the editor's buffer that lie on one side of its gap, without
// moving it; false when the editor gives no pointer.
bool RangeOfBuffer(sptr_t start, sptr_t count, std::string_view &range) {
    if (count <= 0) return true;
    const auto *bytes = reinterpret_cast<const char *>(App().sci(SCI_GETRANGEPOINTER, start, count));
    if (bytes) range = std::string_view(bytes, static_cast<std::size_t>(count));
    return bytes != nullptr;
}

// The whole text as one block (the editor moves its gap to the end for it,
// which can take memory). False when the editor gives no pointer.
bool WholeBuffer(std::string_view &whole) {
    const auto length = static_cast<std::size_t>(App().sci.Length());
    const auto *bytes = reinterpret_cast<const char *>(App().sci(SCI_GETCHARACTERPOINTER));
    if (App().sci.TakeMemoryFailure() || (!bytes && length > 0)) return false;
    whole = bytes ? std::string_view(bytes, length) : std::string_view();
    return true;
}

}  // namespace

bool SaveDocument() {
    AppState &app = App();
    if (app.document.filePath.empty()) return false;
    if (!ConfirmSaveOverChange()) return false;
    // Written straight from the editor's own buffer: ANSI and UTF-8 are its
    // bytes behind the mark, never copied whole; UCS-2 needs only the encoded bytes.
    const TextEncoding encoding = app.document.encoding;
    std::string converted;
    std::string_view pieces[3] = {ByteOrderMark(encoding)};
    // Without memory for the text's pointer or its encoded copy nothing is
    // written: an empty or partial text must never replace the file.
    bool haveText = true;
    if (KeepsTextBytes(encoding)) {
        // The two runs on either side of the editor's gap, as they lie: the
        // text as one block would first move the gap to the end, copying
        // everything after the last edit.
        const sptr_t length = app.sci.Length();
        const sptr_t gap = std::clamp<sptr_t>(app.sci(SCI_GETGAPPOSITION), 0, length);
        if (!RangeOfBuffer(0, gap, pieces[1]) || !RangeOfBuffer(gap, length - gap, pieces[2])) {
            haveText = WholeBuffer(pieces[1]);
            pieces[2] = {};
        }
    } else {
        std::string_view whole;
        haveText = WholeBuffer(whole);
        try {
            if (haveText) converted = EncodeText(whole, encoding);
        } catch (const std::bad_alloc &) {
            haveText = false;
        }
        pieces[0] = converted;
    }
    if (!haveText) {
        ShowError("Cannot save \"" + app.document.filePath + "\":\n" + kNotEnoughMemoryToSave);
        return false;
    }
    const WriteResult written = WriteFileReplacing(app.document.filePath, pieces);
    if (!written.ok) {
        if (written.readOnly) {
            // The way out of a read-only file: the same text under another name.
            const std::string question = ReadOnlySaveQuestion(app.document.filePath);
            if (MessageBoxUtf8(app.shell.mainWindow, question, "Error", MB_YESNO | MB_ICONWARNING) == IDYES)
                return SaveAsCommand();
            return false;
        }
        ShowError("Cannot save \"" + app.document.filePath + "\":\n" + written.error);
        return false;
    }
    RememberFileStamp();
    app.sci(SCI_SETSAVEPOINT);
    return true;
}

void SetEncoding(TextEncoding encoding) {
    TakeEncoding(encoding);
    App().document.modified = true;
}

TextReplacement::TextReplacement() { ++replacements; }
TextReplacement::~TextReplacement() { --replacements; }

void NoteTextChanged() {
    if (replacements == 0) App().document.modified = true;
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
    App().document.eolMode = mode;
}

}  // namespace qf
