// Helpers shared by the lexer tests, fuzzer and benchmark: keyword lists, driving a lexer, readable renderings, generated sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ILexer.h"

#include "LexerTestDocument.h"
#include "lexer/LexerCatalogue.h"

namespace qf::test {

// Deleter for LexerPtr. It hands the lexer back through its own Release instead of delete, and it
// does nothing for a null pointer, so an empty LexerPtr can be destroyed without harm.
struct LexerRelease {
    void operator()(Scintilla::ILexer5 *lexer) const noexcept {
        if (lexer) {
            lexer->Release();
        }
    }
};
using LexerPtr = std::unique_ptr<Scintilla::ILexer5, LexerRelease>;

// Takes ownership of whatever CreateLexerByName returns, null included. The lexer is released
// through LexerRelease when the last LexerPtr holding it is destroyed or reset.
inline LexerPtr MakeLexer(const char *name) { return LexerPtr(CreateLexerByName(name)); }

// Reads the whole file in binary mode so that line ends and bytes of 128 and above reach the lexer
// unchanged. A file that cannot be opened yields an empty string rather than an error.
inline std::string ReadFileBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates and rewrites the file in binary mode, so "\r\n" and lone "\r" are written exactly as
// given. Failures to open or write are not reported to the caller.
inline void WriteFileBytes(const std::filesystem::path &path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The keyword resources, by number, as stored in src/resources/keywords.
inline constexpr std::pair<int, const char *> kKeywordFiles[] = {
    {10, "10-cpu-instructions.txt"},      {11, "11-registers.txt"},
    {12, "12-directives.txt"},            {13, "13-directive-operands.txt"},
    {14, "14-extended-instructions.txt"}, {15, "15-fpu-instructions.txt"},
    {16, "16-preprocessor-directives.txt"}, {17, "17-c-primary.txt"},
    {18, "18-c-secondary.txt"},           {19, "19-cpp-primary.txt"},
    {20, "20-cpp-secondary.txt"},         {21, "21-vb-keywords.txt"},
    {22, "22-rc-keywords.txt"},
};

// Maps a resource number from kKeywordFiles to its file inside keywordDir. An unknown number gives
// an empty path, which ReadFileBytes then turns into an empty word list rather than a failure.
inline std::filesystem::path KeywordFile(const std::filesystem::path &keywordDir, int resource) {
    for (const auto &[number, name] : kKeywordFiles) {
        if (number == resource) {
            return keywordDir / name;
        }
    }
    return {};
}

// The keyword folder for programs run from anywhere in the build tree: next
// to the source file when its path is absolute, else found by walking up
// from the executable to the source tree.
inline std::filesystem::path FindKeywordDir(const char *sourceFile) {
    namespace fs = std::filesystem;
    const fs::path relative = fs::path("src") / "resources" / "keywords";
    std::error_code error;
    const fs::path source(sourceFile);
    // The first try is the folder two levels above the source file plus the relative part. For
    // example, "/r/tests/native/t.cpp" tries "/r/tests/src/resources/keywords". A relative path
    // skips straight to the executable search. The error_code overloads keep a missing or
    // unreadable folder from throwing.
    if (source.is_absolute() && fs::is_directory(source.parent_path().parent_path() / relative, error)) {
        return source.parent_path().parent_path() / relative;
    }
    // Walks upward from the running executable's folder, found through the Linux /proc/self/exe
    // link. If that link cannot be resolved, canonical yields an empty path and the loop body
    // never runs.
    for (fs::path dir = fs::canonical("/proc/self/exe", error).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / relative, error)) {
            return dir / relative;
        }
        // A root's parent_path is the root itself, so without this check the loop would spin
        // forever once it reaches "/".
        if (dir == dir.root_path()) {
            break;
        }
    }
    // Neither search found the folder. Callers get an empty path and, through KeywordFile and
    // ReadFileBytes, empty word lists.
    return {};
}

// The assembly profile's keyword sets: set ← resource.
inline constexpr std::pair<int, int> kAsmKeywordSets[] = {{0, 10}, {1, 15}, {2, 11}, {3, 12},
                                                          {4, 13}, {5, 14}, {6, 16}};

// Loads the assembly profile's lists as the editor does: the text with a terminating zero.
inline void LoadAsmKeywords(Scintilla::ILexer5 &lexer, const std::filesystem::path &keywordDir) {
    // Each pair gives a lexer word-list slot and the resource that fills it; for example, slot 1
    // gets 15-fpu-instructions.txt. c_str supplies the terminating zero the editor passes.
    for (const auto &[set, resource] : kAsmKeywordSets) {
        const std::string words = ReadFileBytes(KeywordFile(keywordDir, resource));
        lexer.WordListSet(set, words.c_str());
    }
}

// The fold switches the editor sets at start.
inline constexpr std::pair<const char *, const char *> kSystemFoldProperties[] = {
    {"fold", "1"},         {"fold.compact", "0"},
    {"fold.comment", "1"}, {"fold.at.else", "1"},
    {"fold.at.conditional.assembly", "1"}, {"fold.at.repeat.block", "1"},
};

// Applies every pair of kSystemFoldProperties in table order, so tests fold with the same switches
// the editor turns on at start.
inline void SetSystemFoldProperties(Scintilla::ILexer5 &lexer) {
    for (const auto &[key, value] : kSystemFoldProperties) {
        lexer.PropertySet(key, value);
    }
}

// Styles and folds [start, end) as the component does: the initial style is
// the style of the character before the stretch, folding follows colouring.
inline void LexStretch(Scintilla::ILexer5 &lexer, LexerTestDocument &doc, Sci_Position start, Sci_Position end) {
    // An empty or reversed range does nothing, so callers may pass zero-length pieces without
    // special handling.
    if (end <= start) {
        return;
    }
    // The previous character's style is read through unsigned char so that styles of 128 and above
    // stay positive instead of becoming negative. A stretch at offset 0 starts from style 0.
    const int initStyle = start > 0 ? static_cast<unsigned char>(doc.StyleAt(start - 1)) : 0;
    // Lex must run before Fold because folding reads the styles that lexing has just written. Both
    // receive the same range and initial style.
    lexer.Lex(start, end - start, initStyle, &doc);
    lexer.Fold(start, end - start, initStyle, &doc);
}

// Lexes and folds the entire document as a single stretch starting at offset 0, with initial style
// 0.
inline void LexWhole(Scintilla::ILexer5 &lexer, LexerTestDocument &doc) { LexStretch(lexer, doc, 0, doc.Length()); }

// The line starts where a stretch may begin such that its result equals one
// pass: every line but one that follows a backslash line continuation, whose
// state the character before it cannot carry in full.
inline std::vector<Sci_Position> PieceStartLines(const LexerTestDocument &doc) {
    std::vector<Sci_Position> lines{0};
    const std::string &text = doc.text();
    for (Sci_Position line = 1; line < doc.lineCount(); line++) {
        const Sci_Position end = doc.LineEnd(line - 1);
        if (end > doc.LineStart(line - 1) && text[static_cast<size_t>(end - 1)] == '\\') {
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// Lexilla's golden-file form: the text with {N} wherever the style changes.
inline std::string MarkedDocument(const LexerTestDocument &doc) {
    std::string out;
    // -1 matches no style, so the first character always gets a marker, and an empty document
    // gives an empty string. For example, "ab;" with styles 0, 0, 1 becomes "{0}ab{1};".
    int previous = -1;
    for (size_t i = 0; i < doc.text().size(); i++) {
        const int style = doc.styles()[i];
        if (style != previous) {
            out += "{" + std::to_string(style) + "}";
            previous = style;
        }
        out += doc.text()[i];
    }
    return out;
}

// One fold level as Lexilla prints it: flags, level, level after, symbol.
inline std::string LevelText(int level) {
    // The level word is split into three fields: the low 12 bits are the level now, bits 12 to 15
    // are flags, and the top 16 bits are the level after.
    const int levelNow = level & 0xFFF;
    const int levelNext = static_cast<int>(static_cast<uint32_t>(level) >> 16);
    const int flags = (level >> 12) & 0xF;
    char symbol = ' ';
    // Bit 0x2000 takes precedence over '|', which marks levels above 0x400. For example, 0x2401
    // prints " 2 401   0 + ".
    if (level & 0x2000) {
        symbol = '+';
    } else if (levelNow > 0x400) {
        symbol = '|';
    }
    std::ostringstream os;
    // std::hex stays in effect for all three numbers, and setw pads only the two levels to three
    // places.
    os << std::hex << " " << flags << " " << std::setw(3) << levelNow << " " << std::setw(3) << levelNext << " "
       << symbol << " ";
    return os.str();
}

// Lexilla's golden-file form: each line prefixed with its fold level.
inline std::string FoldedDocument(const LexerTestDocument &doc) {
    std::string out;
    // Each line's text runs from its start to the next line's start, so the line's own end is
    // copied and the output keeps the document's line breaks.
    for (Sci_Position line = 0; line < doc.lineCount(); line++) {
        // levels() is indexed by line number, so it must hold at least lineCount entries.
        out += LevelText(doc.levels()[static_cast<size_t>(line)]);
        const Sci_Position start = doc.LineStart(line), end = doc.LineStart(line + 1);
        out.append(doc.text(), static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
    return out;
}

// A small deterministic generator (xorshift), the same on every platform.
class Random {
public:
    // The seed is multiplied and 1 is added, which spreads nearby seeds apart and starts seed 0 at
    // state 1; an xorshift state of zero would stay zero forever.
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // The shifts of 13, 7 and 17 act on the whole 64-bit state, and the new state itself is
    // returned. Only fixed-width unsigned arithmetic is involved, so a seed yields the same
    // sequence everywhere.
    uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // An n of 0 returns 0 instead of dividing by zero. For example, Below(5) takes Next() % 5,
    // which gives a value from 0 to 4.
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
    // True roughly once in n calls. OneIn(1) and OneIn(0) are always true because Below then gives
    // 0.
    bool OneIn(size_t n) { return Below(n) == 0; }
    // N is deduced from the array type, so each call draws exactly one number below the array's
    // length.
    template <size_t N>
    const char *Pick(const char *const (&items)[N]) {
        return items[Below(N)];
    }

private:
    // The state is advanced by every draw and never reseeded, so adding, removing or reordering a
    // draw changes all later output for the same seed.
    uint64_t state_;
};

// A plausible MASM program of about targetBytes bytes: procedures with
// high-level control flow, data, macros, comments and the odd comment block.
inline std::string GenerateMasmSource(size_t targetBytes, uint64_t seed, const char *eol = "\r\n") {
    // Every choice below comes from this single generator, so the text depends only on seed,
    // targetBytes and eol.
    Random random(seed);
    static const char *const kInstructions[] = {"mov", "add", "sub", "xor", "cmp", "lea", "and", "or",
                                                "test", "imul", "shl", "shr", "movzx", "push", "pop"};
    static const char *const kRegisters[] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "al", "cl", "dx"};
    static const char *const kFpu[] = {"fld", "fstp", "fadd", "fmul", "fxch", "fild", "fcomp"};
    static const char *const kSse[] = {"movaps", "addps", "mulss", "pxor", "movdqa", "cvtsi2sd", "paddd"};
    static const char *const kNames[] = {"count", "buffer", "szText", "hWnd", "lpData", "result", "index", "table"};
    static const char *const kComments[] = {"; keep the count", "; loop until done", "; TODO: check bounds",
                                            "; save registers", "; \"quoted\" text in a comment"};
    std::string out;
    // Extra room is reserved because the size is checked only between procedures, and the last
    // procedure can overshoot targetBytes.
    out.reserve(targetBytes + 4096);
    auto line = [&](const std::string &text) {
        out += text;
        out += eol;
    };
    // A name is a word from kNames plus a number from 0 to 99, for example "count42", so names
    // repeat within a file.
    auto name = [&] { return std::string(random.Pick(kNames)) + std::to_string(random.Below(100)); };
    // Five operand shapes are equally likely. Case 2 gives forms like "255h", and case 3 gives a
    // memory operand with an offset that is a multiple of 4 up to 28.
    auto operand = [&]() -> std::string {
        switch (random.Below(5)) {
        case 0: return random.Pick(kRegisters);
        case 1: return std::to_string(random.Below(1000));
        case 2: return std::to_string(random.Below(256)) + "h";
        case 3: return "dword ptr [" + std::string(random.Pick(kRegisters)) + "+" + std::to_string(4 * random.Below(8)) + "]";
        default: return "offset " + name();
        }
    };
    // One in eight instructions is FPU and one in eight is SSE; the rest are general instructions
    // with a register and an operand. About a third also get a trailing comment.
    auto instruction = [&] {
        std::string text = "    ";
        switch (random.Below(8)) {
        case 0: text += std::string(random.Pick(kFpu)) + " st(1)"; break;
        case 1: text += std::string(random.Pick(kSse)) + " xmm" + std::to_string(random.Below(8)) + ", xmm1"; break;
        default: text += std::string(random.Pick(kInstructions)) + " " + random.Pick(kRegisters) + ", " + operand();
        }
        if (random.OneIn(3)) {
            text += "    ";
            text += random.Pick(kComments);
        }
        line(text);
    };
    // The header and data section are emitted before any size check, so a targetBytes of 0 still
    // yields them, followed by "end".
    line("; generated MASM source");
    line(".386");
    line(".model flat, stdcall");
    line("option casemap :none");
    line("include windows.inc");
    line(".data");
    // Twenty pairs of data lines: a string holding quotes of the other kind, then values in
    // decimal, hex and binary.
    for (int i = 0; i < 20; i++) {
        line("    " + name() + " db \"Text with 'quotes' " + std::to_string(i) + "\", 0");
        line("    " + name() + " dd " + std::to_string(random.Below(65536)) + ", 0FFh, 1010b");
    }
    line(".code");
    // Each pass emits one complete procedure, so the result reaches at least targetBytes unless
    // the header alone is already longer.
    while (out.size() < targetBytes) {
        const std::string proc = name();
        // Three draws in ten put a comment block, a macro or a conditional block before the
        // procedure; the other seven add nothing.
        switch (random.Below(10)) {
        case 0:
            // A comment block closed by "*", holding instruction-like words that the lexer must
            // treat as comment text.
            line("comment * a block comment that spans");
            line("    several lines of explanation, mov eax, ebx is not code here");
            line("*");
            break;
        case 1:
            line(proc + "_m macro arg1, arg2");
            instruction();
            line("    exitm <arg1>");
            line("endm");
            break;
        case 2:
            line("ifdef DEBUG");
            line("    invoke OutputDebugString, addr " + name());
            line("else");
            instruction();
            line("endif");
            break;
        default:
            break;
        }
        line(proc + " proc uses ebx esi edi, " + name() + ":DWORD, " + name() + ":DWORD");
        line("    local buf[64]:byte");
        // Each procedure body has from 4 to 15 statements.
        const size_t body = 4 + random.Below(12);
        for (size_t i = 0; i < body; i++) {
            // Of twelve equally likely draws, four give structured blocks, invoke or local-label
            // loops, and the other eight give a plain instruction.
            switch (random.Below(12)) {
            case 0:
                line("    .if eax == " + std::to_string(random.Below(10)));
                instruction();
                line("    .else");
                instruction();
                line("    .endif");
                break;
            case 1:
                line("    .while ecx < " + std::to_string(random.Below(100)));
                instruction();
                line("    .endw");
                break;
            case 2:
                line("    invoke MessageBox, NULL, addr " + name() + ", \"Caption\", MB_OK");
                break;
            case 3:
                line("@@:");
                instruction();
                line("    jnz @b");
                break;
            default:
                instruction();
            }
        }
        line("    ret");
        line(proc + " endp");
        line("");
    }
    line("end");
    return out;
}

// A source made of the lexer's awkward cases glued at random: every kind of
// line end, continuations, unclosed strings, comment blocks, fold words in
// every style, bytes of 128 and above.
inline std::string GenerateAwkwardSource(size_t lines, uint64_t seed) {
    Random random(seed);
    // The pieces mix ordinary tokens, unterminated strings, comment openers, block words of every
    // kind, bytes of 128 and above, and one very long word, so random gluing produces the lexer's
    // edge cases.
    static const char *const kPieces[] = {
        "mov", "MOV", "eax", "10h", ".5", "0.5e3", ".data?", ".data", "$$", "@@", "@b", "$", "%", "%1",
        ";", "; comment", "\"abc\"", "\"abc", "\"a\\\"b\"", "\"a\\\\\"", "'x'", "'it''s'", "'open", "\\\\",
        "\\", "comment", "comment *", "comment*", "*", "**", "~", "comment ~", "proc", "endp", "macro", "endm",
        "struct", "ends", "union", ".if", ".elseif", ".else", ".endif", ".break", ".while", ".endw", ".repeat",
        ".until", ".untilcxz", "ifdef", "ifndef", "if", "ife", "ifidn", "else", "elseif", "elseifdef", "endif",
        "repeat", "while", "for", "forc", "%macro", "%endmacro", "%ifdef", "%if", "%else", "%endif", "%rep",
        "endp_x", ".listmacro", ".nolistmacro", "syscall", "use32", "fld", "movaps", "movsd", "include",
        ",", "+", "[", "]", ":", "(", ")", "<>", "::", "\t", " ", "  ", "\xE9t\xE9", "\xC3\xA9", "\xFF\xFE",
        "\x80", "_under", "a?b", "x.y", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnop"
        "qrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghij",
    };
    // The space appears three times in six entries, so most pieces are blank-separated; the empty
    // entry glues neighbours into new tokens such as "moveax".
    static const char *const kSeparators[] = {" ", " ", " ", "", ",", "\t"};
    static const char *const kLineEnds[] = {"\n", "\r\n", "\r"};
    std::string out;
    // Exactly `lines` lines are produced, each holding 0 to 6 pieces, so empty lines are common.
    for (size_t i = 0; i < lines; i++) {
        const size_t words = random.Below(7);
        for (size_t w = 0; w < words; w++) {
            if (w) {
                out += random.Pick(kSeparators);
            }
            out += random.Pick(kPieces);
        }
        // About one line in twelve ends with a backslash just before its line end, exercising
        // continuations.
        if (random.OneIn(12)) {
            out += "\\";
        }
        // Every line but the last gets a line end, chosen among "\n", "\r\n" and "\r"; the last
        // line gets one only half the time, so a source may end mid-line.
        if (i + 1 < lines || random.OneIn(2)) {
            out += random.Pick(kLineEnds);
        }
    }
    return out;
}

}  // namespace qf::test
