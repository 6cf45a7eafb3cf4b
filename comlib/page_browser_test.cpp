// The page members with our browser driver in `cd`, on headless Chromium (the browser test
// world): pages served by the local web server with Debian's jQuery.
#include <gtest/gtest.h>

#include <chrono>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/webdriver/testing/browser_world.h"
#include "lib/webdriver/testing/page_fixture.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/list.h"
#include "runtime/text.h"

namespace qm {
namespace {

using testing::call;
using vb::String;
using vb::Variant;

// The desk: a module frame hidden by its style and the shown one, links with and without
// text (each click is noted in `clicked`), an empty field.
const char kDesk[] = R"(<!doctype html><html><head><meta charset="utf-8"><script src="jquery.min.js"></script></head><body>
<script>var clicked = [];</script>
<iframe id="hiddenFrame" name="hidden" style="display: none;" src="module.html?hidden"></iframe>
<iframe id="shownFrame" name="shown" src="module.html"></iframe>
<a id="a1" href="#" title="it's" onclick="clicked.push(this.id); return false;">报关单</a>
<a id="a2" href="#" title="it's" onclick="clicked.push(this.id); return false;">报关单录入</a>
<a id="a3" href="#" title="it's" onclick="clicked.push(this.id); return false;"></a>
<input id="empty" value=""><input class="v" value="甲"><input class="v" value="">
</body></html>)";

// The module a frame shows: the declaration's fields, one that takes what is set and one
// whose handler keeps rewriting it.
const char kModule[] = R"(<!doctype html><html><head><meta charset="utf-8"><script src="jquery.min.js"></script></head><body>
<input id="cusCiqNo" value="I20240001"><input id="entryId" value="531620240000001"><input id="billNo" value="">
<input id="gName" value=""><input id="upper" value="">
<script>(function () {
  var e = document.getElementById('upper'), v = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
  Object.defineProperty(e, 'value', {get: function () { return v.get.call(this); },
                                     set: function (x) { v.set.call(this, String(x).toUpperCase()); }});
})();</script>
</body></html>)";

// Frames none of whose styles hide them: the first is hidden by other means. No jQuery.
const char kWalk[] = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<iframe id="invisible" style="visibility: hidden" src="module.html?invisible"></iframe>
<iframe id="second" src="module.html?second"></iframe>
</body></html>)";

class PageBrowser : public webdriver::testing::PageFixtureSuite {
protected:
    void SetUp() override {
        PageFixtureSuite::SetUp();
        if (HasFatalFailure()) return;
        pages().freshHost();
        pages().put(u"desk.html", kDesk);
        pages().put(u"module.html", kModule);
        pages().put(u"walk.html", kWalk);
        pages().serveJQuery();
        o_->cd = driver();
    }

    // Loads a page at the top and waits for its frames' jQuery.
    void open(const char16_t* page) {
        pages().open(page);
        d(u"WaitForScript", {Variant(u"try { var f = document.querySelectorAll('iframe'); for (var i = 0; i < f.length; i++) "
                                     u"if (!f[i].contentWindow.document.getElementById('upper')) return false; return true; "
                                     u"} catch (e) { return false; }"),
                             Variant::missing(), Variant(10000)});
    }
    Variant d(const char16_t* member, std::initializer_list<Variant> args = {}) {
        return webdriver::testing::call(driver(), member, args);
    }
    Variant js(const String& script) { return d(u"ExecuteScript", {Variant(script)}); }
    // Where the driver is: the page's address ("…/desk.html", "…/module.html?second").
    String where() { return vb::CStr(js(u"return location.href")); }

    MyDllRef o_ = MyDll::create();
};

TEST_F(PageBrowser, ElementListsOfAnApostropheSelectorAreReadAndClicked) {
    open(u"desk.html");
    const Variant css(u"a[title=\"it's\"]");
    auto elems = [&](int16_t mode, int16_t num = 1, const char16_t* text = u"", int16_t match = 1) {
        return call(*o_, u"getElesCss", {css, Variant(mode), Variant(int16_t(0)), Variant(num), Variant(text), Variant(match)});
    };
    const Variant texts = elems(2);
    ASSERT_TRUE(texts.isArray());
    EXPECT_EQ(vb::Join(texts.array(), u"|"), u"报关单|报关单录入|");  // a link without text gives ""
    const Variant values = call(*o_, u"getElesCss", {Variant(u"input.v, #empty"), Variant(int16_t(2))});
    ASSERT_TRUE(values.isArray());
    EXPECT_EQ(vb::Join(values.array(), u"|"), u"|甲|");
    EXPECT_EQ(elems(5, 1, u"报关单", 2), Variant(u"2"));

    const Variant list = elems(1);
    auto* l = dynamic_cast<vb::List*>(list.objectPtr());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count(), 3);

    elems(3, 3);
    elems(4, 1, u"录入", 2);
    elems(4, 1, u"录入", 1);  // no exact match
    EXPECT_EQ(vb::CStr(js(u"return clicked.join(',')")), u"a3,a2");

    EXPECT_TRUE(call(*o_, u"getEleCss", {css, Variant(int16_t(1))}).isObject());
    EXPECT_EQ(call(*o_, u"getEleCss", {css, Variant(int16_t(2))}), Variant(u"报关单"));
    EXPECT_EQ(call(*o_, u"getEleCss", {Variant(u"input.v"), Variant(int16_t(2))}), Variant(u"甲"));
    EXPECT_EQ(call(*o_, u"getEleCss", {Variant(u"#empty"), Variant(int16_t(2))}), Variant(u""));
    EXPECT_TRUE(call(*o_, u"getEleCss", {Variant(u"#none"), Variant(int16_t(2))}).isEmpty());
}

TEST_F(PageBrowser, CallerTextNeverRunsAsScript) {
    open(u"desk.html");
    // Spliced into a script either would run; as arguments they are a bad selector and a
    // text, and nothing runs.
    const Variant breakout(u"a'); window.pwned = 1; ('");
    EXPECT_TRUE(call(*o_, u"getElesCss", {breakout, Variant(int16_t(2))}).isEmpty());
    EXPECT_TRUE(call(*o_, u"getElesCss", {breakout, Variant(int16_t(3))}).isEmpty());
    EXPECT_TRUE(call(*o_, u"getEleCss", {breakout, Variant(int16_t(2))}).isEmpty());
    // Markup, also after blanks and before text, as jQuery reads it: read, and set (which
    // then waits out its confirmation on nothing).
    const Variant markup(u" <img src='x:' onerror='window.pwned = 3'>.");
    EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {Variant(u"<img src='x:' onerror='window.pwned = 2'>"), Variant(u"")})
                    .isEmpty());
    EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {markup, Variant(u"")}).isEmpty());
    EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {markup, Variant(u"x")}).isEmpty());
    d(u"Wait", {Variant(300)});  // an image's error handler runs after a moment
    EXPECT_EQ(js(u"return typeof window.pwned"), Variant(u"undefined"));
}

TEST_F(PageBrowser, TheFrameMemberEntersTheShownModule) {
    open(u"desk.html");
    // One frame without the hiding style: entered, wherever the driver was.
    EXPECT_TRUE(call(*o_, u"进入当前显示框架模块", {Variant(u"")}).isEmpty());
    EXPECT_TRUE(where().ends_with(u"/module.html")) << vb::toUtf8(where());
    EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(int16_t(1))}), Variant(u"I"));
    EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(int16_t(3))}), Variant(u"531620240000001"));
    EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(int16_t(4))}), Variant(u""));
    EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(int16_t(9))}), Variant(u""));

    // By name, from inside the other frame: up to the parent first.
    call(*o_, u"进入当前显示框架模块", {Variant(u"hidden")});
    EXPECT_TRUE(where().ends_with(u"/module.html?hidden")) << vb::toUtf8(where());

    // No jQuery, two frames: the first the browser shows.
    open(u"walk.html");
    call(*o_, u"进入当前显示框架模块", {Variant(u"")});
    EXPECT_TRUE(where().ends_with(u"/module.html?second")) << vb::toUtf8(where());
}

TEST_F(PageBrowser, AValueIsSetWithConfirmationAndARewrittenFieldEndsEmpty) {
    open(u"desk.html");
    call(*o_, u"进入当前显示框架模块", {Variant(u"shown")});
    const String taken = u"棉制'T恤 \"A\" \\";
    EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {Variant(u"#gName"), Variant(taken)}).isEmpty());
    EXPECT_EQ(call(*o_, u"jQ直接val处理框架内元素", {Variant(u"#gName"), Variant(u"")}), Variant(taken));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {Variant(u"#upper"), Variant(u"abc")}).isEmpty());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(seconds, 4.0);
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(vb::CStr(js(u"return document.getElementById('upper').value")), u"");
}

}  // namespace
}  // namespace qm
