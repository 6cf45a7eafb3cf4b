// MyHTML's element wait and the query-page probe, over the element engine.
#include "assistant/browser/cd.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/loop_guards.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/tabs.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

bool MyHTMLBrowser::wait元素存在(vb::StringView selector, int16_t second, int16_t 进框架1不进框架2,
                                int16_t 等存在1等不存在2, int32_t 过程等待1_WaitForScript2, vb::StringView Url,
                                int16_t No4) {
    vb::String noUrl;
    // If the tab can't be activated, false is returned at once, without waiting.
    if (!ActivateBrowserTab(vb::Variant(int16_t(1)), u"127.0.0.1:9222", noUrl, true)) return false;
    platform::WaitClock& clock = platform::waitClock();
    bool result = false;
    const int16_t kind = int16_t(过程等待1_WaitForScript2);
    if (kind == 1) {
        LoopTimer timer = LoopTimerPush(false);
        float limit = second;
        for (;;) {
            clock.sleep(20);
            vb::String s(selector), text;
            // `dialect` is reset to No4 each round, so the engine's write to it doesn't carry into
            // the next count.
            int16_t index = 0, dialect = No4;
            const vb::Variant n = ElementOpBySection(s, kNoContains, index, 1, 进框架1不进框架2, kNoCo, kNoCo2,
                                                     u"", text, 0.3f, 0, 0, cardPin(), dialect);
            // A failed or non-numeric count reads as 0, so an absence wait succeeds when the count
            // fails.
            const int32_t count = n.isNumber() ? vb::CLng(n) : 0;
            if (等存在1等不存在2 == 1 ? count > 0 : count == 0) {
                result = true;
                break;
            }
            if (LoopTimedOut(limit, false)) break;
            // With a Url given, its tab is re-activated on every round that hasn't finished.
            if (!Url.empty()) {
                vb::String again;
                ActivateBrowserTab(vb::Variant(Url), u"127.0.0.1:9222", again, true);
            }
            clock.pumpMessages();
        }
    } else if (kind == 2) {
        // The milliseconds in 32 bits: a wait above 32 s stays a wait of that length.
        const int32_t ms = int32_t(second) * 1000;
        // Kind 2 ignores the selector and waits in the driver for "#password". A throwing call
        // gives false.
        result = vb::valueOr(
            [&] {
                const vb::Variant answer =
                    vb::callByName(cd(), u"WaitForScript", vb::CallKind::Method,
                                   {vb::Variant(u"return document.querySelectorAll('#password') .length>0;"),
                                    vb::Variant::missing(), vb::Variant(ms)});
                // Only an explicit false answer means failure; any other answer counts as found.
                return !(answer.isBoolean() && !vb::CBool(answer));
            },
            false);
    }
    // Every kind, including unknown ones that return false, ends with a 50 ms pause.
    clock.sleep(50);
    return result;
}

vb::Variant MyHTMLBrowser::is报关数据查询基本or高级界面(vb::Variant& ocd) {
    // A missing driver falls back to `cd()`, and the caller's `ocd` keeps it.
    if (!ocd.isObject() || ocd.isNothing()) ocd = cd();
    vb::String selector = u"#decQuery", text;
    int16_t index = 0, dialect = 1;
    vb::Variant page;
    const bool read = vb::resume([&] {
        // Reads the "queryPage" attribute of "#decQuery" (No 2, No2 1), without section scoping.
        page = ElementOpBySection2(selector, kNoContains, index, kNoCo, kNoCo2, u"queryPage", text, 0.3f, 2, 1, 0, 0,
                                   cardPin(), dialect);
    });
    // An engine failure gives an empty Variant, the same as an unknown marker.
    if (!read) return {};
    const vb::String kind = vb::TryCStr(page).value_or(vb::String());
    if (kind == u"cusAdvancedQuery") return vb::Variant(u"高级查询");
    if (kind == u"cusBasicQuery") return vb::Variant(u"基本查询");
    return {};
}

}  // namespace qm
