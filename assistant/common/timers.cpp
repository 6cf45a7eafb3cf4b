// time_计时: the stopwatch and the stack of time-out timers.
#include "assistant/common/timers.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "lib/array/my_array.h"
#include "lib/files/kj_text.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// The tick of the last stopwatch start, one for the whole process; 0 before the first.
int32_t startTick = 0;

// A stack that has reached this upper index is cut to its newest kKeptTimers timers: loops
// that never test their timer must not grow it without end.
constexpr int32_t kCutAtUpper = 1000;
constexpr int32_t kKeptTimers = 101;

// The tick as VB's Long holds it: its 32 bits read as signed.
int32_t asLong(uint32_t tick) { return int32_t(tick); }

bool holdsTimer(const vb::Variant& stack) {
    return stack.isArray() && stack.array().dims() == 1 && stack.array().size() > 0;
}

// The tick of the front timer: a number or its decimal text. nullopt when it reads as no
// tick at all.
std::optional<uint32_t> frontTick(const vb::Variant& stack) {
    const vb::Array& a = stack.array();
    double value = 0;
    if (!vb::resume([&] { value = vb::CDbl(a.get(a.lbound())); })) return std::nullopt;
    if (!(value >= -2147483648.0 && value <= 4294967295.0)) return std::nullopt;
    return uint32_t(int64_t(value));
}

// Milliseconds as a Long, or as a Double where a Long cannot hold them.
vb::Variant milliseconds(double ms) {
    if (ms >= -2147483648.0 && ms <= 2147483647.0) return vb::Variant(int32_t(ms));
    return vb::Variant(ms);
}

}  // namespace

vb::Variant MyClassTimers::time_计时(int16_t 开始计时1结束计时2_是否second超时计时3结束判断4与second的毫秒差5,
                                  int16_t 返秒数1返毫秒数2, int16_t 仅返回1返回并打印2, float second, int16_t 重置) {
    const int16_t operation = 开始计时1结束计时2_是否second超时计时3结束判断4与second的毫秒差5;
    const bool seconds = 返秒数1返毫秒数2 == 1;
    const bool print = 仅返回1返回并打印2 == 2;

    if (重置 != 0) timerStack = vb::Variant();
    if (timerStack.isArray() && timerStack.array().dims() == 1 && timerStack.array().ubound() >= kCutAtUpper) {
        vb::Array& a = timerStack.arrayMut();
        a.redimPreserve({{a.lbound(), a.lbound() + kKeptTimers - 1}});
    }

    platform::WaitClock& clock = platform::waitClock();
    // The time-out in milliseconds, in single precision as the callers' Single gives it.
    const float limit = second * 1000.0f;
    vb::Variant result;
    switch (operation) {
        case 1: {
            startTick = asLong(clock.tick());
            result = seconds ? vb::Variant(startTick / 1000.0) : vb::Variant(startTick);
            if (print)
                kj::dp(vb::Variant(stopCount), vb::Variant(vb::CStr(result) + (seconds ? u" 秒" : u" 毫秒")));
            break;
        }
        case 2: {
            const uint32_t passed = platform::elapsed(uint32_t(startTick), clock.tick());
            ++stopCount;
            result = seconds ? vb::Variant(passed / 1000.0) : milliseconds(passed);
            if (print)
                kj::dp(vb::Variant(stopCount), vb::Variant(vb::CStr(result) + (seconds ? u" 秒" : u" 毫秒")));
            break;
        }
        case 3: {
            const int32_t now = asLong(clock.tick());
            if (timerStack.isEmpty()) {
                timerStack = vb::Variant(vb::Array::vector({vb::Variant(now)}));
            } else {
                myArray().myUnshift函数(timerStack, u"", vb::CStr(vb::Variant(now)), 0, 2);
            }
            if (holdsTimer(timerStack)) result = timerStack.array().get(timerStack.array().lbound());
            if (print) kj::dp(result);
            break;
        }
        case 4: {
            const uint32_t now = clock.tick();
            bool timedOut = true;  // no timer counts as timed out
            if (holdsTimer(timerStack)) {
                if (const std::optional<uint32_t> start = frontTick(timerStack))
                    // Strictly later than the time-out; a NaN time-out ends the wait too.
                    timedOut = !(double(platform::elapsed(*start, now)) <= double(limit));
                if (timedOut) timerStack = myArray().myShift函数(timerStack, u"");
            }
            result = vb::Variant(timedOut);
            if (print) kj::dp(vb::Variant(asLong(now)));
            break;
        }
        case 5: {
            const uint32_t now = clock.tick();
            double left = 0;
            if (holdsTimer(timerStack)) {
                if (const std::optional<uint32_t> start = frontTick(timerStack))
                    left = std::nearbyint(double(limit) - double(platform::elapsed(*start, now)));
                timerStack = myArray().myShift函数(timerStack, u"");
            }
            result = milliseconds(left > 0 ? left : 0.0);
            if (print) kj::dp(result);
            break;
        }
        default:
            break;
    }
    return result;
}

void MyClassTimers::resetForTests() {
    stopCount = 0;
    timerStack = vb::Variant();
}

MyClassTimers& myClassTimers() {
    static MyClassTimers instance;
    return instance;
}

}  // namespace qm
