// What platform/http.cpp asks of the HTTP backends (posix/ libcurl, win32/ WinHTTP). Not for
// other code: include platform/http.h instead.
#pragma once

#include <memory>

#include "platform/http.h"

namespace platform::httpbackend {

// The User-Agent sent when a request names none.
inline constexpr const char16_t* kDefaultUserAgent = u"Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";

class Connection {
public:
    virtual ~Connection() = default;
    // One exchange with `url` (http or https, already mapped for tests), following no
    // redirect and verifying certificates. The body goes to the sink, piece by piece; the
    // body's progress floor of request.timeouts is the backend's to keep.
    virtual HttpReply exchange(const HttpRequest& request, const UrlParts& url, const vb::String& urlText,
                               const HttpBodySink& sink) = 0;
};

std::unique_ptr<Connection> openConnection();

// The system's numbers for failures found above the backend, and their texts.
uint32_t unresolvedNameError();
uint32_t redirectFailedError();
vb::String errorText(uint32_t code);
// The text of a request failed for a body below the progress floor of `bounds`.
vb::String bodyTooSlowText(const HttpTimeouts& bounds);

}  // namespace platform::httpbackend
