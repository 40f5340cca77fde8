// The language a file gets from its extension: the built-in table or the user's five lists.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "language/Language.h"
#include "settings/SettingsNames.h"

namespace qf {

// The extension is kept in a 12-byte field: at most 11 characters.
inline constexpr std::size_t kMaxExtensionLength = 11;
// A list token is kept in a 32-byte field; a longer one matches nothing.
inline constexpr std::size_t kMaxExtensionTokenLength = 31;

// The characters after the last "." anywhere in the path (directory names
// included), with A-Z lowered and every other byte left alone, cut to
// kMaxExtensionLength; empty when the path holds no ".".
std::string ExtensionOf(std::string_view path);

// The tokens of a user list, empty ones included. A blank ends a token; a CR
// ends one and takes the character after it (the LF of a CR LF); tabs and lone
// LFs belong to the token. The end of the text ends the last token.
std::vector<std::string_view> ExtensionListTokens(std::string_view list);

// Whether a list holds the extension: a token of the same characters, case
// included. Empty tokens and tokens longer than kMaxExtensionTokenLength
// match nothing.
bool ListHoldsExtension(std::string_view list, std::string_view extension);

// The five user lists in their order of testing: a token in two lists counts
// for the earlier one.
struct UserExtensionList {
    const char *valueName;
    Language language;
};
inline constexpr std::array<UserExtensionList, 5> kUserExtensionLists = {{
    {settings::kAsmExtensions, Language::Asm},
    {settings::kCppExtensions, Language::Cpp},
    {settings::kCExtensions, Language::C},
    {settings::kVbExtensions, Language::Vb},
    {settings::kRcExtensions, Language::Rc},
}};

// The texts of the five lists, in the order of kUserExtensionLists; an absent
// list is empty.
using ExtensionListTexts = std::array<std::string_view, kUserExtensionLists.size()>;

// The built-in table; "cpp" gives C, not Cpp.
Language BuiltInLanguageFor(std::string_view extension);

// The language for an extension. customLists is whether "custom_extensions"
// is on: then the user lists replace the built-in table altogether, and an
// extension none of them holds gives Off even when the table knows it.
Language ChooseLanguage(std::string_view extension, bool customLists,
                        const ExtensionListTexts &lists);

// The same choice with "custom_extensions" and the five lists read afresh from
// the settings store (Windows build only). Chooses only; applying the
// language is the caller's.
Language ChooseLanguageFromSettings(const std::string &extension);

}  // namespace qf
