// File names with characters outside the ANSI code page, through every road
// a name takes into the program: the command line, a drop, the Open and
// Save As dialogs, the recent files (the menu and the stored values) and a
// reload after another program's change. Each file goes back to disk byte
// for byte, and the caption shows its name as it is.
#include <windows.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "UiFixture.h"
#include "app/Frame.h"
#include "core/WideText.h"
#include "document/FileCommands.h"
#include "document/RecentFiles.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsNames.h"

using namespace qftest;
namespace s = qf::settings;

namespace {

// The names, in UTF-8 (the program's own form for names).
struct Name {
    const char *what;
    const char *folder;  // made under the test's folder; may be empty
    const char *file;
};
const Name kNames[] = {
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82",  // Проект
     "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.asm"},                           // тест.asm
    {"Greek", "", "\xCE\xB1\xCE\xB2\xCE\xB3.asm"},                       // αβγ.asm
    {"CJK", "\xE9\xA1\xB9\xE7\x9B\xAE", "\xE4\xB8\xAD\xE6\x96\x87.c"},   // 项目\中文.c
    {"emoji outside the BMP", "", "\xF0\x9F\x98\x80 smile.asm"},         // 😀 smile.asm
    // U+FB01 fits the Western code page only through a best-fit mapping:
    // an ANSI road would open "file.asm" (made too, with other bytes).
    {"best-fit ligature", "", "\xEF\xAC\x81le.asm"},                     // ﬁle.asm
};

// Bytes that show the text is never converted on the way: ANSI é, a tab, a zero.
std::string ContentOf(const Name &name) {
    return std::string("; ") + name.what + "\r\n\tmov eax, 1 ; caf\xE9\r\n" + std::string(1, '\0') + "end\r\n";
}

std::string MenuItemText(HMENU menu, UINT position) {
    wchar_t text[1024] = {};
    GetMenuStringW(menu, position, text, static_cast<int>(std::size(text)), MF_BYPOSITION);
    return qf::Utf8(text);
}

}  // namespace

class UnicodePathsTest : public UiTest {
public:
    TempDir dir;

    // The file of this name, made with its content; and a decoy where a
    // best-fit ANSI form of the name would lead.
    std::string MakeFile(const Name &name) {
        std::string folder = dir.path();
        if (*name.folder) {
            folder += std::string("\\") + name.folder;
            CreateDirectoryW(qf::Wide(folder).c_str(), nullptr);
        }
        const std::string path = folder + "\\" + name.file;
        WriteBytes(path, ContentOf(name));
        WriteBytes(dir.File("file.asm"), "decoy\r\n");
        return path;
    }

    // The document is the file: its text, the caption, and a Save that puts
    // the edited text back byte for byte.
    void ExpectOpenAndSaveBack(const std::string &path, const std::string &content) {
        EXPECT_EQ(App().document.filePath, path);
        EXPECT_EQ(Text(), content);
        EXPECT_EQ(Title(), "Quillforge - " + path);
        Sci(SCI_DOCUMENTEND);
        Type("; saved");
        Command(IDM_SAVE);
        EXPECT_FALSE(App().document.modified);
        EXPECT_EQ(ReadBytes(path), content + "; saved");
        EXPECT_EQ(ReadBytes(dir.File("file.asm")), "decoy\r\n");
    }

    void Exit() {
        SendMessageA(Frame(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(exited);
        exited = false;
    }
};

TEST_F(UnicodePathsTest, TheCommandLineNamesAnyFile) {
    for (const Name &name : kNames) {
        SCOPED_TRACE(name.what);
        const std::string path = MakeFile(name);
        StartFrame("\"" + path + "\"");
        ExpectOpenAndSaveBack(path, ContentOf(name));
    }
}

TEST_F(UnicodePathsTest, ADroppedFileOpens) {
    for (const Name &name : kNames) {
        SCOPED_TRACE(name.what);
        const std::string path = MakeFile(name);
        SendMessageA(Frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({path})), 0);
        Pump();
        ExpectOpenAndSaveBack(path, ContentOf(name));
    }
}

TEST_F(UnicodePathsTest, TheOpenAndSaveAsDialogsTakeAnyName) {
    for (const Name &name : kNames) {
        SCOPED_TRACE(name.what);
        const std::string path = MakeFile(name);
        DialogDriver open("Open", [path](HWND dialog) { ChooseFileInDialog(dialog, path); });
        Command(IDM_OPEN);
        ASSERT_TRUE(open.Wait());
        ExpectOpenAndSaveBack(path, ContentOf(name));

        // Save As under the same name in another folder made for it.
        const std::string copyFolder = dir.File(*name.folder ? std::string("copy of ") + name.folder : "copy");
        CreateDirectoryW(qf::Wide(copyFolder).c_str(), nullptr);
        const std::string copy = copyFolder + "\\" + name.file;
        DialogDriver saveAs("Save As", [copy](HWND dialog) { ChooseFileInDialog(dialog, copy); });
        Command(IDM_SAVEAS);
        ASSERT_TRUE(saveAs.Wait());
        EXPECT_EQ(App().document.filePath, copy);
        EXPECT_EQ(ReadBytes(copy), ContentOf(name) + "; saved");
        EXPECT_EQ(Title(), "Quillforge - " + copy);
    }
}

// The list keeps the names whole: in the menu, in the stored values (the
// same REG_SZ values, which an ANSI reader reads in its code page) and when
// an entry is chosen after a restart.
TEST_F(UnicodePathsTest, RecentFilesKeepTheNamesWhole) {
    std::vector<std::string> paths;
    for (const Name &name : kNames) {
        paths.push_back(MakeFile(name));
        qf::OpenFileAtPath(paths.back(), qf::FileOrigin::Chosen);
    }
    SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0);
    const HMENU file = GetSubMenu(App().shell.menu, 0);
    HMENU recent = nullptr;
    for (int position = 0; position < GetMenuItemCount(file) && !recent; position++) recent = GetSubMenu(file, position);
    ASSERT_NE(recent, nullptr);
    for (std::size_t i = 0; i < paths.size(); i++) {
        const std::string &path = paths[paths.size() - 1 - i];
        EXPECT_EQ(MenuItemText(recent, static_cast<UINT>(i)), qf::RecentMenuText(i, path, "\xE2\x80\xA6")) << path;
    }
    Exit();

    for (std::size_t i = 0; i < paths.size(); i++) {
        const std::string &path = paths[paths.size() - 1 - i];
        wchar_t stored[1024] = {};
        DWORD size = sizeof stored, type = 0;
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, qf::Wide(s::kSettingsKeyPath).c_str(),
                               qf::Wide(s::kRecentFileValues[i]).c_str(), RRF_RT_ANY, &type, stored, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(qf::Utf8(stored), path);
        EXPECT_EQ(size, (qf::Wide(path).size() + 1) * sizeof(wchar_t));  // with its terminating zero
    }

    StartFrame();
    ASSERT_EQ(App().document.recentFiles.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); i++) {
        SCOPED_TRACE(paths[paths.size() - 1 - i]);
        const std::string path = App().document.recentFiles[i];
        EXPECT_EQ(path, paths[paths.size() - 1 - i]);
        Command(IDM_RECENT_FIRST + static_cast<int>(i));
        // Opening moves the entry to the top: the list is read again each time.
        EXPECT_EQ(App().document.filePath, path);
        EXPECT_EQ(Title(), "Quillforge - " + path);
        EXPECT_EQ(ReadBytes(path), Text());
        qf::NewDocument();
        App().document.recentFiles = std::vector<std::string>(paths.rbegin(), paths.rend());
    }
}

TEST_F(UnicodePathsTest, AChangeByAnotherProgramIsFoundAndReloaded) {
    for (const Name &name : kNames) {
        SCOPED_TRACE(name.what);
        const std::string path = MakeFile(name);
        qf::OpenFileAtPath(path, qf::FileOrigin::Chosen);
        const std::string outside = ContentOf(name) + "; changed outside\r\n";
        WriteBytes(path, outside);
        DialogDriver reload("Quillforge", [](HWND box) { PressButton(box, IDYES); });
        PostMessageA(Frame(), qf::kCheckFileMessage, 0, 0);
        Pump();
        ASSERT_TRUE(reload.Wait());
        EXPECT_NE(reload.Text().find("\"" + path + "\""), std::string::npos) << reload.Text();
        ExpectOpenAndSaveBack(path, outside);
    }
}

// A message naming the file shows its name whole.
TEST_F(UnicodePathsTest, MessagesNameTheFileWhole) {
    const Name &name = kNames[0];
    const std::string path = MakeFile(name);
    const std::string gone = dir.File(name.file);  // in no folder made: not there
    DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
    qf::OpenFileAtPath(gone, qf::FileOrigin::Chosen);
    ASSERT_TRUE(error.Wait());
    EXPECT_EQ(error.Text(), "Cannot open \"" + gone + "\":\nThe file is not there.");
}

// The real program as a separate process, given the name on its own command
// line (as the shell passes it, in UTF-16): it opens the file and shows the
// name in its caption.
TEST(UnicodeEndToEnd, TheProgramsOwnCommandLineNamesAnyFile) {
    TempDir dir;
    const Name &name = kNames[0];
    const std::string folder = dir.path() + "\\" + name.folder;
    CreateDirectoryW(qf::Wide(folder).c_str(), nullptr);
    const std::string file = folder + "\\" + name.file;
    WriteBytes(file, ContentOf(name));

    std::wstring commandLine = L"\"" + qf::Wide(ProgramExePath()) + L"\" \"" + qf::Wide(file) + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    struct Search {
        DWORD processId;
        HWND found;
    } search{process.dwProcessId, nullptr};
    ASSERT_EQ(WaitForInputIdle(process.hProcess, 20000), 0u) << "quillforge.exe did not reach its message loop in 20 s";
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto *s = reinterpret_cast<Search *>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[64] = {};
            GetClassNameA(window, className, sizeof(className));
            if (owner == s->processId && std::string(className) == "Quillforge" && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.found, nullptr);
    wchar_t title[1024] = {};
    InternalGetWindowText(search.found, title, static_cast<int>(std::size(title)));
    EXPECT_EQ(qf::Utf8(title), "Quillforge - " + file);
    HWND editor = FindWindowExA(search.found, nullptr, "Scintilla", nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(ContentOf(name).size()));

    PostMessageA(search.found, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
