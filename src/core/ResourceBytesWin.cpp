// The bytes of one of the program's own resources.
#include "core/ResourceBytes.h"

#include "core/AppState.h"

namespace qf {

std::string LoadResourceBytes(int id, const char *type) {
    const HINSTANCE instance = App().shell.instance;
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), type);
    if (!found) return {};
    const auto *bytes = static_cast<const char *>(LockResource(LoadResource(instance, found)));
    return bytes ? std::string(bytes, SizeofResource(instance, found)) : std::string();
}

}  // namespace qf
