// Which lists an OK of the Extensions dialog stores, and which entries may name "Open with" keys.
#include "language/ExtensionLists.h"

#include <algorithm>

namespace qf {

std::array<bool, kExtensionListCount> ListsToStore(bool customListsInUse,
                                                   const std::array<bool, kExtensionListCount> &changed) {
    const bool anyChanged = std::any_of(changed.begin(), changed.end(), [](bool c) { return c; });
    // The empty braces give an array of all false: nothing is written.
    if (!anyChanged) return {};
    if (customListsInUse) return changed;
    std::array<bool, kExtensionListCount> all;
    // For example, custom lists off and only the Cpp box changed gives all five true.
    all.fill(true);
    return all;
}

bool IsPlainExtension(std::string_view token) {
    // For example, "cpp" and "h_x" pass, while "c++", ".cpp" and a 17-character token fail.
    if (token.empty() || token.size() > kMaxOpenWithExtensionLength) return false;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::vector<std::string> OpenWithExtensions(const ExtensionListTexts &lists) {
    std::vector<std::string> extensions;
    for (std::string_view list : lists) {
        for (std::string_view token : ExtensionListTokens(list)) {
            if (!IsPlainExtension(token)) continue;
            std::string extension(token);
            for (char &c : extension) {
                // Lowering comes after the check, which admits only ASCII, so "CPP" and "cpp" from
                // two lists become one entry.
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            extensions.push_back(std::move(extension));
        }
    }
    std::sort(extensions.begin(), extensions.end());
    // unique removes only adjacent repeats, so the sort before it is what leaves each extension
    // once.
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

bool IsPlainProgramFileName(std::string_view name) {
    constexpr std::size_t kMaxFileName = 255;
    constexpr std::string_view kExe = ".exe";
    // A name must be longer than ".exe" itself, so ".exe" alone is refused.
    if (name.size() <= kExe.size() || name.size() > kMaxFileName) return false;
    std::string tail(name.substr(name.size() - kExe.size()));
    for (char &c : tail) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // The tail was lowered, so "App.EXE" matches as well as "app.exe".
    if (tail != kExe) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || c == '\\' || c == '/' || c == '"' || c == ':' || c == '*' || c == '?' || c == '<' ||
               c == '>' || c == '|';
    });
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    // A path ending in a separator gives an empty name; one with no separator is returned whole.
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string OpenWithCommand(std::string_view programPath) {
    std::string command;
    command.reserve(programPath.size() + 8);
    command += '"';
    command += programPath;
    // For example, C:\Tools\app.exe becomes "C:\Tools\app.exe" "%1", where the shell puts the
    // opened file's path in place of %1.
    command += "\" \"%1\"";
    return command;
}

}  // namespace qf
