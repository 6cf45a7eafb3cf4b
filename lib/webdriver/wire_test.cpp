/*
 * Tests the reply framing, WireClient over real loopback connections, and the value conversions.
 * The framing cases feed frameReply partial, whole and malformed buffers. StandIn runs a listener
 * thread that passes each accepted connection to a callback, so a test can script what the server
 * sends, closes or waits for. The value tests parse JSON with readJson and map it with fromWire,
 * and write script arguments back with writeJson.
 */
#include "lib/webdriver/wire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "lib/webdriver/values.h"
#include "runtime/collection.h"
#include "runtime/dictionary.h"
#include "runtime/list.h"

namespace qm::webdriver {
namespace {

// "over 256 MB" is one byte past kMaxReplyBytes. "endless headers" passes the 65536-byte limit
// with no blank line.
TEST(WireFrame, RepliesAreFramedByContentLength) {
    struct Case {
        const char* name;
        std::string buffer;
        ReplyFrame::State state;
        int32_t status;
        std::string body;
    } cases[] = {
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", ReplyFrame::Complete, 200, "{}"},
        {"name in any case, no blank", "HTTP/1.1 404 Not Found\r\ncontent-length:3\r\n\r\nabc", ReplyFrame::Complete,
         404, "abc"},
        {"length among other headers", "HTTP/1.1 200 OK\r\nX: 1\r\nCONTENT-LENGTH: 0\r\nY: 2\r\n\r\n",
         ReplyFrame::Complete, 200, ""},
        {"body still coming", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", ReplyFrame::Incomplete, 0, ""},
        {"headers still coming", "HTTP/1.1 200 OK\r\nContent-Le", ReplyFrame::Incomplete, 0, ""},
        {"nothing yet", "", ReplyFrame::Incomplete, 0, ""},
        {"no Content-Length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{}", ReplyFrame::Bad, 0, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n", ReplyFrame::Bad, 0, ""},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n", ReplyFrame::Bad, 0, ""},
        {"over 256 MB", "HTTP/1.1 200 OK\r\nContent-Length: 268435457\r\n\r\n", ReplyFrame::Bad, 0, ""},
        {"endless headers", "HTTP/1.1 200 OK\r\n" + std::string(70000, 'x'), ReplyFrame::Bad, 0, ""},
    };
    // The body is compared only for Complete cases, and Bad cases must give a reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplyFrame f = frameReply(c.buffer);
        EXPECT_EQ(f.state, c.state);
        if (c.state == ReplyFrame::Complete) {
            EXPECT_EQ(f.status, c.status);
            EXPECT_EQ(c.buffer.substr(f.bodyStart, f.bodyLength), c.body);
        }
        if (c.state == ReplyFrame::Bad) {
            EXPECT_FALSE(f.why.empty());
        }
    }
}

// A stand-in server on loopback: each accepted connection is handed to `serve` in turn.
class StandIn {
public:
    using Serve = std::function<void(platform::LoopbackConnection&, int connectionNumber)>;
    // The listener opens in the constructor, so port() is valid before the thread accepts. Each
    // accept waits up to 3000 ms, and the thread stops at the first failed accept.
    explicit StandIn(Serve serve, int connections = 1) {
        EXPECT_TRUE(listener_.listen());
        thread_ = std::thread([this, serve, connections] {
            for (int n = 0; n < connections; ++n) {
                platform::LoopbackConnection c;
                if (!listener_.accept(c, 3000)) return;
                serve(c, n);
            }
        });
    }
    // Joining makes a test's scope wait until serving ends, so values the callback wrote are
    // complete afterwards.
    ~StandIn() {
        thread_.join();
    }
    uint16_t port() const { return listener_.port(); }

private:
    platform::LoopbackListener listener_;
    std::thread thread_;
};

// Reads one request (headers and the body its Content-Length announces).
std::string readRequest(platform::LoopbackConnection& c) {
    // It searches for "Content-Length: " in exactly the client's spelling. If a read fails, what
    // arrived so far is returned.
    std::string got;
    for (;;) {
        const size_t end = got.find("\r\n\r\n");
        if (end != std::string::npos) {
            const size_t at = got.find("Content-Length: ");
            // stoul stops at the CR after the digits.
            const size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
            if (got.size() >= end + 4 + length) return got;
        }
        if (!c.readSome(got, 3000)) return got;
    }
}

long long msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// One StandIn callback serves two requests on a single connection, so connections == 1 shows the
// second exchange reused it.
TEST(WireClient, ARequestGoesOutWholeAndTheKeptConnectionServesTheNext) {
    std::vector<std::string> seen;
    int connections = 0;
    {
        StandIn server([&](platform::LoopbackConnection& c, int) {
            ++connections;
            for (int i = 0; i < 2; ++i) {
                seen.push_back(readRequest(c));
                c.write("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"value\":1}");
            }
        });
        WireClient wire(server.port());
        // The body is 16 bytes: 13 ASCII bytes plus 3 UTF-8 bytes for 中. The reply body
        // {"value":1} is 11 bytes.
        const WireReply a = wire.exchange("POST", "/session/x/execute/sync", "{\"script\":\"中\"}", 2000);
        EXPECT_TRUE(a.received) << a.failure;
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, "{\"value\":1}");
        EXPECT_TRUE(wire.exchange("GET", "/status", "", 2000).received);
        wire.disconnect();
    }
    EXPECT_EQ(connections, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].starts_with("POST /session/x/execute/sync HTTP/1.1\r\n"));
    EXPECT_NE(seen[0].find("Content-Length: 16\r\n"), std::string::npos);
    EXPECT_TRUE(seen[0].ends_with("\r\n\r\n{\"script\":\"\xe4\xb8\xad\"}"));
    // The second request has an empty body, so no Content-Type header is sent.
    EXPECT_EQ(seen[1].find("Content-Type"), std::string::npos);
}

// After the first reply the server closes. The second exchange goes out on the kept connection,
// finds it closed before any reply byte, and retries on a new one, giving two connections.
TEST(WireClient, AConnectionClosedWhileIdleIsOpenedOnceMore) {
    int connections = 0;
    StandIn server([&](platform::LoopbackConnection& c, int n) {
        ++connections;
        readRequest(c);
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        if (n == 0) {
            c.close();  // as a server that drops idle connections
        } else {
            // It waits for another request so the second connection stays open until the client
            // disconnects.
            readRequest(c);
        }
    }, 2);
    WireClient wire(server.port());
    EXPECT_TRUE(wire.exchange("GET", "/a", "", 2000).received);
    const WireReply second = wire.exchange("GET", "/b", "", 2000);
    EXPECT_TRUE(second.received) << second.failure;
    EXPECT_EQ(second.body, "ok");
    wire.disconnect();
    EXPECT_EQ(connections, 2);
}

// Each case needs the exchange to fail within its 400 ms bound, checked at under 1400 ms. That is
// below the server's 1500 ms wait, so a client that never gave up would fail the check.
TEST(WireClient, BadRepliesFailWithinTheirBound) {
    struct Case {
        const char* name;
        std::string reply;  // what the stand-in sends before it closes (or waits)
        bool waitAfter;     // keep the connection open without more
    } cases[] = {
        {"never sent", "", true},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"va", false},
        {"cut and silent", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"va", true},
        {"no Content-Length", "HTTP/1.1 200 OK\r\n\r\n{}", false},
        {"not HTTP", "hello there, this is no web server\r\n\r\n", false},
        {"closed at once", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int connections = 0;
        StandIn server([&](platform::LoopbackConnection& conn, int) {
            ++connections;
            readRequest(conn);
            if (!c.reply.empty()) conn.write(c.reply);
            if (c.waitAfter) {
                std::string rest;
                // This read returns once the client closes, letting the thread end so the StandIn
                // can join.
                conn.readSome(rest, 1500);  // until the client gives up and closes
            }
        });
        WireClient wire(server.port());
        const auto start = std::chrono::steady_clock::now();
        const WireReply r = wire.exchange("GET", "/status", "", 400);
        EXPECT_FALSE(r.received);
        EXPECT_FALSE(r.failure.empty());
        EXPECT_LT(msSince(start), 1400);
        wire.disconnect();
        // A fresh connection is never tried again after a reply went wrong: one request only.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The connection is refused at once, well below kConnectTimeoutMs and the 5000 ms bound, so it
// must fail in under a second.
TEST(WireClient, NothingListeningFailsAtOnce) {
    const auto port = platform::pickFreeLoopbackPort();
    ASSERT_TRUE(port);
    WireClient wire(*port);
    const auto start = std::chrono::steady_clock::now();
    const WireReply r = wire.exchange("GET", "/status", "", 5000);
    EXPECT_FALSE(r.received);
    EXPECT_LT(msSince(start), 1000);
}

// ---- values ----

vb::Variant element(const vb::String& id) { return vb::Variant(u"element " + id); }
// No value counts as an element, so toWire makes no references.
std::optional<vb::String> noElement(const vb::Variant&) { return std::nullopt; }

// Each value is wrapped in [ ] because readJson gives Nothing for anything other than an object or
// array. Each result is then a one-item List.
TEST(WireValues, JsonBecomesTheCallersValues) {
    struct Case {
        const char* json;  // the reply's value inside [ ]
        vb::Variant want;
    } cases[] = {
        {"[1]", vb::Variant(int32_t(1))},
        {"[-2147483648]", vb::Variant(int32_t(-2147483647 - 1))},
        {"[2147483648]", vb::Variant(2147483648.0)},
        {"[1.5]", vb::Variant(1.5)},
        {"[1.0]", vb::Variant(int32_t(1))},
        {"[1234567890123456789]", vb::Variant(1234567890123456789.0)},
        {"[7e9999999999999999]", vb::Variant(u"7e9999999999999999")},  // beyond Double: the text
        {"[true]", vb::Variant(true)},
        {"[null]", vb::Variant()},
        {"[\"a\\\"b\\\\c\\n中\"]", vb::Variant(u"a\"b\\c\n中")},
        {"[{\"element-6066-11e4-a52e-4f735466cecf\":\"E1\"}]", vb::Variant(u"element E1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const vb::Variant tree = readJson(c.json);
        ASSERT_TRUE(tree.isObject());
        const vb::Variant list = fromWire(tree, element);
        auto* l = dynamic_cast<vb::List*>(list.objectPtr());
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->count(), 1);
        // List items count from 1.
        EXPECT_EQ(l->item(1), c.want);
    }
    // An object keeps its members in order; nested arrays become Lists.
    const vb::Variant d = fromWire(readJson(R"({"b":[1,"a",true],"a":{"x":null}})"), element);
    auto* dict = dynamic_cast<vb::Dictionary*>(d.objectPtr());
    ASSERT_NE(dict, nullptr);
    const vb::Array keys = dict->keys();
    // The keys array counts from 0. "b" before "a" shows members keep the JSON order rather than
    // being sorted.
    EXPECT_EQ(keys.get(0), vb::Variant(u"b"));
    EXPECT_EQ(keys.get(1), vb::Variant(u"a"));
    auto* inner = dynamic_cast<vb::List*>(dict->find(vb::Variant(u"b"))->objectPtr());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->count(), 3);
    EXPECT_EQ(inner->item(3), vb::Variant(true));
    // Not JSON: no tree, which the driver turns into a failed command.
    EXPECT_TRUE(readJson("{\"value\":").isNothing());
    EXPECT_TRUE(readJson("").isNothing());
}

// The List holds 1 and "x"; passed whole, it is one argument, giving a nested array.
TEST(WireValues, ArgumentsGoOutOnePerElementOfAnArray) {
    auto list = vb::List::create();
    list->add(vb::Variant(1));
    list->add(vb::Variant(u"x"));
    struct Case {
        const char* name;
        vb::Variant args;
        const char* json;
    } cases[] = {
        {"missing", vb::Variant::missing(), "[]"},
        {"one text", vb::Variant(u"a'b\"c"), R"(["a'b\"c"])"},
        {"an array", vb::Variant(vb::Array::vector({vb::Variant(1), vb::Variant(u"中"), vb::Variant(true)})),
         R"([1,"中",true])"},
        {"a list is one argument", vb::Variant(list), R"([[1,"x"]])"},
        {"empty and null", vb::Variant(vb::Array::vector({vb::Variant(), vb::Variant(vb::null)})), "[null,null]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // writeJson emits compact JSON with no spaces, which the expected texts rely on.
        EXPECT_EQ(writeJson(scriptArguments(c.args, noElement)), c.json);
    }
}

}  // namespace
}  // namespace qm::webdriver
