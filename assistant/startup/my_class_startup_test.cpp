/*
 * Tests open_Application through a launcher and a wait clock that record what happens instead of
 * acting. Each fixture test installs the fakes through scoped guards. The case table checks how
 * the path, name, parameter and application reach one launch request. The last test starts a real
 * child program and reads its log to confirm that a mode 1 start waits for the program to end.
 */
#include "assistant/startup/my_class_startup.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"

namespace qm {
namespace {

// The scoped members are declared after the fakes they install, so each fake exists before its
// guard takes it and outlives that guard.
class OpenApplication : public ::testing::Test {
protected:
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
};

// Mode 1 starts the path itself, with the parameter as its only argument. Mode 2 starts the
// application, with path and name joined into one argument.
TEST_F(OpenApplication, ThePiecesReachTheLauncherUnjoined) {
    struct Case {
        const char16_t *path, *name, *param;
        int16_t no;
        const char16_t* app;
        platform::LaunchRequest expected;
    };
    using V = std::vector<vb::String>;
    // Mode 1 rows expect true in the request's last field and mode 2 rows expect false. An empty
    // path in mode 2 yields no argument at all.
    const Case cases[] = {
        {u"C:\\my dir\\a b.xlsx", u"", u"", 1, MyFolder::kNoApp,
         {u"C:\\my dir\\a b.xlsx", V{}, platform::kWindowHidden, true}},
        {u"C:\\x", u"a.xlsm", u"", 2, u"wps.exe", {u"wps.exe", V{u"C:\\x\\a.xlsm"}, platform::kWindowHidden, false}},
        {u"C:\\x\\setup.exe", u"", u"/s", 1, MyFolder::kNoApp,
         {u"C:\\x\\setup.exe", V{u"/s"}, platform::kWindowHidden, true}},
        // "my" beside "my.exe": the launcher is given the file "my", never a command line.
        {u"C:\\x\\my", u"", u"", 1, MyFolder::kNoApp, {u"C:\\x\\my", V{}, platform::kWindowHidden, true}},
        {u"", u"", u"", 2, u"excel.exe", {u"excel.exe", V{}, platform::kWindowHidden, false}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size check below counts only this call's request.
        launcher.requests.clear();
        EXPECT_TRUE(myClassStartup().open_Application(c.path, c.name, c.param, c.no, c.app));
        ASSERT_EQ(launcher.requests.size(), 1u);
        EXPECT_EQ(launcher.requests[0], c.expected);
    }
}

// Mode 3 is expected to record no launch request, yet the fake wait clock must still advance by
// 300 ms.
TEST_F(OpenApplication, OtherModesStartNothingAndStillPause) {
    EXPECT_TRUE(myClassStartup().open_Application(u"C:\\x\\a.exe", u"", u"", 3));
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_EQ(clock.elapsedMs(), 300u);
}

TEST(OpenApplicationReal, AWaitedStartOfARealProgram) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope(clock);
    // Through the system's launcher: returns only when the program has ended.
    platform::TestFolder folder;
    const vb::String log = folder / u"started.log";
    const vb::String program =
        platform::copyTestChild(folder.path(), u"done.exe", u"sleep 0.3\nlog \"" + log + u"\"\nexit 0");
    // An empty program path means the test child could not be made, so the test stops here rather
    // than launching nothing.
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(myClassStartup().open_Application(program, u"", u"/s", 1));
    const auto starts = platform::readChildLog(log);
    // The log must already hold one entry when open_Application returns, which proves the start
    // waited for the child to exit.
    ASSERT_EQ(starts.size(), 1u) << "logged before the start returned";
    EXPECT_EQ(starts[0].arguments, std::vector<vb::String>{u"/s"});
}

}  // namespace
}  // namespace qm
