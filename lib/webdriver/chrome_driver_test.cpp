// The driver against real chromedriver and headless Chromium (lib/webdriver/testing/).
#include "lib/webdriver/chrome_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lib/webdriver/testing/page_fixture.h"
#include "lib/keyed/json.h"
#include "platform/com.h"
#include "platform/http.h"
#include "platform/loopback.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"
#include "runtime/list.h"

namespace qm::webdriver {
namespace {

using testing::call;
using vb::Variant;

// Milliseconds passed on the steady clock since start, so a change of the wall clock during a test
// cannot move the timing bounds below.
long long msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// starts_with as a free function for EXPECT_PRED2, so a failing check prints both the whole error
// text and the prefix it expected.
bool startsWith(const std::string& text, const char* prefix) { return text.starts_with(prefix); }

// The error a call raises ("" when none).
std::string errorOf(const std::function<void()>& f) {
    // Only vb::Error is caught: any other exception escapes and fails the test, and a call that
    // returns normally gives "", which fails every non-empty prefix check below.
    try {
        f();
    } catch (const vb::Error& e) {
        // The description goes to UTF-8 so the checks can compare it with plain char literals such
        // as "no such element".
        return vb::toUtf8(e.description());
    }
    return {};
}

// Both iframes hold an element with id 'inner' whose text differs, so a script reading it tells
// which frame is current; the first frame is hidden and comes first, the second is shown. The page
// also carries a non-ASCII title and link text, an id with double quotes, and two 'row' paragraphs
// for the list lookups.
const char kFramesPage[] = R"(<!doctype html><html><head><meta charset="utf-8"><title>frames 框架</title></head><body>
<p id='top'>top</p>
<iframe name="hidden" id="hiddenFrame" style="display: none;" srcdoc="<p id='inner'>hidden</p>"></iframe>
<iframe name="shown" id="shownFrame" srcdoc="<p id='inner'>shown</p><input id='box' value='v0'>"></iframe>
<input id='field' value='start'><input id='check' type='checkbox' checked>
<a href='#x' id='link'>下一页 link</a>
<p id='say "hi"'>quoted</p>
<p class='row'>1</p><p class='row'>2</p>
</body></html>)";

// A small page that the window test opens in a second window.
const char kLatePage[] = R"(<!doctype html><html><head><title>late</title></head><body>late</body></html>)";

// One launched browser for the whole suite; each test's pages under a domain of its own.
class Driver : public testing::PageFixtureSuite {
protected:
    // freshHost runs after the base SetUp, so the cookies that CookiesAreDeletedByName sets sit
    // under a domain that no other test opens.
    void SetUp() override {
        PageFixtureSuite::SetUp();
        pages().freshHost();
    }
    // Every helper below goes through this one driver, late-bound with call.
    const Variant& d() { return driver(); }
    // Stores html under name on the current host and returns the page's URL, which open and
    // window.open take.
    vb::String page(const char* name, std::string_view html) { return pages().put(vb::fromUtf8(name), html); }
    // Get with its defaults: it waits for readyState "complete" and raises on its time-out.
    void open(const vb::String& url) { call(d(), u"Get", {Variant(url)}); }
    // With the default Missing the script receives no arguments at all (arguments.length is 0,
    // checked below).
    Variant script(const char16_t* text, Variant args = Variant::missing()) {
        return call(d(), u"ExecuteScript", {Variant(text), args});
    }
    // Sends JSON to the page server for this host; the slow-load test uses it to delay script
    // files and clears it at its end.
    void setControl(std::string_view json) { pages().server().setControl(pages().host(), json); }
};

// 1 is expected back as Variant(1) but 3000000000, beyond a 32-bit Long, as a Double; null and
// undefined both come back Empty.
TEST_F(Driver, ScriptValuesTravelBothWays) {
    struct Case {
        const char16_t* script;
        Variant want;
    } returns[] = {
        {u"return 1", Variant(1)},
        {u"return 1.5", Variant(1.5)},
        {u"return 3000000000", Variant(3000000000.0)},
        {u"return true", Variant(true)},
        {u"return null", Variant()},
        {u"return undefined", Variant()},
        {u"return 'q\"uote \\\\ back\\nline 中文'", Variant(u"q\"uote \\ back\nline 中文")},
    };
    // In the last case the C++ literal's four backslashes reach JavaScript as an escaped
    // backslash, and its \n as a newline escape, so the expected value has one backslash and a
    // real newline.
    for (const Case& c : returns) {
        // A failure names the script that produced it.
        SCOPED_TRACE(vb::toUtf8(c.script));
        EXPECT_EQ(script(c.script), c.want);
    }
    // Arrays and objects.
    const Variant list = script(u"return [1, 'a', true]");
    // Arrays come back as a vb::List and objects as a vb::Dictionary; a null dynamic_cast means
    // some other type came back.
    auto* l = dynamic_cast<vb::List*>(list.objectPtr());
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count(), 3);
    // List items are 1-based: item(1) is the array's first element.
    EXPECT_EQ(l->item(1), Variant(1));
    EXPECT_EQ(l->item(2), Variant(u"a"));
    EXPECT_EQ(l->item(3), Variant(true));
    const Variant obj = script(u"return {b: 'x', a: 1}");
    auto* dict = dynamic_cast<vb::Dictionary*>(obj.objectPtr());
    ASSERT_NE(dict, nullptr);
    // Keys are looked up one by one, so the b, a order of the object literal is not checked.
    EXPECT_EQ(dict->count(), 2);
    EXPECT_EQ(*dict->find(Variant(u"b")), Variant(u"x"));
    EXPECT_EQ(*dict->find(Variant(u"a")), Variant(1));

    // Arguments come back as they went: one value, or one per element of an array.
    const vb::String tricky = u"it's \"q\" \\ \r\n\t 中文 </script>";
    // tricky mixes quotes, a backslash, CR LF, a tab, non-ASCII text and "</script>", so a wrong
    // escape on the way into JSON or script text would show in the round trip.
    EXPECT_EQ(script(u"return arguments[0]", Variant(tricky)), Variant(tricky));
    EXPECT_EQ(script(u"return arguments.length", Variant::missing()), Variant(0));
    // A vb array is spread: its two elements become arguments[0] and arguments[1], giving
    // "a|2.5|2".
    const Variant two = Variant(vb::Array::vector({Variant(u"a"), Variant(2.5)}));
    EXPECT_EQ(script(u"return arguments[0] + '|' + arguments[1] + '|' + arguments.length", two),
              Variant(u"a|2.5|2"));
    // A single value that is not an array is one argument and keeps its number type: typeof gives
    // "number", so the result is "number7".
    EXPECT_EQ(script(u"return typeof arguments[0] + arguments[0]", Variant(7)), Variant(u"number7"));

    // A script error raises with the W3C code first.
    EXPECT_PRED2(startsWith, errorOf([&] { script(u"throw new Error('boom')"); }), "javascript error");
}

TEST_F(Driver, ElementsAreFoundReadAndDriven) {
    // open waits for the load, so Title and Url below read the finished page.
    open(page("frames.html", kFramesPage));
    EXPECT_EQ(call(d(), u"Title"), Variant(u"frames 框架"));
    // Only the end of the URL is checked, since the host changes from test to test.
    EXPECT_TRUE(vb::CStr(call(d(), u"Url")).ends_with(u"/frames.html"));

    const Variant field = call(d(), u"FindElementById", {Variant(u"field")});
    EXPECT_EQ(vb::TypeName(field), u"WebElement");
    EXPECT_EQ(call(field, u"Value"), Variant(u"start"));
    call(field, u"Clear");
    call(field, u"SendKeys", {Variant(u"57 中")});
    EXPECT_EQ(call(field, u"Value"), Variant(u"57 中"));
    call(field, u"Clear");
    call(field, u"SendKeys", {Variant(u"57")});
    EXPECT_EQ(call(field, u"Value"), Variant(u"57"));  // Clear leaves nothing of the earlier text
    EXPECT_EQ(call(field, u"Attribute", {Variant(u"id")}), Variant(u"field"));
    EXPECT_EQ(call(field, u"IsDisplayed"), Variant(true));

    const Variant check = call(d(), u"FindElementById", {Variant(u"check")});
    // The checkbox starts checked, so one Click turns IsSelected from true to false.
    EXPECT_EQ(call(check, u"IsSelected"), Variant(true));
    call(check, u"Click");
    EXPECT_EQ(call(check, u"IsSelected"), Variant(false));

    // An element goes back into a script as itself.
    EXPECT_EQ(script(u"return arguments[0].id", field), Variant(u"field"));
    // An element a script returns comes back as a WebElement that can be called like a found one.
    const Variant same = script(u"return document.getElementById('field')");
    EXPECT_EQ(call(same, u"Attribute", {Variant(u"id")}), Variant(u"field"));

    // Ids with quotes; link texts; lists.
    EXPECT_EQ(call(call(d(), u"FindElementById", {Variant(u"say \"hi\"")}), u"Text"), Variant(u"quoted"));
    // The full link text and a leading part of it, both with non-ASCII characters, find the same
    // link.
    EXPECT_EQ(call(call(d(), u"FindElementByLinkText", {Variant(u"下一页 link")}), u"Attribute", {Variant(u"id")}),
              Variant(u"link"));
    EXPECT_EQ(call(call(d(), u"FindElementByPartialLinkText", {Variant(u"下一页")}), u"Attribute", {Variant(u"id")}),
              Variant(u"link"));
    // Every match comes back in document order, so item(2) is the second row, whose text is "2".
    const Variant rowList = call(d(), u"FindElementsByCss", {Variant(u"p.row")});
    auto* rows = dynamic_cast<vb::List*>(rowList.objectPtr());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->count(), 2);
    EXPECT_EQ(call(rows->item(2), u"Text"), Variant(u"2"));
    // No match gives an empty List, not an error or Nothing.
    const Variant noneList = call(d(), u"FindElementsById", {Variant(u"nothing")});
    auto* none = dynamic_cast<vb::List*>(noneList.objectPtr());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);

    // A missing element: raised after the time-out, or Nothing when asked not to raise.
    const auto start = std::chrono::steady_clock::now();
    // With a 300 ms time-out the lookup keeps trying until the time runs out, so at least 250 ms
    // (300 less some clock slack) pass before "no such element".
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"FindElementById", {Variant(u"nothing"), Variant(300)}); }), "no such element");
    EXPECT_GE(msSince(start), 250);
    // A time-out of 0 with raise False gives Nothing at once.
    EXPECT_TRUE(call(d(), u"FindElementById", {Variant(u"nothing"), Variant(0), Variant(false)}).isNothing());

    // WaitNotElement: at once for a missing element, a time-out for a present one, and the
    // end of the wait when the element goes.
    const Variant by(newBy());
    EXPECT_NO_THROW(call(d(), u"WaitNotElement", {call(by, u"ID", {Variant(u"nothing")}), Variant(2000)}));
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"WaitNotElement", {call(by, u"ID", {Variant(u"top")}), Variant(200)}); }), "timeout");
    // The removal fires 300 ms later, well inside the 5000 ms wait, so WaitNotElement returns
    // early instead of raising.
    script(u"setTimeout(function () { document.getElementById('top').remove(); }, 300)");
    EXPECT_NO_THROW(call(d(), u"WaitNotElement", {call(by, u"ID", {Variant(u"top")}), Variant(5000)}));

    // WaitForScript: the first answer that is not false or null; a time-out raises.
    script(u"window.later = false; setTimeout(function () { window.later = 'ready'; }, 200)");
    // window.later is false at first, which WaitForScript polls past, then 'ready' after 200 ms,
    // which it returns.
    EXPECT_EQ(call(d(), u"WaitForScript", {Variant(u"return window.later"), Variant::missing(), Variant(5000)}),
              Variant(u"ready"));
    // return null never gives an answer, so the 100 ms time-out raises.
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"WaitForScript", {Variant(u"return null"), Variant::missing(), Variant(100)}); }), "timeout");
}

TEST_F(Driver, FramesAreEnteredByNameIdIndexAndElement) {
    open(page("frames.html", kFramesPage));
    // Found in the top document before any switch; it is read again below while the driver is
    // inside a frame.
    const Variant topElement = call(d(), u"FindElementById", {Variant(u"top")});
    struct Case {
        const char* name;
        Variant frame;
        const char16_t* text;
    } cases[] = {
        {"by name", Variant(u"shown"), u"shown"},
        {"by id", Variant(u"hiddenFrame"), u"hidden"},
        {"by index", Variant(1), u"shown"},
        {"by element", Variant(), u"shown"},
    };
    // Index 1 reaches "shown" because frame indexes count from 0 and the hidden frame comes first;
    // the hidden one is also entered by its id, so display: none does not stop a switch.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An Empty frame marks the element case; the iframe is looked up here, after the earlier
        // cases have gone back to the top document.
        if (c.frame.isEmpty()) c.frame = call(d(), u"FindElementById", {Variant(u"shownFrame")});
        call(d(), u"SwitchToFrame", {c.frame});
        EXPECT_EQ(script(u"return document.getElementById('inner').textContent"), Variant(c.text));
        call(d(), u"SwitchToParentFrame");
        EXPECT_EQ(script(u"return document.getElementById('top') !== null"), Variant(true));
    }
    // Empty raises and the driver stays where it was; an unknown name raises after the wait.
    call(d(), u"SwitchToFrame", {Variant(u"shown")});
    // Before this the driver is inside "shown"; the next line shows that the failed switch left it
    // there.
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"SwitchToFrame", {Variant()}); }), "no such frame");
    EXPECT_EQ(script(u"return document.getElementById('inner').textContent"), Variant(u"shown"));
    // An element of another frame is not found here (chromedriver 156 says "no such element"
    // where older ones said "stale element reference").
    const std::string otherFrame = errorOf([&] { call(topElement, u"Text"); });
    EXPECT_TRUE(otherFrame.starts_with("no such element") || otherFrame.starts_with("stale element reference"))
        << otherFrame;
    call(d(), u"SwitchToDefaultContent");
    // "nope" matches no frame: it raises after 100 ms, or gives False when the time-out is 0 and
    // raise is False.
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"SwitchToFrame", {Variant(u"nope"), Variant(100)}); }), "no such frame");
    EXPECT_EQ(call(d(), u"SwitchToFrame", {Variant(u"nope"), Variant(0), Variant(false)}), Variant(false));
}

TEST_F(Driver, WindowsAreFoundByHandleAndByName) {
    open(page("frames.html", kFramesPage));
    // The comma expression sets window.name and returns 'ok', so the ASSERT shows the script ran;
    // the name lets SwitchToWindowByName find this window later.
    const Variant first = script(u"return window.name = 'first', 'ok'");
    ASSERT_EQ(first, Variant(u"ok"));
    // The shared browser may already have windows open, so the count is checked against this
    // starting value.
    const int32_t before = vb::CLng(call(call(d(), u"Windows"), u"Count"));
    // The new window's name has non-ASCII text and double quotes, so a name that went into script
    // text without escaping would not match.
    script(u"window.open(arguments[0], '单一窗口 \"2\"')", Variant(page("late.html", kLatePage)));
    EXPECT_EQ(vb::CLng(call(call(d(), u"Windows"), u"Count")), before + 1);

    call(d(), u"SwitchToWindowByName", {Variant(u"单一窗口 \"2\"")});
    EXPECT_EQ(script(u"return window.name"), Variant(u"单一窗口 \"2\""));
    call(d(), u"SwitchToWindowByName", {Variant(u"first")});
    EXPECT_EQ(script(u"return window.name"), Variant(u"first"));

    const auto start = std::chrono::steady_clock::now();
    // An unknown name raises after about its 200 ms time-out; the 5000 ms bound checks the search
    // does not run far longer.
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"SwitchToWindowByName", {Variant(u"none"), Variant(200)}); }), "no such window");
    EXPECT_LT(msSince(start), 5000);
    EXPECT_EQ(script(u"return window.name"), Variant(u"first"));  // back where it was
    // window.open with an existing name returns that window, which is then closed, so later tests
    // in the shared browser see the earlier window count.
    script(u"window.open('', '单一窗口 \"2\"').close()");
}

TEST_F(Driver, AlertsAreReadAcceptedAndFailTheNextCommandOnce) {
    open(page("frames.html", kFramesPage));
    // The confirm opens 10 ms after ExecuteScript has returned, so SwitchToAlert has to wait for
    // it within its 2000 ms.
    script(u"setTimeout(function () { window.answer = confirm('确认 \"ok\"?'); }, 10)");
    const Variant alert = call(d(), u"SwitchToAlert", {Variant(2000)});
    EXPECT_EQ(call(alert, u"Text"), Variant(u"确认 \"ok\"?"));
    // Accepting makes confirm return true, which the page stores in window.answer.
    call(alert, u"Accept");
    EXPECT_EQ(script(u"return window.answer"), Variant(true));

    // With no alert open: Nothing when raise is False, "no such alert" otherwise.
    EXPECT_TRUE(call(d(), u"SwitchToAlert", {Variant(100), Variant(false)}).isNothing());
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"SwitchToAlert", {Variant(100)}); }), "no such alert");

    // The 200 ms sleep lets the alert open before the next command; that command fails and the
    // alert is dismissed, so the following script returns 1.
    script(u"setTimeout(function () { alert('x'); }, 10)");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_PRED2(startsWith, errorOf([&] { script(u"return 1"); }), "unexpected alert open");
    EXPECT_EQ(script(u"return 1"), Variant(1));
}

TEST_F(Driver, CookiesAreDeletedByName) {
    open(page("frames.html", kFramesPage));
    // path=/ makes both cookies apply to the whole host.
    script(u"document.cookie = 'a=1; path=/'; document.cookie = 'b=2; path=/'");
    const Variant manage = call(d(), u"Manage");
    call(call(manage, u"Cookies", {Variant(u"a")}), u"Delete");
    // Deleting a cookie that was never set raises nothing.
    call(call(manage, u"Cookies", {Variant(u"never set")}), u"Delete");  // passed over
    EXPECT_EQ(script(u"return document.cookie"), Variant(u"b=2"));
    // Without a name, Cookies gives a List of the page's cookies; only b is left.
    const Variant allList = call(manage, u"Cookies");
    auto* all = dynamic_cast<vb::List*>(allList.objectPtr());
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->count(), 1);
    EXPECT_EQ(call(all->item(1), u"Name"), Variant(u"b"));
}

TEST_F(Driver, AShortLoadTimeOutStillLetsThePageArrive) {
    // A page whose script comes after 2 s: the document stays "loading" until then. Each
    // page has a script of its own, so that no cached copy completes it early.
    setControl(R"({"delay_ms": {"/a.js": 2000, "a.js": 2000, "/b.js": 2000, "b.js": 2000}})");
    // The script is stored under its own name and loaded in the page's head, so readyState stays
    // "loading" until the delayed file arrives.
    const auto slowPage = [&](const char* name, const char* js) {
        page(js, "document.title = 'late';");
        return page(name, std::string("<!doctype html><html><head><title>early</title><script src='") + js +
                              "'></script></head><body>slow</body></html>");
    };
    auto start = std::chrono::steady_clock::now();
    // With a 200 ms time-out and raise False, Get gives False; the bound under 1800 ms shows it
    // did not wait for the 2 s script.
    EXPECT_EQ(call(d(), u"Get", {Variant(slowPage("a.html", "a.js")), Variant(200), Variant(false)}), Variant(false));
    EXPECT_LT(msSince(start), 1800);
    // The load goes on after Get gives up: the poll sees readyState "complete" with the title the
    // late script set.
    EXPECT_EQ(call(d(), u"WaitForScript", {Variant(u"return document.readyState == 'complete' && document.title"),
                                           Variant::missing(), Variant(10000)}),
              Variant(u"late"));
    // Raised when asked; a quick page is there at once.
    EXPECT_PRED2(startsWith, errorOf([&] { call(d(), u"Get", {Variant(slowPage("b.html", "b.js")), Variant(100)}); }),
                 "timeout");
    // A quick page completes within the 5000 ms, so Get gives True.
    EXPECT_EQ(call(d(), u"Get", {Variant(page("frames.html", kFramesPage)), Variant(5000)}), Variant(true));
    EXPECT_EQ(call(d(), u"Title"), Variant(u"frames 框架"));
    // Clears the delays set at the start of the test.
    setControl("{}");
}

TEST_F(Driver, WindowSizeMakesThePageReportItself) {
    open(page("frames.html", kFramesPage));
    const Variant window = call(d(), u"Window");
    // Width comes before height; outerWidth 500 shows the width reached the browser window.
    call(window, u"SetSize", {Variant(500), Variant(400)});
    EXPECT_EQ(script(u"return window.outerWidth"), Variant(500));
    call(window, u"Maximize");
    EXPECT_EQ(script(u"return document.visibilityState"), Variant(u"visible"));
}

// ---- sessions: start, attach, release ------------------------------------------------------

TEST(DriverSession, AttachesToAListeningBrowserAndLeavesItRunning) {
    // A separate browser with its own driver, whose debugger address the new driver attaches to.
    testing::HostBrowser host;
    ASSERT_TRUE(host.started()) << host.failure();
    // A data: URL whose percent-encoded title gives the host's tab a title to look for.
    call(host.driver(), u"Get", {Variant(u"data:text/html;charset=utf-8,<title>host%20%E9%A1%B5</title>host")});
    ASSERT_EQ(call(host.driver(), u"Title"), Variant(u"host 页"));
    uint16_t service = 0;
    {
        // d lives only in this block; its release at the closing brace is what the checks after it
        // test.
        Variant d = testing::newTestDriver();
        call(d, u"SetCapability", {Variant(u"debuggerAddress"), Variant(host.address())});
        const auto start = std::chrono::steady_clock::now();
        // Start attaches, since debuggerAddress is set; the time taken is printed, not asserted.
        call(d, u"Start", {Variant(u"chrome")});
        std::cout << "[ info ] attach took " << msSince(start) << " ms\n";
        service = driverServicePort(*d.object());
        EXPECT_NE(service, 0);
        EXPECT_TRUE(platform::loopbackPortAccepts(service, 1000));

        // Window handles are the DevTools list's target ids: the host's tab is found by its
        // title there and switched to by its id.
        // The list follows a title change a moment later.
        platform::HttpClient http;
        platform::HttpRequest list;
        // The DevTools list is read from the host browser's own port, not from chromedriver.
        list.url = u"http://127.0.0.1:" + vb::fromUtf8(std::to_string(host.port())) + u"/json/list";
        Variant hostTab;
        std::string lastList;
        // Up to 50 tries, 100 ms apart, until a target titled "host 页" appears; lastList keeps the
        // last reply for the failure message.
        for (int attempt = 0; attempt < 50 && !hostTab.isString(); ++attempt) {
            const platform::HttpReply reply = http.send(list);
            ASSERT_TRUE(reply.succeeded());
            lastList = reply.body;
            const Variant targets = JsonReadText(reply.text());
            // Count and Item are called late-bound on the parsed JSON; items are 1-based.
            for (int32_t i = 1; i <= vb::CLng(vb::callByName(targets, u"Count", vb::CallKind::Get, {})); ++i) {
                const Variant t = vb::callByName(targets, u"Item", vb::CallKind::Get, {Variant(i)});
                if (vb::CStr(vb::callByName(t, u"Item", vb::CallKind::Get, {Variant(u"title")})) == u"host 页")
                    hostTab = vb::callByName(t, u"Item", vb::CallKind::Get, {Variant(u"id")});
            }
            if (!hostTab.isString()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(hostTab.isString()) << lastList;
        // The target id is given as the window handle.
        call(d, u"SwitchToWindowByName", {hostTab});
        EXPECT_EQ(call(d, u"Title"), Variant(u"host 页"));
    }
    // Released: chromedriver is gone, the attached browser stays.
    EXPECT_FALSE(platform::loopbackPortAccepts(service, 500));
    // The attached browser's port still accepts, and its own driver still reads the title.
    EXPECT_TRUE(platform::loopbackPortAccepts(host.port(), 1000));
    EXPECT_EQ(call(host.driver(), u"Title"), Variant(u"host 页"));
}

TEST(DriverSession, AClosedDebuggerPortFailsWithinTheAttachWait) {
    ASSERT_EQ(testing::browserMissing(), "");
    // A port that is free and that nothing listens on, so the attach wait can only run out.
    const auto port = platform::pickFreeLoopbackPort();
    ASSERT_TRUE(port);
    // 2000 is the attach wait, which the bounds below bracket: at least 1900 ms and under 3500 ms.
    Variant d = testing::newTestDriver(2000);
    call(d, u"SetCapability", {Variant(u"debuggerAddress"), Variant(u"127.0.0.1:" + vb::fromUtf8(std::to_string(*port)))});
    const auto start = std::chrono::steady_clock::now();
    const std::string error = errorOf([&] { call(d, u"Start"); });
    const long long took = msSince(start);
    EXPECT_TRUE(error.starts_with("session not created")) << error;
    // The error names the port it tried.
    EXPECT_NE(error.find(std::to_string(*port)), std::string::npos);
    EXPECT_GE(took, 1900);
    EXPECT_LT(took, 3500);
    EXPECT_EQ(driverServicePort(*d.object()), 0);  // no chromedriver was left running
    // A failed Start leaves no session, so a later command raises "invalid session id".
    EXPECT_PRED2(startsWith, errorOf([&] { call(d, u"Title"); }), "invalid session id");
}

TEST(DriverSession, ANonBrowserOnTheDebuggerPortFailsTheStart) {
    ASSERT_EQ(testing::browserMissing(), "");
    platform::LoopbackListener silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen());
    Variant d = testing::newTestDriver(2000);
    // The listener accepts but never answers, so the attach wait passes and the failure comes from
    // opening the session.
    call(d, u"SetCapability", {Variant(u"debuggerAddress"), Variant(u"127.0.0.1:" + vb::fromUtf8(std::to_string(silent.port())))});
    const auto start = std::chrono::steady_clock::now();
    const std::string error = errorOf([&] { call(d, u"Start"); });
    EXPECT_TRUE(error.starts_with("session not created")) << error;
    // The wide bound only checks that Start ends.
    EXPECT_LT(msSince(start), 90000);
    EXPECT_EQ(driverServicePort(*d.object()), 0);
}

TEST(DriverSession, ReleaseClosesALaunchedBrowserAndItsDriver) {
    ASSERT_EQ(testing::browserMissing(), "");
    // The launched browser gets this debugging port through browserSwitches, so the test can tell
    // when that browser has closed.
    const auto debugPort = platform::pickFreeLoopbackPort();
    ASSERT_TRUE(debugPort);
    auto options = testing::testDriverOptions();
    options->browserSwitches.push_back(u"--remote-debugging-port=" + vb::fromUtf8(std::to_string(*debugPort)));
    uint16_t service = 0;
    {
        Variant d(newChromeDriver(options));
        call(d, u"Start");
        EXPECT_FALSE(driverSessionId(*d.object()).empty());
        service = driverServicePort(*d.object());
        EXPECT_TRUE(platform::loopbackPortAccepts(*debugPort, 1000));
        // An element keeps the session alive after the driver's variable goes.
        Variant body = call(d, u"ExecuteScript", {Variant(u"return document.documentElement")});
        // With d cleared, body is the only holder of the driver, and TagName still answers.
        d = Variant();
        EXPECT_EQ(call(body, u"TagName"), Variant(u"html"));
    }
    // Once body is gone too, chromedriver's port stops accepting.
    EXPECT_FALSE(platform::loopbackPortAccepts(service, 500));
    bool closed = false;
    // The launched browser may close a moment later, so its port is polled up to 50 times.
    for (int i = 0; i < 50 && !closed; ++i) {
        closed = !platform::loopbackPortAccepts(*debugPort, 200);
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(closed) << "the launched browser still listens";
}

TEST(DriverSession, BothSpellingsOfTheClassReachOurDriver) {
    registerDriverClasses(*testing::testDriverOptions());
    // The lowercase spelling checks that the registered name is matched without regard to case.
    for (const char16_t* progId : {u"Selenium.ChromeDriver", u"selenium.chromedriver"}) {
        const Variant d = platform::createObject(progId);
        EXPECT_EQ(vb::TypeName(d), u"ChromeDriver");
    }
    EXPECT_EQ(vb::TypeName(platform::createObject(u"Selenium.By")), u"By");
    // Unregisters both names, so the factories do not outlive this test.
    platform::unregisterFactory(u"Selenium.ChromeDriver");
    platform::unregisterFactory(u"Selenium.By");
}

}  // namespace
}  // namespace qm::webdriver
