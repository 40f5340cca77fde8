// Memory running out part way through a load, a Replace All, a paste and a
// conversion: each ends in a clear message, never in a half-done document,
// and the file on disk stays as it was. Allocations really fail here: this
// program's operator new, once armed, refuses blocks from a given size on
// (after granting a given number of them first), in the editing component
// and in the program's own code alike. The hook decides only when an
// allocation fails; what the program does then is its own.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "TestFiles.h"
#include "UiFixture.h"
#include "core/MemoryFailure.h"
#include "document/FileCommands.h"
#include "resources/ResourceIds.h"

namespace {

std::atomic<std::size_t> refuseFrom{SIZE_MAX};  // blocks of this size or more are refused...
std::atomic<long> grantedFirst{0};             // ...once this many of them have been granted

}  // namespace

void *operator new(std::size_t size) {
    if (size >= refuseFrom.load(std::memory_order_relaxed) && grantedFirst.fetch_sub(1) <= 0)
        throw std::bad_alloc();
    if (void *block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

using namespace qftest;

namespace {

constexpr std::size_t kMiB = 1u << 20;

// Arms the refusal for the life of the object.
class RefuseBigBlocks {
public:
    RefuseBigBlocks(std::size_t from, long granted) {
        grantedFirst = granted;
        refuseFrom = from;
    }
    ~RefuseBigBlocks() { refuseFrom = SIZE_MAX; }
    RefuseBigBlocks(const RefuseBigBlocks &) = delete;
    RefuseBigBlocks &operator=(const RefuseBigBlocks &) = delete;
};

std::string Lines(std::size_t bytes, const std::string &line) {
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    return text;
}

bool PutOnClipboard(HWND owner, const std::string &text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool set = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        set = SetClipboardData(CF_TEXT, memory) != nullptr;
        if (!set) GlobalFree(memory);
    }
    CloseClipboard();
    return set;
}

}  // namespace

class MemoryTest : public UiTest {
public:
    TempDir dir;
    // A button press of the Replace dialog, as the find message brings it.
    void Request(DWORD flags) {
        App().search.findRequest.Flags = flags;
        SendMessageA(Frame(), App().search.findMessage, 0, reinterpret_cast<LPARAM>(&App().search.findRequest));
        Pump();
    }
};

// A load that runs out of memory, at whichever of its big blocks: the
// message names the file, the document is an empty untitled one, and Save
// cannot write over the file (it asks for a name).
TEST_F(MemoryTest, ALoadThatRunsOutOfMemoryLeavesAnEmptyUntitledDocument) {
    const std::string path = dir.File("big.asm");
    const std::string original = Lines(24 * kMiB, "    mov eax, ebx\r\n");
    WriteBytes(path, original);
    // 0, 1: the program's own trial of the text's and the styles' blocks;
    // 2: the editor's own text block, after the trial went well.
    for (long granted : {0L, 1L, 2L}) {
        SCOPED_TRACE("big blocks granted first: " + std::to_string(granted));
        SetText("earlier text");
        DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
        {
            RefuseBigBlocks refuse(8 * kMiB, granted);
            qf::OpenFileAtPath(path, qf::FileOrigin::Chosen);
        }
        Pump();
        ASSERT_TRUE(error.Wait());
        EXPECT_EQ(error.Text(), "Cannot open \"" + path + "\":\n" + qf::kNotEnoughMemoryToOpen);
        EXPECT_EQ(Sci(SCI_GETLENGTH), 0);
        EXPECT_EQ(App().document.filePath, "");
        EXPECT_FALSE(App().document.modified);
        EXPECT_EQ(Title(), "Quillforge");

        Type("x");
        DialogDriver saveAs("Save As", [](HWND dialog) { PressButton(dialog, IDCANCEL); });
        Command(IDM_SAVE);
        ASSERT_TRUE(saveAs.Wait());
        EXPECT_EQ(ReadBytes(path), original);
    }
    // With memory enough the same file opens whole.
    qf::OpenFileAtPath(path, qf::FileOrigin::Chosen);
    EXPECT_EQ(static_cast<std::size_t>(Sci(SCI_GETLENGTH)), original.size());
}

// Edits that run out of memory: before any change (the room for the text's
// growth is taken first), part way through (undone as one step), or inside
// one of the editor's own changes, after which the editor takes no change at
// all: the text is then never written over its file, and New starts afresh.
TEST_F(MemoryTest, AnEditThatRunsOutOfMemoryChangesNothingOrIsUndoneWhole) {
    const std::string path = dir.File("edit.asm");
    // Lines long enough that the program's own lists of places stay small.
    const std::string text = Lines(6 * kMiB, "\tab\t" + std::string(56, 'x') + "\r\n");
    WriteBytes(path, text);
    const struct {
        const char *what;
        long granted;  // big blocks granted before the refusals start
        std::function<void(MemoryTest &)> edit;
        const char *message;
        bool undone;   // false: the editor was left refusing changes
    } cases[] = {
        {"Replace All, no room for the growth", 0,
         [](MemoryTest &test) {
             std::strcpy(test.App().search.findText, "ab");
             std::strcpy(test.App().search.replaceText, std::string(64, 'r').c_str());
             test.Request(FR_REPLACEALL);
         },
         qf::kNotEnoughMemoryForCommand, true},
        {"tabs to spaces, no room for the undo history", 2, [](MemoryTest &test) { test.Command(IDM_TABS2SPACES); },
         qf::kNotEnoughMemoryForCommand, true},
        // Five big blocks for the room (the trial's three, the editor's two).
        {"paste over a selection, the pasted text cannot be held", 5,
         [](MemoryTest &test) {
             test.Sci(SCI_SETSEL, 8, 16);  // the selection goes first
             test.Command(IDM_PASTE);
         },
         qf::kNotEnoughMemoryEditUndone, true},
        // The pasted text is held (and its line ends made the document's),
        // but not its copy in the undo history: the editor then refuses
        // every change.
        {"paste, the undo history cannot keep a copy", 7,
         [](MemoryTest &test) {
             test.Sci(SCI_SETSEL, 8, 16);
             test.Command(IDM_PASTE);
         },
         qf::kNotEnoughMemoryEditStuck, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutOnClipboard(Frame(), std::string(7 * kMiB, 'p')));
        qf::OpenFileAtPath(path, qf::FileOrigin::Chosen);
        ASSERT_EQ(Text(), text);
        DialogDriver error("Error", [](HWND box) { PressButton(box, IDOK); });
        // Nothing else may be shown: a count of replacements least of all.
        DialogDriver done("Done", [](HWND box) { PressButton(box, IDOK); }, 300);
        {
            RefuseBigBlocks refuse(7 * kMiB, c.granted);
            c.edit(*this);
        }
        Pump();
        ASSERT_TRUE(error.Wait());
        EXPECT_FALSE(done.Wait());
        EXPECT_EQ(error.Text(), c.message);
        EXPECT_EQ(Sci(SCI_GETSTATUS), 0);
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
        EXPECT_EQ(qf::DocumentDamaged(), !c.undone);
        if (c.undone) {
            EXPECT_TRUE(Text() == text) << "the text differs, length " << Sci(SCI_GETLENGTH);
            Sci(SCI_GOTOPOS, 0);
            Type("y");  // the editor still takes changes
            EXPECT_EQ(Text().substr(0, 1), "y");
            Command(IDM_SAVE);
            EXPECT_EQ(ReadBytes(path), "y" + text);
            WriteBytes(path, text);
            continue;
        }
        // Save does not write the half-done text over the file: it asks for a name.
        DialogDriver saveAs("Save As", [](HWND dialog) { PressButton(dialog, IDCANCEL); });
        Command(IDM_SAVE);
        ASSERT_TRUE(saveAs.Wait());
        EXPECT_EQ(ReadBytes(path), text);
        // New gives a document that takes changes again.
        DialogDriver no(qf::kAskToSaveCaption, [](HWND box) { PressButton(box, IDNO); });
        Command(IDM_NEW);
        ASSERT_TRUE(no.Wait());
        EXPECT_FALSE(qf::DocumentDamaged());
        Type("fresh");
        EXPECT_EQ(Text(), "fresh");
        EXPECT_EQ(Title(), "Quillforge *");
    }
}
