// The card login: on the portal's login page, the operator's IC card and its PIN.
#include <optional>

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/single_window_host.h"
#include "assistant/browser/tabs.h"
#include "lib/condition/my_class_condition.h"
#include "lib/webdriver/chrome_driver.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The address-table element of a page code; 0 when the value is no page code.
int16_t loginPageElement(const Variant& code) {
    if (!vb::IsNumeric(code) || code.isEmpty() || code.isBoolean()) return 0;
    double n = 0;
    if (!vb::resume([&] { n = vb::CDbl(code); })) return 0;
    if (n < 1 || n > 110 || n != double(int32_t(n))) return 0;
    // The desks of the tabs' table; the declaration desk's variants land on the desk itself,
    // and the home page is the portal's own, not its login.
    switch (int32_t(n)) {
    case 11: case 12: case 13: case 14: case 110: return 12;
    case 18: return 22;
    default: return newTabPageElement(int16_t(n));
    }
}

// The address contains one of the ","-pieces of `wanted` (all ";"-joined ones), case ignored.
bool contains(const String& address, StringView wanted) {
    return vb::valueOr([&] { return vb::CBool(kj::IsMatchAnyParam(Variant(address), Variant(wanted), int16_t(2))); },
                       false);
}

Variant elementById(StringView id, int32_t timeoutMs) {
    return tryDriverCall(cd(), u"FindElementById", {Variant(id), Variant(timeoutMs), Variant(false)});
}

// How many card tabs the page shows; nothing when the driver cannot tell, so that a dead
// session never passes for a login that took.
std::optional<int32_t> cardTabs() {
    const Variant all = tryDriverCall(cd(), u"FindElementsById", {Variant(u"cardTabBtn")});
    if (!holdsObject(all)) return std::nullopt;
    return vb::valueOr(
        [&] { return std::optional<int32_t>(vb::CLng(vb::callByName(all, u"Count", vb::CallKind::Get, {}))); },
        std::optional<int32_t>());
}

// One attempt on a page that shows the card tab; true when the tab is gone afterwards.
bool attemptLogin() {
    tryDriverCall(elementById(u"cardTabBtn", 100), u"Click");
    // A rejected PIN stays in the field: typed again after it, the next attempt would send a
    // wrong one, and a card locks after a few.
    const Variant pin = elementById(u"password", 500);
    tryDriverCall(pin, u"Clear");
    tryDriverCall(pin, u"SendKeys", {Variant(cardPin())});
    const Variant agreement = elementById(u"checkboxIntel", 100);
    if (holdsObject(agreement)) {
        const Variant selected = tryDriverCall(agreement, u"IsSelected");
        if (selected.isBoolean() && !selected.boolean()) tryDriverCall(agreement, u"Click");
    }
    tryDriverCall(elementById(u"loginbutton", 100), u"Click");
    tryDriverCall(cd(), u"WaitNotElement",
                  {Variant(vb::callByName(Variant(webdriver::newBy()), u"ID", vb::CallKind::Method,
                                          {Variant(u"cardTabBtn")})),
                   Variant(15000)});
    if (cardTabs() != 0) return false;
    tryDriverCall(tryDriverCall(cd(), u"FindElementByLinkText", {Variant(u"关闭"), Variant(300), Variant(false)}), u"Click");
    tryDriverCall(tryDriverCall(cd(), u"FindElementByPartialLinkText",
                                {Variant(u"继续访问应用系统"), Variant(300), Variant(false)}),
                  u"Click");
    return true;
}

}  // namespace

bool MyHTMLBrowser::set_cd仅登录(const Variant& No_url, int16_t waitTime) {
    const int16_t element = loginPageElement(No_url);
    String address = element ? singleWindowPageAddress(element) : textOrEmpty(No_url);
    if (!contains(cdAddress(), address)) ActivateBrowserTab(Variant(int16_t(1)), chromeDebuggerAddress(), address, true);
    if (!contains(cdAddress(), u"singlewindow;login")) return false;

    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    const uint32_t budgetMs = uint32_t(waitTime > 0 ? waitTime : 0) * 1000u;
    for (;;) {
        tryDriverCall(cd(), u"SwitchToParentFrame");
        // The PIN goes to the single-window service only: a page of any other host that
        // looks like its login (or one the portal redirected to) gets nothing.
        if (!isSingleWindowAddress(cdAddress())) return false;
        if (cardTabs().value_or(0) > 0 && attemptLogin()) return true;
        if (platform::elapsed(start, clock.tick()) >= budgetMs) return false;
        tryDriverCall(cd(), u"Wait", {Variant(300)});
        clock.pumpMessages();
    }
}

}  // namespace qm
