// The page probes of the element engine: the library test and the document-number forms.
#include "assistant/browser/cd.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/tabs.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

bool MyHTMLBrowser::is_字符串格式(vb::String& code, int16_t format) {
    code = vb::Replace(code, u" ", u"");
    switch (format) {
    case 1: return vb::Like(vb::UCase(code), u"[IE]20###############");
    case 2: return vb::Like(code, u"####20############");
    case 3: return vb::Like(vb::UCase(code), u"[IE]20###############") || vb::Like(code, u"####20############");
    case 4: {
        const vb::Variant url = is_url(code);
        return url.isBoolean() && vb::CBool(url);
    }
    case 5: return vb::Like(code, u"#20###############");
    case 6: return vb::Like(code, u"H####20##############");
    default: return false;
    }
}

bool MyHTMLBrowser::is_js库(vb::String& text, int16_t code) {
    if (text.empty()) text = code == 1 ? u"jQuery" : code == 2 ? u"JSON" : u"";
    // The name is the caller's code by design ("typeof jQuery"), not a value.
    const vb::String ask = u" return typeof " + text;
    // A failed first question counts as the library missing at the parent.
    const bool atParent = vb::valueOr(
        [&] {
            vb::callByName(cd(), u"SwitchToParentFrame", vb::CallKind::Method, {});
            return vb::CStr(vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method, {vb::Variant(ask)})) !=
                   u"undefined";
        },
        false);
    if (atParent) return true;
    return vb::valueOr(
        [&] {
            SwitchToVisibleFrame();
            return vb::CStr(vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method, {vb::Variant(ask)})) !=
                   u"undefined";
        },
        false);
}

}  // namespace qm
