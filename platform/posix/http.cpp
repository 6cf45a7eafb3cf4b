// http_backend.h on Linux: libcurl calls only; redirects, addresses and the test transport stay in http.cpp.
#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/http_backend.h"

namespace platform::httpbackend {

namespace {

void globalSetUp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr const char16_t* kHeadersTooSlow = u"回复的标头未在接收时限内收齐";

struct Transfer {
    HttpReply* reply = nullptr;
    const HttpBodySink* sink = nullptr;
    std::string headerBlock;
    bool headersDone = false;
    bool sinkStopped = false;
    // The bounds of the headers: their bytes (interim blocks counted too) and the time
    // from the start of the request to their end.
    size_t headerBytes = 0;
    std::chrono::steady_clock::time_point started{};
    uint32_t headersMs = 0;  // 0: no time bound
    CURLcode headerFailure = CURLE_OK;
    vb::String headerFailureText;
    // The body's progress floor: the bytes of the window that ends at windowEnd, counted from
    // the end of the headers (libcurl's own speed limit restarts whenever a burst lifts the
    // speed, so it cannot hold a floor).
    uint64_t floorBytes = 0;
    std::chrono::milliseconds floorWindow{0};
    std::chrono::steady_clock::time_point windowEnd{};
    uint64_t windowBytes = 0;
    bool tooSlow = false;
};

// Each header line as libcurl hands it; a new status line (after a 100 Continue) starts the
// block again. Returning less than the line stops the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    t.headerBytes += line.size();
    if (t.headerBytes > kMaxHeaderBytes) {
        t.headerFailure = CURLE_RECV_ERROR;
        t.headerFailureText = u"回复的标头超过 " + vb::fromUtf8(std::to_string(kMaxHeaderBytes)) + u" 字节";
        return 0;
    }
    if (t.headersMs > 0 && std::chrono::steady_clock::now() - t.started > std::chrono::milliseconds(t.headersMs)) {
        t.headerFailure = CURLE_OPERATION_TIMEDOUT;
        t.headerFailureText = kHeadersTooSlow;
        return 0;
    }
    if (line.starts_with("HTTP/")) {
        t.headerBlock.clear();
        t.headersDone = false;
    }
    t.headerBlock.append(line);
    if (line == "\r\n" || line == "\n") {
        HeaderBlock block = parseHeaderBlock(t.headerBlock);
        t.reply->status = block.status;
        t.reply->headers = std::move(block.headers);
        t.headersDone = true;
        t.windowEnd = std::chrono::steady_clock::now() + t.floorWindow;
        t.windowBytes = 0;
    }
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    const std::string_view piece(data, size * count);
    t.windowBytes += piece.size();
    if (!(*t.sink)(*t.reply, piece)) {
        t.sinkStopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return piece.size();
}

// Called at least once a second, data or not: ends each window of the floor that has passed.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Transfer& t = *static_cast<Transfer*>(user);
    if (!t.headersDone || t.floorBytes == 0) return 0;
    for (const auto now = std::chrono::steady_clock::now(); now >= t.windowEnd; t.windowEnd += t.floorWindow) {
        if (t.windowBytes < t.floorBytes) {
            t.tooSlow = true;
            return 1;
        }
        t.windowBytes = 0;
    }
    return 0;
}

class CurlConnection : public Connection {
public:
    CurlConnection() {
        globalSetUp();
        handle_ = curl_easy_init();
    }
    ~CurlConnection() override {
        if (handle_) curl_easy_cleanup(handle_);
    }

    HttpReply exchange(const HttpRequest& request, const UrlParts&, const vb::String& urlText,
                       const HttpBodySink& sink) override {
        HttpReply reply;
        if (!handle_) {
            reply.errorCode = CURLE_FAILED_INIT;
            reply.errorText = errorText(reply.errorCode);
            return reply;
        }
        // A reset keeps the handle's live connections.
        curl_easy_reset(handle_);
        Transfer transfer;
        transfer.reply = &reply;
        transfer.sink = &sink;
        // From the request to the end of the headers: the receive time-out, with the connect
        // time-out added (a slow connection is no fault of the reply) and the send time-out
        // while a body goes out.
        const HttpTimeouts& bounds = request.timeouts;
        transfer.headersMs =
            bounds.receiveMs == 0 ? 0
                                  : bounds.receiveMs + bounds.connectMs + (request.body.empty() ? 0 : bounds.sendMs);
        char detail[CURL_ERROR_SIZE] = {};
        const std::string url = vb::toUtf8(urlText);
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &transfer);
        if (request.timeouts.bodyFloorBytes > 0 && request.timeouts.bodyFloorWindowMs > 0) {
            transfer.floorBytes = request.timeouts.bodyFloorBytes;
            transfer.floorWindow = std::chrono::milliseconds(request.timeouts.bodyFloorWindowMs);
            curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, &transfer);
            curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
        }
        const std::string agent = vb::toUtf8(kDefaultUserAgent);
        curl_easy_setopt(handle_, CURLOPT_USERAGENT, agent.c_str());

        const std::string method = vb::toUtf8(request.method);
        if (method == "HEAD") {
            curl_easy_setopt(handle_, CURLOPT_NOBODY, 1L);
        } else if (method == "POST" || !request.body.empty()) {
            curl_easy_setopt(handle_, CURLOPT_POST, 1L);
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            if (method != "POST") curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method != "GET") {
            curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        // Only the caller's headers: libcurl's own Accept, Expect and form Content-Type go.
        curl_slist* headers = nullptr;
        bool hasContentType = false;
        for (const HttpHeader& h : request.headers) {
            const std::string name = vb::toUtf8(h.name), value = vb::toUtf8(h.value);
            if (curl_strequal(name.c_str(), "Content-Type")) hasContentType = true;
            headers = curl_slist_append(headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
        }
        headers = curl_slist_append(headers, "Accept:");
        headers = curl_slist_append(headers, "Expect:");
        if (!hasContentType) headers = curl_slist_append(headers, "Content-Type:");
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);

        const HttpTimeouts& t = request.timeouts;
        if (t.connectMs > 0)
            curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, long(t.connectMs) + long(t.resolveMs));
        if (t.receiveMs > 0 || t.sendMs > 0) {
            const uint32_t quiet = t.receiveMs > 0 ? t.receiveMs : t.sendMs;
            curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, long(std::ceil(quiet / 1000.0)));
        }

        transfer.started = std::chrono::steady_clock::now();
        const CURLcode result = curl_easy_perform(handle_);
        curl_slist_free_all(headers);
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        if (status > 0) reply.status = int32_t(status);
        if (result == CURLE_OK) {
            reply.sent = true;
        } else if (transfer.headerFailure != CURLE_OK) {
            reply.errorCode = uint32_t(transfer.headerFailure);
            reply.errorText = transfer.headerFailureText;
        } else if (transfer.tooSlow) {
            reply.errorCode = CURLE_OPERATION_TIMEDOUT;
            reply.errorText = bodyTooSlowText(request.timeouts);
        } else if (result == CURLE_OPERATION_TIMEDOUT && status > 0 && !transfer.headersDone) {
            // libcurl's speed check counts no header bytes: a trickle of lines ends there.
            reply.errorCode = uint32_t(result);
            reply.errorText = kHeadersTooSlow;
        } else {
            reply.errorCode = uint32_t(result);
            reply.errorText = transfer.sinkStopped ? vb::String(u"接收方停止了传输")
                              : detail[0]          ? vb::fromUtf8(detail)
                                                   : errorText(reply.errorCode);
        }
        return reply;
    }

private:
    CURL* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> openConnection() { return std::make_unique<CurlConnection>(); }

uint32_t unresolvedNameError() { return CURLE_COULDNT_RESOLVE_HOST; }
uint32_t redirectFailedError() { return CURLE_TOO_MANY_REDIRECTS; }

vb::String errorText(uint32_t code) { return vb::fromUtf8(curl_easy_strerror(CURLcode(code))); }

}  // namespace platform::httpbackend
