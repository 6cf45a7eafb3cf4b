#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "assistant/common/timers.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using vb::Variant;

// One call of time_计时 after the fake clock has moved `sleep` ms. An expected Missing
// means the result is not checked (a tick whose value the clock decides).
struct Step {
    uint32_t sleep;
    int16_t operation;
    int16_t unit;
    float second;
    int16_t reset;
    Variant expected;
};

class Timers : public ::testing::Test {
protected:
    void SetUp() override { myClassTimers().resetForTests(); }
    void TearDown() override { myClassTimers().resetForTests(); }

    // Runs the steps on a fresh fake clock and answers the results.
    std::vector<Variant> run(const std::vector<Step>& steps, int16_t printMode) {
        myClassTimers().resetForTests();
        platform::FakeWaitClock clock;
        platform::ScopedWaitClock scope(clock);
        std::vector<Variant> results;
        for (const Step& s : steps) {
            if (s.sleep) clock.sleep(s.sleep);
            results.push_back(myClassTimers().time_计时(s.operation, s.unit, printMode, s.second, s.reset));
        }
        return results;
    }

    static size_t stackSize() {
        const Variant& stack = myClassTimers().timerStackForTests();
        return stack.isArray() ? stack.array().size() : 0;
    }
};

const Variant kAny = Variant::missing();
const Variant kTrue(true), kFalse(false);
Variant ms(int32_t v) { return Variant(v); }

TEST_F(Timers, OperationsOnTheFakeClock) {
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
        size_t timersLeft;
    };
    const Scenario scenarios[] = {
        {"a time-out must be strictly later than its start",
         {{0, 3, 2, 0, 0, kAny}, {0, 4, 2, 0, 0, kFalse}, {1, 4, 2, 0, 0, kTrue}},
         0},
        {"a time-out removes only the newest of two timers",
         {{0, 3, 2, 0, 0, kAny},
          {1000, 3, 2, 0, 0, kAny},
          {1500, 4, 2, 1.0f, 0, kTrue},    // the newest, 1.5 s old
          {0, 4, 2, 3.0f, 0, kFalse},      // the older one, 2.5 s old, stays
          {600, 4, 2, 3.0f, 0, kTrue}},
         0},
        {"a reset empties the stack, and a missing timer has timed out",
         {{0, 3, 2, 0, 0, kAny}, {0, 3, 2, 0, 0, kAny}, {0, 4, 2, 100.0f, 1, kTrue}, {0, 5, 2, 100.0f, 0, ms(0)}},
         0},
        {"the time left is rounded half to even and never below 0",
         {{0, 3, 2, 0, 0, kAny}, {0, 5, 2, 0.0015f, 0, ms(2)},
          {0, 3, 2, 0, 0, kAny}, {0, 5, 2, 0.0025f, 0, ms(2)},
          {0, 3, 2, 0, 0, kAny}, {300, 5, 2, 1.0f, 0, ms(700)},
          {0, 3, 2, 0, 0, kAny}, {2000, 5, 2, 1.0f, 0, ms(0)},
          {0, 3, 2, 0, 0, kAny}, {0, 5, 2, -1.0f, 0, ms(0)}},
         0},
        {"a negative time-out has passed at once, a huge one never",
         {{0, 3, 2, 0, 0, kAny}, {0, 4, 2, -1.0f, 0, kTrue},
          {0, 3, 2, 0, 0, kAny}, {100000, 4, 2, 1e30f, 0, kFalse},
          // More than a Long holds: a Double.
          {0, 5, 2, 1e7f, 0, Variant(1e10 - 100000)}},
         0},
        {"the stopwatch in seconds and in milliseconds",
         {{5000, 1, 2, 0, 0, ms(5000)}, {1234, 2, 2, 0, 0, ms(1234)}, {0, 2, 1, 0, 0, Variant(1.234)},
          {0, 2, 7, 0, 0, ms(1234)},  // any unit but 1 is milliseconds
          {0, 1, 1, 0, 0, Variant(6.234)}, {16, 2, 1, 0, 0, Variant(0.016)}},
         0},
        {"an empty stack, and an operation that does not exist",
         {{0, 4, 2, 1.0f, 0, kTrue}, {0, 5, 2, 1.0f, 0, ms(0)}, {0, 3, 2, 0, 0, kAny},
          {0, 0, 2, 1.0f, 0, Variant()}, {0, 6, 2, 1.0f, 0, Variant()}},
         1},
    };
    for (int16_t printMode : {1, 2, 5}) {
        for (const Scenario& s : scenarios) {
            SCOPED_TRACE(testing::Message() << s.name << ", print mode " << printMode);
            const std::vector<Variant> results = run(s.steps, printMode);
            for (size_t i = 0; i < s.steps.size(); ++i) {
                if (!s.steps[i].expected.isMissing()) {
                    EXPECT_EQ(results[i], s.steps[i].expected) << "step " << i;
                }
            }
            EXPECT_EQ(stackSize(), s.timersLeft);
        }
    }
}

TEST_F(Timers, TheStackKeepsTheTickAsNumberFirstAndAsTextAfter) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope(clock);
    clock.sleep(0x80000005u);  // past 2^31: a Long reads it as negative
    EXPECT_EQ(myClassTimers().time_计时(3, 2), Variant(int32_t(-2147483643)));
    clock.sleep(1);
    EXPECT_EQ(myClassTimers().time_计时(3, 2), Variant(u"-2147483642"));
    EXPECT_EQ(myClassTimers().time_计时(1, 2), Variant(int32_t(-2147483642)));
    EXPECT_EQ(myClassTimers().time_计时(1, 1), Variant(-2147483.642));
    // Both forms read back: each of the two timers gives its own time left.
    clock.sleep(100);
    EXPECT_EQ(myClassTimers().time_计时(5, 2, 1, 1.0f), ms(900));
    EXPECT_EQ(myClassTimers().time_计时(5, 2, 1, 1.0f), ms(899));
}

TEST_F(Timers, AThousandAndOneTimersAreCutToTheNewest101) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope(clock);
    for (int i = 0; i < 1001; ++i) {
        myClassTimers().time_计时(3, 2);
        clock.sleep(1);
    }
    EXPECT_EQ(stackSize(), 1001u);
    EXPECT_EQ(myClassTimers().time_计时(9, 2), Variant());  // the cut comes first, whatever the call
    ASSERT_EQ(stackSize(), 101u);
    const vb::Array& stack = myClassTimers().timerStackForTests().array();
    EXPECT_EQ(vb::CLng(stack.get(0)), 1000);   // the newest
    EXPECT_EQ(vb::CLng(stack.get(100)), 900);  // the 101st newest
    // A stack just short of the cut is left whole.
    myClassTimers().resetForTests();
    for (int i = 0; i < 1000; ++i) myClassTimers().time_计时(3, 2);
    myClassTimers().time_计时(9, 2);
    EXPECT_EQ(stackSize(), 1000u);
}

// The tick read as a signed Long turns negative at 2^31 and wraps to 0 at 2^32; every time
// span is counted across both.
TEST_F(Timers, TimersRunningAcrossTheTicksSignAndWrap) {
    for (uint32_t before : {0x80000000u - 1000u, 0xFFFFFFFFu - 999u}) {
        SCOPED_TRACE(testing::Message() << "start tick " << before);
        myClassTimers().resetForTests();
        platform::FakeWaitClock clock;
        platform::ScopedWaitClock scope(clock);
        clock.sleep(before);
        MyClassTimers& timers = myClassTimers();
        timers.time_计时(1, 2);
        timers.time_计时(3, 2);
        clock.sleep(1900);
        EXPECT_EQ(timers.time_计时(4, 2, 1, 2.0f), kFalse);
        clock.sleep(200);
        EXPECT_EQ(timers.time_计时(4, 2, 1, 2.0f), kTrue);
        EXPECT_EQ(timers.time_计时(2, 2), ms(2100));
        EXPECT_EQ(timers.time_计时(2, 1), Variant(2.1));
        timers.time_计时(3, 2);
        clock.sleep(1500);
        EXPECT_EQ(timers.time_计时(5, 2, 1, 2.0f), ms(500));
    }
}

// Once on the system's tick, moved to just before 2^31.
TEST_F(Timers, ATimeOutStartedJustBeforeTheSystemTickTurnsNegativeFires) {
    const uint32_t system = platform::tickCount();
    platform::setTickOffset(0x80000000u - 300u - system);
    MyClassTimers& timers = myClassTimers();
    timers.time_计时(3, 2);
    const auto start = std::chrono::steady_clock::now();
    bool fired = false;
    while (!fired && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        fired = timers.time_计时(4, 2, 1, 1.0f) == kTrue;
        if (!fired) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    platform::setTickOffset(0);
    EXPECT_TRUE(fired);
    EXPECT_GE(waited, std::chrono::milliseconds(900));
}

}  // namespace
}  // namespace qm
