// The element engine and its doors on real pages (page_test_support.h): what each action
// selects, reads, changes and clicks, checked by plain scripts; both dialects (the page
// without jQuery gets the DOM's) and both contexts.
#include <gtest/gtest.h>

#include <chrono>

#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/page_test_support.h"
#include "assistant/browser/script_text.h"
#include "runtime/list.h"
#include "assistant/browser/script_builders.h"

namespace qm {
namespace {

using testing::secondsOf;
using vb::Variant;

// One engine call; the fields are the caller's variables the engine may write back.
struct Op {
    explicit Op(vb::String s = u"", int16_t no = 1, int16_t no2 = 1) : selector(std::move(s)), No(no), No2(no2) {}
    vb::String selector;
    int16_t No;
    int16_t No2;
    vb::String text;
    vb::String attr;
    int16_t index = 0;
    vb::String contains = kNoContains;
    vb::String co = kNoCo;
    vb::String co2 = kNoCo2;
    float second = 0.3f;
    int16_t No4 = 1;
    Variant run() {
        return myHTMLBrowser().jQ_a等元素操作(selector, contains, index, No, No2, co, co2, attr, text, second, u"573914",
                                             0, false, No4);
    }
};

class Engine : public testing::PageSuite {
protected:
};

// The same operations on the jQuery page and on the page without it, in the frame and at
// the top.
TEST_F(Engine, CountReadSetClickInEachDialectAndContext) {
    for (const char16_t* page : {u"top.html?f=form.html", u"nojq/top.html?f=form.html"}) {
        const bool dom = vb::StringView(page).starts_with(u"nojq");
        SCOPED_TRACE(vb::toUtf8(page));
        w().open(page);
        auto op = [](vb::StringView selector, int16_t No, int16_t No2 = 1) { return Op(vb::String(selector), No, No2); };
        Op count = op(u"input.box", 1);
        count.index = 3;
        EXPECT_EQ(count.run(), Variant(int16_t(2)));
        EXPECT_EQ(count.index, -1);                  // action 1 counts all, written back
        EXPECT_EQ(count.No4, dom ? 2 : 1);           // no jQuery: the DOM's scripts, written back
        EXPECT_EQ(op(u"input", 1, 2).run(), Variant(int16_t(1)));  // the top's one field

        EXPECT_EQ(op(u"#addr", 2).run(), Variant(u"old address"));
        EXPECT_EQ(op(u"#status", 2).run(), Variant(u"waiting"));
        EXPECT_EQ(op(u"#c2", 2).run(), Variant(u"True"));
        EXPECT_EQ(op(u"#topField", 2, 2).run(), Variant(u"top value"));
        Op all = op(u"input.box", 2);
        all.index = -1;
        EXPECT_EQ(all.run(), Variant(u"false\ttrue"));
        Op attr = op(u"#decQuery", 2);
        attr.attr = u"queryPage";
        EXPECT_EQ(attr.run(), Variant(u"cusBasicQuery"));
        attr.index = -1;
        attr.selector = u"input.box";
        attr.attr = u"type";
        EXPECT_EQ(attr.run(), Variant(u"checkbox\tcheckbox"));

        // Values of any text are set as given, read back byte for byte.
        for (const vb::String& v : {vb::String(u"it's"), vb::String(u"a\"b"), vb::String(u"back\\slash"),
                                    vb::String(u"x\u2028y"), vb::String(u"@!@#@@ 中文")}) {
            SCOPED_TRACE(vb::toUtf8(v));
            Op set = op(u"#name", 3);
            set.text = v;
            EXPECT_EQ(set.run(), Variant());
            EXPECT_EQ(w().inFrame(u"return f.document.getElementById('name').value"), Variant(v));
            Op top = op(u"p.where", 3, 2);
            top.text = v + u"\nline";
            top.run();
            // jQuery writes the text, the DOM the rendered text (a line feed becomes a <br>).
            EXPECT_EQ(w().js(dom ? u"return document.querySelector('p.where').innerText"
                                 : u"return document.querySelector('p.where').textContent"),
                      Variant(v + u"\nline"));
        }
        Op clear = op(u"#addr", 3);
        clear.text = u"''";
        clear.run();
        EXPECT_EQ(clear.text, u"");
        EXPECT_EQ(w().inFrame(u"return f.document.getElementById('addr').value"), Variant(u""));

        op(u"#btn", 8).run();
        EXPECT_EQ(w().inFrame(u"return f.clicks"), Variant(1));
        op(u"#topBtn", 8, 2).run();
        EXPECT_EQ(w().js(u"return window.topClicks"), Variant(1));

        // Run: the selector text as a script on the frame's (or the top's) object.
        Op run = op(u"getElementById('status').textContent = 'nine'", 9);
        if (!dom) run.selector = u"document." + run.selector;
        EXPECT_EQ(run.run(), Variant());
        EXPECT_NE(run.selector.find(u"frame"), vb::String::npos);  // written back prefixed
        EXPECT_EQ(w().inFrame(u"return f.document.getElementById('status').textContent"), Variant(u"nine"));

        // Elements as driver objects.
        const Variant boxes = op(u"input.box", 11).run();
        auto* list = dynamic_cast<vb::List*>(boxes.objectPtr());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(webdriver::testing::call(list->item(2), u"IsSelected"), Variant(true));
    }
}

TEST_F(Engine, IndexesAndDistinctReads) {
    w().open(u"top.html?f=form.html");
    struct Case {
        int16_t index;
        const char16_t* want;
    } cases[] = {{0, u"3"}, {2, u"12"}, {-1, u"3\t7\t12"}, {5, u""}};
    for (const Case& c : cases) {
        Op o{u"span.n", 2};
        o.index = c.index;
        EXPECT_EQ(o.run(), Variant(c.want)) << c.index;
    }
    Op distinct{u"#texts td", 2};
    distinct.index = -2;
    EXPECT_EQ(distinct.run(), Variant(u"A\tB\t中文\ta\"b\tit's\tback\\slash"));
    EXPECT_EQ(distinct.index, -1);

    // The DOM takes no index: the first element.
    w().open(u"nojq/top.html?f=form.html");
    Op dom{u"span.n", 2};
    dom.index = 2;
    EXPECT_EQ(dom.run(), Variant(u"3"));
}

TEST_F(Engine, ContainsListsAndTraversals) {
    w().open(u"top.html?f=form.html");
    struct Case {
        const char16_t* selector;
        const char16_t* contains;
        const char16_t* co;
        const char16_t* co2;
        int16_t count;
    } cases[] = {
        // The placeholders are spelled out as callers write them: the rows pin the texts.
        {u"#texts td", u"a,b", u"prevAll=选择器代码", u"find=选择器代码", 3},  // a, a"b, back\slash
        {u"#texts td", u"a;b", u"prevAll=选择器代码", u"find=选择器代码", 2},
        {u"#texts td", u"", u"prevAll=选择器代码", u"find=选择器代码", 7},
        {u"#texts td", u"a\"b", u"prevAll=选择器代码", u"find=选择器代码", 1},
        {u"#texts td", u"it's", u"prevAll=选择器代码", u"find=选择器代码", 1},
        {u"#texts td", u"back\\slash", u"prevAll=选择器代码", u"find=选择器代码", 1},
        {u"#c1", u"arg1,arg2", u"parent", u"find=选择器代码", 1},
        {u"#c2", u"arg1,arg2", u"prevAll=", u"find=选择器代码", 9},
        {u"#c2", u"arg1,arg2", u"", u"find=选择器代码", 1},
        {u"#c1", u"arg1,arg2", u"parent", u"find=input.box", 2},
        {u"span.n", u"arg1,arg2", u"filter=reg:>5", u"find=选择器代码", 2},
        {u"span.n", u"arg1,arg2", u"filter=reg:<5", u"find=选择器代码", 1},
        {u"#empty1,#full1", u"arg1,arg2", u"filter=reg:!^$", u"find=选择器代码", 1},
        {u"span.d", u"arg1,arg2", u"filter=reg:^\\d+/\\d+$", u"find=选择器代码", 1},
        {u"span.n", u"arg1,arg2", u"filter=function(i){return i>0}", u"find=选择器代码", 2},
        {u"span.n", u"arg1,arg2", u"prevAll=选择器代码", u"filter=function(i){return i>0}", 0},  // no function form
        {u"span.n", u"arg1,arg2", u"filter=reg:(", u"find=选择器代码", 0},  // an invalid pattern fails its script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.selector) << " " << vb::toUtf8(c.contains) << " "
                                        << vb::toUtf8(c.co) << " " << vb::toUtf8(c.co2));
        Op o{c.selector, 1};
        o.contains = c.contains;
        o.co = c.co;
        o.co2 = c.co2;
        EXPECT_EQ(o.run(), Variant(c.count));
    }
    Op next{u"span.n:last", 2};
    next.co = u"next=span.d";
    EXPECT_EQ(next.run(), Variant(u"12/34"));
}

TEST_F(Engine, WaitsForWhatThePageChangesLater) {
    w().open(u"top.html?f=form.html");
    struct Case {
        int16_t No;
        const char16_t* selector;
        const char16_t* text;
        const char16_t* change;  // run in the frame just before the call
        Variant want;
    } cases[] = {
        {4, u"#status", u"done", u"later(300, function(){ $('#status').text('done') })", Variant(u"done")},
        {41, u"#status", u"done", u"later(300, function(){ $('#status').text('again') })", Variant(u"again")},
        {12, u"i.x", u"1", u"addLater(100, '<i class=x></i>'); addLater(300, '<i class=x></i>')", Variant(int16_t(2))},
        {13, u"#later i", u"1", u"$('#later').html('<i></i>'); later(300, function(){ $('#later').empty() })", Variant(int16_t(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.No);
        w().frameEval(c.change);
        Op o{c.selector, c.No};
        o.text = c.text;
        o.second = 3;
        double took = 0;
        Variant got;
        took = secondsOf([&] { got = o.run(); });
        EXPECT_EQ(got, c.want);
        EXPECT_GT(took, 0.2);
        EXPECT_LT(took, 2.5);
    }
}

TEST_F(Engine, TimeOutsAndOddCodes) {
    w().open(u"top.html?f=form.html");
    struct Case {
        int16_t No;
        const char16_t* selector;
        const char16_t* text;
        float second;
        Variant want;
        double atMost;  // seconds
    } cases[] = {
        {1, u"#missing", u"", 0.3f, Variant(int16_t(0)), 1.5},
        {2, u"#missing", u"", 0.3f, Variant(), 1.5},
        {4, u"#status", u"never", 0.3f, Variant(), 1.5},
        {11, u"#missing", u"", 0.3f, Variant(int16_t(0)), 1.5},
        {13, u"#missing", u"1", 5, Variant(int16_t(0)), 1.0},   // 0 < 1 at once
        {12, u"span.n", u"many", 5, Variant(int16_t(3)), 1.0},  // not a number: done at the first test
        {13, u"span.n", u"x", 5, Variant(int16_t(3)), 1.0},
        {5, u"span.n", u"", 0.3f, Variant(), 1.5},              // unknown: waits, Empty
        {15, u"span.n", u"", 0.3f, Variant(int16_t(3)), 1.5},   // first digit 1: the count
        {1, u"#missing", u"", 0, Variant(int16_t(0)), 1.0},     // one round
        {1, u"#missing", u"", -5, Variant(int16_t(0)), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.No << " " << vb::toUtf8(c.selector) << " " << c.second);
        Op o{c.selector, c.No};
        o.text = c.text;
        o.second = c.second;
        Variant got;
        const double took = secondsOf([&] { got = o.run(); });
        EXPECT_EQ(got, c.want);
        EXPECT_LT(took, c.atMost);
    }
    // A context of neither kind builds nothing: only the time-out.
    Op nowhere{u"span.n", 1, 3};
    EXPECT_EQ(nowhere.run(), Variant(int16_t(0)));
}

// Mendings of the property set: the text keeps its case, and "true"/"false" are truth values.
TEST_F(Engine, PropertySetsKeepTextAndTruth) {
    for (const char16_t* page : {u"top.html?f=form.html", u"nojq/top.html?f=form.html"}) {
        SCOPED_TRACE(vb::toUtf8(page));
        w().open(page);
        struct Case {
            const char16_t* selector;
            const char16_t* attr;
            const char16_t* text;
            int16_t index;
            const char16_t* check;  // a plain script over the frame's document `d`
            Variant want;
        } cases[] = {
            {u"#name", u"value", u"ABC it's", 0, u"return d.getElementById('name').value", Variant(u"ABC it's")},
            {u"#dis", u"disabled", u"False", 0, u"return d.getElementById('dis').disabled", Variant(false)},
            {u"#dis", u"disabled", u"TRUE", 0, u"return d.getElementById('dis').disabled", Variant(true)},
            {u"#dis", u"disabled", u"false", 0, u"return d.getElementById('dis').disabled", Variant(false)},
            {u"input.box", u"checked", u"true", 0, u"return d.getElementById('c1').checked && d.getElementById('c2').checked", Variant(true)},
            {u"input.box", u"checked", u"False", 0, u"return d.getElementById('c1').checked || d.getElementById('c2').checked", Variant(false)},
            {u"input.box", u"checked", u"true", 1, u"return !d.getElementById('c1').checked && d.getElementById('c2').checked", Variant(!vb::StringView(page).starts_with(u"nojq"))},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << vb::toUtf8(c.attr) << "=" << vb::toUtf8(c.text) << " @" << c.index);
            if (c.index == 1) w().inFrame(u"f.document.getElementById('c1').checked = false; f.document.getElementById('c2').checked = false");
            Op o{c.selector, 3};
            o.attr = c.attr;
            o.text = c.text;
            o.index = c.index;
            o.run();
            EXPECT_EQ(w().inFrame(u"var d = f.document; " + vb::String(c.check)), c.want);
        }
    }
}

TEST_F(Engine, DoorsScopingAndSetters) {
    w().open(u"top.html?f=form.html");
    // A section scopes the selector to its form, in the caller's variable too.
    vb::String selector = u"input", text;
    int16_t index = 0, dialect = 1;
    EXPECT_EQ(
        ElementOpBySection(selector, kNoContains, index, 1, 1, kNoCo, kNoCo2, u"", text, 0.3f, 0, 21, u"", dialect),
        Variant(int16_t(2)));
    EXPECT_EQ(selector, u"#dec_head_form input");
    selector = u"input";
    EXPECT_EQ(
        ElementOpBySection2(selector, kNoContains, index, kNoCo, kNoCo2, u"", text, 0.3f, 1, 1, 0, 0, u"", dialect),
        Variant(int16_t(13)));
    EXPECT_EQ(selector, u"input");
    // A Chinese caption with a section becomes its element id.
    vb::String caption = u"统一编号";
    const vb::String read = BuildElementScript(caption, u"", u"", 2, 1, 21, 2, 1);
    EXPECT_EQ(caption, u"#cusCiqNo");
    EXPECT_EQ(w().js(read), Variant(u"I20230000000000001"));
    vb::String unknown = u"没有的标签";
    BuildElementScript(unknown, u"", u"", 2, 1, 21, 2, 1);
    EXPECT_EQ(unknown, u"");

    // The two argument orders without sections answer alike.
    for (int16_t No : {1, 2}) {
        vb::String s1 = u"span.n", s2 = u"span.n", t1, t2;
        int16_t i1 = -1, i2 = -1, d1 = 1, d2 = 1;
        EXPECT_EQ(ElementOpArgs(s1, kNoContains, i1, kNoCo, kNoCo2, u"", t1, 0.3f, No, 1, 0, u"", d1),
                  ElementOpArgs2(s2, kNoContains, i2, kNoCo, kNoCo2, u"", t2, 0.3f, No, 1, 0, u"", d2));
    }

    // The value setter: "#" put in front, the value read back and written again when the
    // page changed it.
    MyHTMLBrowser& html = myHTMLBrowser();
    Variant ocd = Variant::nothing();
    vb::String field = u"upper";
    EXPECT_EQ(html.jQ直接val处理框架内元素(field, u"abc", u"", 0.3f, ocd, 1), Variant());
    EXPECT_EQ(field, u"#upper");
    EXPECT_TRUE(ocd.isObject());
    EXPECT_EQ(w().frameEval(u"window.upperWrites"), Variant(2));
    EXPECT_EQ(w().frameEval(u"document.getElementById('upper').value"), Variant(u"ABC"));
    field = u"#name";
    for (const vb::String& v : {vb::String(u"it's \"q\" \\ 中"), vb::String(u"@!@#")}) {
        html.jQ直接val处理框架内元素(field, v, u"", 0.3f, ocd, 1);
        EXPECT_EQ(field, u"#name");
        EXPECT_EQ(w().frameEval(u"document.getElementById('name').value"), Variant(v));
        EXPECT_EQ(html.jQ直接val处理框架内元素(field, u"", u"", 0.3f, ocd, 1), Variant(v));
    }
    field = u"dis";
    EXPECT_EQ(html.jQ直接val处理框架内元素(field, u"", u"disabled", 0.3f, ocd, 1), Variant(u""));  // no attribute yet
    html.jQ直接val处理框架内元素(field, u"true", u"disabled", 0.3f, ocd, 1);
    EXPECT_EQ(html.jQ直接val处理框架内元素(field, u"", u"disabled", 0.3f, ocd, 1), Variant(u"disabled"));

    // The template road: a short wait polls a few rounds and leaves 1 s in the caller's variable.
    float second = 0.3f;
    vb::String missing = u"#missing";
    const double took = secondsOf([&] { EXPECT_EQ(html.js_直接处理元素值属性(missing, u"", u"", second, 1, 0, 2, 1), Variant()); });
    EXPECT_EQ(second, 1.0f);
    EXPECT_LT(took, 0.8);
    second = 0.3f;
    vb::String spans = u"span.n";
    EXPECT_EQ(html.js_直接处理元素值属性(spans, u"", u"", second, 1, 0, 2, 1), Variant(int16_t(3)));
    vb::String status = u"#status";
    html.js_直接处理元素值属性(status, u"it's \"new\"", u"", second, 1, 0, 2, 0);
    EXPECT_EQ(html.js_直接处理元素值属性(status, u"", u"", second, 1, 0, 2, 0), Variant(u"it's \"new\""));
    html.js_直接处理元素值属性(status, u"v@!", u"data-x", second, 1, 0, 2, 0);
    EXPECT_EQ(html.js_直接处理元素值属性(status, u"", u"data-x", second, 1, 0, 2, 0), Variant(u"v@!"));
    vb::String button = u"#btn";
    html.js_直接处理元素值属性(button, u"", u"", second, 1, 0, 2, 2);
    EXPECT_EQ(w().frameEval(u"window.clicks"), Variant(1));
}

}  // namespace
}  // namespace qm
