// Styling and folding in pieces, the way the editor calls the lexer, gives exactly what one pass over the whole document gives.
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

// The stored keyword lists, which LoadAsmKeywords loads into each lexer before it styles anything.
const fs::path kKeywordDir = fs::path(qftest::SourceDirPath()) / "src" / "resources" / "keywords";

struct Source {
    std::string name;
    std::string text;
};

// Every .asm fixture, 24 generated awkward sources whose size argument grows from 30 for seed 1 to
// 260 for seed 24, and two large MASM sources that differ only in their line ending, so both CR LF
// and LF text gets split into pieces.
std::vector<Source> Sources() {
    std::vector<Source> sources;
    for (const auto &entry : fs::directory_iterator(fs::path(qftest::FixturePath("lexer")))) {
        if (entry.path().extension() == ".asm") {
            sources.push_back({entry.path().filename().string(), ReadFileBytes(entry.path())});
        }
    }
    for (uint64_t seed = 1; seed <= 24; seed++) {
        sources.push_back({"awkward #" + std::to_string(seed), GenerateAwkwardSource(20 + 10 * seed, seed)});
    }
    sources.push_back({"masm CR LF", GenerateMasmSource(30000, 7, "\r\n")});
    sources.push_back({"masm LF", GenerateMasmSource(30000, 8, "\n")});
    return sources;
}

// Each fold switch absent, off or on; "fold" itself mostly on.
void SetRandomProperties(Scintilla::ILexer5 &lexer, Random &random, std::string &description) {
    // Each key is independently left unset, set to "0" or set to "1", one chance in three each.
    static const char *const kKeys[] = {"fold.compact", "fold.comment", "fold.at.else", "fold.at.conditional.assembly",
                                        "fold.at.repeat.block"};
    static const char *const kValues[] = {nullptr, "0", "1"};
    // Folding as a whole is switched off one time in eight, so the pieces are also compared with
    // folding off.
    lexer.PropertySet("fold", random.OneIn(8) ? "0" : "1");
    for (const char *key : kKeys) {
        // An index of 0 picks nullptr, so the key is never set and is left out of the description
        // in the trace.
        if (const char *value = kValues[random.Below(3)]) {
            lexer.PropertySet(key, value);
            description += std::string(key) + "=" + value + " ";
        }
    }
}

// Where two results first differ, for a readable failure.
std::string Difference(const LexerTestDocument &expected, const LexerTestDocument &actual) {
    // Style bytes are compared before fold levels, and only the first mismatch is reported; both
    // documents hold the same text, so their arrays have the same length.
    for (size_t i = 0; i < expected.styles().size(); i++) {
        if (expected.styles()[i] != actual.styles()[i]) {
            return "style at " + std::to_string(i) + ": " + std::to_string(actual.styles()[i]) + " instead of " +
                   std::to_string(expected.styles()[i]);
        }
    }
    for (size_t line = 0; line < expected.levels().size(); line++) {
        if (expected.levels()[line] != actual.levels()[line]) {
            return "level of line " + std::to_string(line) + ": " + LevelText(actual.levels()[line]) +
                   " instead of " + LevelText(expected.levels()[line]);
        }
    }
    // An empty string means the two results match, which is what the callers' EXPECT_EQ checks.
    return "";
}

TEST(LexerPieces, RandomPiecesEqualOnePass) {
    const std::vector<Source> sources = Sources();
    // A fixed seed makes every round pick the same properties, code pages and cuts on each run, so
    // a failure can be repeated.
    Random random(20240611);
    for (int round = 0; round < 6; round++) {
        for (const Source &source : sources) {
            LexerPtr lexer = MakeLexer("asm");
            LoadAsmKeywords(*lexer, kKeywordDir);
            std::string properties;
            SetRandomProperties(*lexer, random, properties);
            // Code page 65001 (UTF-8) one time in three, otherwise 0.
            const int codePage = random.OneIn(3) ? 65001 : 0;
            SCOPED_TRACE(source.name + " round " + std::to_string(round) + " code page " + std::to_string(codePage) +
                         " " + properties);

            LexerTestDocument whole(source.text, codePage);
            LexWhole(*lexer, whole);

            // Pieces from line starts picked at random, styled in order, each
            // starting from the style of the character before it.
            LexerTestDocument pieces(source.text, codePage);
            const std::vector<Sci_Position> candidates = PieceStartLines(pieces);
            std::vector<Sci_Position> starts{0};
            // Every candidate line becomes a cut when oneIn is 1, and about one in six does when
            // it is 6, so the piece count changes from source to source.
            const size_t oneIn = 1 + random.Below(6);
            for (const Sci_Position line : candidates) {
                if (line > 0 && random.OneIn(oneIn)) {
                    starts.push_back(pieces.LineStart(line));
                }
            }
            starts.push_back(pieces.Length());
            // A repeated start would make an empty stretch, so adjacent duplicates are removed.
            starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
            // The stretches are styled in document order, so each one begins where the one before
            // it left its styles and fold levels.
            for (size_t i = 0; i + 1 < starts.size(); i++) {
                LexStretch(*lexer, pieces, starts[i], starts[i + 1]);
            }
            EXPECT_EQ(Difference(whole, pieces), "") << starts.size() - 1 << " pieces";

            // Styling again from any such line, over text already styled, changes nothing.
            const Sci_Position again = whole.LineStart(candidates[random.Below(candidates.size())]);
            LexerTestDocument restyled(source.text, codePage);
            LexWhole(*lexer, restyled);
            LexStretch(*lexer, restyled, again, restyled.Length());
            EXPECT_EQ(Difference(whole, restyled), "") << "restyled from " << again;

            // None of the three documents may record a fault from any call the lexer made on it.
            EXPECT_EQ(whole.fault(), "");
            EXPECT_EQ(pieces.fault(), "");
            EXPECT_EQ(restyled.fault(), "");
        }
    }
}

}  // namespace
