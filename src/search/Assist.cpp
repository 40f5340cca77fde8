// Completion candidates, parameter lists, the call around the caret and
// number notations.
#include "search/Assist.h"

#include "search/IncludeIndex.h"

#include <algorithm>
#include <limits>

namespace qf {

namespace {

// Folds only ASCII capitals; any other byte, including those above 127, is returned unchanged.
constexpr char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
constexpr bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
constexpr bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
constexpr bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }
constexpr bool IsSpace(char ch) { return IsBlank(ch) || IsLineEnd(ch); }

// Letters, digits and the characters MASM and NASM put in names.
constexpr bool IsAsmWordChar(char ch) {
    return IsLetter(ch) || IsDigit(ch) || ch == '_' || ch == '?' || ch == '@' || ch == '$' || ch == '.' || ch == '%';
}
constexpr bool IsCWordChar(char ch) { return IsLetter(ch) || IsDigit(ch) || ch == '_'; }
// Assembly accepts more characters in a name, so "x.y" is one word there but two words in C.
bool IsWordChar(char ch, SymbolLanguage language) {
    return language == SymbolLanguage::Asm ? IsAsmWordChar(ch) : IsCWordChar(ch);
}

// The sizes are compared first, so CompareFolded decides only between strings of equal length.
bool EqualsFolded(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareFolded(a, b) == 0; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Runs of blanks and line ends become one blank; none at either end.
std::string Collapse(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char ch : Trim(text)) {
        if (IsSpace(ch)) {
            blank = true;
            continue;
        }
        // The blank is written only before the next kept character, so spaces and line ends
        // between a and b give "a b" and a trailing run adds nothing.
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
    while (i < text.size() && IsSpace(text[i])) i++;
    return i;
}

std::size_t WordEnd(std::string_view text, std::size_t i, SymbolLanguage language) {
    while (i < text.size() && IsWordChar(text[i], language)) i++;
    return i;
}

// An assembly line without its ";" comment (quotes respected).
std::string_view AsmCode(std::string_view line) {
    // An unclosed quote runs to the end of the line, so a ";" after it stays in the code: mov al,
    // ';' keeps its quoted semicolon.
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); i++) {
        const char ch = line[i];
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == ';') {
            return line.substr(0, i);
        }
    }
    return line;
}

// The lines of text from its start: the first, and those it goes on in.
// Line ends become blanks and a continuing "\" is dropped; assembly comments
// are left out. At most 64 lines.
std::string LogicalLine(std::string_view text, SymbolLanguage language) {
    std::string out;
    std::size_t start = 0;
    // Reading while start equals the size lets a continued line followed only by a line end add
    // one empty piece, which then ends the loop.
    for (int lines = 0; lines < 64 && start <= text.size(); lines++) {
        std::size_t end = start;
        while (end < text.size() && !IsLineEnd(text[end])) end++;
        const std::string_view whole = text.substr(start, end - start);
        std::string_view code = language == SymbolLanguage::Asm ? AsmCode(whole) : whole;
        // Continuation is judged on the full line because ContinuesOnNextLine removes the assembly
        // comment itself.
        const bool goesOn = ContinuesOnNextLine(whole, language);
        code = Trim(code);
        // Only a C backslash is dropped; an assembly line that goes on because it ends in a comma
        // keeps the comma, so joined parameters stay separated.
        if (goesOn && !code.empty() && code.back() == '\\') code.remove_suffix(1);
        out += code;
        // Every piece gets a trailing blank, so the assembly lines "a," and "b" join as "a, b "
        // rather than running together.
        out += ' ';
        if (!goesOn || end >= text.size()) break;
        // A CR LF pair is skipped as one line end; a lone CR or LF as one.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

// The parts of text between commas that stand outside quotes, <...> (for
// assembly), parentheses, brackets and braces; each part collapsed, empty
// ones left out.
std::vector<std::string> SplitParameters(std::string_view text, SymbolLanguage language) {
    std::vector<std::string> parts;
    char quote = 0;
    int depth = 0;
    std::size_t begin = 0;
    // add collapses a part and keeps it only if something is left, so "a,,b" and "a, ,b" both give
    // two parts.
    auto add = [&](std::size_t end) {
        std::string part = Collapse(text.substr(begin, end - begin));
        if (!part.empty()) parts.push_back(std::move(part));
    };
    for (std::size_t i = 0; i < text.size(); i++) {
        const char ch = text[i];
        if (quote) {
            if (ch == quote) quote = 0;
            continue;
        }
        switch (ch) {
        case '"': case '\'': quote = ch; break;
        case '(': case '[': case '{': depth++; break;
        // Closers never push depth below zero, so a stray ")" does not make later commas look
        // nested.
        case ')': case ']': case '}': depth = std::max(0, depth - 1); break;
        // Angle brackets nest only for assembly; in C, "a<b, c" still splits into "a<b" and "c".
        case '<': if (language == SymbolLanguage::Asm) depth++; break;
        case '>': if (language == SymbolLanguage::Asm && depth > 0) depth--; break;
        case ',':
            if (depth == 0) {
                add(i);
                begin = i + 1;
            }
            break;
        default: break;
        }
    }
    // The part after the last comma is added here; empty or blank text yields no parts, which is
    // how "()" gives an empty list.
    add(text.size());
    return parts;
}

bool EndsWithFolded(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && EqualsFolded(text.substr(text.size() - end.size()), end);
}

bool IsAnyFolded(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view candidate : words) {
        if (EqualsFolded(word, candidate)) return true;
    }
    return false;
}

// Distance, language and visibility words that may stand before a
// procedure's or prototype's parameters.
bool IsProcAttribute(std::string_view word) {
    return IsAnyFolded(word, {"near", "far", "near16", "far16", "near32", "far32", "c", "pascal", "stdcall",
                              "syscall", "basic", "fortran", "fastcall", "vectorcall", "public", "private",
                              "export"});
}

// From i: the attributes (and a <prologue argument>) skipped, then for a
// procedure its USES registers, then one comma.
std::size_t SkipProcPrefix(std::string_view rest, std::size_t i, bool procedure) {
    // Example: for " NEAR C USES ebx esi, a:DWORD" the attributes and both registers are passed
    // and i ends after the comma, at " a:DWORD".
    for (;;) {
        i = SkipSpaces(rest, i);
        if (i < rest.size() && rest[i] == '<') {
            const std::size_t close = rest.find('>', i);
            i = close == std::string_view::npos ? rest.size() : close + 1;
            continue;
        }
        const std::size_t end = WordEnd(rest, i, SymbolLanguage::Asm);
        // A word followed by ":" is the first name:type parameter, so the prefix ends before it.
        if (end == i || (end < rest.size() && rest[end] == ':')) break;
        const std::string_view word = rest.substr(i, end - i);
        if (IsProcAttribute(word)) {
            i = end;
            continue;
        }
        if (procedure && EqualsFolded(word, "uses")) {
            // Registers up to a comma or to the first "name:" parameter.
            i = end;
            for (;;) {
                i = SkipSpaces(rest, i);
                const std::size_t registerEnd = WordEnd(rest, i, SymbolLanguage::Asm);
                if (registerEnd == i || (registerEnd < rest.size() && rest[registerEnd] == ':')) break;
                i = registerEnd;
            }
        }
        break;
    }
    i = SkipSpaces(rest, i);
    // One comma at most is consumed; with none, i stays at the first parameter, as in "USES ebx
    // a:DWORD".
    if (i < rest.size() && rest[i] == ',') i++;
    return i;
}

bool LastIsVararg(const std::vector<std::string> &parameters) {
    // The suffix test ignores case, so both ":VARARG" and ":vararg" mark a variadic list.
    return !parameters.empty() && EndsWithFolded(parameters.back(), ":vararg");
}

// The parameters between the "(" at open and its ")": nothing when it is not closed.
std::optional<std::vector<std::string>> ParenthesisParameters(std::string_view text, std::size_t open,
                                                              SymbolLanguage language) {
    int depth = 0;
    char quote = 0;
    // text[open] must be "(": depth starts at zero there and only parentheses are counted,
    // brackets and braces being left to SplitParameters.
    for (std::size_t i = open; i < text.size(); i++) {
        const char ch = text[i];
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '(') {
            depth++;
        } else if (ch == ')' && --depth == 0) {
            return SplitParameters(text.substr(open + 1, i - open - 1), language);
        }
    }
    return std::nullopt;
}

std::optional<Signature> NasmMacroSignature(std::string_view name, std::string_view counts) {
    std::size_t i = 0;
    auto number = [&](unsigned &out) {
        const std::size_t begin = i;
        out = 0;
        // Accumulation stops once the value reaches 1000, so a long digit run cannot overflow; its
        // remaining digits are not read.
        while (i < counts.size() && IsDigit(counts[i]) && out < 1000)
            out = out * 10 + static_cast<unsigned>(counts[i++] - '0');
        return i > begin;
    };
    // least and most bound the parameter count taken from counts; unbounded marks a "-*" range and
    // greedy a "+" after the count.
    unsigned least = 0, most = 0;
    if (!number(least)) return std::nullopt;
    most = least;
    bool unbounded = false, greedy = false;
    if (i < counts.size() && counts[i] == '-') {
        i++;
        if (i < counts.size() && counts[i] == '*') {
            unbounded = true;
            i++;
        } else if (!number(most) || most < least) {
            return std::nullopt;
        }
    }
    if (i < counts.size() && counts[i] == '+') greedy = true;
    // However large the count, at most 64 parameters are listed; each one up to least is shown as
    // required, the rest in brackets.
    most = std::min(most, 64u);
    Signature signature;
    signature.head = std::string(name) + " ";
    // Example: "1-3+" gives "%1", "[%2]", "[%3]..." and is variadic; "1-*" gives "%1", "[%2...]".
    for (unsigned k = 1; k <= most; k++) {
        const std::string parameter = "%" + std::to_string(k);
        signature.parameters.push_back(k <= least ? parameter : "[" + parameter + "]");
    }
    if (unbounded) signature.parameters.push_back("[%" + std::to_string(most + 1) + "...]");
    else if (greedy && !signature.parameters.empty()) signature.parameters.back() += "...";
    signature.variadic = unbounded || greedy;
    return signature;
}

std::optional<Signature> AsmSignature(std::string_view definition, std::string_view name) {
    // Continued lines are joined first, so a PROC whose parameters go on over several lines is
    // read whole.
    const std::string line = LogicalLine(definition, SymbolLanguage::Asm);
    const std::string_view text(line);
    const std::size_t firstBegin = SkipSpaces(text, 0);
    const std::size_t firstEnd = WordEnd(text, firstBegin, SymbolLanguage::Asm);
    const std::string_view first = text.substr(firstBegin, firstEnd - firstBegin);
    const std::size_t secondBegin = SkipSpaces(text, firstEnd);
    const std::size_t secondEnd = WordEnd(text, secondBegin, SymbolLanguage::Asm);
    const std::string_view second = text.substr(secondBegin, secondEnd - secondBegin);

    // For NASM the name is the second word and the parameter count the third, as in "%macro foo
    // 1-3".
    if (IsAnyFolded(first, {"%macro", "%imacro"})) {
        if (!EqualsFolded(second, name)) return std::nullopt;
        const std::size_t specBegin = SkipSpaces(text, secondEnd);
        std::size_t specEnd = specBegin;
        while (specEnd < text.size() && !IsSpace(text[specEnd])) specEnd++;
        return NasmMacroSignature(second, text.substr(specBegin, specEnd - specBegin));
    }
    if (IsAnyFolded(first, {"%define", "%xdefine", "%idefine", "%xidefine"})) {
        // A function-like define needs "(" right after the name: "%define f(a,b)" gives "f(a, b)",
        // while "%define f (x)" gives nothing.
        if (!EqualsFolded(second, name) || secondEnd >= text.size() || text[secondEnd] != '(') return std::nullopt;
        const auto parameters = ParenthesisParameters(text, secondEnd, SymbolLanguage::Asm);
        if (!parameters) return std::nullopt;
        return Signature{std::string(second) + "(", *parameters, ")", false};
    }
    if (!EqualsFolded(first, name)) return std::nullopt;
    const bool procedure = EqualsFolded(second, "proc");
    // MASM forms put the name first: "Foo PROC", "Foo PROTO" or "Foo MACRO", compared without
    // case.
    if (!procedure && !EqualsFolded(second, "proto") && !EqualsFolded(second, "macro")) return std::nullopt;
    std::size_t i = secondEnd;
    // A macro's parameters follow its keyword directly, so only PROC and PROTO have attributes
    // skipped.
    if (!EqualsFolded(second, "macro")) i = SkipProcPrefix(text, i, procedure);
    Signature signature;
    // The head keeps the words as the definition writes them, even when the looked-up name differs
    // in case.
    signature.head = std::string(first) + " " + std::string(second) + " ";
    signature.parameters = SplitParameters(text.substr(i), SymbolLanguage::Asm);
    signature.variadic = LastIsVararg(signature.parameters);
    return signature;
}

// C comments left out (a "//" comment to the line end, a "/* */" one whole).
std::string WithoutCComments(std::string_view text) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); i++) {
        const char ch = text[i];
        if (quote) {
            out += ch;
            // An escaped character is copied with its backslash, so an escaped quote does not end
            // the literal.
            if (ch == '\\' && i + 1 < text.size()) out += text[++i];
            else if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
            out += ch;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && !IsLineEnd(text[i])) i++;
            // The line end that ends a "//" comment is kept, so the first line stays where it was
            // for the search below.
            if (i < text.size()) out += text[i];
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 1;
            out += ' ';
        } else {
            out += ch;
        }
    }
    return out;
}

// How much of a C definition is looked at for its parameter list.
constexpr std::size_t kMaxCDefinition = 16 * 1024;

std::optional<Signature> CSignature(std::string_view definition, std::string_view name) {
    // Comments are removed before anything else, so a "(" inside one is never taken for the
    // parameter list.
    const std::string code = WithoutCComments(definition.substr(0, kMaxCDefinition));
    std::string_view text(code);
    const std::size_t hash = SkipSpaces(text, 0);
    if (hash < text.size() && text[hash] == '#') {
        // "#define name(a, b)": the "(" right after the name; the lines it goes on in.
        const std::string line = LogicalLine(text, SymbolLanguage::C);
        const std::string_view view(line);
        // Blanks may stand between "#" and "define", as in "#  define"; the word itself is
        // compared with case.
        const std::size_t word = SkipSpaces(view, SkipSpaces(view, 0) + 1);
        if (view.compare(word, 6, "define") != 0) return std::nullopt;
        const std::size_t nameBegin = SkipSpaces(view, word + 6);
        const std::size_t nameEnd = WordEnd(view, nameBegin, SymbolLanguage::C);
        // The name is matched with case and must be followed at once by "("; "#define f (x)" is an
        // object-like macro and gives nothing.
        if (view.substr(nameBegin, nameEnd - nameBegin) != name || nameEnd >= view.size() || view[nameEnd] != '(')
            return std::nullopt;
        const auto parameters = ParenthesisParameters(view, nameEnd, SymbolLanguage::C);
        if (!parameters) return std::nullopt;
        // The macro is variadic only when its last parameter is exactly "..."; a named one such as
        // "args..." does not count.
        return Signature{std::string(name) + "(", *parameters, ")", !parameters->empty() && parameters->back() == "..."};
    }
    // A prototype or definition: the name as a whole word on the first line,
    // then "(" (blanks between allowed).
    std::size_t firstLineEnd = 0;
    while (firstLineEnd < text.size() && !IsLineEnd(text[firstLineEnd])) firstLineEnd++;
    // Only a match that begins on the first line counts, but its parameter list may run on over
    // later lines.
    for (std::size_t at = text.find(name); at != std::string_view::npos && at < firstLineEnd;
         at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        // Whole words only: for the name max, "fmax(" and "max_n(" are passed over.
        if ((at > 0 && IsCWordChar(text[at - 1])) || (end < text.size() && IsCWordChar(text[end]))) continue;
        const std::size_t open = SkipSpaces(text, end);
        if (open >= text.size() || text[open] != '(') continue;
        auto parameters = ParenthesisParameters(text, open, SymbolLanguage::C);
        // An unclosed list ends the search at once rather than trying a later match.
        if (!parameters) return std::nullopt;
        if (parameters->size() == 1 && parameters->front() == "void") parameters->clear();
        Signature signature;
        // The head is everything before the name, collapsed: for "static  int add (int a, int b)"
        // it is "static int add(" with parameters "int a" and "int b".
        signature.head = Collapse(text.substr(0, at));
        if (!signature.head.empty()) signature.head += ' ';
        signature.head += std::string(name) + "(";
        signature.parameters = std::move(*parameters);
        signature.tail = ")";
        signature.variadic = !signature.parameters.empty() && signature.parameters.back() == "...";
        return signature;
    }
    return std::nullopt;
}

// Words that are followed by "(" without making a call, so "if (x, " or "sizeof(" yields no call.
bool IsControlWord(std::string_view word) {
    for (std::string_view control : {"if", "for", "while", "switch", "return", "sizeof", "catch", "do", "else",
                                     "defined", "decltype", "alignof", "static_assert", "alignas", "typeid"}) {
        if (word == control) return true;
    }
    return false;
}

std::optional<CallAtCaret> AsmCallAtCaret(std::string_view before) {
    // Top-level commas, by where they stand; nothing when the caret is in a
    // comment or a string.
    std::vector<std::size_t> commas;
    // Commas inside parentheses, brackets or angle brackets are not counted as argument
    // separators.
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < before.size(); i++) {
        const char ch = before[i];
        if (quote) {
            if (ch == quote) quote = 0;
            continue;
        }
        switch (ch) {
        case '"': case '\'': quote = ch; break;
        // A ";" outside a string starts a comment, so a caret after it is in no call.
        case ';': return std::nullopt;
        case '(': case '[': case '<': depth++; break;
        case ')': case ']': case '>': depth = std::max(0, depth - 1); break;
        case ',': if (depth == 0) commas.push_back(i); break;
        default: break;
        }
    }
    // An unclosed quote means the caret is inside a string.
    if (quote) return std::nullopt;
    // skip passes blanks and a continuation backslash, one that stands last or before a blank.
    auto skip = [&](std::size_t i) {
        for (;;) {
            i = SkipSpaces(before, i);
            if (i < before.size() && before[i] == '\\' && (i + 1 == before.size() || IsSpace(before[i + 1]))) {
                i++;
                continue;
            }
            return i;
        }
    };
    std::size_t begin = skip(0);
    std::size_t end = WordEnd(before, begin, SymbolLanguage::Asm);
    if (end == begin) return std::nullopt;
    // "lbl:" or "lbl::" before the statement is passed over: in "lbl: mov eax, " the word looked
    // at is mov.
    if (end < before.size() && before[end] == ':') {
        // A label first: the statement follows it.
        end++;
        if (end < before.size() && before[end] == ':') end++;
        begin = skip(end);
        end = WordEnd(before, begin, SymbolLanguage::Asm);
        if (end == begin) return std::nullopt;
    }
    const std::string_view first = before.substr(begin, end - begin);
    auto commasAfter = [&](std::size_t from) {
        return static_cast<std::size_t>(std::count_if(commas.begin(), commas.end(), [&](std::size_t at) { return at >= from; }));
    };
    if (EqualsFolded(first, "invoke")) {
        const std::size_t nameBegin = skip(end);
        const std::size_t nameEnd = WordEnd(before, nameBegin, SymbolLanguage::Asm);
        if (nameEnd == nameBegin || nameBegin == end) return std::nullopt;
        // Requiring a comma right after the name also ensures at least one comma after nameEnd, so
        // the count below never wraps: "invoke Foo, 1, " has two and gives index 1.
        if (skip(nameEnd) >= before.size() || before[skip(nameEnd)] != ',') return std::nullopt;
        return CallAtCaret{std::string(before.substr(nameBegin, nameEnd - nameBegin)), nameBegin, CallForm::Invoke,
                           commasAfter(nameEnd) - 1};
    }
    // A statement needs a blank after its first word, so a caret still in the word gives nothing;
    // "mov eax, " gives index 1.
    if (end >= before.size() || !IsSpace(before[end])) return std::nullopt;
    return CallAtCaret{std::string(first), begin, CallForm::Statement, commasAfter(end)};
}

std::optional<CallAtCaret> CCallAtCaret(std::string_view before) {
    // Each open bracket keeps its kind, its position and the commas seen directly inside it.
    struct Open {
        char ch;
        std::size_t at;
        std::size_t commas;
    };
    std::vector<Open> open;
    char quote = 0;
    for (std::size_t i = 0; i < before.size(); i++) {
        const char ch = before[i];
        if (quote) {
            // A backslash skips the next character; a line end closes an unfinished literal, so
            // one stray quote does not hide the lines after it.
            if (ch == '\\') i++;
            else if (ch == quote || IsLineEnd(ch)) quote = 0;
            continue;
        }
        if (before.compare(i, 2, "//") == 0) {
            while (i < before.size() && !IsLineEnd(before[i])) i++;
            // A "//" comment that runs to the end of before means the caret is inside it.
            if (i >= before.size()) return std::nullopt;
            continue;
        }
        if (before.compare(i, 2, "/*") == 0) {
            const std::size_t close = before.find("*/", i + 2);
            if (close == std::string_view::npos) return std::nullopt;
            i = close + 1;
            continue;
        }
        switch (ch) {
        case '"': case '\'': quote = ch; break;
        case '(': case '[': case '{': open.push_back({ch, i, 0}); break;
        case ')': case ']': case '}': if (!open.empty()) open.pop_back(); break;
        // A ";" ends the statement and drops all open brackets: in "for (i = 0; g(a, " the for's
        // "(" is gone and g is found with index 1.
        case ';': open.clear(); break;
        case ',': if (!open.empty()) open.back().commas++; break;
        default: break;
        }
    }
    if (quote) return std::nullopt;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        // Innermost first: a "{" means the caret is in a braced block, and a "[" is passed over,
        // so "f(x, a[1" finds f with index 1.
        if (it->ch == '{') return std::nullopt;
        if (it->ch != '(') continue;
        std::size_t end = it->at;
        while (end > 0 && IsSpace(before[end - 1])) end--;
        std::size_t begin = end;
        while (begin > 0 && IsCWordChar(before[begin - 1])) begin--;
        const std::string_view name = before.substr(begin, end - begin);
        // Only the innermost "(" is tried: in "f((a, b" the inner one has no name, so the result
        // is nothing rather than f.
        if (name.empty() || IsDigit(name.front()) || IsControlWord(name)) return std::nullopt;
        return CallAtCaret{std::string(name), begin, CallForm::Parenthesis, it->commas};
    }
    return std::nullopt;
}

bool DigitsIn(std::string_view digits, unsigned base, std::uint64_t &value) {
    // digits must already be lower case, as ParseAsmNumber makes them; capitals fail as
    // non-digits.
    if (digits.empty()) return false;
    std::uint64_t result = 0;
    for (char ch : digits) {
        unsigned digit;
        if (IsDigit(ch)) digit = static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') digit = static_cast<unsigned>(ch - 'a' + 10);
        else return false;
        if (digit >= base) return false;
        // The check keeps result * base + digit within 64 bits: in base 10, 18446744073709551615
        // is accepted and 18446744073709551616 rejected.
        if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / base) return false;
        result = result * base + digit;
    }
    value = result;
    return true;
}

}  // namespace

// ---- Completion ----

bool IsCompletionNameChar(unsigned char ch, SymbolLanguage language) {
    return IsWordChar(static_cast<char>(ch), language);
}

std::size_t CompletionWordStart(std::string_view line, std::size_t column, SymbolLanguage language) {
    // The column is clamped to the line; in "foo.ba" at column 6 the word starts at 4 for C but at
    // 0 for assembly, where "." is a name character.
    column = std::min(column, line.size());
    while (column > 0 && IsWordChar(line[column - 1], language)) column--;
    return column;
}

bool NameStartsWith(std::string_view name, std::string_view prefix, SymbolLanguage language) {
    if (name.size() < prefix.size()) return false;
    // C names match with case; assembly names ignore it.
    if (language == SymbolLanguage::C) return name.compare(0, prefix.size(), prefix) == 0;
    return EqualsFolded(name.substr(0, prefix.size()), prefix);
}

void KeywordVocabulary::AddList(std::string_view list) {
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsSpace(list[i])) i++;
        const std::size_t begin = i;
        while (i < list.size() && !IsSpace(list[i]) && list[i] != '\0') i++;
        if (i > begin) words_.emplace_back(list.substr(begin, i - begin));
        // A NUL ends the list even when the view goes on past it.
        if (i < list.size() && list[i] == '\0') break;
    }
    // WithPrefix's binary search relies on this folded order; unique then removes only exact
    // duplicates standing next to each other, so words differing only in case are all kept.
    std::stable_sort(words_.begin(), words_.end(),
                     [](const std::string &a, const std::string &b) { return CompareFolded(a, b) < 0; });
    words_.erase(std::unique(words_.begin(), words_.end(),
                             [](const std::string &a, const std::string &b) { return a == b; }),
                 words_.end());
}

std::vector<std::string_view> KeywordVocabulary::WithPrefix(std::string_view prefix, SymbolLanguage language) const {
    // First word whose leading prefix-length characters do not fold below the prefix; the folded
    // matches run on from there, and the loop ends at the first word that stops matching.
    const auto first = std::partition_point(words_.begin(), words_.end(), [&](const std::string &word) {
        return CompareFolded(std::string_view(word).substr(0, std::min(word.size(), prefix.size())), prefix) < 0;
    });
    std::vector<std::string_view> found;
    for (auto it = first; it != words_.end(); ++it) {
        const std::string_view word(*it);
        if (word.size() < prefix.size() || !EqualsFolded(word.substr(0, prefix.size()), prefix)) break;
        // For C the folded run is filtered again by case: prefix "Ma" keeps "Max" but not "max".
        if (NameStartsWith(word, prefix, language)) found.push_back(word);
    }
    return found;
}

std::vector<std::string> MergeCandidates(const std::vector<std::string_view> &symbols,
                                         const std::vector<std::string_view> &keywords, std::string_view prefix,
                                         SymbolLanguage language) {
    std::vector<std::string_view> all;
    all.reserve(symbols.size() + keywords.size());
    for (std::string_view name : symbols) {
        // Both lists are filtered by the prefix here and empty names dropped, so the inputs may
        // hold names that do not match.
        if (!name.empty() && NameStartsWith(name, prefix, language)) all.push_back(name);
    }
    for (std::string_view name : keywords) {
        if (!name.empty() && NameStartsWith(name, prefix, language)) all.push_back(name);
    }
    // Equal names (ignoring case) keep the order they came in, so the first
    // met is the one kept.
    std::stable_sort(all.begin(), all.end(), [&](std::string_view a, std::string_view b) {
        const int folded = CompareFolded(a, b);
        // For C, names equal without case are ordered by bytes, so identical names become adjacent
        // for the removal below while "Max" and "max" both stay.
        if (folded != 0 || language == SymbolLanguage::Asm) return folded < 0;
        return a < b;
    });
    std::vector<std::string> out;
    out.reserve(all.size());
    for (std::string_view name : all) {
        // Symbols are put before keywords, so in assembly a symbol is kept over a keyword spelt
        // the same in another case.
        if (!out.empty() && (language == SymbolLanguage::Asm ? EqualsFolded(out.back(), name) : out.back() == name))
            continue;
        out.emplace_back(name);
    }
    return out;
}

std::vector<std::string> NarrowCandidates(const std::vector<std::string> &candidates, std::string_view prefix,
                                          SymbolLanguage language) {
    std::vector<std::string> out;
    for (const std::string &name : candidates) {
        if (NameStartsWith(name, prefix, language)) out.push_back(name);
    }
    return out;
}

std::size_t CountCandidates(const std::vector<std::string> &candidates, std::string_view prefix,
                            SymbolLanguage language) {
    return static_cast<std::size_t>(std::count_if(candidates.begin(), candidates.end(), [&](const std::string &name) {
        return NameStartsWith(name, prefix, language);
    }));
}

std::string CandidateListText(const std::vector<std::string> &candidates, char separator) {
    std::string text;
    for (const std::string &name : candidates) {
        // Separators go only between names; an empty list gives an empty string.
        if (!text.empty()) text += separator;
        text += name;
    }
    return text;
}

// ---- Parameter lists ----

std::string Signature::Text() const {
    std::string text = head;
    // With no parameters and no tail, the head's trailing blanks are dropped: "%macro foo 0" shows
    // as "foo".
    if (parameters.empty() && tail.empty()) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    for (std::size_t i = 0; i < parameters.size(); i++) {
        if (i > 0) text += ", ";
        text += parameters[i];
    }
    return text + tail;
}

std::pair<std::size_t, std::size_t> Signature::Highlight(std::size_t index) const {
    if (parameters.empty()) return {0, 0};
    // Past the end, a variadic list highlights its last parameter; any other gives the empty range
    // {0, 0}.
    if (index >= parameters.size()) {
        if (!variadic) return {0, 0};
        index = parameters.size() - 1;
    }
    // Offsets match Text(): head "f(" with "int a" and "int b" gives {9, 14} for index 1, as 2 + 5
    // + 2 = 9.
    std::size_t start = head.size();
    for (std::size_t i = 0; i < index; i++) start += parameters[i].size() + 2;
    return {start, start + parameters[index].size()};
}

std::optional<Signature> ParseSignature(std::string_view definition, std::string_view name, SymbolLanguage language) {
    if (name.empty()) return std::nullopt;
    return language == SymbolLanguage::Asm ? AsmSignature(definition, name) : CSignature(definition, name);
}

// ---- Which parameter the caret is in ----

bool ContinuesOnNextLine(std::string_view line, SymbolLanguage language) {
    std::string_view code = language == SymbolLanguage::Asm ? AsmCode(line) : line;
    code = Trim(code);
    if (code.empty()) return false;
    // In assembly a trailing comma, with the comment already removed, also continues: "invoke f,
    // a, ; note" goes on.
    return code.back() == '\\' || (language == SymbolLanguage::Asm && code.back() == ',');
}

std::optional<CallAtCaret> FindCallAtCaret(std::string_view before, SymbolLanguage language) {
    return language == SymbolLanguage::Asm ? AsmCallAtCaret(before) : CCallAtCaret(before);
}

// ---- Numbers ----

std::optional<std::uint64_t> ParseAsmNumber(std::string_view word) {
    // Words over 80 characters are rejected before any copy is made.
    if (word.empty() || word.size() > 80) return std::nullopt;
    std::string lower;
    // "$" before hexadecimal digits (NASM); a digit must follow it, "$abc" is a name.
    const bool dollar = word.front() == '$';
    if (dollar) word.remove_prefix(1);
    // A digit must lead even without "$", so "abh" is a name while "0abh" is a number.
    if (word.empty() || !IsDigit(word.front())) return std::nullopt;
    for (std::size_t i = 0; i < word.size(); i++) {
        const char ch = word[i];
        if (ch == '_') {
            // Only between digits.
            if (i + 1 == word.size() || word[i + 1] == '_') return std::nullopt;
            continue;
        }
        if (!IsDigit(ch) && !IsLetter(ch)) return std::nullopt;
        lower += Lower(ch);
    }
    std::uint64_t value = 0;
    const std::string_view text(lower);
    // With "$" the rest is read only as hexadecimal; no suffix or prefix form applies.
    if (dollar) return DigitsIn(text, 16, value) ? std::optional<std::uint64_t>(value) : std::nullopt;
    const char last = text.back();
    const std::string_view body = text.substr(0, text.size() - 1);
    // Prefixed forms need at least three characters, as in "0x1"; "0x" alone gives nothing.
    const std::string_view prefixed = text.size() > 2 ? text.substr(2) : std::string_view();
    const char second = text.size() > 2 && text[0] == '0' ? text[1] : '\0';
    struct Form {
        bool applies;
        std::string_view digits;
        unsigned base;
    };
    // Forms are tried in order and the first that parses wins: "0x1b" is hex 27 before the binary
    // suffix is tried, "0bh" is hex 11 by the h suffix, and "0b101" is binary 5.
    const Form forms[] = {
        {last == 'h', body, 16},
        {second == 'x' || second == 'h', prefixed, 16},
        {last == 'b' || last == 'y', body, 2},
        {second == 'b' || second == 'y', prefixed, 2},
        {last == 'o' || last == 'q', body, 8},
        {second == 'o' || second == 'q', prefixed, 8},
        {last == 'd' || last == 't', body, 10},
        {second == 'd' || second == 't', prefixed, 10},
        {true, text, 10},
    };
    for (const Form &form : forms) {
        if (form.applies && DigitsIn(form.digits, form.base, value)) return value;
    }
    return std::nullopt;
}

std::string NumberTipText(std::uint64_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex, binary;
    // Looping while v is nonzero or nothing is written yet makes zero print as one "0" digit.
    for (std::uint64_t v = value; v != 0 || hex.empty(); v >>= 4) hex.insert(hex.begin(), kHex[v & 15]);
    for (std::uint64_t v = value; v != 0 || binary.empty(); v >>= 1) binary.insert(binary.begin(), (v & 1) ? '1' : '0');
    // As MASM reads it: a leading 0 before a letter.
    if (hex.front() > '9') hex.insert(hex.begin(), '0');
    std::string text = "decimal " + std::to_string(value) + "\nhexadecimal " + hex + "h\nbinary " + binary + "b";
    struct Width {
        unsigned bits;
        const char *name;
    };
    for (const Width width : {Width{8, "byte"}, Width{16, "word"}, Width{32, "dword"}, Width{64, "qword"}}) {
        // Shifting 64 bits by 64 is undefined, so the qword width is taken without this test.
        if (width.bits < 64 && value >> width.bits != 0) continue;
        // The smallest width that holds the value is chosen; with its top bit set the signed
        // reading is added: 200 is a byte with bit 7 set, shown as 200 - 256 = -56, while 300 fits
        // a word with bit 15 clear and adds nothing.
        if ((value >> (width.bits - 1)) & 1) {
            const std::int64_t negative =
                width.bits == 64 ? static_cast<std::int64_t>(value)
                                 : static_cast<std::int64_t>(value) - (static_cast<std::int64_t>(1) << width.bits);
            text += "\nsigned " + std::string(width.name) + " " + std::to_string(negative);
        }
        break;
    }
    return text;
}

std::string DefinitionTipText(std::string_view definitionLine, std::string_view fileName, std::size_t line) {
    std::string_view shown = Trim(definitionLine);
    constexpr std::size_t kMaxShown = 200;
    std::string text(shown.substr(0, kMaxShown));
    if (shown.size() > kMaxShown) text += "...";
    // line is counted from zero and shown from one; more than 200 trimmed characters are cut and
    // marked with "...".
    return text + "\n" + std::string(fileName) + ", line " + std::to_string(line + 1);
}

}  // namespace qf
