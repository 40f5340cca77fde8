// Find in Files' search core: files read in every encoding Open knows, the
// editor's case and word rules, matches across read blocks, line ends, the
// binary rule, long lines, and which files and folders a search takes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "search/FileSearch.h"

using namespace qf;
using namespace std::string_literals;

namespace {

// A code page like Windows-1252 without its 0x80-0x9F letters: byte n is
// U+00nn. Lower case for ASCII, Latin-1 and Cyrillic capitals.
class LatinCodePage : public AnsiCodePage {
public:
    std::string ToUtf8(std::string_view ansi) const override {
        std::string out;
        for (char c : ansi) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out += c;
            } else {
                out += static_cast<char>(0xC0 | b >> 6);
                out += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return out;
    }
    std::string FromUtf8(std::string_view utf8) const override {
        std::string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            if (b < 0x80) {
                out += utf8[i++];
                continue;
            }
            std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            if (length == 2 && i + 1 < utf8.size()) {
                const unsigned point = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
                out += point < 0x100 ? static_cast<char>(point) : '?';
            } else {
                out += '?';
            }
            i += length;
        }
        return out;
    }
    bool IsLeadByte(unsigned char) const override { return false; }
    void Lower(char16_t *units, std::size_t count) const override {
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t u = units[i];
            if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 0x410 && u <= 0x42F))
                units[i] = static_cast<char16_t>(u + 0x20);
        }
    }
};

class MemoryReader : public ByteReader {
public:
    explicit MemoryReader(std::string bytes, long long failAt = -1) : bytes_(std::move(bytes)), failAt_(failAt) {}
    long long Read(char *buffer, std::size_t size) override {
        if (failAt_ >= 0 && at_ >= static_cast<std::size_t>(failAt_)) return -1;
        // Short reads, as a pipe or a network share gives them.
        const std::size_t count = std::min({size, bytes_.size() - at_, std::size_t{3000}});
        std::copy_n(bytes_.data() + at_, count, buffer);
        at_ += count;
        return static_cast<long long>(count);
    }

private:
    std::string bytes_;
    long long failAt_;
    std::size_t at_ = 0;
};

struct Outcome {
    FileVerdict verdict;
    std::uint64_t matches;
    std::vector<std::string> lines;  // "line: text"
};

Outcome SearchBytes(const FileSearchOptions &options, const std::string &bytes, std::size_t blockSize,
            const std::atomic<bool> *stop = nullptr, long long failAt = -1) {
    static const LatinCodePage codePage;
    FileSearcher searcher(options, codePage, blockSize);
    MemoryReader reader(bytes, failAt);
    Outcome outcome;
    const FileResult result = searcher.Search(
        reader, [&](std::uint64_t line, std::string_view text) {
            outcome.lines.push_back(std::to_string(line) + ": " + std::string(text));
        }, stop);
    outcome.verdict = result.verdict;
    outcome.matches = result.matches;
    return outcome;
}

FileSearchOptions Options(std::string text, bool matchCase = false, bool wholeWord = false) {
    return {std::move(text), matchCase, wholeWord, DefaultWordCharacters()};
}

std::string Utf16(const std::u16string &text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// Every block size gives the same lines: a match, a line end (CR LF too) or a
// character cut by a block's end changes nothing.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, 7, 64, 4096, 1024 * 1024};

}  // namespace

TEST(FileSearch, LinesFoundByCaseWordsAndLineEnds) {
    struct Case {
        const char *name;
        FileSearchOptions options;
        std::string bytes;
        std::uint64_t matches;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Neither option: case does not matter, but a match must begin a word.
        {"word start", Options("mov"), "MOV eax, 1\r\n  mov ebx, 2\r\nremove\r\nmovzx eax, al\r\n", 3,
         {"1: MOV eax, 1", "2:   mov ebx, 2", "4: movzx eax, al"}},
        {"match case", Options("mov", true), "MOV eax, 1\r\n  mov ebx, 2\r\nremove\r\n", 2,
         {"2:   mov ebx, 2", "3: remove"}},
        {"whole word", Options("eax", false, true), "eax, eaxx\nxeax\n(EAX)\n", 2, {"1: eax, eaxx", "3: (EAX)"}},
        {"whole word and case", Options("eax", true, true), "EAX\neax\n", 1, {"2: eax"}},
        // A text that begins with a blank is searched for as it is.
        {"text beginning with a blank", Options(" ax"), "mov ax\nmov eax\n", 1, {"1: mov ax"}},
        // CR, LF and CR LF each end one line; an empty line counts.
        {"line ends", Options("x"), "a\rb\nc\r\nx\n\rx\r\n\r\nx", 3, {"4: x", "6: x", "8: x"}},
        {"several on one line, not overlapping", Options("aa", true), "aaaaa\nbaa\n", 3, {"1: aaaaa", "2: baa"}},
        {"match at the very end", Options("end", false, true), "no\nthe end", 1, {"2: the end"}},
        {"tabs kept", Options("push"), "\tpush\teax\n", 1, {"1: \tpush\teax"}},
        // Right at the end of the first 8 KiB read, with the word's start in the read before.
        {"word start across two reads", Options("mov"), std::string(8189, 'x') + "mov\nmov\n", 1, {"2: mov"}},
        // "mav" has the first and last letter but is no match; "mov" right behind it is.
        {"a near miss before a match", Options("mov", true), "mavmov" + std::string(20, ' ') + "\n", 1,
         {"1: mavmov" + std::string(20, ' ')}},
        {"no match", Options("zzz"), "abc\n", 0, {}},
        {"empty file", Options("zzz"), "", 0, {}},
    };
    for (const Case &c : cases) {
        for (std::size_t block : kBlockSizes) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            const Outcome outcome = SearchBytes(c.options, c.bytes, block);
            EXPECT_EQ(outcome.verdict, FileVerdict::Searched);
            EXPECT_EQ(outcome.lines, c.lines);
            EXPECT_EQ(outcome.matches, c.matches);
        }
    }
}

// Matches anywhere in long text, in either case, each line found once:
// the search that looks at many places at once misses none and adds none.
TEST(FileSearch, MatchesAnywhereInLongText) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int offset = 0; offset < 48; ++offset) {
        const std::string line = std::string(static_cast<std::size_t>(offset), '.') + (offset % 2 ? "MoV" : "mov") +
                                 " eax" + std::string(40, 'm') + "ov";
        bytes += line + (offset % 3 ? "\r\n" : "\n");
        expected.push_back(std::to_string(offset + 1) + ": " + line);
    }
    for (std::size_t block : kBlockSizes) {
        SCOPED_TRACE(block);
        const Outcome outcome = SearchBytes(Options("mov"), bytes, block);
        EXPECT_EQ(outcome.lines, expected);
        EXPECT_EQ(outcome.matches, 48u);
        // With the case: the even lines' word, and in every line the end of
        // "mmm...mov", which now counts (no word-start rule with Match case).
        EXPECT_EQ(SearchBytes(Options("mov", true), bytes, block).matches, 72u);
        // A one-byte text and a text of signs.
        EXPECT_EQ(SearchBytes(Options("V", true), bytes, block).matches, 24u);
        EXPECT_EQ(SearchBytes(Options("..M", true), bytes, block).lines.size(), 23u);
    }
}

// The search text is typed in the ANSI code page and found in every encoding
// Open reads; the line comes back in the ANSI code page.
TEST(FileSearch, NonAsciiTextIsFoundInEveryEncoding) {
    const std::string ansiText = "Gr\xF6\xDF" "e";         // Größe
    const std::string otherCase = "GR\xD6\xDF" "E";        // GRÖßE
    const std::string utf8Line = "Gr\xC3\xB6\xC3\x9F" "e here";
    const std::u16string utf16 = u"x\r\nGr\u00F6\u00DFe here\r\n";
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"ANSI", "x\r\n" + ansiText + " here\r\n"},
        {"UTF-8 without a mark", "x\n" + utf8Line + "\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFx\n" + utf8Line + "\n"},
        {"UTF-16 little endian", Utf16(utf16, false)},
        {"UTF-16 big endian", Utf16(utf16, true)},
    };
    for (const Case &c : cases) {
        for (std::size_t block : kBlockSizes) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            for (const FileSearchOptions &options : {Options(ansiText, true), Options(otherCase)}) {
                const Outcome outcome = SearchBytes(options, c.bytes, block);
                EXPECT_EQ(outcome.lines, std::vector<std::string>{"2: " + ansiText + " here"});
            }
            // The other case is not the same text when case matters.
            EXPECT_TRUE(SearchBytes(Options(otherCase, true), c.bytes, block).lines.empty());
        }
    }
}

// UTF-8 is recognised as Open does, from the whole file: a broken sequence
// late in the file makes it ANSI, so the UTF-8 bytes of the text do not match.
TEST(FileSearch, AFileThatIsNotValidUtf8IsReadAsAnsi) {
    const std::string text = "Gr\xF6\xDF" "e";
    const std::string utf8 = "Gr\xC3\xB6\xC3\x9F" "e";
    const std::string filler(5000, 'x');
    for (std::size_t block : kBlockSizes) {
        SCOPED_TRACE(block);
        // Valid UTF-8 up to a last byte that is not.
        EXPECT_TRUE(SearchBytes(Options(text, true), utf8 + "\n" + filler + "\n\xFF", block).lines.empty());
        // The same bytes read as ANSI: found with the ANSI bytes, shown as they are.
        const Outcome asAnsi = SearchBytes(Options("\xC3\xB6", true), utf8 + "\n" + filler + "\n\xFF", block);
        EXPECT_EQ(asAnsi.lines, std::vector<std::string>{"1: " + utf8});
        // A file in ANSI whose text is found before its first non-UTF-8 byte.
        EXPECT_EQ(SearchBytes(Options(text, true), text + "\n", block).lines, std::vector<std::string>{"1: " + text});
        // An ASCII text in a UTF-8 file shows the line converted.
        EXPECT_EQ(SearchBytes(Options("here"), utf8 + " here\n", block).lines,
                  std::vector<std::string>{"1: " + text + " here"});
    }
}

TEST(FileSearch, AZeroByteNearTheStartWithoutAUtf16MarkIsBinary) {
    struct Case {
        const char *name;
        std::string bytes;
        FileVerdict verdict;
    };
    const Case cases[] = {
        {"zero at the start", "\0text"s, FileVerdict::Binary},
        {"zero at the last byte of 8 KiB", std::string(8191, 'a') + "\0text"s, FileVerdict::Binary},
        {"zero after 8 KiB", std::string(8192, 'a') + "\0text"s, FileVerdict::Searched},
        {"UTF-16 with its zero bytes", Utf16(u"text", false), FileVerdict::Searched},
        {"UTF-8 mark and a zero", "\xEF\xBB\xBF\0text"s, FileVerdict::Binary},
    };
    for (const Case &c : cases) {
        for (std::size_t block : {std::size_t{7}, std::size_t{1024 * 1024}}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            const Outcome outcome = SearchBytes(Options("text"), c.bytes, block);
            EXPECT_EQ(outcome.verdict, c.verdict);
            EXPECT_EQ(outcome.matches, c.verdict == FileVerdict::Binary ? 0u : 1u);
        }
    }
}

// A line over 1,000 characters is shown cut, with "..." behind, wherever
// the match lies in it and however long it is.
TEST(FileSearch, LongLinesAreShownCut) {
    const std::string head(1000, 'a');
    struct Case {
        const char *name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"exactly 1,000 characters", std::string(994, 'a') + " match\nnext", std::string(994, 'a') + " match"},
        {"1,001 characters", "match " + std::string(995, 'a') + "\n", "match " + std::string(994, 'a') + "..."},
        {"the match far behind the cut", head + std::string(20000, 'b') + " match\r\n", head + "..."},
        {"the match in the first part", "match " + head + std::string(20000, 'b'), "match " + head.substr(6) + "..."},
        {"UTF-8 characters counted as characters", "\xEF\xBB\xBF" "match " + [] {
             std::string s;
             for (int i = 0; i < 1200; ++i) s += "\xC3\xA9";
             return s;
         }(), "match " + std::string(994, '\xE9') + "..."},
    };
    for (const Case &c : cases) {
        for (std::size_t block : {std::size_t{3}, std::size_t{64}, std::size_t{4096}, std::size_t{1024 * 1024}}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            const Outcome outcome = SearchBytes(Options("match"), c.bytes, block);
            ASSERT_EQ(outcome.lines.size(), 1u);
            EXPECT_EQ(outcome.lines[0], "1: " + c.shown);
        }
    }
}

TEST(FileSearch, AFailedReadAndAStopAreReported) {
    const std::string bytes = std::string(100000, 'a') + " match\n";
    EXPECT_EQ(SearchBytes(Options("match"), bytes, 4096, nullptr, 0).verdict, FileVerdict::Unreadable);
    EXPECT_EQ(SearchBytes(Options("match"), bytes, 4096, nullptr, 50000).verdict, FileVerdict::Unreadable);
    std::atomic<bool> stop{true};
    EXPECT_EQ(SearchBytes(Options("match"), bytes, 4096, &stop).verdict, FileVerdict::Stopped);
    stop = false;
    EXPECT_EQ(SearchBytes(Options("match"), bytes, 4096, &stop).matches, 1u);
}

TEST(FileSearch, TextsThatCanFindNothing) {
    static const LatinCodePage codePage;
    EXPECT_FALSE(FileSearcher(Options(""), codePage).Usable());
    EXPECT_FALSE(FileSearcher(Options(std::string(256, 'a')), codePage).Usable());
    EXPECT_TRUE(FileSearcher(Options(std::string(255, '\xE9')), codePage).Usable());
}

TEST(FileSearch, FileTypesAndWildcards) {
    EXPECT_EQ(SplitFileTypes("*.asm;*.inc; *.mac ;;*.h"), (std::vector<std::string>{"*.asm", "*.inc", "*.mac", "*.h"}));
    EXPECT_TRUE(SplitFileTypes(" ; ").empty());
    struct Case {
        const char *pattern, *name;
        bool matches;
    };
    const Case cases[] = {
        {"*.asm", "main.asm", true},   {"*.asm", "MAIN.ASM", true},     {"*.asm", "main.asm.bak", false},
        {"*.asm", "asm", false},       {"*.c", "x.cpp", false},         {"*.cpp", "x.cpp", true},
        {"?.h", "a.h", true},          {"?.h", "ab.h", false},          {"win*.inc", "windows.inc", true},
        {"win*.inc", "xwin.inc", false}, {"*", "anything", true},       {"*.*", "Makefile", true},
        {"a*b*c", "aXXbYYbc", true},   {"a*b*c", "aXXbYYb", false},     {"makefile", "Makefile", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
    }
    EXPECT_TRUE(MatchesAnyFileType(SplitFileTypes("*.asm;*.inc"), "x.inc"));
    EXPECT_FALSE(MatchesAnyFileType(SplitFileTypes("*.asm;*.inc"), "x.exe"));
    EXPECT_TRUE(MatchesAnyFileType({}, "x.exe"));
}

TEST(FileSearch, VersionControlFoldersAreSkipped) {
    for (const char *name : {".git", ".svn", ".hg", ".GIT"}) EXPECT_TRUE(IsSkippedFolder(name)) << name;
    for (const char *name : {"git", ".github", "src", ".hgx", ""}) EXPECT_FALSE(IsSkippedFolder(name)) << name;
}

TEST(FileSearch, OutputTexts) {
    EXPECT_EQ(ResultLineText("C:\\src\\main.asm", 12, "    invoke ExitProcess, 0"),
              "C:\\src\\main.asm(12):     invoke ExitProcess, 0");
    EXPECT_EQ(SearchSummaryText(3, 2, 40, 0.256), "3 matches in 2 files (40 files searched, 0.26 s)");
    EXPECT_EQ(SearchHeaderText(Options("hWndMain", true, true), "C:\\src", "*.asm;*.inc", true),
              "Searching for \"hWndMain\" in C:\\src (*.asm;*.inc, subfolders, match case, whole word)");
    EXPECT_EQ(SearchHeaderText(Options("x"), "C:\\src", "", false), "Searching for \"x\" in C:\\src (*)");
    EXPECT_EQ(UnreadableFileText("C:\\src\\a.asm", "Access denied."), "Not read: C:\\src\\a.asm: Access denied.");
}
