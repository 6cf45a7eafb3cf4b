// MyHTML's element operation engine (jQ_a等元素操作): one general count, read, set, click or
// wait on the elements of a selector, through scripts run by the shared driver.
#include <optional>
#include <string>
#include <vector>

#include "assistant/browser/cd.h"
#include "assistant/browser/loop_guards.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/script_builders.h"
#include "assistant/browser/script_text.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/text.h"

namespace qm {
namespace {

// A regular-expression pattern longer than this is reported through trace, but is still built into
// the script.
constexpr size_t kLongPattern = 40000;

void trace(vb::StringView text) { kj::dp(vb::Variant(text)); }

// The selector with the contains list: "a,b" any text, "a;b" every text, else one text.
vb::String fullSelector(vb::StringView selector, vb::StringView contains) {
    // Only the kNoContains default leaves the selector alone; an empty contains adds
    // :contains(""), which matches every element.
    if (contains == kNoContains) return vb::String(selector);
    auto one = [&](vb::StringView text) {
        return vb::String(u":contains(\"") + script::cssString(text) + u"\")";
    };
    // A comma takes precedence: "a,b;c" is split on commas only, so the semicolon stays inside a
    // text.
    const bool any = contains.find(u',') != vb::StringView::npos;
    const bool every = !any && contains.find(u';') != vb::StringView::npos;
    if (!any && !every) return vb::String(selector) + one(contains);
    const char16_t separator = any ? u',' : u';';
    vb::String out = vb::String(selector);
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t end = contains.find(separator, start);
        const vb::StringView part = contains.substr(start, end == vb::StringView::npos ? vb::StringView::npos : end - start);
        // For any-of, each later part repeats the selector after a comma, so "td" with "a,b" gives
        // td:contains("a"),td:contains("b") and an element matching both counts once; for every-of
        // the parts chain on one selector, td:contains("a"):contains("b").
        if (any && !first) out += u"," + vb::String(selector);
        out += one(part);
        if (end == vb::StringView::npos) break;
        start = end + 1;
    }
    return out;
}

// A traversal from "method=argument": ".method()", ".method('argument')", the caller's
// function for "filter=function(" (`co` only), or a regular-expression filter for
// "filter=reg:". The defaults mean none.
vb::String traversal(vb::StringView spec, bool isCo) {
    // The default differs by kind: kNoCo when isCo, kNoCo2 otherwise.
    if (spec == (isCo ? vb::StringView(kNoCo) : vb::StringView(kNoCo2))) return {};
    const size_t eq = spec.find(u'=');
    const vb::String method(spec.substr(0, eq));
    const vb::StringView argument = eq == vb::StringView::npos ? vb::StringView() : spec.substr(eq + 1);
    // With no '=' or an empty or "()" argument the method is called bare: "parent" gives
    // ".parent()", "prevAll=" gives ".prevAll()", and an empty spec gives no traversal.
    if (argument.empty() || argument == u"()") return method.empty() ? vb::String() : u"." + method + u"()";
    // substr(7) drops "filter=", so "filter=function(i){return i>0}" becomes
    // ".filter(function(i){return i>0})"; when isCo is false the same text falls to the quoted
    // form below.
    if (isCo && spec.find(u"filter=function(") != vb::StringView::npos)
        return u"." + method + u"(" + vb::String(spec.substr(7)) + u")";  // code by design
    // Any other argument goes in as a single-quoted string: "next=span.d" gives ".next('span.d')".
    if (spec.find(u"filter=reg:") == vb::StringView::npos)
        return u"." + method + u"('" + script::jsSingle(argument) + u"')";

    // LTrim and then substr(4) remove "reg:"; a pattern of four characters or fewer becomes empty.
    vb::String pattern = vb::LTrim(argument);
    pattern = pattern.size() > 4 ? pattern.substr(4) : vb::String();
    if (pattern.size() > kLongPattern)
        trace(isCo ? u"正则模式时，co表达式字符串不能超过4w字符！" : u"正则模式时，co2表达式字符串不能超过4w字符！");
    vb::String none;
    // The same element-value snippet the reads use; it leaves the value in str, which the test
    // line below checks.
    const vb::String snippet = BuildElementScript(none, u"", u"", 9, 1, 0, 2, 1);
    vb::String test;
    const vb::String rest = pattern.size() > 1 ? pattern.substr(1) : vb::String();
    // A leading '>' or '<' compares numbers only when the rest is numeric: ">5" becomes str*1 >
    // '5'*1, while ">x" falls to the plain test and looks for the literal text ">x". A leading '!'
    // negates, so "!^$" keeps elements whose value is not empty.
    const bool numeric = !rest.empty() && vb::IsNumeric(vb::Variant(rest));
    if (!pattern.empty() && pattern[0] == u'>' && numeric)
        test = u"    return str*1 > '" + script::jsSingle(rest) + u"'*1 }";
    else if (!pattern.empty() && pattern[0] == u'<' && numeric)
        test = u"    return str*1 < '" + script::jsSingle(rest) + u"'*1 }";
    else if (!pattern.empty() && pattern[0] == u'!')
        test = u"    return !/" + script::regexBody(rest) + u"/.test(str) }";
    else
        test = u"    return /" + script::regexBody(pattern) + u"/.test(str) }";
    return u"." + method + u"(function(){ var ele = $(this) ; " + snippet + test + u")";
}

// The result as text, "" when the script failed.
vb::String asText(const std::optional<vb::Variant>& result) {
    // A result that TryCStr cannot convert also gives "".
    if (!result) return {};
    return vb::TryCStr(*result).value_or(vb::String());
}

// The read texts once each, compared without regard to case, in first-seen order.
vb::String distinctReads(const vb::String& joined) {
    // Without a tab there is a single read, returned as it is.
    if (joined.find(u'\t') == vb::String::npos) return joined;
    const vb::Variant parts(vb::Split(joined, u"\t"));
    vb::Variant dict = myClassFiles().create_dict_按index(parts, vb::Variant(int32_t(1)), 2, 2, 1, 1, 0, u",", u",", 1);
    auto* d = dynamic_cast<vb::Dictionary*>(dict.objectPtr());
    // If no Dictionary comes back, the joined text is returned unchanged.
    if (!d) return joined;
    vb::String out;
    bool first = true;
    // Only the keys are written, so the first spelling seen wins: reads "A" and then "a" keep just
    // "A".
    for (const auto& entry : *d) {
        if (!first) out += u'\t';
        out += vb::CStr(entry.key);
        first = false;
    }
    return out;
}

// The DOM dialect's own reads and writes: `ele` a single element or a list.
constexpr char16_t kDomEach[] =
    u" ; var es = !ele ? [] : (ele.tagName ? [ele] : Array.prototype.slice.call(ele)) ; ";
// Radio and check boxes give their checked state as a boolean. Joined by re.join it reads "true"
// or "false"; returned alone it reaches CStr, which gives "True" or "False".
constexpr char16_t kDomValue[] =
    u"var str = '' ; if (e.type == 'radio' || e.type == 'checkbox') { str = e.checked } "
    u"else if (e.tagName == 'INPUT') { str = e.value } else { str = e.innerText } ; ";

// Tests the first decimal digit, so 1, 11, 12, 13 and 15 all qualify; a negative code starts with
// '-' and never does.
bool firstDigitIsOne(int16_t code) { return std::to_string(code).front() == '1'; }

}  // namespace

// Runs action No on the matches of selector, polling until the action finishes, the time-out
// passes or the page check stops it. selector, index, text and No4 are written back to the caller.
vb::Variant MyHTMLBrowser::jQ_a等元素操作(vb::String& selector, vb::StringView contains, int16_t& index, int16_t No,
                                          int16_t No2, vb::StringView co, vb::StringView co2, vb::StringView attr,
                                          vb::String& text, float second, vb::StringView password, int16_t ts, bool bl,
                                          int16_t& No4) {
    vb::String library = u"jQuery";
    // Without jQuery, No4 becomes 2 for the caller as well, and every script below takes the DOM
    // form.
    if (!is_js库(library, 1)) No4 = 2;
    attachDriverWhenNothing();
    bool distinct = false;
    // Index -2 asks for all reads with duplicates dropped; the caller sees -1 afterwards.
    if (index == -2) {
        index = -1;
        distinct = true;
    }
    // ts -1 turns on both tracing and the stopwatch.
    const bool tracing = ts == -1;
    if (tracing) StopwatchStart(1);
    const bool jq = No4 == 1;

    // No 9 runs selector itself as a script: after the frame locator when No2 is 1, else on
    // top.window (jQuery) or top.document. The prefixed text is written back into selector, and
    // the result is always Empty.
    if (No == 9) {
        if (No2 == 1)
            selector = BuildLocatorScript(1, u"", No4) + u"; frame." + selector;
        else
            selector = (jq ? u"top.window." : u"top.document.") + selector;
        script::run(selector);
        if (tracing) trace(selector);
        return {};
    }

    const vb::String full = fullSelector(selector, contains);
    vb::String t1 = traversal(co, true), t2 = traversal(co2, false);
    // Counting (1) and element lists (11) always cover every match, overriding index and writing
    // it back.
    if (No == 1 || No == 11) index = -1;
    // eq is used only by the jQuery action; the DOM action takes no index and reaches the first
    // match.
    const vb::String eq = index == -1 ? vb::String() : u".eq(" + vb::fromUtf8(std::to_string(index)) + u")";

    // The action script (`ele` the elements acted on), the count script, and for the DOM
    // dialect the locator of all matches, which its reads and writes of every element use.
    vb::String action, counter, all;
    // For any other No2 the three scripts stay empty, nothing is counted, and the loop runs until
    // its time-out, returning a count of 0 for codes starting with 1.
    if (No2 == 1 || No2 == 2) {
        const int16_t kind = No2 == 1 ? 3 : 4;
        const vb::String tail = t1 + t2;
        const vb::String pad = No2 == 2 ? u" " : u"";
        action = BuildLocatorScript(kind, full, jq ? 1 : 2) + tail + (jq ? eq : vb::String()) + pad;
        counter = BuildLocatorScript(kind, full, jq ? 1 : 3) + tail + u" ; return ele.length ";
        all = BuildLocatorScript(kind, full, 3) + tail;
    }
    // When setting, a text of two quote marks means the empty value, and the caller's text is
    // cleared too.
    if (No == 3 && (text == u"\"\"" || text == u"''")) text.clear();

    const vb::String attrLit = script::jsSingle(attr);
    vb::String none;
    const vb::String snippet = BuildElementScript(none, u"", u"", 9, 1, 0, 2, 1);
    // Reads the text of the matched elements (""): one element or all, value or attribute.
    auto read = [&]() -> vb::String {
        vb::String s;
        if (attr.empty() && index == -1) {
            s = jq ? action + u"; var eles = ele ; var re = [] ;  " +
                         u"  eles.each( function (index,value){  /* 遍历jquery对象 */  " +
                         u"      var ele = $(this) ;     " + snippet +
                         u"      re.push( str ) ;  /* 拼接元素值 */ " + u"             " + u"  }) ;  " +
                         u"  return re.join('\\t') ; "
                   : all + kDomEach + u"var re = [] ; es.forEach(function (e) { " + kDomValue +
                         u"re.push(str) }) ; return re.join('\\t') ; ";
        } else if (attr.empty()) {
            s = jq ? action + u"; " + snippet + u"              " +
                         u"  return str ; "
                   : action + u" ; var e = ele ; " + kDomValue + u" return str ; ";
            // An empty value falls back to the element's text, read through ele.text() or
            // innerText.
            vb::String got = asText(script::run(s));
            if (!got.empty()) return got;
            s = action + u"; " + (jq ? u"  str=ele.text();  " : u"  str=ele.innerText;  ") + u"  return str ; ";
        } else if (index == -1) {
            s = jq ? action + u"; var eles = ele ; var re = [] ;  " +
                         u"  eles.each( function (index,value){  /* 遍历jquery对象 */  " +
                         u"      var str = '' ; str = $(this).attr('" + attrLit + u"') ; " + u"      if (str==''){  " +
                         u"           str = $(this).prop('" + attrLit + u"') }; " + u"      re.push( str ) " +
                         u"  }) ;  " + u"  return re.join('\\t') ; "
                   : all + kDomEach + u"var re = [] ; es.forEach(function (e) { re.push(e.getAttribute('" +
                         attrLit + u"')) }) ; return re.join('\\t') ; ";
        } else {
            s = jq ? action + u"; " + u"      var str = '' ; str =ele.attr('" + attrLit + u"') ; " +
                         u"      if (str==''){  " + u"           str = ele.prop('" + attrLit + u"')  } ; " +
                         u"             " + u"  return str ; "
                   : action + u"; " + u"      var str = '' ; " + u"      str =ele.getAttribute('" + attrLit +
                         u"') ;  " + u"             " + u"  return str ; ";
        }
        return asText(script::run(s));
    };

    // A text reading "true" or "false" sets the property as that truth value (a text would be
    // true in JavaScript), any other text as given.
    auto valueLiteral = [&]() -> vb::String {
        if (vb::equalsIgnoreCase(text, u"true")) return u"true";
        if (vb::equalsIgnoreCase(text, u"false")) return u"false";
        return u"'" + script::jsSingle(text) + u"'";
    };
    auto set = [&]() {
        vb::String s;
        const vb::String value = u"'" + script::jsSingle(text) + u"'";
        if (jq && attr.empty()) {
            // Nothing is returned: the driver would otherwise carry the whole jQuery object back.
            s = action + u"; if (ele.prop('tagName') == 'INPUT') { " + u"     ele.val(" + value + u")  " +
                u"   }else{   " + u"     ele.text(" + value + u") } ;";
        } else if (jq) {
            // The Replace removes .eq(0) before .prop('checked', so a check box set at index 0
            // reaches every match, as in the DOM branch; index 1 keeps .eq(1) and sets only that
            // box.
            s = vb::Replace(action + u".prop('" + attrLit + u"'," + valueLiteral() + u")", u".eq(0).prop('checked'",
                            u".prop('checked'");
        } else {
            // As with jQuery: index -1 (and a check box set at index 0) every match, else the first.
            const bool every = index == -1 || (index == 0 && attr == u"checked");
            // A truth value, or a name the element already has as a property, is assigned as a
            // property; any other name goes through setAttribute.
            s = (every ? all : action) + kDomEach +
                (attr.empty() ? u"es.forEach(function (e) { if (e.tagName == 'INPUT') { e.value = " + value +
                                    u" } else { e.innerText = " + value + u" } }) ;"
                              : u"var v = " + valueLiteral() + u" ; es.forEach(function (e) { if (typeof v == 'boolean' || ('" +
                                    attrLit + u"' in e)) { e['" + attrLit + u"'] = v } else { e.setAttribute('" +
                                    attrLit + u"', v) } }) ;");
        }
        script::run(s);
    };

    vb::Variant result;
    int16_t count = 0;
    {
        LoopTimer timer = LoopTimerPush(false);
        platform::waitClock().sleep(10);
        for (;;) {
            // A failed count keeps the previous value, which starts at 0.
            if (const std::optional<int16_t> c = script::count(counter)) count = *c;
            // Actions wait until something matches, except 13, which waits for the count to fall
            // and so must act on 0.
            if (count > 0 || No == 13) {
                bool finished = false;
                switch (No) {
                case 1: finished = true; break;
                // 12 waits until more than text elements match and 13 until fewer; with text "1",
                // 12 finishes at count 2 and 13 at count 0. A text that is not numeric ends the
                // wait at once.
                case 12:
                case 13:
                    if (!vb::IsNumeric(vb::Variant(text))) {
                        finished = true;
                    } else {
                        const double n = vb::CDbl(vb::Variant(text));
                        finished = No == 12 ? n < count : n > count;
                    }
                    break;
                case 11: {
                    QueryElementsByScript(u"", No2, 1, 1);
                    const vb::String s = jq ? action + u" ; return ele.toArray()"
                                            : all + u" ; return Array.prototype.slice.call(ele)";
                    if (tracing) trace(jq ? action + u" ; return ele" : all);
                    const std::optional<vb::Variant> elements = script::run(s);
                    if (tracing) StopwatchElapsed();
                    // Returns the element list directly, or Empty when the script failed, skipping
                    // the final count. When nothing matches, 11 ends by the time-out instead and
                    // returns the count 0.
                    return elements.value_or(vb::Variant());
                }
                case 2:
                case 4:
                case 41: {
                    vb::String got = read();
                    // 2 finishes on the first read, even an empty one. 4 waits until the read
                    // equals text and 41 until it differs, 50 ms apart; on time-out the result
                    // stays Empty.
                    if (No == 2) {
                        result = vb::Variant(distinct ? distinctReads(got) : got);
                        finished = true;
                    } else if ((got == text) == (No == 4)) {
                        result = vb::Variant(got);
                        finished = true;
                    } else {
                        platform::waitClock().sleep(50);
                    }
                    break;
                }
                // Setting (3) and clicking (8) happen once, as soon as a match exists, and leave
                // the result Empty.
                case 3:
                    set();
                    finished = true;
                    break;
                case 8:
                    script::run(action + u" ; ele.click()");
                    finished = true;
                    break;
                // Any other No never finishes, so it waits out the whole time-out.
                default: break;
                }
                if (finished) break;
            }
            // The time-out is checked only after a round, so even a second of 0 or less tries
            // once.
            if (LoopTimedOut(second, bl)) break;
            // A true answer from jQ_页面加载异常判断处理 also ends the wait.
            if (jQ_页面加载异常判断处理(1, password, 0.1f)) break;
            platform::waitClock().sleep(10);
        }
    }
    // The trace shows the count script for 1, 12 and 13 and the action script otherwise.
    if (tracing) trace(No == 1 || No == 12 || No == 13 ? counter : action);
    // Every No whose first digit is 1 returns the count, replacing any read result.
    if (firstDigitIsOne(No)) result = vb::Variant(count);
    if (tracing) StopwatchElapsed();
    return result;
}

}  // namespace qm
