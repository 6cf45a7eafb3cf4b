/*
 * Answers two browser probes for the process-wide MyHTMLBrowser. is_url tests text against a
 * web-address pattern on the shared regex engine. get_json_chrome内存状态信息 asks Chrome's DevTools
 * port on localhost for its target list, reads the reply as JSON into a 1-based table of seven
 * columns, then filters or narrows that table by mode. The HTTP client is made on the first
 * request and kept in http_ for later calls. chromeDebugPort answers 9222 unless tests have set a
 * port.
 */
#include "assistant/browser/my_html_browser.h"

#include "lib/condition/my_regexp.h"
#include "lib/condition/regexp.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/kj_text.h"
#include "lib/keyed/json.h"
#include "platform/http.h"
#include "runtime/array.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"

namespace qm {

vb::Variant MyHTMLBrowser::is_url(vb::StringView Url) {
    // The empty text answers Empty rather than False.
    if (Url.empty()) return vb::Variant();
    // The shared engine keeps the switches of whoever used it last: they are set here each
    // time, so that a global, case-sensitive use elsewhere does not change this answer.
    RegExp& re = reg13();
    re.setGlobal(false);
    re.setIgnoreCase(true);
    re.setPattern(u"^http[s]?://([\\w-]+\\.)+[\\w-]+(/[\\w-./?%&=]*)?$");
    return vb::Variant(re.test(Url) && Url.size() > 11);
}

namespace {
// 0 means no override is set.
uint16_t debugPortForTests = 0;
}

uint16_t chromeDebugPort() { return debugPortForTests != 0 ? debugPortForTests : 9222; }
void setChromeDebugPortForTests(uint16_t port) { debugPortForTests = port; }

// Defined only here, so the header holds it as an opaque type behind http_.
struct MyHTMLBrowser::Http {
    platform::HttpClient client;
};

vb::Variant MyHTMLBrowser::get_json_chrome内存状态信息(vb::StringView arg, int32_t No, int32_t No2) {
    vb::String chrome = u"chrome.exe";
    // No request is sent unless a chrome.exe process is found.
    if (!myClassEnvironment().判断进程是否存在(chrome, 1, 1)) return vb::Variant();
    if (!http_) http_ = std::make_shared<Http>();
    platform::HttpRequest request;
    request.url = u"http://localhost:" + vb::fromUtf8(std::to_string(chromeDebugPort())) + u"/json/list";
    request.timeouts.connectMs = 2000;
    request.timeouts.receiveMs = 10000;
    const platform::HttpReply reply = http_->client.send(request);
    // A failed send or any status other than 200 answers Empty.
    if (!reply.sent || reply.status != 200) return vb::Variant();
    const vb::String text = reply.text();
    if (text.empty()) return vb::Variant();
    // Mode 5 returns before any parsing, so even a body that is not JSON comes back unchanged.
    if (No == 5) return vb::Variant(text);

    // Read as JSON, each column by its member's name: a target that lacks a member, or a
    // title holding quotes, colons or commas, shifts nothing.
    static const char16_t* const kColumns[] = {u"description", u"devtoolsFrontendUrl", u"id", u"title",
                                               u"type", u"url", u"webSocketDebuggerUrl"};
    const vb::Variant tree = JsonReadText(text);
    std::vector<vb::Dictionary*> targets;
    // Only a top-level JSON array counts, and within it only objects: a lone object, or an array
    // of numbers, strings or null, leaves no targets.
    if (auto* list = dynamic_cast<vb::Collection*>(tree.objectPtr()))
        for (int32_t i = 1; i <= list->count(); ++i)
            if (auto* d = dynamic_cast<vb::Dictionary*>(list->item(vb::Variant(i)).objectPtr())) targets.push_back(d);
    if (targets.empty()) return vb::Variant();
    vb::Variant table(vb::Array::table(int32_t(targets.size()), 7, 1));
    for (size_t r = 0; r < targets.size(); ++r)
        for (int c = 0; c < 7; ++c) {
            const vb::Variant* v = targets[r]->find(vb::Variant(kColumns[c]));
            // A missing member, or one whose value is an object or array, becomes "".
            table.arrayMut().set(int32_t(r + 1), c + 1, vb::Variant(v && !v->isObject() ? vb::CStr(*v) : vb::String()));
        }

    if (!arg.empty() && (No2 == 1 || No2 == 2)) {
        kj::FilterRowsByKeys(table, vb::Variant(arg), int16_t(No2 == 1 ? 6 : 4), 2, 2);
        // A filter that keeps no row answers Empty.
        if (!table.isArray() || table.array().size() == 0) return vb::Variant();
    }
    // Mode 3 takes column 3 (id), mode 4 column 6 (url).
    if (No == 3 || No == 4) return kj::GetSimpleArray1D(table, No == 3 ? 3 : 6, 2);
    if (No == 2) {
        const vb::Array& all = table.array();
        // Rows are counted from the bounds because the filter may have removed some.
        const int32_t rows = all.ubound(1) - all.lbound(1) + 1;
        vb::Array keys = vb::Array::table(rows, 3, 1);
        for (int32_t r = 0; r < rows; ++r) {
            keys.set(r + 1, 1, all.get(all.lbound(1) + r, 4));
            keys.set(r + 1, 2, all.get(all.lbound(1) + r, 6));
            keys.set(r + 1, 3, all.get(all.lbound(1) + r, 3));
        }
        return vb::Variant(std::move(keys));
    }
    // Mode 1 and every mode not handled above return all seven columns.
    return table;
}

MyHTMLBrowser& myHTMLBrowser() {
    static MyHTMLBrowser instance;
    return instance;
}

}  // namespace qm
