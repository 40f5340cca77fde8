// The seven operations through which every module reads and writes the stored settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/SettingsNames.h"

namespace qf {

// Each operation opens its key, does one read or one write and closes the key
// again: nothing is cached, so two running instances see each other's values.
// Values live under the user's part of the registry; a value the user's key
// does not hold is read from the machine-wide key of the same path, so
// machine-wide defaults keep working while writes never need the rights to
// change them. A value of another kind than the table of stored values gives
// it (a text where a number belongs, say) reads as absent. No operation
// reports a failure other than through its result.
class SettingsStore {
public:
    SettingsStore() = delete;

    // Size in bytes of the stored value; 0 when it is absent.
    static std::size_t ValueSize(StoreKey key, const char *name);

    // Reads the value into buffer. Returns the size of the stored value, which
    // is larger than capacity when the value does not fit: the buffer then
    // holds as much of it as fits, ending with a zero byte. Returns 0 and
    // leaves the buffer alone when the value is absent.
    static std::size_t ReadBytes(StoreKey key, const char *name, void *buffer, std::size_t capacity);

    // Reads at most capacity bytes of the value into buffer and returns how
    // many it stored (never more than capacity), so that a caller whose buffer
    // is one byte longer than capacity can always put a zero byte behind them.
    // Returns 0 and leaves the buffer alone when the value is absent. Creates
    // the user's key when it does not exist yet.
    static std::size_t ReadValue(StoreKey key, const char *name, char *buffer, std::size_t capacity);

    // The stored 32-bit number; 0 when it is absent or not 4 bytes long.
    // Creates the user's key when it does not exist yet.
    static std::uint32_t ReadNumber(StoreKey key, const char *name);

    // length excludes the terminating zero; the stored value holds the text
    // and one zero byte (a value stored without it still reads the same).
    // The writes return true only when the value was stored.
    static bool WriteText(StoreKey key, const char *name, const char *text, std::size_t length);
    static bool WriteNumber(StoreKey key, const char *name, std::uint32_t value);
    static bool WriteBytes(StoreKey key, const char *name, const void *data, std::size_t length);

    // A text value read and written through the wide registry calls, as
    // UTF-8: any character survives, and the stored value is the same REG_SZ
    // an ANSI reader reads in its code page. The read takes at most maxLength
    // characters (UTF-16 units); empty when absent.
    static std::string ReadUtf8Text(StoreKey key, const char *name, std::size_t maxLength);
    static bool WriteUtf8Text(StoreKey key, const char *name, std::string_view text);

    // ---- Conveniences over the seven ----

    // A flag: on only when the stored number is exactly 1.
    static bool ReadFlag(StoreKey key, const char *name) {
        return settings::FlagIsOn(ReadNumber(key, name));
    }

    // A text value of at most maxLength characters, read into a cleared buffer
    // of maxLength + 1 bytes and ended at its first zero byte; empty when absent.
    static std::string ReadText(StoreKey key, const char *name, std::size_t maxLength);

    static bool WriteText(StoreKey key, const char *name, std::string_view text) {
        return WriteText(key, name, text.data(), text.size());
    }

    // A zero-terminated text stored as bytes ("Command Line", "ProgramName",
    // the face names): sized with ValueSize, read with ReadBytes, ended at its
    // first zero byte; empty when absent.
    static std::string ReadTextBytes(StoreKey key, const char *name);
};

}  // namespace qf
