// Help while typing over the editor: the completion list, the parameter tip
// and the tip over a name or a number. The portable rules are in Assist.h;
// here the editor's text, styles and notices meet the symbol lookups.
#include "search/AssistCommands.h"

#include <windows.h>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SciLexer.h"
#include "core/AppState.h"
#include "language/ProfileTables.h"
#include "language/Profiles.h"
#include "lexer/AsmLexer.h"
#include "search/Assist.h"
#include "search/IncludeIndex.h"
#include "search/Navigation.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

// The document's symbols are read again when the text changed, at most this
// big while typing (a few milliseconds) and this big when asked for with
// Ctrl+Space; above it the last reading serves, its lines checked before use.
constexpr sptr_t kRereadWhileTyping = 256 * 1024;
constexpr sptr_t kRereadOnRequest = 16 * 1024 * 1024;
// How far back a call is looked for: lines of a continued assembly
// statement, bytes of C before the caret.
constexpr int kMaxContinuedLines = 16;
constexpr sptr_t kMaxCallLookBack = 4096;
// How much of a definition is read for its parameter list.
constexpr sptr_t kMaxDefinitionBytes = 16 * 1024;
constexpr int kMouseRestMs = 600;
// The most names a list narrowed by typing is made again with.
constexpr std::size_t kMaxListMadeAgain = 1000;
// The list's separator between a name and its picture number: a byte no name holds.
constexpr char kTypeSeparator = '\x1E';

struct DocumentSymbols {
    std::unique_ptr<FileSymbols> symbols;
    unsigned long long changes = 0;
    SymbolLanguage language = SymbolLanguage::Asm;
    std::string path;
};

struct ListState {
    std::vector<std::string> candidates;  // as shown
    sptr_t wordStart = -1;
    bool cancelling = false;              // our own cancel, not the user's
    sptr_t dismissedAt = -1;              // the word whose list the user closed
    sptr_t emptyAt = -1;                  // a word whose prefix had no candidates...
    std::string emptyPrefix;              // ...and that prefix
};

struct TipState {
    enum class Kind { None, Parameters, Hover } kind = Kind::None;
    std::string name;
    sptr_t namePosition = -1;
    Signature signature;
    std::size_t parameter = static_cast<std::size_t>(-1);
    bool hiddenByList = false;  // the list took its place; it comes back after it
};

struct IncludeText {
    std::string path;
    IncludeFileStamp stamp;
    std::string bytes;
    std::vector<std::size_t> lineStarts;
};

DocumentSymbols documentSymbols;
ListState list;
TipState tip;
IncludeText includeText;
std::string lastList;
ShownTip lastTip;
unsigned long long mouseRests = 0;
std::map<Language, KeywordVocabulary> vocabularies;

const SciCall &Sci() { return App().sci; }

SymbolLanguage CurrentLanguage() { return SymbolLanguageForLexer(static_cast<int>(Sci()(SCI_GETLEXER))); }

std::string TextRange(sptr_t start, sptr_t end) {
    start = std::max<sptr_t>(0, start);
    end = std::min(end, Sci().Length());
    if (end <= start) return {};
    std::string text(static_cast<std::size_t>(end - start), '\0');
    Sci_TextRangeFull range{{start, end}, text.data()};
    Sci()(SCI_GETTEXTRANGEFULL, 0, &range);
    return text;
}

std::string LineText(sptr_t line) {
    return TextRange(Sci()(SCI_POSITIONFROMLINE, line), Sci()(SCI_GETLINEENDPOSITION, line));
}

std::string FileNameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the text at position is styled as a comment or a string by the
// document's lexer (styled first when the editor has not come that far).
bool InCommentOrString(sptr_t position) {
    const SciCall &sci = Sci();
    if (sci(SCI_GETENDSTYLED) <= position) sci(SCI_COLOURISE, sci(SCI_GETENDSTYLED), position + 1);
    const int style = static_cast<int>(sci(SCI_GETSTYLEAT, position));
    switch (sci(SCI_GETLEXER)) {
    case kAsmLexerId:
        return style == AsmStyle::Comment || style == AsmStyle::String || style == AsmStyle::CommentBlock ||
               style == AsmStyle::Character || style == AsmStyle::StringEol;
    case SCLEX_CPP:
        switch (style & 0x3F) {  // without the inactive-code flag
        case SCE_C_COMMENT: case SCE_C_COMMENTLINE: case SCE_C_COMMENTDOC: case SCE_C_STRING:
        case SCE_C_CHARACTER: case SCE_C_STRINGEOL: case SCE_C_VERBATIM: case SCE_C_COMMENTLINEDOC:
        case SCE_C_COMMENTDOCKEYWORD: case SCE_C_COMMENTDOCKEYWORDERROR: case SCE_C_STRINGRAW:
        case SCE_C_TRIPLEVERBATIM: case SCE_C_HASHQUOTEDSTRING: case SCE_C_PREPROCESSORCOMMENT:
        case SCE_C_PREPROCESSORCOMMENTDOC:
            return true;
        default:
            return false;
        }
    case SCLEX_VB:
        return style == SCE_B_COMMENT || style == SCE_B_STRING || style == SCE_B_STRINGEOL;
    default:
        return false;
    }
}

// The document's own symbols, read again when the text changed and reading
// is allowed at its size; null before the first reading.
const FileSymbols *DocumentSymbolsFor(sptr_t rereadLimit) {
    AppState &app = App();
    const SymbolLanguage language = CurrentLanguage();
    const bool current = documentSymbols.symbols && documentSymbols.changes == app.document.textChanges &&
                         documentSymbols.language == language && documentSymbols.path == app.document.filePath;
    const bool sameDocument = documentSymbols.symbols && documentSymbols.language == language &&
                              documentSymbols.path == app.document.filePath;
    if (!current && Sci().Length() <= rereadLimit) {
        const auto *text = reinterpret_cast<const char *>(Sci()(SCI_GETCHARACTERPOINTER));
        const std::string_view view = text ? std::string_view(text, static_cast<std::size_t>(Sci().Length()))
                                           : std::string_view();
        documentSymbols.symbols = std::make_unique<FileSymbols>(app.document.filePath, view, language);
        documentSymbols.changes = app.document.textChanges;
        documentSymbols.language = language;
        documentSymbols.path = app.document.filePath;
        return documentSymbols.symbols.get();
    }
    return current || sameDocument ? documentSymbols.symbols.get() : nullptr;
}

const KeywordVocabulary &Keywords() {
    const Language language = App().document.language;
    auto found = vocabularies.find(language);
    if (found != vocabularies.end()) return found->second;
    KeywordVocabulary &words = vocabularies[language];
    for (const KeywordSetSource &source : ProfileOf(language).keywordSets) words.AddList(LoadKeywordList(source.resource));
    return words;
}

// ---- The list ----

void CancelList() {
    if (!Sci()(SCI_AUTOCACTIVE)) return;
    list.cancelling = true;
    Sci()(SCI_AUTOCCANCEL);
    list.cancelling = false;
}

void ShowList(std::size_t entered, bool chooseSingle) {
    const SciCall &sci = Sci();
    lastList = CandidateListText(list.candidates, ' ');
    if (tip.kind == TipState::Kind::Parameters && sci(SCI_CALLTIPACTIVE)) tip.hiddenByList = true;
    sci(SCI_AUTOCSETCHOOSESINGLE, chooseSingle ? 1 : 0);
    sci(SCI_AUTOCSHOW, entered, lastList.c_str());
}

// The word before the caret: where it starts and what it is so far.
std::pair<sptr_t, std::string> WordBeforeCaret(SymbolLanguage language) {
    const SciCall &sci = Sci();
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, sci(SCI_LINEFROMPOSITION, caret));
    const sptr_t from = std::max(lineStart, caret - 256);
    const std::string before = TextRange(from, caret);
    const std::size_t start = CompletionWordStart(before, before.size(), language);
    return {from + static_cast<sptr_t>(start), before.substr(start)};
}

std::vector<std::string> Candidates(std::string_view prefix, sptr_t rereadLimit) {
    const SymbolLanguage language = CurrentLanguage();
    std::vector<std::string_view> symbols;
    const FileSymbols *own = DocumentSymbolsFor(rereadLimit);
    if (own) own->ForEachWithPrefix(prefix, language, [&](std::size_t i) { symbols.push_back(own->NameAt(i)); });
    // Held while the names are merged: they point into it.
    const std::shared_ptr<const IncludeIndexSnapshot> index = IncludeIndexNow();
    if (index->mainPath == App().document.filePath)
        index->ForEachWithPrefix(prefix, [&](const FileSymbols &file, std::size_t i) { symbols.push_back(file.NameAt(i)); });
    return MergeCandidates(symbols, Keywords().WithPrefix(prefix, language), prefix, language);
}

// Opens the list for the word before the caret; asked is Ctrl+Space, otherwise
// typing (three characters at least, not in a comment or a string).
void OpenList(bool asked) {
    const SymbolLanguage language = CurrentLanguage();
    const auto [wordStart, prefix] = WordBeforeCaret(language);
    if (!asked) {
        if (prefix.size() < 3 || wordStart == list.dismissedAt) return;
        // Longer prefixes of a word that had no candidates have none either.
        if (wordStart == list.emptyAt && NameStartsWith(prefix, list.emptyPrefix, language)) return;
        if (InCommentOrString(wordStart)) return;
    }
    std::vector<std::string> candidates = Candidates(prefix, asked ? kRereadOnRequest : kRereadWhileTyping);
    if (candidates.empty()) {
        list.emptyAt = wordStart;
        list.emptyPrefix = prefix;
        if (asked) MessageBeep(MB_OK);
        return;
    }
    list.candidates = std::move(candidates);
    list.wordStart = wordStart;
    ShowList(prefix.size(), asked);
}

// A name character typed while the list is open: fewer candidates, or none.
void NarrowList() {
    const SymbolLanguage language = CurrentLanguage();
    const auto [wordStart, prefix] = WordBeforeCaret(language);
    if (wordStart != list.wordStart) {
        CancelList();
        return;
    }
    const std::size_t left = CountCandidates(list.candidates, prefix, language);
    if (left == 0) {
        CancelList();
        return;
    }
    // The editor's list moves its selection to the first name that begins so,
    // and those stand together (the list is sorted): a long list is kept as
    // it is while typing goes on, and made again once it is short, since
    // making it again costs the editor time for every name in it. Counted
    // first: copying 20,000 names to learn that took 5 ms a key under Wine.
    if (left == list.candidates.size() || left > kMaxListMadeAgain) return;
    list.candidates = NarrowCandidates(list.candidates, prefix, language);
    ShowList(prefix.size(), false);
}

// A character deleted while the list is open: the shorter prefix may have more.
void WidenList() {
    if (!Sci()(SCI_AUTOCACTIVE)) return;
    const auto [wordStart, prefix] = WordBeforeCaret(CurrentLanguage());
    if (wordStart != list.wordStart || prefix.empty()) {
        CancelList();
        return;
    }
    std::vector<std::string> candidates = Candidates(prefix, kRereadWhileTyping);
    if (candidates.empty()) {
        CancelList();
        return;
    }
    list.candidates = std::move(candidates);
    ShowList(prefix.size(), false);
}

// ---- Definitions ----

// The text from the start of line of an include file (kept while asked about
// again), or nothing when it cannot be read.
std::optional<std::string_view> IncludeTextFrom(const std::string &path, std::size_t line) {
    const std::optional<IncludeFileStamp> stamp = IncludeFiles().Stat(path);
    if (!stamp) return std::nullopt;
    if (includeText.path != path || !(includeText.stamp == *stamp)) {
        IncludeText fresh;
        if (!IncludeFiles().Read(path, fresh.bytes)) return std::nullopt;
        fresh.path = path;
        fresh.stamp = *stamp;
        fresh.lineStarts.push_back(0);
        for (std::size_t i = 0; i < fresh.bytes.size(); i++) {
            const char ch = fresh.bytes[i];
            if (ch == '\n' || (ch == '\r' && (i + 1 == fresh.bytes.size() || fresh.bytes[i + 1] != '\n')))
                fresh.lineStarts.push_back(i + 1);
        }
        includeText = std::move(fresh);
    }
    if (line >= includeText.lineStarts.size()) return std::nullopt;
    const std::string_view bytes(includeText.bytes);
    return bytes.substr(includeText.lineStarts[line], static_cast<std::size_t>(kMaxDefinitionBytes));
}

std::string FirstLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    return std::string(text.substr(0, end));
}

// Where a name is defined: the text from its line on, the file's name and the
// line; the document first, then the include files.
struct Definition {
    std::string text;
    std::string fileName;
    std::size_t line = 0;
    SymbolKind kind = SymbolKind::Label;
};

std::optional<Definition> FindDefinitionOf(const std::string &name, sptr_t rereadLimit) {
    const SymbolLanguage language = CurrentLanguage();
    if (const FileSymbols *own = DocumentSymbolsFor(rereadLimit)) {
        const std::size_t at = own->Find(name, language);
        if (at != FileSymbols::npos) {
            const sptr_t line = static_cast<sptr_t>(own->LineAt(at));
            const sptr_t start = Sci()(SCI_POSITIONFROMLINE, line);
            Definition found{TextRange(start, start + kMaxDefinitionBytes),
                             App().document.filePath.empty() ? std::string("this document") : FileNameOf(App().document.filePath),
                             own->LineAt(at), own->KindAt(at)};
            // A reading from before the last edits: the name must still stand there.
            const std::string first = FirstLine(found.text);
            const std::size_t column = own->ColumnAt(at);
            if (column + name.size() <= first.size() &&
                NameStartsWith(std::string_view(first).substr(column, name.size()), name, language))
                return found;
        }
    }
    const std::shared_ptr<const IncludeIndexSnapshot> index = IncludeIndexNow();
    if (index->mainPath != App().document.filePath) return std::nullopt;
    const IncludeIndexSnapshot::Found found = index->Find(name);
    if (!found.file) return std::nullopt;
    const std::optional<std::string_view> text = IncludeTextFrom(found.file->path(), found.file->LineAt(found.index));
    if (!text) return std::nullopt;
    return Definition{std::string(*text), FileNameOf(found.file->path()), found.file->LineAt(found.index),
                      found.file->KindAt(found.index)};
}

// A C prototype in the document ("int name(int a);" from the line's start: it
// is no symbol). Looked for in a document of at most this size, at most this
// many places.
constexpr sptr_t kMaxPrototypeSearch = 1024 * 1024;
constexpr int kMaxPrototypePlaces = 256;

std::optional<Signature> DocumentPrototype(const std::string &name) {
    const SciCall &sci = Sci();
    const sptr_t length = sci.Length();
    if (length > kMaxPrototypeSearch || name.empty()) return std::nullopt;
    sci(SCI_SETSEARCHFLAGS, SCFIND_WHOLEWORD | SCFIND_MATCHCASE);
    sptr_t from = 0;
    for (int places = 0; places < kMaxPrototypePlaces; places++) {
        sci(SCI_SETTARGETRANGE, from, length);
        const sptr_t at = sci(SCI_SEARCHINTARGET, name.size(), name.c_str());
        if (at < 0) break;
        from = at + static_cast<sptr_t>(name.size());
        const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, sci(SCI_LINEFROMPOSITION, at));
        const std::string text = TextRange(lineStart, lineStart + kMaxDefinitionBytes);
        // A declaration starts its line with a type; a call stands indented or after "=".
        if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_') ||
            at == lineStart || InCommentOrString(at))
            continue;
        const std::string head = text.substr(0, static_cast<std::size_t>(at - lineStart));
        if (head.find_first_of("=(;,") != std::string::npos) continue;
        if (std::optional<Signature> signature = ParseSignature(text, name, SymbolLanguage::C)) return signature;
    }
    return std::nullopt;
}

// ---- The parameter tip ----

void ShowTip(sptr_t position, const std::string &text, std::pair<std::size_t, std::size_t> highlight,
             bool parameters) {
    const SciCall &sci = Sci();
    sci(SCI_CALLTIPSHOW, position, text.c_str());
    sci(SCI_CALLTIPSETHLT, highlight.first, highlight.second);
    lastTip = {parameters, text, highlight.first, highlight.second};
}

void CloseTip() {
    if (tip.kind != TipState::Kind::None && Sci()(SCI_CALLTIPACTIVE)) Sci()(SCI_CALLTIPCANCEL);
    tip = TipState();
}

// The text before the caret that a call is looked for in, and where it starts.
std::pair<sptr_t, std::string> CallText(SymbolLanguage language) {
    const SciCall &sci = Sci();
    const sptr_t caret = sci(SCI_GETCURRENTPOS);
    sptr_t line = sci(SCI_LINEFROMPOSITION, caret);
    if (language == SymbolLanguage::Asm) {
        for (int i = 0; i < kMaxContinuedLines && line > 0 && ContinuesOnNextLine(LineText(line - 1), language); i++)
            line--;
        const sptr_t start = std::max(sci(SCI_POSITIONFROMLINE, line), caret - kMaxCallLookBack);
        return {start, TextRange(start, caret)};
    }
    const sptr_t start = sci(SCI_POSITIONFROMLINE, sci(SCI_LINEFROMPOSITION, std::max<sptr_t>(0, caret - kMaxCallLookBack)));
    return {std::max(start, caret - kMaxCallLookBack), TextRange(std::max(start, caret - kMaxCallLookBack), caret)};
}

// After a character typed (trigger: ',' '(' or a blank open a tip) or a caret
// move: shows, moves or closes the parameter tip.
void UpdateParameterTip(bool trigger) {
    const bool open = tip.kind == TipState::Kind::Parameters;
    if (!open && !trigger) return;
    const SymbolLanguage language = CurrentLanguage();
    const auto [start, before] = CallText(language);
    const std::optional<CallAtCaret> call = FindCallAtCaret(before, language);
    if (!call) {
        if (open) CloseTip();
        return;
    }
    const sptr_t namePosition = start + static_cast<sptr_t>(call->nameOffset);
    if (open && call->name == tip.name && namePosition == tip.namePosition) {
        if (call->parameter != tip.parameter || !Sci()(SCI_CALLTIPACTIVE)) {
            tip.parameter = call->parameter;
            ShowTip(namePosition, tip.signature.Text(), tip.signature.Highlight(call->parameter), true);
        }
        return;
    }
    if (!trigger) {
        CloseTip();
        return;
    }
    const std::optional<Definition> definition = FindDefinitionOf(call->name, kRereadWhileTyping);
    std::optional<Signature> signature;
    if (definition && (call->form != CallForm::Statement || definition->kind == SymbolKind::Macro))
        signature = ParseSignature(definition->text, call->name, language);
    if (!signature && call->form == CallForm::Parenthesis) signature = DocumentPrototype(call->name);
    if (!signature) {
        if (open) CloseTip();
        return;
    }
    tip = TipState();
    tip.kind = TipState::Kind::Parameters;
    tip.name = call->name;
    tip.namePosition = namePosition;
    tip.signature = std::move(*signature);
    tip.parameter = call->parameter;
    ShowTip(namePosition, tip.signature.Text(), tip.signature.Highlight(call->parameter), true);
}

// ---- The tip over a name or a number ----

void ShowHoverTip(sptr_t position) {
    const SciCall &sci = Sci();
    if (position < 0 || position > sci.Length() || sci(SCI_AUTOCACTIVE)) return;
    // Only for the user's own pointer over the frame in use: not while a
    // dialog or message box holds the frame, nor for the window another
    // program has put in front.
    const HWND frame = App().shell.mainWindow;
    if (!frame || GetActiveWindow() != frame || !IsWindowEnabled(frame)) return;
    if (tip.kind == TipState::Kind::Parameters && sci(SCI_CALLTIPACTIVE)) return;
    const SymbolLanguage language = CurrentLanguage();
    const sptr_t line = sci(SCI_LINEFROMPOSITION, position);
    const sptr_t lineStart = sci(SCI_POSITIONFROMLINE, line);
    const std::string text = LineText(line);
    const std::size_t column = static_cast<std::size_t>(position - lineStart);
    const std::string_view word = WordAt(text, column, language);
    if (word.empty()) return;
    const sptr_t wordStart = lineStart + (word.data() - text.data());
    if (InCommentOrString(wordStart)) return;
    std::string shown;
    if (const std::optional<std::uint64_t> number = ParseAsmNumber(word)) {
        shown = NumberTipText(*number);
    } else if (const std::optional<Definition> definition = FindDefinitionOf(std::string(word), kRereadWhileTyping)) {
        shown = DefinitionTipText(FirstLine(definition->text), definition->fileName, definition->line);
    } else {
        return;
    }
    tip = TipState();
    tip.kind = TipState::Kind::Hover;
    ShowTip(wordStart, shown, {0, 0}, false);
}

}  // namespace

void SetUpAssist() {
    AppState &app = App();
    const SciCall &sci = app.sci;
    app.assist.completeWhileTyping = SettingsStore::ReadFlag(SettingsKey, settings::kCompleteWhileTyping);
    // The list is sorted without regard to case, so it is searched that way.
    sci(SCI_AUTOCSETIGNORECASE, 1);
    sci(SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned char>(kTypeSeparator));
    sci(SCI_AUTOCSETMAXHEIGHT, 10);
    sci(SCI_SETMOUSEDWELLTIME, kMouseRestMs);
}

void CompleteWord() {
    CancelList();
    OpenList(true);
}

void ToggleCompleteWhileTyping() {
    AppState &app = App();
    app.assist.completeWhileTyping = !app.assist.completeWhileTyping;
    SettingsStore::WriteNumber(SettingsKey, settings::kCompleteWhileTyping, app.assist.completeWhileTyping ? 1 : 0);
}

void HandleAssistNotification(const SCNotification &n) {
    const SciCall &sci = Sci();
    switch (n.nmhdr.code) {
    case SCN_CHARADDED: {
        const bool nameChar = n.ch > 0 && n.ch < 256 && IsCompletionNameChar(static_cast<unsigned char>(n.ch), CurrentLanguage());
        if (sci(SCI_AUTOCACTIVE)) {
            if (nameChar)
                NarrowList();
            else
                CancelList();
        } else if (nameChar && App().assist.completeWhileTyping) {
            OpenList(false);
        }
        if (!sci(SCI_AUTOCACTIVE)) UpdateParameterTip(n.ch == ',' || n.ch == '(' || n.ch == ' ' || n.ch == '\t');
        break;
    }
    case SCN_UPDATEUI:
        if (tip.kind != TipState::Kind::Parameters || sci(SCI_AUTOCACTIVE)) break;
        if (!sci(SCI_CALLTIPACTIVE) && !tip.hiddenByList) {
            // Closed by the editor (Escape, a click).
            tip = TipState();
            break;
        }
        tip.hiddenByList = false;
        UpdateParameterTip(false);
        break;
    case SCN_AUTOCCHARDELETED:
        WidenList();
        break;
    case SCN_AUTOCCANCELLED:
        if (!list.cancelling) list.dismissedAt = list.wordStart;
        break;
    case SCN_DWELLSTART:
        ++mouseRests;
        ShowHoverTip(n.position);
        break;
    case SCN_DWELLEND:
        if (tip.kind == TipState::Kind::Hover) CloseTip();
        break;
    default:
        break;
    }
}

const std::string &LastCompletionList() { return lastList; }

const ShownTip &LastTip() { return lastTip; }

unsigned long long MouseRests() { return mouseRests; }

}  // namespace qf
