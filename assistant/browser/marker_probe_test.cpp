// The marker probe on a real page: a top document with a hidden and a visible iframe.
#include <gtest/gtest.h>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "lib/webdriver/testing/page_fixture.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;
using webdriver::testing::call;

class MarkerProbe : public webdriver::testing::PageFixtureSuite {
protected:
    void SetUp() override {
        PageFixtureSuite::SetUp();
        pages().freshHost();
        pages().put(u"hidden.html", "<!doctype html><body><p id=\"h\">hidden</p></body>");
        pages().put(u"visible.html",
                    "<!doctype html><body><p id=\"v\" class=\"x\">visible</p>"
                    "<input id=\"c\" type=\"checkbox\" checked></body>");
        const vb::String top = pages().put(u"top.html",
                                           "<!doctype html><body><p id=\"top1\">top</p>"
                                           "<iframe src=\"hidden.html\" style=\"display: none;\"></iframe>"
                                           "<iframe src=\"visible.html\"></iframe></body>");
        cd() = driver();
        call(cd(), u"Get", {Variant(top)});
        ASSERT_EQ(call(cd(), u"WaitForScript",
                       {Variant(u"return window.frames.length == 2 && "
                                u"window.frames[1].document.readyState == 'complete' && "
                                u"!!window.frames[1].document.getElementById('v')"),
                        Variant::missing(), Variant(5000)}),
                  Variant(true));
    }
    void TearDown() override { cd() = Variant::nothing(); }
};

// In order: each case starts in the frame the one before it left.
TEST_F(MarkerProbe, WhereAndWhat) {
    struct Case {
        const char16_t* marker;
        bool present;
    } cases[] = {
        {u"", true},
        {u"i(o):#id", true},
        {u"i:#v", true},
        {u"x:#v", true},  // another "where" stays in the visible iframe
        {u"x:#top1", false},
        {u"o:#top1", true},
        {u"x:#top1", true},  // and now in the top document
        {u"o:#v", false},
        {u"i:#h", false},  // the hidden iframe is not the one looked in
        {u"I:#top1", false},  // "where" keeps its case: the driver stays in the visible iframe
        // The selector is all that follows the first ":".
        {u"i:input:checked", true},
        {u"i:#v:not(.x)", false},
        {u"i:p.x", true},
        // No selector, or not a selector, or no ":".
        {u"#top1", false},
        {u"o:", false},
        {u"o:#bad[", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.marker));
        EXPECT_EQ(myHTMLBrowser().is_辅助元素(c.marker), c.present);
    }
}

TEST_F(MarkerProbe, WithoutADriverOnlyTheEmptyMarkerIsPresent) {
    cd() = Variant::nothing();
    EXPECT_TRUE(myHTMLBrowser().is_辅助元素(u""));
    EXPECT_TRUE(myHTMLBrowser().is_辅助元素(u"i(o):#id"));
    EXPECT_FALSE(myHTMLBrowser().is_辅助元素(u"o:#top1"));
    EXPECT_FALSE(myHTMLBrowser().is_辅助元素(u"i:#v"));
}

}  // namespace
}  // namespace qm
