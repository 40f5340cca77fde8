// The language choice fed with "custom_extensions" and the five lists from the settings store.
#include "language/ExtensionChoice.h"

#include "settings/SettingsStore.h"

namespace qf {

Language ChooseLanguageFromSettings(const std::string &extension) {
    if (extension.empty()) return Language::Off;
    const bool customLists = SettingsStore::ReadFlag(SettingsKey, settings::kCustomExtensions);
    if (!customLists) return BuiltInLanguageFor(extension);
    // The lists are read every time, never cached: the Extensions dialog may
    // have stored new ones since the last file was opened.
    std::array<std::string, kUserExtensionLists.size()> texts;
    ExtensionListTexts lists;
    for (std::size_t i = 0; i < kUserExtensionLists.size(); ++i) {
        texts[i] = SettingsStore::ReadText(SettingsKey, kUserExtensionLists[i].valueName,
                                           settings::kMaxExtensionListLength);
        lists[i] = texts[i];
    }
    return ChooseLanguage(extension, true, lists);
}

}  // namespace qf
