// The hash table and the JSON module against std::unordered_map and nlohmann::json on the
// same data, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/peak_memory.h"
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

// ---- JSON ------------------------------------------------------------------------------------
//
// Two documents: a Preferences-like profile of a given size (site engagement entries with long
// numbers, paths with backslashes, Chinese text, nulls, empty objects and arrays, all members of
// one object that grows with the size: about 4,000 members a megabyte), and one object of
// 100,000 plain members. Each read and write is timed against nlohmann::json on the same
// document; the tree built (or the text written) is released outside the timing, on both sides.
// Every timed pass starts from a trimmed heap (malloc_trim outside the timing), as a program
// that reads a document once does: both sides pay the kernel's first touch of the pages they
// fill, which on a virtual machine can cost more than the parsing. Without it the figures
// depend on the order the benchmarks run in: glibc keeps or returns freed memory by
// thresholds that earlier allocations move, so a pass may reuse warm pages or fault on every
// one of them. tools/bench.sh --warm-heap turns the trimming off (see trimHeap).

constexpr int kWideMembers = 100000;

std::string preferencesDocument(int megabytes) {
    const size_t bytes = size_t(megabytes) * 1000 * 1000;
    std::string s = R"({"download":{"default_directory":"C:\\Users\\张三\\Downloads","prompt_for_download":false},)"
                    R"("profile":{"name":"用户1","content_settings":{"exceptions":{"site_engagement":{)";
    s.reserve(bytes + 1000);
    for (int i = 0; s.size() < bytes; ++i) {
        if (i) s += ',';
        s += "\"https://www.example" + std::to_string(i) + ".cn:443,*\":{\"expiration\":\"0\","
             "\"last_modified\":\"13345678901234567\",\"model\":0,\"setting\":{\"lastEngagementTime\":"
             "1.3345678901234567e+16,\"rawScore\":" + std::to_string(i % 100) + ".5,\"path\":\"D:\\\\海关\\\\"
             "数据" + std::to_string(i) + "\",\"flags\":[true,false,null],\"extra\":{}}}";
    }
    s += "}}}}}";
    return s;
}

std::string wideObjectDocument() {
    std::string s = "{";
    for (int i = 0; i < kWideMembers; ++i) {
        if (i) s += ',';
        const std::string n = std::to_string(i);
        if (i % 2)
            s += "\"name_" + n + "\":\"value " + n + "\"";
        else
            s += "\"count_" + n + "\":" + n + ".25";
    }
    s += "}";
    return s;
}

// The inputs of the benchmark that runs now, built before its timing starts. The texts of
// the documents (their id: the size in MB, or 0 for the wide object) stay once made, about
// 115 MB in all, since the passes of the benchmarks may come in any order; of the forms made
// from a text (UTF-16, our tree, nlohmann's tree) only the one in use is kept, so that a
// 100 MB run holds no more than it needs.
class JsonInputs {
public:
    static JsonInputs& of(int id) {
        static std::map<int, std::string> texts;
        static JsonInputs inputs;
        if (inputs.id_ != id) {
            inputs.keepOnly(Form::None);
            auto found = texts.find(id);
            if (found == texts.end())
                found = texts.emplace(id, id > 0 ? preferencesDocument(id) : wideObjectDocument()).first;
            inputs.id_ = id;
            inputs.utf8_ = &found->second;
        }
        return inputs;
    }
    const std::string& utf8() {
        keepOnly(Form::None);
        return *utf8_;
    }
    int64_t bytes() const { return int64_t(utf8_->size()); }
    const String& utf16() {
        keepOnly(Form::Utf16);
        if (utf16_.empty()) utf16_ = vb::fromUtf8(*utf8_);
        return utf16_;
    }
    const Variant& ourTree() {
        keepOnly(Form::Ours);
        if (ours_.isEmpty()) ours_ = qm::JsonReadText(vb::fromUtf8(*utf8_));
        return ours_;
    }
    const nlohmann::json& theirTree() {
        keepOnly(Form::Theirs);
        if (!theirs_) theirs_ = std::make_unique<nlohmann::json>(nlohmann::json::parse(*utf8_));
        return *theirs_;
    }

private:
    enum class Form { None, Utf16, Ours, Theirs };
    void keepOnly(Form form) {
        if (form != Form::Utf16) String().swap(utf16_);
        if (form != Form::Ours) ours_ = Variant();
        if (form != Form::Theirs) theirs_.reset();
    }
    int id_ = -1;
    const std::string* utf8_ = nullptr;
    String utf16_;
    Variant ours_;
    std::unique_ptr<nlohmann::json> theirs_;
};

// Outside the timing: freed memory goes back to the kernel, so that every pass fills fresh
// pages, unless the run asked for a warm heap (tools/bench.sh --warm-heap raises glibc's trim
// threshold for that).
void trimHeap() {
    static const bool warm = [] {
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        return tunables && std::strstr(tunables, "trim_threshold");
    }();
    if (!warm) malloc_trim(0);
}

// Times `run` once a pass; what it returns is released, and the heap trimmed, outside the
// timing.
template <class Run>
void timePasses(benchmark::State& state, int64_t bytes, Run run) {
    trimHeap();
    for (auto _ : state) {
        std::optional<decltype(run())> result;
        result.emplace(run());
        benchmark::DoNotOptimize(*result);
        state.PauseTiming();
        result.reset();
        trimHeap();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void readJson(benchmark::State& state, int id) {
    JsonInputs& inputs = JsonInputs::of(id);
    const String& text = inputs.utf16();
    timePasses(state, inputs.bytes(), [&] { return qm::JsonReadText(text); });
}

void parseNlohmann(benchmark::State& state, int id) {
    JsonInputs& inputs = JsonInputs::of(id);
    const std::string& text = inputs.utf8();
    timePasses(state, inputs.bytes(), [&] { return nlohmann::json::parse(text); });
}

void writeJson(benchmark::State& state, int id) {
    JsonInputs& inputs = JsonInputs::of(id);
    const Variant& tree = inputs.ourTree();
    timePasses(state, inputs.bytes(), [&] { return qm::JsonWriteValue(tree); });
}

void dumpNlohmann(benchmark::State& state, int id) {
    JsonInputs& inputs = JsonInputs::of(id);
    const nlohmann::json& tree = inputs.theirTree();
    timePasses(state, inputs.bytes(), [&] { return tree.dump(); });
}

// The argument is the document's size in MB.
void BM_JsonReadText(benchmark::State& state) { readJson(state, int(state.range(0))); }
void BM_NlohmannParse(benchmark::State& state) { parseNlohmann(state, int(state.range(0))); }
void BM_JsonWriteValue(benchmark::State& state) { writeJson(state, int(state.range(0))); }
void BM_NlohmannDump(benchmark::State& state) { dumpNlohmann(state, int(state.range(0))); }
BENCHMARK(BM_JsonReadText)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteValue)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_JsonReadWideObject(benchmark::State& state) { readJson(state, 0); }
void BM_NlohmannParseWideObject(benchmark::State& state) { parseNlohmann(state, 0); }
void BM_JsonWriteWideObject(benchmark::State& state) { writeJson(state, 0); }
void BM_NlohmannDumpWideObject(benchmark::State& state) { dumpNlohmann(state, 0); }
BENCHMARK(BM_JsonReadWideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseWideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteWideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpWideObject)->Unit(benchmark::kMillisecond);

// ---- peak memory of one read -------------------------------------------------------------
//
// Each figure comes from a fresh process: qm_bench starts itself again with QM_JSON_PEAK set,
// which registers the one benchmark that process runs. It builds the document, then resets
// the kernel's peak-RSS mark and reads; the figure is the peak above the resident size just
// before the read (the document, held by the caller, is not counted), so that a read's
// allocations are measured and not what earlier benchmarks left in the heap. The reported
// "time" is that peak in MB shown as milliseconds, so that the pair table gives the ratio.

using qm::bench::resetPeakRss;
using qm::bench::statusKilobytes;

void BM_JsonPeakMemoryChild(benchmark::State& state) {
    const std::string who = std::getenv("QM_JSON_PEAK");
    const int megabytes = std::atoi(std::getenv("QM_JSON_PEAK_MB"));
    std::string text = preferencesDocument(megabytes);
    String wide;
    if (who == "ours") {
        wide = vb::fromUtf8(text);
        std::string().swap(text);
    }
    malloc_trim(0);
    const long long before = statusKilobytes("VmRSS");
    const bool reset = resetPeakRss();
    size_t held = 0;
    Variant ours;
    nlohmann::json theirs;
    if (who == "ours") {
        ours = qm::JsonReadText(wide);
        held = ours.isObject() ? 1 : 0;
    } else {
        theirs = nlohmann::json::parse(text);
        held = theirs.size();
    }
    const long long peak = statusKilobytes("VmHWM");
    for (auto _ : state) benchmark::DoNotOptimize(held);
    std::FILE* out = std::fopen(std::getenv("QM_JSON_PEAK_OUT"), "w");
    if (out) {
        std::fprintf(out, "%lld %lld %d\n", before, peak, reset ? 1 : 0);
        std::fclose(out);
    }
}
[[maybe_unused]] const auto* peakChild =
    std::getenv("QM_JSON_PEAK") ? benchmark::RegisterBenchmark("BM_JsonPeakMemoryChild", BM_JsonPeakMemoryChild)->Iterations(1)
                                : nullptr;

struct PeakFigures {
    double readMB = -1;    // the read's peak above the resident size before it
    double beforeMB = -1;  // resident before the read: the program and the document
    bool exact = false;    // the peak mark was reset before the read
};

PeakFigures measurePeak(const char* who, int megabytes) {
    char outPath[] = "/tmp/qm_json_peak_XXXXXX";
    const int fd = mkstemp(outPath);
    if (fd < 0) return {};
    close(fd);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("QM_JSON_PEAK=") + who);
    env.push_back("QM_JSON_PEAK_MB=" + std::to_string(megabytes));
    env.push_back(std::string("QM_JSON_PEAK_OUT=") + outPath);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", filter = "--benchmark_filter=^BM_JsonPeakMemoryChild";
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    PeakFigures figures;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        long long before = 0, peak = 0;
        int exact = 0;
        if (std::FILE* in = std::fopen(outPath, "r")) {
            if (std::fscanf(in, "%lld %lld %d", &before, &peak, &exact) == 3) {
                figures.readMB = double(peak - before) * 1024 / 1e6;
                figures.beforeMB = double(before) * 1024 / 1e6;
                figures.exact = exact != 0;
            }
            std::fclose(in);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    unlink(outPath);
    return figures;
}

void peakMemory(benchmark::State& state, const char* who) {
    PeakFigures figures;
    for (auto _ : state) {
        figures = measurePeak(who, int(state.range(0)));
        if (figures.readMB < 0) {
            state.SkipWithError("the measuring process gave no figure");
            return;
        }
        state.SetIterationTime(figures.readMB / 1000.0);
    }
    state.counters["read_MB"] = figures.readMB;
    state.counters["before_read_MB"] = figures.beforeMB;
    state.counters["exact"] = figures.exact ? 1 : 0;
}
void BM_JsonReadPeakMemory(benchmark::State& state) { peakMemory(state, "ours"); }
void BM_NlohmannParsePeakMemory(benchmark::State& state) { peakMemory(state, "nlohmann"); }
BENCHMARK(BM_JsonReadPeakMemory)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParsePeakMemory)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
