// MyHTMLBrowser's cookie members: the blocking-page repair deletes the cookies that guard a
// site's pages so that the next load gets the form.
#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/my_html_browser.h"
#include "lib/array/my_array.h"
#include "lib/environment/my_class_environment.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

namespace {

constexpr char16_t kTradeCookie1[] = u"CKvDhNH2GZibS";
constexpr char16_t kTradeCookie2[] = u"CKvDhNH2GZibT";
constexpr char16_t kRegulationsCookie[] = u"WvY7XhIMu0fGS";

}  // namespace

// Builds the name list for code and deletes each name from the browser's cookies; every path
// returns Empty. Any code other than 1, 10 or 15 returns before any driver call.
vb::Variant MyHTMLBrowser::set_cookies处理(vb::StringView cookie_name, int16_t 删除cookie1, int16_t code) {
    vb::Variant names;
    switch (code) {
        case 1: names = vb::Variant(vb::Array::vector({vb::Variant(kTradeCookie1), vb::Variant(kTradeCookie2)})); break;
        case 10: names = vb::Variant(vb::Array::vector({vb::Variant(kRegulationsCookie)})); break;
        case 15:
            names = vb::Variant(vb::Array::vector({vb::Variant(kTradeCookie1), vb::Variant(kRegulationsCookie)}));
            // Only code 15 adds cookie_name, and only when it is not empty; codes 1 and 10 ignore
            // it.
            if (!cookie_name.empty()) myArray().myPush(names, vb::Variant(vb::String(cookie_name)));
            break;
        default: return vb::Variant();
    }
    // The list is built first, but deletion needs 删除cookie1 == 1 and an object in cd().
    if (删除cookie1 != 1 || !holdsObject(cd())) return vb::Variant();
    const vb::Variant driver = cd();
    const vb::Array& list = names.array();
    for (int32_t i = list.lbound(); i <= list.ubound(); ++i)
        tryDriverCall(tryDriverCall(tryDriverCall(driver, u"Manage"), u"Cookies", {list.get(i)}), u"Delete");
    return vb::Variant();
}

vb::Variant MyHTMLBrowser::set_cookie自动删除(int16_t mode) {
    // Mode 2 deletes code 15's set without reading any workbook; modes other than 1 and 2 do
    // nothing.
    if (mode == 2) return set_cookies处理(u"", 1, 15);
    if (mode != 1) return vb::Variant();
    vb::String name;
    // Without a held host, or when the name cannot be read, name stays empty and code 1's set is
    // deleted.
    if (holdsObject(xlApp))
        vb::resume([&] {
            const vb::Variant book = vb::callByName(xlApp, u"ActiveWorkbook", vb::CallKind::Get, {});
            name = vb::CStr(vb::callByName(book, u"Name", vb::CallKind::Get, {}));
        });
    if (name.empty()) return set_cookies处理(u"", 1, 1);
    // The keywords are tried in this order and compared with case, so a name holding both the
    // first and third keyword gets code 1.
    if (name.find(u"Ombrisa综合") != vb::String::npos) return set_cookies处理(u"", 1, 1);
    if (name.find(u"PERSONAL") != vb::String::npos) return set_cookies处理(u"", 1, 15);
    if (name.find(u"法规查询") != vb::String::npos) return set_cookies处理(u"", 1, 10);
    return vb::Variant();
}

}  // namespace qm
