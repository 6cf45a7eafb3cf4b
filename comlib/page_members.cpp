// The page members: they read, set and click elements of the page that the caller's browser
// shows, through the driver the caller's macro stored in `cd`. Every driver call is
// late-bound, so any object that answers ExecuteScript, SwitchToFrame, SwitchToParentFrame
// and Wait (and lists with count, item and IsDisplayed) serves; a call that fails is passed
// over.
//
// Caller text never becomes script text: selectors, values and click positions travel as the
// script's arguments, so an apostrophe in a selector cannot break the script and a crafted
// one cannot run code in the logged-in page.
#include <optional>

#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::dll {

namespace {

// The single-window desk page's element lists that getElesCss can be asked for by number.
constexpr const char16_t* kPresetSelectors[] = {
    u"#page-wrapper > div.row.content-tabs > nav > div.page-tabs-content>a[class*=\"J_menuTab\"]",
    u"#menu_li > ul  a[class*=\"J_menuItem\"]",
    u"div.wrapper.wrapper-content.animated.fadeInRight > ul a",
    u"a",
};

constexpr char16_t kFirstElement[] = u"return document.querySelector(arguments[0]);";
constexpr char16_t kFirstText[] = u"return document.querySelector(arguments[0]).text;";
constexpr char16_t kFirstValue[] = u"return document.querySelector(arguments[0]).value;";
constexpr char16_t kAllElements[] = u"return document.querySelectorAll(arguments[0]);";
constexpr char16_t kClickAt[] = u"document.querySelectorAll(arguments[0])[arguments[1]].click();";
// Each element's text when it has one, else its value; one with neither gives "" (not the
// word "undefined", which would pass for a text). Locals only: the page keeps no globals.
constexpr char16_t kElementTexts[] =
    u"var ele = document.querySelectorAll(arguments[0]); var str_back = ''; "
    u"for (var i = 0; i < ele.length; i++) { "
    u"var str = (ele[i].text !== '' && typeof ele[i].text !== 'undefined') ? ele[i].text : ele[i].value; "
    u"if (typeof str === 'undefined' || str === null) str = ''; "
    u"str_back += '|^|' + str; } "
    u"return str_back.slice(3);";
constexpr char16_t kElementSeparator[] = u"|^|";

// jQuery reads a text that starts with "<" as markup and builds it (an image's handler runs
// at once): such a text selects nothing here. Any other selector means what $() makes of it.
constexpr char16_t kReadValue[] = u"var s = arguments[0]; return $(/^\\s*</.test(s) ? [] : s).val();";
constexpr char16_t kSetValue[] = u"var s = arguments[0]; $(/^\\s*</.test(s) ? [] : s).val(arguments[1]);";
constexpr char16_t kClearValue[] = u"var s = arguments[0]; $(/^\\s*</.test(s) ? [] : s).val('');";

constexpr char16_t kShownFrameCount[] = u"return $(\"iframe\").not(\"[style*='display: none']\").length;";
constexpr char16_t kShownFrame[] = u"return $(\"iframe\").not(\"[style*='display: none']\")[0]";

// How long a set value has to read back before the field gets its second try.
constexpr uint32_t kConfirmMs = 4000;

bool hasDriver(const vb::Variant& cd) { return cd.isObject() && !cd.isNothing(); }

vb::Variant pair(vb::Variant a, vb::Variant b) { return vb::Variant(vb::Array::vector({std::move(a), std::move(b)})); }

// One driver call; nothing when it failed.
std::optional<vb::Variant> attempt(const vb::Variant& target, vb::StringView member, vb::CallKind kind,
                                   std::initializer_list<vb::Variant> args) {
    std::optional<vb::Variant> out;
    vb::resume([&] { out = vb::callByName(target, member, kind, args); });
    return out;
}
std::optional<vb::Variant> script(const vb::Variant& cd, vb::StringView text) {
    return attempt(cd, u"ExecuteScript", vb::CallKind::Method, {vb::Variant(text)});
}
std::optional<vb::Variant> script(const vb::Variant& cd, vb::StringView text, vb::Variant args) {
    return attempt(cd, u"ExecuteScript", vb::CallKind::Method, {vb::Variant(text), std::move(args)});
}
void driverWait(const vb::Variant& cd, int32_t ms) {
    (void)attempt(cd, u"Wait", vb::CallKind::Method, {vb::Variant(ms)});
}

void clickAt(const vb::Variant& cd, const vb::String& css, int32_t index) {
    (void)script(cd, kClickAt, pair(vb::Variant(css), vb::Variant(index)));
}

// The texts of the matching elements as a String() from 0 (no elements when nothing
// matches); nothing when the script failed.
std::optional<vb::Variant> elementTexts(const vb::Variant& cd, const vb::String& css) {
    const std::optional<vb::Variant> joined = script(cd, kElementTexts, vb::Variant(css));
    if (!joined) return std::nullopt;
    return vb::Variant(vb::Split(vb::TextOf(*joined), kElementSeparator));
}

// The value of the element(s) a jQuery selector finds in the driver's frame; nothing when
// the script failed.
std::optional<vb::Variant> readValue(const vb::Variant& cd, const vb::String& selector) {
    return script(cd, kReadValue, vb::Variant(selector));
}

bool readsBack(const vb::Variant& cd, const vb::String& selector, const vb::String& text) {
    const std::optional<vb::Variant> v = readValue(cd, selector);
    return v && !v->isObject() && !v->isArray() && vb::TextOf(*v) == text;
}

// Sets the value and waits for it to read back while the host stays responsive; a field
// that keeps refusing it gets one more try and is then cleared, so that it never keeps a
// value other than the one asked for.
void setConfirmed(const vb::Variant& cd, const vb::String& selector, const vb::String& text) {
    const vb::Variant args = pair(vb::Variant(selector), vb::Variant(text));
    (void)script(cd, kSetValue, args);
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    for (;;) {
        clock.pumpMessages();
        if (readsBack(cd, selector, text)) return driverWait(cd, 50);
        if (platform::elapsed(start, clock.tick()) > kConfirmMs) break;
    }
    (void)script(cd, kSetValue, args);
    driverWait(cd, 300);
    if (!readsBack(cd, selector, text)) (void)script(cd, kClearValue, vb::Variant(selector));
    driverWait(cd, 50);
}

vb::Variant readFieldValue(const vb::Variant& cd, const vb::String& selector) {
    std::optional<vb::Variant> v = readValue(cd, selector);
    driverWait(cd, 50);
    return v ? std::move(*v) : vb::Variant();
}

std::optional<int32_t> countOf(const vb::Variant& list) {
    std::optional<int32_t> n;
    vb::resume([&] { n = vb::CLng(vb::callByName(list, u"count", vb::CallKind::Get, {})); });
    return n;
}
std::optional<vb::Variant> itemOf(const std::optional<vb::Variant>& list, int32_t position) {
    if (!list) return std::nullopt;
    return attempt(*list, u"item", vb::CallKind::Method, {vb::Variant(position)});
}

}  // namespace

vb::Variant elementMember(MyDll& self, Frame& f) {
    const vb::Variant css{vb::String(f.str(0))};
    switch (f.i16(1)) {
        case 1: return script(self.cd, kFirstElement, css).value_or(vb::Variant());
        case 2: {
            // Both are asked: a link has a text, a field only a value.
            const std::optional<vb::Variant> text = script(self.cd, kFirstText, css);
            std::optional<vb::Variant> value = script(self.cd, kFirstValue, css);
            if (text && !vb::TextOf(*text).empty()) return *text;
            return value.value_or(vb::Variant());
        }
        default: return {};
    }
}

vb::Variant elementsMember(MyDll& self, Frame& f) {
    const int16_t preset = f.i16(2);
    if (preset >= 1 && preset <= 4) f.set(0, vb::Variant(vb::String(kPresetSelectors[preset - 1])));
    const vb::String css(f.str(0));
    const vb::Variant& cd = self.cd;
    switch (const int16_t mode = f.i16(1)) {
        case 1: return script(cd, kAllElements, vb::Variant(css)).value_or(vb::Variant());
        case 3:
            clickAt(cd, css, int32_t(f.i16(3)) - 1);
            return {};
        case 2:
        case 4:
        case 5: {
            std::optional<vb::Variant> texts = elementTexts(cd, css);
            if (!texts) return {};
            if (mode == 2) return std::move(*texts);
            const vb::String wanted(f.str(4));
            if (mode == 5) return vb::Variant(vb::CStr(self.get文本在数组中的个数(*texts, wanted, f.i16(5), 1)));
            const vb::Variant index = self.get文本在数组中的个数(*texts, wanted, f.i16(5), 2);
            if (index.isNumber()) clickAt(cd, css, vb::CLng(index));
            return {};
        }
        default: return {};
    }
}

vb::Variant shownFrameMember(MyDll& self, Frame& f) {
    const vb::Variant& cd = self.cd;
    (void)attempt(cd, u"SwitchToParentFrame", vb::CallKind::Method, {});
    const vb::String name(f.str(0));
    if (!name.empty()) {
        (void)attempt(cd, u"SwitchToFrame", vb::CallKind::Method, {vb::Variant(name)});
        return {};
    }
    // The module frames that are not hidden by their style; exactly one is the answer.
    const std::optional<vb::Variant> count = script(cd, kShownFrameCount);
    if (count && count->isNumber() && vb::CDbl(*count) == 1) {
        if (const std::optional<vb::Variant> frame = script(cd, kShownFrame))
            (void)attempt(cd, u"SwitchToFrame", vb::CallKind::Method, {*frame});
        return {};
    }
    // Otherwise the first iframe the browser shows. The list is fetched afresh at each step:
    // a module frame that loads meanwhile makes the old elements stale.
    const vb::Variant iframe(u"iframe");
    const std::optional<vb::Variant> list = script(cd, kAllElements, iframe);
    const int32_t n = list ? countOf(*list).value_or(0) : 0;
    for (int32_t i = 1; i <= n; ++i) {
        const std::optional<vb::Variant> item = itemOf(script(cd, kAllElements, iframe), i);
        if (!item) continue;
        const std::optional<vb::Variant> shown = attempt(*item, u"IsDisplayed", vb::CallKind::Method, {});
        if (!shown || !vb::valueOr([&] { return vb::CBool(*shown); }, false)) continue;
        if (const std::optional<vb::Variant> frame = itemOf(script(cd, kAllElements, iframe), i))
            (void)attempt(cd, u"SwitchToFrame", vb::CallKind::Method, {*frame});
        break;
    }
    return {};
}

vb::Variant declarationFieldMember(MyDll& self, Frame& f) {
    const vb::String number = vb::TextOf(readFieldValue(self.cd, u"#cusCiqNo"));
    switch (f.i16(0)) {
        case 1: return vb::Variant(number.substr(0, 1));
        case 2: return vb::Variant(number);
        case 3: return vb::Variant(vb::TextOf(readFieldValue(self.cd, u"#entryId")));
        case 4: return vb::Variant(vb::TextOf(readFieldValue(self.cd, u"#billNo")));
        default: return vb::Variant(u"");
    }
}

vb::Variant fieldValueMember(MyDll& self, Frame& f) {
    const vb::String selector(f.str(0));
    const vb::String text(f.str(1));
    if (text.empty()) return readFieldValue(self.cd, selector);
    // Without a driver there is nothing to wait for: the four seconds of confirmation would
    // only keep the caller waiting.
    if (hasDriver(self.cd)) setConfirmed(self.cd, selector, text);
    return {};
}

}  // namespace qm::dll
