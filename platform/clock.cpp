#include "platform/clock.h"

#include <algorithm>
#include <atomic>

#include "platform/backend.h"

namespace platform {

namespace {
std::atomic<uint32_t> tickOffset{0};
}

uint32_t tickCount() { return backend::systemTickCount() + tickOffset.load(std::memory_order_relaxed); }

void setTickOffset(uint32_t offset) { tickOffset.store(offset, std::memory_order_relaxed); }

void waitFor(uint32_t ms, uint32_t sliceMs) {
    const uint32_t slice = std::max(sliceMs, kWaitSliceMs);
    const uint32_t start = tickCount();
    for (;;) {
        const uint32_t done = elapsedSince(start);
        if (done >= ms) break;
        sleep(std::min(slice, ms - done));
        pumpMessages();
    }
}

}  // namespace platform
