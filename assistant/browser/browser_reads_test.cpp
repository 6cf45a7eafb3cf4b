// What the set-up reads of the browser through the driver, on the browser test world: the
// version in its user agent and the settings pages.
#include <gtest/gtest.h>

#include <string>

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/testing/session_world.h"
#include "platform/clock.h"
#include "runtime/array.h"

namespace qm {
namespace {

using testing::cdSession;
using testing::SessionWorld;
using vb::String;
using vb::Variant;
using webdriver::testing::call;

// Every test starts from a SessionWorld with Chrome listening; the checks in SetUp stop the test
// before any driver call when either step fails, printing the browsers' failure text.
class DriverReads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.failure(), "");
        ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
    }
    SessionWorld world;
};

TEST_F(DriverReads, TheBrowserVersionFromItsUserAgent) {
    // `cd` holds Nothing: the read attaches to the listening Chrome first, whose agent names
    // the test browser's own version.
    {
        // Elements 1 to 4 are the full version, its major, whether that major is at most 109, and
        // whether the driver's major equals it.
        const Variant v = myHTMLBrowser().get_chrome版本号_cd(1);
        ASSERT_TRUE(v.isArray());
        const vb::Array& a = v.array();
        EXPECT_NE(cdSession(), u"");
        const String full = vb::CStr(a.get(1));
        EXPECT_EQ(full.substr(0, full.find(u'.')), vb::fromUtf8(world.major())) << vb::toUtf8(full);
        EXPECT_EQ(a.get(2), Variant(vb::fromUtf8(world.major())));
        // Computed the same way as the reader: a major of 109 gives true, 110 gives false.
        EXPECT_EQ(a.get(3), Variant(std::stoi(world.major()) <= 109));
        EXPECT_EQ(a.get(4), Variant(true)) << "the driver says the browser's version";
    }

    // Agents the page tells from here on.
    const char16_t* const desktop = u"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) ";
    // Expected values for each injected agent. "Chrome/ Safari" has no digits after the slash, so,
    // like the Firefox agent, it leaves the empty defaults with major 0 as Int16.
    const struct Case {
        String agent;
        const char* driverMajor;
        Variant full, major, upTo109, matches;
    } cases[] = {
        {desktop + String(u"HeadlessChrome/156.0.0.0 Safari/537.36"), "156", Variant(u"156.0.0.0"), Variant(u"156"),
         Variant(false), Variant(true)},
        {desktop + String(u"Chrome/139.0.0.0 Safari/537.36"), "139", Variant(u"139.0.0.0"), Variant(u"139"),
         Variant(false), Variant(true)},
        {desktop + String(u"Chrome/139.0.0.0 Safari/537.36"), "138", Variant(u"139.0.0.0"), Variant(u"139"),
         Variant(false), Variant(false)},
        {desktop + String(u"Chrome/109.0.5414.120 Safari/537.36"), "109", Variant(u"109.0.5414.120"), Variant(u"109"),
         Variant(true), Variant(true)},
        {u"Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/139.0.0.0 Mobile Safari/537.36",
         "139", Variant(u"139.0.0.0"), Variant(u"139"), Variant(false), Variant(true)},
        // No "Chrome/" version: nothing is read, whatever the driver.
        {u"Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", "139", Variant(u""),
         Variant(int16_t(0)), Variant(false), Variant(false)},
        {desktop + String(u"Chrome/ Safari/537.36"), "139", Variant(u""), Variant(int16_t(0)), Variant(false),
         Variant(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.agent) + " with a " + c.driverMajor + " driver");
        // The driver major is set per case, and only element 4 depends on it: the 139 agent read
        // against a 138 driver gives false.
        world.driverSays(c.driverMajor);
        // The getter is declared configurable so that the next case can define navigator.userAgent
        // again; the page then reports the case's agent instead of the browser's.
        call(cd(), u"ExecuteScript",
             {Variant(u"var a = arguments[0]; Object.defineProperty(navigator, 'userAgent', "
                      u"{configurable: true, get: function () { return a; }});"),
              Variant(c.agent)});
        const Variant v = myHTMLBrowser().get_chrome版本号_cd(1);
        ASSERT_TRUE(v.isArray());
        const vb::Array& a = v.array();
        EXPECT_EQ(a.get(1), c.full);
        EXPECT_EQ(a.get(2), c.major);
        EXPECT_EQ(a.get(3), c.upTo109);
        EXPECT_EQ(a.get(4), c.matches);
    }
}

// Each mode navigates to its settings page even though nothing can be read there, and the session
// must survive all seven reads.
TEST_F(DriverReads, TheSettingsPagesOfCurrentChromiumGiveNothing) {
    Variant none;
    ASSERT_EQ(AttachChromeDriver(none, world.address()), u"True");
    platform::FakeWaitClock clock;  // the second each page is given passes at once
    platform::ScopedWaitClock installed(clock);
    // Modes 4 and 5 share the downloads page; modes 0 and 6 return before any navigation, so the
    // driver stays on the downloads page left by mode 5.
    const struct Case {
        int16_t mode;
        const char16_t* page;  // where the driver stands afterwards
    } cases[] = {
        {1, u"chrome://settings/search"},
        {2, u"chrome://settings/content/popups"},
        {3, u"chrome://settings/content/pdfDocuments"},
        {4, u"chrome://settings/downloads"},
        {5, u"chrome://settings/downloads"},
        {0, u"chrome://settings/downloads"},  // other modes go nowhere
        {6, u"chrome://settings/downloads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // On this browser the reader's shadow-root scripts find no element, so every mode returns
        // Empty.
        EXPECT_EQ(myHTMLBrowser().get_chrome浏览器基本设置(c.mode), Variant());
        EXPECT_EQ(cdAddress(), c.page);
    }
    EXPECT_EQ(call(cd(), u"ExecuteScript", {Variant(u"return 1")}), Variant(1)) << "the session goes on";
}

}  // namespace
}  // namespace qm
