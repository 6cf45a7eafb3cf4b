// Layer dialogs, the page-anomaly recovery and alerts on real pages (page_test_support.h).
#include <gtest/gtest.h>

#include <chrono>

#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/webdriver/testing/single_window_fixture.h"

namespace qm {
namespace {

using testing::secondsOf;
using vb::Variant;

// A PIN of the tests' own: what the recovery types is compared with it, never printed.
constexpr char16_t kTestPin[] = u"test-pin-9";

class Dialogs : public testing::PageSuite {
protected:
    static Variant dialog(vb::StringView name, int16_t operation, int16_t wait, vb::StringView text = u"") {
        Variant ocd = Variant::nothing();
        return myHTMLBrowser().set当前layer_dialog综合处理(name, operation, wait, text, 1, ocd);
    }
    static int32_t dialogs() {
        return vb::CLng(w().frameEval(u"document.querySelectorAll('[id*=\"layui-layer\"][type=\"dialog\"]').length"));
    }
};

TEST_F(Dialogs, WaitsClicksClosesAndReads) {
    w().open(u"top.html?f=layer.html");
    struct Case {
        const char16_t* before;  // the frame's own script first
        int16_t operation;
        int16_t wait;
        const char16_t* name;
        const char16_t* text;
        Variant want;
        int32_t left;  // dialogs afterwards
    } cases[] = {
        {u"openAfterLook('t1', 'c1')", 1, 3, u"", u"", Variant(u"True"), 1},
        {u"openAfterLook('t2', 'c2')", 1, 3, u"", u"", Variant(u"True"), 2},     // from 1 to 2
        {u"closeFirstAfterLook()", 11, 3, u"", u"", Variant(u"True"), 1},
        {u"0", 11, 0, u"", u"", Variant(u"False"), 1},                            // one test, no change
        {u"0", 4, 0, u"", u"", Variant(u"layui-layer2"), 1},
        {u"0", 5, 0, u"", u"", Variant(u"t2"), 1},
        {u"0", 6, 0, u"", u"", Variant(u"c2"), 1},
        {u"retitleAfter(200, 'content', 'now 验证签失败 here')", 7, 3, u"", u"验证签失败", Variant(u"True"), 1},
        {u"retitleAfter(200, 'title', 'T\"it\\'s')", 8, 3, u"", u"it's", Variant(u"True"), 1},
        {u"0", 8, 0, u"", u"nothing", Variant(u"False"), 1},
        {u"0", 8, 0, u"", u"", Variant(u"True"), 1},                              // "" is in every text
        {u"layer.closeAll('dialog'); layer.open('a', 'b', ['say \"hi\" it\\'s', 'no'])", 2, 3, u"say \"hi\" it's", u"", Variant(u"True"), 0},
        {u"layer.open('a', 'b'); layer.open('c', 'd')", 3, 0, u"", u"", Variant(u"True"), 0},
        {u"0", 9, 0, u"", u"", Variant(u""), 0},
        {u"0", 10, 0, u"", u"", Variant(u""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.operation << " after " << vb::toUtf8(c.before));
        w().frameEval(c.before);
        EXPECT_EQ(dialog(c.name, c.operation, c.wait, c.text), c.want);
        EXPECT_EQ(dialogs(), c.left);
    }
    // The links clicked were the ones holding the name, in each dialog that has one.
    EXPECT_EQ(vb::CStr(w().frameEval(u"window.pressed")), u"say \"hi\" it's");

    // Operation 2 clicks "确定" in every open dialog.
    w().frameEval(u"window.pressed = ''; layer.open('x', 'y'); layer.open('z', 'w')");
    EXPECT_EQ(dialog(u"确定", 2, 2), Variant(u"True"));
    EXPECT_EQ(w().frameEval(u"window.pressed"), Variant(u"确定确定"));

    // A wait that never sees its condition ends at its deadline.
    w().frameEval(u"layer.open('x', 'y')");
    double took = secondsOf([&] { EXPECT_EQ(dialog(u"", 7, 1, u"never"), Variant(u"False")); });
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 3.0);
}

TEST_F(Dialogs, RecoveryOfEachAnomaly) {
    webdriver::testing::FixtureSingleWindowHost singleWindow;  // 127.0.0.1 is a single-window host
    MyHTMLBrowser& html = myHTMLBrowser();
    auto recover = [&] { return html.jQ_页面加载异常判断处理(1, kTestPin, 0.1f); };

    w().open(u"top.html?f=form.html");
    EXPECT_FALSE(recover());
    w().open(u"layer.html");  // no visible frame: nothing to probe
    EXPECT_FALSE(recover());

    w().open(u"top.html?f=anomalies.html%3Fa%3Derror");
    EXPECT_TRUE(recover());

    // The blocking page: the cookie set that the active workbook's name chooses is deleted;
    // without a host (no name) the processing-trade pages' pair.
    struct Blocked {
        const char16_t* workbook;  // nullptr: no spreadsheet host
        const char* left;
    } blocked[] = {
        {nullptr, "WvY7XhIMu0fGS keep"},
        {u"法规查询2024.xlsm", "CKvDhNH2GZibS CKvDhNH2GZibT keep"},
        {u"PERSONAL.XLSB", "CKvDhNH2GZibT keep"},
        {u"报关单.xlsx", "CKvDhNH2GZibS CKvDhNH2GZibT WvY7XhIMu0fGS keep"},
    };
    for (const Blocked& b : blocked) {
        SCOPED_TRACE(vb::toUtf8(b.workbook ? b.workbook : u"no host"));
        xlApp = Variant::nothing();
        if (b.workbook) {
            testing::FakeHostRef host = testing::FakeHost::excel();
            host->activeWorkbook = Variant(host->addWorkbook(b.workbook));
            xlApp = Variant(host);
        }
        w().open(u"top.html?f=anomalies.html%3Fa%3Dblocked");
        EXPECT_TRUE(recover());
        EXPECT_EQ(vb::toUtf8(vb::CStr(w().js(
                      u"return document.cookie.split('; ').filter(Boolean).map(c => c.split('=')[0]).sort().join(' ')"))),
                  b.left);
        xlApp = Variant::nothing();
    }

    // The PIN prompt of a single-window page: the PIN typed, the certificate check run once.
    w().open(u"top.html?f=anomalies.html%3Fa%3Dpin");
    EXPECT_TRUE(recover());
    EXPECT_EQ(w().frameEval(u"window.caCalls.length"), Variant(1));
    EXPECT_TRUE(vb::CBool(w().inFrame(u"return f.caCalls[0] === arguments[0]", Variant(kTestPin))));

    // The same prompt on a host that is no single-window host: no anomaly, nothing typed.
    w().open(u"top.html?f=anomalies.html%3Fa%3Dpin", u"localhost");
    EXPECT_FALSE(recover());
    EXPECT_EQ(w().frameEval(u"window.caCalls.length"), Variant(0));
    EXPECT_EQ(w().frameEval(u"document.getElementById('password').value"), Variant(u""));

    // A prompt without its PIN field ends (the typing gives up after its 2 s).
    w().open(u"top.html?f=anomalies.html%3Fa%3Dnopin");
    const double took = secondsOf([&] { EXPECT_TRUE(recover()); });
    EXPECT_LT(took, 6.0);

    // "信息" dialogs: closed only when they tell of a failed signature.
    w().open(u"top.html?f=layer.html%3Ftitle%3D%E4%BF%A1%E6%81%AF%26content%3D%E9%AA%8C%E8%AF%81%E7%AD%BE%E5%A4%B1%E8%B4%A5");
    EXPECT_EQ(dialogs(), 1);
    EXPECT_TRUE(recover());
    EXPECT_EQ(dialogs(), 0);
    w().open(u"top.html?f=layer.html%3Ftitle%3D%E4%BF%A1%E6%81%AF%26content%3Dsaved");
    EXPECT_FALSE(recover());
    EXPECT_EQ(dialogs(), 1);
    w().open(u"top.html?f=layer.html%3Ftitle%3Dother%26content%3D%E9%AA%8C%E8%AF%81%E7%AD%BE%E5%A4%B1%E8%B4%A5");
    EXPECT_FALSE(recover());
    EXPECT_EQ(dialogs(), 1);
}

TEST_F(Dialogs, Alerts) {
    w().open(u"top.html?f=form.html");
    MyHTMLBrowser& html = myHTMLBrowser();
    EXPECT_EQ(html.set_alert(u"it's \"中文\"", 1), Variant());
    EXPECT_EQ(html.set_alert(u"", 3), Variant(u"it's \"中文\""));
    EXPECT_EQ(html.set_alert(u"", 2), Variant());
    EXPECT_EQ(html.set_alert(u"", 3), Variant());  // none open
    EXPECT_EQ(html.set_alert(u"x", 4), Variant());
    EXPECT_EQ(w().js(u"return 1"), Variant(1));    // the page goes on
}

}  // namespace
}  // namespace qm
