// Replays a fuzz target's corpus as an ordinary test: every input that ever mattered (seeds
// and findings) goes through the target again on each run, natively and under Wine. The
// target's own checks abort on a fault, which fails this test.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FuzzCorpus, EveryInputRunsThroughTheTarget) {
    const char* testdata = std::getenv("QM_TESTDATA");
    std::filesystem::path dir = std::filesystem::path(testdata ? testdata : "testdata") / QM_FUZZ_CORPUS;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir.string();
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << "no seed in " << dir.string();
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(path.filename().string());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
}
