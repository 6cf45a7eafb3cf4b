/*
 * Provides the HTTP client's parsing and its redirect loop: URL parsing and resolution, routing to
 * an optional test transport, header lookups, reply text decoding, Content-Range and raw header
 * block parsing. HttpClient::send parses the URL, routes it and opens a backend connection once.
 * It then passes the exchange a body sink that, chunk by chunk, discards the body of a redirect to
 * be followed, forwards to the caller's sink, or keeps up to a limit. It then follows Location for
 * up to 10 hops. The installed test transport is shared state guarded by a mutex and copied out
 * for each routing decision.
 */
#include "platform/http.h"

#include <charconv>
#include <mutex>

#include "platform/http_backend.h"
#include "runtime/codepage.h"
#include "runtime/error.h"

namespace platform {

using vb::String;
using vb::StringView;

namespace {

std::mutex transportMutex;
std::optional<HttpTestTransport> installedTransport;

// Returns a copy taken under the lock, so callers use it without holding the mutex.
std::optional<HttpTestTransport> currentTransport() {
    std::lock_guard lock(transportMutex);
    return installedTransport;
}

// Only ASCII A-Z is folded; every other unit passes unchanged, so every case-insensitive
// comparison here is ASCII only.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

String lowered(StringView s) {
    String out(s);
    for (char16_t& c : out) c = lower(c);
    return out;
}

bool asciiEqualIgnoreCase(StringView a, StringView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

StringView trimmedView(StringView s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    return s;
}

// At most 19 digits keeps the value below 10^19, under 2^64 (about 1.8·10^19), so the loop cannot
// overflow; a 20-digit number is refused even when it would fit. Empty text or any non-digit gives
// nullopt.
std::optional<uint64_t> decimal(StringView s) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    uint64_t v = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + uint64_t(c - u'0');
    }
    return v;
}

// Hosts reach here lowered and without brackets (parseUrl), so "::1" and "localhost" compare
// directly.
bool isLoopback(StringView host) {
    return host == u"localhost" || host == u"::1" || host.starts_with(u"127.");
}

bool isRedirect(int32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpReply failure(uint32_t code, String text, StringView url) {
    HttpReply r;
    r.errorCode = code;
    r.errorText = std::move(text);
    r.url = String(url);
    return r;
}

// The path as it goes on the wire: characters that may not stand in a request line (blanks,
// quotes, anything beyond ASCII) percent-encoded as UTF-8; escapes already there stay.
String wirePath(StringView path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    String out;
    for (size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        // Printable ASCII other than the listed characters is kept. '%' is kept too, which is why
        // existing escapes survive.
        if (c > u' ' && c < 0x7f && c != u'"' && c != u'<' && c != u'>' && c != u'\\' && c != u'^' && c != u'`' &&
            c != u'{' && c != u'|' && c != u'}') {
            out += c;
            continue;
        }
        size_t n = 1;
        // A high surrogate followed by another unit is encoded together with it, so toUtf8 sees
        // the whole code point. For example, U+1F600 becomes %F0%9F%98%80; "报" becomes %E6%8A%A5
        // and a blank becomes %20.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size()) n = 2;
        for (unsigned char b : vb::toUtf8(path.substr(i, n))) {
            out += u'%';
            out += char16_t(hex[b >> 4]);
            out += char16_t(hex[b & 15]);
        }
        // Skips the low surrogate consumed with the pair.
        i += n - 1;
    }
    return out;
}

String origin(const UrlParts& u) {
    String host = u.host.find(u':') != String::npos ? u"[" + u.host + u"]" : u.host;
    const bool defaultPort = (u.scheme == u"http" && u.port == 80) || (u.scheme == u"https" && u.port == 443);
    return u.scheme + u"://" + host + (defaultPort ? String() : u":" + vb::fromUtf8(std::to_string(u.port)));
}

// Where a request for `url` really goes: itself, or the test server.
std::optional<std::pair<UrlParts, String>> route(const UrlParts& logical, StringView) {
    const std::optional<HttpTestTransport> t = currentTransport();
    // Without a test transport, or for a loopback host, the request goes to the URL itself; only
    // the path is encoded.
    if (!t || isLoopback(logical.host)) {
        UrlParts to = logical;
        to.pathAndQuery = wirePath(logical.pathAndQuery);
        String text = origin(to) + to.pathAndQuery;
        return std::pair{std::move(to), std::move(text)};
    }
    for (const String& domain : t->mappedDomains) {
        const String d = lowered(domain);
        const StringView h = logical.host;
        // Matches the domain itself or any subdomain: "example.com" matches "api.example.com" but
        // not "badexample.com", because the character before the suffix must be '.'.
        if (h == d || (h.size() > d.size() && h.ends_with(d) && h[h.size() - d.size() - 1] == u'.')) {
            UrlParts to{u"http", u"127.0.0.1", t->port, u"/" + logical.host + wirePath(logical.pathAndQuery)};
            String text = u"http://127.0.0.1:" + vb::fromUtf8(std::to_string(t->port)) + to.pathAndQuery;
            return std::pair{std::move(to), std::move(text)};
        }
    }
    // With a transport installed, a host that is neither loopback nor mapped gets no route, and
    // send reports it as an unresolved name.
    return std::nullopt;
}

}  // namespace

// ---- Reply --------------------------------------------------------------------------------

std::optional<String> HttpReply::header(StringView name) const {
    // Returns the first header whose name matches, ignoring ASCII case.
    for (const HttpHeader& h : headers)
        if (asciiEqualIgnoreCase(h.name, name)) return h.value;
    return std::nullopt;
}

std::optional<uint64_t> HttpReply::contentLength() const {
    const std::optional<String> value = header(u"Content-Length");
    // The value is trimmed of blanks and must be all digits: " 12 " gives 12, while "-1" or "1e3"
    // gives nullopt.
    return value ? decimal(trimmedView(*value)) : std::nullopt;
}

String HttpReply::text() const {
    unsigned codePage = 0;
    if (const auto type = header(u"Content-Type")) {
        // Lowered so that "Charset=" and "CHARSET=" are found too.
        const String t = lowered(*type);
        if (const size_t at = t.find(u"charset="); at != String::npos) {
            // The 8 skips "charset=" itself; the name ends at the next ';' and may be quoted.
            StringView name = StringView(t).substr(at + 8);
            name = name.substr(0, name.find(u';'));
            name = trimmedView(name);
            if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') name = name.substr(1, name.size() - 2);
            codePage = vb::codepage::codePageFromCharset(name);
        }
    }
    std::string_view bytes = body;
    if (codePage == 0 || codePage == vb::codepage::kCodePageUtf8) {
        // A UTF-8 byte order mark is dropped only on the UTF-8 path.
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return vb::codepage::decode(bytes, vb::codepage::kCodePageUtf8);
    }
    try {
        return vb::codepage::decode(bytes, codePage);
    } catch (const vb::Error&) {
        // A charset this system cannot decode: read as UTF-8, decoded only then.
        return vb::codepage::decode(bytes, vb::codepage::kCodePageUtf8);
    }
}

// ---- Client -------------------------------------------------------------------------------

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

HttpReply HttpClient::send(const HttpRequest& request, const HttpBodySink& sink) {
    // Works on a copy, so changes made for a redirect never reach the caller's request.
    HttpRequest current = request;
    for (int hop = 0;; ++hop) {
        const std::optional<UrlParts> logical = parseUrl(current.url);
        if (!logical)
            return failure(httpbackend::redirectFailedError(), u"不是 http 或 https 地址：" + current.url, current.url);
        const auto target = route(*logical, current.url);
        if (!target) {
            const uint32_t code = httpbackend::unresolvedNameError();
            return failure(code, httpbackend::errorText(code), current.url);
        }
        // Opened once and then reused across hops and across later sends on this client.
        if (!connection_) connection_ = httpbackend::openConnection();

        // The body of a reply that is followed is not the caller's: it is counted, never kept,
        // and cut at kMaxRedirectBodyBytes. Without a sink the body is kept up to the request's
        // limit.
        const bool follow = current.followRedirects;
        // The same predicate decides twice: here for each body chunk, and after the exchange
        // whether to follow.
        auto followed = [&](const HttpReply& head) {
            if (!follow || !isRedirect(head.status)) return false;
            const std::optional<String> location = head.header(u"Location");
            return location && !location->empty();
        };
        uint64_t redirectBytes = 0;
        bool redirectCut = false, overLimit = false;
        std::string kept;
        const HttpBodySink own = [&](const HttpReply& head, std::string_view piece) {
            if (followed(head)) {
                redirectBytes += piece.size();
                // Counting continues across chunks; once the total passes kMaxRedirectBodyBytes,
                // the sink returns false.
                redirectCut = redirectBytes > kMaxRedirectBodyBytes;
                return !redirectCut;
            }
            if (sink) return sink(head, piece);
            const std::optional<uint64_t> announced = head.contentLength();
            // Fails when the announced length exceeds the limit, or the piece does not fit the
            // remaining room. The subtraction cannot wrap, because kept grows only when a piece
            // fits. Example: limit 100, kept 90, piece 20 gives 20 > 10, so over the limit.
            overLimit = (announced && *announced > current.keptBodyLimit) ||
                        piece.size() > current.keptBodyLimit - kept.size();
            if (overLimit) return false;
            kept.append(piece);
            return true;
        };
        HttpReply reply = connection_->exchange(current, target->first, target->second, own);
        // The reply carries the logical URL, not the rewritten one used on the wire.
        reply.url = current.url;
        if (overLimit) {
            reply.errorText = u"回复的正文超过 " + vb::fromUtf8(std::to_string(current.keptBodyLimit)) + u" 字节";
            return reply;
        }
        // Empty when a caller's sink took the body or when the body was a followed redirect's.
        reply.body = std::move(kept);
        if (redirectCut) {
            // Cut by us, not by the server: the 3xx counts as whole.
            reply.sent = true;
            reply.errorCode = 0;
            reply.errorText.clear();
        }
        // A failed exchange, or a reply not to be followed, goes back to the caller as is.
        if (!reply.sent || !followed(reply)) return reply;
        const std::optional<String> location = reply.header(u"Location");

        const String next = resolveUrl(current.url, *location);
        const std::optional<UrlParts> to = parseUrl(next);
        uint32_t refused = httpbackend::redirectFailedError();
        if (!to) return failure(refused, u"重定向的地址无法使用：" + next, current.url);
        // A downgrade from https to http is refused; an upgrade from http to https is followed.
        if (logical->scheme == u"https" && to->scheme == u"http")
            return failure(refused, u"拒绝从 https 重定向到 http：" + next, current.url);
        // hop 0 is the first request, so at most 10 redirects are followed and the 11th is
        // refused.
        if (hop >= 10) return failure(refused, u"重定向超过 10 次", current.url);

        // 303 always becomes GET; 301 and 302 do only from POST; 307 and 308 keep the method and
        // the body. A HEAD request stays HEAD.
        const bool toGet = reply.status == 303 || ((reply.status == 301 || reply.status == 302) &&
                                                   asciiEqualIgnoreCase(current.method, u"POST"));
        if (toGet) {
            if (!asciiEqualIgnoreCase(current.method, u"HEAD")) current.method = u"GET";
            current.body.clear();
            std::erase_if(current.headers, [](const HttpHeader& h) {
                return asciiEqualIgnoreCase(h.name, u"Content-Type") || asciiEqualIgnoreCase(h.name, u"Content-Length");
            });
        }
        // Credentials are dropped only when the host changes; a change of scheme or port on the
        // same host keeps them.
        if (to->host != logical->host)
            std::erase_if(current.headers, [](const HttpHeader& h) {
                return asciiEqualIgnoreCase(h.name, u"Cookie") || asciiEqualIgnoreCase(h.name, u"Authorization");
            });
        current.url = next;
    }
}

namespace httpbackend {

vb::String bodyTooSlowText(const HttpTimeouts& bounds) {
    const uint32_t ms = bounds.bodyFloorWindowMs;
    // Whole seconds are shown in 秒, anything else in 毫秒: 3000 gives "3 秒", 2500 gives "2500 毫秒".
    const String window = ms % 1000 == 0 ? vb::fromUtf8(std::to_string(ms / 1000)) + u" 秒"
                                         : vb::fromUtf8(std::to_string(ms)) + u" 毫秒";
    return u"接收速度过低：" + window + u"内收到的正文不足 " + vb::fromUtf8(std::to_string(bounds.bodyFloorBytes)) +
           u" 字节";
}

}  // namespace httpbackend

void setHttpTestTransport(const HttpTestTransport* transport) {
    std::lock_guard lock(transportMutex);
    // The transport is copied, so the caller's object need not outlive the call; nullptr removes
    // it.
    if (transport)
        installedTransport = *transport;
    else
        installedTransport.reset();
}

// ---- Addresses ----------------------------------------------------------------------------

std::optional<UrlParts> parseUrl(StringView url) {
    UrlParts out;
    const size_t colon = url.find(u"://");
    if (colon == StringView::npos) return std::nullopt;
    out.scheme = lowered(url.substr(0, colon));
    if (out.scheme == u"http")
        out.port = 80;
    else if (out.scheme == u"https")
        out.port = 443;
    else
        return std::nullopt;
    StringView rest = url.substr(colon + 3);
    if (const size_t hash = rest.find(u'#'); hash != StringView::npos) rest = rest.substr(0, hash);
    // The authority ends at the first '/' or '?'; anything before its last '@' (user information)
    // is dropped.
    const size_t pathAt = rest.find_first_of(u"/?");
    StringView authority = rest.substr(0, pathAt);
    StringView path = pathAt == StringView::npos ? StringView() : rest.substr(pathAt);
    if (const size_t at = authority.rfind(u'@'); at != StringView::npos) authority = authority.substr(at + 1);
    StringView host = authority, port;
    // A bracketed IPv6 host may only be followed by ":port".
    if (authority.starts_with(u'[')) {
        const size_t close = authority.find(u']');
        if (close == StringView::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        StringView after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != u':') return std::nullopt;
            port = after.substr(1);
        }
    } else if (const size_t c = authority.rfind(u':'); c != StringView::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
    }
    if (host.empty()) return std::nullopt;
    // Refuses blanks, control characters, slashes, '%' and anything beyond ASCII in the host.
    for (char16_t ch : host)
        if (ch <= u' ' || ch == u'/' || ch == u'\\' || ch == u'%' || ch >= 0x7f) return std::nullopt;
    if (!port.empty()) {
        const auto p = decimal(port);
        // A port must be 1 to 65535; "0" or "65536" makes the whole URL unusable.
        if (!p || *p == 0 || *p > 65535) return std::nullopt;
        out.port = uint16_t(*p);
    }
    out.host = lowered(host);
    out.pathAndQuery = path.empty() ? String(u"/") : path.front() == u'?' ? u"/" + String(path) : String(path);
    for (char16_t ch : out.pathAndQuery)
        if (ch < u' ' || ch == 0x7f) return std::nullopt;
    return out;
}

String resolveUrl(StringView base, StringView location) {
    location = trimmedView(location);
    if (location.find(u"://") != StringView::npos) return String(location);
    const std::optional<UrlParts> b = parseUrl(base);
    // When the base cannot be parsed, the location is returned unchanged.
    if (!b) return String(location);
    if (location.starts_with(u"//")) return b->scheme + u":" + String(location);
    const String origin = platform::origin(*b);
    if (location.starts_with(u'/')) return origin + String(location);
    StringView basePath = b->pathAndQuery;
    basePath = basePath.substr(0, basePath.find(u'?'));
    if (location.starts_with(u'?')) return origin + String(basePath) + String(location);
    return origin + String(basePath.substr(0, basePath.rfind(u'/') + 1)) + String(location);
}

// ---- Header pieces ------------------------------------------------------------------------

std::optional<ContentRange> parseContentRange(StringView value) {
    value = trimmedView(value);
    // Accepts "bytes" (in any case) followed by a blank or '='.
    if (value.size() < 6 || !asciiEqualIgnoreCase(value.substr(0, 5), u"bytes") ||
        (value[5] != u' ' && value[5] != u'='))
        return std::nullopt;
    value = trimmedView(value.substr(6));
    const size_t slash = value.find(u'/');
    if (slash == StringView::npos) return std::nullopt;
    const StringView span = trimmedView(value.substr(0, slash)), total = trimmedView(value.substr(slash + 1));
    ContentRange out;
    if (total != u"*") {
        out.total = decimal(total);
        if (!out.total) return std::nullopt;
    }
    if (span == u"*") {
        if (!out.total) return std::nullopt;
        out.unsatisfied = true;
        return out;
    }
    const size_t dash = span.find(u'-');
    if (dash == StringView::npos) return std::nullopt;
    const auto first = decimal(span.substr(0, dash)), last = decimal(span.substr(dash + 1));
    // "bytes 0-99/200" gives 0 to 99 of 200. Refused: a first above the last ("100-99"), or a last
    // at or beyond the total ("0-200/200").
    if (!first || !last || *first > *last || (out.total && *last >= *out.total)) return std::nullopt;
    out.first = *first;
    out.last = *last;
    return out;
}

HeaderBlock parseHeaderBlock(std::string_view raw) {
    HeaderBlock out;
    bool first = true;
    while (!raw.empty()) {
        size_t end = raw.find('\n');
        std::string_view line = raw.substr(0, end);
        raw.remove_prefix(end == std::string_view::npos ? raw.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (first) {
            first = false;
            // Only the first line may be a status line. The status is the three characters after
            // the first blank: "HTTP/1.1 200 OK" gives 200, while "HTTP/1.1 20" leaves the status
            // unset.
            if (line.starts_with("HTTP/")) {
                const size_t space = line.find(' ');
                if (space != std::string_view::npos) {
                    std::string_view code = line.substr(space + 1, 3);
                    int32_t status = 0;
                    const auto r = std::from_chars(code.data(), code.data() + code.size(), status);
                    if (r.ec == std::errc() && r.ptr == code.data() + code.size() && code.size() == 3) out.status = status;
                }
                continue;
            }
        }
        if (line.empty()) continue;
        // A line starting with a blank or tab continues the previous header's value, joined with
        // one blank.
        if ((line.front() == ' ' || line.front() == '\t') && !out.headers.empty()) {
            out.headers.back().value += u" " + String(trimmedView(vb::fromUtf8(line)));
            continue;
        }
        const size_t colon = line.find(':');
        // Lines with no ':', an empty name, or a blank inside the name are skipped rather than
        // failing the block.
        if (colon == std::string_view::npos || colon == 0) continue;
        const std::string_view name = line.substr(0, colon);
        if (name.find_first_of(" \t") != std::string_view::npos) continue;
        out.headers.push_back({vb::fromUtf8(name), String(trimmedView(vb::fromUtf8(line.substr(colon + 1))))});
    }
    return out;
}

}  // namespace platform
