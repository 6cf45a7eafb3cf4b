#include "assistant/browser/loop_guards.h"

#include "assistant/common/timers.h"
#include "assistant/common/window_state.h"
#include "runtime/convert.h"

namespace qm {

vb::Variant StopwatchStart(int16_t printMode) { return myClassTimers().time_计时(1, 1, printMode); }

vb::Variant StopwatchElapsed() { return myClassTimers().time_计时(2, 1, 2); }

LoopTimer LoopTimerPush(bool reset) {
    vb::Variant tick = myClassTimers().time_计时(3, 1, 1, 0, reset ? 1 : 0);
    return LoopTimer(std::move(tick), myClassTimers().timerCount());
}

LoopTimer::LoopTimer(LoopTimer&& other) noexcept : tick_(std::move(other.tick_)), depth_(other.depth_) {
    other.depth_ = 0;
}

LoopTimer::~LoopTimer() {
    // The timer is still in front when the stack holds as many timers as when it was pushed
    // (the timers of loops inside have been removed by their own guards); one fewer means a
    // reported time-out removed it.
    if (depth_ > 0 && myClassTimers().timerCount() >= depth_) myClassTimers().time_计时(5);
}

bool LoopTimedOut(float& second, bool checkWindow) {
    bool timedOut = vb::CBool(myClassTimers().time_计时(4, 1, 1, second));
    if (checkWindow && myClassWindowState().form_is_oUF关闭()) timedOut = true;
    return timedOut;
}

}  // namespace qm
