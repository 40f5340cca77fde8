// Every value the program keeps between runs: key paths, value names, kinds and sizes, in one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qf {

// The two keys of the store. Their paths are passed to the registry exactly as
// written, trailing backslash included.
enum class StoreKey { Settings, PageSetup };
inline constexpr StoreKey SettingsKey = StoreKey::Settings;
inline constexpr StoreKey PageSetupKey = StoreKey::PageSetup;

namespace settings {

inline constexpr char kSettingsKeyPath[] = "SOFTWARE\\Nettlebar\\Quillforge\\";
inline constexpr char kPageSetupKeyPath[] = "SOFTWARE\\Nettlebar\\Quillforge\\PageSetup\\";

constexpr const char *KeyPath(StoreKey key) {
    return key == StoreKey::PageSetup ? kPageSetupKeyPath : kSettingsKeyPath;
}

// number: a 4-byte little-endian REG_DWORD; text: REG_SZ stored without its
// terminating zero; bytes: REG_BINARY written as the record holds it.
enum class ValueKind { Number, Text, Bytes };

// Sizes that are part of the stored layouts.
inline constexpr std::size_t kNumberSize = 4;
inline constexpr std::size_t kFaceNameSize = 32;          // zero-terminated, zero-padded
inline constexpr std::size_t kProgramNameSize = 260;      // a path buffer stored whole
inline constexpr std::size_t kMarginsSize = 16;           // left, top, right, bottom as int32
inline constexpr std::size_t kLogFontSize = 60;           // the LOGFONTA record
inline constexpr std::size_t kMaxExtensionListLength = 1024;
inline constexpr std::size_t kMaxHeaderFooterLength = 47;
inline constexpr std::size_t kMaxRecentPathLength = 32767;  // the longest path the file calls take

// A stored flag is on only when its number is exactly 1; 2, 0 and absent are off.
constexpr bool FlagIsOn(std::uint32_t stored) { return stored == 1; }

// ---- Values of SettingsKey ----

// Window placement (written at exit, read at start).
inline constexpr char kPlaced[] = "placed";
inline constexpr char kRcNormalPositionLeft[] = "rcNormalPosition.left";
inline constexpr char kRcNormalPositionTop[] = "rcNormalPosition.top";
inline constexpr char kWplRcNormalPositionRight[] = "wpl.rcNormalPosition.right";
inline constexpr char kWplRcNormalPositionBottom[] = "wpl.rcNormalPosition.bottom";
inline constexpr char kPlacementLength[] = "length";
inline constexpr char kPlacementFlags[] = "flags";
inline constexpr char kShowCmd[] = "showCmd";
inline constexpr char kPtMinPositionX[] = "ptMinPosition.x";
inline constexpr char kPtMinPositionY[] = "ptMinPosition.y";
inline constexpr char kPtMaxPositionX[] = "ptMaxPosition.x";
inline constexpr char kPtMaxPositionY[] = "ptMaxPosition.y";

// View switches and editor settings.
inline constexpr char kLinesVisible[] = "lines_visible";
inline constexpr char kIndentVisible[] = "indent_visible";
inline constexpr char kBookmarks[] = "bookmarks";
inline constexpr char kFolderMargin[] = "foldermargin";
inline constexpr char kWrapActive[] = "wrap_active";
inline constexpr char kTabSize[] = "tabsize";
inline constexpr char kZoom[] = "zoom";  // signed; written at exit, never read back
inline constexpr char kShowSpecial[] = "show_special";
inline constexpr char kBraceHighlight[] = "brace_highlight";
inline constexpr char kStatus[] = "status";
inline constexpr char kHcLine[] = "hc_line";
inline constexpr char kToolbarVisible[] = "toolbar_visible";
inline constexpr char kReplaceTabs[] = "replace_tabs";
inline constexpr char kFoldingStyle[] = "folding_style";

// The two font records.
inline constexpr char kGeneralTextFontExists[] = "general_text_font.exists";
inline constexpr char kGeneralTextFontName[] = "general_text_font.szFontname";
inline constexpr char kGeneralTextFontBold[] = "general_text_font.fontBold";
inline constexpr char kGeneralTextFontItalic[] = "general_text_font.fontItalic";
inline constexpr char kGeneralTextFontUnderline[] = "general_text_font.fontUnderline";
inline constexpr char kGeneralTextFontSize[] = "general_text_font.fontsize";
inline constexpr char kLinesMarginFontExists[] = "lines_margin_font.exists";
inline constexpr char kLinesMarginFontName[] = "lines_margin_font.szFontname";
inline constexpr char kLinesMarginFontBold[] = "lines_margin_font.fontBold";
inline constexpr char kLinesMarginFontItalic[] = "lines_margin_font.fontItalic";
inline constexpr char kLinesMarginFontUnderline[] = "lines_margin_font.fontUnderline";
inline constexpr char kLinesMarginFontSize[] = "lines_margin_font.fontsize";
inline constexpr char kFontQuality[] = "FontQuality";

// The tools.
inline constexpr char kCommandLine[] = "Command Line";  // bytes: its text and one zero byte
inline constexpr char kProgramName[] = "ProgramName";

// Find in Files: the folder, the file types and the three switches as last used.
inline constexpr char kFindInFilesFolder[] = "FindInFilesFolder";
inline constexpr char kFindInFilesTypes[] = "FindInFilesTypes";
inline constexpr char kFindInFilesMatchCase[] = "FindInFilesMatchCase";
inline constexpr char kFindInFilesWholeWord[] = "FindInFilesWholeWord";
inline constexpr char kFindInFilesSubfolders[] = "FindInFilesSubfolders";  // absent: on
inline constexpr std::size_t kMaxFileTypesLength = 1024;

// The extension lists of the Extensions dialog.
inline constexpr char kAsmExtensions[] = "asm_extensions";
inline constexpr char kCppExtensions[] = "cpp_extensions";
inline constexpr char kCExtensions[] = "c_extensions";
inline constexpr char kVbExtensions[] = "vb_extensions";
inline constexpr char kRcExtensions[] = "rc_extensions";
inline constexpr char kCustomExtensions[] = "custom_extensions";
inline constexpr char kShellExtensions[] = "Shell_Extensions";

// The recent-files list, most recent first; an empty or unusable value is no entry.
inline constexpr char kRecent1[] = "Recent1";
inline constexpr char kRecent2[] = "Recent2";
inline constexpr char kRecent3[] = "Recent3";
inline constexpr char kRecent4[] = "Recent4";
inline constexpr char kRecent5[] = "Recent5";
inline constexpr char kRecent6[] = "Recent6";
inline constexpr char kRecent7[] = "Recent7";
inline constexpr char kRecent8[] = "Recent8";
inline constexpr char kRecent9[] = "Recent9";
inline constexpr char kRecent10[] = "Recent10";
inline constexpr const char *kRecentFileValues[] = {kRecent1, kRecent2, kRecent3, kRecent4, kRecent5,
                                                    kRecent6, kRecent7, kRecent8, kRecent9, kRecent10};

// Include files: the folders searched after the including file's own (";"
// between them), and whether Go to Symbol lists the includes' symbols.
inline constexpr char kIncludeFolders[] = "Include Folders";
inline constexpr char kSymbolsFromIncludes[] = "Symbols From Includes";
inline constexpr std::size_t kMaxIncludeFoldersLength = 32767;

// Whether the completion list opens by itself while a word is typed.
inline constexpr char kCompleteWhileTyping[] = "Complete While Typing";

// ---- Values of PageSetupKey ----

inline constexpr char kRtMargin[] = "rtMargin";
inline constexpr char kSzHeader[] = "szHeader";
inline constexpr char kSzFooter[] = "szFooter";
inline constexpr char kLf[] = "lf";

// One stored value. fixedSize is the size every write uses (0 when the length
// varies); maxTextLength is the longest text a text value holds, without the
// zero byte the reader adds (0 when not bounded or not a text).
struct StoredValue {
    StoreKey key;
    std::string_view name;
    ValueKind kind;
    std::size_t fixedSize;
    std::size_t maxTextLength;
};

namespace detail {
constexpr StoredValue Number(const char *name) {
    return {StoreKey::Settings, name, ValueKind::Number, kNumberSize, 0};
}
constexpr StoredValue Bytes(StoreKey key, const char *name, std::size_t size) {
    return {key, name, ValueKind::Bytes, size, 0};
}
constexpr StoredValue Text(StoreKey key, const char *name, std::size_t maxLength) {
    return {key, name, ValueKind::Text, 0, maxLength};
}
}  // namespace detail

// No other value and no other key is read or written.
inline constexpr std::array kStoredValues = {
    detail::Number(kPlaced),
    detail::Number(kRcNormalPositionLeft),
    detail::Number(kRcNormalPositionTop),
    detail::Number(kWplRcNormalPositionRight),
    detail::Number(kWplRcNormalPositionBottom),
    detail::Number(kPlacementLength),
    detail::Number(kPlacementFlags),
    detail::Number(kShowCmd),
    detail::Number(kPtMinPositionX),
    detail::Number(kPtMinPositionY),
    detail::Number(kPtMaxPositionX),
    detail::Number(kPtMaxPositionY),
    detail::Number(kLinesVisible),
    detail::Number(kIndentVisible),
    detail::Number(kBookmarks),
    detail::Number(kFolderMargin),
    detail::Number(kWrapActive),
    detail::Number(kTabSize),
    detail::Number(kZoom),
    detail::Number(kShowSpecial),
    detail::Number(kBraceHighlight),
    detail::Number(kStatus),
    detail::Number(kHcLine),
    detail::Number(kToolbarVisible),
    detail::Number(kReplaceTabs),
    detail::Number(kFoldingStyle),
    detail::Number(kGeneralTextFontExists),
    detail::Bytes(StoreKey::Settings, kGeneralTextFontName, kFaceNameSize),
    detail::Number(kGeneralTextFontBold),
    detail::Number(kGeneralTextFontItalic),
    detail::Number(kGeneralTextFontUnderline),
    detail::Number(kGeneralTextFontSize),
    detail::Number(kLinesMarginFontExists),
    detail::Bytes(StoreKey::Settings, kLinesMarginFontName, kFaceNameSize),
    detail::Number(kLinesMarginFontBold),
    detail::Number(kLinesMarginFontItalic),
    detail::Number(kLinesMarginFontUnderline),
    detail::Number(kLinesMarginFontSize),
    detail::Number(kFontQuality),
    detail::Bytes(StoreKey::Settings, kCommandLine, 0),
    detail::Bytes(StoreKey::Settings, kProgramName, kProgramNameSize),
    detail::Text(StoreKey::Settings, kFindInFilesFolder, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kFindInFilesTypes, kMaxFileTypesLength),
    detail::Number(kFindInFilesMatchCase),
    detail::Number(kFindInFilesWholeWord),
    detail::Number(kFindInFilesSubfolders),
    detail::Text(StoreKey::Settings, kAsmExtensions, kMaxExtensionListLength),
    detail::Text(StoreKey::Settings, kCppExtensions, kMaxExtensionListLength),
    detail::Text(StoreKey::Settings, kCExtensions, kMaxExtensionListLength),
    detail::Text(StoreKey::Settings, kVbExtensions, kMaxExtensionListLength),
    detail::Text(StoreKey::Settings, kRcExtensions, kMaxExtensionListLength),
    detail::Number(kCustomExtensions),
    detail::Number(kShellExtensions),
    detail::Text(StoreKey::Settings, kRecent1, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent2, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent3, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent4, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent5, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent6, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent7, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent8, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent9, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kRecent10, kMaxRecentPathLength),
    detail::Text(StoreKey::Settings, kIncludeFolders, kMaxIncludeFoldersLength),
    detail::Number(kSymbolsFromIncludes),
    detail::Number(kCompleteWhileTyping),

    detail::Bytes(StoreKey::PageSetup, kRtMargin, kMarginsSize),
    detail::Text(StoreKey::PageSetup, kSzHeader, kMaxHeaderFooterLength),
    detail::Text(StoreKey::PageSetup, kSzFooter, kMaxHeaderFooterLength),
    detail::Bytes(StoreKey::PageSetup, kLf, kLogFontSize),
};

// The table's entry for a value, or nullptr for a name the program never uses.
constexpr const StoredValue *FindStoredValue(StoreKey key, std::string_view name) {
    for (const StoredValue &value : kStoredValues) {
        if (value.key == key && value.name == name) return &value;
    }
    return nullptr;
}

}  // namespace settings
}  // namespace qf
