// The process lists over every running process (names, paths and ids of all, one filter,
// seven lists), against the bare snapshot with paths that they are built from.
#include <benchmark/benchmark.h>

#include "lib/environment/my_class_environment.h"
#include "runtime/array.h"

namespace {

void BM_GetProcessListsAll(benchmark::State& state) {
    qm::MyClassEnvironment& env = qm::myClassEnvironment();
    int32_t processes = 0;
    for (auto _ : state) {
        const vb::Variant r = env.get_Process进程(u"chrome.exe", 1, 0, 0);
        processes = vb::UBound(r.array().get(1)) + 1;
        benchmark::DoNotOptimize(processes);
    }
    state.counters["processes"] = double(processes);
}

BENCHMARK(BM_GetProcessListsAll)->Unit(benchmark::kMicrosecond);

}  // namespace
