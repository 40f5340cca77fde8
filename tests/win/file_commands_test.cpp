// New, Open, Save, Save As, the command-line file and the codec under Wine,
// with real files and the common dialogs driven as a user would.
#include <memory>

#include "UiFixture.h"
#include "TestFiles.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"

using namespace qftest;

class FileCommandsTest : public UiTest {
protected:
    TempDir dir;

    // Opens path through File > Open, answering the unsaved-changes question
    // with `answer` when it comes.
    void OpenThroughDialog(const std::string &path, int answer = IDNO) {
        std::unique_ptr<DialogDriver> question;
        if (App().document.modified)
            question = std::make_unique<DialogDriver>("Text is Changed", [answer](HWND box) { PressButton(box, answer); });
        DialogDriver open("Open", [path](HWND dialog) { ChooseFileInDialog(dialog, path); });
        Command(IDM_OPEN);
        if (question) EXPECT_TRUE(question->Wait());
        EXPECT_TRUE(open.Wait());
        Pump();
    }
};

TEST_F(FileCommandsTest, OpenChoosesTheLanguageLoadsAndNamesTheFile) {
    const std::string path = dir.File("Main.ASM");
    WriteBytes(path, "start:\n  mov eax, 1\n");
    Type("edited");
    OpenThroughDialog(path);
    EXPECT_EQ(Text(), "start:\n  mov eax, 1\n");
    EXPECT_EQ(Title(), "Quillforge - " + path);
    EXPECT_FALSE(App().document.modified);
    EXPECT_TRUE(Checked(IDM_LANG_ASM));
    EXPECT_EQ(Sci(SCI_GETLEXER), 34);
    EXPECT_EQ(App().document.openedFileName, "Main.ASM");
    // A UNIX file: shown as UNIX, and new lines follow it.
    EXPECT_TRUE(Grey(IDM_EOL_UNIX));
    EXPECT_EQ(Sci(SCI_GETEOLMODE), SC_EOL_LF);
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), 0);
}

TEST_F(FileCommandsTest, CancellingTheOpenDialogKeepsTheEditedText) {
    Type("kept");
    DialogDriver question("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
    DialogDriver open("Open", [](HWND dialog) { PressButton(dialog, IDCANCEL); });
    Command(IDM_OPEN);
    ASSERT_TRUE(question.Wait());
    ASSERT_TRUE(open.Wait());
    EXPECT_EQ(Text(), "kept");
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge *");
}

TEST_F(FileCommandsTest, NewAsksOnlyWhenModifiedAndCancelKeepsEverything) {
    const std::string path = dir.File("a.c");
    WriteBytes(path, "int x;\r\n");
    OpenThroughDialog(path);
    ASSERT_TRUE(Checked(IDM_LANG_C));
    Type("y");
    DialogDriver cancel("Text is Changed", [](HWND box) { PressButton(box, IDCANCEL); });
    Command(IDM_NEW);
    ASSERT_TRUE(cancel.Wait());
    EXPECT_EQ(Text(), "yint x;\r\n");
    EXPECT_EQ(App().document.filePath, path);

    DialogDriver no("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
    Command(IDM_NEW);
    ASSERT_TRUE(no.Wait());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Title(), "Quillforge");
    EXPECT_TRUE(App().document.filePath.empty());
    EXPECT_TRUE(Checked(IDM_LANG_OFF));
    EXPECT_FALSE(App().document.modified);
    Type("z");
    EXPECT_EQ(Title(), "Quillforge *");
}

TEST_F(FileCommandsTest, SaveWritesTheBytesAndClearsTheMark) {
    const std::string path = dir.File("a.asm");
    WriteBytes(path, "\xEF\xBB\xBFnop\r\n");
    OpenThroughDialog(path);
    Sci(SCI_DOCUMENTEND);
    Type("ret");
    EXPECT_EQ(Title(), "Quillforge - " + path + " *");
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFnop\r\nret");
    EXPECT_EQ(Title(), "Quillforge - " + path);
    EXPECT_FALSE(App().document.modified);
    // Saving again and again keeps exactly one mark.
    Command(IDM_SAVE);
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFnop\r\nret");
}

TEST_F(FileCommandsTest, SaveAsNamesTheNewFileAndKeepsTheLanguage) {
    Type("mov eax, 2");
    const std::string path = dir.File("new.asm");
    DialogDriver save("Save As", [path](HWND dialog) { ChooseFileInDialog(dialog, path); });
    Command(IDM_SAVEAS);
    ASSERT_TRUE(save.Wait());
    Pump();
    EXPECT_EQ(ReadBytes(path), "mov eax, 2");
    EXPECT_EQ(Title(), "Quillforge - " + path);
    EXPECT_FALSE(App().document.modified);
    EXPECT_TRUE(Checked(IDM_LANG_OFF));  // not chosen again from the new extension
    EXPECT_EQ(App().document.openedFileName, "new.asm");
}

TEST_F(FileCommandsTest, SaveOnAnUntitledDocumentAsksForAName) {
    Type("x");
    const std::string path = dir.File("named.txt");
    DialogDriver save("Save As", [path](HWND dialog) { ChooseFileInDialog(dialog, path); });
    Command(IDM_SAVE);
    ASSERT_TRUE(save.Wait());
    Pump();
    EXPECT_EQ(ReadBytes(path), "x");
    EXPECT_FALSE(App().document.modified);

    // Cancelled: nothing written, still modified.
    StartFrame();
    Type("y");
    DialogDriver cancel("Save As", [](HWND dialog) { PressButton(dialog, IDCANCEL); });
    Command(IDM_SAVE);
    ASSERT_TRUE(cancel.Wait());
    EXPECT_TRUE(App().document.modified);
}

TEST_F(FileCommandsTest, FailedSaveKeepsFileAndTextAndCancelsTheClose) {
    const std::string path = dir.File("locked.asm");
    WriteBytes(path, "original");
    OpenThroughDialog(path);
    Type("changed ");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);

    // A read-only file offers another name; No keeps everything.
    DialogDriver error("Error", [](HWND box) { PressButton(box, IDNO); });
    Command(IDM_SAVE);
    ASSERT_TRUE(error.Wait());
    EXPECT_NE(error.Text().find(path), std::string::npos) << error.Text();
    EXPECT_EQ(ReadBytes(path), "original");
    EXPECT_TRUE(App().document.modified);
    // The frame, active again, has found the attribute.
    EXPECT_EQ(Title(), "Quillforge - " + path + " [read-only] *");

    // Yes to the question, the save fails: the program keeps running.
    DialogDriver yes("Text is Changed", [](HWND box) { PressButton(box, IDYES); });
    DialogDriver error2("Error", [](HWND box) { PressButton(box, IDNO); });
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(yes.Wait());
    ASSERT_TRUE(error2.Wait());
    EXPECT_FALSE(exited);
    EXPECT_EQ(Text(), "changed original");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileCommandsTest, UnreadableFileLeavesTextNameAndStateUntouched) {
    const std::string good = dir.File("good.asm");
    WriteBytes(good, "good");
    OpenThroughDialog(good);
    Type("edited ");
    const std::string locked = dir.File("busy.c");
    WriteBytes(locked, "busy");
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    DialogDriver no("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
    DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
    qf::OpenDroppedFileName(locked);
    ASSERT_TRUE(no.Wait());
    ASSERT_TRUE(error.Wait());
    CloseHandle(holder);
    EXPECT_NE(error.Text().find(locked), std::string::npos);
    EXPECT_EQ(Text(), "edited good");
    EXPECT_EQ(App().document.filePath, good);
    EXPECT_TRUE(App().document.modified);
    EXPECT_TRUE(Checked(IDM_LANG_ASM));
    EXPECT_EQ(Title(), "Quillforge - " + good + " *");
}

TEST_F(FileCommandsTest, CommandLineNameWithBlanksAndQuotes) {
    const std::string path = dir.File("two words.asm");
    WriteBytes(path, "nop\r\n");
    StartFrame("\"" + path + "\"");
    EXPECT_EQ(Text(), "nop\r\n");
    EXPECT_EQ(Title(), "Quillforge - " + path);
    EXPECT_TRUE(Checked(IDM_LANG_ASM));
    EXPECT_FALSE(App().document.modified);
}

TEST_F(FileCommandsTest, CommandLineNameOfAMissingFileBecomesANewFile) {
    const std::string path = dir.File("later.asm");
    StartFrame(path);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Title(), "Quillforge - " + path);
    EXPECT_EQ(App().document.filePath, path);
    Type("new");
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(FileCommandsTest, NoByteIsDroppedOnLoadAndSave) {
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"zero.asm", std::string("a\0b\r\nc\0", 7)},
        {"ucs2le.asm", std::string("\xFF\xFE" "a\0\0\0b\0", 8)},
        {"ucs2be.asm", std::string("\xFE\xFF\0a\0\0\0b", 8)},
        {"utf8.asm", std::string("\xEF\xBB\xBFx\0y", 6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        StartFrame(path);
        Type(" ");
        Sci(SCI_UNDO);
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST_F(FileCommandsTest, AnsiByteUnderUtf8IsKeptAndMarked) {
    const std::string path = dir.File("e9.txt");
    WriteBytes(path, "caf\xE9");
    StartFrame(path);
    Command(IDM_ENC_UTF8);
    EXPECT_TRUE(App().document.modified);
    EXPECT_EQ(Title(), "Quillforge - " + path + " *");
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "caf\xE9");
}

// A loaded file leaves the editor room to grow: typing, and the text pointer
// a Save asks for (the gap moved to the end), keep the text where it was
// instead of copying it into a bigger buffer. Both the piecewise road of a
// big file and the whole-file road of a small one.
TEST_F(FileCommandsTest, TypingAfterALoadDoesNotMoveTheText) {
    for (const std::size_t size : {std::size_t{4096}, std::size_t{9u << 20}}) {
        SCOPED_TRACE(size);
        const std::string path = dir.File("room" + std::to_string(size) + ".asm");
        std::string bytes;
        while (bytes.size() < size) bytes += "\tmov\teax, [ebx+4]\r\n";
        WriteBytes(path, bytes);
        StartFrame(path);
        ASSERT_EQ(static_cast<std::size_t>(Sci(SCI_GETLENGTH)), bytes.size());
        const sptr_t before = Sci(SCI_GETCHARACTERPOINTER);
        Sci(SCI_DOCUMENTEND);
        Type(std::string(200, 'x'));
        Sci(SCI_GOTOPOS, bytes.size() / 2);
        Type(std::string(200, 'y'));
        EXPECT_EQ(Sci(SCI_GETCHARACTERPOINTER), before);
        EXPECT_EQ(static_cast<std::size_t>(Sci(SCI_GETLENGTH)), bytes.size() + 400);
    }
}

// Save writes the text from where it lies in the editor: an edit in the
// middle leaves the editor's gap there, and Save neither moves it (which
// would copy everything after it) nor loses a byte on either side of it.
TEST_F(FileCommandsTest, SaveAfterAnEditInTheMiddleWritesAroundTheGap) {
    const struct {
        const char *name;
        std::string head;  // a byte-order mark the file starts with
        sptr_t at;         // where the edit goes; -1: the middle
    } cases[] = {{"middle.asm", "", -1}, {"start.asm", "", 0}, {"utf8.asm", "\xEF\xBB\xBF", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        while (text.size() < (64u << 10)) text += "\tmov\teax, [ebx+4]\r\n";
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.head + text);
        StartFrame(path);
        const sptr_t at = c.at < 0 ? static_cast<sptr_t>(text.size() / 2) : c.at;
        Sci(SCI_GOTOPOS, at);
        Type("xy");
        text.insert(static_cast<std::size_t>(at), "xy");
        const sptr_t gap = Sci(SCI_GETGAPPOSITION);
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), c.head + text);
        EXPECT_EQ(Sci(SCI_GETGAPPOSITION), gap);
        EXPECT_FALSE(App().document.modified);
    }
}
