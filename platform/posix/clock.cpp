// clock_backend.h and clock.h's sleep and pump on Linux: system calls only, no tick arithmetic.
#include <errno.h>
#include <time.h>

#include "platform/clock_backend.h"
#include "platform/clock.h"

namespace platform {

uint32_t backend::systemTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncation to 32 bits is the point: callers must work across the wrap as on Windows.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void sleep(uint32_t ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void pumpMessages() { backend::runPumpHook(); }

}  // namespace platform
