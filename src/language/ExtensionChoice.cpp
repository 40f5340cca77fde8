// The extension of a path and the language it chooses, without touching the store.
#include "language/ExtensionChoice.h"

#include <algorithm>

namespace qf {
namespace {

struct BuiltInExtension {
    std::string_view extension;
    Language language;
};

// Searched from the top by BuiltInLanguageFor; an extension not listed gives Off.
constexpr BuiltInExtension kBuiltInTable[] = {
    {"asm", Language::Asm}, {"inc", Language::Asm},
    {"c", Language::C},     {"cpp", Language::C},
    {"cc", Language::Cpp},  {"cxx", Language::Cpp}, {"h", Language::Cpp},
    {"rc", Language::Rc},
    {"vb", Language::Vb},   {"bas", Language::Vb},
};

constexpr char kBlank = ' ';
constexpr char kCarriageReturn = '\r';

// Calls visit(token) for every token of the list, in order.
template <typename Visit>
void ForEachToken(std::string_view list, Visit visit) {
    std::size_t start = 0;
    std::size_t i = 0;
    // For example, "asm  inc\r\nc" gives "asm", "", "inc" and "c": two blanks in a row yield an
    // empty token between them.
    while (i < list.size()) {
        if (list[i] == kBlank) {
            visit(list.substr(start, i - start));
            start = ++i;
        } else if (list[i] == kCarriageReturn) {
            visit(list.substr(start, i - start));
            // The character after a CR, normally its LF, goes with it.
            i = std::min(i + 2, list.size());
            start = i;
        } else {
            ++i;
        }
    }
    // Always called once at the end, so an empty list yields one empty token and a trailing blank
    // yields a final empty one.
    visit(list.substr(start));
}

}  // namespace

std::string ExtensionOf(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    // At most 11 characters after the dot are taken; "Name.CPP" gives "cpp", and a path ending in
    // "." gives an empty extension.
    std::string extension(path.substr(dot + 1, kMaxExtensionLength));
    for (char &c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::vector<std::string_view> ExtensionListTokens(std::string_view list) {
    std::vector<std::string_view> tokens;
    ForEachToken(list, [&](std::string_view token) { tokens.push_back(token); });
    return tokens;
}

bool ListHoldsExtension(std::string_view list, std::string_view extension) {
    bool found = false;
    ForEachToken(list, [&](std::string_view token) {
        // Every token is visited even after a match; the result only tells whether any matched.
        if (!token.empty() && token.size() <= kMaxExtensionTokenLength && token == extension) {
            found = true;
        }
    });
    return found;
}

Language BuiltInLanguageFor(std::string_view extension) {
    for (const BuiltInExtension &entry : kBuiltInTable) {
        if (entry.extension == extension) return entry.language;
    }
    return Language::Off;
}

Language ChooseLanguage(std::string_view extension, bool customLists,
                        const ExtensionListTexts &lists) {
    // An empty extension would never match anyway, since empty tokens match nothing and the table
    // has no empty entry.
    if (extension.empty()) return Language::Off;
    if (!customLists) return BuiltInLanguageFor(extension);
    // Lists are tested in the order of kUserExtensionLists, so lists[i] must hold the text for
    // entry i.
    for (std::size_t i = 0; i < kUserExtensionLists.size(); ++i) {
        if (ListHoldsExtension(lists[i], extension)) return kUserExtensionLists[i].language;
    }
    return Language::Off;
}

}  // namespace qf
