// The array library against plain loops on the same data, in the same run.
//   build/native-release/bench/qm_bench --benchmark_filter=Array --benchmark_min_time=0.5
// What to read off: the three appenders building 1,000,000 elements (with their closing
// call) stay within 3x of std::vector<Variant>::push_back; joining a 1,000,000 x 3 table
// stays within 2x of a loop that concatenates the same cells.
#include <benchmark/benchmark.h>

#include <vector>

#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/variant.h"

namespace {

using vb::Variant;

constexpr int32_t kElements = 1000000;

void BM_ArrayBaselineVectorPushBack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Variant> v;
        for (int32_t k = 0; k < kElements; ++k) v.push_back(Variant(k));
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_ArrayBaselineVectorPushBack)->Unit(benchmark::kMillisecond);

void BM_ArrayMyPush(benchmark::State& state) {
    for (auto _ : state) {
        Variant v;
        for (int32_t k = 0; k < kElements; ++k) qm::myArray().myPush(v, Variant(k));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ArrayMyPush)->Unit(benchmark::kMillisecond);

void BM_ArrayPush(benchmark::State& state) {
    for (auto _ : state) {
        Variant v;
        for (int32_t k = 0; k < kElements; ++k) qm::myArray().Push(v, Variant(k));
        qm::myArray().Push(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ArrayPush)->Unit(benchmark::kMillisecond);

void BM_ArrayMyPushFast(benchmark::State& state) {
    for (auto _ : state) {
        Variant v;
        for (int32_t k = 0; k < kElements; ++k) qm::myArray().myPush_fast(v, Variant(k));
        qm::myArray().myPush_fast(v, Variant(), 2);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ArrayMyPushFast)->Unit(benchmark::kMillisecond);

// A 1,000,000 x 3 table of short texts, rows and columns from 1, as a range's values.
const Variant& bigTable() {
    static const Variant t = [] {
        vb::Array a = vb::Array::table(kElements, 3);
        for (int32_t r = 1; r <= kElements; ++r)
            for (int32_t c = 1; c <= 3; ++c) a.set(r, c, Variant(vb::CStr(Variant(r * 10 + c))));
        return Variant(std::move(a));
    }();
    return t;
}

void BM_ArrayBaselineJoinLoop(benchmark::State& state) {
    const vb::Array& a = bigTable().array();
    for (auto _ : state) {
        vb::String out;
        for (int32_t r = 1; r <= kElements; ++r) {
            if (r > 1) out.push_back(u'\n');
            for (int32_t c = 1; c <= 3; ++c) {
                if (c > 1) out.push_back(u'\t');
                out.append(a.cat(r, c).str());
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ArrayBaselineJoinLoop)->Unit(benchmark::kMillisecond);

void BM_ArrayJoinPlainTable(benchmark::State& state) {
    const Variant& t = bigTable();
    for (auto _ : state) {
        Variant out = qm::myArray().get_String_接拼二维纯数组(t, u"\t", u"\n", 1, 1, 1);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ArrayJoinPlainTable)->Unit(benchmark::kMillisecond);

// Rows "2:" and columns "C,A" of the 1,000,000 x 3 table.
void BM_ArrayBaselineSelectLoop(benchmark::State& state) {
    const vb::Array& a = bigTable().array();
    for (auto _ : state) {
        vb::Array out = vb::Array::table(kElements - 1, 2);
        for (int32_t r = 2; r <= kElements; ++r) {
            out.set(r - 1, 1, a.get(r, 3));
            out.set(r - 1, 2, a.get(r, 1));
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ArrayBaselineSelectLoop)->Unit(benchmark::kMillisecond);

void BM_ArrayColsRows(benchmark::State& state) {
    const Variant& t = bigTable();
    for (auto _ : state) {
        Variant out = qm::myArray().Cols_Rows(t, Variant(u"2:"), Variant(u"C,A"));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ArrayColsRows)->Unit(benchmark::kMillisecond);

// The index filter over 1,000,000 positions (the vector reversed).
const Variant& bigVector() {
    static const Variant v = [] {
        std::vector<Variant> items;
        for (int32_t k = 0; k < kElements; ++k) items.emplace_back(k);
        return Variant(vb::Array::vector(std::move(items)));
    }();
    return v;
}
const Variant& reversedPositions() {
    static const Variant v = [] {
        std::vector<Variant> items;
        for (int32_t k = kElements - 1; k >= 0; --k) items.emplace_back(k);
        return Variant(vb::Array::vector(std::move(items)));
    }();
    return v;
}

// The baseline reads both zero-based vectors by storage offset, the cheapest read the
// runtime offers, and copies each element into a vector of the final size.
void BM_ArrayBaselineIndexLoop(benchmark::State& state) {
    const vb::Array& data = bigVector().array();
    const vb::Array& index = reversedPositions().array();
    for (auto _ : state) {
        std::vector<Variant> out;
        out.reserve(kElements);
        for (size_t k = 0; k < size_t(kElements); ++k)
            out.push_back(data.getLinear(size_t(vb::CLng(index.getLinear(k)))));
        benchmark::DoNotOptimize(vb::Array::vector(std::move(out)));
    }
}
BENCHMARK(BM_ArrayBaselineIndexLoop)->Unit(benchmark::kMillisecond);

void BM_ArrayIndexFilter(benchmark::State& state) {
    const Variant& vector = bigVector();
    const Variant& positions = reversedPositions();
    for (auto _ : state) {
        Variant data = vector, index = positions;
        Variant out = qm::myArray().get_Array_index过滤(data, index, 1, 0, 1);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ArrayIndexFilter)->Unit(benchmark::kMillisecond);

}  // namespace
