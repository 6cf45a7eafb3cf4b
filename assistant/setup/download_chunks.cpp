/*
 * Fetches one address into a part file range by range, keeping the one running download's state in
 * a function-local Download that every routine here reads and changes. DownloadInChunks resets
 * that state, opens the part writer and a client, asks HEAD for the length and hands over to
 * DownloadNextChunk. Its loop requests each range and passes the head and pieces through a fresh
 * RangeCheck before appending them. After the last range, complete commits the part; every refusal
 * goes through failChain, which reports and releases. The running and fetching flags, cleared by
 * scope guards, turn away calls made while window messages are pumped.
 */
#include "assistant/setup/download_chunks.h"

#include <memory>
#include <optional>
#include <string>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/window_refs.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_folder.h"
#include "lib/net/post_get.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/http.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm::kj {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// Shared by every routine here; client and part are shared pointers so the fetch loop can hold its
// own copies while ReleaseDownloadObjects resets these.
struct Download {
    bool running = false;   // a DownloadInChunks is on the stack
    bool fetching = false;  // its ranges are being fetched
    std::shared_ptr<platform::HttpClient> client;
    std::shared_ptr<platform::ReplacingWriter> part;
    String url, target;
    // Empty until the HEAD reply or the first accepted range reply gives the object's length.
    std::optional<uint64_t> total;
    // First byte of the next range to request.
    uint64_t position = 0;
    int16_t pacing = 0;
    // Set only by complete after the commit succeeds; DownloadInChunks returns it.
    bool saved = false;
};

// One Download per process, built on first use and kept between downloads, which is why
// DownloadInChunks resets each field.
Download& download() {
    static Download d;
    return d;
}

String decimal(uint64_t n) { return vb::fromUtf8(std::to_string(n)); }

// The label's caption, through the window reference; without a window nothing happens.
void showProgress(const String& text) {
    vb::resume([&] {
        const Variant label = vb::callByName(oUF(), u"Controls", vb::CallKind::Get, {Variant(u"流量显示")});
        vb::callByName(label, u"Caption", vb::CallKind::Let, {Variant(text)});
    });
}

// Any error in the conversion yields an empty caption instead of failing the download.
String sizeText(uint64_t bytes) {
    return vb::valueOr(
        [&] {
            const Variant list = myFolder().get_文件大小换算(Variant(double(bytes)), 1, 5, 1, true);
            return vb::CStr(list.array().get(0));
        },
        String());
}

// Every failed path ends here: the box appears only with showMessages, then the release abandons
// the part file.
void failChain(bool showMessages, const String& why) {
    if (showMessages) platform::messageBox(u"下载出错: " + why, platform::vbOKOnly);
    dp(Variant(u"kj.DownloadNextChunk 下载出错 "));
    ReleaseDownloadObjects();
}

// The bound in force is the request routines' (a test may lower it); kDownloadMaxBytes is
// its value.
bool tooLarge(uint64_t total) { return total > net::maxBodyBytes(); }
String tooLargeText() { return u"文件超过 " + decimal(net::maxBodyBytes()) + u" 字节，无法分段下载"; }

// Saves the part as the target; false when that fails.
bool complete(Download& d, bool showMessages) {
    // A null part means the objects were released, which also counts as a failed save.
    if (!d.part || !d.part->commit(false)) {
        failChain(showMessages, u"无法保存文件：" + d.target);
        return false;
    }
    // Set before the release so DownloadInChunks still returns true once the objects are gone.
    d.saved = true;
    showProgress(u"下载完成！");
    if (showMessages) platform::messageBox(u"下载完成！文件已保存到：" + d.target, platform::vbOKOnly);
    ReleaseDownloadObjects();
    return true;
}

// What one range reply must be for its bytes to be the object's bytes at the position.
class RangeCheck {
public:
    // askedLast is the inclusive end byte this range requested.
    RangeCheck(Download& d, uint64_t askedLast) : d_(d), askedLast_(askedLast) {}

    // Decides on the status and headers; false (with the reason) to refuse the reply.
    bool accept(const platform::HttpReply& head) {
        // Called for every piece and once more after the exchange; the first head decides and the
        // verdict is kept.
        if (decided_) return accepted_;
        decided_ = true;
        accepted_ = judge(head);
        return accepted_;
    }
    bool take(std::string_view piece) {
        // Counted before the check, so the piece that overruns is refused and never appended.
        received_ += piece.size();
        if (expected_ && received_ > *expected_) return refuse(u"回复的内容超过所请求的范围");
        // A whole object of unannounced length is bounded as it comes.
        if (!expected_ && tooLarge(received_)) return refuse(tooLargeText());
        return true;
    }
    // After the exchange: the body had the length the headers promised.
    bool whole() {
        // With no announced length, whatever came is taken as complete, e.g. a 200 with no
        // Content-Length after a failed HEAD.
        if (!expected_) expected_ = received_;  // a whole object of unannounced length
        if (received_ != *expected_)
            return refuse(u"回复的内容不完整（收到 " + decimal(received_) + u" 字节，应为 " + decimal(*expected_) + u" 字节）");
        // Fills the length for a whole-object reply that announced none, so the position can jump
        // to it.
        if (wholeObject_ && !d_.total) d_.total = received_;
        return true;
    }
    bool wholeObject() const { return wholeObject_; }
    const String& reason() const { return reason_; }

private:
    bool refuse(String why) {
        // Only the first reason is kept, so a later check cannot hide why a reply was first
        // refused.
        if (reason_.empty()) reason_ = std::move(why);
        return false;
    }

    // For a 5,000,000-byte object: at position 0 the asked end 3,145,727 is below the object's
    // end, so 3,145,728 bytes are expected; at position 3,145,728 the asked end 6,291,455 is cut
    // to 4,999,999, so 1,854,272 are expected.
    bool judge(const platform::HttpReply& head) {
        const uint64_t pos = d_.position;
        if (head.status == 206) {
            const auto range = platform::parseContentRange(head.header(u"Content-Range").value_or(u""));
            if (!range || range->unsatisfied || !range->total)
                return refuse(u"部分内容的回复缺少有效的 Content-Range");
            // A length learnt earlier, from HEAD or a previous range, must match this reply's.
            if (d_.total && *d_.total != *range->total)
                return refuse(u"Content-Range 的总长度 " + decimal(*range->total) + u" 与文件长度 " + decimal(*d_.total) +
                              u" 不符");
            if (!d_.total) {
                if (tooLarge(*range->total)) return refuse(tooLargeText());
                d_.total = range->total;
            }
            const uint64_t wantLast = std::min(askedLast_, *d_.total - 1);
            if (range->first != pos || range->last != wantLast)
                return refuse(u"服务器回复的范围 " + decimal(range->first) + u"-" + decimal(range->last) + u" 不是所请求的 " +
                              decimal(pos) + u"-" + decimal(wantLast));
            expected_ = wantLast - pos + 1;
        } else if (head.status == 200) {
            // A 200 carries the object from byte 0, so it can only stand for the range that starts
            // there.
            if (pos != 0) return refuse(u"服务器忽略了字节范围，回复了整个文件");
            const std::optional<uint64_t> length = head.contentLength();
            if (length && d_.total && *length != *d_.total)
                return refuse(u"回复的长度 " + decimal(*length) + u" 与文件长度 " + decimal(*d_.total) + u" 不符");
            if (!d_.total && length) {
                if (tooLarge(*length)) return refuse(tooLargeText());
                d_.total = length;
            }
            // May stay empty when neither HEAD nor this reply gave a length; take then bounds the
            // body and whole accepts any count.
            expected_ = d_.total;
            // Marks the reply as the whole object, so the loop jumps straight to the end after it.
            wholeObject_ = true;
        } else if (head.status == 416 && pos == 0 && (!d_.total || *d_.total == 0)) {
            // The reply to a range of an empty object.
            const auto range = platform::parseContentRange(head.header(u"Content-Range").value_or(u""));
            // Only an unsatisfied range over a total of 0 means an empty object; it is then saved
            // with no bytes.
            if (!range || !range->unsatisfied || range->total != 0u) return refuse(u"服务器回复状态 416");
            d_.total = 0;
            expected_ = 0;
            wholeObject_ = true;
        } else {
            // Negative statuses are shown as 0 rather than wrapping in the unsigned cast.
            return refuse(u"服务器回复状态 " + decimal(uint64_t(std::max(head.status, 0))));
        }
        return true;
    }

    Download& d_;
    uint64_t askedLast_;
    bool decided_ = false, accepted_ = false, wholeObject_ = false;
    std::optional<uint64_t> expected_;
    uint64_t received_ = 0;
    String reason_;
};

}  // namespace

Variant DownloadInChunks(StringView url, String& target, StringView fileName, bool showMessages, int16_t pacing,
                         const Variant&) {
    Download& d = download();
    // A call made while a download pumps window messages is turned away without touching the
    // running state.
    if (d.running) return Variant(false);
    d.running = true;
    // Clears running on every return, including when an exception leaves this function.
    struct Done {
        Download& d;
        ~Done() { d.running = false; }
    } done{d};

    String path;
    if (fileName.empty()) {
        path = target;
    } else {
        // Adjusts the caller's folder in place before the name is joined to it.
        myFolder().get_path尾_斜杠处理(target, 1);
        path = target + String(fileName);
    }
    d.url = String(url);
    d.target = path;
    // The static state still holds the previous download's values, so each is reset here.
    d.total.reset();
    d.position = 0;
    d.saved = false;
    d.pacing = pacing;
    d.client = std::make_shared<platform::HttpClient>();

    const size_t slash = path.find_last_of(u"\\/");
    const String name = slash == String::npos ? path : path.substr(slash + 1);
    // The part file sits in the target's folder, e.g. E:\d\a.pdf gets ~$a.pdf.part.
    d.part = std::shared_ptr<platform::ReplacingWriter>(platform::ReplacingWriter::open(path, u"~$" + name + u".part"));
    if (!d.part) {
        failChain(showMessages, u"无法在目标位置写入文件：" + path);
    } else {
        platform::HttpRequest head{.method = u"HEAD", .url = d.url, .timeouts = net::defaultTimeouts()};
        const platform::HttpReply reply = d.client->send(head);
        // A failed HEAD, or one without Content-Length, leaves total empty, and the first range
        // reply supplies it.
        if (reply.succeeded()) d.total = reply.contentLength();
        // An engaged length of 0 completes with no range request; an empty optional does not
        // compare equal to 0 and goes on to the ranges.
        if (d.total && tooLarge(*d.total))
            failChain(showMessages, tooLargeText());
        else if (d.total == 0u)
            complete(d, showMessages);
        else
            DownloadNextChunk(showMessages, pacing);
    }
    // True only if complete succeeded during this call; any failure has already released the
    // objects.
    return Variant(d.saved);
}

Variant DownloadInChunks(StringView url, String&& target, StringView fileName, bool showMessages, int16_t pacing,
                         const Variant& unused) {
    return DownloadInChunks(url, target, fileName, showMessages, pacing, unused);
}

void DownloadNextChunk(bool showMessages, int16_t pacing, const Variant&) {
    Download& d = download();
    // Pacing 0 or below keeps the mode set when the download started.
    if (pacing > 0) d.pacing = pacing;
    // Returns when the loop is already running further up the stack, or after a release has
    // dropped the objects.
    if (d.fetching || !d.client || !d.part) return;
    d.fetching = true;
    struct Done {
        Download& d;
        ~Done() { d.fetching = false; }
    } done{d};
    // Held here, so that a release from a window event during a pause cannot pull them away
    // mid-range; the chain sees the release and stops.
    const std::shared_ptr<platform::HttpClient> client = d.client;
    const std::shared_ptr<platform::ReplacingWriter> part = d.part;

    for (;;) {
        // Inclusive end byte, e.g. 3,145,727 for the range at position 0.
        const uint64_t askedLast = d.position + kDownloadRangeBytes - 1;
        platform::HttpRequest request{
            .url = d.url,
            .headers = {{u"Range", u"bytes=" + decimal(d.position) + u"-" + decimal(askedLast)}},
            .timeouts = net::defaultTimeouts()};
        RangeCheck check(d, askedLast);
        bool written = true;
        // A refused head or piece returns false before appending, so no byte of a refused reply
        // reaches the part file.
        const platform::HttpReply reply = client->send(request, [&](const platform::HttpReply& head, std::string_view piece) {
            if (!check.accept(head) || !check.take(piece)) return false;
            written = part->append(piece);
            return written;
        });
        if (!written) return failChain(showMessages, u"无法写入文件：" + part->partPath());
        // Covers a reply whose callback never ran, such as one with no body, so its head may be
        // judged here for the first time.
        if (reply.sent && !check.accept(reply)) return failChain(showMessages, check.reason());
        // When the check refused the reply, its reason is shown instead of the transport's error
        // text.
        if (!reply.sent) return failChain(showMessages, check.reason().empty() ? reply.errorText : check.reason());
        // A body shorter than promised fails here, as a dropped connection does.
        if (!check.whole()) return failChain(showMessages, check.reason());

        showProgress(sizeText(d.position));
        if (d.pacing == 1) myClassStartup().aWait(0.1f, true, 2);
        // During the pause a window event may call ReleaseDownloadObjects; the held copy no longer
        // matching d.part shows it.
        if (d.part != part) return failChain(showMessages, u"下载已被中止");

        // For a 5,000,000-byte object the second range moves the position from 3,145,728 to
        // 6,291,456, past the end, so the file is completed.
        d.position = check.wholeObject() ? *d.total : d.position + kDownloadRangeBytes;
        if (d.position >= *d.total) {
            complete(d, showMessages);
            return;
        }
        // The same pause after advancing, before the next range is requested.
        if (d.pacing == 1) myClassStartup().aWait(0.1f, true, 2);
        if (d.part != part) return failChain(showMessages, u"下载已被中止");
    }
}

void ReleaseDownloadObjects() {
    Download& d = download();
    // Abandoning before the reset deletes the part file; copies held by a running loop keep the
    // objects alive until it returns.
    if (d.part) d.part->abandon();
    d.part.reset();
    d.client.reset();
}

}  // namespace qm::kj
