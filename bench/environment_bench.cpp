// The installed-software inventory over a registry of 2,000 entries (600 uninstall entries in
// each of three roots, 200 App Paths), against a bare walk of the registry seam that opens the
// same keys and reads the same values. Natively the registry is the .reg reader over a drives
// root of the benchmark's own.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lib/environment/my_class_environment.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryView;

constexpr int kPerRoot = 600;
constexpr int kAppPaths = 200;

// A drives root with C:, Chrome for Testing in C:\.zolv with its profile, the registry's .reg file and the folders and files its paths name.
class InventoryWorld {
public:
    InventoryWorld() {
        char pattern[] = "/tmp/qm-inv-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(root_.string()));
        std::filesystem::create_directories(root_ / "registry");
        std::ofstream reg(root_ / "registry" / "bench.reg", std::ios::binary);
        reg << "Windows Registry Editor Version 5.00\r\n\r\n";
        const char* roots[] = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                               "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                               "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};
        int n = 0;
        for (const char* key : roots) {
            for (int i = 0; i < kPerRoot; ++i, ++n) {
                const std::string id = std::to_string(10000 + n);
                const std::filesystem::path folder = root_ / "c" / "apps" / id;
                std::filesystem::create_directories(folder);
                std::ofstream(folder / "uninst.exe") << "x";
                reg << "[" << key << "\\App" << id << "]\r\n"
                    << "\"DisplayName\"=\"Program " << id << "\"\r\n"
                    << "\"DisplayVersion\"=\"" << (n % 40) << ".0." << n << "\"\r\n"
                    << "\"InstallLocation\"=\"C:\\\\apps\\\\" << id << "\"\r\n"
                    << "\"Publisher\"=\"Maker " << (n % 17) << "\"\r\n"
                    << "\"UninstallString\"=\"\\\"C:\\\\apps\\\\" << id << "\\\\uninst.exe\\\" /S\"\r\n\r\n";
                last_ = u"Program " + vb::fromUtf8(id);
            }
        }
        std::filesystem::create_directories(root_ / "c" / ".zolv" / "chrome-win64");
        std::ofstream(root_ / "c" / ".zolv" / "chrome-win64" / "chrome.exe") << "x";
        const vb::Variant folders = qm::myClassEnvironment().get_常用系统文件夹路径();
        std::filesystem::create_directories(
            platform::toNative(folders.array().get(19).str() + u"Local\\Google\\Chrome for Testing"));
        for (int i = 0; i < kAppPaths; ++i)
            reg << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tool" << i
                << ".exe]\r\n@=\"C:\\\\apps\\\\tool" << i << ".exe\"\r\n\r\n";
    }
    ~InventoryWorld() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The name of the entry scanned last.
    const vb::String& last() const { return last_; }

    void useDrives() const { platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(root_.string())); }

private:
    std::filesystem::path root_;
    vb::String last_;
};

// Other benchmarks point the drives elsewhere, and passes run interleaved: each use names
// this world's drives again before it times anything.
InventoryWorld& world() {
    static InventoryWorld w;
    w.useDrives();
    return w;
}

void BM_InventoryTable(benchmark::State& state) {
    world();
    int32_t rows = 0;
    for (auto _ : state) {
        vb::String arg;
        const vb::Variant table = qm::myClassEnvironment().get_获取计算机安装应用_注册表(arg, 1);
        rows = table.isEmpty() ? 0 : table.array().ubound(1);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_InventoryInstalledLastKey(benchmark::State& state) {
    const vb::String name = world().last();
    bool found = false;
    for (auto _ : state) {
        vb::String arg = name;
        found = qm::myClassEnvironment().get_获取计算机安装应用_注册表(arg, 2, 0, u"", 1) == vb::Variant(true);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}

// The same keys opened and the same values read, nothing else; with `pathTests`, also the
// existence test of each entry's uninstall command that the inventory must make.
void registryWalk(benchmark::State& state, bool pathTests) {
    world();
    const struct {
        RegistryRoot root;
        const char16_t* path;
        RegistryView view;
        bool app;
    } keys[] = {
        {RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", RegistryView::Default, true},
        {RegistryRoot::CurrentUser, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", RegistryView::Default, true},
        {RegistryRoot::LocalMachine, u"SOFTWARE\\Clients\\StartMenuInternet", RegistryView::Default, true},
        {RegistryRoot::CurrentUser, u"SOFTWARE\\Clients\\StartMenuInternet", RegistryView::Default, true},
        {RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", RegistryView::Wide64, false},
        {RegistryRoot::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall", RegistryView::Default, false},
        {RegistryRoot::CurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", RegistryView::Default, false},
        {RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData", RegistryView::Wide64, false},
    };
    static constexpr const char16_t* kUninstallValues[] = {u"DisplayName",  u"SystemComponent", u"ReleaseType",
                                                           u"UninstallString", u"InstallLocation", u"DisplayVersion",
                                                           u"Publisher"};
    size_t chars = 0;
    for (auto _ : state) {
        chars = 0;
        for (const auto& k : keys) {
            const RegistryKey key = platform::openRegistryKey(k.root, k.path, k.view);
            if (!key) continue;
            for (const vb::String& name : key.subkeys()) {
                const RegistryKey sub = key.open(name);
                if (!sub) continue;
                if (k.app) {
                    if (const auto v = sub.value(u"")) chars += v->text().size();
                    continue;
                }
                for (const char16_t* value : kUninstallValues) {
                    const auto v = sub.value(value);
                    if (!v) continue;
                    const vb::String text = v->text();
                    chars += text.size();
                    if (pathTests && value == kUninstallValues[3]) {
                        // The command's program: the text between its quotes.
                        const vb::String program = text.substr(1, text.find(u'"', 1) - 1);
                        chars += platform::fileExists(program) ? 1 : 0;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["chars"] = double(chars);
}

// Report only: the decision and its folders when the browser and its profile are there
// (nothing is started).
void BM_IsChromeForTestingArray(benchmark::State& state) {
    world();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassEnvironment().is_ChromeForTesting(2));
}

void BM_RegistryBareWalk(benchmark::State& state) { registryWalk(state, false); }
void BM_RegistryWalkWithPathTests(benchmark::State& state) { registryWalk(state, true); }

// What the folder lookup alone costs of it.
void BM_SystemFolders(benchmark::State& state) {
    world();
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassEnvironment().get_常用系统文件夹路径());
}

BENCHMARK(BM_InventoryTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryInstalledLastKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryBareWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryWalkWithPathTests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsChromeForTestingArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFolders)->Unit(benchmark::kMicrosecond);

}  // namespace
