// Include lines, path rules and the search for include files.
#include "search/Includes.h"

#include <algorithm>

#include "tools/ErrorLine.h"

namespace qf {

namespace {

constexpr bool IsLineEnd(char ch) { return ch == '\n' || ch == '\r'; }
constexpr bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
constexpr bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }
// Lowers ASCII letters only; bytes above 127 stay as they are.
constexpr char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
// What may continue a directive's word: "includelib" is another word than "include".
constexpr bool IsWordChar(char ch) {
    return IsLetter(ch) || (ch >= '0' && ch <= '9') || ch == '_' || ch == '?' || ch == '@' || ch == '$' || ch == '.';
}

// Returns the first non-blank at or after i, or line.size() when only blanks follow.
std::size_t SkipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && IsBlank(line[i])) i++;
    return i;
}

// Whether the word "include" (any case) starts at i and ends there.
bool IncludeWordAt(std::string_view line, std::size_t i) {
    constexpr std::string_view kWord = "include";
    // The min keeps the subtraction from wrapping when i lies past the line's end.
    if (line.size() - std::min(i, line.size()) < kWord.size()) return false;
    for (std::size_t k = 0; k < kWord.size(); k++) {
        if (Lower(line[i + k]) != kWord[k]) return false;
    }
    // The word must end at the line's end or at a character that cannot continue it. "include<a>"
    // passes; "includelib" fails at the 'l'.
    return i + kWord.size() >= line.size() || !IsWordChar(line[i + kWord.size()]);
}

enum class Directive { None, Masm, Nasm, C };

struct DirectiveFound {
    Directive directive = Directive::None;
    std::size_t nameFrom = 0;  // where the name may start
};

// The directive of a line whose comments and strings are blanked.
DirectiveFound FindDirective(std::string_view code, SymbolLanguage language) {
    // C takes '#', optional blanks, then the word. Other languages take "%include" (NASM) or the
    // bare word (MASM). nameFrom is just past the word: in "  #  include <a.h>" it is 12, the
    // blank before '<'.
    constexpr std::size_t kWordLength = 7;  // "include"
    std::size_t i = SkipBlanks(code, 0);
    if (i >= code.size()) return {};
    if (language == SymbolLanguage::C) {
        if (code[i] != '#') return {};
        i = SkipBlanks(code, i + 1);
        if (!IncludeWordAt(code, i)) return {};
        return {Directive::C, i + kWordLength};
    }
    if (code[i] == '%') {
        if (!IncludeWordAt(code, i + 1)) return {};
        return {Directive::Nasm, i + 1 + kWordLength};
    }
    if (!IncludeWordAt(code, i)) return {};
    return {Directive::Masm, i + kWordLength};
}

// The name after the directive, read from the line as written.
std::optional<IncludeLine> ReadName(std::string_view line, const DirectiveFound &found) {
    std::size_t i = SkipBlanks(line, found.nameFrom);
    if (i >= line.size()) return std::nullopt;
    const char open = line[i];
    IncludeLine include;
    // '<' and '"' open a name in every language, '\'' only in assembly; NASM refuses '<'. The name
    // runs to the first matching close, column is the byte after the opener, and only C marks
    // <...> as angle, so assembly <...> still searches the own folder.
    if (open == '<' || open == '"' || (open == '\'' && found.directive != Directive::C)) {
        if (open == '<' && found.directive == Directive::Nasm) return std::nullopt;
        const char close = open == '<' ? '>' : open;
        const std::size_t end = line.find(close, i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        include.name = std::string(line.substr(i + 1, end - i - 1));
        include.column = i + 1;
        include.angle = open == '<' && found.directive == Directive::C;
    } else {
        // Only MASM takes a bare name: it runs to the line end or a comment.
        if (found.directive != Directive::Masm || found.nameFrom == i) return std::nullopt;
        // A ';' starts a MASM comment, so "include  a.inc ; c" gives "a.inc" at column 9, with the
        // trailing blanks trimmed.
        std::size_t end = line.find(';', i);
        if (end == std::string_view::npos) end = line.size();
        while (end > i && IsBlank(line[end - 1])) end--;
        include.name = std::string(line.substr(i, end - i));
        include.column = i;
    }
    // Refuses "" and a bare name that was only blanks before a comment.
    if (include.name.empty()) return std::nullopt;
    return include;
}

// The directive must stand first on the line as written and be code to the
// lexer: in the blanked line it is still there, in the same place.
std::optional<IncludeLine> IncludeOnLine(std::string_view code, std::string_view line, SymbolLanguage language) {
    // A directive inside a comment or string vanishes or shifts in the blanked code, so both
    // readings must agree. The name is read from the written line because blanking erases quoted
    // text.
    const DirectiveFound found = FindDirective(code, language);
    if (found.directive == Directive::None) return std::nullopt;
    const DirectiveFound written = FindDirective(line, language);
    if (written.directive != found.directive || written.nameFrom != found.nameFrom) return std::nullopt;
    return ReadName(line, found);
}

std::size_t LineEndFrom(std::string_view text, std::size_t i) {
    while (i < text.size() && !IsLineEnd(text[i])) i++;
    return i;
}

std::size_t NextLineStart(std::string_view text, std::size_t end) {
    // Precondition: end < text.size(). "\r\n" counts as one line end, while a lone '\r' or '\n'
    // counts as one each.
    return end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
}

}  // namespace

// Candidates are found first, so the costly blanking runs only when some line may be an include
// line. Each written line is copied because blanking overwrites text. Reading the blanked line at
// the same start and length relies on blanking keeping every byte's position.
std::vector<IncludeLine> FindIncludeLinesInPlace(std::string &text, SymbolLanguage language) {
    // The lines that read as include lines as written are kept aside; the
    // text is then blanked to see which of them the lexer takes for code.
    struct Candidate {
        std::size_t line, start;
        std::string written;
    };
    std::vector<Candidate> candidates;
    std::size_t start = 0;
    for (std::size_t line = 0;; line++) {
        const std::size_t end = LineEndFrom(text, start);
        const std::string_view written = std::string_view(text).substr(start, end - start);
        if (FindDirective(written, language).directive != Directive::None)
            candidates.push_back({line, start, std::string(written)});
        // The last line, which has no line end, is still checked before the loop stops.
        if (end >= text.size()) break;
        start = NextLineStart(text, end);
    }
    // Without candidates, the text is left unblanked.
    if (candidates.empty()) return {};
    BlankCommentsAndStringsInPlace(text, language);
    std::vector<IncludeLine> found;
    for (const Candidate &candidate : candidates) {
        const std::string_view code = std::string_view(text).substr(candidate.start, candidate.written.size());
        if (auto include = IncludeOnLine(code, candidate.written, language)) {
            include->line = candidate.line;
            found.push_back(std::move(*include));
        }
    }
    return found;
}

// As many bytes of a line's start as a directive could need after any
// reasonable indentation.
constexpr std::size_t kLineStartKept = 256;

// A line may span several calls. line_ gathers at most its first kLineStartKept bytes, and
// lineCut_ records that more was dropped. Each '\r' or '\n' ends a line, so "\r\n" adds an empty
// line, which never counts. EndLine gets the line end's offset from the text's start.
void IncludeDirectiveScan::Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t end = i;
        while (end < bytes.size() && !IsLineEnd(bytes[end])) end++;
        // room reaches 0 once 256 bytes are kept; a 300-byte line keeps 256 and is marked cut.
        const std::size_t room = kLineStartKept - line_.size();
        line_.append(bytes.substr(i, std::min(room, end - i)));
        if (end - i > room) lineCut_ = true;
        if (end == bytes.size()) break;
        EndLine(offset_ + end);
        i = end + 1;
    }
    // Counts the whole chunk, so offsets passed to EndLine in later calls stay absolute.
    offset_ += bytes.size();
}

std::size_t IncludeDirectiveScan::Finish() {
    // The last line has no line end, so it ends at the text's end.
    EndLine(offset_);
    return needed_;
}

void IncludeDirectiveScan::EndLine(std::size_t end) {
    // Line ends only grow, so needed_ ends as the end of the last line that may be an include
    // line. A cut line whose kept part is all blanks counts, since a directive may follow past the
    // kept bytes.
    if (FindDirective(line_, language_).directive != Directive::None ||
        (lineCut_ && SkipBlanks(line_, 0) == line_.size()))
        needed_ = end;
    line_.clear();
    lineCut_ = false;
}

std::vector<IncludeLine> FindIncludeLines(std::string_view text, SymbolLanguage language) {
    std::string copy(text);
    return FindIncludeLinesInPlace(copy, language);
}

std::optional<IncludeLine> IncludeLineAt(std::string_view text, std::size_t lineStart, SymbolLanguage language) {
    // An offset past the end reads an empty line, which is never an include line.
    lineStart = std::min(lineStart, text.size());
    const std::size_t end = LineEndFrom(text, lineStart);
    const std::string_view line = text.substr(lineStart, end - lineStart);
    // The one-line check comes first so that ordinary lines cost only their own bytes. Only then
    // is the whole prefix blanked, since a comment block opened earlier may cover the line.
    if (!IncludeOnLine(BlankCommentsAndStrings(line, language), line, language)) return std::nullopt;
    // The line reads as one alone; whether it starts inside a comment block
    // only the text before it tells.
    const std::string code = BlankCommentsAndStrings(text.substr(0, end), language);
    auto include = IncludeOnLine(std::string_view(code).substr(lineStart), line, language);
    if (!include) return std::nullopt;
    std::size_t lineIndex = 0;
    for (std::size_t i = 0; i < lineStart; i++) {
        // Counts '\n' and a lone '\r', so "\r\n" is one line end, as in NextLineStart.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) lineIndex++;
    }
    include->line = lineIndex;
    return include;
}

// "C:/Dir/./Sub/../A.INC" gives "c:\dir\a.inc": "." is skipped and ".." removes "sub". A ".."
// right after "c:" is dropped. A relative "..\x" keeps its "..". Leading separators stay as
// backslashes, so "\\srv\x" keeps both.
std::string PathKey(std::string_view path) {
    std::string prefix;
    std::size_t i = 0;
    while (i < path.size() && IsSeparator(path[i])) {
        prefix += '\\';
        i++;
    }
    std::vector<std::string> segments;
    while (i < path.size()) {
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end])) end++;
        std::string segment;
        for (std::size_t k = i; k < end; k++) segment += Lower(path[k]);
        if (segment == "..") {
            // Never above the root or the drive.
            if (!segments.empty() && segments.back() != ".." && segments.back().find(':') == std::string::npos)
                segments.pop_back();
            else if (segments.empty() && prefix.empty())
                segments.push_back(segment);
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        i = end;
        while (i < path.size() && IsSeparator(path[i])) i++;
    }
    std::string key = prefix;
    for (std::size_t k = 0; k < segments.size(); k++) {
        if (k > 0) key += '\\';
        key += segments[k];
    }
    return key;
}

std::vector<std::string> SplitFolderList(std::string_view list) {
    std::vector<std::string> folders;
    std::size_t i = 0;
    // The <= runs once more after the last ';', so the entry after it, even an empty one, is read.
    // For ' "C:\a b" ; ;D:\x' the result is "C:\a b" and "D:\x".
    while (i <= list.size()) {
        std::size_t end = list.find(';', i);
        if (end == std::string_view::npos) end = list.size();
        std::size_t begin = SkipBlanks(list, i);
        std::size_t last = end;
        while (last > begin && IsBlank(list[last - 1])) last--;
        // Quotes are dropped only in pairs around the whole trimmed entry.
        if (last - begin >= 2 && list[begin] == '"' && list[last - 1] == '"') {
            begin++;
            last--;
        }
        if (last > begin) folders.emplace_back(list.substr(begin, last - begin));
        i = end + 1;
    }
    return folders;
}

std::string ResolveInclude(const IncludeLine &include, std::string_view includingPath, const IncludeSearchPath &search,
                           const IncludeFileSystem &files) {
    if (include.name.empty()) return {};
    // A rooted name is never searched for in folders; it counts only if that exact file exists.
    if (IsRootedPath(include.name)) return files.Stat(include.name) ? include.name : std::string();
    auto tryFolder = [&](std::string_view folder) -> std::string {
        std::string candidate = ResolveAgainst(folder, include.name);
        return files.Stat(candidate) ? candidate : std::string();
    };
    // Order: own folder (not for angle names, and not when the including path has no folder), then
    // stored folders, then INCLUDE folders. The first existing file wins, and folders never match
    // because Stat refuses them.
    const std::string ownFolder = FolderOf(includingPath);
    if (!include.angle && !ownFolder.empty()) {
        if (std::string found = tryFolder(ownFolder); !found.empty()) return found;
    }
    for (const std::vector<std::string> *list : {&search.storedFolders, &search.environmentFolders}) {
        for (const std::string &folder : *list) {
            if (std::string found = tryFolder(folder); !found.empty()) return found;
        }
    }
    return {};
}

}  // namespace qf
