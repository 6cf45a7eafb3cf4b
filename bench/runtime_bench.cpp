// The runtime's costs against std:: baselines on the same data, in the same run.
//   build/native-release/bench/qm_bench --benchmark_min_time=0.2
// What to read off: copying a Variant that holds a big array stays flat (copy-on-write)
// while the std::vector copy grows with the size; Mid, InStr and Replace scale as O(N);
// CStr/CDbl of numbers stay within a small factor of std::to_chars/std::from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "runtime/convert.h"
#include "runtime/text.h"
#include "runtime/variant.h"

namespace {

using vb::String;
using vb::Variant;

// The loop only keeps the constant alive; the figure worth reading is the counter, which puts
// sizeof(Variant) into the output next to the timings.
void BM_VariantSize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sizeof(Variant));
    state.counters["sizeof(Variant)"] = double(sizeof(Variant));
}
BENCHMARK(BM_VariantSize);

// Every element is the same double 1.5, so only the count varies between runs and the copy
// benchmarks measure size alone.
Variant bigArray(int64_t n) {
    std::vector<Variant> items(size_t(n), Variant(1.5));
    return vb::Array::vector(std::move(items));
}

// Copying the Variant: O(1) whatever the array's size.
void BM_CopyVariantHoldingArray(benchmark::State& state) {
    Variant source = bigArray(state.range(0));
    for (auto _ : state) {
        Variant copy = source;
        benchmark::DoNotOptimize(copy);
    }
    // Complexity() fits the times against this n; RangeMultiplier(10) over Range(1000, 1000000)
    // gives the sizes 1000, 10000, 100000 and 1000000.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyVariantHoldingArray)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

// Baseline: what a deep copy of the same elements costs.
void BM_CopyStdVectorBaseline(benchmark::State& state) {
    // The same elements held directly in a std::vector, so the copy below constructs every
    // Variant, n of them each pass.
    std::vector<Variant> source(size_t(state.range(0)), Variant(1.5));
    for (auto _ : state) {
        std::vector<Variant> copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyStdVectorBaseline)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

// The first write to a shared copy pays the deep copy once.
void BM_CopyThenWriteOnce(benchmark::State& state) {
    Variant source = bigArray(state.range(0));
    for (auto _ : state) {
        Variant copy = source;
        // Only the copy is written; the source never is, so every pass starts again from a shared
        // array and pays the deep copy anew.
        copy.arrayMut().set(0, 2);
        benchmark::DoNotOptimize(copy);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyThenWriteOnce)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

// Every seventh character is a comma and the rest cycle through a to e, so n = 14 gives
// "abcdea,cdeabc,".
String sampleText(int64_t n) {
    String s;
    s.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) s.push_back(i % 7 == 6 ? u',' : char16_t(u'a' + i % 5));
    return s;
}

void BM_Mid(benchmark::State& state) {
    String s = sampleText(state.range(0));
    // The result is nearly the whole string, so each call costs a copy of about n characters.
    for (auto _ : state) benchmark::DoNotOptimize(vb::Mid(s, 2, int32_t(s.size() - 2)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Mid)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

void BM_InStrMissing(benchmark::State& state) {
    String s = sampleText(state.range(0));
    // The text holds no 'x', so the search never matches and always scans to the end.
    for (auto _ : state) benchmark::DoNotOptimize(vb::InStr(s, u"abcx"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InStrMissing)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

void BM_InStrTextCompare(benchmark::State& state) {
    String s = sampleText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::InStr(1, s, u"ABCX", vb::CompareMethod::Text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InStrTextCompare)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

void BM_Replace(benchmark::State& state) {
    String s = sampleText(state.range(0));
    // Each of the roughly n/7 commas grows to three characters, so the result has about n + 2n/7
    // characters.
    for (auto _ : state) benchmark::DoNotOptimize(vb::Replace(s, u",", u"|^|"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Replace)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

// The fixed seed gives the same 4096 values every run; mantissas below 1e6 in size, scaled by
// 10^-20 to 10^20, reach magnitudes up to about 1e26.
std::vector<double> sampleDoubles() {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mant(-1e6, 1e6);
    std::uniform_int_distribution<int> expo(-20, 20);
    std::vector<double> v(4096);
    for (double& d : v) d = mant(rng) * std::pow(10.0, expo(rng));
    return v;
}

void BM_CStrDouble(benchmark::State& state) {
    const auto values = sampleDoubles();
    size_t k = 0;
    for (auto _ : state) {
        // k cycles through all 4096 values; building the Variant is part of the timed work.
        benchmark::DoNotOptimize(vb::CStr(Variant(values[k++ % values.size()])));
    }
}
BENCHMARK(BM_CStrDouble);

void BM_ToCharsBaseline(benchmark::State& state) {
    const auto values = sampleDoubles();
    size_t k = 0;
    char buf[64];
    for (auto _ : state) {
        // General format with 15 significant digits; 64 bytes hold any such result.
        auto r = std::to_chars(buf, buf + sizeof buf, values[k++ % values.size()],
                               std::chars_format::general, 15);
        benchmark::DoNotOptimize(r.ptr);
    }
}
BENCHMARK(BM_ToCharsBaseline);

void BM_CDblText(benchmark::State& state) {
    std::vector<Variant> texts;
    // The texts are the runtime's own CStr output, made outside the timing, so CDbl parses what
    // CStr writes.
    for (double d : sampleDoubles()) texts.emplace_back(vb::CStr(Variant(d)));
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(vb::CDbl(texts[k++ % texts.size()]));
}
BENCHMARK(BM_CDblText);

void BM_FromCharsBaseline(benchmark::State& state) {
    std::vector<std::string> texts;
    // The same texts in UTF-8, so from_chars parses exactly the characters CDbl gets.
    for (double d : sampleDoubles()) texts.push_back(vb::toUtf8(vb::CStr(Variant(d))));
    size_t k = 0;
    for (auto _ : state) {
        const std::string& t = texts[k++ % texts.size()];
        double out = 0;
        std::from_chars(t.data(), t.data() + t.size(), out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FromCharsBaseline);

}  // namespace
