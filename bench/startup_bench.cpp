// Main to a shown window, headless: the catalogue, the window's Initialize and Load (its lists
// filled, the listing started on its worker) and the show, with the listing sent to a local
// server that accepts and never answers, so that no reply can shorten or lengthen the start.
// Under Wine the whole program's start is timed by bench/startup_probe.cpp; this shows what
// our own code costs of it. No baseline and no bar.
#include <benchmark/benchmark.h>

#include "assistant/app/main_road.h"
#include "assistant/setup/item_catalogue.h"
#include "lib/environment/testing/path_world.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/loopback.h"
#include "platform/processes.h"
#include "platform/registry.h"

namespace {

void BM_MainToShownWindow(benchmark::State& state) {
    platform::LoopbackListener silent;
    if (!silent.listen()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    // The listing's host (the built-in endpoint under example.com) goes to the silent server.
    const platform::HttpTestTransport transport{silent.port(), {u"example.com"}};
    platform::ScopedHttpTestTransport transportScope(transport);
    qm::testing::PathWorld world;
    if (!world.ready()) {
        state.SkipWithError("no drives for the catalogue's folders");
        return;
    }
    // A valid main folder, as on a configured computer: the lookup offers nothing.
    world.file(u"D:\\Tavrel软件\\program\\SeleniumBasic_1.exe", "s");
    world.file(u"D:\\Tavrel软件\\program\\chrome_installer1.exe", "c");
    platform::MemoryRegistry registry;
    platform::ScopedRegistry registryScope(registry);
    platform::ScopedOwnEndHook ownEnd;
    platform::setScriptedDialogs(true);

    for (auto _ : state) {
        qm::runMain(u"");
        state.PauseTiming();
        if (!qm::theWindow() || !qm::theWindow()->visible()) state.SkipWithError("no window shown");
        // The request waits on the silent server; closing its connection ends the worker.
        platform::LoopbackConnection held;
        silent.accept(held, 5000);
        held.close();
        qm::resetMainRoadForTests();
        qm::resetCatalogueForTests();
        state.ResumeTiming();
    }
    platform::resetDialogs();
}
BENCHMARK(BM_MainToShownWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
