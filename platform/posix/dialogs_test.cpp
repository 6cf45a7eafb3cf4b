#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace {

// Linux has no desktop: a box nobody scripted is answered at once, never waited for.
TEST(PosixDialogs, UnscriptedBoxesAreHeadless) {
    platform::resetDialogs();
    EXPECT_EQ(platform::messageBox(u"是否继续？", platform::vbYesNo), platform::vbNo);
    EXPECT_EQ(platform::inputBox(u"名称"), u"");
    EXPECT_EQ(platform::shownDialogs().size(), 2u);
    platform::resetDialogs();
}

}  // namespace
