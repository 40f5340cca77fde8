// Speed of our assembly lexer against Lexilla's own, colouring and folding the same 10 MB MASM source.
#include <benchmark/benchmark.h>

#include <cassert>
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

}  // namespace

int main(int argc, char **argv) {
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
