// Owners of Win32 handles: each frees its handle when it goes, moves and
// never copies. Every handle the program makes and must free is held by one.
#pragma once
#include <windows.h>

#include <utility>

namespace qf {

// `Traits` says what an empty handle is, which values hold nothing and how a
// handle is freed.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { Close(); }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    UniqueHandle(UniqueHandle &&other) noexcept : handle_(other.release()) {}
    UniqueHandle &operator=(UniqueHandle &&other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    explicit operator bool() const noexcept { return Traits::Holds(handle_); }
    Handle get() const noexcept { return handle_; }
    // Gives the handle up to whoever frees it now (the clipboard, for one).
    Handle release() noexcept { return std::exchange(handle_, Traits::Empty()); }
    void reset(Handle handle = Traits::Empty()) noexcept {
        Close();
        handle_ = handle;
    }
    // Frees the handle now; false when the system refused, which for a file
    // written to can mean that the last of it did not reach the disk.
    bool Close() noexcept {
        if (!Traits::Holds(handle_)) return true;
        return Traits::Free(std::exchange(handle_, Traits::Empty()));
    }

private:
    Handle handle_ = Traits::Empty();
};

namespace handle_traits {

// Files, pipes, processes and threads: CreateFile answers INVALID_HANDLE_VALUE
// where the others answer null.
struct Kernel {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return nullptr; }
    static bool Holds(Handle handle) noexcept { return handle && handle != INVALID_HANDLE_VALUE; }
    static bool Free(Handle handle) noexcept { return CloseHandle(handle) != FALSE; }
};

struct Find {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Holds(Handle handle) noexcept { return handle != INVALID_HANDLE_VALUE; }
    static bool Free(Handle handle) noexcept { return FindClose(handle) != FALSE; }
};

template <typename Type, auto Release>
struct Pointer {
    using Handle = Type;
    static Handle Empty() noexcept { return nullptr; }
    static bool Holds(Handle handle) noexcept { return handle != nullptr; }
    static bool Free(Handle handle) noexcept { return Release(handle); }
};

inline bool DeleteGdiObject(HGDIOBJ object) noexcept { return DeleteObject(object) != FALSE; }
inline bool DeleteDeviceContext(HDC dc) noexcept { return DeleteDC(dc) != FALSE; }
inline bool DestroyMenuHandle(HMENU menu) noexcept { return DestroyMenu(menu) != FALSE; }
inline bool FreeGlobal(HGLOBAL memory) noexcept { return GlobalFree(memory) == nullptr; }
inline bool CloseKey(HKEY key) noexcept { return RegCloseKey(key) == ERROR_SUCCESS; }

}  // namespace handle_traits

using HandleOwner = UniqueHandle<handle_traits::Kernel>;
using FindOwner = UniqueHandle<handle_traits::Find>;
using FontOwner = UniqueHandle<handle_traits::Pointer<HFONT, handle_traits::DeleteGdiObject>>;
using BitmapOwner = UniqueHandle<handle_traits::Pointer<HBITMAP, handle_traits::DeleteGdiObject>>;
using DcOwner = UniqueHandle<handle_traits::Pointer<HDC, handle_traits::DeleteDeviceContext>>;
using MenuOwner = UniqueHandle<handle_traits::Pointer<HMENU, handle_traits::DestroyMenuHandle>>;
using GlobalOwner = UniqueHandle<handle_traits::Pointer<HGLOBAL, handle_traits::FreeGlobal>>;

// An open registry key.
class RegistryKey : public UniqueHandle<handle_traits::Pointer<HKEY, handle_traits::CloseKey>> {
public:
    using UniqueHandle::UniqueHandle;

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
        if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            return {};
        }
        return RegistryKey(key);
    }
};

}  // namespace qf
