#include "assistant/browser/loop_guards.h"

#include <gtest/gtest.h>

#include "assistant/common/timers.h"
#include "assistant/common/window_refs.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm {
namespace {

using vb::Variant;

// A window that answers its Name until it has gone.
class FakeForm : public vb::Object {
public:
    vb::String typeName() const override { return u"环境配置"; }
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args) override {
        if (gone) throw vb::Error(-2147418105, u"Automation error");
        if (vb::equalsIgnoreCase(name, u"Name")) return Variant(u"环境配置");
        vb::raiseNoSuchMember(name);
    }
    bool gone = false;
};

class LoopGuards : public ::testing::Test {
protected:
    void SetUp() override { myClassTimers().resetForTests(); }
    void TearDown() override {
        myClassTimers().resetForTests();
        setWindowReferences(Variant::nothing());
    }
    void advance(uint32_t ms) { clock.sleep(ms); }
    bool timedOut(float second, bool checkWindow = false) { return LoopTimedOut(second, checkWindow); }

    platform::FakeWaitClock clock;
    platform::ScopedWaitClock installed{clock};
};

TEST_F(LoopGuards, AnInnerLoopEndedByItsConditionLeavesTheOuterLoopItsOwnStart) {
    const LoopTimer outer = LoopTimerPush();  // t = 0, time-out 5 s
    advance(2000);
    {
        const LoopTimer inner = LoopTimerPush();  // t = 2 s
        advance(400);
        EXPECT_FALSE(timedOut(0.5f));
        advance(600);  // the inner loop's condition ends it at t = 3 s
    }
    advance(1900);  // t = 4.9 s
    EXPECT_FALSE(timedOut(5));
    advance(200);   // t = 5.1 s: 5.1 s since the outer start (3.1 s since the inner one's)
    EXPECT_TRUE(timedOut(5));
    EXPECT_EQ(myClassTimers().timerCount(), 0);
}

TEST_F(LoopGuards, AnInnerTimeOutRemovesOnlyItsOwnTimer) {
    const LoopTimer outer = LoopTimerPush();
    advance(1000);
    {
        const LoopTimer inner = LoopTimerPush();
        advance(400);
        EXPECT_TRUE(timedOut(0.3f));  // reported and removed by LoopTimedOut
        EXPECT_EQ(myClassTimers().timerCount(), 1);
    }  // the guard leaves the outer timer alone
    EXPECT_EQ(myClassTimers().timerCount(), 1);
    EXPECT_FALSE(timedOut(1.5f));  // 1.4 s since the outer start
    advance(200);
    EXPECT_TRUE(timedOut(1.5f));
}

TEST_F(LoopGuards, ManyLoopsInARowDoNotPileUpTimers) {
    // An absence wait counts in a fresh loop each round: 3000 rounds that end by their
    // condition leave nothing behind, and the wait's own time-out still comes on time.
    const LoopTimer wait = LoopTimerPush();
    for (int round = 0; round < 3000; ++round) {
        const LoopTimer count = LoopTimerPush();
        EXPECT_FALSE(timedOut(0.3f)) << round;
        advance(1);
    }
    EXPECT_EQ(myClassTimers().timerCount(), 1);
    EXPECT_TRUE(timedOut(2.9f));  // 3 s since the wait began
}

TEST_F(LoopGuards, ExitsByErrorOrReturnRemoveTheTimer) {
    const auto loopThatThrows = [] {
        const LoopTimer t = LoopTimerPush();
        vb::raise(5);
    };
    EXPECT_THROW(loopThatThrows(), vb::Error);
    EXPECT_EQ(myClassTimers().timerCount(), 0);

    const auto loopThatReturns = [] {
        LoopTimer t = LoopTimerPush();
        return LoopTimer(std::move(t));  // moved: removed once, by the last owner
    };
    {
        const LoopTimer kept = loopThatReturns();
        EXPECT_EQ(myClassTimers().timerCount(), 1);
    }
    EXPECT_EQ(myClassTimers().timerCount(), 0);

    // A reset empties the stack: the outer guard finds its timer gone and removes nothing.
    const LoopTimer outer = LoopTimerPush();
    {
        const LoopTimer fresh = LoopTimerPush(true);
        EXPECT_EQ(myClassTimers().timerCount(), 1);
    }
    EXPECT_EQ(myClassTimers().timerCount(), 0);
}

TEST_F(LoopGuards, TimeOutsOfZeroAndAClosedWindow) {
    {
        const LoopTimer t = LoopTimerPush();
        EXPECT_FALSE(timedOut(0));  // no time has passed
        advance(1);
        EXPECT_TRUE(timedOut(0));
    }
    auto form = vb::makeRef<FakeForm>();
    setWindowReferences(Variant(form));
    {
        const LoopTimer t = LoopTimerPush();
        EXPECT_FALSE(timedOut(10, true));
        form->gone = true;
        EXPECT_TRUE(timedOut(10, true));        // at once, though 10 s have not passed
        EXPECT_EQ(myClassTimers().timerCount(), 1);  // the timer stays ...
        EXPECT_FALSE(timedOut(10, false));
    }
    EXPECT_EQ(myClassTimers().timerCount(), 0);  // ... until the loop ends
}

TEST_F(LoopGuards, TheStopwatchCountsSecondsOnTheWaitClock) {
    advance(1500);
    EXPECT_EQ(StopwatchElapsed(), Variant(1.5));  // never started: from tick 0
    EXPECT_EQ(StopwatchStart(), Variant(1.5));
    advance(250);
    EXPECT_EQ(StopwatchElapsed(), Variant(0.25));
}

}  // namespace
}  // namespace qm
