// A small owner for an open registry key, closed when the owner goes.
#pragma once
#include <windows.h>

#include <utility>

namespace qf {

class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;
    RegistryKey(RegistryKey &&other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegistryKey &operator=(RegistryKey &&other) noexcept {
        if (this != &other) {
            Close();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }

    // The key opened for reading only; empty when it does not exist or cannot be opened.
    static RegistryKey OpenForReading(HKEY root, const char *path) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        return RegistryKey(key);
    }

    // The key with full access, created (non-volatile, no class, default
    // security) when it does not exist yet; empty on failure.
    static RegistryKey OpenOrCreate(HKEY root, const char *path) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return {};
        }
        return RegistryKey(key);
    }

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    void Close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }

    HKEY key_ = nullptr;
};

}  // namespace qf
