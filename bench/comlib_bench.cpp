// The COM library's members against baselines in the same run: a call by name against the
// direct call, the JSON routes against the JSON reader and a plain split, and the list
// maker over growing inputs (it should grow linearly).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comlib/my_dll.h"
#include "lib/array/my_array.h"
#include "lib/keyed/json.h"
#include "runtime/text.h"
#include "runtime/variant.h"

namespace {

using vb::String;
using vb::Variant;

// A trivial member by name (hashed lookup, argument conversion, result type) ...
void BM_InvokeTrivialMember(benchmark::State& state) {
    auto o = qm::MyDll::create();
    std::vector<Variant> args{Variant(int16_t(5))};
    // The name is an input like the argument: a caller holds it with its length (a BSTR, a
    // script's identifier), so it is not measured out of a zero-terminated literal per call.
    const vb::StringView name = u"arr_is_是否数组";
    for (auto _ : state) benchmark::DoNotOptimize(o->invoke(name, vb::CallKind::Method, vb::Args(args)));
}
BENCHMARK(BM_InvokeTrivialMember);

// ... and the routine it runs, called directly.
void BM_DirectTrivialCall(benchmark::State& state) {
    const Variant v(int16_t(5));
    for (auto _ : state) benchmark::DoNotOptimize(qm::myArray().arr_is_是否数组(v));
}
BENCHMARK(BM_DirectTrivialCall);

// A declaration goods list as the pages give it: 5,000 rows of 43 fields, about 5 MB.
const String& goodsList() {
    static const String text = [] {
        std::string out = "{\"total\":5000,\"rows\":[";
        for (int r = 0; r < 5000; ++r) {
            if (r) out += ",";
            out += "{";
            for (int f = 0; f < 43; ++f) {
                if (f) out += ",";
                out += "\"field" + std::to_string(f) + "\":";
                if (f % 5 == 0)
                    out += std::to_string(r * 43 + f);
                else
                    out += "\"value of row " + std::to_string(r) + " field " + std::to_string(f) +
                           ", 中文名称 text\"";
            }
            out += "}";
        }
        out += "]}";
        return vb::fromUtf8(out);
    }();
    return text;
}

void BM_JsonBestGoodsList(benchmark::State& state) {
    auto o = qm::MyDll::create();
    for (auto _ : state) {
        // The member writes the prepared text back into its argument: each pass takes a
        // fresh copy of the input, made outside the timing like every other input.
        state.PauseTiming();
        String json = goodsList();
        state.ResumeTiming();
        benchmark::DoNotOptimize(o->json字符串解析_best(json));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(goodsList().size() * 2));
}
BENCHMARK(BM_JsonBestGoodsList)->Unit(benchmark::kMillisecond);

void BM_JsonReadTextGoodsList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qm::JsonReadText(goodsList()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(goodsList().size() * 2));
}
BENCHMARK(BM_JsonReadTextGoodsList)->Unit(benchmark::kMillisecond);

// The list part of the goods list and its 43 field names, as the route by rows takes them.
const String& goodsRows() {
    static const String rows = [] {
        const String& all = goodsList();
        const size_t start = all.find(u"[{");
        return all.substr(start, all.rfind(u"}]") + 2 - start);
    }();
    return rows;
}
const String& goodsIds() {
    static const String ids = [] {
        String out;
        for (int f = 0; f < 43; ++f) out += (f ? u"|" : u"") + vb::fromUtf8("field" + std::to_string(f));
        return out;
    }();
    return ids;
}

void BM_RouteTwoGoodsList(benchmark::State& state) {
    auto o = qm::MyDll::create();
    for (auto _ : state) benchmark::DoNotOptimize(o->get解析json字符串_Eval返回可填表数组_优先(goodsRows(), goodsIds()));
}
BENCHMARK(BM_RouteTwoGoodsList)->Unit(benchmark::kMillisecond);

// One pass cutting the same text into its rows.
void BM_SplitRowsGoodsList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vb::Split(goodsRows(), u"},{"));
}
BENCHMARK(BM_SplitRowsGoodsList)->Unit(benchmark::kMillisecond);

// The part of route 2 that no reading can save: its 215,000 cell texts and the table that
// holds them, made from the cells' places found before timing (every value of the list,
// in row order), and freed with the table as route 2's result is.
const std::vector<vb::StringView>& goodsCells() {
    static const std::vector<vb::StringView> cells = [] {
        std::vector<vb::StringView> out;
        const vb::StringView all(goodsRows());
        for (size_t at = all.find(u"\":"); at != vb::StringView::npos; at = all.find(u"\":", at)) {
            size_t start = at + 2, end;
            if (all[start] == u'"')
                end = all.find(u'"', ++start);
            else
                end = all.find_first_of(u",}", start);
            out.push_back(all.substr(start, end - start));
            at = end;
        }
        return out;
    }();
    return cells;
}

void BM_Reference_GoodsCellTexts(benchmark::State& state) {
    const std::vector<vb::StringView>& cells = goodsCells();
    constexpr int32_t rows = 5000, cols = 43;
    if (cells.size() != size_t(rows) * cols) {
        state.SkipWithError("the goods list does not hold 5,000 rows of 43 values");
        return;
    }
    for (auto _ : state) {
        vb::Array table = vb::Array::table(rows, cols);
        Variant* out = &table.at(1, 1);  // storage order: the row runs fastest
        for (size_t r = 0; r < size_t(rows); ++r)
            for (size_t c = 0; c < size_t(cols); ++c) out[r + c * rows] = Variant(cells[r * cols + c]);
        benchmark::DoNotOptimize(Variant(std::move(table)));
    }
}
BENCHMARK(BM_Reference_GoodsCellTexts)->Unit(benchmark::kMillisecond);

// The list maker over a table's column and a nested vector: time per element stays flat.
void BM_ListMakerTableColumn(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    vb::Array t = vb::Array::table(n, 3);
    for (int32_t r = 1; r <= n; ++r) t.set(r, 2, Variant(r));
    const Variant data(std::move(t));
    auto o = qm::MyDll::create();
    for (auto _ : state) benchmark::DoNotOptimize(o->get_取得一维数组(data, 0, 2));
    state.SetComplexityN(n);
}
BENCHMARK(BM_ListMakerTableColumn)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

void BM_ListMakerNestedRows(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    std::vector<Variant> rows;
    for (int32_t r = 0; r < n; ++r) rows.emplace_back(vb::Array::vector({Variant(r), Variant(u"x")}));
    const Variant data(vb::Array::vector(std::move(rows)));
    auto o = qm::MyDll::create();
    for (auto _ : state) benchmark::DoNotOptimize(o->get_取得一维数组(data, 0, 2));
    state.SetComplexityN(n);
}
BENCHMARK(BM_ListMakerNestedRows)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

}  // namespace
