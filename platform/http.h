// HTTP requests: one exchange at a time, redirects followed by our own rules, certificates
// always verified.
//
// Windows: WinHTTP (the system's default proxy, TLS through WINHTTP_FLAG_SECURE).
// Linux:   libcurl, set up once per process.
// Neither asks for compressed replies (no Accept-Encoding) or keeps cookies.
//
// A client keeps its connection between requests (a chain of ranged reads of one object
// costs one connection) and belongs to the thread that uses it; each thread makes its own.
//
// Redirects (301, 302, 303, 307, 308) are followed here rather than by the backend, so that
// both systems keep the same rules: at most 10 in a row, never from https to http, 303 (and
// 301/302 after a POST) continuing as GET without a body, Cookie and Authorization headers
// dropped when the host changes. A request may turn following off and see the 3xx reply.
//
// Tests install a transport (setHttpTestTransport): requests to a mapped domain or any of
// its sub-domains go over plain http to a local server through the real backend, the host
// kept as the first path segment (https://a.example.com/x?y becomes
// http://127.0.0.1:<port>/a.example.com/x?y); loopback addresses go out unchanged; any
// other host fails at once as a name that does not resolve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/string.h"

namespace platform {

struct HttpHeader {
    vb::String name;
    vb::String value;
    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// The most a reply's header block may hold (status line and header lines, in bytes), the
// limit Windows' own HTTP stack sets by default: no honest server comes near it, and a server
// that keeps sending header lines is stopped there instead of filling memory.
inline constexpr size_t kMaxHeaderBytes = 65536;

// The most of a followed redirect's body that is read: that body is never the caller's, and a
// server that sends one without end would otherwise hold the request (and, without a sink,
// memory) for ever. The transfer is cut there and the Location followed on a new connection.
inline constexpr size_t kMaxRedirectBodyBytes = 65536;

struct HttpTimeouts {
    // Milliseconds; 0 waits without limit. Receiving times out when no data has come for
    // that long (libcurl counts whole seconds). The receive time-out, with the connect
    // time-out added (and the send time-out for a request with a body), also bounds the
    // whole time from the request to the end of the reply's headers, so that a server
    // trickling header lines cannot hold a request open.
    uint32_t resolveMs = 0;
    uint32_t connectMs = 60000;
    uint32_t sendMs = 30000;
    uint32_t receiveMs = 30000;
    // The body's progress floor, from the end of the headers: in every window of
    // `bodyFloorWindowMs` at least `bodyFloorBytes` must arrive unless the body ends first,
    // otherwise the request fails as timed out. The receive time-out cannot say this: a server
    // sending a byte now and then restarts it each time. 0 in either turns the floor off.
    uint32_t bodyFloorBytes = 1024;
    uint32_t bodyFloorWindowMs = 60000;
};

struct HttpRequest {
    vb::String method = u"GET";
    vb::String url{};                  // http:// or https://
    std::vector<HttpHeader> headers{}; // sent in this order
    std::string body{};
    HttpTimeouts timeouts{};
    bool followRedirects = true;
    // The most body kept in HttpReply::body when send() is given no sink: past it (announced
    // or arriving) the request fails and the body is dropped. Far above any reply kept whole;
    // a caller with a sink sets its own bound there.
    uint64_t keptBodyLimit = 64ull * 1024 * 1024;
};

struct HttpReply {
    // The request went out and the whole reply came back. False on any failure of the
    // transport, a body cut short included (status and headers may then be set), for a
    // header block over kMaxHeaderBytes or headers slower than the time-outs allow, for a body
    // below the progress floor and for a body over keptBodyLimit.
    bool sent = false;
    int32_t status = 0;                // 0 when no status line arrived
    std::vector<HttpHeader> headers;   // as received
    std::string body;                  // empty when a sink took it
    uint32_t errorCode = 0;            // the system's number (WinHTTP ERROR_WINHTTP_*, CURLcode)
    vb::String errorText;
    vb::String url;                    // the address that answered (after redirects)

    // The first header of that name, case ignored.
    std::optional<vb::String> header(vb::StringView name) const;
    // Content-Length when it is a plain decimal number.
    std::optional<uint64_t> contentLength() const;
    // The body as text: by the charset of Content-Type when it names one this system
    // knows, otherwise UTF-8 (a byte-order mark dropped).
    vb::String text() const;
    bool succeeded() const { return sent && status >= 200 && status < 300; }
};

// Takes the body piece by piece as it arrives instead of collecting it; `head` holds the
// status and headers. Returning false stops the transfer, which then fails.
using HttpBodySink = std::function<bool(const HttpReply& head, std::string_view piece)>;

namespace httpbackend {
class Connection;
}

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;

    HttpReply send(const HttpRequest& request, const HttpBodySink& sink = {});

private:
    std::unique_ptr<httpbackend::Connection> connection_;
};

// ---- Tests ----------------------------------------------------------------------------------

struct HttpTestTransport {
    uint16_t port = 0;                      // the local server's plain-http port
    std::vector<vb::String> mappedDomains;  // "example.com" maps every sub-domain too
};
// Installs a transport for the whole process (every thread); nullptr removes it.
void setHttpTestTransport(const HttpTestTransport* transport);

class ScopedHttpTestTransport {
public:
    explicit ScopedHttpTestTransport(const HttpTestTransport& t) { setHttpTestTransport(&t); }
    ~ScopedHttpTestTransport() { setHttpTestTransport(nullptr); }
    ScopedHttpTestTransport(const ScopedHttpTestTransport&) = delete;
    ScopedHttpTestTransport& operator=(const ScopedHttpTestTransport&) = delete;
};

// ---- Pieces both backends and the callers share ---------------------------------------------

struct UrlParts {
    vb::String scheme;        // "http" or "https", lower case
    vb::String host;          // lower case; an IPv6 literal without its brackets
    uint16_t port = 0;        // the scheme's default when the address names none
    vb::String pathAndQuery;  // from the first "/" (or "/" when there is none), no fragment
};
// nullopt for anything but an absolute http or https address with a host.
std::optional<UrlParts> parseUrl(vb::StringView url);
// The address a Location header names, taken relative to `base`.
vb::String resolveUrl(vb::StringView base, vb::StringView location);

// "Content-Range: bytes first-last/total" (total "*" when unknown) or "bytes */total" (the
// reply to a range the object does not hold).
struct ContentRange {
    bool unsatisfied = false;        // "bytes */total": first and last are not set
    uint64_t first = 0, last = 0;
    std::optional<uint64_t> total;
};
std::optional<ContentRange> parseContentRange(vb::StringView value);

// The status and headers of a header block as received ("HTTP/1.1 200 OK", then
// "Name: value" lines; folded lines joined). Lines that are no header are skipped.
struct HeaderBlock {
    int32_t status = 0;
    std::vector<HttpHeader> headers;
};
HeaderBlock parseHeaderBlock(std::string_view raw);

}  // namespace platform
