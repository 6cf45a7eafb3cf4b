#include "assistant/browser/my_html_browser.h"

#include "lib/condition/my_regexp.h"
#include "lib/condition/regexp.h"

namespace qm {

vb::Variant MyHTMLBrowser::is_url(vb::StringView Url) {
    if (Url.empty()) return vb::Variant();
    // The shared engine keeps the switches of whoever used it last: they are set here each
    // time, so that a global, case-sensitive use elsewhere does not change this answer.
    RegExp& re = reg13();
    re.setGlobal(false);
    re.setIgnoreCase(true);
    re.setPattern(u"^http[s]?://([\\w-]+\\.)+[\\w-]+(/[\\w-./?%&=]*)?$");
    return vb::Variant(re.test(Url) && Url.size() > 11);
}

MyHTMLBrowser& myHTMLBrowser() {
    static MyHTMLBrowser instance;
    return instance;
}

}  // namespace qm
