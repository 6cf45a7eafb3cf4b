// The file routines against the standard library and the system's unzip on the same data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lib/files/my_folder.h"
#include "platform/env.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Drives of our own under /tmp, with folders of 20,000 and 100,000 empty files and a zip
// of about 100 MiB (half stored, half deflated), made once.
struct Data {
    fs::path root;
    Data() {
        root = fs::temp_directory_path() / "qm-files-bench";
        platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(root.string()));
        for (int n : {20000, 100000}) {
            const fs::path dir = root / "c" / ("f" + std::to_string(n));
            if (fs::exists(dir / "done")) continue;
            fs::create_directories(dir);
            for (int i = 0; i < n; ++i) std::ofstream(dir / ("file" + std::to_string(i) + ".txt"));
            std::ofstream(dir / "done");
        }
        // Ten 5 MiB files of random bytes, stored, and ten text files of random hexadecimal
        // records that deflate to about 58%: an archive of about 100 MiB, half of it deflated.
        const fs::path zipDir = root / "c" / "zip100";
        if (!fs::exists(zipDir / "big.zip")) {
            fs::remove_all(zipDir);
            fs::create_directories(zipDir / "src");
            std::mt19937 rng(1);
            for (int i = 0; i < 10; ++i) {
                std::ofstream out(zipDir / "src" / ("random" + std::to_string(i) + ".bin"), std::ios::binary);
                std::string block(1 << 20, '\0');
                for (int k = 0; k < 5; ++k) {
                    for (auto& c : block) c = char(rng());
                    out << block;
                }
                std::ofstream text(zipDir / "src" / ("text" + std::to_string(i) + ".txt"), std::ios::binary);
                char line[40];
                for (int k = 0; k < 250000; ++k) {
                    const uint32_t a = rng(), b = rng(), c = rng(), d = rng();
                    text.write(line, std::snprintf(line, sizeof line, "%08x %08x %08x %08x\n", a, b, c, d));
                }
            }
            const std::string cmd = "cd '" + zipDir.string() + "' && zip -q -r -n .bin big.zip src";
            if (std::system(cmd.c_str()) != 0) std::abort();
        }
    }
};

// Other benchmarks point the drives elsewhere, and passes run interleaved: each use names
// these drives again before it times anything.
Data& data() {
    static Data d;
    platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(d.root.string()));
    return d;
}

void BM_GetFilelist(benchmark::State& state) {
    data();
    const vb::String folder = u"C:\\f" + vb::fromUtf8(std::to_string(state.range(0)));
    size_t n = 0;
    for (auto _ : state) {
        vb::String p = folder;
        const vb::Variant r = qm::myFolder().get_Filelist(p, 1, u"DateCreated", vb::Variant(), vb::Variant(int16_t(2)),
                                                          false, false, false, false);
        n = r.array().size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["entries"] = double(n);
}
BENCHMARK(BM_GetFilelist)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DirectoryIterator(benchmark::State& state) {
    const fs::path dir = data().root / "c" / ("f" + std::to_string(state.range(0)));
    size_t n = 0;
    for (auto _ : state) {
        std::vector<std::pair<std::string, bool>> names;
        for (const auto& e : fs::directory_iterator(dir)) names.emplace_back(e.path().filename().string(), e.is_directory());
        n = names.size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["entries"] = double(n);
}
BENCHMARK(BM_DirectoryIterator)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IsFile(benchmark::State& state) {
    data();
    const vb::String p = u"C:\\f20000\\file123.txt";
    for (auto _ : state) benchmark::DoNotOptimize(qm::myFolder().isFile(p));
}
BENCHMARK(BM_IsFile);

void BM_StdExists(benchmark::State& state) {
    const fs::path p = data().root / "c" / "f20000" / "file123.txt";
    for (auto _ : state) benchmark::DoNotOptimize(fs::exists(p));
}
BENCHMARK(BM_StdExists);

// The archive's size in MiB, beside both zip figures.
double archiveMiB() { return double(fs::file_size(data().root / "c" / "zip100" / "big.zip")) / (1 << 20); }

void BM_ZipExtract(benchmark::State& state) {
    const double size = archiveMiB();
    for (auto _ : state) {
        qm::myFolder().Zip_抽取文件(vb::Variant(u"C:\\zip100\\big.zip"), vb::Variant(u"C:\\zip100\\out"));
    }
    state.counters["archive_MiB"] = size;
}
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnzipTool(benchmark::State& state) {
    const double size = archiveMiB();
    const fs::path zipDir = data().root / "c" / "zip100";
    const std::string cmd = "unzip -o -q '" + (zipDir / "big.zip").string() + "' -d '" + (zipDir / "out2").string() + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("unzip failed");
    state.counters["archive_MiB"] = size;
}
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
