// The assembly lexer's output over varied generated sources, held against digests recorded once: a
// faster lexer must give byte for byte the same styles and fold levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "LexerTestSupport.h"

namespace fs = std::filesystem;
using namespace qf::test;

namespace {

const fs::path kKeywordDir = fs::path(qftest::SourceDirPath()) / "src" / "resources" / "keywords";

// FNV-1a over every style byte and then every fold level.
uint64_t Digest(const LexerTestDocument &doc) {
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&digest](uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
    for (const auto style : doc.styles()) mix(static_cast<unsigned char>(style));
    for (const auto level : doc.levels()) mix(static_cast<uint32_t>(level));
    return digest;
}

std::string AwkwardText(uint64_t firstSeed, int sources) {
    std::string text;
    for (int i = 0; i < sources; i++) {
        text += GenerateAwkwardSource(150, firstSeed + static_cast<uint64_t>(i));
    }
    return text;
}

// Lists that exercise what the stored ones do not: prefix entries ("^"),
// upper-case entries that never match, a word in two sets, odd characters.
void LoadOddKeywords(Scintilla::ILexer5 &lexer) {
    lexer.WordListSet(0, "mov ^mo MOV eax x.y a?b");
    lexer.WordListSet(1, "fld eax ^f \\");
    lexer.WordListSet(2, "eax ^e");
    lexer.WordListSet(3, "proc endp comment .if .endif ifdef endif while repeat for forc ^.u");
    lexer.WordListSet(4, "^");
    lexer.WordListSet(5, "comment");
    lexer.WordListSet(6, "%macro %if %endif if else");
}

enum class Keywords { Stored, Odd };

struct Case {
    const char *name;
    std::function<std::string()> text;
    int codePage;
    Keywords keywords;
    std::vector<std::pair<const char *, const char *>> properties;  // over the editor's own
    int stretches;  // 0: one pass; else this many random stretches with random start styles
    uint64_t recorded;
};

void LexCase(const Case &c, LexerTestDocument &doc) {
    LexerPtr lexer = MakeLexer("asm");
    SetSystemFoldProperties(*lexer);
    for (const auto &[key, value] : c.properties) {
        lexer->PropertySet(key, value);
    }
    if (c.keywords == Keywords::Stored) {
        LoadAsmKeywords(*lexer, kKeywordDir);
    } else {
        LoadOddKeywords(*lexer);
    }
    if (c.stretches == 0) {
        LexWhole(*lexer, doc);
        return;
    }
    // Stretches the editor never asks for too: any start, any length, any
    // start style, each over what the ones before left.
    Random random(99);
    const Sci_Position length = doc.Length();
    for (int i = 0; i < c.stretches; i++) {
        const Sci_Position from = static_cast<Sci_Position>(random.Below(static_cast<size_t>(length)));
        const Sci_Position count = 1 + static_cast<Sci_Position>(random.Below(static_cast<size_t>(length - from)));
        const int initStyle = static_cast<int>(random.Below(256));
        lexer->Lex(static_cast<Sci_PositionU>(from), count, initStyle, &doc);
        lexer->Fold(static_cast<Sci_PositionU>(from), count, initStyle, &doc);
    }
}

TEST(LexerRecorded, SameOutputAsRecorded) {
    const std::vector<Case> cases = {
        {"masm CR LF", [] { return GenerateMasmSource(300000, 3, "\r\n"); }, 0, Keywords::Stored, {}, 0,
         0xe4c99f87c89ad3e3ull},
        {"masm LF, UTF-8", [] { return GenerateMasmSource(100000, 5, "\n"); }, 65001, Keywords::Stored, {}, 0,
         0x75ba8489ec0a2f9cull},
        {"awkward", [] { return AwkwardText(100, 40); }, 0, Keywords::Stored, {}, 0, 0x00359cbb81dff413ull},
        {"awkward, UTF-8", [] { return AwkwardText(200, 20); }, 65001, Keywords::Stored, {}, 0, 0x44d029b68fcf9330ull},
        {"awkward, fold switches the other way", [] { return AwkwardText(300, 20); }, 0, Keywords::Stored,
         {{"fold.compact", "1"}, {"fold.comment", "0"}, {"fold.at.else", "0"},
          {"fold.at.conditional.assembly", "0"}, {"fold.at.repeat.block", "0"}},
         0, 0x1845d9e163d7e807ull},
        {"awkward, odd keyword lists", [] { return AwkwardText(400, 20); }, 0, Keywords::Odd, {}, 0, 0x177c8af5d399cc0bull},
        {"awkward, random stretches", [] { return AwkwardText(500, 10); }, 0, Keywords::Stored, {}, 60, 0x3f4aaed26c5c87e4ull},
        {"awkward, random stretches, odd lists", [] { return AwkwardText(600, 10); }, 0, Keywords::Odd, {}, 60,
         0x44199b3d9573da28ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LexerTestDocument doc(c.text(), c.codePage);
        LexCase(c, doc);
        EXPECT_EQ(doc.fault(), "");
        char hex[17];
        std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(Digest(doc)));
        EXPECT_EQ(Digest(doc), c.recorded) << "digest now 0x" << hex << "ull";
    }
}

}  // namespace
