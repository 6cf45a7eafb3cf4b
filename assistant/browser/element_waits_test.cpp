// The element wait, and the engine called while no driver is held, on the session's test
// world: a listening Chrome that the session attaches `cd` to, showing the test pages.
#include <gtest/gtest.h>

#include <chrono>

#include "assistant/browser/cd.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"
#include "assistant/browser/testing/session_world.h"

namespace qm {
namespace {

using testing::secondsOf;
using vb::Variant;
using webdriver::testing::call;

class Waits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.failure(), "");
        ASSERT_TRUE(pages.failure().empty()) << pages.failure();
        ASSERT_TRUE(world.startListeningChrome()) << world.browsers->failure();
        vb::String any = u"仅cd有效";
        ASSERT_TRUE(myHTMLBrowser().get_cd有效(any, 2, world.address()));
    }
    void open(vb::StringView page) {
        call(cd(), u"SwitchToDefaultContent");
        call(cd(), u"Get", {Variant(pages.url(page))});
    }
    Variant frameEval(vb::StringView code) {
        return call(cd(), u"ExecuteScript",
                    {Variant(u"return document.getElementById('shownFrame').contentWindow.eval(arguments[0])"), Variant(code)});
    }
    bool wait(vb::StringView selector, int16_t second, int16_t context, int16_t presence, int32_t kind = 1) {
        return myHTMLBrowser().wait元素存在(selector, second, context, presence, kind, u"", 1);
    }
    vb::String url(vb::StringView page) { return pages.url(page); }

    testing::SessionWorld world;
    testing::PageWorld pages{false};
};

TEST_F(Waits, PresenceAbsenceAndTheDriversScriptWait) {
    open(u"top.html?f=form.html");
    struct Case {
        const char16_t* before;  // the frame's own script first
        const char16_t* selector;
        int16_t second, context, presence;
        int32_t kind;
        bool want;
        double atLeast, atMost;
    } cases[] = {
        {u"0", u"#addr", 5, 1, 1, 1, true, 0, 1.5},                           // there already: one round
        {u"0", u"#topField", 5, 2, 1, 1, true, 0, 1.5},
        {u"addLater(300, '<b id=late1></b>')", u"#late1", 5, 1, 1, 1, true, 0.25, 2.5},
        {u"later(300, function(){ $('#addr').remove() })", u"#addr", 5, 1, 2, 1, true, 0.25, 2.5},
        // An element that stays: the 1-s absence wait answers false after about a second.
        {u"0", u"#name", 1, 1, 2, 1, false, 0.9, 3.0},
        {u"0", u"#nowhere", 1, 1, 1, 1, false, 0.9, 3.0},
        {u"0", u"#name", 5, 1, 1, 3, false, 0.04, 1.0},                       // no such kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.selector) << " presence " << c.presence << " kind " << c.kind);
        frameEval(c.before);
        bool got = !c.want;
        const double took = secondsOf([&] { got = wait(c.selector, c.second, c.context, c.presence, c.kind); });
        EXPECT_EQ(got, c.want);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.atMost);
    }

    // A page whose count fails (no visible frame): an absence wait succeeds at once.
    open(u"layer.html");
    EXPECT_TRUE(wait(u"#anything", 5, 1, 2));

    // Kind 2 waits through the driver for the card-PIN field, whatever the selector.
    open(u"anomalies.html");
    call(cd(), u"ExecuteScript", {Variant(u"setTimeout(function () { document.getElementById('page').innerHTML = "
                                          u"'<input id=password type=password>' }, 300)")});
    double took = secondsOf([&] { EXPECT_TRUE(wait(u"#unused", 3, 1, 1, 2)); });
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 2.5);
    open(u"anomalies.html");
    took = secondsOf([&] { EXPECT_FALSE(wait(u"#unused", 1, 1, 1, 2)); });
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 3.0);
}

TEST_F(Waits, AnEngineCallWithoutADriverAttachesOneAndUsesTheDom) {
    open(u"top.html?f=form.html");
    cd() = Variant::nothing();
    vb::String selector = u"input.box", text;
    int16_t index = 0, dialect = 1;
    const Variant count = myHTMLBrowser().jQ_a等元素操作(selector, kNoContains, index, 1, 1, kNoCo, kNoCo2, u"", text,
                                                       0.3f, u"", 0, false, dialect);
    EXPECT_EQ(count, Variant(int16_t(2)));
    EXPECT_EQ(dialect, 2);
    EXPECT_TRUE(cd().isObject() && !cd().isNothing());
}

TEST_F(Waits, TheQueryPageProbe) {
    open(u"top.html?f=form.html");
    Variant ocd = Variant::nothing();
    EXPECT_EQ(myHTMLBrowser().is报关数据查询基本or高级界面(ocd), Variant(u"基本查询"));
    EXPECT_TRUE(ocd.isObject() && !ocd.isNothing());
    frameEval(u"document.getElementById('decQuery').setAttribute('queryPage', 'cusAdvancedQuery')");
    EXPECT_EQ(myHTMLBrowser().is报关数据查询基本or高级界面(ocd), Variant(u"高级查询"));
    frameEval(u"document.getElementById('decQuery').setAttribute('queryPage', 'other')");
    EXPECT_EQ(myHTMLBrowser().is报关数据查询基本or高级界面(ocd), Variant());
    open(u"layer.html");
    EXPECT_EQ(myHTMLBrowser().is报关数据查询基本or高级界面(ocd), Variant());
}

// The dictionary's section 14 is the query form the page shows; a page without the query
// marker, or no readable page, gives the basic form.
TEST_F(Waits, TheQueryFormSectionFollowsThePage) {
    struct Case {
        const char16_t* page;
        const char16_t* queryPage;  // the marker's attribute set first (nullptr: as served)
        const char16_t* billNo;
    } cases[] = {
        {u"top.html?f=form.html", nullptr, u"billNo1"},
        {u"top.html?f=form.html", u"cusAdvancedQuery", u"billNo2"},
        {u"top.html?f=form.html", u"other", u"billNo1"},
        {u"layer.html", nullptr, u"billNo1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.page) << " " << (c.queryPage ? vb::toUtf8(c.queryPage) : ""));
        open(c.page);
        if (c.queryPage)
            frameEval(u"document.getElementById('decQuery').setAttribute('queryPage', '" + vb::String(c.queryPage) + u"')");
        const Variant dict = myClassBrowser().create_dict_单一各版块中文名称及id(14, 1);
        auto item = [&](const char16_t* key) { return vb::callByName(dict, u"Item", vb::CallKind::Get, {Variant(key)}); };
        EXPECT_EQ(item(u"提运单号"), Variant(c.billNo));
        EXPECT_EQ(item(u"id"), Variant(u"dec_query_form"));
    }
}

// A new tab is not waited for while the page under the driver shows the lapsed-login
// picture: the engine counts "#pic" at the top.
TEST_F(Waits, ANewTabOverTheLapsedLoginPicture) {
    open(u"anomalies.html?a=pic");
    vb::String address = url(u"top.html?f=form.html");
    EXPECT_FALSE(myHTMLBrowser().set新开浏览器标签(address, 1, 1));
    call(cd(), u"SwitchToDefaultContent");
    open(u"anomalies.html");
    EXPECT_EQ(loginPictureCount(), 0);
    open(u"anomalies.html?a=pic");
    EXPECT_EQ(loginPictureCount(), 1);
}

}  // namespace
}  // namespace qm
