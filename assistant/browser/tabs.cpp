// Tabs: finding a tab in the DevTools list and switching `cd` to it, opening a new one, and
// the common road every page operation takes first.
#include "assistant/browser/tabs.h"

#include "assistant/browser/element_ops.h"

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/my_table.h"
#include "assistant/common/library_object.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/like.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// Asks the driver in `cd` for its window count; an empty answer counts as 0, and so does a count
// that cannot be converted to a number.
int32_t windowCount() {
    const Variant n = tryDriverCall(tryDriverCall(cd(), u"Windows"), u"Count");
    return vb::valueOr([&] { return n.isEmpty() ? 0 : vb::CLng(n); }, int32_t(0));
}

// An empty marker counts as present, so a fitting tab with no marker ends the search at once. A
// probe set in `tabPageProbes` takes the place of `is_辅助元素`.
bool markerPresent(StringView marker) {
    if (marker.empty()) return true;
    const auto& probe = tabPageProbes().markerPresent;
    return vb::valueOr([&] { return probe ? probe(marker) : myHTMLBrowser().is_辅助元素(marker); }, false);
}

// The address fits `wanted`: equal (`exact`), or containing one of its ","-pieces.
bool fits(const String& text, StringView wanted, bool exact) {
    if (exact) return text == wanted;
    return vb::valueOr([&] { return vb::CBool(kj::IsMatchAnyParam(Variant(text), Variant(wanted), int16_t(2))); },
                       false);
}

// The name is the clock's hhmmss. It ties the `window.open` call to the later
// `SwitchToWindowByName`, which looks the new tab up by that name.
String newTabName() { return u"标签name_" + vb::Format(Variant(platform::waitClock().now()), u"hhmmss"); }

// Opens `url` in a new window named `name` (our own text); the address travels as data.
void openWindow(const String& url, const String& name) {
    tryDriverCall(cd(), u"ExecuteScript", {Variant(u"window.open(arguments[0],'" + name + u"');"), Variant(url)});
}

}  // namespace

// Maps a caller's page code to an element index for `singleWindowPageAddress`. Several codes share
// one element, and an unknown code gives 0, which the caller treats as "no address". For example,
// code 22 gives 15 and code 9 gives 0.
int16_t newTabPageElement(int16_t code) {
    switch (code) {
    case 1: case 16: return 12;
    case 2: case 21: case 22: return 15;
    case 3: return 17;
    case 4: return 18;
    case 5: return 16;
    case 6: return 19;
    case 7: return 14;
    case 8: return 20;
    case 15: return 21;
    case 18: return 11;
    case 25: return 28;
    case 33: return 27;
    case 34: return 26;
    case 41: case 42: case 43: case 44: return 41;
    default: return 0;
    }
}

// Reads slot `element` of the array from `get_通关常用网址`. A result that is not an array, an index
// outside its bounds, or a failing read all give "".
String singleWindowPageAddress(int16_t element) {
    return vb::valueOr(
        [&] {
            const Variant table = myTable().get_通关常用网址(0, 1, 0);
            if (!table.isArray()) return String();
            const vb::Array& a = table.array();
            if (element < a.lbound() || element > a.ubound()) return String();
            return textOrEmpty(a.get(element));
        },
        String());
}

// A function-local static shared by every caller. Members left empty fall back to the default
// checks, and the tests reset it to `{}` after each case.
TabPageProbes& tabPageProbes() {
    static TabPageProbes probes;
    return probes;
}

bool MyHTMLBrowser::set网址_抬头_激活浏览器标签(StringView Url, StringView Title, int16_t No, int16_t No2,
                                           StringView url_未激活则新开, int16_t No3, StringView 辅助元素) {
    // Each row of the list holds the title in column 1, the address in column 2 and the window id
    // in column 3; the id is what `SwitchToWindowByName` receives. An empty list answers false
    // without opening anything.
    const Variant table = get_json_chrome内存状态信息(u"", 2, 1);
    if (!table.isArray() || table.array().size() == 0) return false;
    const vb::Array& rows = table.array();
    const bool exact = No2 == 1;
    bool result = false;
    for (int32_t i = rows.lbound(1); i <= rows.ubound(1); ++i) {
        const String t = textOrEmpty(rows.get(i, 1)), u = textOrEmpty(rows.get(i, 2)), d = textOrEmpty(rows.get(i, 3));
        // Rows whose title names a blob address are never matched.
        if (t.find(u"blob:https://") != String::npos) continue;
        bool fitting = false;
        // `No` picks what must fit: 1 the address, 2 the title, 3 both on the same row. An empty
        // pattern never fits, and any other `No` fits nothing.
        if (No == 1) fitting = !Url.empty() && fits(u, Url, exact);
        else if (No == 2) fitting = !Title.empty() && fits(t, Title, exact);
        else if (No == 3) fitting = !Url.empty() && !Title.empty() && fits(u, Url, exact) && fits(t, Title, exact);
        if (fitting) {
            Variant driver = cd();
            // The driver switches only when its current address differs from the row's and the
            // current page is visible.
            if (cdAddress() != u && is_cd页面visible(driver)) tryDriverCall(cd(), u"SwitchToWindowByName", {Variant(d)});
            // A missing marker leaves `result` false, so the loop goes on to later rows.
            result = markerPresent(辅助元素);
        }
        // On the last row, a non-empty fallback address is opened in a new tab with code `No3`,
        // and the answer becomes true whatever that opening returned.
        if (!url_未激活则新开.empty() && i == rows.ubound(1)) {
            set新开浏览器标签(String(url_未激活则新开), No3, 1);
            result = true;
        }
        if (result) break;
    }
    return result;
}

bool MyHTMLBrowser::set新开浏览器标签(String& Url, int16_t No, int16_t mode) {
    // The address reached after opening counts as success if it is either `Url` or `login`. Codes
    // 18 and 25 make the page's own address the login address.
    String login = singleWindowPageAddress(11);
    if (Url.empty()) {
        const int16_t element = newTabPageElement(No);
        Url = element ? singleWindowPageAddress(element) : String();
        if (No == 18 || No == 25) login = Url;
    }
    // Mode 2 navigates the current tab and answers true at once, without waiting for the page.
    if (mode == 2) {
        // The address travels as the script's argument: a quote in it cannot end the text.
        tryDriverCall(cd(), u"ExecuteScript", {Variant(u"document.location.href = arguments[0];"), Variant(Url)});
        return true;
    }
    const int32_t before = windowCount();
    const String name = newTabName();
    openWindow(Url, name);
    tryDriverCall(cd(), u"Wait", {Variant(500)});
    {
        int32_t pictures = 0;
        // Any error raised by the count is passed over and leaves 0.
        vb::resume([&] {
            const auto& probe = tabPageProbes().loginPictureCount;
            pictures = probe ? probe() : loginPictureCount();
        });
        // When the login picture shows, the current tab is sent to element 11's address and the
        // call fails.
        if (pictures > 0) {
            tryDriverCall(cd(), u"Get", {Variant(singleWindowPageAddress(11))});
            return false;
        }
    }
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    bool loaded = false;
    // Polls for up to 8 s in steps of 200 ms. An empty `Url` answers true on the first pass, as
    // soon as the blank tab is requested.
    while (platform::elapsed(start, clock.tick()) < 8000) {
        tryDriverCall(cd(), u"Wait", {Variant(200)});
        const bool grown = windowCount() > before;
        if (grown) tryDriverCall(cd(), u"SwitchToWindowByName", {Variant(name), Variant(200)});
        if (Url.empty()) return true;
        const String now = cdAddress();
        if (now == login || now == Url) return true;
        // If the tab has appeared but shows neither address, `Url` is loaded into it, once only.
        if (grown && !loaded) {
            loaded = true;
            tryDriverCall(cd(), u"Get", {Variant(Url), Variant(200), Variant(false)});
        }
    }
    return false;
}

// Lets a temporary be passed; the address filled in from the page code is dropped.
bool MyHTMLBrowser::set新开浏览器标签(String&& Url, int16_t No, int16_t mode) { return set新开浏览器标签(Url, No, mode); }

bool ActivateBrowserTab(const Variant& modeOrUrl, StringView, String& Url, bool checkAlive) {
    MyHTMLBrowser& html = myHTMLBrowser();
    if (!isLibraryObject(dllObject)) EnsureComLibraryObject();

    const String first = textOrEmpty(modeOrUrl);
    // A single digit is not passed on as a target, so `get_cd有效` only checks the session.
    const bool digit = first.size() == 1 && vb::Like(first, u"#");
    String target = digit ? String() : first;
    html.get_cd有效(target, 2, chromeDebuggerAddress(), false);

    int32_t mode = 1;
    // Only a number from 1 to 6 is a window mode. For example, int16 3 gives `first` "3" and mode
    // 3, while "7" fails the match and becomes `Url` "7" with mode 1.
    const bool numeric = vb::IsNumeric(modeOrUrl) && !modeOrUrl.isEmpty();
    bool isMode = false;
    if (numeric) {
        vb::resume([&] {
            isMode = vb::CBool(kj::IsMatchAnyParam(Variant(first), Variant(u"1,2,3,4,5,6"), int16_t(1)));
        });
    }
    if (isMode) {
        mode = vb::CLng(modeOrUrl);
    } else {
        Url = first;
    }

    // `preset` is true only when chrome.exe is running and the current address is not empty. It
    // answers when no session exists or when the target is already the current page.
    bool preset = false;
    if (checkAlive) {
        String chrome = u"chrome.exe";
        preset = myClassEnvironment().判断进程是否存在(chrome, 1, 1, 0) && !cdAddress().empty();
    }
    String firstId;
    // The first tab's id is kept so that an empty target can bring a hidden page back into view.
    if (const Variant keys = html.get_json_chrome内存状态信息(u"", 2, 1); keys.isArray() && keys.array().size() > 0)
        firstId = textOrEmpty(keys.array().get(keys.array().lbound(1), 3));
    if (!html.is_cd存在(u"chrome.exe")) return preset;

    bool result = preset;
    if (Url.empty()) {
        Variant driver = cd();
        if (!html.is_cd页面visible(driver) && !firstId.empty()) tryDriverCall(cd(), u"SwitchToWindowByName", {Variant(firstId)});
        result = true;
    } else if (Url != cdAddress()) {
        // Searches by containing address. When nothing fits and the target is a web address, it is
        // opened in a new tab, and the call succeeds only if that tab then shows exactly `Url`.
        result = html.set网址_抬头_激活浏览器标签(Url, u"", 1, 2, u"", 1, u"");
        if (!result && html.is_cd存在(u"chrome.exe") && vb::CBool(html.is_url(Url))) {
            const String name = newTabName();
            openWindow(Url, name);
            platform::waitClock().sleep(500);
            tryDriverCall(cd(), u"SwitchToWindowByName", {Variant(name), Variant(200)});
            result = cdAddress() == Url;
        }
    }
    // Resizing happens only when the answer is true; mode 1 and any unlisted mode leave the window
    // as it is.
    if (result) {
        const Variant window = tryDriverCall(cd(), u"Window");
        switch (mode) {
        case 2: tryDriverCall(window, u"Maximize"); break;
        case 3: tryDriverCall(window, u"SetSize", {Variant(1300), Variant(800)}); break;
        case 4: tryDriverCall(window, u"SetSize", {Variant(1000), Variant(700)}); break;
        case 5: tryDriverCall(window, u"SetSize", {Variant(600), Variant(400)}); break;
        case 6: tryDriverCall(window, u"SetSize", {Variant(30), Variant(10)}); break;
        default: break;
        }
    }
    return result;
}

bool ActivateBrowserTab(const Variant& modeOrUrl, StringView debugAddress, String&& Url, bool checkAlive) {
    return ActivateBrowserTab(modeOrUrl, debugAddress, Url, checkAlive);
}

void SwitchToVisibleFrame() {
    // Going back to the parent first means a call made from inside a frame picks among the
    // parent's frames again. Only an inline style containing exactly "display: none;" counts as
    // hidden.
    tryDriverCall(cd(), u"SwitchToParentFrame");
    const Variant frame =
        tryDriverCall(cd(), u"ExecuteScript", {Variant(u"return document.querySelector('iframe:not([style*=\"display: none;\"])');")});
    // Without a visible frame the driver stays in the parent frame: switching to nothing
    // would raise.
    if (holdsObject(frame)) tryDriverCall(cd(), u"SwitchToFrame", {frame});
}

}  // namespace qm
