// The text layer against plain baselines on the same data, in the same run:
//   build/native-release/bench/qm_bench --benchmark_filter='Text|Base64|Dp' --benchmark_repetitions=5
// (tools/bench.sh prints the pairs with their bars from bench/pairs.txt). What to read off:
//  - reading 100 MB of UTF-8 within 2x of reading the file in large blocks and decoding it in
//    a plain loop; writing it within 2x of writing the same bytes, flushed to disk and renamed
//    into place as our writes are;
//  - GBK and Big5 files within 2x of iconv: reading against iconv converting the same bytes
//    in memory (no file at all), writing against iconv converting and a synced write;
//  - Base64 of 10 MB: decoding within 1.5x, encoding within 2x of a plain table loop;
//  - dp in printing mode costs the same for a 1,000,000-cell table as for Empty.
// Every input (and the code-page tables, built on first use) is ready before timing starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "platform/paths.h"
#include "runtime/codepage.h"
#include "runtime/variant.h"

namespace {

namespace fs = std::filesystem;
using vb::String;
using vb::Variant;

constexpr size_t kBig = size_t(100) << 20;

// Files of this run only: benchmark programs of other builds may run beside it.
fs::path scratch(const char* name) {
    return fs::temp_directory_path() / ("qm_bench_" + std::to_string(::getpid()) + "_" + name);
}

struct Charset {
    const char* name;     // our writers' name
    unsigned codePage;
    const char* iconvName;
    int16_t readerCode;   // txtFile_readFile's charset argument
};
constexpr Charset kUtf8{"UTF-8", 65001, "UTF-8", 3};
constexpr Charset kGbk{"GBK", 936, "CP936", 1};
constexpr Charset kBig5{"Big5", 950, "CP950", 5};

// About 100 MB of Chinese text with ASCII between, as the users' files hold it, in a charset,
// and the same as text. Made once per charset, and the code page's tables with it.
struct Sample {
    std::string bytes;
    String text;
};
const Sample& sample(const Charset& cs) {
    static Sample utf8, gbk, big5;
    Sample& s = cs.codePage == 65001 ? utf8 : cs.codePage == 936 ? gbk : big5;
    if (!s.bytes.empty()) return s;
    // The DBCS unit holds characters that both GBK and Big5 have.
    const String unit = cs.codePage == 65001 ? u"报关单号 123456789, 中文測試 ABCdef\r\n"
                                             : u"關稅 123456789, 中文 ABCdef\r\n";
    const std::string bytes = vb::codepage::encode(unit, cs.codePage);
    while (s.bytes.size() < kBig) s.bytes += bytes;
    s.text = vb::codepage::decode(s.bytes, cs.codePage);
    return s;
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// What our writes do with their bytes: a temporary file beside the target, written, flushed
// to disk, renamed over the target.
void writeSynced(const fs::path& p, std::string_view bytes) {
    const fs::path temp = p.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) std::abort();
        bytes.remove_prefix(size_t(n));
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), p.c_str()) != 0) std::abort();
}

// ---- reading ----

void readOurs(benchmark::State& state, const Charset& cs) {
    const fs::path p = scratch(cs.name);
    writeBytes(p, sample(cs).bytes);
    const String path = platform::fromNative(p);
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().txtFile_readFile(path, 1, cs.readerCode));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(cs).bytes.size()));
    fs::remove(p);
}
void BM_TextRead_Ours_Utf8(benchmark::State& state) { readOurs(state, kUtf8); }
void BM_TextRead_Ours_Gbk(benchmark::State& state) { readOurs(state, kGbk); }
void BM_TextRead_Ours_Big5(benchmark::State& state) { readOurs(state, kBig5); }
BENCHMARK(BM_TextRead_Ours_Utf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextRead_Ours_Gbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextRead_Ours_Big5)->Unit(benchmark::kMillisecond)->Iterations(3);

// UTF-8 to UTF-16, one code point at a time; a broken piece is one U+FFFD. Returns the bytes
// of an incomplete sequence at the end, left for the next block.
size_t decodeUtf8Plain(const unsigned char* p, size_t n, char16_t*& o) {
    size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        size_t len = c < 0x80 ? 1 : c < 0xC0 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 0;
        if (len == 0) {
            *o++ = u'\uFFFD';
            ++i;
            continue;
        }
        if (i + len > n) return n - i;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) cp = cp << 6 | (p[i + k] & 0x3F);
        if (cp >= 0x10000) {
            *o++ = char16_t(0xD7C0 + (cp >> 10));
            *o++ = char16_t(0xDC00 | (cp & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
        i += len;
    }
    return 0;
}

// The file read in blocks of 1 MB and decoded block by block into room for its text, made
// (and its pages touched) before timing, as the iconv baselines' are: the baselines pay no
// page faults, while ours returns a text of its own each time.
void BM_TextRead_Baseline_Utf8Blocks(benchmark::State& state) {
    const fs::path p = scratch("u8b.txt");
    writeBytes(p, sample(kUtf8).bytes);
    std::vector<unsigned char> block((1 << 20) + 4);
    std::u16string out(sample(kUtf8).bytes.size(), u'\0');
    for (auto _ : state) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) std::abort();
        char16_t* o = out.data();
        size_t carried = 0;
        for (;;) {
            const size_t n = std::fread(block.data() + carried, 1, block.size() - 4 - carried, f);
            if (n == 0) break;
            const size_t have = carried + n;
            carried = decodeUtf8Plain(block.data(), have, o);
            std::copy(block.data() + have - carried, block.data() + have, block.data());
        }
        std::fclose(f);
        benchmark::DoNotOptimize(o);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(kUtf8).bytes.size()));
    fs::remove(p);
}
BENCHMARK(BM_TextRead_Baseline_Utf8Blocks)->Unit(benchmark::kMillisecond)->Iterations(3);

// iconv alone on the bytes already in memory (no file read at all).
void iconvRead(benchmark::State& state, const Charset& cs) {
    const std::string& bytes = sample(cs).bytes;
    std::u16string out(bytes.size() + 16, u'\0');
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-16LE", cs.iconvName);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* o = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * 2;
        iconv(cd, &in, &inLeft, &o, &outLeft);
        iconv_close(cd);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
void BM_TextRead_Baseline_IconvGbk(benchmark::State& state) { iconvRead(state, kGbk); }
void BM_TextRead_Baseline_IconvBig5(benchmark::State& state) { iconvRead(state, kBig5); }
BENCHMARK(BM_TextRead_Baseline_IconvGbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextRead_Baseline_IconvBig5)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- writing ----

void writeOurs(benchmark::State& state, const Charset& cs) {
    const String& text = sample(cs).text;
    const fs::path p = scratch((std::string("w_") + cs.name).c_str());
    const String path = platform::fromNative(p);
    const String name = vb::fromUtf8(cs.name);
    for (auto _ : state) qm::myClassFiles().txtFile_写入文本(path, text, 1, name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(cs).bytes.size()));
    fs::remove(p);
}
void BM_TextWrite_Ours_Utf8(benchmark::State& state) { writeOurs(state, kUtf8); }
void BM_TextWrite_Ours_Gbk(benchmark::State& state) { writeOurs(state, kGbk); }
void BM_TextWrite_Ours_Big5(benchmark::State& state) { writeOurs(state, kBig5); }
BENCHMARK(BM_TextWrite_Ours_Utf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextWrite_Ours_Gbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextWrite_Ours_Big5)->Unit(benchmark::kMillisecond)->Iterations(3);

// The UTF-8 file's bytes, already made, written the same way.
void BM_TextWrite_Baseline_Utf8Synced(benchmark::State& state) {
    const std::string bytes = "\xEF\xBB\xBF" + sample(kUtf8).bytes;
    const fs::path p = scratch("w8b.txt");
    for (auto _ : state) writeSynced(p, bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(kUtf8).bytes.size()));
    fs::remove(p);
}
BENCHMARK(BM_TextWrite_Baseline_Utf8Synced)->Unit(benchmark::kMillisecond)->Iterations(3);

// iconv's conversion of the text into `out` (room made before timing); the bytes it wrote.
std::string_view iconvEncode(const String& text, const char* iconvName, std::string& out) {
    iconv_t cd = iconv_open(iconvName, "UTF-16LE");
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    return {out.data(), out.size() - outLeft};
}

// The text converted by iconv, then written the same way as ours.
void iconvWrite(benchmark::State& state, const Charset& cs) {
    const String& text = sample(cs).text;
    std::string room(text.size() * 2, '\0');
    if (iconvEncode(text, cs.iconvName, room) != sample(cs).bytes) state.SkipWithError("iconv differs");
    const fs::path p = scratch((std::string("wb_") + cs.name).c_str());
    for (auto _ : state) writeSynced(p, iconvEncode(text, cs.iconvName, room));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(cs).bytes.size()));
    fs::remove(p);
}
void BM_TextWrite_Baseline_IconvGbk(benchmark::State& state) { iconvWrite(state, kGbk); }
void BM_TextWrite_Baseline_IconvBig5(benchmark::State& state) { iconvWrite(state, kBig5); }
BENCHMARK(BM_TextWrite_Baseline_IconvGbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextWrite_Baseline_IconvBig5)->Unit(benchmark::kMillisecond)->Iterations(3);

// The conversions alone, without the disk: what the synced writes above hide.
void encodeOurs(benchmark::State& state, const Charset& cs) {
    const String& text = sample(cs).text;
    for (auto _ : state) benchmark::DoNotOptimize(vb::codepage::encode(text, cs.codePage));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(cs).bytes.size()));
}
void encodeIconv(benchmark::State& state, const Charset& cs) {
    const String& text = sample(cs).text;
    std::string room(text.size() * 2, '\0');
    for (auto _ : state) benchmark::DoNotOptimize(iconvEncode(text, cs.iconvName, room));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample(cs).bytes.size()));
}
void BM_TextEncode_Ours_Gbk(benchmark::State& state) { encodeOurs(state, kGbk); }
void BM_TextEncode_Ours_Big5(benchmark::State& state) { encodeOurs(state, kBig5); }
void BM_TextEncode_Baseline_IconvGbk(benchmark::State& state) { encodeIconv(state, kGbk); }
void BM_TextEncode_Baseline_IconvBig5(benchmark::State& state) { encodeIconv(state, kBig5); }
BENCHMARK(BM_TextEncode_Ours_Gbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextEncode_Ours_Big5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextEncode_Baseline_IconvGbk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextEncode_Baseline_IconvBig5)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Base64 ----

constexpr size_t kBase64Bytes = size_t(10) << 20;

const Variant& randomBytes() {
    static const Variant bytes = [] {
        std::vector<uint8_t> b(kBase64Bytes);
        std::mt19937 rng(7);
        for (auto& x : b) x = uint8_t(rng());
        return Variant(vb::Array::bytes(b));
    }();
    return bytes;
}

const String& base64Text() {
    static const String text = [] {
        Variant bytes = randomBytes();
        return String(qm::myClassFiles().Base64Encode(bytes).str());
    }();
    return text;
}

void BM_Base64Encode_Ours(benchmark::State& state) {
    Variant bytes = randomBytes();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().Base64Encode(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}
BENCHMARK(BM_Base64Encode_Ours)->Unit(benchmark::kMillisecond);

void BM_Base64Decode_Ours(benchmark::State& state) {
    // The first call cuts the padding off (in the caller's text, as it should); every call
    // decodes the same characters.
    String text = base64Text();
    (void)qm::myClassFiles().Base64Decode(text);
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassFiles().Base64Decode(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}
BENCHMARK(BM_Base64Decode_Ours)->Unit(benchmark::kMillisecond);

// The plain loop: a table lookup per 6 bits into a std::u16string, and back.
void BM_Base64Encode_Baseline(benchmark::State& state) {
    const auto b = randomBytes().array().byteData();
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
    const String& text = base64Text();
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
