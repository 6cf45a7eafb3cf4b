// What a process snapshot costs by the fields it reads: names only, full paths, and full
// paths with command lines (per process: the counter "per_process").
#include <benchmark/benchmark.h>

#include "platform/processes.h"

namespace {

void snapshot(benchmark::State& state, platform::SnapshotFields fields) {
    size_t processes = 0;
    for (auto _ : state) {
        const auto list = platform::processSnapshot(fields);
        processes = list ? list->size() : 0;
        benchmark::DoNotOptimize(processes);
    }
    state.counters["processes"] = double(processes);
    state.counters["per_process"] =
        benchmark::Counter(double(processes) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SnapshotNames(benchmark::State& state) { snapshot(state, {.fullPaths = false, .commandLines = false}); }
void BM_SnapshotPaths(benchmark::State& state) { snapshot(state, {.fullPaths = true, .commandLines = false}); }
void BM_SnapshotPathsAndCommandLines(benchmark::State& state) {
    snapshot(state, {.fullPaths = true, .commandLines = true});
}

BENCHMARK(BM_SnapshotNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPaths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPathsAndCommandLines)->Unit(benchmark::kMicrosecond);

}  // namespace
