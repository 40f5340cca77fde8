// The table of stored values: exact key paths, unique names, and the kinds and sizes of the layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "settings/SettingsNames.h"

namespace s = qf::settings;
using qf::StoreKey;

// Both paths end in a backslash, and the page-setup key is a subkey under the settings path.
TEST(SettingsNames, KeyPathsAreExactWithTrailingBackslash) {
    EXPECT_STREQ(s::KeyPath(qf::SettingsKey), "SOFTWARE\\Nettlebar\\Quillforge\\");
    EXPECT_STREQ(s::KeyPath(qf::PageSetupKey), "SOFTWARE\\Nettlebar\\Quillforge\\PageSetup\\");
}

// Every name goes into a set; insert reports false for a name already there, and the name is
// printed so the repeat can be found.
TEST(SettingsNames, EveryValueNameIsUniqueAndNonEmpty) {
    std::set<std::string> names;
    for (const s::StoredValue &value : s::kStoredValues) {
        EXPECT_FALSE(value.name.empty());
        EXPECT_TRUE(names.insert(std::string(value.name)).second) << value.name;
    }
}

// Any value whose key is not Settings counts as PageSetup, so the two totals cover the whole
// table.
TEST(SettingsNames, EachKeyHoldsExactlyItsValues) {
    std::size_t settings = 0, pageSetup = 0;
    for (const s::StoredValue &value : s::kStoredValues) {
        (value.key == StoreKey::Settings ? settings : pageSetup) += 1;
    }
    // Adding or removing a stored value means changing these counts.
    EXPECT_EQ(settings, 66u);
    EXPECT_EQ(pageSetup, 4u);
}

// Each case pins one value's name, key, kind and limits. A zero fixedSize or maxTextLength means
// the layout sets no such limit, as for "Command Line", which is bytes of no fixed size.
TEST(SettingsNames, KindsAndSizesOfTheLayouts) {
    struct Case {
        StoreKey key;
        const char *name;
        const char *expectedName;
        s::ValueKind kind;
        std::size_t fixedSize;
        std::size_t maxTextLength;
    };
    const Case cases[] = {
        {StoreKey::Settings, s::kLinesVisible, "lines_visible", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kWplRcNormalPositionRight, "wpl.rcNormalPosition.right", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kGeneralTextFontSize, "general_text_font.fontsize", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kGeneralTextFontName, "general_text_font.szFontname", s::ValueKind::Bytes, 32, 0},
        {StoreKey::Settings, s::kLinesMarginFontName, "lines_margin_font.szFontname", s::ValueKind::Bytes, 32, 0},
        {StoreKey::Settings, s::kCommandLine, "Command Line", s::ValueKind::Bytes, 0, 0},
        {StoreKey::Settings, s::kFindInFilesFolder, "FindInFilesFolder", s::ValueKind::Text, 0, 32767},
        {StoreKey::Settings, s::kFindInFilesTypes, "FindInFilesTypes", s::ValueKind::Text, 0, 1024},
        {StoreKey::Settings, s::kFindInFilesSubfolders, "FindInFilesSubfolders", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kProgramName, "ProgramName", s::ValueKind::Bytes, 260, 0},
        {StoreKey::Settings, s::kAsmExtensions, "asm_extensions", s::ValueKind::Text, 0, 1024},
        {StoreKey::Settings, s::kRcExtensions, "rc_extensions", s::ValueKind::Text, 0, 1024},
        {StoreKey::Settings, s::kCustomExtensions, "custom_extensions", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kShellExtensions, "Shell_Extensions", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kIncludeFolders, "Include Folders", s::ValueKind::Text, 0, 32767},
        {StoreKey::Settings, s::kSymbolsFromIncludes, "Symbols From Includes", s::ValueKind::Number, 4, 0},
        {StoreKey::Settings, s::kCompleteWhileTyping, "Complete While Typing", s::ValueKind::Number, 4, 0},
        {StoreKey::PageSetup, s::kRtMargin, "rtMargin", s::ValueKind::Bytes, 16, 0},
        {StoreKey::PageSetup, s::kSzHeader, "szHeader", s::ValueKind::Text, 0, 47},
        {StoreKey::PageSetup, s::kSzFooter, "szFooter", s::ValueKind::Text, 0, 47},
        {StoreKey::PageSetup, s::kLf, "lf", s::ValueKind::Bytes, 60, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedName);
        // The constant is compared with its spelled-out name, so renaming the constant fails here
        // even if the table follows the change.
        EXPECT_STREQ(c.name, c.expectedName);
        const s::StoredValue *value = s::FindStoredValue(c.key, c.name);
        // ASSERT_NE returns from the whole test, so a value missing from the table also skips the
        // cases after it.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->kind, c.kind);
        EXPECT_EQ(value->fixedSize, c.fixedSize);
        EXPECT_EQ(value->maxTextLength, c.maxTextLength);
        // A value belongs to one key only.
        const StoreKey other = c.key == StoreKey::Settings ? StoreKey::PageSetup : StoreKey::Settings;
        // The same name looked up under the other key must find nothing.
        EXPECT_EQ(s::FindStoredValue(other, c.name), nullptr);
    }
}

// Every Number value must be four bytes wide.
TEST(SettingsNames, EveryNumberIsFourBytesAndOnlyExactlyOneIsOn) {
    for (const s::StoredValue &value : s::kStoredValues) {
        if (value.kind == s::ValueKind::Number) EXPECT_EQ(value.fixedSize, 4u) << value.name;
    }
    // Only a stored 1 counts as on; 2 and all bits set count as off.
    EXPECT_TRUE(s::FlagIsOn(1));
    EXPECT_FALSE(s::FlagIsOn(0));
    EXPECT_FALSE(s::FlagIsOn(2));
    EXPECT_FALSE(s::FlagIsOn(0xFFFFFFFFu));
}
