// Time for waits and timeouts: a millisecond tick counter that wraps at 2^32 (about 49.7
// days), as GetTickCount and timeGetTime do, and waits that keep a window responsive.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping from 0xFFFFFFFF to 0.
uint32_t tickCount();
// Moves tickCount() by a fixed amount, so that tests can put the counter just before its
// wrap. 0 restores the system's value.
void setTickOffset(uint32_t offset);

// Milliseconds from `start` to `now`, correct across one wrap of the counter.
constexpr uint32_t elapsed(uint32_t start, uint32_t now) noexcept { return now - start; }
inline uint32_t elapsedSince(uint32_t start) { return elapsed(start, tickCount()); }

// Sleeps without handling window messages.
void sleep(uint32_t ms);

// Handles the messages waiting for this thread's windows (Windows); nothing on Linux.
void pumpMessages();

// Waits `ms` milliseconds while the thread's windows stay responsive: the thread sleeps a
// slice (never less than kWaitSliceMs, except the remainder at the end) and then handles
// the waiting messages, until the time has passed.
constexpr uint32_t kWaitSliceMs = 50;
void waitFor(uint32_t ms, uint32_t sliceMs = kWaitSliceMs);

}  // namespace platform
