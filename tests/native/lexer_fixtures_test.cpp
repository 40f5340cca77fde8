// Golden files of the assembly lexer: each X.asm with the styles (X.asm.styled) and fold levels (X.asm.folded) it must get.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "LexerTestSupport.h"

namespace fs = std::filesystem;
using namespace qf::test;

namespace {

const fs::path kFixtureDir = qftest::FixturePath("lexer");
const fs::path kKeywordDir = fs::path(qftest::SourceDirPath()) / "src" / "resources" / "keywords";

std::vector<fs::path> AsmFixtures() {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(kFixtureDir)) {
        if (entry.path().extension() == ".asm") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A fixture may carry "key=value" lines in X.asm.properties that change the
// editor's own fold settings for that file.
void ApplyFixtureProperties(Scintilla::ILexer5 &lexer, const fs::path &source) {
    std::istringstream in(ReadFileBytes(source.string() + ".properties"));
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            lexer.PropertySet(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str());
        }
    }
}

LexerPtr FixtureLexer(const fs::path &source) {
    LexerPtr lexer = MakeLexer("asm");
    SetSystemFoldProperties(*lexer);
    ApplyFixtureProperties(*lexer, source);
    LoadAsmKeywords(*lexer, kKeywordDir);
    return lexer;
}

// Compares with the golden file; on a difference writes X.<suffix>.new beside it.
void ExpectGolden(const fs::path &source, const char *suffix, const std::string &actual) {
    const fs::path expectedPath = source.string() + suffix;
    const fs::path newPath = expectedPath.string() + ".new";
    const bool exists = fs::exists(expectedPath);
    const std::string expected = ReadFileBytes(expectedPath);
    if (!exists || expected != actual) {
        WriteFileBytes(newPath, actual);
        ADD_FAILURE() << source.filename() << ": result differs from " << expectedPath.filename()
                      << (exists ? "" : " (missing)") << "; see " << newPath;
    } else {
        fs::remove(newPath);
    }
}

TEST(LexerFixtures, EachMatchesItsStyledAndFoldedFiles) {
    ASSERT_FALSE(AsmFixtures().empty()) << kFixtureDir;
    for (const fs::path &source : AsmFixtures()) {
        SCOPED_TRACE(source.filename().string());
        LexerTestDocument doc(ReadFileBytes(source));
        LexerPtr lexer = FixtureLexer(source);
        LexWhole(*lexer, doc);
        EXPECT_EQ(doc.fault(), "");
        ExpectGolden(source, ".styled", MarkedDocument(doc));
        ExpectGolden(source, ".folded", FoldedDocument(doc));
    }
}

// Styling each line on its own, from the style the line before ends with,
// gives what one pass gives: nothing the lexer needs is lost at a line start.
TEST(LexerFixtures, LineByLineEqualsOnePass) {
    for (const fs::path &source : AsmFixtures()) {
        SCOPED_TRACE(source.filename().string());
        const std::string text = ReadFileBytes(source);
        LexerTestDocument whole(text), byLine(text);
        LexerPtr lexer = FixtureLexer(source);
        LexWhole(*lexer, whole);
        const std::vector<Sci_Position> starts = PieceStartLines(byLine);
        for (size_t i = 0; i < starts.size(); i++) {
            const Sci_Position end = i + 1 < starts.size() ? byLine.LineStart(starts[i + 1]) : byLine.Length();
            LexStretch(*lexer, byLine, byLine.LineStart(starts[i]), end);
        }
        EXPECT_EQ(MarkedDocument(byLine), MarkedDocument(whole));
        EXPECT_EQ(FoldedDocument(byLine), FoldedDocument(whole));
        EXPECT_EQ(byLine.fault(), "");
    }
}

// Bytes of 128 and above belong to no character class whether they are read
// as single bytes or as UTF-8 characters: both code pages style alike.
TEST(LexerFixtures, Utf8CodePageStylesLikeSingleBytes) {
    for (const fs::path &source : AsmFixtures()) {
        SCOPED_TRACE(source.filename().string());
        const std::string text = ReadFileBytes(source);
        LexerTestDocument ansi(text, 0), utf8(text, 65001);
        LexerPtr lexer = FixtureLexer(source);
        LexWhole(*lexer, ansi);
        LexWhole(*lexer, utf8);
        EXPECT_EQ(MarkedDocument(utf8), MarkedDocument(ansi));
        EXPECT_EQ(utf8.levels(), ansi.levels());
        EXPECT_EQ(utf8.fault(), "");
    }
}

}  // namespace
