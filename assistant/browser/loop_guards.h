// The timers of the browser code's polling loops, over the stopwatch and time-out stack
// (MyClassTimers::time_计时): an operation's stopwatch, and a time-out per polling loop that
// also ends the loop when the assistant's window has closed.
//
// A loop takes its timer through LoopTimerPush and keeps the guard it returns for as long as
// it polls. The guard removes the loop's timer however the loop ends (its condition met, an
// error, a return), except after a time-out that LoopTimedOut reported and removed itself.
// So a loop nested in another leaves the outer loop's timer in front when it ends, and the
// outer loop counts from its own start; and a wait that polls many short loops in a row does
// not pile up timers.
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm {

// Starts the stopwatch; the start tick in seconds. Print mode 2 also logs it.
vb::Variant StopwatchStart(int16_t printMode = 1);
// The seconds since the stopwatch last started, also logged.
vb::Variant StopwatchElapsed();

class LoopTimer {
public:
    LoopTimer(LoopTimer&& other) noexcept;
    LoopTimer& operator=(LoopTimer&&) = delete;
    LoopTimer(const LoopTimer&) = delete;
    ~LoopTimer();
    // The tick the timer started at (ms, as time_计时 answers it).
    const vb::Variant& tick() const { return tick_; }

private:
    friend LoopTimer LoopTimerPush(bool reset);
    LoopTimer(vb::Variant tick, int32_t depth) : tick_(std::move(tick)), depth_(depth) {}
    vb::Variant tick_;
    int32_t depth_;  // the stack's count with this timer in front; 0 once moved from
};

// Pushes a loop timer in front (after emptying the stack when `reset`).
[[nodiscard]] LoopTimer LoopTimerPush(bool reset = false);

// True when the front timer started more than `second` s ago (the timer is then removed),
// or, with `checkWindow`, when the assistant's window has closed (the timer stays: the
// loop's guard removes it).
bool LoopTimedOut(float& second, bool checkWindow);

}  // namespace qm
