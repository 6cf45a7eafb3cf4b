// http_backend.h on Windows: WinHTTP calls only; redirects, addresses and the test transport stay in http.cpp.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <string>

#include "platform/http_backend.h"

namespace platform::httpbackend {

namespace {

std::wstring wide(vb::StringView s) { return std::wstring(s.begin(), s.end()); }

struct Handle {
    HINTERNET h = nullptr;
    Handle() = default;
    explicit Handle(HINTERNET x) : h(x) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset(HINTERNET x = nullptr) {
        if (h) WinHttpCloseHandle(h);
        h = x;
    }
};

vb::String fromWide(const wchar_t* s, size_t n) { return vb::String(s, s + n); }

class WinHttpConnection : public Connection {
public:
    WinHttpConnection()
        : session_(WinHttpOpen(wide(kDefaultUserAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)) {}

    HttpReply exchange(const HttpRequest& request, const UrlParts& url, const vb::String&,
                       const HttpBodySink& sink) override {
        HttpReply reply;
        auto fail = [&](DWORD code) {
            reply.sent = false;
            reply.errorCode = code;
            reply.errorText = errorText(code);
            return reply;
        };
        if (!session_.h) return fail(GetLastError());
        // One connection handle per server; WinHTTP keeps its sockets alive beneath it.
        if (!connect_.h || host_ != url.host || port_ != url.port) {
            connect_.reset(WinHttpConnect(session_.h, wide(url.host).c_str(), url.port, 0));
            host_ = url.host;
            port_ = url.port;
            if (!connect_.h) return fail(GetLastError());
        }
        const bool secure = url.scheme == u"https";
        Handle req(WinHttpOpenRequest(connect_.h, wide(request.method).c_str(), wide(url.pathAndQuery).c_str(),
                                      nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      secure ? WINHTTP_FLAG_SECURE : 0));
        if (!req.h) return fail(GetLastError());
        const HttpTimeouts& t = request.timeouts;
        WinHttpSetTimeouts(req.h, int(t.resolveMs), int(t.connectMs), int(t.sendMs), int(t.receiveMs));
        // The wait for the reply's headers has a time-out of its own (Wine applies only this
        // one there); it is the receive time-out too.
        DWORD headersMs = t.receiveMs;
        WinHttpSetOption(req.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof headersMs);
        DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
        WinHttpSetOption(req.h, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);

        for (const HttpHeader& h : request.headers) {
            const std::wstring line = wide(h.name) + L": " + wide(h.value);
            WinHttpAddRequestHeaders(req.h, line.c_str(), DWORD(line.size()),
                                     WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
        }
        // Wine's WinHTTP reads the whole header block inside these calls and restarts its
        // receive time-out at every line; closing the handle from another thread does not end
        // them, and running them on a thread of their own breaks its connection reuse
        // (WSAENOTSOCK on later requests). A trickle of header lines is therefore bounded
        // only by the block's size, checked below.
        const DWORD bodySize = DWORD(request.body.size());
        if (!WinHttpSendRequest(req.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                bodySize ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA,
                                bodySize, bodySize, 0))
            return fail(GetLastError());
        if (!WinHttpReceiveResponse(req.h, nullptr)) return fail(GetLastError());

        DWORD size = 0;
        WinHttpQueryHeaders(req.h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                            WINHTTP_NO_HEADER_INDEX);
        // Windows stops a larger block itself; Wine's WinHTTP takes any size, so the block is
        // measured once it is there (in characters, one per byte received).
        if (size / sizeof(wchar_t) > kMaxHeaderBytes) {
            fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
            reply.errorText = u"回复的标头超过 " + vb::fromUtf8(std::to_string(kMaxHeaderBytes)) + u" 字节";
            return reply;
        }
        std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
        if (WinHttpQueryHeaders(req.h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(),
                                &size, WINHTTP_NO_HEADER_INDEX)) {
            raw.resize(size / sizeof(wchar_t));
            HeaderBlock block = parseHeaderBlock(vb::toUtf8(fromWide(raw.data(), raw.size())));
            reply.status = block.status;
            reply.headers = std::move(block.headers);
        }
        DWORD status = 0, statusSize = sizeof status;
        if (WinHttpQueryHeaders(req.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX))
            reply.status = int32_t(status);

        // The body, checked against the length announced: WinHTTP reports a connection
        // closed early as the end of the data.
        const std::optional<uint64_t> announced = reply.contentLength();
        const bool noBody = request.method == u"HEAD" || reply.status == 204 || reply.status == 304 ||
                            (reply.status >= 100 && reply.status < 200);
        uint64_t received = 0;
        std::string buffer;
        if (!noBody) {
            for (;;) {
                DWORD available = 0;
                if (!WinHttpQueryDataAvailable(req.h, &available)) return fail(GetLastError());
                if (available == 0) break;
                buffer.resize(std::max<DWORD>(available, 65536));
                DWORD read = 0;
                if (!WinHttpReadData(req.h, buffer.data(), DWORD(buffer.size()), &read)) return fail(GetLastError());
                if (read == 0) break;
                received += read;
                const std::string_view piece(buffer.data(), read);
                if (sink) {
                    if (!sink(reply, piece)) {
                        fail(ERROR_WINHTTP_OPERATION_CANCELLED);
                        reply.errorText = u"接收方停止了传输";
                        return reply;
                    }
                } else {
                    reply.body.append(piece);
                }
            }
            if (announced && received != *announced) return fail(ERROR_WINHTTP_CONNECTION_ERROR);
        }
        reply.sent = true;
        return reply;
    }

private:
    Handle session_;
    Handle connect_;
    vb::String host_;
    uint16_t port_ = 0;
};

}  // namespace

std::unique_ptr<Connection> openConnection() { return std::make_unique<WinHttpConnection>(); }

uint32_t unresolvedNameError() { return ERROR_WINHTTP_NAME_NOT_RESOLVED; }
uint32_t redirectFailedError() { return ERROR_WINHTTP_REDIRECT_FAILED; }

vb::String errorText(uint32_t code) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                        FORMAT_MESSAGE_FROM_HMODULE;
    const DWORD n = FormatMessageW(flags, GetModuleHandleW(L"winhttp.dll"), code, 0,
                                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    vb::String out = n && text ? fromWide(text, n) : vb::String();
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == u'\n' || out.back() == u'\r' || out.back() == u' ')) out.pop_back();
    if (out.empty()) out = u"WinHTTP 错误 " + vb::fromUtf8(std::to_string(code));
    return out;
}

}  // namespace platform::httpbackend
