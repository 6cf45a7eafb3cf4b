// The browser part of MyHTML: the probes the browser code asks before it acts. One
// process-wide instance, myHTMLBrowser(); MyHTML is assembled from its parts.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyHTMLBrowser {
public:
    MyHTMLBrowser() = default;
    MyHTMLBrowser(const MyHTMLBrowser&) = delete;
    MyHTMLBrowser& operator=(const MyHTMLBrowser&) = delete;

    // Whether `Url` is a web address: http or https, dotted host names of letters, digits,
    // "_" and "-", an optional path of those and "-./?%&=", and more than 11 characters.
    // Empty for the empty text, otherwise a Boolean. Case is ignored, whatever the shared
    // engine's last user left set.
    vb::Variant is_url(vb::StringView Url);

    // Chrome's DevTools target list (http://localhost:<port>/json/list, the port of
    // chromeDebugPort()) while a chrome.exe runs: mode 5 the text as received; otherwise the
    // targets read as JSON, one row each (1 to n), by member name ("" where a target lacks
    // one): 1 description, 2 devtoolsFrontendUrl, 3 id, 4 title, 5 type, 6 url,
    // 7 webSocketDebuggerUrl. Mode 2 the columns title, url, id; 3 the ids and 4 the
    // addresses as a list from 0; any other mode all seven. With `arg`, `No2` 1 keeps the
    // rows whose address contains it, 2 those whose title does (the matcher's MatchType 2).
    // Empty when no Chrome runs, the list cannot be read, or it holds no target.
    vb::Variant get_json_chrome内存状态信息(vb::StringView arg = u"", int32_t No = 1, int32_t No2 = 1);

private:
    struct Http;
    std::shared_ptr<Http> http_;  // the kept request object, made on first use
};

// The DevTools port the browser code attaches to: 9222, the port the workbooks and the
// Chrome shortcut use; tests set their host browser's.
uint16_t chromeDebugPort();
void setChromeDebugPortForTests(uint16_t port);  // 0: 9222 again

MyHTMLBrowser& myHTMLBrowser();

}  // namespace qm
