/*
 * Checks the document-number patterns without a browser, then checks the library probe on the
 * shared page world. For each probe it records the answer, what the caller's name variable holds
 * afterwards, and whether the driver is left at the top or in the frame.
 */
#include <gtest/gtest.h>

#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"

namespace qm {
namespace {

using testing::secondsOf;
using vb::Variant;

TEST(DocumentNumberForms, ByFormatCode) {
    struct Case {
        const char16_t* code;
        int16_t format;
        bool want;
        const char16_t* after;  // the caller's variable afterwards
    } cases[] = {
        {u" I2023 0000 0000 0000 1", 1, true, u"I20230000000000001"},
        {u"e20230000000000001", 1, true, u"e20230000000000001"},  // upper-cased for the test only
        {u"X20230000000000001", 1, false, u"X20230000000000001"},
        {u"I2023000000000001", 1, false, u"I2023000000000001"},      // 17 characters
        {u"I202300000000000001", 1, false, u"I202300000000000001"},  // 19
        {u"531620240000000001", 2, true, u"531620240000000001"},
        {u"531619240000000001", 2, false, u"531619240000000001"},
        {u"531620240000000001", 3, true, u"531620240000000001"},
        {u"i20230000000000001", 3, true, u"i20230000000000001"},
        {u"https://swdesk.example.com/a", 4, true, u"https://swdesk.example.com/a"},
        {u"http://a.cd", 4, false, u"http://a.cd"},
        {u"", 4, false, u""},
        {u"120240000000000001", 5, true, u"120240000000000001"},
        {u"H531620240000000000001", 6, false, u"H531620240000000000001"},  // 22 characters
        {u"H53162024000000000001", 6, true, u"H53162024000000000001"},
        {u"I20230000000000001", 7, false, u"I20230000000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.code) << " / " << c.format);
        vb::String code = c.code;
        EXPECT_EQ(myHTMLBrowser().is_字符串格式(code, c.format), c.want);
        EXPECT_EQ(code, c.after);
    }
}

class ScriptLibraries : public testing::PageSuite {
protected:
};

// An empty name is filled in as jQuery or JSON in the caller's variable. A name found at the
// parent leaves the driver at the top. Otherwise the driver moves into the visible frame and stays
// there even when the answer is false, unless the page has no frame to enter.
TEST_F(ScriptLibraries, AskedAtTheParentThenInTheVisibleFrame) {
    struct Case {
        const char16_t* page;
        const char16_t* name;
        int16_t code;
        bool want;
        const char16_t* named;  // the caller's variable afterwards
        bool inFrame;           // where the driver stands afterwards
    } cases[] = {
        {u"top.html?f=form.html", u"", 1, true, u"jQuery", false},
        {u"top.html?f=form.html", u"", 2, true, u"JSON", false},
        {u"top.html?f=form.html", u"openTab", 1, true, u"openTab", true},   // only the frame's
        {u"top.html?f=form.html", u"noSuchLibrary", 1, false, u"noSuchLibrary", true},
        {u"nojq/top.html?f=form.html", u"", 1, false, u"jQuery", true},
        {u"layer.html", u"", 1, true, u"jQuery", false},
        {u"nojq/layer.html", u"", 1, false, u"jQuery", false},             // no frame to go into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.page) << " " << vb::toUtf8(c.name));
        w().open(c.page);
        vb::String name = c.name;
        EXPECT_EQ(myHTMLBrowser().is_js库(name, c.code), c.want);
        EXPECT_EQ(name, c.named);
        // "self==top" in the current context shows where the probe left the driver.
        EXPECT_EQ(webdriver::testing::call(cd(), u"ExecuteScript", {Variant(u"return self==top")}), Variant(!c.inFrame));
    }
}

}  // namespace
}  // namespace qm
