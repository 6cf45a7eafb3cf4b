// The chunked downloader against libcurl fetching the same 200 MB object whole from the same
// local server into the same folder (no disk sync on either side). The server is the tests'
// fixture, started here and stopped at the end. Each pass reports as counters how far the
// resident memory rose above its level at the start of the pass (the peak mark is reset
// first): the downloader holds one range at most, never the object.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assistant/setup/download_chunks.h"
#include "bench/peak_memory.h"
#include "platform/env.h"
#include "platform/http.h"
#include "runtime/convert.h"

namespace fs = std::filesystem;

#ifndef QM_FIXTURE_SCRIPT
#error "QM_FIXTURE_SCRIPT names lib/net/testdata/http_fixture.py"
#endif

namespace {

constexpr size_t kObjectBytes = 200u * 1024 * 1024;

struct Server {
    fs::path root, state, drives;
    uint16_t port = 0;
    platform::HttpTestTransport transport;
    Server() {
        root = fs::temp_directory_path() / "qm-download-bench";
        state = root / "fixture";
        drives = root / "drives";
        fs::create_directories(drives / "c" / "out");
        platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(drives.string()));
        const std::string start = std::string("/usr/bin/python3 ") + QM_FIXTURE_SCRIPT + " start '" + state.string() + "' >/dev/null";
        if (std::system(start.c_str()) != 0) std::abort();
        std::ifstream ports(state / "port");
        std::string word;
        ports >> word >> port;
        const fs::path object = state / "hosts" / "bench.example.com" / "big.bin";
        fs::create_directories(object.parent_path());
        std::ofstream out(object, std::ios::binary);
        std::mt19937_64 rng(7);
        std::string block(1 << 20, '\0');
        for (size_t done = 0; done < kObjectBytes; done += block.size()) {
            for (size_t i = 0; i < block.size(); i += 8) {
                const uint64_t v = rng();
                std::memcpy(block.data() + i, &v, 8);
            }
            out.write(block.data(), std::streamsize(block.size()));
        }
        transport.port = port;
        transport.mappedDomains = {u"example.com"};
        platform::setHttpTestTransport(&transport);
    }
    ~Server() {
        const std::string stop = std::string("/usr/bin/python3 ") + QM_FIXTURE_SCRIPT + " stop '" + state.string() + "'";
        std::system(stop.c_str());
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Other benchmarks point the drives elsewhere, and passes run interleaved: each use names
// this server's drives again before it times anything.
Server& server() {
    static Server s;
    platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(s.drives.string()));
    return s;
}

size_t toFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The resident memory's rise during the pass, from the level at its start.
class MemoryWatch {
public:
    MemoryWatch() : before_(qm::bench::statusKilobytes("VmRSS")), exact_(qm::bench::resetPeakRss()) {}
    void report(benchmark::State& state) const {
        state.counters["peak_rise_MB"] = double(qm::bench::statusKilobytes("VmHWM") - before_) / 1024.0;
        state.counters["peak_mark_reset"] = exact_ ? 1 : 0;
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kObjectBytes));
    }

private:
    long long before_;
    bool exact_;
};

void BM_CurlWhole(benchmark::State& state) {
    Server& s = server();
    const std::string url = "http://127.0.0.1:" + std::to_string(s.port) + "/bench.example.com/big.bin";
    const fs::path target = s.drives / "c" / "out" / "curl.bin";
    CURL* curl = curl_easy_init();
    const MemoryWatch memory;
    for (auto _ : state) {
        FILE* f = std::fopen(target.c_str(), "wb");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
        std::fclose(f);
    }
    memory.report(state);
    curl_easy_cleanup(curl);
}
// One download a pass; tools/bench.sh sets the passes (five by default) and interleaves them.
BENCHMARK(BM_CurlWhole)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DownloadInChunks(benchmark::State& state) {
    server();
    const MemoryWatch memory;
    for (auto _ : state) {
        vb::String target = u"C:\\out\\chunks.bin";
        if (!vb::CBool(qm::kj::DownloadInChunks(u"https://bench.example.com/big.bin", target, u"", false, 2)))
            state.SkipWithError("download failed");
    }
    memory.report(state);
}
BENCHMARK(BM_DownloadInChunks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
