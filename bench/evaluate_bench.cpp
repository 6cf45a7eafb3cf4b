// Kind 12 (condition expressions) with the evaluator's cache at work, against kind 4; the
// process test against a bare walk over a snapshot.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_class_evaluate.h"
#include "platform/processes.h"
#include "runtime/text.h"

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

}  // namespace
