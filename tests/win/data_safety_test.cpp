// Never losing or misplacing the user's text: undo after a load, drops and the
// end of the session with unsaved changes, long paths, vanished files and the
// byte-order mark of empty documents.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "TestFiles.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsNames.h"

using namespace qftest;

namespace {

// Opens the settings key read-only under HKEY_CURRENT_USER and reports whether the named value is
// there. A key that cannot be opened counts as no value, so a fresh profile reads as "nothing
// stored".
bool StoredValueExists(const char *name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, qf::settings::kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // Null type, data and size arguments ask only whether the value is present, without reading
    // it.
    const bool exists = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

}  // namespace

class DataSafetyTest : public UiTest {
protected:
    TempDir dir;

    // Sends the drop handle made by MakeDrop to the frame synchronously, then pumps so that any
    // box the drop opens is shown and answered by a waiting driver.
    void Drop(const std::vector<std::string> &names) {
        SendMessageA(Frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
        Pump();
    }
};

TEST_F(DataSafetyTest, UndoAfterALoadNeverRemovesTheLoadedText) {
    const std::string path = dir.File("main.asm");
    const std::string content = "main proc\r\nmain endp\r\n";
    WriteBytes(path, content);
    StartFrame(path);
    // A load must leave no undo history and no modified flag; otherwise an undo could take the
    // loaded text away.
    EXPECT_EQ(Sci(SCI_CANUNDO), 0);
    EXPECT_EQ(Sci(SCI_GETMODIFY), 0);
    Sci(SCI_DOCUMENTEND);
    Type("x");
    // The first undo removes the typed "x". The second finds nothing left to undo, so the text
    // must still be exactly what was loaded.
    Sci(SCI_UNDO);
    EXPECT_EQ(Text(), content);
    Sci(SCI_UNDO);
    EXPECT_EQ(Text(), content);
    // The save after the undos must write back the file's original bytes unchanged.
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), content);

    // The editor's own state agrees with the title after a save.
    Type("y");
    EXPECT_NE(Sci(SCI_GETMODIFY), 0);
    Command(IDM_SAVE);
    EXPECT_EQ(Sci(SCI_GETMODIFY), 0);
    EXPECT_EQ(Title(), "Quillforge - " + path);
}

TEST_F(DataSafetyTest, UndoAfterOpeningAnotherFileNeverBringsBackTheFirst) {
    const std::string first = dir.File("first.asm"), second = dir.File("second.asm");
    WriteBytes(first, "first\r\n");
    WriteBytes(second, "second\r\n");
    StartFrame(first);
    Drop({second});
    // Undo right after the drop must neither restore the first file's text nor switch the path
    // back.
    Sci(SCI_UNDO);
    EXPECT_EQ(Text(), "second\r\n");
    EXPECT_EQ(App().document.filePath, second);
}

TEST_F(DataSafetyTest, ADropOnAModifiedDocumentAsksFirst) {
    const std::string file = dir.File("dropped.asm");
    WriteBytes(file, "dropped\r\n");
    // No StartFrame with a file here: the typing goes into a document without a path, as the empty
    // filePath check below confirms.
    Type("unsaved");
    {
        // The block ends this driver's life before the next driver for the same caption is made
        // below.
        DialogDriver cancel("Text is Changed", [](HWND box) { PressButton(box, IDCANCEL); });
        Drop({file});
        ASSERT_TRUE(cancel.Wait());
    }
    // Cancel leaves everything as it was: the text, the empty path and the modified flag.
    EXPECT_EQ(Text(), "unsaved");
    EXPECT_TRUE(App().document.filePath.empty());
    EXPECT_TRUE(App().document.modified);

    // No discards the typed text and goes on with the drop, so the dropped file comes in
    // unmodified.
    DialogDriver no("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
    Drop({file});
    ASSERT_TRUE(no.Wait());
    EXPECT_EQ(Text(), "dropped\r\n");
    EXPECT_EQ(App().document.filePath, file);
    EXPECT_FALSE(App().document.modified);
}

TEST_F(DataSafetyTest, EndOfSessionAsksAndCancelRefusesIt) {
    const std::string path = dir.File("session.asm");
    WriteBytes(path, "old");
    StartFrame(path);
    Type("new ");
    {
        DialogDriver cancel("Text is Changed", [](HWND box) { PressButton(box, IDCANCEL); });
        // Returning FALSE from WM_QUERYENDSESSION refuses the end of the session; Cancel on the
        // question must give that reply.
        EXPECT_EQ(SendMessageA(Frame(), WM_QUERYENDSESSION, 0, 0), FALSE);
        ASSERT_TRUE(cancel.Wait());
    }
    EXPECT_TRUE(App().document.modified);
    EXPECT_FALSE(exited);

    // A failed save refuses it too.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    {
        DialogDriver yes("Text is Changed", [](HWND box) { PressButton(box, IDYES); });
        // Yes tries to save, the read-only attribute makes it fail, and the error box that follows
        // is answered No.
        DialogDriver error("Error", [](HWND box) { PressButton(box, IDNO); });
        EXPECT_EQ(SendMessageA(Frame(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
        ASSERT_TRUE(yes.Wait());
        ASSERT_TRUE(error.Wait());
    }
    // With the attribute cleared, the file must still hold "old": the failed save wrote nothing.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path), "old");

    DialogDriver yes("Text is Changed", [](HWND box) { PressButton(box, IDYES); });
    // "new " was typed in front of "old", so Yes saves "new old", and the nonzero reply lets the
    // session end.
    EXPECT_NE(SendMessageA(Frame(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    ASSERT_TRUE(yes.Wait());
    EXPECT_EQ(ReadBytes(path), "new old");
    // The query alone never exits; only WM_ENDSESSION does, as the next test shows.
    EXPECT_FALSE(exited);
}

TEST_F(DataSafetyTest, EndOfSessionAfterNoWritesTheSettingsWithoutASecondQuestion) {
    Type("discarded");
    {
        DialogDriver no("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
        EXPECT_NE(SendMessageA(Frame(), WM_QUERYENDSESSION, 0, 0), FALSE);
        ASSERT_TRUE(no.Wait());
    }
    // The query only asks. The settings are not stored until WM_ENDSESSION arrives.
    EXPECT_FALSE(StoredValueExists(qf::settings::kFoldingStyle));
    // A second question would be answered here; it must not come.
    DialogDriver second("Text is Changed", [](HWND box) { PressButton(box, IDNO); }, 1500);
    // wParam TRUE means the session really ends: the frame exits with code 0 and stores its
    // settings, without asking again.
    SendMessageA(Frame(), WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(second.Wait());
    EXPECT_TRUE(exited);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(StoredValueExists(qf::settings::kFoldingStyle));
}

TEST_F(DataSafetyTest, AnEndOfSessionThatDoesNotHappenChangesNothing) {
    Type("kept");
    // wParam FALSE means the session goes on: no exit, no stored settings, and the typed text
    // stays.
    SendMessageA(Frame(), WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(exited);
    EXPECT_EQ(Text(), "kept");
    EXPECT_FALSE(StoredValueExists(qf::settings::kFoldingStyle));
}

TEST_F(DataSafetyTest, AVanishedFileIsReportedAndChangesNothing) {
    const std::string path = dir.File("here.asm");
    WriteBytes(path, "here\r\n");
    StartFrame(path);
    Type("edited ");
    // gone.c is never written, so the drop names a file that does not exist.
    const std::string gone = dir.File("gone.c");
    DialogDriver no("Text is Changed", [](HWND box) { PressButton(box, IDNO); });
    DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
    Drop({gone});
    // The question about the edits comes first. No lets the load go on, and only then does the
    // missing file raise the error.
    ASSERT_TRUE(no.Wait());
    ASSERT_TRUE(error.Wait());
    EXPECT_NE(error.Text().find(gone), std::string::npos) << error.Text();
    EXPECT_EQ(App().document.filePath, path);
    EXPECT_EQ(Text(), "edited here\r\n");
    EXPECT_TRUE(App().document.modified);
    // After the failed open, everything is as before: path, text, modified flag, language and the
    // " *" in the title.
    EXPECT_TRUE(Checked(IDM_LANG_ASM));
    EXPECT_EQ(Title(), "Quillforge - " + path + " *");
    // The failed open must not create the missing file.
    EXPECT_FALSE(FileExists(gone));
}

TEST_F(DataSafetyTest, LongPathsOpenAndSaveUnderTheirOwnName) {
    // These lengths surround MAX_PATH (260): 250, 255 and 259 still fit with the terminator, while
    // 262, 270 and 400 do not.
    for (size_t length : {250u, 255u, 259u, 262u, 270u, 400u}) {
        SCOPED_TRACE(length);
        const std::string path = dir.FileOfLength(length);
        ASSERT_EQ(path.size(), length);
        WriteBytes(path, "nop\r\n");
        ASSERT_EQ(ReadBytes(path), "nop\r\n");
        // The name the old field would have kept exists too, with other text.
        const std::string cut = path.substr(0, 259);
        // For 250 and 255, cut is the whole path, so writing it would overwrite the test file.
        // Only past 259 is it a separate, shorter name.
        if (length > 259) WriteBytes(cut, "other");

        // Quoted as on a command line; the document path must come back without the quotes.
        StartFrame("\"" + path + "\"");
        EXPECT_EQ(Text(), "nop\r\n");
        EXPECT_EQ(App().document.filePath, path);
        EXPECT_TRUE(Checked(IDM_LANG_ASM));
        Sci(SCI_DOCUMENTEND);
        Type("ret");
        {
            // A refused save would say so in a box; none may come.
            DialogDriver refused("Error", [](HWND box) { PressButton(box, IDOK); }, 500);
            Command(IDM_SAVE);
            EXPECT_FALSE(refused.Wait()) << refused.Text();
        }
        EXPECT_FALSE(App().document.modified);
        EXPECT_EQ(ReadBytes(path), "nop\r\nret");
        if (length > 259) {
            // The file under the cut name keeps its own text, proving the save went to the full
            // name.
            EXPECT_EQ(ReadBytes(cut), "other");
        }
    }
}

TEST_F(DataSafetyTest, ALongCommandLineNameOfANewFileIsCreatedWhole) {
    // 320 characters and never written, so the frame starts on a new file that does not yet exist.
    const std::string path = dir.FileOfLength(320);
    StartFrame(path);
    EXPECT_EQ(App().document.filePath, path);
    EXPECT_EQ(Title(), "Quillforge - " + path);
    Type("new");
    Command(IDM_SAVE);
    EXPECT_EQ(ReadBytes(path), "new");
    // The save must not create a file under the first 259 characters of the name.
    EXPECT_FALSE(FileExists(path.substr(0, 259)));
}

TEST_F(DataSafetyTest, ANameTheSystemCannotHoldIsRefusedWithAMessage) {
    // One name longer than any file system allows for one part of a path.
    const std::string path = dir.File(std::string(300, 'n') + ".asm");
    DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
    StartFrame(path);
    // The error box comes up during StartFrame, which is why its driver is made first.
    ASSERT_TRUE(error.Wait());
    EXPECT_NE(error.Text().find(path), std::string::npos) << error.Text();
    // The refused name is not kept: no path, and the title shows no file.
    EXPECT_TRUE(App().document.filePath.empty());
    EXPECT_EQ(Title(), "Quillforge");
}

TEST_F(DataSafetyTest, EmptyDocumentsKeepTheirByteOrderMark) {
    const struct {
        const char *name;
        std::string mark;
        int command;
    } cases[] = {
        {"utf8.txt", "\xEF\xBB\xBF", IDM_ENC_UTF8},
        {"be.txt", "\xFE\xFF", IDM_ENC_UCS2BE},
        {"le.txt", "\xFF\xFE", IDM_ENC_UCS2LE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        // The file holds only the byte-order mark, so the document opens empty, with the encoding
        // taken from the mark.
        WriteBytes(path, c.mark);
        StartFrame(path);
        ASSERT_TRUE(Checked(c.command));
        // Typing and then deleting leaves the text empty but goes through an edit before the save.
        Type("x");
        Sci(SCI_DELETEBACK);
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), c.mark);
        // Reopening the saved file proves the mark alone still selects the same encoding.
        StartFrame(path);
        EXPECT_TRUE(Checked(c.command));
    }
}

