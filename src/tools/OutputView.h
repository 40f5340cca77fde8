// The output window's view of a tool's output: a read-only, scrolling list of
// its lines with a caret and a selection, drawn from where the bytes are kept
// (the capture file, or memory when the output came through a pipe). Adding
// output costs the view eight bytes a line, never a copy of what it shows.
//
// It answers the text messages of a read-only edit box (WM_GETTEXT,
// WM_GETTEXTLENGTH, EM_SETSEL, EM_GETSEL, EM_GETLINECOUNT, EM_LINEFROMCHAR,
// EM_POSFROMCHAR, EM_GETFIRSTVISIBLELINE, WM_COPY), counting positions in the
// tool's bytes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Handles.h"

namespace qf {

// Where the tool's bytes are kept.
class OutputStore {
public:
    virtual ~OutputStore() = default;
    // Replaces `out` with the bytes from `offset` on, at most `count` of them.
    virtual void Read(std::uint64_t offset, std::size_t count, std::string &out) = 0;
};

// The capture file the tool writes into; reads name their offset, so the
// reader thread and the view share the handle.
class FileOutputStore : public OutputStore {
public:
    explicit FileOutputStore(HANDLE file) : file_(file) {}  // takes the handle
    HANDLE Handle() const { return file_.get(); }
    // Bytes read at `offset` into `buffer`; 0 at the end of the file, -1 on failure.
    long long ReadAt(std::uint64_t offset, char *buffer, DWORD size) const;
    void Read(std::uint64_t offset, std::size_t count, std::string &out) override;

private:
    HandleOwner file_;
};

// Output that came through a pipe, kept in blocks that never move.
class MemoryOutputStore : public OutputStore {
public:
    void Append(std::string_view bytes);
    void Read(std::uint64_t offset, std::size_t count, std::string &out) override;

private:
    static constexpr std::size_t kBlockSize = 1024 * 1024;
    std::mutex mutex_;
    std::vector<std::string> blocks_;
};

inline constexpr char kOutputViewClass[] = "QuillforgeOutput";
// What a double-click on a line tells the parent (WM_COMMAND's high word,
// posted); the caret is on that line by then.
inline constexpr WORD kOutputLineDoubleClicked = 1;
// Ctrl+Shift+F pressed in the view (posted the same way): a new Find in Files.
inline constexpr WORD kOutputFindInFilesKey = 2;
inline constexpr int kOutputTabWidth = 8;

// The message that brings the view more output (sent by AddOutput).
inline constexpr UINT kOutputViewAdd = WM_APP + 0x51;

bool RegisterOutputView(HINSTANCE instance);
// The view shows what the store holds as output is added.
void AttachOutput(HWND view, std::shared_ptr<OutputStore> store);
// More output has arrived: the lines that start in it, and the store's
// length, zero bytes and widest line in columns now; `last` when no more will
// come. The view follows the end while its caret is there; while output
// streams in, the screen catches up a few times a second.
void AddOutput(HWND view, const std::vector<std::uint64_t> &starts, std::uint64_t length, std::uint64_t zeros,
               int widest, bool last);
// The content of the caret's line, at most `most` bytes of it.
std::string CaretLineText(HWND view, std::size_t most);

}  // namespace qf
