// The "Open with" registry writer: the application entry, the extensions' open-with lists, and the record of what was added.
#include "language/OpenWith.h"

#include <windows.h>
#include <shlobj.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "language/ExtensionLists.h"

namespace qf {
namespace {

// Bits of an extension's record value: which of its keys the program created.
enum : DWORD {
    kCreatedExtensionKey = 1,  // .ext
    kCreatedListKey = 2,       // .ext\OpenWithList
    kCreatedProgramKey = 4,    // .ext\OpenWithList\<program>
};

constexpr char kRecordProgram[] = "Program";                 // the program's file name, as registered
constexpr char kRecordProgramCreated[] = "ProgramCreated";  // 1: Applications\<program> is ours
constexpr char kRecordParentsCreated[] = "ParentsCreated";  // kCreated*Parent bits

// Bits of the parents' record value: shared keys above the entries that did not
// exist until the program made an entry below them.
enum : DWORD {
    kCreatedClassesParent = 1,       // Software\Classes
    kCreatedApplicationsParent = 2,  // Software\Classes\Applications
};

struct Record {
    std::string program;  // empty when nothing is registered
    bool programCreated = false;
    std::map<std::string, DWORD> extensions;  // "asm" -> kCreated* bits
    DWORD parentsCreated = 0;                 // kCreated*Parent bits
};

std::string ApplicationsPath() { return std::string(kUserClassesPath) + "\\Applications"; }
std::string ClassesPath(const std::string &relative) { return std::string(kUserClassesPath) + "\\" + relative; }
std::string ApplicationPath(const std::string &program) { return ClassesPath("Applications\\" + program); }
std::string ExtensionPath(const std::string &extension) { return ClassesPath("." + extension); }
std::string ListPath(const std::string &extension) { return ExtensionPath(extension) + "\\OpenWithList"; }

std::string LowerAscii(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Creates the key; created tells whether it was new.
RegistryKey CreateKey(const std::string &path, bool &created) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS) {
        created = false;
        return {};
    }
    created = disposition == REG_CREATED_NEW_KEY;
    return RegistryKey(key);
}

bool KeyExists(const std::string &path) {
    return static_cast<bool>(RegistryKey::OpenForReading(HKEY_CURRENT_USER, path.c_str()));
}

// Deletes the key only when it holds no sub-key and no value: anything put
// there by someone else keeps it alive.
void DeleteIfEmpty(const std::string &path) {
    {
        const RegistryKey key = RegistryKey::OpenForReading(HKEY_CURRENT_USER, path.c_str());
        if (!key) return;
        DWORD subKeys = 0, values = 0;
        if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            subKeys != 0 || values != 0) {
            return;
        }
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

// The record as stored. Names that could not have been written by the
// program (garbage put into the registry) are dropped, never used as paths.
Record ReadRecord() {
    Record record;
    const RegistryKey key = RegistryKey::OpenForReading(HKEY_CURRENT_USER, kOpenWithRecordPath);
    if (!key) return record;
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        DWORD nameLength = sizeof(name);
        DWORD type = 0;
        BYTE data[520] = {};
        DWORD dataSize = sizeof(data) - 1;
        const LONG result =
            RegEnumValueA(key.get(), index, name, &nameLength, nullptr, &type, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        const std::string valueName(name, nameLength);
        if (valueName == kRecordProgram && type == REG_SZ) {
            std::string program(reinterpret_cast<const char *>(data), dataSize);
            program = program.substr(0, program.find('\0'));
            if (IsPlainProgramFileName(program)) record.program = program;
        } else if (valueName == kRecordProgramCreated && type == REG_DWORD && dataSize == 4) {
            record.programCreated = *reinterpret_cast<const DWORD *>(data) == 1;
        } else if (valueName == kRecordParentsCreated && type == REG_DWORD && dataSize == 4) {
            record.parentsCreated =
                *reinterpret_cast<const DWORD *>(data) & (kCreatedClassesParent | kCreatedApplicationsParent);
        } else if (valueName.size() > 1 && valueName[0] == '.' && type == REG_DWORD && dataSize == 4) {
            const std::string extension = valueName.substr(1);
            if (IsPlainExtension(extension)) {
                record.extensions[LowerAscii(extension)] = *reinterpret_cast<const DWORD *>(data);
            }
        }
    }
    return record;
}

bool WriteRecordNumber(const char *name, DWORD value) {
    const RegistryKey key = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, kOpenWithRecordPath);
    return key && RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                 sizeof(value)) == ERROR_SUCCESS;
}

bool WriteRecordText(const char *name, const std::string &text) {
    const RegistryKey key = RegistryKey::OpenOrCreate(HKEY_CURRENT_USER, kOpenWithRecordPath);
    return key && RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

void DeleteRecordValue(const std::string &name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kOpenWithRecordPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    const RegistryKey owner(key);
    RegDeleteValueA(owner.get(), name.c_str());
}

// Notes in the record which of the shared parents the program is about to
// create: those that do not exist yet. Called before the entry below them is made.
bool NoteParentsToCreate(Record &record, DWORD parents) {
    DWORD added = 0;
    if ((parents & kCreatedClassesParent) && !KeyExists(kUserClassesPath)) added |= kCreatedClassesParent;
    if ((parents & kCreatedApplicationsParent) && !KeyExists(ApplicationsPath())) added |= kCreatedApplicationsParent;
    if ((record.parentsCreated | added) == record.parentsCreated) return true;
    record.parentsCreated |= added;
    return WriteRecordNumber(kRecordParentsCreated, record.parentsCreated);
}

// Takes away the shared parents the program created, when they are empty
// again; a parent that holds anything of someone else's stays.
void RemoveCreatedParents(const Record &record) {
    if (record.parentsCreated & kCreatedApplicationsParent) DeleteIfEmpty(ApplicationsPath());
    if (record.parentsCreated & kCreatedClassesParent) DeleteIfEmpty(kUserClassesPath);
    DeleteRecordValue(kRecordParentsCreated);
}

// Takes away what the program added for one extension, innermost key first.
void RemoveExtension(const std::string &program, const std::string &extension, DWORD created) {
    if (!program.empty() && (created & kCreatedProgramKey)) DeleteIfEmpty(ListPath(extension) + "\\" + program);
    if (created & kCreatedListKey) DeleteIfEmpty(ListPath(extension));
    if (created & kCreatedExtensionKey) DeleteIfEmpty(ExtensionPath(extension));
    DeleteRecordValue("." + extension);
}

// Adds the program to the extension's open-with list and records which keys
// were new. Returns false when the entry could not be made.
bool AddExtension(Record &record, const std::string &program, const std::string &extension) {
    if (!NoteParentsToCreate(record, kCreatedClassesParent)) return false;
    DWORD created = 0;
    bool isNew = false;
    const RegistryKey extensionKey = CreateKey(ExtensionPath(extension), isNew);
    if (!extensionKey) return false;
    if (isNew) created |= kCreatedExtensionKey;
    const RegistryKey listKey = CreateKey(ListPath(extension), isNew);
    if (listKey && isNew) created |= kCreatedListKey;
    const RegistryKey programKey = listKey ? CreateKey(ListPath(extension) + "\\" + program, isNew) : RegistryKey();
    if (programKey && isNew) created |= kCreatedProgramKey;
    // Recorded even on failure, so that whatever was created is taken away again.
    const bool recorded = WriteRecordNumber(("." + extension).c_str(), created);
    return static_cast<bool>(programKey) && recorded;
}

// The application entry: the program's open command under
// Applications\<program>. An entry that existed before (the shell makes one
// when the user picks the program by hand) is left as it is.
bool AddApplication(Record &record, const std::string &programPath, const std::string &program) {
    if (record.program.empty()) {
        if (KeyExists(ApplicationPath(program))) {
            record.programCreated = false;
        } else {
            if (!NoteParentsToCreate(record, kCreatedClassesParent | kCreatedApplicationsParent)) return false;
            bool isNew = false;
            const RegistryKey key = CreateKey(ApplicationPath(program), isNew);
            if (!key) return false;
            record.programCreated = isNew;
        }
        record.program = program;
        if (!WriteRecordText(kRecordProgram, program) ||
            !WriteRecordNumber(kRecordProgramCreated, record.programCreated ? 1 : 0)) {
            return false;
        }
    }
    if (!record.programCreated) return true;
    // Written each time, so a program that moved is found at its new place.
    bool isNew = false;
    const RegistryKey command = CreateKey(ApplicationPath(program) + "\\shell\\open\\command", isNew);
    const std::string text = OpenWithCommand(programPath);
    return command && RegSetValueExA(command.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                     static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// Takes away the application entry the program made: its open command, then
// each of its keys that is empty after that. Anything someone else put there
// keeps the keys holding it.
void RemoveApplication(const Record &record) {
    if (record.programCreated && IsPlainProgramFileName(record.program)) {
        const std::string application = ApplicationPath(record.program);
        const std::string command = application + "\\shell\\open\\command";
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, command.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            const RegistryKey owner(key);
            RegDeleteValueA(owner.get(), nullptr);
        }
        DeleteIfEmpty(command);
        DeleteIfEmpty(application + "\\shell\\open");
        DeleteIfEmpty(application + "\\shell");
        DeleteIfEmpty(application);
    }
    DeleteRecordValue(kRecordProgram);
    DeleteRecordValue(kRecordProgramCreated);
}

std::string ProgramPath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return std::string(path.data(), length);
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace

bool SyncOpenWith(bool on, const ExtensionListTexts &lists) {
    Record record = ReadRecord();
    const std::string programPath = ProgramPath();
    const std::string program(FileNameOf(programPath));
    const bool programUsable = !programPath.empty() && IsPlainProgramFileName(program);
    const std::vector<std::string> wanted = on && programUsable ? OpenWithExtensions(lists)
                                                                : std::vector<std::string>();
    const std::set<std::string> wantedSet(wanted.begin(), wanted.end());
    bool changed = false;

    // A renamed program registers afresh under its new name.
    const bool sameProgram = !record.program.empty() && LowerAscii(record.program) == LowerAscii(program);
    const bool dropAll = wanted.empty() || (!record.program.empty() && !sameProgram);
    for (const auto &[extension, created] : record.extensions) {
        if (dropAll || wantedSet.count(extension) == 0) {
            RemoveExtension(record.program, extension, created);
            changed = true;
        }
    }
    if (dropAll) {
        if (!record.program.empty()) changed = true;
        RemoveApplication(record);
        RemoveCreatedParents(record);
        record = Record{};
        // An emptied record leaves no key of the program's behind.
        DeleteIfEmpty(kOpenWithRecordPath);
    }

    bool ok = !on || programUsable;
    if (!wanted.empty()) {
        ok = AddApplication(record, programPath, program) && ok;
        for (const std::string &extension : wanted) {
            if (record.extensions.count(extension) != 0) continue;
            ok = AddExtension(record, program, extension) && ok;
        }
        changed = true;
    }
    if (changed) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return ok;
}

}  // namespace qf
