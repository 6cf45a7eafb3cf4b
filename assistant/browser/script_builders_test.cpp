// The builders are tested by what their scripts do on real pages (page_test_support.h):
// what they select, read, change and click, read back by plain scripts.
#include "assistant/browser/script_builders.h"

#include <gtest/gtest.h>

#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"
#include "assistant/browser/script_text.h"
#include "runtime/dictionary.h"
#include "runtime/list.h"

namespace qm {
namespace {

using testing::secondsOf;
using vb::Variant;

// Each test starts from the top page with form.html in its frame. PageSuite's SetUp runs first,
// and a fatal failure there skips the open.
class Builders : public testing::PageSuite {
protected:
    void SetUp() override {
        PageSuite::SetUp();
        if (!HasFatalFailure()) w().open(u"top.html?f=form.html");
    }
    // Runs a built script at the top, with `tail` after it.
    static Variant run(const vb::String& built, vb::StringView tail = u"") {
        // The built text and the tail are joined with " ; " into one script, so variables the
        // built part sets, such as frame and ele, are visible to the tail.
        return w().js(built + u" ; " + vb::String(tail));
    }
};

// The values that broke the scripts when they went in unescaped, and the ordinary ones.
const vb::String kTricky[] = {u"plain 中文", u"it's", u"a\"b", u"back\\slash", u"two\\\\ \\' \\\" ends\\",
                              u"line\u2028sep\u2029para", u"</script><script>x=1</script>", u"@!@#@@"};

TEST_F(Builders, EscapedValuesReadBackExactly) {
    for (const vb::String& v : kTricky) {
        SCOPED_TRACE(vb::toUtf8(v));
        // Each tricky value, escaped for a single-quoted or a double-quoted literal, must come
        // back from the page exactly as written.
        EXPECT_EQ(w().js(u"return '" + script::jsSingle(v) + u"'"), Variant(v));
        EXPECT_EQ(w().js(u"return \"" + script::jsDouble(v) + u"\""), Variant(v));
    }
    // Line breaks too, which a literal may not hold raw.
    const vb::String lines = u"a\r\nb\nc";
    EXPECT_EQ(w().js(u"return '" + script::jsSingle(lines) + u"'"), Variant(lines));
    EXPECT_EQ(w().js(u"return \"" + script::jsDouble(lines) + u"\""), Variant(lines));

    // A contains text: CSS string first, then the selector's own literal.
    for (const char16_t* text : {u"a\"b", u"it's", u"back\\slash", u"中文"}) {
        SCOPED_TRACE(vb::toUtf8(text));
        // cssString escapes the text for the CSS string inside :contains("..."), and the locator
        // then escapes the whole selector again with jsSingle for its single-quoted literal.
        const vb::String selector = u"td:contains(\"" + script::cssString(text) + u"\")";
        EXPECT_EQ(run(BuildLocatorScript(3, selector, 1), u"return ele.length + '|' + ele.text()"),
                  Variant(u"1|" + vb::String(text)));
    }
}

TEST_F(Builders, RegularExpressionBodiesStayPatterns) {
    struct Case {
        const char16_t* pattern;
        const char16_t* subject;
        bool matches;
    } cases[] = {
        {u"a/b", u"xa/by", true},
        {u"^\\d+/\\d+$", u"12/34", true},
        {u"^\\d+/\\d+$", u"12/3x", false},
        {u"a\\/b", u"a/b", true},           // already escaped: stays one escape
        {u"[/]x", u"/x", true},
        {u"\\\\/", u"\\/", true},            // an escaped backslash, then a slash to escape
        {u"a\nb", u"a\nb", true},
        {u"x/.test('')||(window.pwned=1)||/y", u"x/.test('')||(window.pwned=1)||/y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.pattern));
        // Escaped with regexBody, the pattern sits between slashes and tests the subject passed as
        // arguments[0]. The last case must match as plain text, and window.pwned must stay unset
        // below.
        EXPECT_EQ(w().js(u"return /" + script::regexBody(c.pattern) + u"/.test(arguments[0])", Variant(c.subject)),
                  Variant(c.matches));
    }
    EXPECT_EQ(w().js(u"return typeof window.pwned"), Variant(u"undefined"));
}

TEST_F(Builders, LocatorKindsAddressTheVisibleFrameOrTheTop) {
    // What `frame` and `ele` are after each opening, read the same way for every dialect.
    const char16_t kWhere[] =
        u"var d = frame.document || frame; return d.querySelector('.where').textContent";
    const char16_t kValue[] =
        u"var e = ele.jquery ? ele[0] : (ele.tagName ? ele : ele[0]); return e.value + '|' + (ele.length === undefined ? 1 : ele.length)";
    for (int16_t dialect : {1, 2, 3}) {
        SCOPED_TRACE(dialect);
        EXPECT_EQ(run(BuildLocatorScript(1, u"", dialect), kWhere), Variant(u"shown"));
        EXPECT_EQ(run(BuildLocatorScript(2, u"#name", dialect), kWhere), Variant(u"top"));  // kind 2 ignores it
        EXPECT_EQ(run(BuildLocatorScript(3, u"#name", dialect), kValue), Variant(u"shown name|1"));
        EXPECT_EQ(run(BuildLocatorScript(4, u"#topField", dialect), kValue), Variant(u"top value|1"));
    }
    // Dialect 3 uses querySelectorAll, so both input.box elements in the frame are counted.
    EXPECT_EQ(run(BuildLocatorScript(3, u"input.box", 3), u"return ele.length"), Variant(2));
    EXPECT_EQ(BuildLocatorScript(5, u"#name", 1), u"");
    EXPECT_EQ(BuildLocatorScript(1, u"", 4).empty(), false);  // any other dialect is the DOM's

    // "document.activeElement" is the focused element, not a selector text.
    w().js(u"document.getElementById('topField').focus()");
    // With dialect 1, the locator turns this selector into top.window.$(document.activeElement), a
    // jQuery object for the focused field.
    EXPECT_EQ(run(BuildLocatorScript(4, u"document.activeElement", 1), u"return ele.attr('id')"), Variant(u"topField"));
}

TEST_F(Builders, ElementTemplatesInEachContextAndDialect) {
    // Each row gives, for one context and dialect pair, the selectors of the fields there, the
    // counter the page keeps for its button, and the plain expression that reaches the same
    // document for checking.
    struct Place {
        int16_t context, dialect;
        const char16_t* field;    // an input there
        const char16_t* text;     // an element with text there
        const char16_t* button;
        const char16_t* clicks;   // the page's click counter
        const char16_t* oracle;   // how a plain script reaches that document
    } places[] = {
        {1, 1, u"#name", u"#status", u"#btn", u"f.clicks", u"f.document"},
        {1, 2, u"#name", u"#status", u"#btn", u"f.clicks", u"f.document"},
        {2, 1, u"#topField", u"p.where", u"#topBtn", u"window.topClicks", u"document"},
        {2, 2, u"#topField", u"p.where", u"#topBtn", u"window.topClicks", u"document"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(::testing::Message() << "context " << p.context << " dialect " << p.dialect);
        w().open(u"top.html?f=form.html");
        auto build = [&](const char16_t* selector, vb::StringView value, vb::StringView attr, int16_t action) {
            vb::String s = selector;
            // Section 0 skips the label lookup, so the selector passes unchanged. s is a copy
            // because BuildElementScript takes the selector by reference.
            return BuildElementScript(s, value, attr, action, p.context, 0, 2, p.dialect);
        };
        auto oracle = [&](vb::StringView expr) {
            return w().inFrame(u"var doc = " + vb::String(p.oracle) + u"; return " + vb::String(expr));
        };
        const vb::String field = p.field, text = p.text;
        for (const vb::String& v : kTricky) {
            SCOPED_TRACE(vb::toUtf8(v));
            // Each value is written with action 3, checked by a plain script, then read back with
            // action 2. The same is done for text, and for the data-v attribute with actions 5 and
            // 4.
            w().js(build(p.field, v, u"", 3));
            EXPECT_EQ(oracle(u"doc.querySelector('" + script::jsSingle(field) + u"').value"), Variant(v));
            // Action 2 uses neither value nor attr, so these placeholder texts must leave the read
            // script unchanged.
            EXPECT_EQ(w().js(build(p.field, u"@#", u"@!", 2)), Variant(v));
            w().js(build(p.text, v, u"", 3));
            EXPECT_EQ(oracle(u"doc.querySelector('" + script::jsSingle(text) + u"').textContent"), Variant(v));
            EXPECT_EQ(w().js(build(p.text, u"", u"", 2)), Variant(v));
            w().js(build(p.field, v, u"data-v", 5));
            EXPECT_EQ(oracle(u"doc.querySelector('" + script::jsSingle(field) + u"').getAttribute('data-v')"), Variant(v));
            EXPECT_EQ(w().js(build(p.field, u"", u"data-v", 4)), Variant(v));
        }
        EXPECT_EQ(w().js(build(u"input", u"", u"", 1)), oracle(u"doc.querySelectorAll('input').length"));
        w().js(build(p.button, u"", u"", 8));
        w().js(build(p.button, u"", u"", 8));
        EXPECT_EQ(oracle(p.clicks), Variant(2));
    }
}

TEST_F(Builders, TheValueSnippetAndTheTransitTabOpener) {
    vb::String none;
    // Action 9 ignores selector, value, attr and context, so an empty selector and any other
    // arguments will do.
    const vb::String snippet = BuildElementScript(none, u"", u"", 9, 1, 0, 2, 1);
    struct Case {
        const char16_t* selector;
        Variant want;
    } cases[] = {{u"#c1", Variant(false)}, {u"#c2", Variant(true)}, {u"#r1", Variant(true)},
                 {u"#addr", Variant(u"old address")}, {u"#status", Variant(u"waiting")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.selector));
        // The locator leaves the jQuery object in ele, the snippet leaves its result in str, and
        // the tail returns str.
        EXPECT_EQ(run(BuildLocatorScript(3, c.selector, 1), snippet + u" return str"), c.want);
    }

    const vb::String opener = BuildElementScript(none, u"", u"", 11, 1, 0, 2, 1);
    // Mode 1 with context 1 runs the opener and its call inside the visible iframe. The test
    // page's openTab is expected to leave its arguments in window.openedTab, which comes back as a
    // dictionary.
    const Variant in = ExecuteScriptAnyFrame(opener + u" openDetailTab('T123', 'I', '1'); return window.openedTab", Variant(), 1, 1);
    auto member = [](const Variant& dict, const char16_t* name) {
        auto* d = dynamic_cast<vb::Dictionary*>(dict.objectPtr());
        const Variant* v = d ? d->find(Variant(name)) : nullptr;
        return v ? *v : Variant(u"(none)");
    };
    EXPECT_EQ(member(in, u"name"), Variant(u"进口转关申报T123"));
    EXPECT_EQ(member(in, u"url"), Variant(u"/desk/sw/trn/trnZgd?trnType=ZI&transPreId=T123"));
    // The id continues with the timestamp, so only its start is checked.
    EXPECT_TRUE(vb::CStr(member(in, u"id")).starts_with(u"trnZgdT123"));
    EXPECT_EQ(member(member(in, u"param"), u"operationType"), Variant(u"trnZgdEdit"));
    // An empty transPreId with flag 'E' gives the name without an id and a URL that carries ZE and
    // the timestamp.
    const Variant out = ExecuteScriptAnyFrame(opener + u" openDetailTab('', 'E', '0'); return window.openedTab", Variant(), 1, 1);
    EXPECT_EQ(member(out, u"name"), Variant(u"出口转关申报"));
    EXPECT_TRUE(vb::CStr(member(out, u"url")).starts_with(u"/desk/sw/trn/trnZgd?trnType=ZE&timestamp="));
}

TEST_F(Builders, QueryElementsMovesTheDriverAndReturnsElements) {
    using webdriver::testing::call;
    // From the top, context 1 moves the driver into the frame, and single 1 returns one driver
    // element object.
    const Variant one = QueryElementsByScript(u"#name", 1, 1, 1);
    ASSERT_TRUE(one.isObject());
    EXPECT_EQ(call(one, u"Value"), Variant(u"shown name"));
    EXPECT_EQ(call(cd(), u"ExecuteScript", {Variant(u"return self==top")}), Variant(false));
    // Already in the frame: a second query stays there.
    const Variant boxes = QueryElementsByScript(u"input.box", 1, 0, 2);
    auto* list = dynamic_cast<vb::List*>(boxes.objectPtr());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    // item(2) is the second of the two boxes, which the page is expected to show as checked.
    EXPECT_EQ(call(list->item(2), u"IsSelected"), Variant(true));
    // Back to the top, where only the top's elements are.
    const Variant top = QueryElementsByScript(u"#topField", 2, 1, 2);
    EXPECT_EQ(call(top, u"Value"), Variant(u"top value"));
    // An empty selector returns Empty after moving the driver, so the driver is back in the frame.
    EXPECT_EQ(QueryElementsByScript(u"", 1, 1, 1), Variant());
    EXPECT_EQ(call(cd(), u"ExecuteScript", {Variant(u"return self==top")}), Variant(false));
    const Variant all = QueryElementsByScript(u"td:contains(\"it's\")", 1, 0, 1);
    ASSERT_NE(dynamic_cast<vb::List*>(all.objectPtr()), nullptr);
    EXPECT_EQ(dynamic_cast<vb::List*>(all.objectPtr())->count(), 1);
    // A selector the page rejects, or no driver at all: Empty.
    EXPECT_EQ(QueryElementsByScript(u"td:(", 1, 1, 1), Variant());
    // The driver is saved and restored so that later tests keep it.
    const Variant held = cd();
    cd() = Variant::nothing();
    EXPECT_EQ(QueryElementsByScript(u"#name", 1, 1, 1), Variant());
    cd() = held;
}

TEST_F(Builders, ExecuteScriptModes) {
    MyHTMLBrowser& html = myHTMLBrowser();
    // Mode 2 with context 2 sets frame to top.window, so frame.document is the top page. With
    // context 1, frame is the iframe's window and the argument passes through.
    EXPECT_EQ(html.ExecuteScript(u"return frame.document.title", Variant(), 2, 2), Variant(u"top"));
    EXPECT_EQ(html.ExecuteScript(u"return frame.document.title + arguments[0]", Variant(u"!"), 2, 1), Variant(u"form!"));
    // Mode 3 runs the script, so the change shows in the frame, but its return value 5 is dropped.
    EXPECT_EQ(html.ExecuteScript(u"frame.document.getElementById('status').textContent = arguments[0]; return 5",
                                 Variant(u"三"), 3, 1),
              Variant());
    EXPECT_EQ(w().inFrame(u"return f.document.getElementById('status').textContent"), Variant(u"三"));
    // Mode 4 is no mode: the script never runs, so ran4 stays undefined.
    EXPECT_EQ(html.ExecuteScript(u"window.ran4 = 1", Variant(), 4, 1), Variant());
    EXPECT_EQ(w().js(u"return typeof window.ran4"), Variant(u"undefined"));
    // Mode 1 runs the code unchanged inside the frame and hands the object back.
    const Variant boxes = ExecuteScriptAnyFrame(u"return document.querySelectorAll('input.box')", Variant(), 1, 1);
    ASSERT_NE(dynamic_cast<vb::List*>(boxes.objectPtr()), nullptr);
    EXPECT_EQ(dynamic_cast<vb::List*>(boxes.objectPtr())->count(), 2);
    EXPECT_EQ(ExecuteScriptAnyFrame(u"return 7", Variant(), 3, 1), Variant());
    // A result of mode 1 that is no object is Empty, whatever its type.
    for (const char16_t* code : {u"return 7", u"return 'text'", u"return true", u"return null", u"return undefined"}) {
        SCOPED_TRACE(vb::toUtf8(code));
        const Variant value = html.ExecuteScript(code, Variant(), 1, 1);
        EXPECT_TRUE(value.isEmpty()) << vb::toUtf8(vb::TypeName(value));
    }
    // Without a visible iframe the frame line fails in the page: Empty.
    w().open(u"layer.html");
    // On layer.html the iframe query finds nothing, so reading contentWindow fails in the page and
    // the call gives Empty. Context 2 needs no iframe and returns 1.
    EXPECT_EQ(html.ExecuteScript(u"return 1", Variant(), 2, 1), Variant());
    EXPECT_EQ(html.ExecuteScript(u"return 1", Variant(), 2, 2), Variant(1));
}

}  // namespace
}  // namespace qm
