// Message-line parsing and path rules for jumping from tool output to the source.
#include "tools/ErrorLine.h"

#include <cctype>
#include <climits>

namespace qf {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Reads a positive decimal number at text[pos]; advances pos past it.
std::optional<int> ReadNumber(std::string_view text, std::size_t &pos) {
    // Digits build up in a long long that is checked after each one, so "2147483648" is refused
    // before an int could overflow; "0" and an empty run are refused too, and "007" gives 7.
    const std::size_t start = pos;
    long long value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        if (value > INT_MAX) return std::nullopt;
        ++pos;
    }
    if (pos == start || value == 0) return std::nullopt;
    return static_cast<int>(value);
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Leading line breaks are dropped too, so a line still carrying the previous line's newline still
// parses.
std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (IsSpace(text.front()) || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

// A plausible file name: not empty, none of the characters Windows refuses in
// names (other than the drive's colon), no line breaks.
bool PlausibleFileName(std::string_view name) {
    // Spaces are allowed, so "My File.c" passes; a colon is allowed only as the second character
    // after a letter, as in "C:\a.c".
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == '\r' || c == '\n' ||
            c == '\t')
            return false;
        if (c == ':' && !(i == 1 && std::isalpha(static_cast<unsigned char>(name[0])))) return false;
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "file(line)" or "file(line,col)", then optional blanks and a colon.
std::optional<ErrorLocation> ParseParenthesised(std::string_view text) {
    // Each "(" is tried in turn, so "f(x)(12):" skips the first and matches the second; the first
    // one that fits decides, and a bad name there ends this form's search.
    for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
        std::size_t pos = open + 1;
        const std::optional<int> line = ReadNumber(text, pos);
        if (!line) continue;
        int column = 0;
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            const std::optional<int> col = ReadNumber(text, pos);
            if (!col) continue;
            column = *col;
        }
        if (pos >= text.size() || text[pos] != ')') continue;
        ++pos;
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
        if (pos >= text.size() || text[pos] != ':') continue;
        // Trailing blanks are cut here, so "a.c (12) : error" gives "a.c".
        const std::string_view file = TrimRight(text.substr(0, open));
        if (!PlausibleFileName(file)) return std::nullopt;
        return ErrorLocation{std::string(file), *line, column};
    }
    return std::nullopt;
}

// "file:line:" or "file:line:col:"; the colon after a drive letter is part of
// the name. "file:line," is accepted too for GCC's include chains.
std::optional<ErrorLocation> ParseColons(std::string_view text) {
    // Starting after a "C:\" prefix keeps the drive's colon out of the search: "C:\src\a.c:7:3:
    // error" finds the colon after "a.c".
    std::size_t from = 0;
    if (text.size() > 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
        IsSeparator(text[2]))
        from = 2;
    for (std::size_t colon = text.find(':', from); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        std::size_t pos = colon + 1;
        const std::optional<int> line = ReadNumber(text, pos);
        if (!line) continue;
        if (pos >= text.size() || (text[pos] != ':' && text[pos] != ',')) continue;
        int column = 0;
        if (text[pos] == ':') {
            std::size_t afterColumn = pos + 1;
            const std::optional<int> col = ReadNumber(text, afterColumn);
            if (col && afterColumn < text.size() && text[afterColumn] == ':') column = *col;
        }
        const std::string_view file = text.substr(0, colon);
        if (!PlausibleFileName(file)) return std::nullopt;
        return ErrorLocation{std::string(file), *line, column};
    }
    return std::nullopt;
}

// FASM: "file [line]:".
std::optional<ErrorLocation> ParseBracketed(std::string_view text) {
    // Only the first " [" is examined, and "]" and ":" must follow the number directly.
    const std::size_t open = text.find(" [");
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t pos = open + 2;
    const std::optional<int> line = ReadNumber(text, pos);
    if (!line || pos + 1 >= text.size() || text[pos] != ']' || text[pos + 1] != ':')
        return std::nullopt;
    const std::string_view file = text.substr(0, open);
    if (!PlausibleFileName(file)) return std::nullopt;
    return ErrorLocation{std::string(file), *line, 0};
}

}  // namespace

std::optional<ErrorLocation> ParseErrorLine(std::string_view line) {
    // Leading blanks and line breaks, then trailing CR and LF, are removed before any pattern is
    // tried.
    std::string_view text = TrimLeft(line);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    // GCC's include chain: "In file included from a.c:3," and "                 from b.h:7:".
    for (std::string_view prefix : {std::string_view("In file included from "), std::string_view("from ")}) {
        if (StartsWith(text, prefix)) {
            text.remove_prefix(prefix.size());
            break;
        }
    }
    if (text.empty()) return std::nullopt;
    if (auto found = ParseParenthesised(text)) return found;
    if (auto found = ParseColons(text)) return found;
    return ParseBracketed(text);
}

bool IsRootedPath(std::string_view path) {
    // "C:x" is not rooted, because the third character must be a separator.
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        IsSeparator(path[2]))
        return true;
    return !path.empty() && IsSeparator(path[0]);
}

std::string ResolveAgainst(std::string_view folder, std::string_view name) {
    // "\\server\share" skips the drive branch and is returned unchanged by the rooted test below.
    const bool uncName = name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
    if (!name.empty() && IsSeparator(name[0]) && !uncName) {
        // "\x" is the root of the folder's drive.
        if (folder.size() >= 2 && folder[1] == ':') return std::string(folder.substr(0, 2)) + std::string(name);
        return std::string(name);
    }
    if (IsRootedPath(name) || folder.empty()) return std::string(name);
    std::string joined(folder);
    // The folder is non-empty here, so back() is defined; "C:\proj" and "src\a.c" give
    // "C:\proj\src\a.c", while "C:\" gets no second separator.
    if (!IsSeparator(joined.back())) joined += '\\';
    joined += name;
    return joined;
}

std::string FolderOf(std::string_view path) {
    // A path whose only separator is its first character, such as "\a.c", gives an empty folder,
    // the same as a path with no separator.
    const std::size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos) return {};
    return std::string(path.substr(0, last));
}

bool SamePathName(std::string_view a, std::string_view b) {
    // The lengths must match and nothing is normalised, so "C:\a" and "C:\a\" differ.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        if (IsSeparator(x) && IsSeparator(y)) continue;
        if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y))) return false;
    }
    return true;
}

}  // namespace qf
