// Time for waits and timeouts: a millisecond tick counter that wraps at 2^32 (about 49.7
// days), as GetTickCount and timeGetTime do, and waits that keep a window responsive.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/datetime.h"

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

// Handles the messages waiting for this thread's windows (Windows), then runs the pump hook
// (both targets): on Linux the hook is all there is.
void pumpMessages();

// Work that every pumpMessages() also does, after the system's messages: the headless
// window's queued input is delivered through it, so that a click can arrive during a wait
// on Linux as it does on Windows. One hook per process; an empty function removes it. The
// hook runs on whichever thread pumps, and decides itself whether that thread is its own.
void setPumpHook(std::function<void()> hook);

// Waits `ms` milliseconds while the thread's windows stay responsive: the thread sleeps a
// slice (never less than kWaitSliceMs, except the remainder at the end) and then handles
// the waiting messages, until the time has passed.
constexpr uint32_t kWaitSliceMs = 50;
void waitFor(uint32_t ms, uint32_t sliceMs = kWaitSliceMs);

// ---- Waits for outside events ------------------------------------------------------------
//
// The routines that poll for something to happen (a file to appear, a copy to complete)
// read the time, pause and let the window handle its messages through one interface, so
// that a test can put a fake clock in its place and a 30-second wait takes no time.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    // The local date and time to the whole second, as VB's Now.
    virtual vb::Date now() = 0;
    virtual uint32_t tick() = 0;
    virtual void sleep(uint32_t ms) = 0;
    // Handles pending window messages (DoEvents).
    virtual void pumpMessages() = 0;
};

// The clock the waits use: the system's (Now, tickCount, sleep, pumpMessages) unless a test
// installed another.
WaitClock& waitClock();
// Installs a clock (nullptr: the system's again). The caller keeps it alive while installed.
void setWaitClock(WaitClock* clock);

// A clock for tests: time moves only when someone sleeps on it. Starts at `start`; now()
// gives whole seconds of the time passed.
class FakeWaitClock : public WaitClock {
public:
    explicit FakeWaitClock(vb::Date start = vb::DateSerial(2024, 1, 5)) : start_(start) {}
    vb::Date now() override;
    uint32_t tick() override { return uint32_t(elapsedMs_); }
    void sleep(uint32_t ms) override;
    // Counts the pump and runs the hook given to onPump (nothing else: a test decides
    // whether a fake pump also delivers the window's queued input).
    void pumpMessages() override;

    uint64_t elapsedMs() const { return elapsedMs_; }
    uint64_t sleeps() const { return sleeps_; }
    uint64_t pumps() const { return pumps_; }
    // Called after every sleep with the time passed so far, so that a test can change the
    // world at a given moment (create the file awaited after 2 s).
    void onSleep(std::function<void(uint64_t elapsedMs)> hook) { hook_ = std::move(hook); }
    // Called at every pump, with the number of pumps so far (this one included).
    void onPump(std::function<void(uint64_t pumps)> hook) { pumpHook_ = std::move(hook); }

private:
    vb::Date start_;
    uint64_t elapsedMs_ = 0, sleeps_ = 0, pumps_ = 0;
    std::function<void(uint64_t)> hook_;
    std::function<void(uint64_t)> pumpHook_;
};

// Installs a clock for the life of a scope.
class ScopedWaitClock {
public:
    explicit ScopedWaitClock(WaitClock& clock) { setWaitClock(&clock); }
    ~ScopedWaitClock() { setWaitClock(nullptr); }
    ScopedWaitClock(const ScopedWaitClock&) = delete;
    ScopedWaitClock& operator=(const ScopedWaitClock&) = delete;
};

}  // namespace platform
