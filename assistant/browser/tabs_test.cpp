// Tabs on the browser test world: a listening Chrome with fixture pages in two tabs.
#include <gtest/gtest.h>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/tabs.h"
#include "assistant/browser/testing/session_world.h"
#include "assistant/common/library_object.h"
#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::SessionWorld;
using vb::String;
using vb::Variant;
using webdriver::testing::call;

class Tabs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.failure(), "");
        ASSERT_TRUE(fixture.available()) << "no local web server (QM_HTTP_FIXTURE): run the test through ctest";
        base = u"http://127.0.0.1:" + testing::decimalText(fixture.port()) + u"/" + host + u"/";
        page(u"a.html", "<title>页甲</title><p>a</p>");
        page(u"b.html", "<title>报关: \"草稿\"</title><p>b</p>");
        ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
        const Variant& hostDriver = world.browsers->host()->driver();
        call(hostDriver, u"Get", {Variant(base + u"a.html")});
        call(hostDriver, u"ExecuteScript", {Variant(u"window.open(arguments[0], 'second')"), Variant(base + u"b.html")});
        String any = u"仅cd有效";
        ASSERT_TRUE(myHTMLBrowser().get_cd有效(any, 2, world.address()));
        // The DevTools list shows the second tab a moment later.
        ASSERT_TRUE(platform::waitUntil([] { return !myHTMLBrowser().get_json_chrome内存状态信息(u"b.html", 3, 1).isEmpty(); }));
    }
    void TearDown() override { tabPageProbes() = {}; }
    void page(const char16_t* name, std::string_view html) { fixture.putObject(host, name, html); }
    String address() { return vb::CStr(call(cd(), u"Url")); }
    Variant script(const char16_t* text) { return call(cd(), u"ExecuteScript", {Variant(text)}); }

    SessionWorld world;
    net::testing::HttpFixture fixture;
    String host = net::testing::HttpFixture::uniqueDomain();
    String base;
};

TEST_F(Tabs, ATabIsFoundByAddressTitleOrBoth) {
    struct Case {
        String url, title;
        int16_t by, exact;
        String lands;  // "" when nothing fits
    } cases[] = {
        {base + u"b.html", u"", 1, 1, base + u"b.html"},
        {u"B.HTML", u"", 1, 2, base + u"b.html"},           // containing, case ignored
        {u"nowhere,a.html", u"", 1, 2, base + u"a.html"},   // any ","-piece
        {u"b.htm", u"", 1, 1, u""},                         // exact needs all of it
        // A title with a colon and quotes, whole, as the list gives it (Chrome escapes quotes
        // there as HTML does).
        {u"", u"报关: &quot;草稿&quot;", 2, 1, base + u"b.html"},
        {u"", u"草稿", 2, 2, base + u"b.html"},
        {u"", u"页甲", 2, 1, base + u"a.html"},
        {u"a.html", u"草稿", 3, 2, u""},                     // both must fit the same row
        {u"b.html", u"草稿", 3, 2, base + u"b.html"},
        {u"", u"", 1, 2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.url + u" | " + c.title));
        EXPECT_EQ(myHTMLBrowser().set网址_抬头_激活浏览器标签(c.url, c.title, c.by, c.exact), !c.lands.empty());
        if (!c.lands.empty()) {
            EXPECT_EQ(address(), c.lands);
        }
    }
}

TEST_F(Tabs, MarkersBlobTitlesAndTheNewTabAtTheEnd) {
    page(u"c.html", "<title>页丙</title>");
    // A fitting tab without its marker lets the search go on: no page holds "#nothing".
    EXPECT_FALSE(myHTMLBrowser().set网址_抬头_激活浏览器标签(u"html", u"", 1, 2, u"", 1, u"o:#nothing"));
    std::vector<String> asked;
    tabPageProbes().markerPresent = [&](vb::StringView m) {
        asked.emplace_back(m);
        return vb::CStr(call(cd(), u"Url")).ends_with(u"b.html");
    };
    EXPECT_TRUE(myHTMLBrowser().set网址_抬头_激活浏览器标签(u"html", u"", 1, 2, u"", 1, u"o:#b"));
    EXPECT_EQ(address(), base + u"b.html");
    EXPECT_GE(asked.size(), 1u);

    // Nothing fits: the new tab opens at the last row.
    tabPageProbes().markerPresent = nullptr;
    const int32_t windows = vb::CLng(call(call(cd(), u"Windows"), u"Count"));
    EXPECT_TRUE(myHTMLBrowser().set网址_抬头_激活浏览器标签(u"nowhere", u"", 1, 2, base + u"c.html", 1));
    EXPECT_EQ(vb::CLng(call(call(cd(), u"Windows"), u"Count")), windows + 1);
    EXPECT_EQ(address(), base + u"c.html");

    // A tab titled as a blob is never activated.
    call(cd(), u"SwitchToWindowByName", {Variant(u"second")});
    script(u"document.title = 'blob:https://x.example.com/1'");
    ASSERT_TRUE(platform::waitUntil([] { return !myHTMLBrowser().get_json_chrome内存状态信息(u"blob:", 3, 2).isEmpty(); }));
    EXPECT_FALSE(myHTMLBrowser().set网址_抬头_激活浏览器标签(u"b.html", u"", 1, 2));
}

TEST_F(Tabs, NewTabsAndTheCurrentTab) {
    page(u"c.html", "<title>页丙</title>");
    page(u"q'x.html", "<title>引号</title>");
    const int32_t windows = vb::CLng(call(call(cd(), u"Windows"), u"Count"));
    String c = base + u"c.html";
    EXPECT_TRUE(myHTMLBrowser().set新开浏览器标签(c, 0, 1));
    EXPECT_EQ(address(), c);
    EXPECT_EQ(vb::CLng(call(call(cd(), u"Windows"), u"Count")), windows + 1);

    // A quote in the address travels as data in the current tab.
    String quoted = base + u"q'x.html";
    EXPECT_TRUE(myHTMLBrowser().set新开浏览器标签(quoted, 0, 2));
    EXPECT_TRUE(platform::waitUntil([&] { return call(cd(), u"Title") == Variant(u"引号"); }));

    // An unknown page code opens a blank tab, true as soon as it is there.
    String none;
    EXPECT_TRUE(myHTMLBrowser().set新开浏览器标签(none, 9, 1));
    EXPECT_EQ(none, u"");
    EXPECT_EQ(vb::CLng(call(call(cd(), u"Windows"), u"Count")), windows + 2);

    // The engine's login picture: the portal's login page is loaded instead, false.
    tabPageProbes().loginPictureCount = [] { return 1; };
    String d = base + u"c.html";
    EXPECT_FALSE(myHTMLBrowser().set新开浏览器标签(d, 0, 1));
}

TEST_F(Tabs, ActivateBrowserTabByModeOrTarget) {
    // A digit mode: the page made visible and sized, the library object made first.
    String url;
    EXPECT_TRUE(ActivateBrowserTab(Variant(int16_t(3)), u"127.0.0.1:9222", url));
    EXPECT_TRUE(isLibraryObject(dllObject));
    EXPECT_EQ(url, u"");
    EXPECT_EQ(script(u"return window.outerWidth + 'x' + window.outerHeight"), Variant(u"1300x800"));

    // "7" is no mode: it is the target, written into the caller's variable.
    // (Whether a tab's address holds a 7 depends on the fixture's port.)
    const bool someTabHas7 = !myHTMLBrowser().get_json_chrome内存状态信息(u"7", 3, 1).isEmpty();
    EXPECT_EQ(ActivateBrowserTab(Variant(u"7"), u"", url), someTabHas7);
    EXPECT_EQ(url, u"7");
    EXPECT_EQ(script(u"return window.outerWidth + 'x' + window.outerHeight"), Variant(u"1300x800")) << "mode 1";

    // A target that is the current page answers the alive check, and does not resize.
    const String current = address();
    url.clear();
    EXPECT_TRUE(ActivateBrowserTab(Variant(current), u"", url, true));
    EXPECT_FALSE(ActivateBrowserTab(Variant(current), u"", url, false));
    EXPECT_EQ(script(u"return window.outerWidth + 'x' + window.outerHeight"), Variant(u"1300x800"));

    // Another tab by its address, and mode 1 with the caller's target.
    String b = base + u"b.html";
    EXPECT_TRUE(ActivateBrowserTab(Variant(int16_t(1)), u"", b));
    EXPECT_EQ(address(), base + u"b.html");
    EXPECT_TRUE(ActivateBrowserTab(Variant(base + u"a.html"), u"", url));
    EXPECT_EQ(address(), base + u"a.html");
}

TEST_F(Tabs, SwitchToVisibleFrameSkipsAHiddenFrame) {
    page(u"inner1.html", "<title>一</title><p id=w>hidden one</p>");
    page(u"inner2.html", "<title>二</title><p id=w>shown one</p>");
    page(u"frames.html",
         "<iframe style=\"display: none;\" src=\"inner1.html\"></iframe><iframe src=\"inner2.html\"></iframe>");
    page(u"plain.html", "<p>no frames</p>");
    call(cd(), u"Get", {Variant(base + u"frames.html")});
    SwitchToVisibleFrame();
    EXPECT_EQ(script(u"return document.getElementById('w').textContent"), Variant(u"shown one"));
    SwitchToVisibleFrame();  // from inside a frame: the parent's first visible frame again
    EXPECT_EQ(script(u"return document.getElementById('w').textContent"), Variant(u"shown one"));

    call(cd(), u"Get", {Variant(base + u"plain.html")});
    SwitchToVisibleFrame();
    EXPECT_EQ(script(u"return window === window.top"), Variant(true));
}

}  // namespace
}  // namespace qm
