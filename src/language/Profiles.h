// Applying a language's profile to the editor, and choosing one for a file.
#pragma once
#include <string>

#include "language/Language.h"

namespace qf {

// Selects the lexer (a new instance), replays the fold switches, loads the
// keyword sets and sets the style colours, then marks the Language item.
// Off selects no lexer and clears every style and fold level.
void ApplyProfile(Language language);

// The KEYWORDS resource as a zero-terminated word list.
std::string LoadKeywordList(int resource);
void LoadKeywordSet(int resource, int set);

// extension: lower-cased, without its dot (ExtensionOf).
void SelectLanguageForExtension(const std::string &extension);

}  // namespace qf
