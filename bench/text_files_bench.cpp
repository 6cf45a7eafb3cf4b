// The text layer against plain baselines on the same data, in the same run:
//   build/native-release/bench/qm_bench --benchmark_filter='Text|Base64|Dp'
// What to read off: reading and writing 100 MB of UTF-8 stay within 2x of copying the bytes
// with std::ifstream/std::ofstream; GBK and Big5 files within 2x of iconv alone on the same
// bytes; Base64 of 10 MB within 2x of a plain table-driven loop; dp in printing mode costs the
// same for a 1,000,000-cell table as for Empty.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "runtime/codepage.h"
#include "platform/paths.h"
#include "runtime/variant.h"

namespace {

namespace fs = std::filesystem;
using vb::String;
using vb::Variant;

constexpr size_t kBig = size_t(100) << 20;

fs::path scratch(const char* name) { return fs::temp_directory_path() / (std::string("qm_bench_") + name); }

// Chinese text with ASCII between, as the users' files hold it, in a charset.
const std::string& sample(const char* iconvName) {
    static std::string utf8, gbk, big5;
    std::string& out = std::string(iconvName) == "UTF-8" ? utf8 : std::string(iconvName) == "GBK" ? gbk : big5;
    if (!out.empty()) return out;
    String unit = u"报关单号 123456789, 中文測試 ABCdef\r\n";
    if (std::string(iconvName) != "UTF-8") unit = u"關稅 123456789, 中文 ABCdef\r\n";  // in both GBK and Big5
    const std::string bytes = std::string(iconvName) == "UTF-8" ? vb::codepage::encode(unit, 65001)
                              : std::string(iconvName) == "GBK" ? vb::codepage::encode(unit, 936)
                                                                 : vb::codepage::encode(unit, 950);
    while (out.size() < kBig) out += bytes;
    return out;
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void BM_TextRead_Ours_Utf8(benchmark::State& state) {
    const fs::path p = scratch("u8.txt");
    writeBytes(p, sample("UTF-8"));
    const String path = platform::fromNative(p);
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().txtFile_readFile(path, 1, 3));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBig));
    fs::remove(p);
}
BENCHMARK(BM_TextRead_Ours_Utf8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextRead_Baseline_Ifstream(benchmark::State& state) {
    const fs::path p = scratch("u8b.txt");
    writeBytes(p, sample("UTF-8"));
    for (auto _ : state) {
        std::ifstream in(p, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBig));
    fs::remove(p);
}
BENCHMARK(BM_TextRead_Baseline_Ifstream)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextWrite_Ours_Utf8(benchmark::State& state) {
    const String text = vb::codepage::decode(sample("UTF-8"), 65001);
    const String path = platform::fromNative(scratch("w8.txt"));
    for (auto _ : state) qm::myClassFiles().txtFile_写入文本(path, text, 1, u"UTF-8");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBig));
    fs::remove(scratch("w8.txt"));
}
BENCHMARK(BM_TextWrite_Ours_Utf8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextWrite_Baseline_Ofstream(benchmark::State& state) {
    const std::string& bytes = sample("UTF-8");
    for (auto _ : state) writeBytes(scratch("w8b.txt"), bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBig));
    fs::remove(scratch("w8b.txt"));
}
BENCHMARK(BM_TextWrite_Baseline_Ofstream)->Unit(benchmark::kMillisecond)->Iterations(3);

void readDbcs(benchmark::State& state, const char* name, int16_t code) {
    const fs::path p = scratch(name);
    writeBytes(p, sample(name));
    const String path = platform::fromNative(p);
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().txtFile_readFile(path, 1, code));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBig));
    fs::remove(p);
}
void BM_TextRead_Ours_Gbk(benchmark::State& state) { readDbcs(state, "GBK", 1); }
void BM_TextRead_Ours_Big5(benchmark::State& state) { readDbcs(state, "BIG5", 5); }
BENCHMARK(BM_TextRead_Ours_Gbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextRead_Ours_Big5)->Unit(benchmark::kMillisecond)->Iterations(3);

// iconv alone on the bytes already in memory (no file read at all).
void iconvAlone(benchmark::State& state, const char* name, const char* iconvName) {
    const std::string& bytes = sample(name);
    std::u16string out(bytes.size() + 16, u'\0');
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-16LE", iconvName);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* o = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * 2;
        iconv(cd, &in, &inLeft, &o, &outLeft);
        iconv_close(cd);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBig));
}
void BM_TextRead_Baseline_IconvGbk(benchmark::State& state) { iconvAlone(state, "GBK", "CP936"); }
void BM_TextRead_Baseline_IconvBig5(benchmark::State& state) { iconvAlone(state, "BIG5", "CP950"); }
BENCHMARK(BM_TextRead_Baseline_IconvGbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextRead_Baseline_IconvBig5)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr size_t kBase64Bytes = size_t(10) << 20;

Variant randomBytes() {
    std::vector<uint8_t> b(kBase64Bytes);
    std::mt19937 rng(7);
    for (auto& x : b) x = uint8_t(rng());
    return vb::Array::bytes(b);
}

void BM_Base64Encode_Ours(benchmark::State& state) {
    Variant bytes = randomBytes();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().Base64Encode(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}
BENCHMARK(BM_Base64Encode_Ours)->Unit(benchmark::kMillisecond);

void BM_Base64Decode_Ours(benchmark::State& state) {
    Variant bytes = randomBytes();
    const String text = qm::myClassFiles().Base64Encode(bytes).str();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().Base64Decode(String(text)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}
BENCHMARK(BM_Base64Decode_Ours)->Unit(benchmark::kMillisecond);

// The plain loop: a table lookup per 6 bits into a std::u16string, and back.
void BM_Base64Encode_Baseline(benchmark::State& state) {
    Variant v = randomBytes();
    const auto b = v.array().byteData();
    static const char16_t* abc = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (auto _ : state) {
        std::u16string out;
        out.reserve(b.size() / 3 * 4 + 4);
        size_t i = 0;
        for (; i + 3 <= b.size(); i += 3) {
            out += abc[b[i] >> 2];
            out += abc[(b[i] & 3) << 4 | b[i + 1] >> 4];
            out += abc[(b[i + 1] & 15) << 2 | b[i + 2] >> 6];
            out += abc[b[i + 2] & 63];
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}
BENCHMARK(BM_Base64Encode_Baseline)->Unit(benchmark::kMillisecond);

void BM_Base64Decode_Baseline(benchmark::State& state) {
    Variant v = randomBytes();
    const String text = qm::myClassFiles().Base64Encode(v).str();
    int8_t table[128];
    for (auto& t : table) t = -1;
    const char16_t* abc = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[abc[i]] = int8_t(i);
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(text.size() / 4 * 3);
        for (size_t i = 0; i + 4 <= text.size() && text[i + 3] != u'='; i += 4) {
            const uint32_t w = uint32_t(table[text[i]]) << 18 | uint32_t(table[text[i + 1]]) << 12 |
                               uint32_t(table[text[i + 2]]) << 6 | uint32_t(table[text[i + 3]]);
            out.push_back(uint8_t(w >> 16));
            out.push_back(uint8_t(w >> 8));
            out.push_back(uint8_t(w));
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}
BENCHMARK(BM_Base64Decode_Baseline)->Unit(benchmark::kMillisecond);

void BM_Dp_PrintingModeOnBigTable(benchmark::State& state) {
    vb::Array t = vb::Array::table(1000, 1000);
    for (int32_t i = 1; i <= 1000; ++i)
        for (int32_t j = 1; j <= 1000; ++j) t.set(i, j, Variant(i * j));
    const Variant table(t);
    for (auto _ : state) benchmark::DoNotOptimize(qm::kj::dp(table));
}
BENCHMARK(BM_Dp_PrintingModeOnBigTable);

void BM_Dp_PrintingModeOnEmpty(benchmark::State& state) {
    const Variant empty;
    for (auto _ : state) benchmark::DoNotOptimize(qm::kj::dp(empty));
}
BENCHMARK(BM_Dp_PrintingModeOnEmpty);

}  // namespace
