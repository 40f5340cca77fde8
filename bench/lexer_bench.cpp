// Speed of our assembly lexer against Lexilla's own, colouring and folding the same 10 MB MASM source.
#include <benchmark/benchmark.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../tests/native/LexerTestSupport.h"

#include "LexerModule.h"

// Lexilla's assembly lexer, compiled into this benchmark only.
extern Lexilla::LexerModule lmAsm;

using namespace qf::test;

namespace {

const std::filesystem::path kKeywordDir = FindKeywordDir(__FILE__);

const std::string &Source() {
    static const std::string source = GenerateMasmSource(10u << 20, 42, "\r\n");
    return source;
}

LexerPtr OurLexer() {
    LexerPtr lexer = MakeLexer("asm");
    SetSystemFoldProperties(*lexer);
    LoadAsmKeywords(*lexer, kKeywordDir);
    return lexer;
}

// The same lists in sets 0-5; Lexilla's lexer folds on the directives of its
// sets 6 and 7, so it gets our block words there.
LexerPtr LexillaLexer() {
    LexerPtr lexer(lmAsm.Create());
    lexer->PropertySet("fold", "1");
    lexer->PropertySet("fold.compact", "0");
    lexer->PropertySet("fold.asm.comment.multiline", "1");
    for (const auto &[set, resource] : kAsmKeywordSets) {
        if (set < 6) {
            lexer->WordListSet(set, ReadFileBytes(KeywordFile(kKeywordDir, resource)).c_str());
        }
    }
    lexer->WordListSet(6, "proc struct macro union .while .repeat .if");
    lexer->WordListSet(7, "endp endm ends .until .endw .endif");
    return lexer;
}

void StyleAndFold(benchmark::State &state, LexerPtr (*makeLexer)()) {
    LexerPtr lexer = makeLexer();
    const std::string &source = Source();
    for (auto _ : state) {
        state.PauseTiming();
        LexerTestDocument doc(source);
        state.ResumeTiming();
        lexer->Lex(0, doc.Length(), 0, &doc);
        lexer->Fold(0, doc.Length(), 0, &doc);
        benchmark::DoNotOptimize(doc.styles().data());
        benchmark::DoNotOptimize(doc.levels().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

void BM_OurAsmLexer(benchmark::State &state) { StyleAndFold(state, OurLexer); }
void BM_LexillaAsmLexer(benchmark::State &state) { StyleAndFold(state, LexillaLexer); }

// Repeated, so that the median stands against the noise of a shared machine.
BENCHMARK(BM_OurAsmLexer)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7);
BENCHMARK(BM_LexillaAsmLexer)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7);

// The console report, plus MB/s of each lexer (the median of the repetitions)
// and their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median && rate != run.counters.end()) {
                const std::string name = run.benchmark_name();
                megabytesPerSecond_[name.substr(0, name.find('/'))] = rate->second.value / 1e6;
            }
        }
    }
    void Summary() const {
        const auto ours = megabytesPerSecond_.find("BM_OurAsmLexer");
        const auto theirs = megabytesPerSecond_.find("BM_LexillaAsmLexer");
        if (ours == megabytesPerSecond_.end() || theirs == megabytesPerSecond_.end()) {
            return;
        }
        std::printf("\nsource: %.1f MB of generated MASM, CR LF line ends\n", Source().size() / 1e6);
        std::printf("our asm lexer:     %8.1f MB/s\n", ours->second);
        std::printf("Lexilla asm lexer: %8.1f MB/s\n", theirs->second);
        std::printf("ratio ours/Lexilla: %.2f\n", ours->second / theirs->second);
    }

private:
    std::map<std::string, double> megabytesPerSecond_;
};

// One lex and fold of the source, for counting instructions under callgrind
// (valgrind --tool=callgrind --toggle-collect='*StyleAndFoldOnce*'); prints a
// digest of the styles and fold levels so that a faster lexer can be shown to
// give exactly the same output.
[[gnu::noinline]] void StyleAndFoldOnce(Scintilla::ILexer5 &lexer, LexerTestDocument &doc) {
    lexer.Lex(0, doc.Length(), 0, &doc);
    lexer.Fold(0, doc.Length(), 0, &doc);
}

int RunOnce() {
    LexerPtr lexer = OurLexer();
    LexerTestDocument doc(Source());
    StyleAndFoldOnce(*lexer, doc);
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&digest](uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
    for (const auto style : doc.styles()) mix(static_cast<unsigned char>(style));
    for (const auto level : doc.levels()) mix(static_cast<uint32_t>(level));
    std::printf("%zu bytes, digest of styles and levels %016llx\n", Source().size(),
                static_cast<unsigned long long>(digest));
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::string(argv[1]) == "--once") {
        return RunOnce();
    }
    // The big files of tools/bench-wine.sh: the same kind of source, of any size.
    if (argc == 4 && std::string(argv[1]) == "--write") {
        const std::string text = GenerateMasmSource(std::stoull(argv[2]), 42, "\r\n");
        std::FILE *file = std::fopen(argv[3], "wb");
        const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        return (file && std::fclose(file) == 0 && written) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summary();
    benchmark::Shutdown();
    return 0;
}
