// The settings store over the registry: the user's key first, the machine's key for what it lacks.
#include "settings/SettingsStore.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "core/Handles.h"
#include "core/WideText.h"

namespace qf {
namespace {

// How a read opens the user's key: reads that the program runs before it has
// stored anything (numbers and texts) create the key, as a first start should
// leave an empty key behind; sized reads only look.
enum class UserKeyAccess { ReadOnly, OpenOrCreate };

// The registry type every value of a kind is stored with.
DWORD RegistryType(settings::ValueKind kind) {
    switch (kind) {
    case settings::ValueKind::Number: return REG_DWORD;
    case settings::ValueKind::Text: return REG_SZ;
    case settings::ValueKind::Bytes: break;
    }
    return REG_BINARY;
}

// The kind a value must have to be read: the table's, or for a name the table
// does not hold, the kind the operation reads.
DWORD ExpectedType(StoreKey key, const char *name, settings::ValueKind operationKind) {
    const settings::StoredValue *known = settings::FindStoredValue(key, name);
    return RegistryType(known ? known->kind : operationKind);
}

// The whole stored value, when it is of the expected type; a value of another
// type (a text where a number belongs, say) is treated as absent, so that its
// bytes are never taken for something else. Sized once and read again if it
// grew in between. present tells whether the key holds the value at all.
std::optional<std::vector<unsigned char>> QueryWhole(HKEY key, const char *name, DWORD expectedType,
                                                     bool &present) {
    present = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        DWORD type = REG_NONE;
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        present = true;
        if (type != expectedType) return std::nullopt;
        // One spare byte: the platform may end a text with a zero of its own.
        std::vector<unsigned char> data(static_cast<std::size_t>(size) + 1);
        DWORD read = size + 1;
        const LONG result = RegQueryValueExA(key, name, nullptr, &type, data.data(), &read);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS || type != expectedType) return std::nullopt;
        data.resize(std::min<std::size_t>(read, data.size()));
        return data;
    }
    return std::nullopt;
}

// The value as the user's key holds it, else as the machine-wide key holds it.
std::optional<std::vector<unsigned char>> Lookup(StoreKey key, const char *name,
                                                 UserKeyAccess access, settings::ValueKind operationKind) {
    const char *path = settings::KeyPath(key);
    const DWORD type = ExpectedType(key, name, operationKind);
    {
        const RegistryKey user = access == UserKeyAccess::OpenOrCreate
                                     ? RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, path)
                                     : RegistryKey::OpenForReading(HKEY_CURRENT_USER, path);
        if (user) {
            // A value the user's key holds decides, even when it is unusable:
            // then the default applies, not the machine's value.
            bool present = false;
            auto value = QueryWhole(user.get(), name, type, present);
            if (present) return value;
        }
    }
    const RegistryKey machine = RegistryKey::OpenForReading(HKEY_LOCAL_MACHINE, path);
    if (!machine) return std::nullopt;
    bool present = false;
    return QueryWhole(machine.get(), name, type, present);
}

bool Write(StoreKey key, const char *name, DWORD type, const void *data, std::size_t length) {
    if (length > std::numeric_limits<DWORD>::max()) return false;
    const RegistryKey user = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, settings::KeyPath(key));
    if (!user) return false;
    return RegSetValueExA(user.get(), name, 0, type, static_cast<const BYTE *>(data),
                          static_cast<DWORD>(length)) == ERROR_SUCCESS;
}

}  // namespace

std::size_t SettingsStore::ValueSize(StoreKey key, const char *name) {
    const auto value = Lookup(key, name, UserKeyAccess::ReadOnly, settings::ValueKind::Bytes);
    return value ? value->size() : 0;
}

std::size_t SettingsStore::ReadBytes(StoreKey key, const char *name, void *buffer,
                                     std::size_t capacity) {
    const auto value = Lookup(key, name, UserKeyAccess::ReadOnly, settings::ValueKind::Bytes);
    if (!value) return 0;
    auto *out = static_cast<unsigned char *>(buffer);
    if (value->size() <= capacity) {
        std::copy(value->begin(), value->end(), out);
    } else if (capacity > 0) {
        std::copy_n(value->begin(), capacity - 1, out);
        out[capacity - 1] = 0;
    }
    return value->size();
}

std::size_t SettingsStore::ReadValue(StoreKey key, const char *name, char *buffer,
                                     std::size_t capacity) {
    const auto value = Lookup(key, name, UserKeyAccess::OpenOrCreate, settings::ValueKind::Text);
    if (!value) return 0;
    const std::size_t stored = std::min(value->size(), capacity);
    std::copy_n(value->begin(), stored, buffer);
    return stored;
}

std::uint32_t SettingsStore::ReadNumber(StoreKey key, const char *name) {
    const auto value = Lookup(key, name, UserKeyAccess::OpenOrCreate, settings::ValueKind::Number);
    if (!value || value->size() != settings::kNumberSize) return 0;
    std::uint32_t number = 0;
    std::memcpy(&number, value->data(), sizeof number);
    return number;
}

bool SettingsStore::WriteText(StoreKey key, const char *name, const char *text,
                              std::size_t length) {
    // A text value counts its terminating zero, as the registry asks of
    // REG_SZ (an empty text is the zero alone); the copy gives the text its
    // zero whatever follows it in the caller's buffer.
    const std::string copy = text ? std::string(text, length) : std::string();
    return Write(key, name, REG_SZ, copy.c_str(), copy.size() + 1);
}

bool SettingsStore::WriteNumber(StoreKey key, const char *name, std::uint32_t value) {
    return Write(key, name, REG_DWORD, &value, sizeof value);
}

bool SettingsStore::WriteBytes(StoreKey key, const char *name, const void *data,
                               std::size_t length) {
    return Write(key, name, REG_BINARY, data, length);
}

namespace {

std::wstring WideName(const char *name) { return std::wstring(name, name + std::strlen(name)); }

// The value's UTF-16 units when the key holds it as REG_SZ; present tells
// whether the key holds the value at all.
std::optional<std::wstring> QueryWideText(HKEY key, const std::wstring &name, bool &present) {
    present = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0, type = REG_NONE;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        present = true;
        if (type != REG_SZ) return std::nullopt;
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(text.data()), &read);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
        text.resize(std::min<std::size_t>(read / sizeof(wchar_t), text.size()));
        // Ended at its first zero: a value stored without one reads the same.
        const std::size_t zero = text.find(L'\0');
        if (zero != std::wstring::npos) text.resize(zero);
        return text;
    }
    return std::nullopt;
}

}  // namespace

std::string SettingsStore::ReadUtf8Text(StoreKey key, const char *name, std::size_t maxLength) {
    const char *path = settings::KeyPath(key);
    const std::wstring wideName = WideName(name);
    std::optional<std::wstring> text;
    bool present = false;
    if (const RegistryKey user = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, path)) text = QueryWideText(user.get(), wideName, present);
    if (!present) {
        if (const RegistryKey machine = RegistryKey::OpenForReading(HKEY_LOCAL_MACHINE, path))
            text = QueryWideText(machine.get(), wideName, present);
    }
    if (!text) return {};
    if (text->size() > maxLength) text->resize(maxLength);
    return Utf8(*text);
}

bool SettingsStore::WriteUtf8Text(StoreKey key, const char *name, std::string_view text) {
    const std::wstring wide = Wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);  // with the terminating zero
    if (bytes > std::numeric_limits<DWORD>::max()) return false;
    const RegistryKey user = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, settings::KeyPath(key));
    if (!user) return false;
    return RegSetValueExW(user.get(), WideName(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(wide.c_str()),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

std::string SettingsStore::ReadText(StoreKey key, const char *name, std::size_t maxLength) {
    std::vector<char> buffer(maxLength + 1, 0);
    const std::size_t read = ReadValue(key, name, buffer.data(), maxLength);
    buffer[read] = 0;
    return std::string(buffer.data());
}

std::string SettingsStore::ReadTextBytes(StoreKey key, const char *name) {
    const std::size_t size = ValueSize(key, name);
    if (size == 0) return {};
    std::vector<char> buffer(size + 1, 0);
    const std::size_t read = ReadBytes(key, name, buffer.data(), size);
    buffer[std::min(read, size)] = 0;
    return std::string(buffer.data());
}

}  // namespace qf
