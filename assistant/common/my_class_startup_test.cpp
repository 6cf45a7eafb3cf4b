#include "assistant/common/my_class_startup.h"

#include <gtest/gtest.h>

#include "assistant/common/window_refs.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/object.h"

namespace qm {
namespace {

class OpenApplication : public ::testing::Test {
protected:
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
};

TEST_F(OpenApplication, ThePiecesReachTheLauncherUnjoined) {
    struct Case {
        vb::String path, name, param;
        int16_t no;
        const char16_t* app;
        platform::LaunchRequest expected;
    };
    using V = std::vector<vb::String>;
    // A document with blanks that exists is started whole.
    platform::TestFolder t;
    t.folder(u"my dir");
    t.file(u"my dir\\a b.xlsx", "x");
    const Case cases[] = {
        {t / u"my dir\\a b.xlsx", u"", u"", 1, MyFolder::kNoApp,
         {t / u"my dir\\a b.xlsx", V{}, platform::kWindowHidden, true}},
        {u"C:\\x", u"a.xlsm", u"", 2, u"wps.exe", {u"wps.exe", V{u"C:\\x\\a.xlsm"}, platform::kWindowHidden, false}},
        {u"C:\\x\\setup.exe", u"", u"/s", 1, MyFolder::kNoApp,
         {u"C:\\x\\setup.exe", V{u"/s"}, platform::kWindowHidden, true}},
        // "my" beside "my.exe": the launcher is given the file "my", never a command line.
        {u"C:\\x\\my", u"", u"", 1, MyFolder::kNoApp, {u"C:\\x\\my", V{}, platform::kWindowHidden, true}},
        {u"", u"", u"", 2, u"excel.exe", {u"excel.exe", V{}, platform::kWindowHidden, false}},
    };
    for (const Case& c : cases) {
        launcher.requests.clear();
        EXPECT_TRUE(myClassStartup().open_Application(c.path, c.name, c.param, c.no, c.app));
        ASSERT_EQ(launcher.requests.size(), 1u);
        EXPECT_EQ(launcher.requests[0], c.expected);
    }
}

TEST_F(OpenApplication, OtherModesStartNothingAndStillPause) {
    EXPECT_TRUE(myClassStartup().open_Application(u"C:\\x\\a.exe", u"", u"", 3));
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_EQ(clock.elapsedMs(), 300u);
}

// The address reaches the browser found on the computer as one argument after the port
// switch and the end of the switches; without a browser, or when it does not start, and in
// mode 2, the system opens it.
TEST(OpenUrl, TheBrowserFoundOrTheSystemsHandler) {
    qm::testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry(registry);
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope(launcher);
    using V = std::vector<vb::String>;
    const vb::String url = u"https://www.example.com/file_update.php?key=qm&x=a b";
    const platform::LaunchRequest asDocument{url, V{}, platform::kWindowNormal, false};

    EXPECT_FALSE(myClassStartup().openURL(url, 1));
    EXPECT_EQ(launcher.requests, std::vector<platform::LaunchRequest>{asDocument});

    const vb::String chrome = world.appData() + u"Local\\Google\\Chrome\\Application\\chrome.exe";
    world.file(chrome, "MZ");
    const platform::LaunchRequest inChrome{chrome, V{u"--remote-debugging-port=9222", u"--", url},
                                           platform::kWindowNormal, false};
    launcher.requests.clear();
    EXPECT_TRUE(myClassStartup().openURL(url, 1));
    EXPECT_EQ(launcher.requests, std::vector<platform::LaunchRequest>{inChrome});

    launcher.requests.clear();
    launcher.result.started = false;
    EXPECT_FALSE(myClassStartup().openURL(url, 1));
    EXPECT_EQ(launcher.requests, (std::vector<platform::LaunchRequest>{inChrome, asDocument}));

    launcher.requests.clear();
    launcher.result.started = true;
    EXPECT_FALSE(myClassStartup().openURL(url, 2));
    EXPECT_EQ(launcher.requests, std::vector<platform::LaunchRequest>{asDocument});

    launcher.requests.clear();
    for (int16_t mode : {0, 3, -1}) EXPECT_FALSE(myClassStartup().openURL(url, mode));
    EXPECT_TRUE(launcher.requests.empty());
}

// An address that looks like a switch comes after the end of the browser's switches, so
// Chrome opens it as an address and never runs headless or with another profile.
TEST(OpenUrl, AnAddressNeverBecomesABrowserSwitch) {
    qm::testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry(registry);
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope(launcher);
    world.file(world.appData() + u"Local\\Google\\Chrome\\Application\\chrome.exe", "MZ");
    for (const vb::String address : {u"--headless", u"--user-data-dir=X"}) {
        SCOPED_TRACE(vb::toUtf8(address));
        launcher.requests.clear();
        EXPECT_TRUE(myClassStartup().openURL(address, 1));
        ASSERT_EQ(launcher.requests.size(), 1u);
        const std::vector<vb::String>& args = launcher.requests[0].arguments;
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(args[args.size() - 2], u"--");
        EXPECT_EQ(args.back(), address);
    }
}

TEST(OpenApplicationReal, AWaitedStartOfARealProgram) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope(clock);
    // Through the system's launcher: returns only when the program has ended.
    platform::TestFolder folder;
    const vb::String log = folder / u"started.log";
    const vb::String program =
        platform::copyTestChild(folder.path(), u"done.exe", u"sleep 0.3\nlog \"" + log + u"\"\nexit 0");
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(myClassStartup().open_Application(program, u"", u"/s", 1));
    const auto starts = platform::readChildLog(log);
    ASSERT_EQ(starts.size(), 1u) << "logged before the start returned";
    EXPECT_EQ(starts[0].arguments, std::vector<vb::String>{u"/s"});
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A clock whose tick starts where a test wants it (just before the 32-bit wrap).
class TickClock : public platform::WaitClock {
public:
    explicit TickClock(uint32_t start) : tick_(start) {}
    vb::Date now() override { return vb::Date{}; }
    // A spinning reader's time: each read moves the clock by `perRead` ms.
    uint32_t tick() override {
        const uint32_t now = tick_;
        tick_ += perRead;
        return now;
    }
    void sleep(uint32_t ms) override {
        tick_ += ms;
        slept += ms;
        slices.push_back(ms);
    }
    void pumpMessages() override { ++pumps; }
    uint32_t tick_;
    uint32_t perRead = 0;
    uint64_t slept = 0;
    int pumps = 0;
    std::vector<uint32_t> slices;
};

TEST(AWait, SlicesAreTheShareOfNum2AtLeast50MsWithMessagesBetween) {
    struct Case {
        float second;
        bool yield;
        int16_t num2;
        uint32_t slice;  // 0: no slices (no sleep, no messages)
        uint64_t atLeast;
    };
    const Case cases[] = {
        {0.2f, true, 2, 100, 201}, {0.2f, true, 10, 50, 201}, {0.1f, true, 2, 50, 101},
        {0.2f, true, 0, 50, 201},  {0.3f, false, 2, 0, 301},  {0.0f, true, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.second << " " << c.yield << " " << c.num2);
        TickClock clock(1000);
        clock.perRead = c.yield ? 0 : 1;
        platform::ScopedWaitClock scope(clock);
        EXPECT_TRUE(myClassStartup().aWait(c.second, c.yield, c.num2));
        const uint32_t passed = clock.tick_ - 1000;
        EXPECT_GE(passed, c.atLeast);
        EXPECT_LT(passed, c.atLeast + (c.slice ? c.slice : 2));
        if (c.slice) {
            for (uint32_t s : clock.slices) EXPECT_EQ(s, c.slice);
            EXPECT_EQ(clock.pumps, int(clock.slices.size()));
        } else {
            // Without pumping the thread spins on the clock: it neither sleeps nor pumps.
            EXPECT_EQ(clock.slept, 0u);
            EXPECT_EQ(clock.pumps, 0);
        }
    }
}

TEST(AWait, TheWrapOfTheTickNeitherShortensNorLengthensTheWait) {
    for (uint32_t start : {0xFFFFFF00u, 0xFFFFFFFFu, 0x7FFFFFF0u}) {
        TickClock clock(start);
        platform::ScopedWaitClock scope(clock);
        myClassStartup().aWait(0.5f, true, 5);
        EXPECT_EQ(clock.slept, 600u) << start;  // five slices of 100 ms pass 500 only at the sixth

        TickClock spinning(start);
        spinning.perRead = 1;
        platform::ScopedWaitClock spinScope(spinning);
        myClassStartup().aWait(0.5f, false, 5);
        EXPECT_EQ(uint32_t(spinning.tick_ - start), 502u) << start;  // the read at 501 ends it
    }
}

TEST(WindowReferences, AreNothingUntilSetAndAlwaysTheSame) {
    EXPECT_TRUE(oUF().isNothing());
    EXPECT_TRUE(CurrentForm().isNothing());
    EXPECT_THROW(vb::callByName(oUF(), u"Controls", vb::CallKind::Get, {vb::Variant(u"流量显示")}), vb::Error);
    vb::Variant form(vb::Collection::create());
    setWindowReferences(form);
    EXPECT_EQ(vb::TypeName(oUF()), u"Collection");
    EXPECT_EQ(oUF().objectPtr(), CurrentForm().objectPtr());
    setWindowReferences(vb::Variant::nothing());
    EXPECT_TRUE(oUF().isNothing());
}

}  // namespace
}  // namespace qm
