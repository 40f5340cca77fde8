// Symbol extraction for the Go to Symbol list and Go to Definition.
#include "search/Symbols.h"

#include <algorithm>
#include <array>

namespace qf {

namespace {

// Only ASCII letters count, so a byte of 128 or more never belongs to a name.
constexpr bool IsLetter(unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
constexpr bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }
constexpr char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr bool IsLineEnd(char ch) { return ch == '\n' || ch == '\r'; }
constexpr bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The assembly lexer's word characters: "%", "@" and "$" start a word but
// do not continue one. Only used to find the word "comment" as it does.
constexpr bool IsLexerWordChar(unsigned char ch) {
    return IsLetter(ch) || IsDigit(ch) || ch == '.' || ch == '?' || ch == '_';
}
constexpr bool IsLexerWordStart(unsigned char ch) { return IsLexerWordChar(ch) || ch == '%' || ch == '@' || ch == '$'; }

// Characters of an assembly name (MASM allows "_ ? @ $" anywhere).
constexpr bool IsAsmNameChar(unsigned char ch) {
    return IsLetter(ch) || IsDigit(ch) || ch == '_' || ch == '?' || ch == '@' || ch == '$';
}
constexpr bool IsCNameChar(unsigned char ch) { return IsLetter(ch) || IsDigit(ch) || ch == '_'; }

// Case is folded for ASCII letters only.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // An empty part is in every text, so an empty filter keeps every listed symbol.
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); i++) {
        if (EqualsIgnoringCase(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

// Makes every character the assembly lexer styles as a comment or a string
// a space; line ends stay where they are.
void BlankAsmCommentsAndStringsInPlace(std::string &out) {
    const std::size_t n = out.size();
    std::size_t i = 0;
    // blankTo advances the shared index i, so each branch goes on scanning right after the region
    // it blanked; kept line ends keep line numbers and columns the same as in the source text.
    auto blankTo = [&](std::size_t end) {
        for (; i < end; i++) {
            if (!IsLineEnd(out[i])) out[i] = ' ';
        }
    };
    while (i < n) {
        const unsigned char ch = static_cast<unsigned char>(out[i]);
        // A ';' outside a string starts a comment to the end of the line.
        if (ch == ';') {
            std::size_t end = i;
            while (end < n && !IsLineEnd(out[end])) end++;
            blankTo(end);
        } else if (ch == '"' || ch == '\'') {
            std::size_t end = i + 1;
            while (end < n && !IsLineEnd(out[end])) {
                // A backslash before a quote or a backslash skips both bytes, so an escaped quote
                // does not close the string; an unclosed string ends at the line end.
                if (out[end] == '\\' && end + 1 < n && (out[end + 1] == '"' || out[end + 1] == '\'' || out[end + 1] == '\\')) {
                    end += 2;
                    continue;
                }
                // Only the quote that opened the string closes it, so in "it's" the apostrophe
                // stays inside.
                if (static_cast<unsigned char>(out[end]) == ch) {
                    end++;
                    break;
                }
                end++;
            }
            blankTo(std::min(end, n));
        } else if (IsLexerWordStart(ch)) {
            std::size_t end = i + 1;
            while (end < n && IsLexerWordChar(static_cast<unsigned char>(out[end]))) end++;
            // The word is taken whole, so "comments" or "mycomment" never starts a comment block.
            const bool isComment = EqualsIgnoringCase(std::string_view(out).substr(i, end - i), "comment");
            i = end;
            if (isComment) {
                // The directive's text up to "*" on the same line; the block
                // then runs to the next "*", across lines.
                std::size_t star = i;
                while (star < n && out[star] != '*' && !IsLineEnd(out[star])) star++;
                // Without a '*' later on that line nothing is blanked and scanning resumes after
                // the word; otherwise the block from that '*' through the next one is blanked, to
                // the text's end if none follows, while the directive's own text before the '*' is
                // left.
                if (star < n && out[star] == '*') {
                    i = star;
                    std::size_t close = star + 1;
                    while (close < n && out[close] != '*') close++;
                    blankTo(std::min(close + 1, n));
                }
            }
        } else {
            i++;
        }
    }
}

// The same for C and C++: block and line comments, strings and characters.
void BlankCCommentsAndStringsInPlace(std::string &out) {
    const std::size_t n = out.size();
    std::size_t i = 0;
    auto blankTo = [&](std::size_t end) {
        for (; i < end; i++) {
            if (!IsLineEnd(out[i])) out[i] = ' ';
        }
    };
    while (i < n) {
        const char ch = out[i];
        if (ch == '/' && i + 1 < n && out[i + 1] == '*') {
            // An unclosed block comment blanks everything to the end of the text.
            const std::size_t close = out.find("*/", i + 2);
            blankTo(close == std::string::npos ? n : close + 2);
        } else if (ch == '/' && i + 1 < n && out[i + 1] == '/') {
            std::size_t end = i;
            while (end < n && !IsLineEnd(out[end])) end++;
            blankTo(end);
        } else if (ch == '"' || ch == '\'') {
            // A backslash skips the character after it, so "a\"b" stays one string; after a
            // trailing backslash end can pass n, which the min below allows for.
            std::size_t end = i + 1;
            while (end < n && out[end] != ch && !IsLineEnd(out[end])) end += out[end] == '\\' ? 2 : 1;
            blankTo(std::min(end + 1, n));
        } else {
            i++;
        }
    }
}

// Calls visit(lineIndex, lineStart, lineText) for every line, with the
// editor's line ends (LF, CR LF, lone CR).
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t line = 0;
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (true) {
        std::size_t end = start;
        while (end < n && !IsLineEnd(text[end])) end++;
        visit(line, start, text.substr(start, end - start));
        if (end >= n) break;
        start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
        line++;
    }
}

// A half-open range of byte offsets in a line; begin equal to end means no name was found.
struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && IsBlank(line[i])) i++;
    return i;
}

// A name may start with '.' but not with a digit, and a '.' after the first character ends it:
// ".loop" is one token, "1abc" none.
Token AsmName(std::string_view line, std::size_t i) {
    Token token{i, i};
    if (i < line.size() && (IsAsmNameChar(static_cast<unsigned char>(line[i])) || line[i] == '.') &&
        !IsDigit(static_cast<unsigned char>(line[i]))) {
        token.end = i + 1;
        while (token.end < line.size() && IsAsmNameChar(static_cast<unsigned char>(line[token.end]))) token.end++;
    }
    return token;
}

std::string LowerText(std::string_view text) {
    std::string out(text);
    for (char &ch : out) ch = Lower(ch);
    return out;
}

struct KindWord {
    std::string_view word;
    SymbolKind kind;
};

// The word after a name that makes it a symbol.
constexpr std::array<KindWord, 27> kAsmKindWords = {{
    {"proc", SymbolKind::Procedure},  {"proto", SymbolKind::Prototype},
    {"macro", SymbolKind::Macro},      {"struc", SymbolKind::Structure},
    {"struct", SymbolKind::Structure}, {"union", SymbolKind::Structure}, {"segment", SymbolKind::Segment},
    {"label", SymbolKind::Label},     {"equ", SymbolKind::Constant},     {"textequ", SymbolKind::Constant},
    {"db", SymbolKind::Data},         {"dw", SymbolKind::Data},          {"dd", SymbolKind::Data},
    {"df", SymbolKind::Data},         {"dq", SymbolKind::Data},          {"dt", SymbolKind::Data},
    {"byte", SymbolKind::Data},       {"sbyte", SymbolKind::Data},       {"word", SymbolKind::Data},
    {"sword", SymbolKind::Data},      {"dword", SymbolKind::Data},       {"sdword", SymbolKind::Data},
    {"fword", SymbolKind::Data},      {"qword", SymbolKind::Data},       {"tbyte", SymbolKind::Data},
    {"real4", SymbolKind::Data},      {"real8", SymbolKind::Data},
}};

// NASM's preprocessor words that name a macro or a constant.
constexpr std::array<KindWord, 6> kNasmDirectives = {{
    {"%macro", SymbolKind::Macro},   {"%imacro", SymbolKind::Macro},     {"%define", SymbolKind::Macro},
    {"%idefine", SymbolKind::Macro}, {"%xdefine", SymbolKind::Macro},    {"%assign", SymbolKind::Constant},
}};

// Segment registers: "es:" at a line start is an override, not a label.
bool IsSegmentRegister(std::string_view name) {
    // Compared without case, so "ES:" is passed over too.
    for (std::string_view reg : {"cs", "ds", "es", "fs", "gs", "ss"}) {
        if (EqualsIgnoringCase(name, reg)) return true;
    }
    return false;
}

// Each line yields at most one symbol: a NASM directive's name, a name before ':', a name before
// '=' or a name followed by a kind word such as "proc" or "db".
void AsmLineSymbols(std::string_view line, std::size_t lineIndex, const SymbolVisitor &out) {
    std::size_t i = SkipBlanks(line, 0);
    if (i >= line.size()) return;
    if (line[i] == '%') {
        std::size_t end = i + 1;
        while (end < line.size() && IsLetter(static_cast<unsigned char>(line[end]))) end++;
        // Only letters follow the '%', so "%define" is read whole and compared in lower case; any
        // other '%' line gives nothing.
        const std::string directive = LowerText(line.substr(i, end - i));
        for (const KindWord &entry : kNasmDirectives) {
            if (directive != entry.word) continue;
            const Token name = AsmName(line, SkipBlanks(line, end));
            // name.begin > end demands a blank between directive and name: "%define X 1" gives X
            // as a macro, "%define_x" gives nothing.
            if (!name.empty() && name.begin > end)
                out(line.substr(name.begin, name.end - name.begin), entry.kind, lineIndex, name.begin);
            return;
        }
        return;
    }
    const Token first = AsmName(line, i);
    if (first.empty()) return;
    const std::string_view name = line.substr(first.begin, first.end - first.begin);
    auto add = [&](SymbolKind kind) { out(name, kind, lineIndex, first.begin); };
    // A name directly followed by ':' is a label, e.g. "start:", and nothing else on the line is
    // read.
    if (first.end < line.size() && line[first.end] == ':') {
        // "@@:" is an anonymous label that no name can reach.
        if (name != "@@" && !IsSegmentRegister(name)) add(SymbolKind::Label);
        return;
    }
    const std::size_t next = SkipBlanks(line, first.end);
    // At least one blank must follow the name, so "mov eax" reaches the kind-word check (and gives
    // nothing there) but "x,y" does not.
    if (next == first.end || next >= line.size()) return;
    // A single '=' makes a constant, e.g. "count = 5", while "==" does not.
    if (line[next] == '=' && (next + 1 >= line.size() || line[next + 1] != '=')) {
        add(SymbolKind::Constant);
        return;
    }
    const Token second = AsmName(line, next);
    if (second.empty()) return;
    if (second.end < line.size() && IsAsmNameChar(static_cast<unsigned char>(line[second.end]))) return;
    // Kind words match in any case: "Main PROC" gives a procedure named Main.
    const std::string word = LowerText(line.substr(second.begin, second.end - second.begin));
    for (const KindWord &entry : kAsmKindWords) {
        if (word == entry.word) {
            add(entry.kind);
            return;
        }
    }
}

// Keywords and operators that a '(' can follow without naming a function.
bool IsControlWord(std::string_view name) {
    for (std::string_view word : {"if", "for", "while", "switch", "return", "sizeof", "catch", "do", "else",
                                  "defined", "decltype", "alignof", "static_assert"}) {
        if (name == word) return true;
    }
    return false;
}

// How far after a "(" the closing ")" and the "{" are looked for.
constexpr std::size_t kMaxCDeclaratorLength = 64 * 1024;

// Whether the "(" at open starts the parameter list of a definition: its
// ")" is followed by a "{" before any ";", "(", "=" or ",".
bool OpensFunctionBody(std::string_view text, std::size_t open) {
    // The scan stops kMaxCDeclaratorLength bytes after the '(' so a stray '(' cannot read the rest
    // of a large file.
    const std::size_t limit = std::min(text.size(), open + kMaxCDeclaratorLength);
    int depth = 0;
    std::size_t i = open;
    // Nested parentheses are counted; a '{', '}' or ';' before the matching ')' means an
    // expression, not a parameter list.
    for (; i < limit; i++) {
        if (text[i] == '(') depth++;
        else if (text[i] == ')' && --depth == 0) break;
        else if (text[i] == '{' || text[i] == '}' || text[i] == ';') return false;
    }
    if (i >= limit) return false;
    // Qualifiers between ')' and '{' pass, so "int f(int a) const {" is a definition while "int
    // f(int a);" and "int x = g(1), y;" are not.
    for (i++; i < limit; i++) {
        const char ch = text[i];
        if (ch == '{') return true;
        if (ch == ';' || ch == '(' || ch == '=' || ch == ',' || ch == '}' || ch == '#') return false;
    }
    return false;
}

void CLineSymbols(std::string_view text, std::size_t lineStart, std::string_view line, std::size_t lineIndex,
                  const SymbolVisitor &out) {
    // Comments and strings are blanked already, so text inside them never yields a symbol.
    if (line.empty()) return;
    // "#define NAME", blanks allowed around the "#".
    if (const std::size_t hash = SkipBlanks(line, 0); hash < line.size() && line[hash] == '#') {
        const std::size_t word = SkipBlanks(line, hash + 1);
        constexpr std::string_view kDefine = "define";
        if (line.substr(word, kDefine.size()) != kDefine) return;
        const std::size_t begin = SkipBlanks(line, word + kDefine.size());
        // A blank is required after "define", so "#defined" gives nothing.
        if (begin == word + kDefine.size()) return;
        std::size_t end = begin;
        while (end < line.size() && IsCNameChar(static_cast<unsigned char>(line[end]))) end++;
        if (end > begin && !IsDigit(static_cast<unsigned char>(line[begin])))
            out(line.substr(begin, end - begin), SymbolKind::Macro, lineIndex, begin);
        return;
    }
    const unsigned char first = static_cast<unsigned char>(line[0]);
    // Only a line whose first byte is a letter or '_' can start a definition, so indented lines
    // and ones starting with '~' or '*' give nothing.
    if (!(IsLetter(first) || first == '_')) return;
    // The first '(' on the line decides the name.
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos) return;
    // From the '(' back over blanks, name characters, '~' and "::": "Foo::~Foo (" gives
    // "Foo::~Foo", and "int *main(" gives "main".
    std::size_t end = open;
    while (end > 0 && IsBlank(line[end - 1])) end--;
    std::size_t begin = end;
    while (begin > 0) {
        const unsigned char ch = static_cast<unsigned char>(line[begin - 1]);
        if (IsCNameChar(ch) || ch == '~') {
            begin--;
        } else if (ch == ':' && begin >= 2 && line[begin - 2] == ':') {
            begin -= 2;
        } else {
            break;
        }
    }
    // A leading "::" as in "void ::f(" or a name starting with a digit is rejected.
    if (begin == end || IsDigit(static_cast<unsigned char>(line[begin])) || line[begin] == ':') return;
    const std::string_view name = line.substr(begin, end - begin);
    if (IsControlWord(name)) return;
    // The whole text is passed with the '(' offset, so a parameter list or '{' on later lines is
    // still found.
    if (!OpensFunctionBody(text, lineStart + open)) return;
    out(name, SymbolKind::Function, lineIndex, begin);
}

const char *KindText(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Procedure: return "proc";
    case SymbolKind::Macro: return "macro";
    case SymbolKind::Structure: return "struct";
    case SymbolKind::Segment: return "segment";
    case SymbolKind::Label: return "label";
    case SymbolKind::Function: return "function";
    case SymbolKind::Constant: return "equ";
    case SymbolKind::Data: return "data";
    case SymbolKind::Prototype: return "proto";
    }
    return "";
}

}  // namespace

void VisitSymbols(std::string_view text, SymbolLanguage language, const SymbolVisitor &visit) {
    // Blanking keeps every byte and line end in place, so line and column found in the copy hold
    // for the source text.
    const std::string code = BlankCommentsAndStrings(text, language);
    const std::string_view view(code);
    ForEachLine(view, [&](std::size_t index, std::size_t start, std::string_view line) {
        if (language == SymbolLanguage::Asm)
            AsmLineSymbols(line, index, visit);
        else
            CLineSymbols(view, start, line, index, visit);
    });
}

std::vector<Symbol> ExtractSymbols(std::string_view text, SymbolLanguage language) {
    std::vector<Symbol> symbols;
    VisitSymbols(text, language, [&](std::string_view name, SymbolKind kind, std::size_t line, std::size_t column) {
        symbols.push_back({std::string(name), kind, line, column});
    });
    return symbols;
}

void BlankCommentsAndStringsInPlace(std::string &text, SymbolLanguage language) {
    if (language == SymbolLanguage::Asm)
        BlankAsmCommentsAndStringsInPlace(text);
    else
        BlankCCommentsAndStringsInPlace(text);
}

std::string BlankCommentsAndStrings(std::string_view text, SymbolLanguage language) {
    std::string out(text);
    BlankCommentsAndStringsInPlace(out, language);
    return out;
}

bool IsListedSymbol(SymbolKind kind) {
    // Constants, data and prototypes are still found by FindDefinition but left out of the list.
    return kind != SymbolKind::Constant && kind != SymbolKind::Data && kind != SymbolKind::Prototype;
}

// Returns indices into symbols in their order, not copies.
std::vector<std::size_t> FilterSymbols(const std::vector<Symbol> &symbols, std::string_view filter) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < symbols.size(); i++) {
        if (IsListedSymbol(symbols[i].kind) && ContainsIgnoringCase(symbols[i].name, filter)) shown.push_back(i);
    }
    return shown;
}

const Symbol *FindDefinition(const std::vector<Symbol> &symbols, std::string_view name, SymbolLanguage language) {
    if (name.empty()) return nullptr;
    for (const Symbol &symbol : symbols) {
        // Assembly names match without case, C names exactly; the first match in symbols wins.
        const bool same = language == SymbolLanguage::Asm ? EqualsIgnoringCase(symbol.name, name) : symbol.name == name;
        if (same) return &symbol;
    }
    return nullptr;
}

std::string SymbolListText(const Symbol &symbol) {
    // Lines are stored from 0 and shown from 1.
    return symbol.name + "\t" + KindText(symbol.kind) + "\t" + std::to_string(symbol.line + 1);
}

std::string SymbolListText(const Symbol &symbol, std::string_view fileName) {
    return symbol.name + "\t" + KindText(symbol.kind) + "\t" + std::string(fileName) + ":" +
           std::to_string(symbol.line + 1);
}

bool NameHoldsFilter(std::string_view name, std::string_view filter) { return ContainsIgnoringCase(name, filter); }

std::string_view WordAt(std::string_view line, std::size_t column, SymbolLanguage language) {
    auto isName = [&](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return language == SymbolLanguage::Asm ? IsAsmNameChar(byte) : IsCNameChar(byte);
    };
    // A column past the line's end is clamped, so a caret at the end finds the word before it.
    column = std::min(column, line.size());
    std::size_t begin = column;
    while (begin > 0 && isName(line[begin - 1])) begin--;
    std::size_t end = column;
    while (end < line.size() && isName(line[end])) end++;
    // A caret with no name character on either side gives an empty word.
    if (begin == end) return {};
    // A NASM local label keeps its leading dot.
    if (language == SymbolLanguage::Asm && begin > 0 && line[begin - 1] == '.' && (begin < 2 || !isName(line[begin - 2])))
        begin--;
    // In assembly, "x.loop" with the caret on loop gives only "loop", since a name character
    // stands before the dot.
    return line.substr(begin, end - begin);
}

}  // namespace qf
