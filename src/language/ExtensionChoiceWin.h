// The language choice with its lists taken from the settings store.
#pragma once

#include <string>

#include "language/Language.h"

namespace qf {

// The language for an extension (as ExtensionOf gives it), with
// "custom_extensions" and the five lists read afresh from the settings store.
// Chooses only; applying the language is the caller's.
Language ChooseLanguageFromSettings(const std::string &extension);

}  // namespace qf
