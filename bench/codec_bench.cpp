// Load and save conversions of a 50 MB document, beside a plain memcpy of the same size,
// and the UTF-8 recognition of a file without a mark.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "document/Codec.h"

namespace {

constexpr std::size_t kInputBytes = 50u * 1000 * 1000;

// Assembly source with comments in a European language: mostly ASCII, a
// two- or three-byte character every line or so.
std::string SourceText(std::size_t bytes) {
    const char *lines[] = {
        "        mov     eax, [ebp+8]        ; Zähler laden\r\n",
        "        add     eax, ecx\r\n",
        "loop_start:\r\n",
        "        cmp     byte ptr [esi], 0   ; Ende der Zeichenkette?\r\n",
        "        jne     loop_start          ; coût: 2 cycles — ok\r\n",
        "        push    offset msg          ; \"Prix: 5 €\"\r\n",
        "        call    printf\r\n",
        "\r\n",
    };
    std::string text;
    text.reserve(bytes + 128);
    for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % std::size(lines)];
    return text;
}

// The same source without its non-ASCII characters, as most source files are.
std::string AsciiText(std::size_t bytes) {
    std::string text = SourceText(bytes);
    for (char &c : text)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return text;
}

// Text in a script with no ASCII letters: the slow path throughout.
std::string CyrillicText(std::size_t bytes) {
    const std::string line = "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    return text;
}

// A UCS-2 LE file of the input size holding the start of the text.
std::string Ucs2File(const std::string &text) {
    std::string file = qf::EncodeText(text, qf::TextEncoding::Ucs2LittleEndian);
    file.resize(std::min(file.size(), kInputBytes) & ~std::size_t{1});
    return file;
}

const std::string &Source() {
    static const std::string text = SourceText(kInputBytes);
    return text;
}

const std::string &Ascii() {
    static const std::string text = AsciiText(kInputBytes);
    return text;
}

const std::string &Cyrillic() {
    static const std::string text = CyrillicText(kInputBytes);
    return text;
}

void Memcpy(benchmark::State &state) {
    const std::string &input = Source();
    std::string output(input.size(), '\0');
    for (auto _ : state) {
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void LoadAnsi(benchmark::State &state) {
    const std::string &input = Source();
    for (auto _ : state) {
        qf::DecodedText decoded = qf::DecodeFile(input);
        benchmark::DoNotOptimize(decoded.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// Whether a file without a mark is UTF-8, as a load finds out while it reads.
void ScanUtf8(benchmark::State &state, const std::string &(*text)()) {
    const std::string &input = text();
    for (auto _ : state) {
        qf::Utf8Scan scan;
        scan.Feed(input);
        benchmark::DoNotOptimize(scan.IsUtf8Text());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void LoadUcs2Le(benchmark::State &state, const std::string &(*text)()) {
    const std::string input = Ucs2File(text());
    for (auto _ : state) {
        qf::DecodedText decoded = qf::DecodeFile(input);
        benchmark::DoNotOptimize(decoded.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void SaveUcs2Le(benchmark::State &state, const std::string &(*text)()) {
    const std::string &input = text();
    for (auto _ : state) {
        std::string file = qf::EncodeText(input, qf::TextEncoding::Ucs2LittleEndian);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAnsi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanUtf8, source, Source)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanUtf8, ascii, Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanUtf8, cyrillic, Cyrillic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadUcs2Le, source, Source)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveUcs2Le, source, Source)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadUcs2Le, ascii, Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveUcs2Le, ascii, Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadUcs2Le, cyrillic, Cyrillic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveUcs2Le, cyrillic, Cyrillic)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // Large blocks are kept by the allocator instead of being handed back to
    // the kernel after each run: otherwise every run pays for faulting in
    // fresh pages, which on this kind of machine costs more than the copying
    // being measured and hides it.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
