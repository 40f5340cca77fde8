// Include lines, the search for include files, the include index and the
// navigation history, over an in-memory file system.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "search/IncludeIndex.h"
#include "search/Includes.h"
#include "search/NavigationHistory.h"
#include "language/ExtensionLists.h"

using namespace qf;

namespace {

// Files by exact name; Stat and Read count as a real file system would be asked.
class MemoryFiles : public IncludeFileSystem {
public:
    // Replaces any earlier file of that path. Tests pass a new time to make a file look changed to
    // the index builder.
    void Put(const std::string &path, std::string bytes, std::uint64_t time = 1) {
        files_[path] = {std::move(bytes), time};
    }
    void Remove(const std::string &path) { files_.erase(path); }
    // Reports the size and time of the stored bytes, or nothing for an unknown path.
    std::optional<IncludeFileStamp> Stat(const std::string &path) const override {
        const auto it = files_.find(path);
        if (it == files_.end()) return std::nullopt;
        return IncludeFileStamp{it->second.bytes.size(), it->second.time};
    }
    // Counts only successful reads, per path, so tests can prove that a file was read once or
    // never read whole.
    bool Read(const std::string &path, std::string &bytes) const override {
        const auto it = files_.find(path);
        if (it == files_.end()) return false;
        reads[path]++;
        bytes = it->second.bytes;
        return true;
    }
    // With a chunk size, files are also read in chunks of it.
    bool ReadsInChunks() const override { return chunkBytes > 0; }
    // Hands the bytes over in pieces of chunkBytes, the last piece possibly shorter. It stops
    // early when the callback returns false and still returns true. Each call is counted in
    // chunkedReads.
    bool ReadInChunks(const std::string &path, const std::function<bool(std::string_view)> &chunk) const override {
        const auto it = files_.find(path);
        if (it == files_.end()) return false;
        chunkedReads[path]++;
        const std::string_view bytes = it->second.bytes;
        for (std::size_t at = 0; at < bytes.size(); at += chunkBytes)
            if (!chunk(bytes.substr(at, chunkBytes))) break;
        return true;
    }
    // These maps are mutable because the file-system interface's Stat, Read and ReadInChunks are
    // const.
    mutable std::map<std::string, int> reads;
    mutable std::map<std::string, int> chunkedReads;
    std::size_t chunkBytes = 0;

private:
    struct File {
        std::string bytes;
        std::uint64_t time;
    };
    std::map<std::string, File> files_;
};

struct Line {
    std::string name;
    bool angle;
    std::size_t line;
    bool operator==(const Line &) const = default;
};
// Lets gtest print a failing Line as "{name <> @line}".
std::ostream &operator<<(std::ostream &out, const Line &l) {
    return out << "{" << l.name << (l.angle ? " <>" : "") << " @" << l.line << "}";
}

std::vector<Line> Lines(std::string_view text, SymbolLanguage language) {
    std::vector<Line> lines;
    for (const IncludeLine &include : FindIncludeLines(text, language))
        lines.push_back({include.name, include.angle, include.line});
    return lines;
}

}  // namespace

TEST(IncludeLines, EachFormAndWhatIsNotOne) {
    const SymbolLanguage A = SymbolLanguage::Asm, C = SymbolLanguage::C;
    struct Case {
        const char *text;
        SymbolLanguage language;
        std::vector<Line> expected;
    };
    // In assembly, "include" and "%include" match in any case and stand first on their line. The
    // name loses its quotes or angle brackets, and angle stays false even for <>. An unquoted name
    // runs up to ";" or the line's end, blanks inside kept and trailing blanks trimmed. "%include"
    // needs a quoted name. Lines inside a "comment *" block are skipped. CR, LF and CRLF each end
    // one line. In C, "#", blanks and "include" need quotes or <>, and angle is true only for <>.
    const Case cases[] = {
        {"include windows.inc\r\n", A, {{"windows.inc", false, 0}}},
        {"  INCLUDE  Windows.INC  \n", A, {{"Windows.INC", false, 0}}},
        {"\tInclude kernel32.inc ; the API\n", A, {{"kernel32.inc", false, 0}}},
        {"include C:\\My Files\\win 32.inc;x\n", A, {{"C:\\My Files\\win 32.inc", false, 0}}},
        {"include <masm32.inc>\n", A, {{"masm32.inc", false, 0}}},
        {"include \"a b.inc\" ; quoted\n", A, {{"a b.inc", false, 0}}},
        {"include 'q.inc'\n", A, {{"q.inc", false, 0}}},
        {"include<t.inc>\n", A, {{"t.inc", false, 0}}},
        {"includelib kernel32.lib\n", A, {}},
        {"; include commented.inc\n", A, {}},
        {"db \"include s.inc\"\n", A, {}},
        {"comment * \ninclude inblock.inc\n* \ninclude after.inc\n", A, {{"after.inc", false, 3}}},
        {"include\n", A, {}},
        {"include ; nothing\n", A, {}},
        {"myinclude x.inc\n", A, {}},
        {"%include \"macros.mac\"\n", A, {{"macros.mac", false, 0}}},
        {"  %INCLUDE 'io.mac' ; io\n", A, {{"io.mac", false, 0}}},
        {"%include bare.mac\n", A, {}},
        {"%includex \"no.mac\"\n", A, {}},
        {"a:\r\ninclude one.inc\rinclude two.inc\ninclude three.inc", A,
         {{"one.inc", false, 1}, {"two.inc", false, 2}, {"three.inc", false, 3}}},
        {"#include \"local.h\"\n", C, {{"local.h", false, 0}}},
        {"#include <stdio.h>\n", C, {{"stdio.h", true, 0}}},
        {"  #  include <sys/types.h> // x\n", C, {{"sys/types.h", true, 0}}},
        {"// #include \"no.h\"\n", C, {}},
        {"/* \n#include \"no.h\"\n*/\n#include \"yes.h\"\n", C, {{"yes.h", false, 3}}},
        {"const char *s = \"#include <no.h>\";\n", C, {}},
        {"#include bare.h\n", C, {}},
        {"#include 'single.h'\n", C, {}},
        {"#includes <x.h>\n", C, {}},
        {"include windows.inc\n", C, {}},
        {"#include \"x.h\"\n", A, {}},  // in assembly "#" starts no directive
        {"\"s\" include after.inc\n", A, {}},  // a directive stands first on its line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lines(c.text, c.language), c.expected);
    }
}

TEST(IncludeLines, AtALineLooksAtTheTextBeforeItOnlyForAnIncludeLine) {
    const std::string text = "start:\r\ncomment *\r\ninclude no.inc\r\n*\r\n  include yes.inc ; x\r\n";
    const std::size_t inBlock = text.find("include no"), after = text.find("  include yes");
    EXPECT_FALSE(IncludeLineAt(text, inBlock, SymbolLanguage::Asm));
    const auto found = IncludeLineAt(text, after, SymbolLanguage::Asm);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "yes.inc");
    EXPECT_EQ(found->line, 4u);
    EXPECT_EQ(found->column, 10u);
    EXPECT_FALSE(IncludeLineAt(text, 0, SymbolLanguage::Asm));
}

TEST(IncludePaths, KeysAndLists) {
    // PathKey lowercases, turns "/" into "\\", drops "." and resolves "..". A ".." at the drive
    // root stays at the root, and a "\\\\server" prefix is kept.
    EXPECT_EQ(PathKey("C:\\Src\\.\\Inc\\..\\A.INC"), PathKey("c:/src/a.inc"));
    EXPECT_EQ(PathKey("C:\\..\\a.inc"), "c:\\a.inc");
    EXPECT_EQ(PathKey("\\\\Srv\\S\\x"), "\\\\srv\\s\\x");
    EXPECT_NE(PathKey("C:\\a\\x.inc"), PathKey("C:\\b\\x.inc"));
    // SplitFolderList splits on ";", trims blanks, strips quotes and drops empty entries, so an
    // empty string gives no folders.
    EXPECT_EQ(SplitFolderList(" C:\\masm32\\include ; ;\"D:\\My Inc\";E:\\x;"),
              (std::vector<std::string>{"C:\\masm32\\include", "D:\\My Inc", "E:\\x"}));
    EXPECT_TRUE(SplitFolderList("").empty());
}

TEST(IncludeResolution, OwnFolderThenStoredThenEnvironmentFirstWins) {
    MemoryFiles files;
    files.Put("C:\\src\\both.inc", "");
    files.Put("C:\\stored\\both.inc", "");
    files.Put("C:\\stored\\stored.inc", "");
    files.Put("C:\\stored2\\two.inc", "");
    files.Put("C:\\env\\two.inc", "");
    files.Put("C:\\env\\env.inc", "");
    files.Put("C:\\src\\sub\\deep.inc", "");
    files.Put("D:\\abs\\a.inc", "");
    files.Put("C:\\env\\sys.h", "");
    files.Put("C:\\src\\sys.h", "");
    // The first list holds the stored folders and the second the environment folders. Both are
    // searched in their given order after the including file's own folder.
    const IncludeSearchPath search{{"C:\\stored", "C:\\stored2"}, {"C:\\env"}};
    struct Case {
        const char *name;
        bool angle;
        const char *including;
        const char *expected;
    };
    // An empty expected path means the name was not found. A relative name with a subfolder is
    // taken from the own folder, and an absolute name is used as it stands and is never searched
    // for elsewhere.
    const Case cases[] = {
        {"both.inc", false, "C:\\src\\main.asm", "C:\\src\\both.inc"},      // own folder first
        {"stored.inc", false, "C:\\src\\main.asm", "C:\\stored\\stored.inc"},
        {"two.inc", false, "C:\\src\\main.asm", "C:\\stored2\\two.inc"},    // stored before INCLUDE
        {"env.inc", false, "C:\\src\\main.asm", "C:\\env\\env.inc"},
        {"sub\\deep.inc", false, "C:\\src\\main.asm", "C:\\src\\sub\\deep.inc"},
        {"D:\\abs\\a.inc", false, "C:\\src\\main.asm", "D:\\abs\\a.inc"},
        {"D:\\abs\\none.inc", false, "C:\\src\\main.asm", ""},
        {"missing.inc", false, "C:\\src\\main.asm", ""},
        {"sys.h", true, "C:\\src\\main.c", "C:\\env\\sys.h"},               // C's <> skips the own folder
        {"sys.h", false, "C:\\src\\main.c", "C:\\src\\sys.h"},
        {"both.inc", false, "", "C:\\stored\\both.inc"},                    // untitled: no own folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only name and angle are set; ResolveInclude needs no other field of the line here.
        IncludeLine include;
        include.name = c.name;
        include.angle = c.angle;
        EXPECT_EQ(ResolveInclude(include, c.including, search, files), c.expected);
    }
}

namespace {

// Keeps the newest published snapshot and how many were published.
struct Built {
    std::shared_ptr<const IncludeIndexSnapshot> last;
    int publishes = 0;
};

// Builds with "C:\\inc" as the only stored folder and no environment folders. The cancel callback
// always answers false, so the build runs to its end. Each published snapshot replaces the one
// kept before it.
Built Build(IncludeIndexBuilder &builder, const MemoryFiles &files, const std::string &main,
            IncludeIndexLimits limits = {}, SymbolLanguage language = SymbolLanguage::Asm) {
    Built built;
    builder.Build({main, language, {{"C:\\inc"}, {}}}, files, limits,
                  [&](std::shared_ptr<const IncludeIndexSnapshot> s) {
                      built.last = std::move(s);
                      built.publishes++;
                  },
                  [] { return false; });
    return built;
}

// The file names in the snapshot's order. The main file does not appear among them in these tests.
std::vector<std::string> FileNames(const IncludeIndexSnapshot &snapshot) {
    std::vector<std::string> names;
    for (const auto &file : snapshot.files) names.emplace_back(FileNameOf(file->path()));
    return names;
}

}  // namespace

TEST(IncludeIndex, ReadsIncludesDepthFirstOnceAndEndsCycles) {
    MemoryFiles files;
    // main.asm names a.inc twice and none.inc, which does not exist. a.inc includes c.inc, found
    // only in "C:\\inc". c.inc includes a.inc and main.asm again, closing two cycles. The order a,
    // c, b shows that a file's includes are followed before its next sibling.
    files.Put("C:\\p\\main.asm", "include a.inc\r\ninclude b.inc\r\ninclude a.inc\r\ninclude none.inc\r\n");
    files.Put("C:\\p\\a.inc", "include c.inc\r\nAlpha proto :dword\r\n");
    files.Put("C:\\inc\\c.inc", "include a.inc\r\ninclude main.asm\r\nGamma equ 3\r\nSHARED struct\r\nSHARED ends\r\n");
    files.Put("C:\\p\\b.inc", "shared macro\r\nendm\r\nBeta:\r\n");
    files.Put("C:\\p\\main.asm.unused", "");
    IncludeIndexBuilder builder;
    const Built built = Build(builder, files, "C:\\p\\main.asm");
    ASSERT_TRUE(built.last);
    EXPECT_TRUE(built.last->complete);
    EXPECT_FALSE(built.last->capped);
    EXPECT_EQ(FileNames(*built.last), (std::vector<std::string>{"a.inc", "c.inc", "b.inc"}));
    // Three include files give three publishes, and the completed build adds the fourth.
    EXPECT_EQ(built.publishes, 4);  // after each file, and complete
    for (const auto &[path, count] : files.reads) EXPECT_EQ(count, 1) << path;

    struct Case {
        const char *name;
        const char *file;
        std::size_t line;
        SymbolKind kind;
    };
    // Lines count from 0, and Find matches assembly names in any case. "Shared" is found in c.inc
    // although b.inc also defines "shared", because the earlier file in read order wins.
    const Case cases[] = {
        {"ALPHA", "a.inc", 1, SymbolKind::Prototype},
        {"gamma", "c.inc", 2, SymbolKind::Constant},
        {"Shared", "c.inc", 3, SymbolKind::Structure},  // c.inc is read before b.inc
        {"beta", "b.inc", 2, SymbolKind::Label},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = built.last->Find(c.name);
        ASSERT_NE(found.file, nullptr);
        EXPECT_EQ(FileNameOf(found.file->path()), c.file);
        EXPECT_EQ(found.file->LineAt(found.index), c.line);
        EXPECT_EQ(found.file->KindAt(found.index), c.kind);
    }
    EXPECT_EQ(built.last->Find("nothere").file, nullptr);
}

TEST(IncludeIndex, CNamesMatchExactlyAndPrefixesListInNameOrder) {
    MemoryFiles files;
    files.Put("C:\\p\\main.c", "#include \"a.h\"\n");
    files.Put("C:\\p\\a.h", "#define MAX_SIZE 4\n#define Max_Count 5\n#define MAXIMUM 6\nint max_of(int a) {\n}\n");
    IncludeIndexBuilder builder;
    // C names must match exactly. The "MAX" prefix yields MAX_SIZE and MAXIMUM in name order and
    // leaves out Max_Count and max_of.
    const Built built = Build(builder, files, "C:\\p\\main.c", {}, SymbolLanguage::C);
    ASSERT_TRUE(built.last);
    EXPECT_NE(built.last->Find("MAX_SIZE").file, nullptr);
    EXPECT_EQ(built.last->Find("max_size").file, nullptr);
    std::vector<std::string> names;
    built.last->ForEachWithPrefix("MAX", [&](const FileSymbols &f, std::size_t i) { names.emplace_back(f.NameAt(i)); });
    EXPECT_EQ(names, (std::vector<std::string>{"MAX_SIZE", "MAXIMUM"}));
    names.clear();
    // The same file read as assembly: every case matches.
    files.Put("C:\\p\\main.asm", "include a.h\n");
    // The same a.h rewritten with a new size for a new main file. In assembly, matching ignores
    // case, and the list comes in case-blind order: "_" sorts before "i", so MAX_SIZE precedes
    // MAXIMUM.
    files.Put("C:\\p\\a.h", "MAX_SIZE equ 4\nMax_Count equ 5\nMAXIMUM equ 6\nmax_of proc\nmax_of endp\n");
    const Built asmBuilt = Build(builder, files, "C:\\p\\main.asm");
    asmBuilt.last->ForEachWithPrefix("max",
                                     [&](const FileSymbols &f, std::size_t i) { names.emplace_back(f.NameAt(i)); });
    EXPECT_EQ(names, (std::vector<std::string>{"Max_Count", "max_of", "MAX_SIZE", "MAXIMUM"}));
    EXPECT_NE(asmBuilt.last->Find("max_size").file, nullptr);
}

TEST(IncludeIndex, FollowsAChangedOrRemovedIncludeAndRereadsOnlyThat) {
    MemoryFiles files;
    files.Put("C:\\p\\main.asm", "include a.inc\r\ninclude b.inc\r\n");
    files.Put("C:\\p\\a.inc", "OldName equ 1\r\n");
    files.Put("C:\\p\\b.inc", "Kept equ 1\r\n");
    IncludeIndexBuilder builder;
    // The first build reads all three files: main.asm, a.inc and b.inc.
    Build(builder, files, "C:\\p\\main.asm");
    EXPECT_EQ(builder.filesRead(), 3u);

    files.Put("C:\\p\\a.inc", "NewName equ 1\r\n", 2);  // another time
    // Only a.inc's stamp changed, so the count rises by one, and the old symbols go with the old
    // text.
    Built built = Build(builder, files, "C:\\p\\main.asm");
    EXPECT_EQ(builder.filesRead(), 4u);  // a.inc alone
    EXPECT_EQ(built.last->Find("OldName").file, nullptr);
    EXPECT_NE(built.last->Find("NewName").file, nullptr);
    EXPECT_NE(built.last->Find("Kept").file, nullptr);

    files.Remove("C:\\p\\b.inc");
    // A removed include costs no read. Its file and its symbols leave the snapshot.
    built = Build(builder, files, "C:\\p\\main.asm");
    EXPECT_EQ(builder.filesRead(), 4u);
    EXPECT_EQ(built.last->Find("Kept").file, nullptr);
    EXPECT_EQ(FileNames(*built.last), (std::vector<std::string>{"a.inc"}));

    files.Put("C:\\p\\main.asm", "include b.inc\r\n", 5);  // the main file changed: read again
    files.Put("C:\\p\\b.inc", "Back equ 1\r\n", 6);
    // The main file's new time makes it read again. Its new include line brings in b.inc, which
    // exists once more.
    built = Build(builder, files, "C:\\p\\main.asm");
    EXPECT_EQ(FileNames(*built.last), (std::vector<std::string>{"b.inc"}));
    EXPECT_NE(built.last->Find("Back").file, nullptr);
}

// How much of a text holds every line that may be an include line, whatever
// pieces it comes in.
TEST(IncludeDirectiveScan, EndsAfterTheLastLineThatMayBeAnIncludeInAnyPieces) {
    const std::string longLine(300, 'x'), blanks(300, ' ');
    struct Case {
        std::string text;
        SymbolLanguage language;
        // The offset just past the last line that may be an include line, without its line ending.
        // For "start:\r\n  include a.inc", that is 8 + 15 = 23.
        std::size_t needed;  // 0: none
    };
    // Blanks at a line's start are allowed at any length, so 300 blanks plus "include a.inc" give
    // 313. Text after 300 other characters is not at a line's start. "; include" and "includelib"
    // are no include lines.
    const Case cases[] = {
        {"", SymbolLanguage::Asm, 0},
        {"mov eax, 1\r\nret\r\n", SymbolLanguage::Asm, 0},
        {"start:\r\n  include a.inc\r\nret\r\n", SymbolLanguage::Asm, 23},
        {"include a.inc\ninclude b.inc\nret\n", SymbolLanguage::Asm, 27},  // the last of two
        {"; include a.inc\r\nincludelib k.lib\r\n", SymbolLanguage::Asm, 0},
        {"mov\rINCLUDE a.inc\rret", SymbolLanguage::Asm, 17},  // lines ended by CR alone
        {"mov\ninclude a.inc", SymbolLanguage::Asm, 17},        // the last line has no end
        {"%include 'a.inc'\n", SymbolLanguage::Asm, 16},
        {"#include <a.h>\n", SymbolLanguage::C, 14},
        {"#include <a.h>\n", SymbolLanguage::Asm, 0},
        {"include a.inc\n", SymbolLanguage::C, 0},
        {longLine + " include a.inc\nret\n", SymbolLanguage::Asm, 0},  // only a line's start counts
        {longLine + "\ninclude a.inc\n", SymbolLanguage::Asm, 314},
        {blanks + "include a.inc\n", SymbolLanguage::Asm, 313},  // cut in its blanks: it may be one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Feeds the text in pieces of the given size, so a line may be cut anywhere, even inside
        // its line ending. Every piece size from 1 to 17, and the whole text at once, must give
        // the same offset.
        auto scan = [&](std::size_t pieceBytes) {
            IncludeDirectiveScan s(c.language);
            for (std::size_t at = 0; at < c.text.size(); at += pieceBytes)
                s.Feed(std::string_view(c.text).substr(at, pieceBytes));
            return s.Finish();
        };
        EXPECT_EQ(scan(c.text.size() + 1), c.needed) << "whole";
        for (std::size_t piece = 1; piece <= 17; piece++) EXPECT_EQ(scan(piece), c.needed) << "in pieces of " << piece;
    }
}

// A main file is only looked through for include lines, in chunks: one without
// any is never held, and of one with some only the part up to the last. The
// include lines are those found in the whole text, comments and strings
// (which may run over lines) taken into account.
TEST(IncludeIndex, AMainFileIsHeldOnlyUpToItsLastIncludeLine) {
    MemoryFiles files;
    // A nonzero chunk size makes MemoryFiles say it reads in chunks. The main file is then scanned
    // through ReadInChunks, in 64-byte pieces.
    files.chunkBytes = 64;
    std::string body;
    while (body.size() < 10000) body += "p proc\r\n    ret\r\np endp\r\n";
    files.Put("C:\\p\\none.asm", body);
    // hidden.inc is named inside a comment block, so only a.inc counts. end.asm's include line
    // comes after more than 10000 bytes.
    const std::string top = "comment *\r\ninclude hidden.inc\r\n*\r\ninclude a.inc\r\n";
    files.Put("C:\\p\\top.asm", top + body);
    files.Put("C:\\p\\a.inc", "Alpha equ 1\r\n");
    files.Put("C:\\p\\hidden.inc", "Hidden equ 1\r\n");
    files.Put("C:\\p\\end.asm", body + "include hidden.inc\r\n");
    struct Case {
        const char *main;
        std::vector<std::string> includes;
    };
    const Case cases[] = {
        {"C:\\p\\none.asm", {}},
        {"C:\\p\\top.asm", {"a.inc"}},
        {"C:\\p\\end.asm", {"hidden.inc"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.main);
        IncludeIndexBuilder builder;
        const Built built = Build(builder, files, c.main);
        ASSERT_TRUE(built.last);
        EXPECT_TRUE(built.last->complete);
        EXPECT_EQ(FileNames(*built.last), c.includes);
        // reads[c.main] adds a zero entry when the path is missing, so a main file that was never
        // read whole compares as 0.
        EXPECT_EQ(files.reads[c.main], 0) << "never read whole";
    }
}

TEST(IncludeIndex, LimitsLeaveTheRestOutAndSaySo) {
    MemoryFiles files;
    std::string main;
    for (int i = 0; i < 6; i++) {
        const std::string name = "f" + std::to_string(i) + ".inc";
        main += "include " + name + "\r\n";
        // Each include file is "NameN equ " (10 bytes), 88 ones and CRLF, 100 bytes in all.
        files.Put("C:\\p\\" + name, "Name" + std::to_string(i) + " equ " + std::string(88, '1') + "\r\n");  // 100 bytes
    }
    files.Put("C:\\p\\main.asm", main);
    struct Case {
        IncludeIndexLimits limits;
        std::size_t files;
        bool capped;
    };
    const Case cases[] = {
        {{6, 600}, 6, false}, {{4, 600}, 4, true}, {{6, 350}, 3, true}, {{6, 300}, 3, true}, {{0, 600}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files);
        IncludeIndexBuilder builder;
        const Built built = Build(builder, files, "C:\\p\\main.asm", c.limits);
        ASSERT_TRUE(built.last);
        EXPECT_TRUE(built.last->complete);
        EXPECT_EQ(built.last->files.size(), c.files);
        EXPECT_EQ(built.last->capped, c.capped);
    }
}

TEST(IncludeIndex, WorkerPublishesWhatIsReadyAndTheNewestRequestWins) {
    auto files = std::make_shared<MemoryFiles>();
    files->Put("C:\\p\\one.asm", "include a.inc\r\n");
    files->Put("C:\\p\\two.asm", "include b.inc\r\n");
    files->Put("C:\\p\\a.inc", "InA equ 1\r\n");
    files->Put("C:\\p\\b.inc", "InB equ 1\r\n");
    std::mutex finishedMutex;
    std::vector<std::string> finished;
    IncludeIndexer indexer(files);
    // The finished callback may run on the indexer's worker, so the list is guarded by a mutex.
    indexer.SetFinished([&](const IncludeIndexSnapshot &s) {
        std::lock_guard<std::mutex> lock(finishedMutex);
        finished.push_back(s.mainPath);
    });
    // Before any request, the snapshot is already complete.
    EXPECT_TRUE(indexer.Snapshot()->complete);
    // Two requests in a row; the second one replaces the first.
    indexer.Start({"C:\\p\\one.asm", SymbolLanguage::Asm, {}});
    indexer.Start({"C:\\p\\two.asm", SymbolLanguage::Asm, {}});
    EXPECT_EQ(indexer.Snapshot()->mainPath, "C:\\p\\two.asm");  // at once, before any reading
    ASSERT_TRUE(indexer.WaitIdle(std::chrono::seconds(10)));
    const auto snapshot = indexer.Snapshot();
    EXPECT_TRUE(snapshot->complete);
    EXPECT_EQ(snapshot->mainPath, "C:\\p\\two.asm");
    EXPECT_NE(snapshot->Find("InB").file, nullptr);
    // The first request's include file is absent from the result, so only the newest request's
    // result is kept.
    EXPECT_EQ(snapshot->Find("InA").file, nullptr);
    // Clear leaves an empty snapshot and reports a finish with an empty main path.
    indexer.Clear();
    ASSERT_TRUE(indexer.WaitIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(indexer.Snapshot()->files.empty());
    std::lock_guard<std::mutex> lock(finishedMutex);
    ASSERT_FALSE(finished.empty());
    EXPECT_EQ(finished.back(), "");
}

TEST(NavigationHistory, BackAndForwardSkipGonePlacesAndKeepFifty) {
    NavigationHistory history;
    auto any = [](const NavigationPlace &) { return true; };
    bool skipped = false;
    // With nothing recorded, Back gives nothing.
    EXPECT_FALSE(history.Back({"a", 0}, any, skipped));
    // Jumped records the place left, so Back from "c" returns to "b" 12 and keeps "c" 3 for
    // Forward.
    history.Jumped({"a", 5}, {"b", 10});
    history.Jumped({"b", 12}, {"b", 12});  // no move: no jump
    history.Jumped({"b", 12}, {"c", 0});
    auto place = history.Back({"c", 3}, any, skipped);
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, (NavigationPlace{"b", 12}));
    place = history.Back(*place, any, skipped);
    EXPECT_EQ(*place, (NavigationPlace{"a", 5}));
    EXPECT_FALSE(history.Back(*place, any, skipped));
    place = history.Forward({"a", 5}, any, skipped);
    EXPECT_EQ(*place, (NavigationPlace{"b", 12}));
    place = history.Forward(*place, any, skipped);
    EXPECT_EQ(*place, (NavigationPlace{"c", 3}));
    EXPECT_FALSE(history.CanGoForward());

    // A new jump gives up the way forward.
    history.Back({"c", 3}, any, skipped);
    history.Jumped({"b", 12}, {"d", 1});
    EXPECT_FALSE(history.CanGoForward());

    // A place whose file is gone is skipped (and said to be).
    auto notB = [](const NavigationPlace &p) { return p.path != "b"; };
    place = history.Back({"d", 1}, notB, skipped);
    EXPECT_TRUE(skipped);
    EXPECT_EQ(*place, (NavigationPlace{"a", 5}));

    // A place that could not be reached (the question cancelled) is given back.
    history.Jumped({"a", 5}, {"e", 0});
    place = history.Back({"e", 0}, any, skipped);
    // Undo returns a place that could not be reached to the history, so a later Back yields it
    // again and no way forward is left.
    history.Undo(true, *place);
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(*history.Back({"e", 0}, any, skipped), (NavigationPlace{"a", 5}));

    NavigationHistory many;
    // Sixty jumps keep only the newest kMaxPlaces places.
    for (std::size_t i = 0; i < 60; i++) many.Jumped({"f", i}, {"f", i + 1000});
    EXPECT_EQ(many.BackCount(), NavigationHistory::kMaxPlaces);
    std::size_t oldest = 0;
    NavigationPlace at{"f", 9999};
    while (auto back = many.Back(at, any, skipped)) oldest = (at = *back).position;
    EXPECT_EQ(oldest, 10u);
}
