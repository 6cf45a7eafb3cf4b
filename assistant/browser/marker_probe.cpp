// MyHTMLBrowser::is_辅助元素: whether the page holds a marker element, in the frame the
// marker names.
#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/tabs.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

bool MyHTMLBrowser::is_辅助元素(vb::StringView arg) {
    if (arg.empty() || arg == u"i(o):#id") return true;
    const size_t colon = arg.find(u':');
    if (colon == vb::StringView::npos) return false;
    const vb::StringView where = arg.substr(0, colon);
    // A selector may hold colons of its own (":not(…)", ":checked"): it is the whole rest.
    const vb::String css(arg.substr(colon + 1));
    if (where == u"i")
        SwitchToVisibleFrame();
    else if (where == u"o")
        tryDriverCall(cd(), u"SwitchToParentFrame");
    return vb::valueOr(
        [&] {
            const vb::Variant found = vb::callByName(cd(), u"FindElementsByCss", vb::CallKind::Method, {vb::Variant(css)});
            return vb::CLng(vb::callByName(found, u"Count", vb::CallKind::Get, {})) != 0;
        },
        false);
}

}  // namespace qm
