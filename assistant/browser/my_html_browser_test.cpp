#include "assistant/browser/my_html_browser.h"

#include <gtest/gtest.h>

#include "lib/condition/my_regexp.h"
#include "lib/condition/regexp.h"

namespace qm {
namespace {

using vb::Variant;

TEST(IsUrl, WebAddressesByPatternAndLength) {
    struct Case {
        const char16_t* text;
        Variant want;
    } cases[] = {
        {u"", Variant()},
        {u"http://ab.cd", Variant(true)},    // 12 characters
        {u"http://a.cd", Variant(false)},    // 11: the pattern matches, the length does not
        {u"https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=dec001&x=1%20", Variant(true)},
        {u"HTTPS://SWDESK.EXAMPLE.COM/", Variant(true)},
        {u"ftp://files.example.com/a", Variant(false)},
        {u"https://example.com/a b", Variant(false)},
        {u"https://localhost/path", Variant(false)},  // a host needs a dot
        {u"see https://example.com/", Variant(false)},
        {u"https://example.com/#/", Variant(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.text));
        EXPECT_EQ(myHTMLBrowser().is_url(c.text), c.want);
    }
}

TEST(IsUrl, TheSharedEnginesLastUserDoesNotChangeTheAnswer) {
    // Another user leaves the shared engine global and case-sensitive, with its own pattern.
    for (bool global : {false, true})
        for (bool ignoreCase : {false, true}) {
            reg13().setGlobal(global);
            reg13().setIgnoreCase(ignoreCase);
            reg13().setPattern(u"^[a-z]+$");
            EXPECT_EQ(myHTMLBrowser().is_url(u"HTTPS://SWDESK.EXAMPLE.COM/X"), Variant(true));
            EXPECT_EQ(myHTMLBrowser().is_url(u"https://swdesk.example.com/x"), Variant(true));
            // A global engine keeps its position between tests of the same text elsewhere;
            // the second answer is the same as the first.
            EXPECT_EQ(myHTMLBrowser().is_url(u"https://swdesk.example.com/x"), Variant(true));
        }
}

}  // namespace
}  // namespace qm
