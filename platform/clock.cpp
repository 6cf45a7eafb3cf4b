#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/clock_backend.h"

namespace platform {

namespace {
std::atomic<uint32_t> tickOffset{0};

class SystemWaitClock : public WaitClock {
public:
    vb::Date now() override { return vb::Now(); }
    uint32_t tick() override { return tickCount(); }
    void sleep(uint32_t ms) override { platform::sleep(ms); }
    void pumpMessages() override { platform::pumpMessages(); }
};

SystemWaitClock systemWaitClock;

// The hook is copied out under the lock and run outside it: it may pump again (a handler
// that waits) or replace itself.
std::mutex pumpHookLock;
std::shared_ptr<const std::function<void()>> pumpHook;
std::atomic<WaitClock*> installedClock{nullptr};
}  // namespace

WaitClock& waitClock() {
    WaitClock* c = installedClock.load(std::memory_order_acquire);
    return c ? *c : systemWaitClock;
}

void setWaitClock(WaitClock* clock) { installedClock.store(clock, std::memory_order_release); }

vb::Date FakeWaitClock::now() {
    return vb::Date{start_.days + double(elapsedMs_ / 1000) / 86400.0};
}

void setPumpHook(std::function<void()> hook) {
    auto fresh = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(pumpHookLock);
    pumpHook = std::move(fresh);
}

void backend::runPumpHook() {
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::lock_guard lock(pumpHookLock);
        hook = pumpHook;
    }
    if (hook) (*hook)();
}

void FakeWaitClock::pumpMessages() {
    ++pumps_;
    if (pumpHook_) pumpHook_(pumps_);
}

void FakeWaitClock::sleep(uint32_t ms) {
    elapsedMs_ += ms;
    ++sleeps_;
    if (hook_) hook_(elapsedMs_);
}

uint32_t tickCount() { return backend::systemTickCount() + tickOffset.load(std::memory_order_relaxed); }

void setTickOffset(uint32_t offset) { tickOffset.store(offset, std::memory_order_relaxed); }

// Through waitClock(), like the other waits, so that a test's fake clock decides exactly how
// many slices (and pumps) a wait takes.
void waitFor(uint32_t ms, uint32_t sliceMs) {
    WaitClock& clock = waitClock();
    const uint32_t slice = std::max(sliceMs, kWaitSliceMs);
    const uint32_t start = clock.tick();
    for (;;) {
        const uint32_t done = elapsed(start, clock.tick());
        if (done >= ms) break;
        clock.sleep(std::min(slice, ms - done));
        clock.pumpMessages();
    }
}

}  // namespace platform
