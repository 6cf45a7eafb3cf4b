// The marker probe on a real page: a top document with a hidden and a visible iframe.
#include <gtest/gtest.h>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/webdriver/testing/browser_world.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;
using webdriver::testing::call;

class MarkerProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string missing = webdriver::testing::browserMissing();
        if (!missing.empty()) {
            failure_ = new std::string(missing);
            return;
        }
        driver_ = new Variant(webdriver::testing::newTestDriver());
        try {
            call(*driver_, u"Start", {Variant(u"chrome")});
        } catch (const vb::Error& e) {
            failure_ = new std::string("the driver did not start: " + vb::toUtf8(e.description()));
        }
    }
    static void TearDownTestSuite() {
        delete driver_;
        driver_ = nullptr;
        delete failure_;
        failure_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(failure_, nullptr) << *failure_;
        ASSERT_TRUE(fixture_.available()) << "no local web server (QM_HTTP_FIXTURE): run the test through ctest";
        const String host = net::testing::HttpFixture::uniqueDomain();
        fixture_.putObject(host, u"top.html",
                           "<!doctype html><body><p id=\"top1\">top</p>"
                           "<iframe src=\"hidden.html\" style=\"display: none;\"></iframe>"
                           "<iframe src=\"visible.html\"></iframe></body>");
        fixture_.putObject(host, u"hidden.html", "<!doctype html><body><p id=\"h\">hidden</p></body>");
        fixture_.putObject(host, u"visible.html",
                           "<!doctype html><body><p id=\"v\" class=\"x\">visible</p>"
                           "<input id=\"c\" type=\"checkbox\" checked></body>");
        cd() = *driver_;
        call(cd(), u"Get", {Variant(u"http://127.0.0.1:" + vb::fromUtf8(std::to_string(fixture_.port())) + u"/" +
                                    host + u"/top.html")});
        ASSERT_EQ(call(cd(), u"WaitForScript",
                       {Variant(u"return window.frames.length == 2 && "
                                u"window.frames[1].document.readyState == 'complete' && "
                                u"!!window.frames[1].document.getElementById('v')"),
                        Variant::missing(), Variant(5000)}),
                  Variant(true));
    }
    void TearDown() override { cd() = Variant::nothing(); }

    static Variant* driver_;
    static std::string* failure_;
    net::testing::HttpFixture fixture_;
};
Variant* MarkerProbe::driver_ = nullptr;
std::string* MarkerProbe::failure_ = nullptr;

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
