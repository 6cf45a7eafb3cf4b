// The cookie members on a real browser: a page that sets its cookies by script, and the
// spreadsheet host as a stand-in for the workbook-name rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/webdriver/testing/page_fixture.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;
using webdriver::testing::call;

const char kCookiePage[] = R"(<!doctype html><html><head><title>cookies</title></head><body id="t"><script>
for (const n of ['CKvDhNH2GZibS', 'CKvDhNH2GZibT', 'WvY7XhIMu0fGS', 'abc', 'keep'])
  document.cookie = n + '=1; path=/';
</script></body></html>)";

const char* const kAll = "CKvDhNH2GZibS CKvDhNH2GZibT WvY7XhIMu0fGS abc keep";

// One launched browser for the suite, in `cd` while a test runs.
class Cookies : public webdriver::testing::PageFixtureSuite {
protected:
    void SetUp() override {
        PageFixtureSuite::SetUp();
        pages().freshHost();
        page_ = pages().put(u"cookies.html", kCookiePage);
        cd() = driver();
        xlApp = Variant::nothing();
    }
    void TearDown() override {
        cd() = Variant::nothing();
        xlApp = Variant::nothing();
    }
    // Loads the page afresh, so that all five cookies are set.
    void reload() {
        call(cd(), u"Get", {Variant(page_)});
        ASSERT_EQ(remaining(), kAll);
    }
    // The names of the page's cookies, sorted, joined by blanks.
    static std::string remaining() {
        const String text = vb::CStr(call(cd(), u"ExecuteScript", {Variant(
            u"return document.cookie.split('; ').filter(Boolean).map(c => c.split('=')[0]).sort().join(' ')")}));
        return vb::toUtf8(text);
    }

    String page_;
};

TEST_F(Cookies, EachSiteCodeDeletesItsSet) {
    struct Case {
        const char16_t* extra;
        int16_t doDelete, code;
        const char* left;
    } cases[] = {
        {u"", 1, 1, "WvY7XhIMu0fGS abc keep"},
        {u"abc", 1, 1, "WvY7XhIMu0fGS abc keep"},  // the extra name is for code 15 only
        {u"", 1, 10, "CKvDhNH2GZibS CKvDhNH2GZibT abc keep"},
        {u"abc", 1, 15, "CKvDhNH2GZibT keep"},
        {u"", 1, 15, "CKvDhNH2GZibT abc keep"},
        {u"never-set", 1, 15, "CKvDhNH2GZibT abc keep"},  // a missing cookie is passed over
        {u"abc", 0, 15, kAll},                           // the list only
        {u"abc", 2, 1, kAll},
        {u"abc", 1, 7, kAll},                            // no set for the code
        {u"abc", 1, 0, kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.extra) + " " + std::to_string(c.doDelete) + " " + std::to_string(c.code));
        reload();
        EXPECT_TRUE(myHTMLBrowser().set_cookies处理(c.extra, c.doDelete, c.code).isEmpty());
        EXPECT_EQ(remaining(), c.left);
    }
}

// Mode 1 reads the active workbook's name only of a host the assistant already holds.
TEST_F(Cookies, TheWorkbookNameChoosesTheSet) {
    struct Case {
        const char16_t* workbook;  // nullptr: the host has no active workbook
        bool host;
        int16_t mode;
        const char* left;
    } cases[] = {
        {u"Ombrisa综合_法规查询.xlsm", true, 1, "WvY7XhIMu0fGS abc keep"},  // the first keyword wins
        {u"PERSONAL.XLSB", true, 1, "CKvDhNH2GZibT abc keep"},
        {u"法规查询.xlsx", true, 1, "CKvDhNH2GZibS CKvDhNH2GZibT abc keep"},
        {u"personal.xlsb", true, 1, kAll},  // keywords keep their case
        {u"其他.xlsx", true, 1, kAll},
        {nullptr, true, 1, "WvY7XhIMu0fGS abc keep"},  // no name: the set the repair expects
        {nullptr, false, 1, "WvY7XhIMu0fGS abc keep"},
        {u"法规查询.xlsx", true, 2, "CKvDhNH2GZibT abc keep"},
        {u"法规查询.xlsx", true, 3, kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.workbook ? c.workbook : u"-") + " " + std::to_string(c.mode));
        xlApp = Variant::nothing();
        if (c.host) {
            testing::FakeHostRef host = testing::FakeHost::excel();
            if (c.workbook) host->activeWorkbook = Variant(host->addWorkbook(c.workbook));
            xlApp = Variant(host);
        }
        reload();
        EXPECT_TRUE(myHTMLBrowser().set_cookie自动删除(c.mode).isEmpty());
        EXPECT_EQ(remaining(), c.left);
    }
}

TEST_F(Cookies, WithoutADriverNothingHappens) {
    reload();
    const Variant driver = cd();
    cd() = Variant::nothing();
    EXPECT_TRUE(myHTMLBrowser().set_cookies处理(u"abc", 1, 15).isEmpty());
    EXPECT_TRUE(myHTMLBrowser().set_cookie自动删除(2).isEmpty());
    cd() = Variant(u"not a driver");
    EXPECT_TRUE(myHTMLBrowser().set_cookies处理(u"", 1, 1).isEmpty());
    cd() = driver;
    EXPECT_EQ(remaining(), kAll);
}

}  // namespace
}  // namespace qm
