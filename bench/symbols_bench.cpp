// Time to list the symbols of a 10 MiB MASM source for the Go to Symbol
// dialog: extraction, then the unfiltered and a filtered list.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/native/LexerTestSupport.h"
#include "search/Symbols.h"

namespace {

const std::string &Source() {
    static const std::string source = qf::test::GenerateMasmSource(10u << 20, 42, "\r\n");
    return source;
}

void BM_ListSymbols10MiB(benchmark::State &state) {
    const std::string &source = Source();
    size_t listed = 0;
    for (auto _ : state) {
        const std::vector<qf::Symbol> symbols = qf::ExtractSymbols(source, qf::SymbolLanguage::Asm);
        listed = qf::FilterSymbols(symbols, "").size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ListSymbols10MiB)->Unit(benchmark::kMillisecond);

void BM_FilterSymbols(benchmark::State &state) {
    const std::vector<qf::Symbol> symbols = qf::ExtractSymbols(Source(), qf::SymbolLanguage::Asm);
    for (auto _ : state) benchmark::DoNotOptimize(qf::FilterSymbols(symbols, "loop").size());
    state.counters["symbols"] = static_cast<double>(symbols.size());
}
BENCHMARK(BM_FilterSymbols)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
