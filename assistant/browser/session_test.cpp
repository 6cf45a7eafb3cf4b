// The driver session on the browser test world: attaching to the user's listening Chrome,
// starting Chrome with the switch, versions that differ, a Chrome whose port stays closed,
// and the start's time-out on a fake clock.
#include <gtest/gtest.h>

#include <chrono>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/testing/session_world.h"
#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/list.h"

namespace qm {
namespace {

using testing::cdSession;
using testing::SessionWorld;
using vb::String;
using vb::Variant;
using webdriver::testing::call;

// Must equal the restart text of the session code character for character, since shown dialogs are
// compared with it.
const String kRestartBox = u"Chrome浏览器未带指定参数启动，将关闭后自动启动！\n请处理好浏览器未完成工作，然后继续！";

long long msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Every process whose image name matches, ignoring case, in a fresh snapshot.
std::vector<platform::ProcessEntry> running(vb::StringView image) {
    std::vector<platform::ProcessEntry> out;
    const auto all = platform::processSnapshot({true, true});
    for (const auto& p : all.value())
        if (vb::equalsIgnoreCase(p.imageName, image)) out.push_back(p);
    return out;
}

// The chrome.exe starts among the world's launches.
std::vector<platform::LaunchRequest> chromeStarts(const webdriver::testing::BrowserWorld& w) {
    std::vector<platform::LaunchRequest> out;
    for (const auto& r : w.launches())
        if (r.program == SessionWorld::chromePath()) out.push_back(r);
    return out;
}

class Session : public ::testing::Test {
protected:
    // A world that failed to build stops the test here, instead of failing in each check.
    void SetUp() override { ASSERT_EQ(world.failure(), ""); }
    SessionWorld world;
};

// The four outcomes in order: no listening Chrome, differing majors, success, and an attach judged
// failed by its title.
TEST_F(Session, AttachTextsOfEachOutcome) {
    Variant none;
    EXPECT_EQ(AttachChromeDriver(none, world.address()), u"无带监听参数的chrome进程，未执行cd.start！");
    EXPECT_EQ(vb::TypeName(cd()), u"ChromeDriver") << "a new driver is made whatever follows";

    ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
    // The driver reports the browser's major plus one, so "120" becomes "121".
    world.driverSays(std::to_string(std::stoi(world.major()) + 1));
    EXPECT_EQ(AttachChromeDriver(none, world.address()), u"chrome浏览器与驱动版本号不一致！");
    EXPECT_EQ(cdSession(), u"") << "the driver stays unattached";

    world.driverSays(world.major());
    // holdsObject is true for this variable, so AttachChromeDriver replaces it; the pointer check
    // below proves it then holds cd itself.
    Variant mine = vb::Variant(webdriver::newBy());  // a caller's object is replaced by cd
    EXPECT_EQ(AttachChromeDriver(mine, world.address()), u"True");
    EXPECT_NE(cdSession(), u"");
    EXPECT_EQ(mine.objectPtr(), cd().objectPtr());
    EXPECT_TRUE(none.isEmpty()) << "an empty variable stays empty";

    // A blank first tab has no title: the attach took, but says it did not.
    call(world.browsers->host()->driver(), u"ExecuteScript", {Variant(u"document.title = ''")});
    EXPECT_EQ(AttachChromeDriver(none, world.address()), u"执行了监听运作，但未成功！");
    // None of these outcomes shows a box.
    EXPECT_TRUE(platform::shownDialogs().empty());
}

TEST_F(Session, ALiveSessionAndTheTabsItStandsOn) {
    // The pages come from a local server under a unique path, so tabs left by earlier runs cannot
    // match.
    net::testing::HttpFixture fixture;
    ASSERT_TRUE(fixture.available()) << "no local web server (QM_HTTP_FIXTURE): run the test through ctest";
    const String host = net::testing::HttpFixture::uniqueDomain();
    const String base = u"http://127.0.0.1:" + testing::decimalText(fixture.port()) + u"/" + host + u"/";
    fixture.putObject(host, u"a.html", "<title>页甲</title><p>a</p>");
    fixture.putObject(host, u"b.html", "<title>页乙</title><p>b</p>");
    ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
    const Variant& hostDriver = world.browsers->host()->driver();
    // The host opens a.html, then b.html in a second window named 'second', giving two targets in
    // the DevTools list.
    call(hostDriver, u"Get", {Variant(base + u"a.html")});
    call(hostDriver, u"ExecuteScript", {Variant(u"window.open(arguments[0], 'second')"), Variant(base + u"b.html")});

    // A digit asks only for a session: the caller's variable says so.
    String target = u"3";
    EXPECT_TRUE(myHTMLBrowser().get_cd有效(target, 2, world.address()));
    EXPECT_EQ(target, u"仅cd有效");
    EXPECT_NE(cdSession(), u"");
    // This Chrome already listens, so get_cd有效 attaches without a start.
    EXPECT_TRUE(chromeStarts(*world.browsers).empty()) << "a listening Chrome is not started again";
    EXPECT_TRUE(platform::shownDialogs().empty());
    EXPECT_TRUE(myHTMLBrowser().is_cd存在());

    // Listen-only: false without looking at tabs.
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(base + u"b.html"), 2, world.address(), true));

    // The other tab by a part of its address (the DevTools list), then by the whole of it.
    String part = host + u"/b.htm";
    bool found = false;
    for (int i = 0; i < 50 && !found; ++i) {  // the list shows a new tab a moment later
        found = myHTMLBrowser().get_cd有效(part, 2, world.address());
        if (!found) platform::sleep(100);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(call(cd(), u"Url"), Variant(base + u"b.html"));
    // The whole address now matches the current tab in mode 1.
    EXPECT_TRUE(myHTMLBrowser().get_cd有效(String(base + u"b.html"), 1, world.address()));
    // Equality fails, and the list is then searched by containment whatever `No` says.
    EXPECT_TRUE(myHTMLBrowser().get_cd有效(String(base + u"a"), 1, world.address()));
    EXPECT_EQ(call(cd(), u"Url"), Variant(base + u"a.html"));
    // Back on b.html, "a.html" can match only through the list, which moves cd to a.html.
    call(cd(), u"SwitchToWindowByName", {Variant(u"second")});
    EXPECT_TRUE(myHTMLBrowser().get_cd有效(String(u"a.html"), 2, world.address()));
    EXPECT_EQ(call(cd(), u"Url"), Variant(base + u"a.html"));
    // Neither the current tab nor the list holds this address.
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(u"nowhere.html"), 2, world.address()));
}

TEST_F(Session, ChromeWithoutTheSwitchIsEndedAfterTheBoxAndStartedListening) {
    // A Chrome running without the switch, so get_cd有效 must show the box, end it and start a
    // listening one.
    world.browsers->addPlainChrome();
    // Its id is taken before it is ended, to check that this very process went first.
    const uint32_t plain = running(u"chrome.exe").at(0).id;
    EXPECT_TRUE(myHTMLBrowser().get_cd有效(String(), 2, world.address()));

    const auto boxes = platform::shownDialogs();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, kRestartBox);
    EXPECT_EQ(boxes[0].title, u"Orsanto");
    EXPECT_EQ(boxes[0].buttons, platform::vbOKOnly);
    EXPECT_EQ(world.browsers->endedIds().at(0), plain);
    const auto starts = chromeStarts(*world.browsers);
    ASSERT_EQ(starts.size(), 1u);
    // One start only: the launched Chrome listens at once, so the start step's second start never
    // runs.
    EXPECT_EQ(starts[0].arguments, std::vector<String>{u"--remote-debugging-port=" + testing::decimalText(chromeDebugPort())});
    EXPECT_FALSE(starts[0].wait);
    // The relaunched host listens on the module's port.
    EXPECT_EQ(world.browsers->hostPort(), chromeDebugPort());
    EXPECT_NE(cdSession(), u"");
}

TEST_F(Session, DifferingVersionsGiveFalseAfterTheSecondAttempt) {
    ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
    // "99" differs from the browser major, so both attach attempts end in kVersionsDiffer and the
    // call returns false.
    world.driverSays("99");
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(), 2, world.address()));
    EXPECT_EQ(cdSession(), u"");
    EXPECT_TRUE(platform::shownDialogs().empty());
    // With no session address, a running Chrome is not enough.
    EXPECT_FALSE(myHTMLBrowser().is_cd存在());
}

// The up-to-date Google Chrome: the switch is on its command line, its port stays closed.
TEST_F(Session, AListeningChromeWithNothingOnItsPortFailsWithinSeconds) {
    // The switch on the command line makes listeningChromeRuns true, so there is no start and no
    // box. Only the attach, which cannot reach the port, fails.
    world.browsers->addDeafChrome(chromeDebugPort());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(), 2, world.address()));
    // Both attach attempts together must finish under 15 s.
    EXPECT_LT(msSince(start), 15000);
    EXPECT_TRUE(chromeStarts(*world.browsers).empty());
    EXPECT_TRUE(platform::shownDialogs().empty());
    EXPECT_TRUE(running(u"chromedriver.exe").empty()) << "no chromedriver is left running";
}

TEST_F(Session, PageVisibility) {
    Variant mine;
    // With cd Nothing, the call fails and still copies cd into `mine`.
    EXPECT_FALSE(myHTMLBrowser().is_cd页面visible(mine)) << "no driver";
    EXPECT_TRUE(mine.isNothing()) << "cd, Nothing, is stored into the caller's variable";
    // A driver made directly and never started has no session.
    cd() = platform::createObject(u"Selenium.ChromeDriver");
    EXPECT_FALSE(myHTMLBrowser().is_cd页面visible(mine)) << "a driver without a session";

    ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
    ASSERT_TRUE(myHTMLBrowser().get_cd有效(String(), 2, world.address()));
    Variant fresh;
    EXPECT_TRUE(myHTMLBrowser().is_cd页面visible(fresh));
    EXPECT_EQ(fresh.objectPtr(), cd().objectPtr());
    // A 30 × 10 window reports the page hidden.
    call(call(cd(), u"Window"), u"SetSize", {Variant(30), Variant(10)});
    EXPECT_FALSE(myHTMLBrowser().is_cd页面visible(fresh)) << "a window too small to show the page";
}

class SessionWithoutChrome : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.failure(), ""); }
    // Built with false; the tests below expect no Chrome start in this world.
    SessionWorld world{false};
};

TEST_F(SessionWithoutChrome, NothingIsStartedWhereNoChromeIsFound) {
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(), 2, world.address()));
    // The world may record no launches at all; otherwise none of them may be Chrome.
    EXPECT_TRUE(world.browsers->launches().empty() || chromeStarts(*world.browsers).empty());
    EXPECT_TRUE(platform::shownDialogs().empty());

    // A Chrome without the switch is ended (after the box) and not started again.
    world.browsers->addPlainChrome();
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(), 2, world.address()));
    EXPECT_EQ(platform::shownDialogs().size(), 1u);
    EXPECT_TRUE(running(u"chrome.exe").empty());
    EXPECT_TRUE(chromeStarts(*world.browsers).empty());
}

// ---- The start step's command lines, recorded ----

TEST(ChromeStartStep, ASecondStartAddsThePortAndTheUserAgentWhenTheFirstWasHandedOver) {
    // The launcher only records starts and runs nothing, so Chrome 31 never listens. The first
    // start therefore counts as handed over, which brings the second box and the second start.
    testing::PathWorld paths;
    ASSERT_TRUE(paths.ready());
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry(registry);
    paths.file(SessionWorld::chromePath(), "MZ");
    platform::ProcessWorld processes;
    // Process 31 is a chrome.exe whose command line lacks the switch.
    processes.add({31, 4, u"chrome.exe", SessionWorld::chromePath(), u"\"" + SessionWorld::chromePath() + u"\""});
    platform::ScopedProcessService scopedProcesses(processes);
    platform::RecordingLauncher launcher;  // starts nothing: every start is handed over
    platform::ScopedLauncher scopedLauncher(launcher);
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock(clock);
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    // The module port equals the address's port, so both switches in the second start read 40123.
    setChromeDebugPortForTests(40123);

    // kOnlySession itself as Url; the attach still fails because no listening Chrome exists, so
    // the result is false.
    EXPECT_FALSE(myHTMLBrowser().get_cd有效(String(u"仅cd有效"), 2, u"127.0.0.1:40123"));
    ASSERT_EQ(launcher.requests.size(), 2u);
    for (const auto& r : launcher.requests) {
        EXPECT_EQ(r.program, SessionWorld::chromePath());
        EXPECT_FALSE(r.wait);
    }
    EXPECT_EQ(launcher.requests[0].arguments, std::vector<String>{u"--remote-debugging-port=40123"});
    // The second command line splits into three arguments: the address's port, the module's port,
    // and the user agent with its quotes gone.
    EXPECT_EQ(launcher.requests[1].arguments,
              (std::vector<String>{u"--remote-debugging-port=40123", u"--remote-debugging-port=40123",
                                   u"--user-agent=Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36..."}));
    // Only the user's Chrome is ended; the second endAll finds none.
    EXPECT_EQ(processes.endedIds(), std::vector<uint32_t>{31});
    const auto boxes = platform::shownDialogs();
    ASSERT_EQ(boxes.size(), 2u) << "before the user's Chrome goes, and when the start was handed over";
    for (const auto& b : boxes) EXPECT_EQ(b.prompt, kRestartBox);

    // The port override, the dialog log and cd outlive the test, so they are reset for the next
    // one.
    setChromeDebugPortForTests(0);
    platform::resetDialogs();
    cd() = Variant::nothing();
}

// ---- cd_start's time-out, on a fake clock ----

// A driver whose Start takes `startMs` on the wait clock; every call is logged.
class SlowDriver final : public vb::Object {
public:
    SlowDriver(uint32_t startMs, std::shared_ptr<std::vector<String>> log) : startMs_(startMs), log_(std::move(log)) {}
    String typeName() const override { return u"ChromeDriver"; }
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        String entry(name);
        // Each call is logged as its name followed by its arguments as text, such as "Start" or a
        // SetProfile line ending in the profile folder.
        for (const Variant& a : args) {
            entry += u' ';
            entry += vb::CStr(a);
        }
        log_->push_back(entry);
        if (name == u"Start") platform::waitClock().sleep(startMs_);
        // Every call returns an empty Variant.
        return Variant();
    }

private:
    uint32_t startMs_;
    std::shared_ptr<std::vector<String>> log_;
};

TEST(CdStart, AStartOverTheTimeOutRestartsChromeOnTheDriversOwnProfile) {
    const String profile = u"Local\\Google\\Chrome\\User Data";
    // An answer of 0 queues nothing, so no box may appear; ts set together with a queued answer
    // shows exactly one.
    struct Case {
        uint32_t startMs;
        bool ts;
        int answer;  // 0: none asked
        int32_t seconds;
        bool restarted;
    } cases[] = {
        {16000, false, 0, 16, true},
        {16000, true, platform::vbNo, 16, false},
        {16000, true, platform::vbYes, 16, true},
        {15000, true, 0, 15, false},            // not more than 15
        {15500, false, 0, 16, true},            // halves to even
        {14500, false, 0, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMs);
        platform::FakeWaitClock clock;
        platform::ScopedWaitClock scopedClock(clock);
        platform::ProcessWorld processes;
        // A chrome.exe for the restart to end, so a restart shows as exactly one ended id.
        processes.add({31, 4, u"chrome.exe", u"C:\\Chrome\\chrome.exe", u"chrome.exe"});
        platform::ScopedProcessService scopedProcesses(processes);
        auto log = std::make_shared<std::vector<String>>();
        int made = 0;
        // Counts the drivers made: one for the start, and a second after a restart.
        platform::registerFactory(u"Selenium.ChromeDriver", [&, log] {
            ++made;
            return vb::ObjectRef(new SlowDriver(c.startMs, log));
        });
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        if (c.answer) platform::queueMessageBoxAnswer(c.answer);
        // cd is empty, so cd_start makes the first driver on the user's profile.
        cd() = Variant::nothing();

        Variant mine;
        EXPECT_EQ(myHTMLBrowser().cd_start(15, c.ts, mine), c.seconds);
        EXPECT_EQ(platform::shownDialogs().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(platform::shownDialogs()[0].buttons, platform::vbYesNo);
            EXPECT_EQ(platform::shownDialogs()[0].title, u"Orsanto");
        }
        EXPECT_EQ(made, c.restarted ? 2 : 1);
        EXPECT_EQ(processes.endedIds().size(), c.restarted ? 1u : 0u);
        EXPECT_EQ(mine.objectPtr(), cd().objectPtr());
        // Two calls without a restart (SetProfile, Start) and four with one.
        ASSERT_EQ(log->size(), c.restarted ? 4u : 2u);
        EXPECT_TRUE((*log)[0].starts_with(u"SetProfile ") && (*log)[0].ends_with(profile)) << vb::toUtf8((*log)[0]);
        EXPECT_EQ((*log)[1], u"Start");
        if (c.restarted) {
            EXPECT_TRUE((*log)[2].ends_with(profile));
            EXPECT_EQ((*log)[3], u"Start") << "the restart launches its own Chrome, attaching to none";
        }
        cd() = Variant::nothing();
        // The factory captures this case by reference, so it is removed before the next case
        // registers its own.
        platform::unregisterFactory(u"Selenium.ChromeDriver");
    }
    platform::resetDialogs();
}

TEST(CdStart, ListenOnlyAttachesTheNewDriverToTheModulesPort) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock(clock);
    auto log = std::make_shared<std::vector<String>>();
    // 2400 ms rounds to 2, under the 15 s limit, so there is no box and no restart.
    platform::registerFactory(u"Selenium.ChromeDriver", [log] { return vb::ObjectRef(new SlowDriver(2400, log)); });
    setChromeDebugPortForTests(40999);
    cd() = Variant::nothing();
    EXPECT_EQ(myHTMLBrowser().set_仅监听chrome(), 2);
    // No SetProfile: the driver with the capability is already in cd when cd_start runs.
    EXPECT_EQ(*log, (std::vector<String>{u"SetCapability debuggerAddress 127.0.0.1:40999", u"Start"}));
    cd() = Variant::nothing();
    setChromeDebugPortForTests(0);
    platform::unregisterFactory(u"Selenium.ChromeDriver");
}

}  // namespace
}  // namespace qm
