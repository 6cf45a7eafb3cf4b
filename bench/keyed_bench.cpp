// The hash table and the JSON module against std::unordered_map and nlohmann::json on the
// same data, in the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/keyed/json.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace {

using vb::String;
using vb::Variant;

constexpr int kKeys = 1000000;

const std::vector<String>& randomKeys() {
    static const std::vector<String> keys = [] {
        std::mt19937_64 rng(42);
        std::vector<String> out;
        out.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) {
            String k;
            const int length = 6 + int(rng() % 10);
            for (int c = 0; c < length; ++c) k += char16_t(u'a' + rng() % 26);
            k += vb::fromUtf8(std::to_string(i));  // distinct
            out.push_back(std::move(k));
        }
        return out;
    }();
    return keys;
}

const std::vector<String>& sequentialKeys() {
    static const std::vector<String> keys = [] {
        std::vector<String> out;
        out.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) out.push_back(vb::fromUtf8(std::to_string(i)));
        return out;
    }();
    return keys;
}

Variant keyVector(const std::vector<String>& keys) {
    std::vector<Variant> items(keys.begin(), keys.end());
    return Variant(vb::Array::vector(std::move(items)));
}

void BM_NewHashDistinctRandomKeys(benchmark::State& state) {
    const Variant data = keyVector(randomKeys());
    for (auto _ : state) {
        qm::MyHashTable ht;
        int32_t dims = 1;
        ht.newHash(data, Variant::missing(), Variant(1), Variant(2), 3, dims, 1, 0, 1, 1, u",", u"", u"", u"", 0, false);
        benchmark::DoNotOptimize(ht.entryCount());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NewHashDistinctRandomKeys)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapDistinctRandomKeys(benchmark::State& state) {
    const auto& keys = randomKeys();
    for (auto _ : state) {
        std::unordered_map<String, Variant> map;
        for (int i = 0; i < kKeys; ++i) map.emplace(keys[size_t(i)], Variant(i));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapDistinctRandomKeys)->Unit(benchmark::kMillisecond);

// The fixed hash clusters keys "0" … "999999"; the counter gives the mean probe length.
void BM_NewHashSequentialKeys(benchmark::State& state) {
    const Variant data = keyVector(sequentialKeys());
    qm::MyHashTable ht;
    for (auto _ : state) {
        int32_t dims = 1;
        ht.newHash(data, Variant::missing(), Variant(1), Variant(2), 3, dims, 1, 0, 1, 1, u",", u"", u"", u"", 0, false);
        benchmark::DoNotOptimize(ht.entryCount());
    }
    double steps = 0;
    for (const auto& k : sequentialKeys()) {
        bool found = false;
        const int32_t slot = ht.FindSlot(k, found, 1).lng();
        const int32_t home = qm::MyHashTable::HashKey(k);
        steps += (slot - home + qm::MyHashTable::kCapacity) % qm::MyHashTable::kCapacity;
    }
    state.counters["probe_steps"] = steps / kKeys;
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NewHashSequentialKeys)->Unit(benchmark::kMillisecond);

void BM_EmptyTableInitialize(benchmark::State& state) {
    const size_t before = mallinfo2().uordblks;
    auto ht = std::make_unique<qm::MyHashTable>();
    ht->Initialize();
    const size_t after = mallinfo2().uordblks;
    for (auto _ : state) {
        ht->Initialize();
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(after - before + sizeof(qm::MyHashTable));
}
BENCHMARK(BM_EmptyTableInitialize);

// A Preferences-like document of about 10 MB: site engagement entries with long numbers,
// paths with backslashes, Chinese text, nulls, empty objects and arrays.
const std::string& preferencesText() {
    static const std::string text = [] {
        std::string s = R"({"download":{"default_directory":"C:\\Users\\张三\\Downloads","prompt_for_download":false},)"
                        R"("profile":{"name":"用户1","content_settings":{"exceptions":{"site_engagement":{)";
        for (int i = 0; s.size() < 10 * 1000 * 1000; ++i) {
            if (i) s += ',';
            s += "\"https://www.example" + std::to_string(i) + ".cn:443,*\":{\"expiration\":\"0\","
                 "\"last_modified\":\"13345678901234567\",\"model\":0,\"setting\":{\"lastEngagementTime\":"
                 "1.3345678901234567e+16,\"rawScore\":" + std::to_string(i % 100) + ".5,\"path\":\"D:\\\\海关\\\\"
                 "数据" + std::to_string(i) + "\",\"flags\":[true,false,null],\"extra\":{}}}";
        }
        s += "}}}}}";
        return s;
    }();
    return text;
}

void BM_JsonReadText(benchmark::State& state) {
    const String text = vb::fromUtf8(preferencesText());
    for (auto _ : state) benchmark::DoNotOptimize(qm::JsonReadText(text));
    state.SetBytesProcessed(state.iterations() * int64_t(preferencesText().size()));
}
BENCHMARK(BM_JsonReadText)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = preferencesText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_JsonWriteValue(benchmark::State& state) {
    const Variant tree = qm::JsonReadText(vb::fromUtf8(preferencesText()));
    for (auto _ : state) benchmark::DoNotOptimize(qm::JsonWriteValue(tree));
    state.SetBytesProcessed(state.iterations() * int64_t(preferencesText().size()));
}
BENCHMARK(BM_JsonWriteValue)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump(benchmark::State& state) {
    const nlohmann::json tree = nlohmann::json::parse(preferencesText());
    for (auto _ : state) benchmark::DoNotOptimize(tree.dump());
    state.SetBytesProcessed(state.iterations() * int64_t(preferencesText().size()));
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);

}  // namespace
