// Language profiles applied to the editor.
#include "language/Profiles.h"

#include "core/AppState.h"
#include "core/ResourceBytes.h"
#include "language/BackgroundColouring.h"
#include "language/ExtensionChoice.h"
#include "language/Folding.h"
#include "language/ProfileTables.h"
#include "lexer/LexerCatalogue.h"
#include "lexer/PausableLexer.h"
#include "resources/ResourceIds.h"

namespace qf {

std::string LoadKeywordList(int resource) {
    std::string list = LoadResourceBytes(resource, "KEYWORDS");
    // The editor reads up to the first zero byte.
    const size_t zero = list.find('\0');
    if (zero != std::string::npos) list.resize(zero);
    return list;
}

void LoadKeywordSet(int resource, int set) {
    const std::string list = LoadKeywordList(resource);
    App().sci(SCI_SETKEYWORDS, static_cast<uptr_t>(set), list.c_str());
}

void ApplyProfile(Language language) {
    AppState &app = App();
    const LanguageProfile &profile = ProfileOf(language);
    if (!profile.lexerName) {
        app.sci(SCI_SETILEXER, 0, static_cast<sptr_t>(0));
        app.sci(SCI_CLEARDOCUMENTSTYLE);
    } else {
        // Keyword sets and properties belong to the lexer instance, so the
        // lexer comes first and the rest is loaded into it.
        app.sci(SCI_SETILEXER, 0, MakePausable(CreateLexerByName(profile.lexerName), EditorColouringPaused()));
        ReplayFoldProperties();
        for (const KeywordSetSource &source : profile.keywordSets) LoadKeywordSet(source.resource, source.set);
        for (const StyleColour &colour : profile.colours)
            app.sci(SCI_STYLESETFORE, static_cast<uptr_t>(colour.style), static_cast<sptr_t>(ToColourRef(colour.rgb)));
    }
    app.document.language = language;
    // The new colours and folds for the whole text.
    ColourWholeTextInBackground();
}

void SelectLanguageForExtension(const std::string &extension) {
    ApplyProfile(ChooseLanguageFromSettings(extension));
}

}  // namespace qf
