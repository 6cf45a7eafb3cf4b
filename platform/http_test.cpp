// The HTTP service's own pieces (addresses, header parsing, reply text, the test
// transport's refusal). Exchanges with a server are tested in lib/net, beside the server.
#include "platform/http.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Only accepted cases carry an expected scheme, host, port and path. They show scheme and host
// lowered, user info and fragment dropped, the scheme's default port filled in (80, 443), a bare
// query given a leading "/", and the brackets taken off an IPv6 host.
TEST(Http, AddressesSplitIntoTheirParts) {
    struct Case {
        const char16_t* url;
        bool ok;
        const char16_t *scheme = nullptr, *host = nullptr;
        uint16_t port = 0;
        const char16_t* path = nullptr;
    };
    const Case cases[] = {
        {u"https://Tavrel.OBS.example.com/?list-type=2", true, u"https", u"tavrel.obs.example.com", 443,
         u"/?list-type=2"},
        {u"http://127.0.0.1:8080/a/b.zip#frag", true, u"http", u"127.0.0.1", 8080, u"/a/b.zip"},
        {u"HTTP://host", true, u"http", u"host", 80, u"/"},
        {u"https://host?x=1", true, u"https", u"host", 443, u"/?x=1"},
        {u"http://user:pw@host:81/p", true, u"http", u"host", 81, u"/p"},
        {u"http://[::1]:9/x", true, u"http", u"::1", 9, u"/x"},
        {u"ftp://host/x", false},
        {u"host/x", false},
        {u"http:///x", false},
        {u"http://host:0/", false},
        {u"http://host:65536/", false},
        {u"http://host:8a/", false},
        {u"http://ho st/", false},
        {u"http://host/a\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.url));
        const auto got = parseUrl(c.url);
        // ASSERT ends the test on a mismatch, so `got` is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(got.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(got->scheme, c.scheme);
        EXPECT_EQ(got->host, c.host);
        EXPECT_EQ(got->port, c.port);
        EXPECT_EQ(got->pathAndQuery, c.path);
    }
}

// The base has a port, a path and a query, so each case shows what a kind of Location keeps. A
// scheme-relative one takes only "https". An absolute path keeps host and port. A relative name
// replaces the last segment "page". A bare query keeps the whole path. Blanks around the Location
// are trimmed.
TEST(Http, LocationsResolveAgainstTheAddressThatAnswered) {
    const vb::String base = u"https://a.example.com:8443/dir/page?q=1";
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"http://b.example.com/x", u"http://b.example.com/x"},
        {u"//c.example.com/y", u"https://c.example.com/y"},
        {u"/root", u"https://a.example.com:8443/root"},
        {u"next?z", u"https://a.example.com:8443/dir/next?z"},
        {u"?only", u"https://a.example.com:8443/dir/page?only"},
        {u"  /trimmed ", u"https://a.example.com:8443/trimmed"},
    };
    for (const auto& [location, want] : cases) EXPECT_EQ(resolveUrl(base, location), want) << vb::toUtf8(location);
    // A base with no port of its own resolves without one being added.
    EXPECT_EQ(resolveUrl(u"http://h/a", u"/b"), u"http://h/b");
}

TEST(Http, ContentRangeAcceptsOnlyWellFormedSpans) {
    struct Case {
        const char16_t* text;
        bool ok;
        uint64_t first = 0, last = 0;
        std::optional<uint64_t> total = std::nullopt;
        bool unsatisfied = false;
    };
    const Case cases[] = {
        {u"bytes 0-3145727/7340032", true, 0, 3145727, 7340032},
        {u"bytes 3145728-6291455/6291456", true, 3145728, 6291455, 6291456},
        {u"Bytes 5-5/*", true, 5, 5, std::nullopt},
        {u"bytes */0", true, 0, 0, 0, true},
        {u"bytes=0-9/10", true, 0, 9, 10},
        {u"bytes 0-10/10", false},
        {u"bytes 9-0/10", false},
        {u"bytes 0-9", false},
        {u"bytes */*", false},
        {u"bytes -1-9/10", false},
        {u"bytes 0-9/1x", false},
        {u"items 0-9/10", false},
        {u"bytes 0-99999999999999999999/1", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.text));
        const auto got = parseContentRange(c.text);
        ASSERT_EQ(got.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(got->unsatisfied, c.unsatisfied);
        if (!c.unsatisfied) {
            EXPECT_EQ(got->first, c.first);
            EXPECT_EQ(got->last, c.last);
        }
        EXPECT_EQ(got->total, c.total);
    }
}

// The continuation line "  b" joins X-Long as "a b". A line without a colon and one with an empty
// name are skipped. Both Set-Cookie lines stay, in order and with their own spelling, and the
// blank after "b=2" is trimmed.
TEST(Http, HeaderBlocksGiveStatusAndHeadersInOrder) {
    const HeaderBlock b = parseHeaderBlock(
        "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1/2\r\nX-Long: a\r\n  b\r\nbad line\r\n"
        ": no name\r\nSet-Cookie: a=1\r\nset-cookie:b=2 \r\n\r\n");
    EXPECT_EQ(b.status, 206);
    const std::vector<HttpHeader> want = {
        {u"Content-Range", u"bytes 0-1/2"}, {u"X-Long", u"a b"}, {u"Set-Cookie", u"a=1"}, {u"set-cookie", u"b=2"}};
    EXPECT_EQ(b.headers, want);
    // A status that is not all digits gives 0, as an empty block does.
    EXPECT_EQ(parseHeaderBlock("HTTP/1.1 2x0 Odd\r\n").status, 0);
    EXPECT_EQ(parseHeaderBlock("").status, 0);
}

// The charset parameter's name is matched without case and its quotes removed. A body with no
// charset and one naming an unknown charset both read as UTF-8, so the same bytes give the same
// text.
TEST(Http, ReplyTextFollowsTheCharset) {
    HttpReply r;
    r.body = "\xC4\xE3\xBA\xC3";  // 你好 in GBK
    r.headers = {{u"content-type", u"text/html; Charset=\"GBK\""}};
    EXPECT_EQ(r.text(), u"你好");
    r.headers = {{u"Content-Type", u"text/plain"}};
    r.body = "\xEF\xBB\xBF\xE4\xBD\xA0";
    EXPECT_EQ(r.text(), u"你");
    r.headers = {{u"Content-Type", u"text/plain; charset=no-such-set"}};
    EXPECT_EQ(r.text(), u"你");
    EXPECT_EQ(r.header(u"CONTENT-TYPE"), u"text/plain; charset=no-such-set");
    EXPECT_FALSE(r.header(u"Content-Length"));
}

// Both "notexample.com" and "example.com.evil" fail because neither is the mapped domain nor one
// of its sub-domains. Each failure has no status but carries a nonzero code and a text.
TEST(Http, UnderTheTestTransportAnUnmappedHostFailsWithoutTheNetwork) {
    HttpTestTransport t;
    t.port = 9;  // nothing is asked of it here
    t.mappedDomains = {u"example.com"};
    ScopedHttpTestTransport scope(t);
    HttpClient client;
    for (const char16_t* url : {u"https://www.example.org/x", u"http://notexample.com/", u"https://example.com.evil/"}) {
        const HttpReply r = client.send({.url = url});
        EXPECT_FALSE(r.sent);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.errorCode, 0u);
        EXPECT_FALSE(r.errorText.empty());
    }
    // A file address is neither http nor https and fails as well, with a nonzero code.
    const HttpReply bad = client.send({.url = u"file:///etc/passwd"});
    EXPECT_FALSE(bad.sent);
    EXPECT_NE(bad.errorCode, 0u);
}

}  // namespace
}  // namespace platform
