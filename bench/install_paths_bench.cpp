// The install-path lookup of the browser program (kind 1) on a test computer (the tests'
// drives, an in-memory registry): found through the inventory, through the fixed roots after
// an empty inventory, and as Chrome for Testing. Report only: a lookup reads the registry, the
// system folders and the disk, and has no baseline of its own.
#include <benchmark/benchmark.h>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/path_world.h"
#include "platform/registry.h"
#include "runtime/convert.h"

namespace {

void BM_InstallPathKind1(benchmark::State& state) {
    qm::testing::PathWorld world;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scoped(registry);
    switch (state.range(0)) {
    case 0:
        world.folder(u"D:\\Google\\Chrome\\Application");
        registry.load(R"reg(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Google Chrome]
"DisplayName"="Google Chrome"
"DisplayVersion"="120.0.6099.110"
"InstallLocation"="D:\\Google\\Chrome\\Application"
)reg");
        break;
    case 1:
        world.file(u"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe", "MZ");
        break;
    default:
        world.file(u"C:\\.zolv\\chrome-win64\\chrome.exe", "MZ");
        world.folder(world.appData() + u"Local\\Google\\Chrome for Testing");
        break;
    }
    if (!world.ready()) {
        state.SkipWithError("the test drives are not in place");
        return;
    }
    auto& env = qm::myClassEnvironment();
    for (auto _ : state) {
        const vb::Variant path = env.get_常用App安装路径(1, u"", u"", 1, 1, 1, false, false);
        if (vb::TextOf(path).empty()) state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(path);
    }
}

BENCHMARK(BM_InstallPathKind1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
