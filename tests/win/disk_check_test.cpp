// Files as other programs leave them: changed or removed while open, reloaded,
// UTF-8 without a byte-order mark, and read-only files.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "UiFixture.h"
#include "TestFiles.h"
#include "app/Frame.h"
#include "bars/StatusBar.h"
#include "document/DiskCheck.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"
#include "resources/ViewIds.h"

using namespace qftest;

namespace {

// The caption of the program's own questions.
constexpr char kQuestion[] = "Quillforge";

// What the test does to the open file before the check. With Untouched, no question may come.
enum class Change { Written, Deleted, Untouched };

}  // namespace

class DiskCheckTest : public UiTest {
protected:
    TempDir dir;

    // What the frame does when it becomes active again, without a switch.
    void Check() {
        // Posted and then pumped, so the check runs from the frame's message queue, as it does
        // when the frame's own loop handles it.
        PostMessageA(Frame(), qf::kCheckFileMessage, 0, 0);
        Pump();
    }

    // No question may come: were one shown, this short-lived driver closes
    // it and the test fails.
    void ExpectNoQuestion(int command = 0) {
        // The caption is the program's question caption, and the 400 ms limit keeps the wait
        // short. A nonzero command is run instead of the check; Wait returns true only if a box
        // appeared.
        DialogDriver unexpected(kQuestion, [](HWND box) { PressButton(box, IDNO); }, 400);
        if (command)
            Command(command);
        else
            Check();
        EXPECT_FALSE(unexpected.Wait()) << unexpected.Text();
    }

    std::string Field(int part) {
        char text[256] = {};
        // SB_GETTEXTA copies the part's text into the 256-byte buffer.
        SendMessageA(App().shell.statusBar, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
        return text;
    }
};

TEST_F(DiskCheckTest, ChangesMadeByAnotherProgramAreAskedAboutOnce) {
    const struct {
        const char *what;
        bool modified;
        Change change;
        int answer;  // to the reload question
    } cases[] = {
        {"unmodified, written, Yes", false, Change::Written, IDYES},
        {"unmodified, written, No", false, Change::Written, IDNO},
        {"modified, written, Yes", true, Change::Written, IDYES},
        {"modified, written, No", true, Change::Written, IDNO},
        {"unmodified, deleted", false, Change::Deleted, IDOK},
        {"modified, deleted", true, Change::Deleted, IDOK},
        {"unmodified, untouched", false, Change::Untouched, 0},
        {"modified, untouched", true, Change::Untouched, 0},
    };
    const std::string original = "one\r\n", outside = "one\r\noutside\r\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same name in every case, written afresh, so a deletion in an earlier case leaves
        // nothing behind.
        const std::string path = dir.File("hello.asm");
        WriteBytes(path, original);
        StartFrame(path);
        if (c.modified) {
            Type("x");
        }
        // Kept so that the No and deleted cases can show that the editor's text did not change.
        const std::string before = Text();
        if (c.change == Change::Written) WriteBytes(path, outside);
        if (c.change == Change::Deleted) {
            ASSERT_TRUE(DeleteFileA(path.c_str()));
        }

        if (c.change == Change::Untouched) {
            ExpectNoQuestion();
            EXPECT_EQ(Text(), before);
            EXPECT_EQ(App().document.modified, c.modified);
            continue;
        }
        // Captures the case by reference for its answer. The deleted cases answer IDOK because
        // their box is a notice, not a question.
        DialogDriver question(kQuestion, [&c](HWND box) { PressButton(box, c.answer); });
        Check();
        ASSERT_TRUE(question.Wait());
        // Every box names the path in double quotes.
        EXPECT_NE(question.Text().find("\"" + path + "\""), std::string::npos) << question.Text();
        if (c.change == Change::Written) {
            EXPECT_EQ(question.Text(), qf::ChangedOnDiskQuestion(path, c.modified));
        } else {
            EXPECT_EQ(question.Text(), qf::GoneFromDiskNotice(path));
        }
        // Yes reloads: the text comes from disk, with no undo history, no modified flag and a
        // plain title.
        if (c.answer == IDYES) {
            EXPECT_EQ(Text(), outside);
            EXPECT_FALSE(App().document.modified);
            EXPECT_EQ(Sci(SCI_CANUNDO), 0);
            EXPECT_EQ(Title(), "Quillforge - " + path);
        } else {
            // Any answer but Yes keeps the text and marks it modified, even when it was unmodified
            // before, since it no longer matches the file.
            EXPECT_EQ(Text(), before);
            EXPECT_TRUE(App().document.modified);
            EXPECT_EQ(Title(), "Quillforge - " + path + " *");
        }
        // The same change is never asked about twice.
        ExpectNoQuestion();
        if (c.change == Change::Deleted) {
            // Save writes the kept text back, without a question.
            ExpectNoQuestion(IDM_SAVE);
            // Saving a deleted file recreates it with the kept text.
            EXPECT_EQ(ReadBytes(path), before);
        }
    }
}

TEST_F(DiskCheckTest, SaveOntoAChangedFileAsksAndNoWritesNothing) {
    const std::string path = dir.File("save.asm");
    WriteBytes(path, "mine\r\n");
    StartFrame(path);
    Type("edit ");
    WriteBytes(path, "theirs, longer\r\n");

    DialogDriver no(kQuestion, [](HWND box) { PressButton(box, IDNO); });
    // Sent directly, so the question appears during this call and the driver answers it there.
    SendMessageA(Frame(), WM_COMMAND, IDM_SAVE, 0);
    ASSERT_TRUE(no.Wait());
    // No to saving over the change writes nothing and keeps the edits marked modified.
    EXPECT_EQ(no.Text(), qf::SaveOverChangeQuestion(path));
    EXPECT_EQ(ReadBytes(path), "theirs, longer\r\n");
    EXPECT_EQ(Text(), "edit mine\r\n");
    EXPECT_TRUE(App().document.modified);

    // Not asked again about the same change when the editor becomes active.
    ExpectNoQuestion();

    // No to the reload question answers a change: Save then writes without asking.
    WriteBytes(path, "theirs, longer still\r\n");
    {
        // This question is the reload question, which the check raises. Answering it No counts as
        // an answer to the change.
        DialogDriver keep(kQuestion, [](HWND box) { PressButton(box, IDNO); });
        Check();
        ASSERT_TRUE(keep.Wait());
    }
    ExpectNoQuestion(IDM_SAVE);
    // The save writes the editor's text over the newer file.
    EXPECT_EQ(ReadBytes(path), "edit mine\r\n");
    EXPECT_FALSE(App().document.modified);

    // Yes saves over a change.
    WriteBytes(path, "theirs again\r\n");
    // The caret stays after "edit ", so "more " lands there, giving "edit more mine\r\n".
    Type("more ");
    DialogDriver yes(kQuestion, [](HWND box) { PressButton(box, IDYES); });
    SendMessageA(Frame(), WM_COMMAND, IDM_SAVE, 0);
    ASSERT_TRUE(yes.Wait());
    Pump();
    EXPECT_EQ(ReadBytes(path), "edit more mine\r\n");
    ExpectNoQuestion();
}

// A reload that cannot read the file keeps the text, which then exists
// nowhere else: it is marked modified, so Exit asks about it.
TEST_F(DiskCheckTest, AFailedReloadKeepsTheTextMarkedModifiedAndExitAsks) {
    // Two ways to make the reload's read fail: a folder takes the file's name, or the file is held
    // open with no sharing.
    enum class Failure { FolderInItsPlace, HeldWithoutSharing };
    for (const Failure failure : {Failure::FolderInItsPlace, Failure::HeldWithoutSharing}) {
        SCOPED_TRACE(failure == Failure::FolderInItsPlace ? "folder" : "held");
        const std::string path = dir.File(failure == Failure::FolderInItsPlace ? "folder.asm" : "held.asm");
        WriteBytes(path, "mine\r\n");
        StartFrame(path);
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (failure == Failure::FolderInItsPlace) {
            ASSERT_TRUE(DeleteFileA(path.c_str()));
            ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
        } else {
            WriteBytes(path, "theirs, longer\r\n");
            // Share mode 0 refuses any other open of the file while this handle lives.
            holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        {
            // Yes to the reload, then the error box from the failed read, which names the path in
            // quotes.
            DialogDriver reload(kQuestion, [](HWND box) { PressButton(box, IDYES); });
            DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
            Check();
            ASSERT_TRUE(reload.Wait());
            ASSERT_TRUE(error.Wait());
            EXPECT_NE(error.Text().find("\"" + path + "\""), std::string::npos) << error.Text();
        }
        // Closed only once the reload has failed.
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        EXPECT_EQ(Text(), "mine\r\n");
        EXPECT_TRUE(App().document.modified);
        EXPECT_EQ(Title(), "Quillforge - " + path + " *");
        ExpectNoQuestion();  // the change is answered

        // Closing with modified text asks to save. Cancel keeps the frame open and the text
        // unchanged.
        DialogDriver ask(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDCANCEL); });
        SendMessageA(Frame(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(ask.Wait());
        EXPECT_FALSE(exited);
        EXPECT_EQ(Text(), "mine\r\n");
        DestroyFrame();
        // The folder is removed after the frame is gone.
        if (failure == Failure::FolderInItsPlace) RemoveDirectoryA(path.c_str());
    }
}

// Yes to the question before saving over another program's change writes
// the editor's text, on the first Save onto a changed file and on every later one.
TEST_F(DiskCheckTest, YesToSaveOverItWritesTheEditorsTextEachTime) {
    const std::string path = dir.File("again.asm");
    WriteBytes(path, "mine\r\n");
    StartFrame(path);
    const struct {
        const char *typed;  // nothing: Save of an unmodified document
        const char *theirs;
        const char *expected;
    } saves[] = {
        {"a ", "theirs one\r\n", "a mine\r\n"},
        {"b ", "theirs two, longer\r\n", "a b mine\r\n"},
        {"", "3\r\n", "a b mine\r\n"},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.theirs);
        // Each typed text lands at the caret, after the previous one: "a " then "b " gives "a b
        // mine\r\n".
        Type(save.typed);
        WriteBytes(path, save.theirs);
        DialogDriver yes(kQuestion, [](HWND box) { PressButton(box, IDYES); });
        Command(IDM_SAVE);
        ASSERT_TRUE(yes.Wait());
        EXPECT_EQ(yes.Text(), qf::SaveOverChangeQuestion(path));
        EXPECT_EQ(ReadBytes(path), save.expected);
        EXPECT_FALSE(App().document.modified);
        // After the answered Save, the check neither asks nor touches the file.
        ExpectNoQuestion();
        EXPECT_EQ(ReadBytes(path), save.expected);
    }
}

TEST_F(DiskCheckTest, SwitchingBackToTheEditorChecksTheFile) {
    const std::string path = dir.File("switch.asm");
    WriteBytes(path, "before\r\n");
    StartFrame(path);
    // A window of this process stands in for another program taking the foreground.
    HWND other = CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    Pump();
    // The write below must come while the editor is in the background.
    ASSERT_EQ(GetForegroundWindow(), other);
    WriteBytes(path, "after the switch\r\n");

    DialogDriver yes(kQuestion, [](HWND box) { PressButton(box, IDYES); });
    // Returning to the foreground runs the check, and Yes reloads the file.
    SetForegroundWindow(Frame());
    Pump();
    ASSERT_TRUE(yes.Wait());
    Pump();
    EXPECT_EQ(Text(), "after the switch\r\n");
    EXPECT_FALSE(App().document.modified);
    DestroyWindow(other);
}

TEST_F(DiskCheckTest, NoQuestionWhileAModalDialogIsOpenButOnceItCloses) {
    const std::string path = dir.File("modal.asm");
    WriteBytes(path, "before\r\n");
    StartFrame(path);
    WriteBytes(path, "changed meanwhile\r\n");

    HWND aboutBox = nullptr;
    bool questionWhileOpen = false;
    // This driver is expected to get the About dialog opened by IDM_ABOUT. It records the dialog
    // for the second driver.
    DialogDriver about("", [&](HWND dialog) {
        aboutBox = dialog;
        // The check runs now, in the dialog's own loop; it must hold back.
        SendMessageA(qf::App().shell.mainWindow, qf::kCheckFileMessage, 0, 0);
        // "#32770" is the window class of message boxes; it looks for a question open at that
        // moment.
        questionWhileOpen = FindWindowA("#32770", kQuestion) != nullptr;
        // Posted, so the About dialog closes after this handler returns.
        PostMessageA(dialog, WM_COMMAND, IDC_ABOUT_OK, 0);
    });
    bool aboutStillOpen = true;
    DialogDriver question(kQuestion, [&](HWND box) {
        // Records whether the About dialog still existed when the question came.
        aboutStillOpen = aboutBox != nullptr && IsWindow(aboutBox);
        PressButton(box, IDNO);
    });
    Command(IDM_ABOUT);
    ASSERT_TRUE(about.Wait());
    // The held-back check runs once the About dialog is gone.
    Pump();
    ASSERT_TRUE(question.Wait());
    EXPECT_FALSE(questionWhileOpen);
    EXPECT_FALSE(aboutStillOpen);
    EXPECT_TRUE(App().document.modified);
}

TEST_F(DiskCheckTest, TheCheckLooksOnlyAtTheListingNeverAtTheContent) {
    const std::string path = dir.File("big.asm");
    WriteBytes(path, "small\r\n");
    StartFrame(path);
    // 8 << 20 makes an 8,388,608-byte file, much larger than the editor's text.
    WriteBytes(path, std::string(8 << 20, 'x'));
    // Held without any sharing: a read of it would fail and say so.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    DialogDriver no(kQuestion, [](HWND box) { PressButton(box, IDNO); });
    Check();
    ASSERT_TRUE(no.Wait());
    CloseHandle(holder);
    // The question is the unmodified variant, and No leaves the text as it was.
    EXPECT_EQ(no.Text(), qf::ChangedOnDiskQuestion(path, false));
    EXPECT_EQ(Text(), "small\r\n");
}

TEST_F(DiskCheckTest, ReloadReadsTheFileAgainKeepingThePlace) {
    // WM_INITMENU lets the frame set its menu states. With no file open, Reload is grey.
    SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0);
    EXPECT_TRUE(Grey(IDM_RELOAD));

    // Builds numbered lines; for example, lines(2, "a") gives "a0\r\na1\r\n".
    const auto lines = [](int count, const char *word) {
        std::string text;
        for (int i = 0; i < count; ++i) text += word + std::to_string(i) + "\r\n";
        return text;
    };
    const std::string path = dir.File("reload.asm");
    WriteBytes(path, lines(200, "a"));
    StartFrame(path);
    SendMessageA(Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(App().shell.menu), 0);
    EXPECT_FALSE(Grey(IDM_RELOAD));
    Sci(SCI_GOTOLINE, 120);
    Sci(SCI_SETFIRSTVISIBLELINE, 100);

    WriteBytes(path, lines(210, "b"));
    // An unmodified document reloads without a question. With 210 lines, both positions still
    // exist.
    ExpectNoQuestion(IDM_RELOAD);
    EXPECT_EQ(Text(), lines(210, "b"));
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), 120);
    EXPECT_EQ(Sci(SCI_GETFIRSTVISIBLELINE), 100);
    EXPECT_EQ(Sci(SCI_CANUNDO), 0);
    EXPECT_EQ(Title(), "Quillforge - " + path);

    // Modified: asked first; No keeps the text.
    Type("z");
    WriteBytes(path, lines(30, "c"));
    {
        DialogDriver no(kQuestion, [](HWND box) { PressButton(box, IDNO); });
        Command(IDM_RELOAD);
        ASSERT_TRUE(no.Wait());
        EXPECT_EQ(no.Text(), qf::ReloadModifiedQuestion(path));
    }
    EXPECT_TRUE(App().document.modified);
    EXPECT_NE(Text(), lines(30, "c"));
    // Yes reloads; the caret's line is clamped to the shorter file.
    DialogDriver yes(kQuestion, [](HWND box) { PressButton(box, IDYES); });
    Command(IDM_RELOAD);
    ASSERT_TRUE(yes.Wait());
    Pump();
    EXPECT_EQ(Text(), lines(30, "c"));
    EXPECT_EQ(Sci(SCI_LINEFROMPOSITION, Sci(SCI_GETCURRENTPOS)), 30);
    EXPECT_FALSE(App().document.modified);
}

TEST_F(DiskCheckTest, Utf8WithoutAMarkOpensAsUtf8AndSavesByteForByte) {
    const std::string small = "; h\xC3\xA9llo \xE2\x80\x93 \xE2\x80\x9Cquotes\xE2\x80\x9D\r\n";
    // A file read in pieces, with a sequence split where the first piece ends
    // and another near the end.
    const std::size_t piece = 4u << 20;
    // With piece = 4,194,304, this puts 4,194,303 'a' bytes first, so the two-byte sequence sits
    // at offsets 4,194,303 and 4,194,304, straddling the end of the first piece.
    std::string big(piece - 1, 'a');
    big += "\xC3\xA9" + std::string(1000, 'b') + "\xE2\x80\x9C\r\n";
    // A trailing byte that starts no valid sequence makes the whole file invalid UTF-8, so it must
    // open as ANSI.
    const std::string bigInvalid = big + "\xE9";
    const struct {
        const char *name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"accents.asm", small, true},
        {"ascii.asm", "mov eax, 1\r\n", false},
        {"ansi.asm", "; h\xE9llo\r\n", false},
        {"big.asm", big, true},
        {"big-invalid.asm", bigInvalid, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        StartFrame(path);
        // The status bar must be shown for the encoding field to be read.
        if (!App().view.statusBarVisible) Command(IDM_STATUSBAR);
        EXPECT_EQ(Checked(IDM_ENC_UTF8_NOBOM), c.utf8);
        EXPECT_EQ(Checked(IDM_ENC_ANSI), !c.utf8);
        EXPECT_FALSE(Checked(IDM_ENC_UTF8));
        EXPECT_EQ(Sci(SCI_GETCODEPAGE), c.utf8 ? SC_CP_UTF8 : 0);
        EXPECT_EQ(Field(qf::kStatusPartEncoding), c.utf8 ? "UTF-8 without BOM" : "ANSI");
        EXPECT_FALSE(App().document.modified);
        EXPECT_TRUE(Text() == c.bytes);
        // An edit undone by a delete, then a save that must write the original bytes exactly.
        Type(" ");
        Sci(SCI_DELETEBACK);
        Command(IDM_SAVE);
        EXPECT_TRUE(ReadBytes(path) == c.bytes);
    }

    // The menu item switches an ANSI document to UTF-8 without the mark; the
    // UTF-8 item keeps its meaning, with the mark.
    const std::string path = dir.File("switch.asm");
    // A valid UTF-8 sequence followed by a stray high byte makes the file open as ANSI.
    WriteBytes(path, "; caf\xC3\xA9 \xE9\r\n");
    StartFrame(path);
    ASSERT_TRUE(Checked(IDM_ENC_ANSI));
    // The switch changes the code page and marks the document modified, but the save writes the
    // same bytes.
    Command(IDM_ENC_UTF8_NOBOM);
    EXPECT_TRUE(Checked(IDM_ENC_UTF8_NOBOM));
    EXPECT_FALSE(Checked(IDM_ENC_ANSI));
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Sci(SCI_GETCODEPAGE), SC_CP_UTF8);
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), "; caf\xC3\xA9 \xE9\r\n");
    Command(IDM_ENC_UTF8);
    EXPECT_TRUE(Checked(IDM_ENC_UTF8));
    EXPECT_FALSE(Checked(IDM_ENC_UTF8_NOBOM));
    Command(IDM_SAVE);
    // The UTF-8 item puts the byte-order mark in front of the unchanged bytes.
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF; caf\xC3\xA9 \xE9\r\n");
}

TEST_F(DiskCheckTest, AReadOnlyFileSaysSoInTheTitleAndOffersAnotherName) {
    const std::string path = dir.File("locked.asm");
    WriteBytes(path, "original\r\n");
    // Refused by the attribute, which the save checks itself (a privileged
    // process may write past it).
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    StartFrame(path);
    EXPECT_EQ(Title(), "Quillforge - " + path + " [read-only]");
    Type("changed ");
    EXPECT_EQ(Title(), "Quillforge - " + path + " [read-only] *");

    {
        // The save asks in an "Error" box. No writes nothing and keeps the path and the modified
        // flag.
        DialogDriver no("Error", [](HWND box) { PressButton(box, IDNO); });
        SendMessageA(Frame(), WM_COMMAND, IDM_SAVE, 0);
        ASSERT_TRUE(no.Wait());
        EXPECT_EQ(no.Text(), qf::ReadOnlySaveQuestion(path));
    }
    Pump();
    EXPECT_EQ(ReadBytes(path), "original\r\n");
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(App().document.filePath, path);

    const std::string other = dir.File("copy.asm");
    // Yes opens Save As, where the driver picks copy.asm. The copy gets the text, and the
    // read-only file stays as it was.
    DialogDriver yes("Error", [](HWND box) { PressButton(box, IDYES); });
    DialogDriver saveAs("Save As", [other](HWND dialog) { ChooseFileInDialog(dialog, other); });
    SendMessageA(Frame(), WM_COMMAND, IDM_SAVE, 0);
    ASSERT_TRUE(yes.Wait());
    ASSERT_TRUE(saveAs.Wait());
    Pump();
    EXPECT_EQ(ReadBytes(other), "changed original\r\n");
    EXPECT_EQ(ReadBytes(path), "original\r\n");
    EXPECT_EQ(App().document.filePath, other);
    EXPECT_FALSE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge - " + other);

    // The attribute taken off by another program: the title follows.
    ASSERT_TRUE(SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_READONLY));
    // The check raises no question for an attribute change alone, but it updates the title's
    // read-only mark.
    ExpectNoQuestion();
    EXPECT_EQ(Title(), "Quillforge - " + other + " [read-only]");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
}
