// The language profiles' fixed tables.
#include "language/ProfileTables.h"

#include <array>

namespace qf {

namespace {

// Each pair is the lexer's keyword set, then the KEYWORDS resource loaded into it; the resources
// are not in set order, so set 1 takes 15 and set 6 takes 16.
constexpr std::array<KeywordSetSource, 7> kAsmKeywords = {{{0, 10}, {1, 15}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 16}}};
constexpr std::array<KeywordSetSource, 2> kCKeywords = {{{0, 17}, {1, 18}}};
constexpr std::array<KeywordSetSource, 2> kCppKeywords = {{{0, 19}, {1, 20}}};
constexpr std::array<KeywordSetSource, 1> kVbKeywords = {{{0, 21}}};
constexpr std::array<KeywordSetSource, 1> kRcKeywords = {{{0, 22}}};

// Each pair is a style number and its #RRGGBB foreground, which ToColourRef turns into 0x00BBGGRR:
// 0x1422CD becomes 0xCD2214.
constexpr std::array<StyleColour, 16> kAsmColours = {{
    {0, 0x000000}, {1, 0x008A00}, {2, 0xBA1801}, {3, 0xA7A7A7}, {4, 0x000000}, {5, 0x000000},
    {6, 0xA02416}, {7, 0x006CD9}, {8, 0x00A8A8}, {9, 0x1422CD}, {10, 0x701017}, {11, 0x008A00},
    {12, 0x000000}, {13, 0xA7A7A7}, {14, 0xDF7000}, {15, 0x849DB0},
}};

// C and C++ share their colours; the resource-script profile differs in style 19 only.
#define QF_C_COLOURS_0_TO_18                                                                            \
    {0, 0x000000}, {1, 0x008A00}, {2, 0x008A00}, {3, 0x008A00}, {4, 0xBA1801}, {5, 0x1422CD},          \
        {6, 0xA7A7A7}, {7, 0x000000}, {8, 0x000000}, {9, 0x773C00}, {10, 0x000000}, {11, 0x000000},    \
        {12, 0xA7A7A7}, {13, 0x000000}, {14, 0x000000}, {16, 0x1422CD}, {17, 0x008A00}, {18, 0x008A00}
// Eighteen entries come from the macro plus style 19, filling all 19 slots; style 15 has no entry.
constexpr std::array<StyleColour, 19> kCColours = {{QF_C_COLOURS_0_TO_18, {19, 0x773C00}}};
// Style 19 is black here, where C and C++ take 0x773C00.
constexpr std::array<StyleColour, 19> kRcColours = {{QF_C_COLOURS_0_TO_18, {19, 0x000000}}};
#undef QF_C_COLOURS_0_TO_18

// Styles 10 to 12 have no entry.
constexpr std::array<StyleColour, 16> kVbColours = {{
    {0, 0x000000}, {1, 0x008A00}, {2, 0xF33607}, {3, 0x1422CD}, {4, 0x808080}, {5, 0xD90000},
    {6, 0x000000}, {7, 0x000000}, {8, 0x008000}, {9, 0x808080}, {13, 0x804040}, {14, 0x1422CD},
    {15, 0xDF7000}, {16, 0xA02416}, {17, 0xF33607}, {18, 0xF33607},
}};

constexpr int kLexerContainer = 0, kLexerCpp = 3, kLexerVb = 8, kLexerAsm = 34;

// C, C++ and RC all use the "cpp" lexer and differ in keyword sets, menu item and, for RC, style
// 19.
const LanguageProfile kProfiles[] = {
    {Language::Off, nullptr, kLexerContainer, 131, {}, {}},
    {Language::Asm, "asm", kLexerAsm, 132, kAsmKeywords, kAsmColours},
    {Language::C, "cpp", kLexerCpp, 133, kCKeywords, kCColours},
    {Language::Cpp, "cpp", kLexerCpp, 166, kCppKeywords, kCColours},
    {Language::Vb, "vb", kLexerVb, 167, kVbKeywords, kVbColours},
    {Language::Rc, "cpp", kLexerCpp, 168, kRcKeywords, kRcColours},
};

}  // namespace

const LanguageProfile &ProfileOf(Language language) {
    for (const LanguageProfile &profile : kProfiles)
        if (profile.language == language) return profile;
    // A language not in the table falls back to the first profile, so that entry must stay Off,
    // with no lexer and empty lists.
    return kProfiles[0];
}

}  // namespace qf
