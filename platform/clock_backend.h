// The operating system's side of clock.h: one implementation in posix/, one in win32/.
#pragma once

#include <cstdint>

namespace platform::backend {

// The system's millisecond counter (timeGetTime, CLOCK_MONOTONIC), wrapping at 2^32.
uint32_t systemTickCount();

// Runs the hook set by setPumpHook, if any; each backend's pumpMessages ends with it.
void runPumpHook();

}  // namespace platform::backend
