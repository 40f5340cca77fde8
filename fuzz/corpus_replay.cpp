// Runs a fuzz target's entry point once over every file of its seed corpus,
// without libFuzzer: the native test build replays the corpora with its
// sanitizers, so a property that no longer holds fails `make test` at once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given = argv[i];
        if (fs::is_directory(given)) {
            for (const auto &entry : fs::directory_iterator(given))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.push_back(given);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no corpus files given\n");
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path &input : inputs) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 2;
        }
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Announced first, so that an abort names the input that caused it.
        std::fprintf(stderr, "running %s (%zu bytes)\n", input.c_str(), bytes.size());
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());  // exactly size bytes, for the sanitizers
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
    }
    std::printf("%zu corpus inputs ran\n", inputs.size());
    return 0;
}
