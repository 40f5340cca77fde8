// Find in Files without windows.h: which files and folders a search takes,
// each file read as Open reads it (its byte-order mark, UTF-8 without one,
// else the ANSI code page) in blocks, the search text converted the same way,
// and the texts of the result lines. The platform supplies the ANSI code
// page's conversions and case rules, the folder walk and the file reads.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// The ANSI code page of the machine, as the search needs it.
class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    virtual std::string ToUtf8(std::string_view ansi) const = 0;
    // Characters the code page lacks become what the code page puts for them.
    virtual std::string FromUtf8(std::string_view utf8) const = 0;
    // Whether the byte starts a two-byte character.
    virtual bool IsLeadByte(unsigned char byte) const = 0;
    // Turns each UTF-16 unit into its lower-case form (units without one stay).
    virtual void Lower(char16_t *units, std::size_t count) const = 0;
};

struct FileSearchOptions {
    std::string text;  // in the ANSI code page, as typed
    bool matchCase = false;
    bool wholeWord = false;
    // The editor's word characters (a match's start and end are judged by them).
    std::string wordCharacters;
};

// The default word characters of the editor: letters, digits, '_' and every byte from 0x80.
std::string DefaultWordCharacters();

// Where a file's bytes come from: bytes read into buffer, 0 at the end, -1 when reading failed.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    virtual long long Read(char *buffer, std::size_t size) = 0;
};

enum class FileVerdict {
    Searched,
    Binary,      // a zero byte in its first 8 KiB and no UTF-16 mark
    Unreadable,  // reading failed part way
    Stopped,
};

struct FileResult {
    FileVerdict verdict = FileVerdict::Searched;
    std::uint64_t matches = 0;  // every match, several on one line counted each
};

// A line longer than this many characters is shown cut, with "..." behind.
inline constexpr std::size_t kMostShownCharacters = 1000;
// A zero byte this near the start makes a file without a UTF-16 mark binary.
inline constexpr std::size_t kBinaryProbeBytes = 8 * 1024;
// The longest search text, in bytes of the ANSI code page.
inline constexpr std::size_t kMostSearchTextBytes = 255;

struct PreparedSearch;

// Searches one file after another with the same options, reusing its buffers.
class FileSearcher {
public:
    // blockSize: how much is read at once (tests take small blocks to split matches).
    FileSearcher(const FileSearchOptions &options, const AnsiCodePage &codePage,
                 std::size_t blockSize = 1024 * 1024);
    ~FileSearcher();
    FileSearcher(const FileSearcher &) = delete;
    FileSearcher &operator=(const FileSearcher &) = delete;

    // False for a search text that can find nothing (empty or too long).
    bool Usable() const;

    // Calls onLine(line, text) for each line holding a match, in order: the
    // line counted from 1 (CR LF, LF and CR each end a line), the text in the
    // ANSI code page, cut after kMostShownCharacters with "...". A set stop
    // flag ends the file between two blocks.
    using LineFound = std::function<void(std::uint64_t line, std::string_view text)>;
    FileResult Search(ByteReader &reader, const LineFound &onLine, const std::atomic<bool> *stop = nullptr);

private:
    std::unique_ptr<PreparedSearch> search_;
    const AnsiCodePage &codePage_;
    std::size_t blockSize_;
    std::vector<char> buffer_;
    std::vector<char> decoded_;
};

// The file types box split at ';', blanks around each pattern dropped; empty
// patterns are left out.
std::vector<std::string> SplitFileTypes(std::string_view types);
// A file name against one wildcard pattern: '*' any run, '?' one character,
// letters without regard to case; "*" and "*.*" take every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);
// Whether the name matches one of the patterns (every name when there are none).
bool MatchesAnyFileType(const std::vector<std::string> &patterns, std::string_view name);
// The version-control folders a search never enters: .git, .svn and .hg.
bool IsSkippedFolder(std::string_view name);

// The texts of the output. The path is shown as given.
std::string SearchHeaderText(const FileSearchOptions &options, std::string_view folder, std::string_view types,
                             bool subfolders);
// "C:\src\main.asm(12): text"
std::string ResultLineText(std::string_view path, std::uint64_t line, std::string_view text);
// "N matches in M files (K files searched, T s)"
std::string SearchSummaryText(std::uint64_t matches, std::uint64_t files, std::uint64_t searched, double seconds);
// "Not read: C:\src\locked.asm: Access denied."
std::string UnreadableFileText(std::string_view path, std::string_view reason);

}  // namespace qf
