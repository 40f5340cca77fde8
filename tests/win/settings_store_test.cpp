// The settings store against the real registry: user key first, machine-wide fallback, bounded reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "language/ExtensionChoice.h"
#include "settings/SettingsStore.h"

using qf::PageSetupKey;
using qf::RegistryKey;
using qf::SettingsKey;
using qf::SettingsStore;
using qf::StoreKey;
namespace s = qf::settings;

namespace {

// Parent of every key the store uses in both hives; removing it takes the settings key and its
// page setup sub-key with it.
constexpr char kCompanyKey[] = "SOFTWARE\\Nettlebar";

// Deletes the key with all its sub-keys; the result is ignored, so an absent key is no failure.
void DeleteCompanyKey(HKEY root) { RegDeleteTreeA(root, kCompanyKey); }

// Opens for reading only, so checking for a key never creates it.
bool KeyExists(HKEY root, const char *path) {
    return static_cast<bool>(RegistryKey::OpenForReading(root, path));
}

// Sets a value directly, of any type, bypassing the store.
void SetRaw(HKEY root, StoreKey key, const char *name, DWORD type, const void *data, DWORD size) {
    // OpenOrCreate makes the key path if needed. An ASSERT in a helper returns from the helper
    // only; the test goes on, marked failed.
    const RegistryKey k = RegistryKey::OpenOrCreate(root, s::KeyPath(key));
    ASSERT_TRUE(k);
    ASSERT_EQ(RegSetValueExA(k.get(), name, 0, type, static_cast<const BYTE *>(data), size),
              ERROR_SUCCESS);
}

void SetRawNumber(HKEY root, StoreKey key, const char *name, DWORD value) {
    SetRaw(root, key, name, REG_DWORD, &value, sizeof value);
}

// The raw bytes and type of a value, bypassing the store; false when absent.
bool GetRaw(HKEY root, StoreKey key, const char *name, DWORD &type, std::string &data) {
    const RegistryKey k = RegistryKey::OpenForReading(root, s::KeyPath(key));
    if (!k) return false;
    DWORD size = 0;
    // The first call passes no buffer and learns only the type and size; the second fills a buffer
    // of that size.
    if (RegQueryValueExA(k.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    data.assign(size, '\0');
    if (RegQueryValueExA(k.get(), name, nullptr, &type, reinterpret_cast<BYTE *>(data.data()),
                         &size) != ERROR_SUCCESS) {
        return false;
    }
    // Trimmed to the size the second call reports.
    data.resize(size);
    return true;
}

// Counts values stored directly in the key; values of its sub-keys are not included.
DWORD ValueCount(HKEY root, const char *path) {
    const RegistryKey k = RegistryKey::OpenForReading(root, path);
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKeyA(k.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    return values;
}

// Both hives' trees are removed before and after each test, so every test starts with no stored
// settings and leaves none behind.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteCompanyKey(HKEY_CURRENT_USER);
        DeleteCompanyKey(HKEY_LOCAL_MACHINE);
    }
    void TearDown() override {
        DeleteCompanyKey(HKEY_CURRENT_USER);
        DeleteCompanyKey(HKEY_LOCAL_MACHINE);
    }
};

}  // namespace

TEST_F(SettingsStoreTest, FirstNumberOrTextReadCreatesTheEmptyUserKey) {
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, s::kSettingsKeyPath));
    // Sized reads only look.
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kCommandLine), 0u);
    char buffer[8] = {};
    EXPECT_EQ(SettingsStore::ReadBytes(SettingsKey, s::kProgramName, buffer, sizeof buffer), 0u);
    // Neither ValueSize nor ReadBytes made the user key.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, s::kSettingsKeyPath));

    // A number or flag read, even of a missing value, creates the user key with no values in it,
    // and only in the user hive.
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kPlaced), 0u);
    EXPECT_FALSE(SettingsStore::ReadFlag(SettingsKey, s::kPlaced));
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar\\Quillforge"));
    EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, s::kSettingsKeyPath), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, s::kSettingsKeyPath));

    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, s::kPageSetupKeyPath));
    // ReadValue on the page setup key creates that sub-key the same way.
    EXPECT_EQ(SettingsStore::ReadValue(PageSetupKey, s::kSzHeader, buffer, sizeof buffer), 0u);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar\\Quillforge\\PageSetup"));
    EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, s::kPageSetupKeyPath), 0u);
}

TEST_F(SettingsStoreTest, NumbersReadBackAndOnlyExactlyOneIsOn) {
    struct Case {
        std::uint32_t stored;
        bool on;
    };
    // Only exactly 1 reads as on; 2 and all-ones are off although they are not zero.
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {0xFFFFFFFFu, false}};
    for (const Case &c : cases) {
        ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kLinesVisible, c.stored));
        EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kLinesVisible), c.stored);
        EXPECT_EQ(SettingsStore::ReadFlag(SettingsKey, s::kLinesVisible), c.on) << c.stored;
    }
    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(GetRaw(HKEY_CURRENT_USER, SettingsKey, s::kLinesVisible, type, raw));
    // The last value written, 0xFFFFFFFF, is stored as a REG_DWORD of four bytes.
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(raw, std::string("\xFF\xFF\xFF\xFF", 4));

    // "zoom" is signed: two's complement survives the round trip.
    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kZoom, static_cast<std::uint32_t>(-3)));
    EXPECT_EQ(static_cast<std::int32_t>(SettingsStore::ReadNumber(SettingsKey, s::kZoom)), -3);
}

TEST_F(SettingsStoreTest, ReadNumberOfAValueThatIsNotFourBytesIsZero) {
    // None of these is four bytes: 2, 8, an 8-byte text, 0 and a missing value, so each reads as 0
    // even where the low byte holds 7.
    SetRaw(HKEY_CURRENT_USER, SettingsKey, "two", REG_BINARY, "\x07\x00", 2);
    SetRaw(HKEY_CURRENT_USER, SettingsKey, "eight", REG_BINARY, "\x07\0\0\0\0\0\0\0", 8);
    SetRaw(HKEY_CURRENT_USER, SettingsKey, "text", REG_SZ, "1234567", 8);
    SetRaw(HKEY_CURRENT_USER, SettingsKey, "empty", REG_BINARY, "", 0);
    for (const char *name : {"two", "eight", "text", "empty", "absent"}) {
        EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, name), 0u) << name;
    }
}

TEST_F(SettingsStoreTest, AValueOfTheWrongKindReadsAsAbsent) {
    // Four bytes each, so that only the kind tells them from the right value.
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kTabSize, REG_SZ, "abc", 4);
    // A number must be REG_DWORD: REG_SZ, REG_BINARY and REG_DWORD_BIG_ENDIAN values of four bytes
    // each read as 0.
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kFoldingStyle, REG_BINARY, "\x03\0\0\0", 4);
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kZoom, REG_DWORD_BIG_ENDIAN, "\0\0\0\x02", 4);
    // A text stored as a number reads as empty, and ReadValue leaves the caller's buffer as it
    // was.
    SetRawNumber(HKEY_CURRENT_USER, SettingsKey, s::kAsmExtensions, 0x6D7361);
    // Byte values must be REG_BINARY: REG_SZ and REG_EXPAND_SZ values give a size of 0 and empty
    // text, and REG_SZ margins read as 0 bytes.
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kGeneralTextFontName, REG_SZ, "Arial", 6);
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kCommandLine, REG_EXPAND_SZ, "cmd", 4);
    SetRaw(HKEY_CURRENT_USER, PageSetupKey, s::kRtMargin, REG_SZ, "0123456789abcde", 16);
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kTabSize), 0u);
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kFoldingStyle), 0u);
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kZoom), 0u);
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kAsmExtensions, s::kMaxExtensionListLength), "");
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(SettingsStore::ReadValue(SettingsKey, s::kAsmExtensions, buffer, sizeof buffer), 0u);
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kGeneralTextFontName), 0u);
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kGeneralTextFontName), "");
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kCommandLine), "");
    std::int32_t margins[4] = {};
    EXPECT_EQ(SettingsStore::ReadBytes(PageSetupKey, s::kRtMargin, margins, sizeof margins), 0u);

    // The default applies, not a machine-wide value; one of the wrong kind
    // there reads as absent too.
    SetRawNumber(HKEY_LOCAL_MACHINE, SettingsKey, s::kTabSize, 6);
    // 0, not the machine's 6: a user value of the wrong kind does not open the way to the
    // machine-wide one.
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kTabSize), 0u);
    SetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kHcLine, REG_SZ, "\x01\0\0", 4);
    // Only the machine holds this value, and its kind is wrong, so the read is 0.
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kHcLine), 0u);
}

TEST_F(SettingsStoreTest, TextIsStoredWithItsZeroAndReadsBackExactly) {
    // The text is followed by bytes that are not part of it.
    const char typed[] = "asm inc sXYZ";
    // Only the first 9 characters, "asm inc s", are written; "XYZ" after them is not.
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kAsmExtensions, typed, 9));

    // One byte beyond the capacity passed to ReadValue, for the terminator this test writes
    // itself.
    char buffer[s::kMaxExtensionListLength + 1];
    std::memset(buffer, 0, sizeof buffer);
    const std::size_t read =
        SettingsStore::ReadValue(SettingsKey, s::kAsmExtensions, buffer, s::kMaxExtensionListLength);
    // At least the 9 characters come back; the stored zero may come with them, so the buffer is
    // terminated here at the count returned.
    ASSERT_GE(read, 9u);
    buffer[read] = 0;
    EXPECT_STREQ(buffer, "asm inc s");
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kAsmExtensions, s::kMaxExtensionListLength),
              "asm inc s");

    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(GetRaw(HKEY_CURRENT_USER, SettingsKey, s::kAsmExtensions, type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The value counts the text's terminating zero and nothing past it.
    EXPECT_EQ(raw, std::string("asm inc s", 10));

    // An empty text is the zero alone, never a value of no bytes.
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kRecent5, ""));
    ASSERT_TRUE(GetRaw(HKEY_CURRENT_USER, SettingsKey, s::kRecent5, type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw, std::string(1, '\0'));
    // The lone zero reads back as empty text.
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kRecent5, s::kMaxRecentPathLength), "");

    // Texts an older version stored without their zero read the same.
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kCExtensions, REG_SZ, "c cpp", 5);
    // Five bytes with no zero still give all five characters.
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kCExtensions, s::kMaxExtensionListLength), "c cpp");

    // std::string_view form; a header of the full 47 characters.
    const std::string header(s::kMaxHeaderFooterLength, 'h');
    ASSERT_TRUE(SettingsStore::WriteText(PageSetupKey, s::kSzHeader, header));
    // A text of the full maximum length comes back whole, so the maximum passed to ReadText counts
    // characters without the terminator.
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzHeader, s::kMaxHeaderFooterLength), header);
}

TEST_F(SettingsStoreTest, OverlongFaceNameIsCutToTheFieldEndingWithZero) {
    // 40 bytes with no zero among them: "A" to "Z", then "A" to "N".
    std::string stored(40, '\0');
    for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>('A' + i % 26);
    ASSERT_TRUE(SettingsStore::WriteBytes(SettingsKey, s::kGeneralTextFontName, stored.data(),
                                          stored.size()));
    // The store keeps all 40 bytes; the cut happens only when reading.
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kGeneralTextFontName), 40u);

    // A 32-byte field followed by guard bytes that must stay untouched.
    char field[s::kFaceNameSize + 16];
    std::memset(field, '#', sizeof field);
    // Returns 40, the stored size, not the 32 bytes the field holds; the field gets "A" to "Z"
    // then "A" to "E", 31 bytes, and a zero in its last byte.
    EXPECT_EQ(SettingsStore::ReadBytes(SettingsKey, s::kGeneralTextFontName, field, s::kFaceNameSize),
              40u);
    EXPECT_EQ(std::string(field, 31), stored.substr(0, 31));
    EXPECT_EQ(field[31], '\0');
    EXPECT_EQ(std::string(field + 32, 16), std::string(16, '#'));
}

TEST_F(SettingsStoreTest, ReadBytesOfAValueThatFitsReturnsItsSize) {
    char face[s::kFaceNameSize] = "Courier New";
    // The whole 32-byte field is stored, the zeros after the name included.
    ASSERT_TRUE(SettingsStore::WriteBytes(SettingsKey, s::kGeneralTextFontName, face, sizeof face));
    char field[s::kFaceNameSize];
    std::memset(field, '#', sizeof field);
    // A value that fits returns its full size, the 32 bytes written.
    EXPECT_EQ(SettingsStore::ReadBytes(SettingsKey, s::kGeneralTextFontName, field, sizeof field),
              sizeof face);
    EXPECT_EQ(std::memcmp(field, face, sizeof face), 0);
    // The text ends at the first zero, so the padding after the name is dropped.
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kGeneralTextFontName), "Courier New");

    // "Command Line": its text and one zero byte, sized first.
    const char command[] = "cmd /c dir";
    // sizeof command counts the terminating zero, so the stored size is the text plus one.
    ASSERT_TRUE(SettingsStore::WriteBytes(SettingsKey, s::kCommandLine, command, sizeof command));
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kCommandLine), sizeof command);
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kCommandLine), "cmd /c dir");
}

TEST_F(SettingsStoreTest, ReadValueNeverStoresMoreThanItsCapacity) {
    // A list longer than any the dialog stores, put there by someone else.
    const std::string tooLong(s::kMaxExtensionListLength + 200, 'e');
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kVbExtensions, tooLong));
    std::vector<char> buffer(s::kMaxExtensionListLength + 1 + 16, '#');
    const std::size_t read = SettingsStore::ReadValue(SettingsKey, s::kVbExtensions, buffer.data(),
                                                      s::kMaxExtensionListLength);
    // Exactly the capacity is copied with no terminator added; the slot after it and the 16 guard
    // bytes still hold "#", so the caller keeps room for its own zero.
    EXPECT_EQ(read, s::kMaxExtensionListLength);
    EXPECT_EQ(std::string(buffer.data(), read), tooLong.substr(0, read));
    EXPECT_EQ(std::string(buffer.data() + read, 17), std::string(17, '#'));
    // ReadText gives the first kMaxExtensionListLength characters of the overlong list.
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kVbExtensions, s::kMaxExtensionListLength),
              tooLong.substr(0, s::kMaxExtensionListLength));
}

TEST_F(SettingsStoreTest, AbsentValuesReadAsNothingAndLeaveBuffersAlone) {
    // Creates the user key, so the reads below meet an existing key without the values.
    SettingsStore::ReadNumber(SettingsKey, s::kPlaced);  // the key exists, the values do not
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kCommandLine), 0u);
    EXPECT_EQ(SettingsStore::ValueSize(PageSetupKey, s::kRtMargin), 0u);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(SettingsStore::ReadBytes(PageSetupKey, s::kLf, buffer, sizeof buffer), 0u);
    EXPECT_EQ(SettingsStore::ReadValue(PageSetupKey, s::kSzFooter, buffer, sizeof buffer), 0u);
    // Both calls on absent values left all 8 bytes as "#".
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#'));
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzFooter, s::kMaxHeaderFooterLength), "");
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kProgramName), "");
}

TEST_F(SettingsStoreTest, PageSetupValuesLiveInTheirSubKey) {
    // Four 32-bit margins, 16 bytes, with a negative one among them.
    const std::int32_t margins[4] = {1000, 2500, -1, 2500};
    ASSERT_TRUE(SettingsStore::WriteBytes(PageSetupKey, s::kRtMargin, margins, sizeof margins));
    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(GetRaw(HKEY_CURRENT_USER, PageSetupKey, s::kRtMargin, type, raw));
    // Byte values are stored as REG_BINARY in the sub-key; the settings key itself holds none of
    // them.
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(raw.size(), s::kMarginsSize);
    EXPECT_FALSE(GetRaw(HKEY_CURRENT_USER, SettingsKey, s::kRtMargin, type, raw));
    std::int32_t read[4] = {};
    EXPECT_EQ(SettingsStore::ReadBytes(PageSetupKey, s::kRtMargin, read, sizeof read), sizeof read);
    EXPECT_EQ(std::memcmp(read, margins, sizeof read), 0);
}

TEST_F(SettingsStoreTest, EveryReadFallsBackToTheMachineKeyForWhatTheUserKeyLacks) {
    // Machine-wide values only; the user key does not exist yet.
    SetRawNumber(HKEY_LOCAL_MACHINE, SettingsKey, s::kTabSize, 8);
    // Three bytes without a zero; the read below terminates it itself.
    SetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kCExtensions, REG_SZ, "c h", 3);
    const char program[] = "C:\\tools\\asm.exe";
    SetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kProgramName, REG_BINARY, program, sizeof program);
    const std::int32_t margins[4] = {1, 2, 3, 4};
    SetRaw(HKEY_LOCAL_MACHINE, PageSetupKey, s::kRtMargin, REG_BINARY, margins, sizeof margins);

    // No user key at all.
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kProgramName), sizeof program);
    char path[s::kProgramNameSize] = {};
    EXPECT_EQ(SettingsStore::ReadBytes(SettingsKey, s::kProgramName, path, sizeof path), sizeof program);
    EXPECT_STREQ(path, program);
    std::int32_t read[4] = {};
    EXPECT_EQ(SettingsStore::ReadBytes(PageSetupKey, s::kRtMargin, read, sizeof read), sizeof read);
    EXPECT_EQ(std::memcmp(read, margins, sizeof read), 0);
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kTabSize), 8u);
    char list[s::kMaxExtensionListLength + 1] = {};
    const std::size_t got =
        SettingsStore::ReadValue(SettingsKey, s::kCExtensions, list, s::kMaxExtensionListLength);
    // ReadValue adds no terminator, so the test writes one at the byte count returned.
    list[got] = 0;
    EXPECT_STREQ(list, "c h");

    // A user key without those values still falls back, value by value.
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, s::kSettingsKeyPath));
    // An unrelated user value, so the user key is no longer empty.
    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kStatus, 1));
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kTabSize), 8u);
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kCExtensions, s::kMaxExtensionListLength), "c h");
    // ReadTextBytes of the machine's program name returns its text without the zero.
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kProgramName), program);

    // What the user stored wins.
    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kTabSize, 4));
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kCExtensions, "c"));
    const char mine[] = "D:\\mine.exe";
    ASSERT_TRUE(SettingsStore::WriteBytes(SettingsKey, s::kProgramName, mine, sizeof mine));
    // Each user value now shadows the machine's: 4, not 8.
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kTabSize), 4u);
    EXPECT_EQ(SettingsStore::ReadText(SettingsKey, s::kCExtensions, s::kMaxExtensionListLength), "c");
    EXPECT_EQ(SettingsStore::ValueSize(SettingsKey, s::kProgramName), sizeof mine);
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kProgramName), mine);

    // A user value of the wrong size does not reach for the machine's.
    SetRaw(HKEY_CURRENT_USER, SettingsKey, s::kTabSize, REG_BINARY, "\x02", 1);
    // A 1-byte user value reads as 0, not 8.
    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kTabSize), 0u);
}

TEST_F(SettingsStoreTest, WritesGoToTheUserKeyOnly) {
    SetRawNumber(HKEY_LOCAL_MACHINE, SettingsKey, s::kFoldingStyle, 3);
    SetRaw(HKEY_LOCAL_MACHINE, PageSetupKey, s::kSzHeader, REG_SZ, "machine", 7);
    const char machineBytes[] = "machine.exe";
    SetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kProgramName, REG_BINARY, machineBytes,
           sizeof machineBytes);

    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kFoldingStyle, 6));
    ASSERT_TRUE(SettingsStore::WriteText(PageSetupKey, s::kSzHeader, "user"));
    // 9 bytes: "user.exe" and its zero.
    ASSERT_TRUE(SettingsStore::WriteBytes(SettingsKey, s::kProgramName, "user.exe", 9));
    // A value the machine key lacks; it must appear only under the user key.
    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kHcLine, 1));

    EXPECT_EQ(SettingsStore::ReadNumber(SettingsKey, s::kFoldingStyle), 6u);
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzHeader, s::kMaxHeaderFooterLength), "user");
    EXPECT_EQ(SettingsStore::ReadTextBytes(SettingsKey, s::kProgramName), "user.exe");

    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(GetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kFoldingStyle, type, raw));
    // The machine's 3 is still the four bytes 03 00 00 00.
    EXPECT_EQ(raw, std::string("\x03\0\0\0", 4));
    ASSERT_TRUE(GetRaw(HKEY_LOCAL_MACHINE, PageSetupKey, s::kSzHeader, type, raw));
    EXPECT_EQ(raw.substr(0, 7), "machine");
    ASSERT_TRUE(GetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kProgramName, type, raw));
    EXPECT_EQ(raw, std::string(machineBytes, sizeof machineBytes));
    EXPECT_FALSE(GetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kHcLine, type, raw));
    // The machine's settings key still holds exactly the two values set there, folding style and
    // program name; the header lives in the page setup sub-key and is not counted.
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, s::kSettingsKeyPath), 2u);
}

// The language choice read from the store: "custom_extensions" and the lists
// are taken afresh at every call.
TEST_F(SettingsStoreTest, LanguageChoiceReadsTheStoreAfreshEachTime) {
    using qf::ChooseLanguageFromSettings;
    using qf::Language;
    // With nothing stored, the built-in table maps "cpp" to C and an empty extension to Off.
    EXPECT_EQ(ChooseLanguageFromSettings("cpp"), Language::C);
    EXPECT_EQ(ChooseLanguageFromSettings(""), Language::Off);

    // Lists stored but not switched on: the built-in table still decides.
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kAsmExtensions, "asm h"));
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kCExtensions, "c h"));
    // 2 leaves the lists off, as with ReadFlag, where only 1 is on.
    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kCustomExtensions, 2));
    // "h" comes from the built-in table, Cpp, though both stored lists name it.
    EXPECT_EQ(ChooseLanguageFromSettings("h"), Language::Cpp);

    ASSERT_TRUE(SettingsStore::WriteNumber(SettingsKey, s::kCustomExtensions, 1));
    // Switched on, the stored lists decide: with "h" in both the asm and the C list, Asm is
    // chosen, and "cpp", in neither list, gives Off.
    EXPECT_EQ(ChooseLanguageFromSettings("h"), Language::Asm);
    EXPECT_EQ(ChooseLanguageFromSettings("c"), Language::C);
    EXPECT_EQ(ChooseLanguageFromSettings("cpp"), Language::Off);

    // Separated by CR LF instead of a blank; "h" is now only in the C list, and "inc" is found
    // after the line break.
    ASSERT_TRUE(SettingsStore::WriteText(SettingsKey, s::kAsmExtensions, "asm\r\ninc"));
    EXPECT_EQ(ChooseLanguageFromSettings("h"), Language::C);
    EXPECT_EQ(ChooseLanguageFromSettings("inc"), Language::Asm);

    // Machine-wide lists count when the user has none.
    SetRaw(HKEY_LOCAL_MACHINE, SettingsKey, s::kRcExtensions, REG_SZ, "rc dlg", 6);
    EXPECT_EQ(ChooseLanguageFromSettings("dlg"), Language::Rc);
}
