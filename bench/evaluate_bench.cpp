// Kind 12 (condition expressions) with the evaluator's cache at work, against kind 4; the
// process test against a bare walk over a snapshot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_class_evaluate.h"
#include "lib/condition/my_regexp.h"
#include "platform/processes.h"
#include "runtime/text.h"

// The evaluate fuzz target itself, so that the corpus below is timed through exactly the
// calls the fuzzer makes for each input.
#include "lib/condition/evaluate_fuzz.cpp"

namespace {

vb::Variant values(int count, int distinct) {
    std::vector<vb::Variant> v;
    v.reserve(size_t(count));
    for (int i = 0; i < count; ++i) v.emplace_back(vb::fromUtf8("value" + std::to_string(i % distinct)));
    return vb::Array::vector(std::move(v));
}

void withFakeHost() {
    static qm::testing::FakeHostRef host = qm::testing::FakeHost::excel();
    qm::xlApp = vb::Variant(host);
}

void matchKind(benchmark::State& state, const vb::Variant& data, const char16_t* condition, int16_t kind) {
    withFakeHost();
    auto& matcher = qm::myClassCondition();
    for (auto _ : state) benchmark::DoNotOptimize(matcher.is_True_文本与参数判断(data, vb::Variant(condition), kind));
    state.SetItemsProcessed(state.iterations() * int64_t(data.array().ubound() + 1));
}

void BM_Kind12_100DistinctOf100000(benchmark::State& state) {
    matchKind(state, values(100000, 100), u"len(@@)>3", 12);
}
void BM_Kind12_100000Distinct(benchmark::State& state) {
    matchKind(state, values(100000, 100000), u"len(@@)>3", 12);
}
void BM_Kind4_100000(benchmark::State& state) { matchKind(state, values(100000, 100000), u"3", 4); }

BENCHMARK(BM_Kind12_100DistinctOf100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind12_100000Distinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind4_100000)->Unit(benchmark::kMillisecond);

void BM_ProcessInfoNoMatch(benchmark::State& state) {
    auto& env = qm::myClassEnvironment();
    for (auto _ : state) {
        vb::String name = u"qm-no-such-program.exe";
        benchmark::DoNotOptimize(env.ProcessInfo(name, 1, 1, 0));
    }
}
void BM_BareSnapshotWalk(benchmark::State& state) {
    for (auto _ : state) {
        const auto list = platform::processSnapshot(false);
        bool found = false;
        for (const auto& p : *list) found = found || vb::LCase(p.imageName) == u"qm-no-such-program.exe";
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ProcessInfoNoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSnapshotWalk)->Unit(benchmark::kMicrosecond);

// Every input of the evaluate fuzz corpus through the fuzz target, one benchmark per input
// (BM_EvaluateCorpus/<file>): each must return within 10 ms. Each starts from fresh
// evaluator, matcher and pattern caches, so that no input's figure depends on the ones
// run before it.
void evaluateCorpusInput(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    qm::myClassEvaluate().resetForTests();
    qm::myClassCondition().resetForTests();
    qm::myRegExp().resetForTests();
    for (auto _ : state) benchmark::DoNotOptimize(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()));
}

const bool kCorpusRegistered = [] {
    const auto dir = std::filesystem::path(__FILE__).parent_path().parent_path() / "lib" / "condition" /
                     "testdata" / "evaluate_corpus";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::RegisterBenchmark(("BM_EvaluateCorpus/" + path.filename().string()).c_str(), evaluateCorpusInput,
                                     std::move(bytes))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
