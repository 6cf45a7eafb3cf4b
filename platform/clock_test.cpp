#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Ms = std::chrono::milliseconds;

TEST(Clock, ElapsedIsModulo2To32) {
    struct Case {
        uint32_t start, now, elapsed;
    };
    const Case cases[] = {
        {5, 5, 0},
        {100, 250, 150},
        {0xFFFFFFF0u, 0x10u, 0x20u},          // across the wrap
        {0xFFFFFFFFu, 0u, 1u},
        {0u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {100, 50, 0xFFFFFFCEu},               // "now" before "start": a long time later
    };
    for (const auto& c : cases) EXPECT_EQ(platform::elapsed(c.start, c.now), c.elapsed) << c.start << " " << c.now;
}

TEST(Clock, TickFollowsRealTime) {
    const auto t0 = std::chrono::steady_clock::now();
    const uint32_t tick0 = platform::tickCount();
    platform::sleep(60);
    const uint32_t passed = platform::elapsedSince(tick0);
    const auto real = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(passed, 55u);
    EXPECT_LE(passed, uint32_t(real) + 20);
}

// A wait that starts just before the counter wraps must neither end at once nor hang.
TEST(Clock, WaitAcrossTheWrap) {
    platform::setTickOffset(0);
    platform::setTickOffset(0xFFFFFFD8u - platform::tickCount());  // 40 ms before the wrap
    const uint32_t start = platform::tickCount();
    EXPECT_GT(start, 0xFFFFFF00u);

    const auto t0 = std::chrono::steady_clock::now();
    platform::waitFor(150);
    const auto real = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - t0).count();
    const uint32_t end = platform::tickCount();
    platform::setTickOffset(0);

    EXPECT_LT(end, 0x10000u);  // the counter did wrap during the wait
    EXPECT_GE(real, 145);
    EXPECT_LT(real, 1500);
}

TEST(Clock, ShortWaits) {
    const auto t0 = std::chrono::steady_clock::now();
    platform::waitFor(0);
    platform::waitFor(10, 0);  // slices below 50 ms are raised to 50; the remainder is waited
    const auto real = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(real, 9);
    EXPECT_LT(real, 500);
}

// The hook is the only way queued input reaches a window without a system message loop:
// every pump runs it, a wait's slices pump, a hook may pump again from inside itself (a
// handler that waits), and removing it stops it.
TEST(Clock, PumpHookRunsAtEveryPump) {
    int runs = 0, nested = 0;
    platform::setPumpHook([&] {
        if (++runs == 1) {
            platform::pumpMessages();  // re-entered: must neither deadlock nor recurse forever
            nested = runs;
        }
    });
    platform::pumpMessages();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(nested, 2);

    // A wait sleeps slices of at most 50 ms, each followed by a pump: 50 + 50 + 20 on a
    // clock that only moves when slept on.
    {
        platform::FakeWaitClock fake;
        std::vector<uint64_t> slept;
        fake.onSleep([&](uint64_t elapsedMs) { slept.push_back(elapsedMs); });
        fake.onPump([](uint64_t) { platform::pumpMessages(); });
        platform::ScopedWaitClock use(fake);
        platform::waitFor(120);
        EXPECT_EQ(slept, (std::vector<uint64_t>{50, 100, 120}));
        EXPECT_EQ(fake.pumps(), 3u);
        EXPECT_EQ(runs, 5);
    }

    const int before = runs;
    platform::setPumpHook(nullptr);
    platform::pumpMessages();
    EXPECT_EQ(runs, before);
}

TEST(Clock, FakeClockPumpHook) {
    platform::FakeWaitClock fake;
    std::vector<uint64_t> seen;
    fake.onPump([&](uint64_t pumps) { seen.push_back(pumps); });
    platform::ScopedWaitClock use(fake);
    platform::waitClock().pumpMessages();
    platform::waitClock().pumpMessages();
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(fake.pumps(), 2u);
}

}  // namespace
