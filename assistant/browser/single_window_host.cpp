#include "assistant/browser/single_window_host.h"

#include <optional>

#include "lib/settings/settings.h"
#include "platform/http.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The form in which two hosts compare: lower case, no final ".", no IPv6 brackets, no
// surrounding blanks.
vb::String comparable(vb::StringView host) {
    vb::String h = vb::LCase(vb::Trim(host));
    if (h.size() >= 2 && h.front() == u'[' && h.back() == u']') h = h.substr(1, h.size() - 2);
    if (!h.empty() && h.back() == u'.') h.pop_back();
    return h;
}

// An address literal has no parent domain: "x.10.0.0.1" is not a sub-domain of 10.0.0.1.
bool isAddressLiteral(vb::StringView host) {
    if (host.find(u':') != vb::StringView::npos) return true;
    for (char16_t c : host)
        if (c != u'.' && (c < u'0' || c > u'9')) return false;
    return true;
}

bool matches(vb::StringView host, vb::StringView configured) {
    if (configured.empty()) return false;
    if (host == configured) return true;
    if (isAddressLiteral(configured)) return false;
    return host.size() > configured.size() + 1 && host.ends_with(configured) &&
           host[host.size() - configured.size() - 1] == u'.';
}

}  // namespace

bool isSingleWindowHost(vb::StringView host) {
    const vb::String h = comparable(host);
    if (h.empty()) return false;
    for (vb::StringView name :
         {settings::kSwDeskHost, settings::kSwHomeHost, settings::kSwLoginHost, settings::kSwPortPortalHost})
        if (matches(h, comparable(settings::setting(name)))) return true;
    for (int32_t region = 1; region <= 34; ++region) {
        const vb::StringView name = settings::regionHostSetting(region);
        if (!name.empty() && matches(h, comparable(settings::setting(name)))) return true;
    }
    return false;
}

bool isSingleWindowAddress(vb::StringView address) {
    const vb::String a = vb::Trim(address);
    // A browser reads a backslash as "/" in these addresses, so "https://other.test" + "\\"
    // + "@sw.host/" is a page of other.test: no host is guessed from such an authority.
    const size_t start = a.find(u"://");
    if (start == vb::String::npos) return false;
    const size_t end = a.find_first_of(u"/?#", start + 3);
    if (a.substr(start + 3, end == vb::String::npos ? vb::String::npos : end - start - 3).find(u'\\') !=
        vb::String::npos)
        return false;
    const std::optional<platform::UrlParts> parts = platform::parseUrl(a);
    return parts && isSingleWindowHost(parts->host);
}

}  // namespace qm
