// http_backend.h on Windows: WinHTTP calls only; redirects, addresses and the test transport stay in http.cpp.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <string>

#include "platform/http_backend.h"
#include "platform/win32/win32_support.h"

namespace platform::httpbackend {

namespace {

using win32::fromWide;
using win32::wide;

struct InternetHandleTraits {
    using Type = HINTERNET;
    static constexpr win32::handlewatch::Space space = win32::handlewatch::Space::winhttp;
    static bool isValid(HINTERNET h) { return h != nullptr; }
    static DWORD close(HINTERNET h) { return WinHttpCloseHandle(h) ? 0 : GetLastError(); }
};
using InternetHandle = win32::ScopedHandle<InternetHandleTraits>;

// What one request shares with WinHTTP's status callback. The session is asynchronous, so
// that the wait for the reply's headers can end at our bound: under Wine the synchronous
// calls read the whole header block themselves, restart their time-out at every line and
// cannot be interrupted. WinHTTP may still call back after the caller has closed the
// request (a call cut off by the close ends with an error), up to the handle-closing
// notification; until then this stays alive, and so do the body and the buffer WinHTTP
// reads into.
class Pending {
public:
    // The operation a completion belongs to: a notification of another one (late, after a
    // wait that gave up, or doubled) must neither end the current wait nor set its result.
    enum class Step : LONG { none, send, receive, query, read };

    Pending() : done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    bool ready() const { return bool(done_); }

    // Gives WinHTTP its reference: released by the handle-closing notification.
    bool attach(HINTERNET request) {
        DWORD_PTR self = reinterpret_cast<DWORD_PTR>(this);
        if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &self, sizeof self)) return false;
        InterlockedIncrement(&refs_);
        return true;
    }
    void release() {
        if (InterlockedDecrement(&refs_) == 0) delete this;
    }

    // Starts an operation (false: it failed at once, GetLastError tells why) and waits for its
    // completion, at most `ms`. False with `timedOut` set when it did not complete in time;
    // the caller then closes the request.
    template <typename Start>
    bool run(Step step, Start start, DWORD ms, DWORD& error, bool& timedOut) {
        timedOut = false;
        error_ = 0;
        bytes_ = 0;
        ResetEvent(done_.get());
        InterlockedExchange(&step_, LONG(step));
        if (!start()) {
            error = GetLastError();
            InterlockedExchange(&step_, LONG(Step::none));
            return false;
        }
        if (WaitForSingleObject(done_.get(), ms) != WAIT_OBJECT_0) {
            InterlockedExchange(&step_, LONG(Step::none));
            timedOut = true;
            error = ERROR_WINHTTP_TIMEOUT;
            return false;
        }
        error = error_;
        return error == 0;
    }
    DWORD bytes() const { return bytes_; }

    std::string body;
    std::string buffer;

    static void CALLBACK notify(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
        auto* p = reinterpret_cast<Pending*>(context);
        if (!p) return;
        if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
            p->release();
            return;
        }
        DWORD error = 0, bytes = 0;
        Step step = Step::none;
        switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            step = Step::send;
            break;
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            step = Step::receive;
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            step = Step::query;
            bytes = info ? *static_cast<DWORD*>(info) : 0;
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            step = Step::read;
            bytes = length;
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
            const auto* result = static_cast<WINHTTP_ASYNC_RESULT*>(info);
            if (!result) return;
            switch (result->dwResult) {
            case API_SEND_REQUEST: step = Step::send; break;
            case API_RECEIVE_RESPONSE: step = Step::receive; break;
            case API_QUERY_DATA_AVAILABLE: step = Step::query; break;
            case API_READ_DATA: step = Step::read; break;
            default: return;
            }
            error = result->dwError ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
            break;
        }
        default:
            return;
        }
        // Only the step being waited for, and only once.
        if (InterlockedCompareExchange(&p->step_, LONG(Step::none), LONG(step)) != LONG(step)) return;
        p->error_ = error;
        p->bytes_ = bytes;
        SetEvent(p->done_.get());
    }

private:
    ~Pending() = default;

    win32::Handle done_;
    LONG refs_ = 1;  // the caller's
    LONG step_ = LONG(Step::none);
    DWORD error_ = 0;
    DWORD bytes_ = 0;
};

// The caller's side of a request: closing the handle comes before giving up the state.
struct RequestHandle {
    InternetHandle handle;
    Pending* pending = new Pending;
    RequestHandle() = default;
    RequestHandle(const RequestHandle&) = delete;
    RequestHandle& operator=(const RequestHandle&) = delete;
    ~RequestHandle() {
        handle.reset();
        pending->release();
    }
};

class WinHttpConnection : public Connection {
public:
    WinHttpConnection()
        : session_(WinHttpOpen(wide(kDefaultUserAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)) {
        if (!session_) {
            openError_ = GetLastError();
        } else if (WinHttpSetStatusCallback(session_.get(), &Pending::notify,
                                            WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                            0) == WINHTTP_INVALID_STATUS_CALLBACK) {
            openError_ = GetLastError();
            session_.reset();
        }
    }

    HttpReply exchange(const HttpRequest& request, const UrlParts& url, const vb::String&,
                       const HttpBodySink& sink) override {
        HttpReply reply;
        auto fail = [&](DWORD code) {
            reply.sent = false;
            reply.errorCode = code;
            reply.errorText = errorText(code);
            return reply;
        };
        if (!session_) return fail(openError_);
        // One connection handle per server; WinHTTP keeps its sockets alive beneath it.
        if (!connect_ || host_ != url.host || port_ != url.port) {
            connect_.reset(WinHttpConnect(session_.get(), wide(url.host).c_str(), url.port, 0));
            host_ = url.host;
            port_ = url.port;
            if (!connect_) return fail(GetLastError());
        }
        const bool secure = url.scheme == u"https";
        RequestHandle req;
        Pending& pending = *req.pending;
        if (!pending.ready()) return fail(GetLastError());
        req.handle.reset(WinHttpOpenRequest(connect_.get(), wide(request.method).c_str(),
                                            wide(url.pathAndQuery).c_str(), nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
        const HINTERNET h = req.handle.get();
        if (!h) return fail(GetLastError());
        if (!pending.attach(h)) return fail(GetLastError());
        const HttpTimeouts& t = request.timeouts;
        WinHttpSetTimeouts(h, int(t.resolveMs), int(t.connectMs), int(t.sendMs), int(t.receiveMs));
        // The wait for the reply's headers has a time-out of its own (Wine applies only this
        // one there); it is the receive time-out too.
        DWORD headersMs = t.receiveMs;
        WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof headersMs);
        DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
        WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);

        for (const HttpHeader& header : request.headers) {
            const std::wstring line = wide(header.name) + L": " + wide(header.value);
            WinHttpAddRequestHeaders(h, line.c_str(), DWORD(line.size()),
                                     WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
        }
        // From the request to the end of the headers: the receive time-out, with the connect
        // time-out added (a slow connection is no fault of the reply) and the send time-out
        // while a body goes out. WinHTTP's own time-outs restart at every piece that arrives.
        const uint64_t boundMs =
            t.receiveMs == 0 ? 0 : uint64_t(t.receiveMs) + t.connectMs + (request.body.empty() ? 0 : t.sendMs);
        const ULONGLONG deadline = GetTickCount64() + boundMs;
        auto remaining = [&]() -> DWORD {
            if (boundMs == 0) return INFINITE;
            const ULONGLONG now = GetTickCount64();
            return now >= deadline ? 0 : DWORD(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
        };
        DWORD error = 0;
        bool timedOut = false;
        pending.body = request.body;
        const DWORD bodySize = DWORD(pending.body.size());
        const bool headed =
            pending.run(
                Pending::Step::send,
                [&] {
                    return WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                              bodySize ? pending.body.data() : WINHTTP_NO_REQUEST_DATA, bodySize,
                                              bodySize, reinterpret_cast<DWORD_PTR>(&pending));
                },
                remaining(), error, timedOut) &&
            pending.run(Pending::Step::receive, [&] { return WinHttpReceiveResponse(h, nullptr); }, remaining(), error,
                        timedOut);
        if (!headed) {
            if (!timedOut) return fail(error);
            fail(ERROR_WINHTTP_TIMEOUT);
            reply.errorText = u"回复的标头未在接收时限内收齐";
            return reply;
        }

        DWORD size = 0;
        WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                            WINHTTP_NO_HEADER_INDEX);
        // Windows stops a larger block itself; Wine's WinHTTP takes any size, so the block is
        // measured once it is there (in characters, one per byte received).
        if (size / sizeof(wchar_t) > kMaxHeaderBytes) {
            fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
            reply.errorText = u"回复的标头超过 " + vb::fromUtf8(std::to_string(kMaxHeaderBytes)) + u" 字节";
            return reply;
        }
        std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
        if (WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(),
                                &size, WINHTTP_NO_HEADER_INDEX)) {
            raw.resize(size / sizeof(wchar_t));
            HeaderBlock block = parseHeaderBlock(vb::toUtf8(fromWide(raw.data(), raw.size())));
            reply.status = block.status;
            reply.headers = std::move(block.headers);
        }
        DWORD status = 0, statusSize = sizeof status;
        if (WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX))
            reply.status = int32_t(status);

        // The body, checked against the length announced: WinHTTP reports a connection
        // closed early as the end of the data.
        const std::optional<uint64_t> announced = reply.contentLength();
        const bool noBody = request.method == u"HEAD" || reply.status == 204 || reply.status == 304 ||
                            (reply.status >= 100 && reply.status < 200);
        uint64_t received = 0;
        std::string& buffer = pending.buffer;
        if (!noBody) {
            // WinHTTP's receive time-out ends each of these steps; ours, a little later, stands
            // in should a completion never come, so that no wait outlasts the time-out.
            const DWORD stepMs =
                t.receiveMs == 0 ? INFINITE : DWORD(std::min<uint64_t>(uint64_t(t.receiveMs) + 5000, INFINITE - 1));
            // The progress floor, from here on: the bytes of the window that ends at windowEnd.
            // WinHTTP restarts its own time-out at every piece, so the floor is counted here.
            const bool floorOn = t.bodyFloorBytes > 0 && t.bodyFloorWindowMs > 0;
            ULONGLONG windowEnd = GetTickCount64() + t.bodyFloorWindowMs;
            uint64_t windowBytes = 0;
            auto floorHolds = [&] {
                for (const ULONGLONG now = GetTickCount64(); now >= windowEnd; windowEnd += t.bodyFloorWindowMs) {
                    if (windowBytes < t.bodyFloorBytes) return false;
                    windowBytes = 0;
                }
                return true;
            };
            // A wait ends no later than the first window still short of the floor.
            auto waitMs = [&]() -> DWORD {
                if (!floorOn) return stepMs;
                const ULONGLONG end = windowEnd + (windowBytes >= t.bodyFloorBytes ? t.bodyFloorWindowMs : 0);
                const ULONGLONG now = GetTickCount64();
                return DWORD(std::min<ULONGLONG>(stepMs, end > now ? end - now : 0));
            };
            auto tooSlow = [&] {
                fail(ERROR_WINHTTP_TIMEOUT);
                reply.errorText = bodyTooSlowText(t);
                return reply;
            };
            for (;;) {
                if (floorOn && !floorHolds()) return tooSlow();
                DWORD waitFor = waitMs();
                if (!pending.run(Pending::Step::query, [&] { return WinHttpQueryDataAvailable(h, nullptr); }, waitFor,
                                 error, timedOut))
                    return timedOut && waitFor < stepMs ? tooSlow() : fail(error);
                const DWORD available = pending.bytes();
                if (available == 0) break;
                // Only what is there: Wine's read waits until it has filled the whole buffer, and a
                // request closed in the middle of a read is closed only when that read ends.
                buffer.resize(std::max<DWORD>(available, 65536));
                waitFor = waitMs();
                if (!pending.run(Pending::Step::read,
                                 [&] { return WinHttpReadData(h, buffer.data(), available, nullptr); },
                                 waitFor, error, timedOut))
                    return timedOut && waitFor < stepMs ? tooSlow() : fail(error);
                const DWORD read = pending.bytes();
                if (read == 0) break;
                received += read;
                windowBytes += read;
                if (!sink(reply, std::string_view(buffer.data(), read))) {
                    fail(ERROR_WINHTTP_OPERATION_CANCELLED);
                    reply.errorText = u"接收方停止了传输";
                    return reply;
                }
            }
            if (announced && received != *announced) return fail(ERROR_WINHTTP_CONNECTION_ERROR);
        }
        reply.sent = true;
        return reply;
    }

private:
    InternetHandle session_;
    DWORD openError_ = 0;
    InternetHandle connect_;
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
