// The array library's sorts and distinct values against std::stable_sort of the same key
// parts with their positions, on the same data, in the same run.
//   build/native-release/bench/qm_bench --benchmark_filter='Sort|Distinct' --benchmark_min_time=1
// The baselines read the same cells into key parts (text or number) and sort (key part,
// position) pairs; the distinct baseline adds one neighbour pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/large_pages.h"
#include "runtime/variant.h"

namespace {

using vb::String;
using vb::Variant;

constexpr int32_t kRows = 1000000;

// The word has 4 to 9 lower-case letters. It draws from the caller's generator, so successive
// calls go on through one sequence.
String randomWord(std::mt19937& rng) {
    String s;
    const int n = 4 + int(rng() % 6);
    for (int k = 0; k < n; ++k) s.push_back(char16_t(u'a' + rng() % 26));
    return s;
}

// Rows 1..kRows: column 1 a text, column 2 a number (as VB numbers, some repeated).
const Variant& table() {
    // The fixed seed 42 gives every run the same table. Column 2 is (rng() % 2000000 − 1000000) /
    // 8, from −125000 to 124999.875 in eighths. A million draws over two million values repeat
    // some of them.
    static const Variant t = [] {
        std::mt19937 rng(42);
        vb::Array a = vb::Array::table(kRows, 2);
        for (int32_t r = 1; r <= kRows; ++r) {
            a.at(r, 1) = Variant(randomWord(rng));
            a.at(r, 2) = Variant(double(int32_t(rng() % 2000000) - 1000000) / 8);
        }
        return Variant(std::move(a));
    }();
    return t;
}

// Column c is copied once into a vector that is read from 0, and cached in a static slot indexed
// by c. An empty slot means not yet built, so the first call pays the copy. Callers pass only 1 or
// 2, which leaves slot 0 unused.
const Variant& column(int c) {
    static Variant cols[3];
    if (cols[c].isEmpty()) {
        std::vector<Variant> v;
        v.reserve(kRows);
        for (int32_t r = 1; r <= kRows; ++r) v.push_back(table().array().get(r, c));
        cols[c] = vb::Array::vector(std::move(v));
    }
    return cols[c];
}

// The key is the CStr of columns firstCol..lastCol joined with no separator, and each key is
// paired with its row. For example "abcd" and −12.5 give "abcd-12.5", so two columns compare as
// one text.
std::vector<std::pair<String, int64_t>> textKeys(const vb::Array& a, int firstCol, int lastCol) {
    std::vector<std::pair<String, int64_t>> keys;
    keys.reserve(kRows);
    for (int32_t r = 1; r <= kRows; ++r) {
        String k;
        for (int c = firstCol; c <= lastCol; ++c) k += vb::CStr(a.get(r, c));
        keys.emplace_back(std::move(k), r);
    }
    return keys;
}

void BM_Baseline_StableSortTextKeys(benchmark::State& state) {
    const vb::Array& a = table().array();
    for (auto _ : state) {
        auto keys = textKeys(a, 1, 1);
        // The pairs compare by text first and then by row, so equal texts stay in row order.
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_Baseline_StableSortTextKeys)->Unit(benchmark::kMillisecond);

void BM_Baseline_StableSortNumberKeys(benchmark::State& state) {
    const vb::Array& a = table().array();
    for (auto _ : state) {
        std::vector<std::pair<double, int64_t>> keys;
        keys.reserve(kRows);
        // Here the key is the number column read with CDbl, not its text.
        for (int32_t r = 1; r <= kRows; ++r) keys.emplace_back(vb::CDbl(a.get(r, 2)), r);
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_Baseline_StableSortNumberKeys)->Unit(benchmark::kMillisecond);

void BM_Baseline_StableSortTwoColumnKeys(benchmark::State& state) {
    const vb::Array& a = table().array();
    for (auto _ : state) {
        auto keys = textKeys(a, 1, 2);
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_Baseline_StableSortTwoColumnKeys)->Unit(benchmark::kMillisecond);

void BM_SortRows_TextColumn(benchmark::State& state) {
    // The data is copied once, before the loop. The distinct benchmarks below copy on each pass
    // instead.
    Variant data = table();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().mySort函数(data, 1, 1, 1, 2));
}
BENCHMARK(BM_SortRows_TextColumn)->Unit(benchmark::kMillisecond);

void BM_SortRows_NumberColumn(benchmark::State& state) {
    Variant data = table();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().mySort函数(data, 2, 3, 1, 2));
}
BENCHMARK(BM_SortRows_NumberColumn)->Unit(benchmark::kMillisecond);

void BM_SortRows_TwoColumns(benchmark::State& state) {
    Variant data = table();
    // The columns are given as the text "1,2". Read this figure beside
    // BM_Baseline_StableSortTwoColumnKeys.
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().mySort函数(data, u"1,2", 1, 1, 2));
}
BENCHMARK(BM_SortRows_TwoColumns)->Unit(benchmark::kMillisecond);

void BM_SortRows_TextColumnWithSortedData(benchmark::State& state) {
    Variant data = table();
    // The call is the same as in BM_SortRows_TextColumn except for the last argument, 1 here
    // instead of 2. The two figures show what that choice costs.
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().mySort函数(data, 1, 1, 1, 1));
}
BENCHMARK(BM_SortRows_TextColumnWithSortedData)->Unit(benchmark::kMillisecond);

void BM_Baseline_StableSortValuesText(benchmark::State& state) {
    const vb::Array& a = column(1).array();
    for (auto _ : state) {
        std::vector<std::pair<String, int64_t>> keys;
        keys.reserve(kRows);
        // Positions start at 0 here, because the column vectors are read from 0.
        for (int32_t i = 0; i < kRows; ++i) keys.emplace_back(vb::CStr(a.get(i)), i);
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_Baseline_StableSortValuesText)->Unit(benchmark::kMillisecond);

void BM_SortJScript_Code1(benchmark::State& state) {
    Variant data = column(1);
    // Code 1 runs on the text column and is read beside BM_Baseline_StableSortValuesText. Code 3
    // below runs on the number column and is read beside the number baseline.
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().mySort_JScript(data, 1, 1));
}
BENCHMARK(BM_SortJScript_Code1)->Unit(benchmark::kMillisecond);

void BM_Baseline_StableSortValuesNumber(benchmark::State& state) {
    const vb::Array& a = column(2).array();
    for (auto _ : state) {
        std::vector<std::pair<double, int64_t>> keys;
        keys.reserve(kRows);
        for (int32_t i = 0; i < kRows; ++i) keys.emplace_back(vb::CDbl(a.get(i)), i);
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_Baseline_StableSortValuesNumber)->Unit(benchmark::kMillisecond);

void BM_SortJScript_Code3(benchmark::State& state) {
    Variant data = column(2);
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().mySort_JScript(data, 1, 3));
}
BENCHMARK(BM_SortJScript_Code3)->Unit(benchmark::kMillisecond);

// Not a target: the least that mySort_JScript's four result parts cost (a text per value,
// shared by equal neighbours; a text per position; the two joined texts), built from values
// already sorted, to read beside the code 3 figure: each text is a Variant of its own, made
// in one batch, large room in large pages.
void BM_Reference_JScriptCode3ResultTextsAlone(benchmark::State& state) {
    // The pairs are sorted before the timed loop, so only the building of the result texts is
    // timed.
    std::vector<std::pair<double, int64_t>> sorted;
    const vb::Array& a = column(2).array();
    for (int32_t i = 0; i < kRows; ++i) sorted.emplace_back(vb::CDbl(a.get(i)), i);
    std::stable_sort(sorted.begin(), sorted.end());
    for (auto _ : state) {
        vb::TextBatch batch;
        std::vector<Variant> values, positions;
        vb::reserveRoom(values, sorted.size());
        vb::reserveRoom(positions, sorted.size());
        String joinedValues, joinedPositions;
        // Each value gets room for 14 characters: the longest, "-124999.875", has 11, plus the 3
        // of "|^|". Each position gets 10: at most 6 digits, plus the separator.
        vb::reserveRoom(joinedValues, sorted.size() * 14);
        vb::reserveRoom(joinedPositions, sorted.size() * 10);
        for (size_t k = 0; k < sorted.size(); ++k) {
            const auto& [x, p] = sorted[k];
            // A value equal to its predecessor reuses the previous Variant instead of converting
            // again.
            values.push_back(k > 0 && x == sorted[k - 1].first ? values.back() : vb::CStrText(Variant(x), batch));
            positions.push_back(vb::CStrText(Variant(p), batch));
            // The separator goes before every element but the first, so n elements give n − 1
            // separators.
            if (k > 0) {
                joinedValues += u"|^|";
                joinedPositions += u"|^|";
            }
            joinedValues += values.back().str();
            joinedPositions += positions.back().str();
        }
        // The result holds four slots, numbered 1 to 4.
        vb::Array result(vb::vbVariant, {vb::Bound{1, 4}});
        result.at(1) = Variant(vb::Array::stringsOf(std::move(values)));
        result.at(2) = Variant(vb::Array::stringsOf(std::move(positions)));
        result.at(3) = Variant(std::move(joinedValues));
        result.at(4) = Variant(std::move(joinedPositions));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Reference_JScriptCode3ResultTextsAlone)->Unit(benchmark::kMillisecond);

void BM_Baseline_DistinctSortAndNeighbourPass(benchmark::State& state) {
    const vb::Array& a = table().array();
    for (auto _ : state) {
        auto keys = textKeys(a, 1, 1);
        std::stable_sort(keys.begin(), keys.end());
        // The first key is always kept. A later key is kept only when its text differs from the
        // one before it. Because ties are ordered by row, each run of equal texts keeps its lowest
        // row.
        std::vector<int64_t> kept{keys[0].second};
        for (size_t k = 1; k < keys.size(); ++k)
            if (keys[k].first != keys[k - 1].first) kept.push_back(keys[k].second);
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_Baseline_DistinctSortAndNeighbourPass)->Unit(benchmark::kMillisecond);

void BM_Distinct(benchmark::State& state) {
    const Variant& t = table();
    for (auto _ : state) {
        // Each pass takes a fresh copy of the table inside the timing, the same as
        // BM_DistinctRestoringOrder.
        Variant data = t;
        benchmark::DoNotOptimize(qm::myArray().myDistinct函数(data, 1, 1, 1, false, 1));
    }
}
BENCHMARK(BM_Distinct)->Unit(benchmark::kMillisecond);

void BM_DistinctRestoringOrder(benchmark::State& state) {
    const Variant& t = table();
    for (auto _ : state) {
        Variant data = t;
        // The call differs from BM_Distinct only in its fifth argument, true instead of false.
        benchmark::DoNotOptimize(qm::myArray().myDistinct函数(data, 1, 1, 1, true, 1));
    }
}
BENCHMARK(BM_DistinctRestoringOrder)->Unit(benchmark::kMillisecond);

}  // namespace
