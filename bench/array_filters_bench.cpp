// The criteria filter and the whole-array conversion against plain loops over the same
// cells, in the same run.
//   build/native-release/bench/qm_bench --benchmark_filter='Filter|Conversion' --benchmark_min_time=1
// The filter's baseline takes each cell's text and applies the same case-insensitive test
// (both sides lower-cased; equality for type 1, containment for type 2).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/text.h"
#include "runtime/variant.h"

namespace {

using vb::String;
using vb::Variant;

// One million rows, the same count as the sorts' tables, so figures from the two files can be read
// side by side.
constexpr int32_t kRows = 1000000;

// The table is built once, on the first call, and kept for the rest of the run. Column 1 holds the
// row number and column 2 a word of 4 to 9 letters, each letter upper or lower case at random. The
// fixed seed gives every run the same words.
const Variant& words() {
    static const Variant t = [] {
        std::mt19937 rng(7);
        vb::Array a = vb::Array::table(kRows, 2);
        for (int32_t r = 1; r <= kRows; ++r) {
            String s;
            const int n = 4 + int(rng() % 6);
            for (int k = 0; k < n; ++k) s.push_back(char16_t((rng() % 2 ? u'a' : u'A') + rng() % 26));
            a.at(r, 1) = Variant(r);
            a.at(r, 2) = Variant(std::move(s));
        }
        return Variant(std::move(a));
    }();
    return t;
}

void BM_Baseline_FilterLoop(benchmark::State& state) {
    // Argument 2 selects the containment test; any other argument, here only 1, selects equality.
    const bool contains = state.range(0) == 2;
    // The condition is already lower case, so only the cell text needs LCase. The result matches
    // the filter's "AB" under a case-insensitive test.
    const String condition = u"ab";
    const vb::Array& a = words().array();
    for (auto _ : state) {
        std::vector<int32_t> kept;
        for (int32_t r = 1; r <= kRows; ++r) {
            // For example "xAbQ" becomes "xabq": it is kept under type 2 because it contains "ab",
            // and dropped under type 1.
            const String t = vb::LCase(vb::CStr(a.get(r, 2)));
            if (contains ? t.find(condition) != String::npos : t == condition) kept.push_back(r);
        }
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_Baseline_FilterLoop)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state) {
    const int16_t type = int16_t(state.range(0));
    const Variant& table = words();
    for (auto _ : state) {
        // Each pass hands the filter its own copy of the table, and the copy falls inside the
        // timing.
        Variant data = table;
        benchmark::DoNotOptimize(qm::myArray().myFilter函数_筛选过滤数组(data, 2, Variant(u"AB"), u"", 2, type));
    }
}
BENCHMARK(BM_Filter)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The matcher alone over the same texts, to show where the filter's time goes.
void BM_MatcherAlone(benchmark::State& state) {
    // The texts are gathered before the timed loop, so only IsMatchAnyParam is measured.
    std::vector<String> texts;
    for (int32_t r = 1; r <= kRows; ++r) texts.push_back(vb::CStr(words().array().get(r, 2)));
    const Variant all = vb::Array::strings(texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::kj::IsMatchAnyParam(all, Variant(u"AB"), int16_t(state.range(0)), 3,
                                                         u",", 2, 1, 0, false));
}
BENCHMARK(BM_MatcherAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

const Variant& numbers() {
    static const Variant t = [] {
        std::mt19937 rng(9);
        vb::Array a = vb::Array::table(kRows, 1);
        // The values are rng() % 100000 divided by 4, so they run from 0 to 24999.75 in quarter
        // steps, and most carry a fraction of .25, .5 or .75.
        for (int32_t r = 1; r <= kRows; ++r) a.at(r, 1) = Variant(double(rng() % 100000) / 4);
        return Variant(std::move(a));
    }();
    return t;
}

void BM_Baseline_CLngLoop(benchmark::State& state) {
    const vb::Array& table = numbers().array();
    for (auto _ : state) {
        // The copy is made inside the timing, to match the copy BM_ConversionCode5 takes of its
        // input on each pass.
        vb::Array copy = table;
        for (int32_t r = 1; r <= kRows; ++r) copy.at(r, 1) = Variant(vb::CLng(copy.cat(r, 1)));
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Baseline_CLngLoop)->Unit(benchmark::kMillisecond);

void BM_ConversionCode5(benchmark::State& state) {
    const Variant& table = numbers();
    for (auto _ : state) {
        Variant data = table;
        // Read this figure beside BM_Baseline_CLngLoop, which converts the same cells one by one
        // with CLng.
        benchmark::DoNotOptimize(qm::myArray().get_数据类型转换_数组元素(data, 5, Variant(int16_t(0)), 1));
    }
}
BENCHMARK(BM_ConversionCode5)->Unit(benchmark::kMillisecond);

}  // namespace
