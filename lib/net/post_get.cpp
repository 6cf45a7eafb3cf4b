#include "lib/net/post_get.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <new>

#include "lib/files/kj_text.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm::net {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kUserAgent =
    u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/83.0.4103.97 "
    u"Safari/537.36";

std::atomic<uint64_t> bodyBoundForTests{0};

// A body kept in blocks of a fixed size: one string grown to the whole body would double its
// capacity on the way, holding the old and the new copy at once near the end.
class Pieces {
public:
    void append(std::string_view piece) {
        while (!piece.empty()) {
            if (blocks_.empty() || blocks_.back().size() == kBlock) blocks_.emplace_back().reserve(kBlock);
            std::string& last = blocks_.back();
            const size_t n = std::min(piece.size(), kBlock - last.size());
            last.append(piece.substr(0, n));
            piece.remove_prefix(n);
        }
    }
    // The whole body once, the blocks freed as they are copied.
    std::string joined() {
        size_t total = 0;
        for (const std::string& b : blocks_) total += b.size();
        std::string out;
        out.reserve(total);
        for (std::string& b : blocks_) {
            out += b;
            std::string().swap(b);
        }
        blocks_.clear();
        return out;
    }
    Variant bytes() { return Variant(vb::Array::bytesJoined(blocks_)); }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::string> blocks_;
};

// One exchange whose body, up to maxBodyBytes() (a longer one, announced or arriving, stops
// the transfer, which then fails), is kept in `kept` and, when the reply is a 2xx, written to
// `file` as it arrives. A body that cannot be held raises std::bad_alloc after the transfer
// has stopped.
platform::HttpReply sendBounded(platform::HttpClient& client, const platform::HttpRequest& request, Pieces* kept,
                                platform::ReplacingWriter* file) {
    const uint64_t bound = maxBodyBytes();
    uint64_t received = 0;
    bool outOfMemory = false;
    platform::HttpReply reply = client.send(request, [&](const platform::HttpReply& head, std::string_view piece) {
        const std::optional<uint64_t> announced = head.contentLength();
        if ((announced && *announced > bound) || piece.size() > bound - received) return false;
        received += piece.size();
        // A failed write is the writer's to remember: its commit then fails.
        if (file && head.status >= 200 && head.status < 300) file->append(piece);
        if (!kept) return true;
        try {
            kept->append(piece);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;  // not through the backend's own frames
            return false;
        }
        return true;
    });
    if (outOfMemory) throw std::bad_alloc();
    return reply;
}

// Whole seconds of a clock reading, as VB's Now gives them.
int64_t seconds(vb::Date d) { return std::llround(d.days * 86400.0); }

std::optional<platform::HttpReply> exchange(StringView url, int16_t post1_get2, int32_t kind, StringView cookie,
                                            Pieces* kept, platform::ReplacingWriter* file = nullptr) {
    if (kind != 1 && kind != 2) return std::nullopt;
    platform::HttpRequest request;
    request.url = String(url);
    request.timeouts = kind == 1 ? kindOneTimeouts() : defaultTimeouts();
    if (post1_get2 == 1) {
        // No body with either kind: the fixed query the POST once carried belongs to no caller.
        request.method = u"POST";
        request.headers = {{u"User-Agent", String(kUserAgent)},
                           {u"Content-type", u"application/json; charset=UTF-8"}};
        if (!cookie.empty()) request.headers.push_back({u"Cookie", String(cookie)});
    } else if (post1_get2 == 2) {
        request.method = u"GET";
    } else {
        return platform::HttpReply{};  // opened nothing: nothing goes out
    }
    platform::HttpClient client;
    return sendBounded(client, request, kept, file);
}

// Reads the status until it is 200 or five whole seconds of the clock have passed; the
// request has already ended, so anything but 200 costs the whole wait.
void statusWait(const std::optional<platform::HttpReply>& reply) {
    platform::WaitClock& clock = platform::waitClock();
    const int64_t deadline = seconds(clock.now()) + 5;
    while (!(reply && reply->sent && reply->status == 200) && seconds(clock.now()) <= deadline) clock.sleep(50);
}

int32_t kindOf(const Variant& v) {
    return vb::valueOr([&] { return int32_t(vb::CLng(v)); }, int32_t(0));
}

}  // namespace

platform::HttpTimeouts kindOneTimeouts() { return {60000, 60000, 60000, 3000}; }
platform::HttpTimeouts defaultTimeouts() { return {0, 60000, 30000, 30000}; }

uint64_t maxBodyBytes() {
    const uint64_t lowered = bodyBoundForTests.load();
    return lowered ? lowered : kMaxBodyBytes;
}
void setMaxBodyBytesForTests(uint64_t bytes) { bodyBoundForTests.store(bytes); }

Variant a_POST_GET(StringView Url, int16_t post1_get2, int16_t 返ResponseText1返ResponseBody2,
                   const Variant& WinHttp1XmlHttp2, StringView cookie) {
    // A body too large to hold is no reply: unlike runtime/resume.h, this lets no allocation failure through.
    try {
        Pieces body;
        auto reply = exchange(Url, post1_get2, kindOf(WinHttp1XmlHttp2), cookie, &body);
        statusWait(reply);
        if (!reply || !reply->sent) return {};
        if (返ResponseText1返ResponseBody2 == 1) {
            reply->body = body.joined();
            return Variant(reply->text());
        }
        if (返ResponseText1返ResponseBody2 == 2) return body.bytes();
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

Variant get_下载文件(StringView Url, StringView pathname, int16_t Binary1_adodb2_api3) {
    if (Url.empty()) return {};
    const int16_t mode = Binary1_adodb2_api3;
    if (mode != 1 && mode != 2 && mode != 3) return {};
    // A body too large to hold is no reply: unlike runtime/resume.h, this lets no allocation failure through.
    try {
        // The body goes beside the target as it arrives; an error page, a refusal or a body cut
        // short is not the file, and the target then stays as it was.
        const std::unique_ptr<platform::ReplacingWriter> file = platform::ReplacingWriter::open(pathname);
        Pieces body;
        std::optional<platform::HttpReply> reply;
        if (mode == 3) {
            platform::HttpClient client;
            reply = sendBounded(client, {.url = String(Url), .timeouts = defaultTimeouts()}, nullptr, file.get());
        } else {
            reply = exchange(Url, 2, 1, u"", &body, file.get());
            statusWait(reply);
        }
        if (file && reply->succeeded()) file->commit();
        if (mode == 3 || !reply->sent) return {};
        return body.bytes();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

Variant get_下载文件_批量下图片(const Variant& arr_url, const Variant& arr_name, String& path,
                                StringView 图片后缀) {
    myFolder().get_path尾_斜杠处理(path, 1);
    const Variant urls = kj::GetSimpleArray1D(Variant(arr_url), 1, 2, 1, 1);
    const Variant names = kj::GetSimpleArray1D(Variant(arr_name), 1, 2, 1, 1);
    const int32_t last = vb::valueOr([&] { return vb::UBound(urls); }, int32_t(-1));
    for (int32_t i = 0; i <= last; ++i) {
        vb::resume([&] {
            const String url = vb::CStr(urls.array().get(i));
            const String name = vb::CStr(names.array().get(i));
            get_下载文件(url, path + name + String(图片后缀), 1);
        });
    }
    return {};
}

Variant get_百度开发者帐户参数_移至dll(int16_t) { return {}; }

}  // namespace qm::net
