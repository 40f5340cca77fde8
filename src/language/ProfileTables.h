// What each language sets up in the editor: lexer, keyword lists and the
// foreground colour of each style.
#pragma once
#include <cstdint>
#include <span>

#include "language/Language.h"

namespace qf {

struct KeywordSetSource {
    int set;       // the lexer's keyword set
    int resource;  // KEYWORDS resource number
};

struct StyleColour {
    int style;
    uint32_t rgb;  // #RRGGBB
};

struct LanguageProfile {
    Language language;
    const char *lexerName;  // nullptr: no lexer, the text stays unstyled
    int lexerId;            // what the editor reports for that lexer
    int command;            // the Language menu item
    std::span<const KeywordSetSource> keywordSets;
    std::span<const StyleColour> colours;
};

const LanguageProfile &ProfileOf(Language language);

// #RRGGBB as the editor and Windows take it (0x00BBGGRR).
constexpr uint32_t ToColourRef(uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace qf
