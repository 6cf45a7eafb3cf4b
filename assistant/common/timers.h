// The timers part of MyClass's check members: the stopwatch and the stack of time-out timers
// that guard the assistant's polling loops (the browser code's loop guards). One
// process-wide instance, myClassTimers(); the check's other members are in
// check/my_class_check.h.
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm {

class MyClassTimers {
public:
    MyClassTimers() = default;
    MyClassTimers(const MyClassTimers&) = delete;
    MyClassTimers& operator=(const MyClassTimers&) = delete;

    // A stopwatch and a stack of time-out timers on waitClock()'s millisecond tick. Ticks
    // are kept, returned and logged as a Long (the tick's 32 bits read as signed), while
    // every time span is counted modulo 2^32, so that a timer running when the tick passes
    // 2^31 or wraps at 2^32 still measures its true time.
    //   1 starts the stopwatch: the start tick (unit 1: in seconds, as a Double);
    //   2 the time since the last start (unit 1: seconds as a Double; otherwise whole
    //     milliseconds) and counts the stop;
    //   3 starts a time-out timer in front of the stack and answers its tick;
    //   4 true once more than `second` s have passed since the front timer, which is then
    //     removed; false (the timer stays) before; true when there is no timer;
    //   5 removes the front timer and answers the milliseconds left of `second` s, rounded
    //     half to even, never below 0; 0 when there is no timer;
    //   other operations answer Empty.
    // `重置` non-zero empties the stack first; a stack that has reached 1,001 timers keeps
    // its newest 101. A unit other than 1 means milliseconds. Print mode 2 also hands the
    // result to the logging route (dp). Never raises.
    vb::Variant time_计时(int16_t 开始计时1结束计时2_是否second超时计时3结束判断4与second的毫秒差5,
                        int16_t 返秒数1返毫秒数2 = 1, int16_t 仅返回1返回并打印2 = 1, float second = 0,
                        int16_t 重置 = 0);

    // How many time-out timers the stack holds now (a loop's guard tells by it whether its
    // timer is still there).
    int32_t timerCount() const {
        return timerStack.isArray() && timerStack.array().dims() == 1 ? int32_t(timerStack.array().size()) : 0;
    }

    // ---- For tests ----
    // The stack of time-out timers as it is held (Empty, or a vector, newest first).
    const vb::Variant& timerStackForTests() const { return timerStack; }
    // Forgets the timers and the count of stops: the instance is process-wide.
    void resetForTests();

private:
    // The stops so far; it only accompanies the logged times.
    int32_t stopCount = 0;
    // Empty, or the start ticks of the time-out timers, newest at index 0.
    vb::Variant timerStack;
};

// The one process-wide instance, created on first use.
MyClassTimers& myClassTimers();

}  // namespace qm
