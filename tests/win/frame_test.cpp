// The frame: start-up, close, drop, and the end-to-end run of the real exe.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>

#include "UiFixture.h"
#include "TestFiles.h"
#include "app/Frame.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"

using namespace qftest;

// FrameTest adds nothing to UiTest; each test drives the fixture's frame through its helpers and
// reads the fixture's exited and exitCode after a close.
class FrameTest : public UiTest {};

TEST_F(FrameTest, StartsUntitledAtTheFixedPlaceAndSize) {
    EXPECT_EQ(Title(), "Quillforge");
    char className[64] = {};
    GetClassNameA(Frame(), className, sizeof(className));
    EXPECT_STREQ(className, "Quillforge");
    RECT frame;
    GetWindowRect(Frame(), &frame);
    // A first start stands the window centred by its client area.
    RECT frameClient;
    GetClientRect(Frame(), &frameClient);
    // The frame's left edge is half the screen width minus half the client width. For example, a
    // 1920-pixel screen and an 880-pixel client give 960 - 440 = 520.
    EXPECT_EQ(frame.left, GetSystemMetrics(SM_CXSCREEN) / 2 - frameClient.right / 2);
    EXPECT_EQ(frame.top, GetSystemMetrics(SM_CYSCREEN) / 2 - frameClient.bottom / 2);
    // GetWindowRect includes the borders and caption, so the fixed 900 by 755 is the outer size
    // and the client area is smaller.
    EXPECT_EQ(frame.right - frame.left, 900);
    EXPECT_EQ(frame.bottom - frame.top, 755);
    // A fresh start has no text, code page 0, Language Off and ANSI checked, the Windows line-end
    // command greyed and the Unix one not.
    EXPECT_EQ(Sci(SCI_GETLENGTH), 0);
    EXPECT_EQ(Sci(SCI_GETCODEPAGE), 0);
    EXPECT_TRUE(Checked(IDM_LANG_OFF));
    EXPECT_TRUE(Checked(IDM_ENC_ANSI));
    EXPECT_TRUE(Grey(IDM_EOL_WINDOWS));
    EXPECT_FALSE(Grey(IDM_EOL_UNIX));
    EXPECT_NE(GetClassLongPtrA(Frame(), GCLP_HICON), 0);
    // The editor fills the client area while no bar is shown.
    App().view.statusBarVisible = App().view.toolbarVisible = false;
    // The WM_SIZE sent here carries zero width and height, so the editor only fills the client
    // area if the frame lays it out from the real client rectangle.
    SendMessageA(Frame(), WM_SIZE, 0, 0);
    RECT client, editor;
    GetClientRect(Frame(), &client);
    GetWindowRect(Editor(), &editor);
    // Only the editor's size is compared with the client's, because the two rectangles are in
    // different coordinates: screen for the editor, client for the frame.
    EXPECT_EQ(editor.right - editor.left, client.right);
    EXPECT_EQ(editor.bottom - editor.top, client.bottom);
}

// An unmodified document closes without a question, and the fixture records the exit and its code.
TEST_F(FrameTest, CloseWithoutChangesEndsWithCodeZero) {
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(exited);
    EXPECT_EQ(exitCode, 0u);
}

TEST_F(FrameTest, CloseWithChangesAndCancelKeepsEverything) {
    Type("mov eax, 1");
    ASSERT_EQ(Title(), "Quillforge *");
    // The driver is set up before WM_CLOSE is sent, because SendMessageA returns only after the
    // frame's modal question has been answered.
    DialogDriver question("Text is Changed", [](HWND box) { PressButton(box, IDCANCEL); });
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    // Wait fails the test if no box with that caption appeared. Without it, a close that never
    // asked would pass the later checks by accident.
    ASSERT_TRUE(question.Wait());
    EXPECT_EQ(question.Text(), "Do you want to save the current file ?");
    // Cancel must leave every part of the state as it was: the program running, the text, the
    // modified flag and the starred title.
    EXPECT_FALSE(exited);
    EXPECT_EQ(Text(), "mov eax, 1");
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge *");
}

TEST_F(FrameTest, ExitCommandAnsweredNoEndsTheProgram) {
    Type("x");
    DialogDriver question("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
    // IDM_EXIT goes through the same save question as WM_CLOSE, and No discards the edit and exits
    // with code 0.
    Command(IDM_EXIT);
    ASSERT_TRUE(question.Wait());
    EXPECT_TRUE(exited);
    EXPECT_EQ(exitCode, 0u);
}


TEST_F(FrameTest, DroppingSeveralFilesOpensOnlyTheFirst) {
    TempDir dir;
    WriteBytes(dir.File("first.asm"), "first\r\n");
    WriteBytes(dir.File("second.asm"), "second\r\n");
    // MakeDrop builds a drop handle holding both paths in order, and the frame receives it as the
    // WM_DROPFILES wParam.
    SendMessageA(Frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dir.File("first.asm"), dir.File("second.asm")})), 0);
    // Pump handles whatever the drop left queued before the results are read.
    Pump();
    EXPECT_EQ(Text(), "first\r\n");
    EXPECT_EQ(App().document.filePath, dir.File("first.asm"));
    EXPECT_EQ(Title(), "Quillforge - " + dir.File("first.asm"));
    // A file just loaded counts as unmodified, so its title has no star.
    EXPECT_FALSE(App().document.modified);
}

// The caption is worked out from the document's state in the window's
// refresh, whichever step changed that state.
TEST_F(FrameTest, TheTitleShowsTheDocumentsNameReadOnlyAndModifiedState) {
    // Each case sets the three document fields directly. The title is built from them as " - path"
    // when there is a path, then " [read-only]" only when there is a path, then " *" when
    // modified. So the third case, read-only with no path, shows the bare name.
    const struct {
        const char *path;
        bool readOnly;
        bool modified;
        const char *title;
    } cases[] = {
        {"", false, false, "Quillforge"},
        {"", false, true, "Quillforge *"},
        {"", true, false, "Quillforge"},
        {"C:\\src\\two words.asm", false, false, "Quillforge - C:\\src\\two words.asm"},
        {"C:\\src\\two words.asm", false, true, "Quillforge - C:\\src\\two words.asm *"},
        {"C:\\src\\locked.asm", true, false, "Quillforge - C:\\src\\locked.asm [read-only]"},
        {"C:\\src\\locked.asm", true, true, "Quillforge - C:\\src\\locked.asm [read-only] *"},
        // Any character a name can hold, beyond the ANSI code page.
        {"C:\\\xCE\xB1\xE2\x82\xAC\\\xE6\x97\xA5.asm", false, true,
         "Quillforge - C:\\\xCE\xB1\xE2\x82\xAC\\\xE6\x97\xA5.asm *"},
    };
    for (const auto &c : cases) {
        App().document.filePath = c.path;
        App().document.readOnly = c.readOnly;
        App().document.modified = c.modified;
        qf::RefreshWindow();
        // Streaming the path names the failing case in the test output.
        EXPECT_EQ(Title(), c.title) << c.path;
    }
}

namespace {

// Whether the document was marked modified at any of the editor's change
// notices, seen right after the frame handled each one.
WNDPROC gFrameProc = nullptr;
// Counting the notices proves the action really went through the editor. Without it, a false
// gSeenModified would prove nothing.
int gChangeNotices = 0;
// gSeenModified stays true once set, so a modified mark that was set and then cleared within one
// action is still caught.
bool gSeenModified = false;

LRESULT CALLBACK WatchingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The original procedure runs first, so the flag is read after the frame has handled the
    // notice.
    const LRESULT result = CallWindowProcA(gFrameProc, window, message, wParam, lParam);
    // For WM_NOTIFY, lParam points to an NMHDR, whose code tells an editor change notice apart
    // from other notifications.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR *>(lParam)->code == SCN_MODIFIED) {
        ++gChangeNotices;
        gSeenModified = gSeenModified || qf::App().document.modified;
    }
    return result;
}

}  // namespace

// Loading a file, reloading it and New replace the text: that is no edit, so
// the document is never marked modified on the way, not even for a moment.
TEST_F(FrameTest, ReplacingTheTextNeverMarksTheDocumentModifiedOnTheWay) {
    TempDir dir;
    const std::string plain = dir.File("plain.asm"), marked = dir.File("marked.asm");
    WriteBytes(plain, "mov eax, 1\r\n");
    WriteBytes(marked, "\xEF\xBB\xBFmov eax, \xC3\xA9\r\n");
    const struct {
        const char *name;
        std::function<void()> action;
    } cases[] = {
        {"open", [&] { qf::OpenFileAtPath(plain, qf::FileOrigin::Chosen); }},
        {"open a UTF-8 file", [&] { qf::OpenFileAtPath(marked, qf::FileOrigin::Chosen); }},
        {"reload", [&] { Command(IDM_RELOAD); }},
        {"new", [&] { Command(IDM_NEW); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from plain.asm freshly opened and unmodified, so Reload has a file to
        // reload and New has a clean document to replace.
        qf::OpenFileAtPath(plain, qf::FileOrigin::Chosen);
        Pump();
        ASSERT_FALSE(App().document.modified);
        gChangeNotices = 0;
        gSeenModified = false;
        // The watcher is installed only after the setup open, so that open's notices are not
        // counted. SetWindowLongPtrA returns the previous procedure, which the watcher forwards
        // to.
        gFrameProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingFrameProc)));
        ASSERT_NE(gFrameProc, nullptr);
        c.action();
        Pump();
        // The frame's own procedure is put back before the next case and before the fixture tears
        // the frame down.
        SetWindowLongPtrA(Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gFrameProc));
        EXPECT_GT(gChangeNotices, 0);
        EXPECT_FALSE(gSeenModified);
        EXPECT_FALSE(App().document.modified);
    }
}

// The real program as a separate process: a file argument, its window, its
// text, and a clean exit with code 0 on WM_CLOSE.
TEST(EndToEnd, OpensTheArgumentAndClosesWithCodeZero) {
    TempDir dir;
    // The space in the file name checks that the argument reaches the program as one quoted path.
    const std::string file = dir.File("hello world.asm");
    const std::string content = "; hi\r\nmov eax, 1\r\n";
    WriteBytes(file, content);

    // Both the exe path and the file are quoted, so a space in either stays inside one argument.
    std::string commandLine = "\"" + ProgramExePath() + "\" \"" + file + "\"";
    // Brace-initialising with sizeof sets the first member, cb, as CreateProcessA requires, and
    // zeroes the rest.
    STARTUPINFOA startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command line, so it is given the string's writable buffer
    // rather than a literal.
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));

    struct Search {
        DWORD processId;
        HWND found;
    } search{process.dwProcessId, nullptr};
    // The program waits for input once its frame is up and its loop runs.
    ASSERT_EQ(WaitForInputIdle(process.hProcess, 20000), 0u) << "quillforge.exe did not reach its message loop in 20 s";
    {
        // EnumWindows visits top-level windows and passes Search through lParam. The callback
        // returns FALSE to stop at the first match.
        EnumWindows(
            [](HWND window, LPARAM lParam) -> BOOL {
                auto *s = reinterpret_cast<Search *>(lParam);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                char className[64] = {};
                GetClassNameA(window, className, sizeof(className));
                // The window must belong to the started process, have the frame's class and be
                // visible. Windows of the same process that fail any of these are skipped.
                if (owner == s->processId && std::string(className) == "Quillforge" && IsWindowVisible(window)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
    }
    ASSERT_NE(search.found, nullptr);
    char title[512] = {};
    GetWindowTextA(search.found, title, sizeof(title));
    EXPECT_EQ(std::string(title), "Quillforge - " + file);
    HWND editor = FindWindowExA(search.found, nullptr, "Scintilla", nullptr);
    ASSERT_NE(editor, nullptr);
    // WM_GETTEXTLENGTH must equal the file's 18 bytes (6 for "; hi\r\n" plus 12 for the mov line),
    // so the text was loaded with its CRLFs unchanged.
    EXPECT_EQ(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(content.size()));

    // Posting returns at once, so the 20 s wait on the process handle bounds how long the test can
    // hang.
    PostMessageA(search.found, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    // Presetting 1 keeps a failed GetExitCodeProcess from passing as exit code 0.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
