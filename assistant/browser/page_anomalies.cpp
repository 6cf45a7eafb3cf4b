// MyHTML's layer dialogs, the page-anomaly recovery that the element engine runs between its
// polls, and browser alerts.
#include "assistant/browser/cd.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/script_builders.h"
#include "assistant/browser/script_text.h"
#include "assistant/browser/single_window_host.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {
namespace {

// Matches layui layer divs of type dialog; the title and content selectors below are built as
// direct children of this one.
constexpr char16_t kDialogs[] = u"div[id*=\"layui-layer\"][type=\"dialog\"]";

// A value script in the visible iframe (`frame` its window).
vb::Variant inFrame(vb::StringView code) { return ExecuteScriptAnyFrame(code, vb::Variant::missing(), 2, 1); }

// Escapes the selector for a single-quoted script string and runs it with the visible frame's own
// jQuery.
vb::String jq(vb::StringView selector) { return u"frame.$('" + script::jsSingle(selector) + u"')"; }

// Answers nullopt when the script returns something other than a number, for example when the
// frame has no jQuery. This lets callers tell a missing count from zero.
std::optional<int32_t> countOf(vb::StringView selector) {
    const vb::Variant n = inFrame(u"return " + jq(selector) + u".length");
    if (!n.isNumber()) return std::nullopt;
    return vb::CLng(n);
}

// Any answer that is not text reads as "".
vb::String textOf(vb::StringView code) { return vb::TryCStr(inFrame(code)).value_or(vb::String()); }

// Set while the recovery runs: typing the PIN goes through the engine, whose polls would
// otherwise run the recovery again inside itself, without end, while the PIN field is missing.
bool recovering = false;

}  // namespace

// Operations 1 and 11 wait for exactly one more or one fewer dialog than at entry. 2 clicks the
// named link and 3 closes all dialogs, each then waiting for none to remain. 4 to 6 read the id,
// title or content, and 7 and 8 wait for `text` in the content or title. The waits answer the
// strings "True" or "False"; any other operation answers "".
vb::Variant MyHTMLBrowser::set当前layer_dialog综合处理(vb::StringView name_button, int16_t operation,
                                                      int16_t wait_time, vb::StringView text, int16_t /*No2*/,
                                                      vb::Variant& ocd) {
    if (!ocd.isObject() || ocd.isNothing()) ocd = cd();
    const vb::String title = vb::String(kDialogs) + u">[class*=\"title\"]";
    const vb::String content = vb::String(kDialogs) + u">[class*=\"content\"]";
    // A failed count keeps the previous value, so a single failed script does not count as a
    // dialog closing.
    int32_t count = 0;  // a failed count keeps the last one
    auto recount = [&] {
        if (const std::optional<int32_t> n = countOf(kDialogs)) count = *n;
        return count;
    };
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    // The wait is given in seconds: 3 becomes 3000 ms, and 0 or a negative value becomes 0, which
    // gives a single test.
    const uint32_t limit = wait_time > 0 ? uint32_t(wait_time) * 1000 : 0;
    // Tests first, so that a wait of 0 tests exactly once.
    auto waitUntil = [&](auto&& holds) -> vb::Variant {
        for (;;) {
            if (holds()) return vb::Variant(u"True");
            // start is taken before the switch, so for operations 2 and 3 the time spent clicking
            // or closing counts against the limit.
            if (platform::elapsed(start, clock.tick()) >= limit) return vb::Variant(u"False");
            // A driver that cannot wait is waited for here.
            if (!vb::resume([&] { vb::callByName(ocd, u"Wait", vb::CallKind::Method, {vb::Variant(int32_t(10))}); }))
                clock.sleep(10);
        }
    };

    vb::Variant result(u"");
    switch (operation) {
    case 1:
    case 11: {
        const int32_t first = recount();
        // The change must be exact: if two dialogs open between two polls, the difference is 2 and
        // the wait goes on.
        const int32_t change = operation == 1 ? 1 : -1;
        result = waitUntil([&] { return recount() - first == change; });
        break;
    }
    case 2:
        // The click goes to every matching link in every open dialog, so two dialogs that each
        // hold "确定" are both pressed.
        inFrame(jq(vb::String(kDialogs) + u" a:contains(\"" + script::cssString(name_button) + u"\")") + u".click()");
        result = waitUntil([&] { return recount() == 0; });
        break;
    case 3:
        inFrame(u"frame.layer.closeAll(\"dialog\")");
        result = waitUntil([&] { return recount() == 0; });
        break;
    case 4: result = vb::Variant(textOf(u"return " + jq(kDialogs) + u".attr('id')")); break;
    case 5: result = vb::Variant(textOf(u"return " + jq(title) + u".text()")); break;
    case 6: result = vb::Variant(textOf(u"return " + jq(content) + u".text()")); break;
    case 7:
    case 8: {
        const vb::String read = u"return " + jq(operation == 7 ? content : title) + u".text()";
        // An empty `text` is found in any text, so the answer is "True" at once.
        result = waitUntil([&] { return textOf(read).find(text) != vb::String::npos; });
        break;
    }
    default: break;
    }
    cd() = ocd;
    return result;
}

// Answers true when it found and handled an anomaly: an error frame, the blocking page, a PIN
// prompt, or a "信息" dialog about a failed signature.
bool MyHTMLBrowser::jQ_页面加载异常判断处理(int16_t context, vb::StringView password, float /*second*/) {
    if (recovering) return false;
    attachDriverWhenNothing();
    script::run(BuildLocatorScript(context, u"", 1));
    const std::optional<int32_t> any =
        countOf(u"#sub-frame-error,body#t,input#verifyCode,div.layui-layer-dialog>div.layui-layer-title");
    // A single combined count comes first, so a page with no anomaly costs one script; a frame
    // where nothing can be counted answers false.
    if (!any || *any <= 0) return false;
    // The error frame is reported as handled, but nothing is done about it.
    if (countOf(u"#sub-frame-error").value_or(0) > 0) return true;
    if (countOf(u"body#t").value_or(0) > 0) {
        set_cookie自动删除(1);
        return true;
    }
    if (countOf(u"input#verifyCode").value_or(0) > 0) {
        // The PIN goes only to a page of the single-window service: on any other site the
        // prompt is no anomaly of ours, and nothing is typed.
        if (!isSingleWindowHost(textOf(u"return frame.location.hostname"))) return false;
        // The destructor clears the flag even if the typing throws, so later polls can run the
        // recovery again.
        struct Recovering {
            Recovering() { recovering = true; }
            ~Recovering() { recovering = false; }
        } guard;
        vb::String field = u"password";
        vb::Variant none = vb::Variant::nothing();
        JqValInFrame(field, password, u"", 2, none, context);
        vb::String check = BuildLocatorScript(context, u"", 1) + u"frame.doCAIdentify()";
        vb::String noText;
        int16_t index = 0, dialect = 1;
        // The certificate check runs through the engine, and its outcome does not change the
        // answer of true.
        ElementOpBySection2(check, kNoContains, index, kNoCo, kNoCo2, u"", noText, 0.3f, 9, 1, 0, 0, cardPin(),
                            dialect);
        return true;
    }
    // Operation 7 with a wait of 0 checks the content once; a "信息" dialog without "验证签失败" is left
    // open and the answer is false.
    if (textOf(u"return frame.$('div.layui-layer-dialog>div.layui-layer-title').text()") == u"信息") {
        vb::Variant ocd = vb::Variant::nothing();
        if (vb::CStr(set当前layer_dialog综合处理(u"", 7, 0, u"验证签失败", 1, ocd)) != u"True") return false;
        set当前layer_dialog综合处理(u"", 3, 0, u"", 1, ocd);
        return true;
    }
    return false;
}

// Operation 1 passes the text as a script argument, so quotes in it need no escaping. 2 accepts
// the open alert and 3 reads its text. Any failure, such as no alert being open, and any other
// operation answer an empty Variant.
vb::Variant MyHTMLBrowser::set_alert(vb::StringView text, int16_t operation) {
    return vb::valueOr(
        [&]() -> vb::Variant {
            switch (operation) {
            case 1:
                vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method,
                               {vb::Variant(u"alert(arguments[0])"), vb::Variant(text)});
                return {};
            case 2:
            case 3: {
                const vb::Variant alert = vb::callByName(cd(), u"SwitchToAlert", vb::CallKind::Method, {vb::Variant(int32_t(100))});
                if (operation == 2) {
                    vb::callByName(alert, u"Accept", vb::CallKind::Method, {});
                    return {};
                }
                return vb::callByName(alert, u"Text", vb::CallKind::Get, {});
            }
            default: return {};
            }
        },
        vb::Variant());
}

}  // namespace qm
