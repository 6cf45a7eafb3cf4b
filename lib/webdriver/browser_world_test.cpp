// The browser test world itself: what the browser code will see of processes and starts.
#include "lib/webdriver/testing/browser_world.h"

#include <gtest/gtest.h>

#include "platform/launcher.h"
#include "platform/loopback.h"
#include "platform/processes.h"
#include "runtime/convert.h"

namespace qm::webdriver::testing {
namespace {

using vb::Variant;

// Takes a fresh snapshot on each call and keeps the processes whose image name equals image,
// ignoring case, so it sees starts and ends up to that moment.
std::vector<platform::ProcessEntry> named(vb::StringView image) {
    std::vector<platform::ProcessEntry> out;
    const auto all = platform::processSnapshot({true, true});
    for (const auto& p : all.value())
        if (vb::equalsIgnoreCase(p.imageName, image)) out.push_back(p);
    return out;
}

// startHost runs one chrome.exe that listens on hostPort; ending that process must close the port
// and record its id in endedIds.
TEST(BrowserWorld, TheHostRunsAsAListeningChromeUntilItIsEnded) {
    BrowserWorld world;
    EXPECT_TRUE(named(u"chrome.exe").empty());
    ASSERT_TRUE(world.startHost()) << world.failure();
    const uint16_t port = world.hostPort();
    const auto chrome = named(u"chrome.exe");
    ASSERT_EQ(chrome.size(), 1u);
    EXPECT_EQ(chrome[0].fullPath, world.chromePath());
    EXPECT_TRUE(chrome[0].commandLine->ends_with(u"--remote-debugging-port=" + vb::fromUtf8(std::to_string(port))));
    EXPECT_TRUE(named(u"chromedriver.exe").empty());  // the host's own driver is not the world's

    EXPECT_TRUE(platform::endProcess(chrome[0].id, u"chrome.exe").gone());
    EXPECT_TRUE(named(u"chrome.exe").empty());
    // Once the host is ended, the port must no longer accept.
    EXPECT_FALSE(platform::loopbackPortAccepts(port, 500));
    EXPECT_EQ(world.endedIds(), std::vector<uint32_t>{chrome[0].id});
}

TEST(BrowserWorld, StartingChromeWithTheSwitchStartsAHostAndWithoutItAPlainOne) {
    BrowserWorld world;
    const auto port = platform::pickFreeLoopbackPort();
    ASSERT_TRUE(port);
    // Launched with no arguments, the world starts a plain chrome with no debugging switch.
    const platform::LaunchResult plain = platform::launch({world.chromePath(), {}, platform::kWindowNormal, false});
    EXPECT_TRUE(plain.started);
    ASSERT_EQ(named(u"chrome.exe").size(), 1u);
    EXPECT_EQ(named(u"chrome.exe")[0].commandLine->find(u"remote-debugging-port"), vb::String::npos);

    platform::LaunchRequest listening{world.chromePath(),
                                      {u"--remote-debugging-port=" + vb::fromUtf8(std::to_string(*port))},
                                      platform::kWindowNormal, false};
    ASSERT_TRUE(platform::launch(listening).started) << world.failure();
    // The world takes the port from the switch, so hostPort reports the one that was picked.
    EXPECT_EQ(world.hostPort(), *port);
    EXPECT_TRUE(platform::loopbackPortAccepts(*port, 1000));
    EXPECT_EQ(named(u"chrome.exe").size(), 2u);
    // Both starts went through launch, so both are recorded.
    EXPECT_EQ(world.launches().size(), 2u);
}

TEST(BrowserWorld, ADriverShowsItsChromedriverWhileItRuns) {
    BrowserWorld world;
    ASSERT_TRUE(world.startHost()) << world.failure();
    world.addDeafChrome(1);
    {
        // The driver lives only within this block; when the block ends, its chromedriver must end
        // too.
        Variant d = newTestDriver();
        call(d, u"SetCapability", {Variant(u"debuggerAddress"), Variant(world.host()->address())});
        call(d, u"Start");
        EXPECT_EQ(named(u"chromedriver.exe").size(), 1u);
        // Two chrome.exe: the host and the one addDeafChrome added, since attaching through
        // debuggerAddress starts none.
        EXPECT_EQ(named(u"chrome.exe").size(), 2u);
    }
    EXPECT_TRUE(named(u"chromedriver.exe").empty());
}

}  // namespace
}  // namespace qm::webdriver::testing
