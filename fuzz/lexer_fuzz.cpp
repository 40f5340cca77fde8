// Fuzzes the assembly lexer: any bytes, any fold property values, styled and folded in pieces.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/native/LexerTestSupport.h"

using namespace qf::test;

namespace {

// The first four bytes steer the run; the rest is the document.
//   bits 0-11  each fold property (two bits): absent, "0", "1" or an odd value
//   bit 12     UTF-8 code page instead of single bytes
//   bit 13     keyword sets taken from the document's first lines
//   bits 16-31 seed for the places where pieces start
struct Control {
    uint32_t bits;
    int Property(int index) const { return static_cast<int>((bits >> (2 * index)) & 3); }
    bool Utf8() const { return bits & (1u << 12); }
    bool KeywordsFromText() const { return bits & (1u << 13); }
    uint64_t Seed() const { return bits >> 16; }
};

const char *const kProperties[] = {"fold", "fold.compact", "fold.comment", "fold.at.else",
                                   "fold.at.conditional.assembly", "fold.at.repeat.block"};
const char *const kOddValues[] = {"-7", "yes", "2147483648", " 1"};

const std::vector<std::string> &RealKeywordLists() {
    static const std::vector<std::string> lists = [] {
        const std::filesystem::path dir = FindKeywordDir(__FILE__);
        std::vector<std::string> result;
        for (const auto &[set, resource] : kAsmKeywordSets) {
            result.push_back(ReadFileBytes(KeywordFile(dir, resource)));
        }
        if (result[0].empty()) {
            std::fprintf(stderr, "keyword lists not found in %s\n", dir.c_str());
            std::abort();
        }
        return result;
    }();
    return lists;
}

LexerPtr MakeAsmLexer(const Control &control, std::string_view text) {
    LexerPtr lexer = MakeLexer("asm");
    for (int p = 0; p < 6; p++) {
        switch (control.Property(p)) {
        case 0: break;
        case 1: lexer->PropertySet(kProperties[p], "0"); break;
        case 2: lexer->PropertySet(kProperties[p], "1"); break;
        default: lexer->PropertySet(kProperties[p], kOddValues[(control.bits >> 14) & 3]); break;
        }
    }
    if (control.KeywordsFromText()) {
        size_t start = 0;
        for (int set = 0; set < 7 && start <= text.size(); set++) {
            const size_t end = std::min(text.find('\n', start), text.size());
            lexer->WordListSet(set, std::string(text.substr(start, end - start)).c_str());
            start = end + 1;
        }
    } else {
        const std::vector<std::string> &lists = RealKeywordLists();
        for (int set = 0; set < 7; set++) {
            lexer->WordListSet(set, lists[static_cast<size_t>(set)].c_str());
        }
    }
    return lexer;
}

[[noreturn]] void Fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void CheckNoFault(const LexerTestDocument &doc, const char *pass) {
    if (!doc.fault().empty()) {
        Fail(pass, doc.fault());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const Control control{static_cast<uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16)) |
                          (static_cast<uint32_t>(data[3]) << 24)};
    const std::string_view text(reinterpret_cast<const char *>(data) + 4, size - 4);
    const int codePage = control.Utf8() ? 65001 : 0;
    LexerPtr lexer = MakeAsmLexer(control, text);
    Random random(control.Seed());

    // One pass over the whole document.
    LexerTestDocument whole(text, codePage);
    LexWhole(*lexer, whole);
    CheckNoFault(whole, "whole");
    for (size_t i = 0; i < whole.styles().size(); i++) {
        if (whole.styles()[i] > 15) {
            Fail("style out of range", std::to_string(i));
        }
    }

    // In order, in pieces from line starts the result must not depend on.
    LexerTestDocument pieces(text, codePage);
    const std::vector<Sci_Position> lines = PieceStartLines(pieces);
    Sci_Position start = 0;
    for (const Sci_Position line : lines) {
        if (line > 0 && random.OneIn(3)) {
            LexStretch(*lexer, pieces, start, pieces.LineStart(line));
            start = pieces.LineStart(line);
        }
    }
    LexStretch(*lexer, pieces, start, pieces.Length());
    CheckNoFault(pieces, "pieces");
    if (pieces.styles() != whole.styles() || pieces.levels() != whole.levels()) {
        Fail("pieces differ from one pass", "");
    }

    // Any stretch at all, in any order, even ones the editor never asks for:
    // nothing may be read or written outside the document.
    LexerTestDocument anywhere(text, codePage);
    const Sci_Position length = anywhere.Length();
    for (int i = 0; i < 8; i++) {
        const Sci_Position from = static_cast<Sci_Position>(random.Below(static_cast<size_t>(length) + 1));
        const Sci_Position count = static_cast<Sci_Position>(random.Below(static_cast<size_t>(length) + 8)) - 2;
        const int initStyle = static_cast<int>(random.Below(256));
        lexer->Lex(from, count, initStyle, &anywhere);
        lexer->Fold(from, count, initStyle, &anywhere);
    }
    CheckNoFault(anywhere, "anywhere");
    return 0;
}
