// The HTTP service (platform/http.h) against the local server, through the test transport:
// the same cases on both backends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lib/net/testing/http_fixture.h"
#include "platform/http.h"

namespace qm::net {
namespace {

using platform::HttpClient;
using platform::HttpReply;
using platform::HttpRequest;
using testing::HttpFixture;

// Each test gets a fresh host under a unique domain, so the fixture's per-host request log and
// controls belong to that test alone; a.txt holds 5 bytes and dir/b.bin 100,000 bytes of 'b'.
// client is shared by a test's requests so that its connection can be reused.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the local web server every test is skipped rather than failed.
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        host = u"www." + HttpFixture::uniqueDomain();
        fixture.putObject(host, u"a.txt", "hello");
        fixture.putObject(host, u"dir/b.bin", std::string(100000, 'b'));
    }
    vb::String url(vb::StringView path, vb::StringView scheme = u"https") const {
        return vb::String(scheme) + u"://" + host + vb::String(path);
    }
    HttpFixture fixture;
    vb::String host;
    HttpClient client;
};

TEST_F(HttpClientTest, RequestsReachTheServerAsSentAndRepliesComeBackWhole) {
    HttpReply r = client.send({.url = url(u"/a.txt")});
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    // Header lookup ignores case: "content-length" here and "Content-Length" below both match.
    EXPECT_EQ(r.header(u"content-length"), u"5");
    // r.url is the address the reply came from; with no redirect it is the one requested.
    EXPECT_EQ(r.url, url(u"/a.txt"));

    r = client.send({.method = u"HEAD", .url = url(u"/dir/b.bin")});
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.header(u"Content-Length"), u"100000");
    // A HEAD reply reports the length but carries no body.
    EXPECT_TRUE(r.body.empty());

    r = client.send({.url = url(u"/dir/b.bin"), .headers = {{u"Range", u"bytes=10-19"}}});
    // The range 10-19 is inclusive, so the partial reply holds ten bytes.
    EXPECT_EQ(r.status, 206);
    EXPECT_EQ(r.header(u"Content-Range"), u"bytes 10-19/100000");
    EXPECT_EQ(r.body, std::string(10, 'b'));

    r = client.send({.method = u"POST", .url = url(u"/nothing"), .headers = {{u"X-One", u"1"}, {u"X-Two", u"2"}},
                     .body = "{\"k\":1}"});
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.status, 404);
    // A 404 still counts as sent, since a reply came back; succeeded() also looks at the status.
    EXPECT_FALSE(r.succeeded());

    const auto log = fixture.requests(host);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].method, u"GET");
    // The fixture logs each path with the host as its first segment, so /a.txt shows as
    // /<host>/a.txt.
    EXPECT_EQ(log[0].path, u"/" + host + u"/a.txt");
    EXPECT_EQ(log[1].method, u"HEAD");
    EXPECT_EQ(log[2].header(u"Range"), u"bytes=10-19");
    EXPECT_EQ(log[3].method, u"POST");
    EXPECT_EQ(log[3].body, u"{\"k\":1}");
    EXPECT_EQ(log[3].header(u"X-One"), u"1");
    EXPECT_EQ(log[3].header(u"X-Two"), u"2");
    for (const auto& l : log) {
        // No compressed replies asked for, and no headers of the backend's own choosing.
        EXPECT_FALSE(l.header(u"Accept-Encoding"));
        EXPECT_FALSE(l.header(u"Cookie"));
        EXPECT_FALSE(l.header(u"Expect"));
    }
    // A GET without a body carries no Content-Type.
    EXPECT_FALSE(log[0].header(u"Content-Type"));
    // A path beyond ASCII, with a blank, goes out percent-encoded.
    fixture.putObject(host, u"程序 a.txt", "chinese");
    r = client.send({.url = url(u"/程序 a.txt")});
    EXPECT_EQ(r.body, "chinese");
    // The two Chinese characters are six UTF-8 bytes and the blank goes out as %20, not as "+" as
    // in form bodies.
    EXPECT_EQ(fixture.requests(host).back().path, u"/" + host + u"/%E7%A8%8B%E5%BA%8F%20a.txt");
}

TEST_F(HttpClientTest, AClientKeepsItsConnectionFromRequestToRequest) {
    // Clearing the log leaves only these five requests to compare.
    fixture.clearRequests(host);
    for (int i = 0; i < 5; ++i) {
        // Builds the ranges bytes=0-99, bytes=100-199 and so on up to bytes=400-499.
        const vb::String range = u"bytes=" + vb::fromUtf8(std::to_string(i * 100)) + u"-" +
                                 vb::fromUtf8(std::to_string(i * 100 + 99));
        EXPECT_EQ(client.send({.url = url(u"/dir/b.bin"), .headers = {{u"Range", range}}}).status, 206);
    }
    const auto log = fixture.requests(host);
    ASSERT_EQ(log.size(), 5u);
    // The same client port on every logged request shows one connection served all five.
    for (const auto& l : log) EXPECT_EQ(l.clientPort, log[0].clientPort);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOrReturnedAndNeverLeaveHttps) {
    const vb::String other = u"files." + HttpFixture::uniqueDomain();
    fixture.putObject(other, u"moved.txt", "moved here");
    // Five redirects: a relative 302, an absolute 301 to another host, a 303, a 302 from https
    // down to http, and a 307 back to the same path.
    fixture.setControl(host, "{\"redirect\": {"
                             "\"/rel\": [302, \"/a.txt\"],"
                             "\"/abs\": [301, \"https://" + vb::toUtf8(other) + "/moved.txt\"],"
                             "\"/see\": [303, \"/a.txt\"],"
                             "\"/down\": [302, \"http://" + vb::toUtf8(other) + "/moved.txt\"],"
                             "\"/loop\": [307, \"/loop\"]}}");
    HttpReply r = client.send({.url = url(u"/rel")});
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.url, url(u"/a.txt"));
    r = client.send({.url = url(u"/abs"), .headers = {{u"Cookie", u"a=1"}}});
    EXPECT_EQ(r.body, "moved here");
    // The caller's Cookie header is dropped when the redirect leads to another host.
    EXPECT_FALSE(fixture.requests(other).back().header(u"Cookie"));  // not carried to another host
    r = client.send({.method = u"POST", .url = url(u"/see"), .body = "x"});
    EXPECT_EQ(r.status, 200);
    // After a 303 the POST is sent again as a GET.
    EXPECT_EQ(fixture.requests(host).back().method, u"GET");

    // With followRedirects off, the 302 itself is returned with its Location intact.
    r = client.send({.url = url(u"/rel"), .followRedirects = false});
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.header(u"Location"), u"/a.txt");

    fixture.clearRequests(other);
    r = client.send({.url = url(u"/down")});
    // The https-to-http redirect is refused: the request is not sent, carries an error code, and
    // nothing reaches the other host.
    EXPECT_FALSE(r.sent);
    EXPECT_NE(r.errorCode, 0u);
    EXPECT_TRUE(fixture.requests(other).empty());
    // Over plain http the same redirect is followed.
    r = client.send({.url = url(u"/down", u"http")});
    EXPECT_EQ(r.body, "moved here");

    fixture.clearRequests(host);
    r = client.send({.url = url(u"/loop")});
    EXPECT_FALSE(r.sent);
    // Following stops after ten redirects: eleven requests reach the server and the request fails.
    EXPECT_EQ(fixture.requests(host).size(), 11u);  // the first and ten redirects
}

TEST_F(HttpClientTest, BrokenRepliesFailAndTheBodyCanStream) {
    // Each case on a host of its own, so that a cut connection touches no other case.
    struct Case {
        const char* control;
        bool sent;
    };
    // A body cut short or a dropped connection fails the request; a reply without Content-Length,
    // or with status 503, still counts as sent.
    const Case cases[] = {
        {"{\"short_body\": 10}", false},
        {"{\"drop_after_ranges\": 0}", false},
        {"{\"no_content_length\": true}", true},
        {"{\"status\": 503}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const vb::String h = u"x." + HttpFixture::uniqueDomain();
        fixture.putObject(h, u"o.bin", std::string(50000, 'o'));
        fixture.setControl(h, c.control);
        // A fresh client per case, so a broken connection is never reused by the next case.
        HttpClient fresh;
        const HttpReply r =
            fresh.send({.url = u"https://" + h + u"/o.bin", .headers = {{u"Range", u"bytes=0-49999"}}});
        EXPECT_EQ(r.sent, c.sent);
        if (!r.sent) {
            EXPECT_NE(r.errorCode, 0u);
        }
    }
    // A sink takes the body in pieces and may stop it.
    std::string streamed;
    // The sink receives the reply's head with each piece; returning true asks for more.
    HttpReply r = client.send({.url = url(u"/dir/b.bin")}, [&](const HttpReply& head, std::string_view piece) {
        EXPECT_EQ(head.status, 200);
        streamed.append(piece);
        return true;
    });
    EXPECT_TRUE(r.sent);
    // With a sink the pieces are not kept in the reply's body.
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(streamed, std::string(100000, 'b'));
    r = client.send({.url = url(u"/dir/b.bin")}, [](const HttpReply&, std::string_view) { return false; });
    // A sink that returns false stops the transfer, and the request then counts as not sent.
    EXPECT_FALSE(r.sent);
    // The client still works after a stopped transfer.
    EXPECT_EQ(client.send({.url = url(u"/a.txt")}).body, "hello");
}

// A header block is bounded in size and in time: a server that floods header lines or
// trickles them, each line in time for the receive time-out, is cut off at the bound.
TEST_F(HttpClientTest, HeadersOverTheirBoundsFailTheRequest) {
    struct Case {
        const char* control;
        bool sent;
        const char16_t* why = u"";
    };
    // 40,000 bytes of header lines are within the 65,536-byte bound, while 70,000 and 200,000
    // exceed it; of the two drips, [8, 50] completes and [400, 25] is cut off by the time bound,
    // each with its own expected error text.
    const Case cases[] = {
        {"{\"header_flood\": 40000}", true},
        {"{\"header_flood\": 70000}", false, u"回复的标头超过 65536 字节"},
        {"{\"header_flood\": 200000}", false, u"回复的标头超过 65536 字节"},
        {"{\"header_drip\": [8, 50]}", true},
        {"{\"header_drip\": [400, 25]}", false, u"回复的标头未在接收时限内收齐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const vb::String h = u"h." + HttpFixture::uniqueDomain();
        fixture.putObject(h, u"o.txt", "body");
        fixture.setControl(h, c.control);
        HttpRequest request{.url = u"https://" + h + u"/o.txt"};
        // Short time-outs keep each case quick; the drip's lines must each arrive within the 2000
        // ms receive time-out.
        request.timeouts.connectMs = 1000;
        request.timeouts.receiveMs = 2000;
        HttpClient fresh;
        const auto started = std::chrono::steady_clock::now();
        const HttpReply r = fresh.send(request);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.sent, c.sent);
        if (c.sent) {
            EXPECT_EQ(r.body, "body");
        } else {
            EXPECT_NE(r.errorCode, 0u);
            EXPECT_EQ(r.errorText, c.why);
            EXPECT_TRUE(r.body.empty());
        }
        // Eight seconds bounds every case: an oversized or slow header block is cut at the bound
        // rather than read to its end.
        EXPECT_LT(took, std::chrono::seconds(8));
        // The client goes on to the next request.
        EXPECT_EQ(fresh.send({.url = url(u"/a.txt")}).body, "hello");
    }
}

// A followed redirect's body is cut after kMaxRedirectBodyBytes, however long it would go
// on, and the Location is followed on a new connection.
TEST_F(HttpClientTest, ARedirectWithAnEndlessBodyIsCutAndFollowed) {
    // The bytes vary with position, so a shifted or cut body cannot match: i = 1 gives 7, i = 256
    // gives 1792 + 1 = 1793, whose low byte is 1.
    std::string target(100000, '\0');
    for (size_t i = 0; i < target.size(); ++i) target[i] = char(i * 7 + i / 256);
    fixture.putObject(host, u"target.bin", target);
    struct Case {
        const char* name;
        const char* stream;
    };
    // "announced" claims a length of 1,099,511,627,776 bytes (2^40); "not announced" sends no
    // length, so the body's end is never known in advance.
    const Case cases[] = {
        {"announced", "{\"status\": 302, \"location\": \"/target.bin\", \"length\": 1099511627776}"},
        {"not announced", "{\"status\": 302, \"location\": \"/target.bin\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vb::String h = u"r." + HttpFixture::uniqueDomain();
        fixture.putObject(h, u"target.bin", target);
        fixture.setControl(h, std::string("{\"stream\": {\"/endless\": ") + c.stream + "}}");
        HttpClient fresh;
        const auto started = std::chrono::steady_clock::now();
        const HttpReply r = fresh.send({.url = u"https://" + h + u"/endless"});
        // Ten seconds shows the client did not read the endless body to any end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_TRUE(r.sent) << vb::toUtf8(r.errorText);
        EXPECT_EQ(r.status, 200);
        // EXPECT_TRUE with == avoids printing 100,000 bytes on failure; only the size is streamed.
        EXPECT_TRUE(r.body == target) << r.body.size() << " bytes";
        const auto ends = fixture.streamEnds(h);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_TRUE(ends[0].cut);
        // The server sent under 4 << 20 = 4,194,304 bytes of the redirect's body before the cut.
        EXPECT_LT(ends[0].sent, 4u << 20);
        const auto log = fixture.requests(h);
        ASSERT_EQ(log.size(), 2u);
        // Different client ports show the Location was fetched on a new connection, not the one
        // carrying the cut body.
        EXPECT_NE(log[0].clientPort, log[1].clientPort);
    }
}

// Without a sink the body is kept up to the request's limit, announced or arriving.
TEST_F(HttpClientTest, AKeptBodyOverTheLimitFailsTheRequest) {
    struct Case {
        const char* control;
        size_t size;
        bool whole;
    };
    // With a limit of 1000, a body of exactly 1000 bytes is kept and 1001 fails, whether the size
    // is announced in Content-Length or only counted as it arrives; 300,000 unannounced bytes fail
    // too.
    const Case cases[] = {
        {"{}", 1000, true},
        {"{}", 1001, false},
        {"{\"no_content_length\": true}", 1000, true},
        {"{\"no_content_length\": true}", 1001, false},
        {"{\"no_content_length\": true}", 300000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.size));
        const vb::String h = u"k." + HttpFixture::uniqueDomain();
        fixture.putObject(h, u"o.bin", std::string(c.size, 'k'));
        fixture.setControl(h, c.control);
        HttpClient fresh;
        // keptBodyLimit applies because no sink is given.
        const HttpReply r = fresh.send({.url = u"https://" + h + u"/o.bin", .keptBodyLimit = 1000});
        EXPECT_EQ(r.sent, c.whole);
        if (c.whole) {
            EXPECT_EQ(r.body, std::string(c.size, 'k'));
        } else {
            EXPECT_EQ(r.errorText, u"回复的正文超过 1000 字节");
            EXPECT_NE(r.errorCode, 0u);
            EXPECT_TRUE(r.body.empty());
        }
    }
}

// A body must keep above the progress floor from the end of its headers: a trickle fails
// at the end of the first window short of it, bursts above it go on to the end.
TEST_F(HttpClientTest, ABodyBelowTheProgressFloorFails) {
    struct Case {
        const char* stream;
        bool sent;
        size_t size;
    };
    // 8-byte pieces every 500 ms bring 32 bytes per 2-second window and the request fails;
    // 2048-byte pieces every second put at least 2048 bytes in each window and finish at 6144.
    const Case cases[] = {
        {"{\"bytes\": 400, \"piece\": 8, \"every_ms\": 500}", false, 0},
        {"{\"bytes\": 6144, \"piece\": 2048, \"every_ms\": 1000}", true, 6144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        const vb::String h = u"f." + HttpFixture::uniqueDomain();
        fixture.setControl(h, std::string("{\"stream\": {\"/o.bin\": ") + c.stream + "}}");
        HttpRequest request{.url = u"https://" + h + u"/o.bin"};
        // The window is 2000 ms, which the expected error text also names.
        request.timeouts.bodyFloorWindowMs = 2000;
        HttpClient fresh;
        const auto started = std::chrono::steady_clock::now();
        const HttpReply r = fresh.send(request);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.sent, c.sent);
        if (c.sent) {
            // The fixture's stream fills the body with 's' bytes.
            EXPECT_EQ(r.body, std::string(c.size, 's'));
        } else {
#ifdef _WIN32
            EXPECT_EQ(r.errorCode, 12002u);  // ERROR_WINHTTP_TIMEOUT
#else
            EXPECT_EQ(r.errorCode, 28u);  // CURLE_OPERATION_TIMEDOUT
#endif
            EXPECT_EQ(r.errorText, u"接收速度过低：2 秒内收到的正文不足 1024 字节");
            // Between 1.9 and 4.5 seconds: the trickle fails at the end of its first window, not
            // later.
            EXPECT_GE(took, std::chrono::milliseconds(1900));
            EXPECT_LT(took, std::chrono::milliseconds(4500));
        }
    }
}

TEST_F(HttpClientTest, EachThreadUsesAClientOfItsOwn) {
    std::vector<std::string> bodies(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < bodies.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread builds its own client; none is shared across threads.
            HttpClient own;
            for (int k = 0; k < 5; ++k) bodies[i] += own.send({.url = url(u"/a.txt")}).body;
        });
    for (auto& t : threads) t.join();
    // Each thread's five replies joined in order.
    for (const auto& b : bodies) EXPECT_EQ(b, "hellohellohellohellohello");
}

TEST_F(HttpClientTest, ASelfSignedCertificateIsRefused) {
    if (fixture.httpsPort() == 0) GTEST_SKIP() << "the server has no https (openssl missing)";
    const vb::String direct =
        u"https://127.0.0.1:" + vb::fromUtf8(std::to_string(fixture.httpsPort())) + u"/" + host + u"/a.txt";
    const HttpReply r = client.send({.url = direct});
    EXPECT_FALSE(r.sent);
    // Status 0 means no reply was received at all.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.errorCode, 0u);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, TheServerHoldsDelaysAndServesMappedPages) {
    const vb::String release = u"release-" + host;
    platform::writeFile(fixture.state() + u"\\page-" + host + u".html", "<html>page</html>");
    // The control holds /held.txt until the release file appears, delays /slow.txt by 2500 ms, and
    // serves /page.html from the file written just above.
    fixture.setControl(host, "{\"hold\": {\"/held.txt\": \"" + vb::toUtf8(release) +
                                 "\"}, \"delay_ms\": {\"/slow.txt\": 2500}, \"map\": {\"/page.html\": \"page-" +
                                 vb::toUtf8(host) + ".html\"}}");
    fixture.putObject(host, u"held.txt", "held");
    fixture.putObject(host, u"slow.txt", "slow");
    // Held until the release file appears.
    std::thread releaser([&] {
        // The release comes after 300 ms, so the held request must take at least the 250 ms
        // checked below.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        fixture.release(release);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.send({.url = url(u"/held.txt")}).body, "held");
    releaser.join();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    // A delay longer than the receive time-out fails; a longer time-out waits for it.
    HttpRequest slow{.url = url(u"/slow.txt")};
    // A 1000 ms receive time-out is shorter than the 2500 ms delay, so the request fails; 10000 ms
    // waits it out.
    slow.timeouts.receiveMs = 1000;
    // Separate clients a and b, so the failed request's connection is not reused for the second
    // try.
    HttpClient a;
    EXPECT_FALSE(a.send(slow).sent);
    slow.timeouts.receiveMs = 10000;
    HttpClient b;
    EXPECT_EQ(b.send(slow).body, "slow");
    // A mapped page with its type.
    const HttpReply page = client.send({.url = url(u"/page.html")});
    EXPECT_EQ(page.body, "<html>page</html>");
    // The mapped page is typed as UTF-8 HTML.
    EXPECT_EQ(page.header(u"Content-Type"), u"text/html; charset=utf-8");
}

}  // namespace
}  // namespace qm::net
