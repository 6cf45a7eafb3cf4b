// The page members against a recording driver: a small page model that answers the scripts
// the members run, records every driver call, and charges each round trip to a test clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/list.h"
#include "runtime/testing/test_support.h"
#include "runtime/text.h"

namespace qm {
namespace {

using testing::call;
using vb::String;
using vb::Variant;

// One element of the page model, used both for matched lists and for iframes. An absent text or
// value stands for a property the page element lacks; `displayed` is what IsDisplayed answers, and
// `styleHidden` alone decides whether the jQuery frame scripts count it.
struct Element {
    std::optional<String> text;  // what .text gives (links have one)
    std::optional<String> value;  // what .value gives (fields have one)
    bool displayed = true;
    bool styleHidden = false;  // an iframe whose style says "display: none"
    String name;               // how the recording names it
};

// A list item or frame handed back by the driver. It keeps its own copy of the Element but writes
// into the driver's log by reference, so it must not outlive the RecordingDriver that made it.
class FakeElement final : public vb::Object {
public:
    FakeElement(const Element& e, std::vector<String>& log) : e_(e), log_(log) {}
    String typeName() const override { return u"WebElement"; }
    // Only IsDisplayed is answered, whatever the call kind or arguments; it is logged with the
    // element's name so a test can follow which frames were probed and in what order.
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args) override {
        if (vb::equalsIgnoreCase(name, u"IsDisplayed")) {
            log_.push_back(u"IsDisplayed " + e_.name);
            return Variant(e_.displayed);
        }
        vb::raiseNoSuchMember(name);
    }
    const String& name() const { return e_.name; }

private:
    Element e_;
    std::vector<String>& log_;
};

// The page the driver shows: elements by the selector that finds them, field values by
// their jQuery selector. A field can rewrite what is set (as a page handler does).
struct Page {
    // Elements are keyed by the exact selector text; `matches` reads them with operator[], so a
    // selector never put here matches nothing.
    std::map<String, std::vector<Element>> elements;
    // Field values by jQuery selector; an unknown selector reads as "" because `field` inserts it.
    std::map<String, String> fields;
    // When set, decides what a set field actually stores from the selector and the asked value;
    // when empty the asked value is stored as is.
    std::function<String(const String& selector, const String& value)> rewrite;
    // False makes every jQuery-based script (val and the frame-count scripts) raise, as on a page
    // that never loaded jQuery.
    bool jquery = true;
};

// Dispatches the four driver members by name, ignoring case. ExecuteScript goes to `execute`,
// which tells the members' scripts apart by fragments of their text; any other member raises.
class RecordingDriver final : public vb::Object {
public:
    RecordingDriver(Page& page, platform::FakeWaitClock& clock) : page_(page), clock_(clock) {}
    String typeName() const override { return u"ChromeDriver"; }

    Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        // Charging 5 ms per call is what lets the confirmation loop reach its deadline: each
        // read-back costs 5 ms, so the first 4000 ms take about 800 reads.
        clock_.sleep(5);  // every command is a round trip
        if (vb::equalsIgnoreCase(name, u"ExecuteScript")) return execute(vb::TextOf(args[0]), vb::argAt(args, 1));
        if (vb::equalsIgnoreCase(name, u"SwitchToParentFrame")) {
            log.push_back(u"SwitchToParentFrame");
            return {};
        }
        if (vb::equalsIgnoreCase(name, u"SwitchToFrame")) {
            // A frame given as an element is logged by its name, one given as a name by its text,
            // so a test can see which way was taken.
            const auto* e = dynamic_cast<const FakeElement*>(args[0].isObject() ? args[0].objectPtr() : nullptr);
            log.push_back(u"SwitchToFrame " + (e ? u"element " + e->name() : vb::CStr(args[0])));
            return {};
        }
        if (vb::equalsIgnoreCase(name, u"Wait")) {
            log.push_back(u"Wait " + vb::CStr(args[0]));
            clock_.sleep(uint32_t(vb::CLng(args[0])));
            return {};
        }
        vb::raiseNoSuchMember(name);
    }

    std::vector<String> log;       // every call but the scripts
    std::vector<String> scripts;   // each script's text
    std::vector<Variant> arguments;  // each script's arguments as given

private:
    static bool has(const String& s, vb::StringView part) { return s.find(part) != String::npos; }
    // Raised wherever a script would fail in a browser; the members pass over such failures.
    [[noreturn]] static void scriptError() { vb::raise(int32_t(0x80040000u + 17), u"javascript error"); }

    // operator[] inserts an empty list for an unknown selector, so asking for it yields no
    // elements rather than an error.
    std::vector<Element>& matches(const Variant& selector) { return page_.elements[vb::CStr(selector)]; }
    // Each call builds new element objects, as every fetch of a list from a browser does.
    Variant listOf(const std::vector<Element>& es) {
        auto l = vb::List::create();
        for (const Element& e : es) l->add(Variant(vb::ObjectRef(new FakeElement(e, log))));
        return Variant(vb::ObjectRef(l));
    }
    // Reading or setting a field needs jQuery; without it the script fails before any field is
    // touched.
    String& field(const Variant& selector) {
        if (!page_.jquery) scriptError();
        return page_.fields[vb::CStr(selector)];
    }

    // The checks run in a set order because fragments overlap: the texts script also contains
    // "querySelectorAll(arguments[0]);", so "str_back" must be tested first. Any unknown script
    // raises.
    Variant execute(const String& s, const Variant& args) {
        scripts.push_back(s);
        arguments.push_back(args);
        // Arguments come either as a two-element array (selector, index or value) or as the
        // selector alone.
        const Variant first = args.isArray() ? args.array().get(0) : args;
        // The index is the zero-based position; one past the list raises, as calling click on
        // undefined does in the page.
        if (has(s, u"[arguments[1]].click()")) {
            const int32_t i = vb::CLng(args.array().get(1));
            const auto& es = matches(first);
            if (i < 0 || i >= int32_t(es.size())) scriptError();
            log.push_back(u"click " + es[size_t(i)].name);
            return {};
        }
        // Follows the texts script: "|^|" before each text, then the first three characters are
        // dropped. Texts "a" and "" give "|^|a|^|", then "a|^|"; no elements give "", and min
        // keeps substr in range.
        if (has(s, u"str_back")) {
            String joined;
            for (const Element& e : matches(first)) {
                joined += u"|^|";
                joined += e.text && !e.text->empty() ? *e.text : e.value.value_or(u"");
            }
            return Variant(joined.substr(std::min<size_t>(3, joined.size())));
        }
        if (has(s, u"querySelectorAll(arguments[0]);")) return listOf(matches(first));
        // The element query ends in ";" right after the call and gives Empty when nothing matches.
        // The .text and .value queries dereference the first match, so they raise when there is
        // none.
        if (has(s, u"querySelector(arguments[0])")) {
            const auto& es = matches(first);
            if (has(s, u"querySelector(arguments[0]);"))
                return es.empty() ? Variant() : Variant(vb::ObjectRef(new FakeElement(es[0], log)));
            if (es.empty()) scriptError();
            const auto& v = has(s, u").text;") ? es[0].text : es[0].value;
            return v ? Variant(*v) : Variant();
        }
        // The log records the asked value, not what `rewrite` stored, so a refused set still shows
        // as "set x".
        if (has(s, u"val(arguments[1])")) {
            const String asked = vb::CStr(args.array().get(1));
            field(first) = page_.rewrite ? page_.rewrite(vb::CStr(first), asked) : asked;
            log.push_back(u"set " + asked);
            return {};
        }
        if (has(s, u"val('')")) {
            field(first).clear();
            log.push_back(u"clear");
            return {};
        }
        if (has(s, u".val();")) return Variant(field(first));
        // Both frame scripts count only the iframes whose style does not hide them; the one ending
        // in ".length" gives the count, the other gives the first such frame or Empty.
        if (has(s, u"display: none")) {
            if (!page_.jquery) scriptError();
            std::vector<Element> shown;
            for (const Element& e : page_.elements[u"iframe"])
                if (!e.styleHidden) shown.push_back(e);
            if (has(s, u".length")) return Variant(int32_t(shown.size()));
            return shown.empty() ? Variant() : Variant(vb::ObjectRef(new FakeElement(shown[0], log)));
        }
        scriptError();
    }

    Page& page_;
    platform::FakeWaitClock& clock_;
};

// The clock is declared before its scope and the page before the driver, because each later member
// holds a reference to the earlier one. The scope routes the members' waits to this clock for the
// whole test.
class PageMembers : public ::testing::Test {
protected:
    PageMembers() : clockScope_(clock_) {
        driver_ = vb::Ref<RecordingDriver>(new RecordingDriver(page_, clock_));
        o_->cd = Variant(vb::ObjectRef(driver_));
    }
    RecordingDriver& d() { return *driver_; }
    // Every script the members ran, checked for caller text spliced into it.
    void expectNoScriptHolds(const String& callerText) {
        for (const String& s : d().scripts) EXPECT_EQ(s.find(callerText), String::npos) << vb::toUtf8(s);
    }

    platform::FakeWaitClock clock_;
    platform::ScopedWaitClock clockScope_;
    Page page_;
    vb::Ref<RecordingDriver> driver_;
    MyDllRef o_ = MyDll::create();
};

// An input has an empty text, so the texts script falls through to its value.
Element link(String name, String text) { return {text, std::nullopt, true, false, name}; }
Element input(String name, String value) { return {u"", value, true, false, name}; }

// Presets 1 to 4 replace the caller's selector, and the replacement is written back into the
// caller's first argument; preset 0 keeps it. Either way exactly one script runs, with the
// selector as its only argument.
TEST_F(PageMembers, APresetReplacesTheCallersSelectorAndGoesToThePageAsAnArgument) {
    struct Case {
        int16_t preset;
        const char16_t* selector;
    } cases[] = {
        {0, u"ul > li.keep"},
        {1, u"#page-wrapper > div.row.content-tabs > nav > div.page-tabs-content>a[class*=\"J_menuTab\"]"},
        {2, u"#menu_li > ul  a[class*=\"J_menuItem\"]"},
        {3, u"div.wrapper.wrapper-content.animated.fadeInRight > ul a"},
        {4, u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Cleared per case so the size check counts only this call's scripts.
        d().arguments.clear();
        std::vector<Variant> args{Variant(u"ul > li.keep"), Variant(int16_t(1)), Variant(c.preset)};
        EXPECT_TRUE(call(*o_, u"getElesCss", args).isObject());
        EXPECT_EQ(args[0], Variant(c.selector));
        ASSERT_EQ(d().arguments.size(), 1u);
        EXPECT_EQ(d().arguments[0], Variant(c.selector));
    }
    expectNoScriptHolds(u"J_menu");
}

// L1 and L4 are links with the same text, I2 has only a value, and N3 has neither. Mode 5 with
// exact matching counts L1 and L4 (2); with containing, L1, I2 and L4 (3).
TEST_F(PageMembers, ElementListsAreReadCountedAndClickedByPosition) {
    const String css = u"a[title=\"it's\"]";  // an apostrophe breaks a script it is spliced into
    page_.elements[css] = {link(u"L1", u"报关单"), input(u"I2", u"报关单录入"), {std::nullopt, std::nullopt, true, false, u"N3"},
                           link(u"L4", u"报关单")};
    auto elems = [&](int16_t mode, int16_t num = 1, String text = u"", int16_t match = 1) {
        return call(*o_, u"getElesCss",
                    {Variant(css), Variant(mode), Variant(int16_t(0)), Variant(num), Variant(text), Variant(match)});
    };

    // Texts, else values; an element with neither gives "" rather than "undefined".
    const Variant texts = elems(2);
    ASSERT_TRUE(texts.isArray());
    EXPECT_EQ(texts.array().lbound(), 0);
    EXPECT_EQ(vb::Join(texts.array(), u","), u"报关单,报关单录入,,报关单");
    EXPECT_EQ(elems(5, 1, u"报关单"), Variant(u"2"));
    EXPECT_EQ(elems(5, 1, u"报关单", 2), Variant(u"3"));
    // Reading and counting make no clicks or waits.
    EXPECT_TRUE(d().log.empty());

    // Mode 3 clicks position num-1. Mode 4 asks get文本在数组中的个数 in its index mode and clicks only
    // when a number comes back.
    struct Click {
        int16_t mode, num;
        const char16_t* text;
        int16_t match;
        std::vector<String> clicked;
    } clicks[] = {
        {3, 1, u"", 1, {u"click L1"}},           // num counts from 1
        {3, 4, u"", 1, {u"click L4"}},
        {3, 9, u"", 1, {}},                      // past the end: the page refuses, nothing raised
        {4, 1, u"报关单录入", 1, {u"click I2"}},   // the first exact match
        {4, 1, u"录入", 2, {u"click I2"}},         // the first containing it
        {4, 1, u"录入", 1, {}},                    // no exact match clicks nothing
        {4, 1, u"舱单", 2, {}},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(vb::toUtf8(c.text) + " mode " + std::to_string(c.mode) + " num " + std::to_string(c.num));
        d().log.clear();
        EXPECT_TRUE(elems(c.mode, c.num, c.text, c.match).isEmpty());
        EXPECT_EQ(d().log, c.clicked);
    }
    // The click position travels beside the selector.
    EXPECT_EQ(d().arguments.front(), Variant(css));
    // The scripts so far are the texts read and the two counts (0 to 2), so index 3 is the first
    // click, num 1, sent as (css, 0).
    const Variant& clickArgs = d().arguments[3];
    ASSERT_TRUE(clickArgs.isArray());
    EXPECT_EQ(clickArgs.array().get(0), Variant(css));
    EXPECT_EQ(clickArgs.array().get(1), Variant(int32_t(0)));
    expectNoScriptHolds(u"it's");

    // Nothing matching: no elements, and nothing counted; another mode runs nothing.
    const Variant none = call(*o_, u"getElesCss", {Variant(u"table"), Variant(int16_t(2))});
    ASSERT_TRUE(none.isArray());
    // An empty joined text splits into no elements, hence ubound -1.
    EXPECT_EQ(none.array().ubound(), -1);
    EXPECT_EQ(call(*o_, u"getElesCss", {Variant(u"table"), Variant(int16_t(5)), Variant(int16_t(0)), Variant(int16_t(1)),
                                       Variant(u"x")}),
              Variant(u"0"));
    const size_t ran = d().scripts.size();
    // Mode 6 falls to the default case and runs no script.
    EXPECT_TRUE(elems(6).isEmpty());
    EXPECT_EQ(d().scripts.size(), ran);
}

// #blank has neither text nor value: the empty text falls through to the value, which is Empty.
// For #none both the text and the value scripts raise, and value_or gives Empty.
TEST_F(PageMembers, OneElementIsTheFirstMatchItsTextOrElseItsValue) {
    page_.elements[u"#a"] = {link(u"A", u"链接"), link(u"A2", u"second")};
    page_.elements[u"#f"] = {input(u"F", u"值")};
    page_.elements[u"#blank"] = {{std::nullopt, std::nullopt, true, false, u"B"}};
    auto ele = [&](const char16_t* css, int16_t mode) { return call(*o_, u"getEleCss", {Variant(css), Variant(mode)}); };

    const Variant first = ele(u"#a", 1);
    ASSERT_TRUE(first.isObject());
    EXPECT_EQ(dynamic_cast<FakeElement*>(first.objectPtr())->name(), u"A");
    EXPECT_TRUE(ele(u"#none", 1).isEmpty());
    EXPECT_EQ(ele(u"#a", 2), Variant(u"链接"));
    EXPECT_EQ(ele(u"#f", 2), Variant(u"值"));
    EXPECT_TRUE(ele(u"#blank", 2).isEmpty());
    EXPECT_TRUE(ele(u"#none", 2).isEmpty());  // both scripts fail
    const size_t ran = d().scripts.size();
    EXPECT_TRUE(ele(u"#a", 3).isEmpty());
    EXPECT_EQ(d().scripts.size(), ran);
    expectNoScriptHolds(u"#a");
}

TEST_F(PageMembers, TheFrameMemberFindsTheShownModule) {
    // F2 is not hidden by its style but is not displayed, so the jQuery count picks it while
    // IsDisplayed passes it over.
    Element hiddenByStyle{u"", std::nullopt, false, true, u"F1"};
    Element shownByStyle{u"", std::nullopt, false, false, u"F2"};  // hidden by other means
    Element shown{u"", std::nullopt, true, false, u"F3"};
    struct Case {
        const char* what;
        std::vector<Element> frames;
        bool jquery;
        const char16_t* iframe;
        std::vector<String> log;
        // Traced for "two": the count is 2, not 1, so the walk fetches the list once for its
        // count, once at each of three steps and once more to switch: 5. Without jQuery the count
        // script raises and the walk over two frames takes 4.
        size_t listFetches;  // for the count, at each step and once more to switch
    } cases[] = {
        {"a name given", {shown}, true, u"main", {u"SwitchToParentFrame", u"SwitchToFrame main"}, 0},
        {"one frame without the hiding style, shown or not",
         {hiddenByStyle, shownByStyle},
         true,
         u"",
         {u"SwitchToParentFrame", u"SwitchToFrame element F2"},
         0},
        {"two: the first the browser shows",
         {hiddenByStyle, shownByStyle, shown},
         true,
         u"",
         {u"SwitchToParentFrame", u"IsDisplayed F1", u"IsDisplayed F2", u"IsDisplayed F3", u"SwitchToFrame element F3"},
         5},
        {"no jQuery: the same walk",
         {shownByStyle, shown},
         false,
         u"",
         {u"SwitchToParentFrame", u"IsDisplayed F2", u"IsDisplayed F3", u"SwitchToFrame element F3"},
         4},
        {"none shown: stays in the parent",
         {hiddenByStyle, hiddenByStyle},
         true,
         u"",
         {u"SwitchToParentFrame", u"IsDisplayed F1", u"IsDisplayed F1"},
         3},
        {"no frames", {}, true, u"", {u"SwitchToParentFrame"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page_.elements[u"iframe"] = c.frames;
        page_.jquery = c.jquery;
        d().log.clear();
        d().scripts.clear();
        EXPECT_TRUE(call(*o_, u"进入当前显示框架模块", {Variant(c.iframe)}).isEmpty());
        EXPECT_EQ(d().log, c.log);
        size_t lists = 0;
        // Only list fetches carry "querySelectorAll"; the jQuery frame scripts do not.
        for (const String& s : d().scripts) lists += s.find(u"querySelectorAll") != String::npos;
        EXPECT_EQ(lists, c.listFetches);
    }
}

// Every code first reads #cusCiqNo; codes 3 and 4 read their own field too. Each read is followed
// by a 50 ms wait, so the log holds one "Wait 50" per read.
TEST_F(PageMembers, DeclarationFieldsAreReadAsText) {
    page_.fields = {{u"#cusCiqNo", u"I20240001"}, {u"#entryId", u"531620240000001"}, {u"#billNo", u"MSKU'1"}};
    struct Case {
        int16_t code;
        const char16_t* want;
        size_t reads;
    } cases[] = {{1, u"I", 1}, {2, u"I20240001", 1}, {3, u"531620240000001", 2}, {4, u"MSKU'1", 2}, {9, u"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        d().arguments.clear();
        d().log.clear();
        EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(c.code)}), Variant(c.want));
        ASSERT_EQ(d().arguments.size(), c.reads);
        EXPECT_EQ(d().arguments[0], Variant(u"#cusCiqNo"));  // read first, for every code
        EXPECT_EQ(d().log, std::vector<String>(c.reads, u"Wait 50"));
    }
    // With no fields stored, the read gives "", and its first character is "".
    page_.fields.clear();
    EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(int16_t(1))}), Variant(u""));
}

// Each set returns Empty; the lambda gives the fake time it took.
TEST_F(PageMembers, ASetValueIsConfirmedRetriedOnceAndElseCleared) {
    const String field = u"#gName";
    auto set = [&](const char16_t* text) {
        d().log.clear();
        const uint64_t before = clock_.elapsedMs();
        EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {Variant(field), Variant(text)}).isEmpty());
        return clock_.elapsedMs() - before;
    };

    // Taken at once: one set, one read, the closing wait.
    set(u"棉制'T恤");
    // Read-backs are not logged, so a set taken at once shows only the set and the closing wait;
    // the two scripts are the set and one read.
    EXPECT_EQ(d().log, (std::vector<String>{u"set 棉制'T恤", u"Wait 50"}));
    EXPECT_EQ(page_.fields[field], u"棉制'T恤");
    EXPECT_EQ(d().scripts.size(), 2u);
    expectNoScriptHolds(u"gName");
    expectNoScriptHolds(u"T恤");

    // A handler that keeps rewriting the field: four seconds of reads (pumping), a second
    // set, 300 ms, and the field is cleared rather than left holding the wrong value.
    page_.rewrite = [](const String&, const String& v) { return v + u" "; };
    const uint64_t pumpsBefore = clock_.pumps();
    const uint64_t took = set(u"x");
    EXPECT_EQ(d().log, (std::vector<String>{u"set x", u"set x", u"Wait 300", u"clear", u"Wait 50"}));
    EXPECT_EQ(page_.fields[field], u"");
    EXPECT_GT(took, 4000u);
    EXPECT_LT(took, 4500u);
    // Each loop turn pumps once, so about 800 turns leave far more than 100 pumps.
    EXPECT_GT(clock_.pumps() - pumpsBefore, 100u);

    // One that takes the value only at the second try keeps it.
    int sets = 0;
    // The first set stores "" and the loop runs to its deadline; the second stores "y", which
    // reads back, so nothing is cleared.
    page_.rewrite = [&](const String&, const String& v) { return ++sets >= 2 ? v : u""; };
    set(u"y");
    EXPECT_EQ(d().log, (std::vector<String>{u"set y", u"set y", u"Wait 300", u"Wait 50"}));
    EXPECT_EQ(page_.fields[field], u"y");

    // An empty text reads the value instead.
    d().log.clear();
    EXPECT_EQ(call(*o_, u"jQ直接val处理框架内元素", {Variant(field), Variant(u"")}), Variant(u"y"));
    EXPECT_EQ(d().log, std::vector<String>{u"Wait 50"});
}

// A driver whose every call fails, as a closed browser's does.
class RaisingDriver final : public vb::Object {
public:
    explicit RaisingDriver(platform::FakeWaitClock& clock) : clock_(clock) {}
    String typeName() const override { return u"ChromeDriver"; }
    Variant invoke(vb::StringView, vb::CallKind, vb::Args) override {
        ++calls;
        clock_.sleep(5);
        vb::raise(int32_t(0x80040000u + 13), u"unknown error: chrome not reachable");
    }
    int calls = 0;

private:
    platform::FakeWaitClock& clock_;
};

// Unset and non-object drivers skip the confirmation outright (0 ms). The dictionary and raising
// drivers are objects, so the confirmation runs to its deadline.
TEST_F(PageMembers, WithoutAWorkingDriverEveryMemberReturnsItsEmptyResult) {
    auto raising = vb::Ref<RaisingDriver>(new RaisingDriver(clock_));
    struct Driver {
        const char* what;
        Variant cd;
    } drivers[] = {
        {"unset", Variant::nothing()},
        {"not an object", Variant(u"driver")},
        {"a dictionary", Variant(vb::Dictionary::create())},
        {"raising", Variant(vb::ObjectRef(raising))},
    };
    // A driver that answers nothing at once still lets the time pass while the loop pumps.
    clock_.onPump([&](uint64_t) { clock_.sleep(1); });
    for (const Driver& dr : drivers) {
        SCOPED_TRACE(dr.what);
        o_->cd = dr.cd;
        std::vector<Variant> preset{Variant(u""), Variant(int16_t(2)), Variant(int16_t(2))};
        EXPECT_TRUE(call(*o_, u"getElesCss", preset).isEmpty());
        // The preset selector is written back even though every script fails.
        EXPECT_EQ(preset[0], Variant(u"#menu_li > ul  a[class*=\"J_menuItem\"]"));
        for (int16_t mode : {1, 3, 4, 5})
            EXPECT_TRUE(call(*o_, u"getElesCss", {Variant(u"a"), Variant(mode), Variant(int16_t(0)), Variant(int16_t(1)),
                                                 Variant(u"x")})
                            .isEmpty())
                << mode;
        EXPECT_TRUE(call(*o_, u"getEleCss", {Variant(u"a"), Variant(int16_t(1))}).isEmpty());
        EXPECT_TRUE(call(*o_, u"getEleCss", {Variant(u"a"), Variant(int16_t(2))}).isEmpty());
        EXPECT_TRUE(call(*o_, u"进入当前显示框架模块", {Variant(u"")}).isEmpty());
        EXPECT_EQ(call(*o_, u"get_当前报关单单项数据", {Variant(int16_t(2))}), Variant(u""));
        EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {Variant(u"#f"), Variant(u"")}).isEmpty());

        const uint64_t before = clock_.elapsedMs();
        EXPECT_TRUE(call(*o_, u"jQ直接val处理框架内元素", {Variant(u"#f"), Variant(u"v")}).isEmpty());
        const uint64_t took = clock_.elapsedMs() - before;
        if (dr.cd.isObject() && !dr.cd.isNothing()) {
            EXPECT_GT(took, 4000u);  // the confirmation ends at its deadline
            EXPECT_LT(took, 4500u);
        } else {
            EXPECT_EQ(took, 0u);  // nothing to wait for
        }
    }
    // Shows the members did reach the raising driver rather than skipping it.
    EXPECT_GT(raising->calls, 0);
}

}  // namespace
}  // namespace qm
