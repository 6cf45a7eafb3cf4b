#include "assistant/browser/my_html_browser.h"

#include <gtest/gtest.h>

#include "lib/condition/my_regexp.h"
#include "lib/condition/regexp.h"
#include "platform/loopback.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/convert.h"

#include <thread>

namespace qm {
namespace {

using vb::Variant;

// Each case pairs a text with the expected Variant: Empty for "", otherwise a Boolean.
TEST(IsUrl, WebAddressesByPatternAndLength) {
    struct Case {
        const char16_t* text;
        Variant want;
    } cases[] = {
        {u"", Variant()},
        {u"http://ab.cd", Variant(true)},    // 12 characters
        {u"http://a.cd", Variant(false)},    // 11: the pattern matches, the length does not
        {u"https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=dec001&x=1%20", Variant(true)},
        {u"HTTPS://SWDESK.EXAMPLE.COM/", Variant(true)},
        {u"ftp://files.example.com/a", Variant(false)},
        {u"https://example.com/a b", Variant(false)},
        {u"https://localhost/path", Variant(false)},  // a host needs a dot
        {u"see https://example.com/", Variant(false)},
        {u"https://example.com/#/", Variant(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.text));
        EXPECT_EQ(myHTMLBrowser().is_url(c.text), c.want);
    }
}

// All four combinations of global and ignore-case are tried, each with a lowercase-only pattern
// left set. The uppercase address passes only because is_url resets all three itself.
TEST(IsUrl, TheSharedEnginesLastUserDoesNotChangeTheAnswer) {
    // Another user leaves the shared engine global and case-sensitive, with its own pattern.
    for (bool global : {false, true})
        for (bool ignoreCase : {false, true}) {
            reg13().setGlobal(global);
            reg13().setIgnoreCase(ignoreCase);
            reg13().setPattern(u"^[a-z]+$");
            EXPECT_EQ(myHTMLBrowser().is_url(u"HTTPS://SWDESK.EXAMPLE.COM/X"), Variant(true));
            EXPECT_EQ(myHTMLBrowser().is_url(u"https://swdesk.example.com/x"), Variant(true));
            // A global engine keeps its position between tests of the same text elsewhere;
            // the second answer is the same as the first.
            EXPECT_EQ(myHTMLBrowser().is_url(u"https://swdesk.example.com/x"), Variant(true));
        }
}

// A stand-in for Chrome's DevTools port: answers every request with `body`.
class DevToolsStandIn {
public:
    // The listener must be listening before the thread accepts on it and before its port is
    // published.
    explicit DevToolsStandIn(std::string body) : body_(std::move(body)) {
        EXPECT_TRUE(listener_.listen());
        thread_ = std::thread([this] {
            platform::LoopbackConnection c;
            // The loop ends when no connection arrives within 1500 ms, so the thread finishes on
            // its own after the last request.
            while (listener_.accept(c, 1500)) {
                std::string request;
                // Reads until the blank line that ends the request headers, or until a read fails
                // or times out.
                while (request.find("\r\n\r\n") == std::string::npos && c.readSome(request, 1500)) {
                }
                // Content-Length and "Connection: close" let the client know where the body ends.
                c.write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: " +
                        std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                c.close();
            }
        });
        setChromeDebugPortForTests(listener_.port());
    }
    ~DevToolsStandIn() {
        // Blocks until the accept loop times out, up to about 1.5 s after the last request.
        thread_.join();
        setChromeDebugPortForTests(0);
    }

private:
    std::string body_;
    platform::LoopbackListener listener_;
    std::thread thread_;
};

class DevToolsList : public ::testing::Test {
protected:
    void SetUp() override {
        // Adds one chrome.exe process whose command line carries the remote-debugging switch.
        world.add({101, 4, u"chrome.exe", u"C:\\Chrome\\chrome.exe", u"chrome.exe --remote-debugging-port=9222"});
    }
    platform::ProcessWorld world;
    // Declared after world, so it is constructed after world and destroyed before it.
    platform::ScopedProcessService installed{world};
};

// Two tabs: the first lacks its description, the second's title holds quotes, a colon and
// a comma, and a worker between them.
const char kList[] = R"([ {
   "devtoolsFrontendUrl": "/devtools/inspector.html?ws=localhost:9222/devtools/page/A1",
   "id": "A1",
   "title": "单一窗口",
   "type": "page",
   "url": "https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=dec001",
   "webSocketDebuggerUrl": "ws://localhost:9222/devtools/page/A1"
}, {
   "description": "",
   "id": "W9",
   "title": "worker",
   "type": "service_worker",
   "url": "https://swdesk.example.com/sw.js"
}, {
   "description": "",
   "devtoolsFrontendUrl": "/devtools/inspector.html?ws=localhost:9222/devtools/page/B2",
   "id": "B2",
   "title": "报关单: \"草稿\", 第2页",
   "type": "page",
   "url": "https://swhome.example.com/#/",
   "webSocketDebuggerUrl": "ws://localhost:9222/devtools/page/B2"
} ]
)";

// The worker target is kept as a row, giving 3 rows of 7 columns.
TEST_F(DevToolsList, ColumnsAreReadByMemberName) {
    DevToolsStandIn devtools(kList);
    const Variant all = myHTMLBrowser().get_json_chrome内存状态信息(u"", 1, 1);
    ASSERT_TRUE(all.isArray());
    EXPECT_EQ(all.array().ubound(1), 3);
    EXPECT_EQ(all.array().ubound(2), 7);
    EXPECT_EQ(all.array().get(1, 1), Variant(u""));  // no description: empty, nothing shifted
    EXPECT_EQ(all.array().get(1, 3), Variant(u"A1"));
    EXPECT_EQ(all.array().get(2, 7), Variant(u""));
    EXPECT_EQ(all.array().get(3, 4), Variant(u"报关单: \"草稿\", 第2页"));  // as Chrome gives it
    EXPECT_EQ(all.array().get(3, 6), Variant(u"https://swhome.example.com/#/"));

    // Mode 2 puts title, url and id in columns 1 to 3 of each row.
    const Variant keys = myHTMLBrowser().get_json_chrome内存状态信息(u"", 2, 1);
    ASSERT_TRUE(keys.isArray());
    EXPECT_EQ(keys.array().get(3, 1), Variant(u"报关单: \"草稿\", 第2页"));
    EXPECT_EQ(keys.array().get(3, 2), Variant(u"https://swhome.example.com/#/"));
    EXPECT_EQ(keys.array().get(3, 3), Variant(u"B2"));

    // The id list starts at 0, so index 2 is the third target, B2.
    const Variant ids = myHTMLBrowser().get_json_chrome内存状态信息(u"", 3, 1);
    ASSERT_TRUE(ids.isArray());
    EXPECT_EQ(ids.array().lbound(), 0);
    EXPECT_EQ(ids.array().get(2), Variant(u"B2"));

    // Filters: by address, by title.
    const Variant desk = myHTMLBrowser().get_json_chrome内存状态信息(u"swdesk", 3, 1);
    // "swdesk" is found in the addresses of rows 1 and 2, so two ids remain and A1 comes first.
    ASSERT_TRUE(desk.isArray());
    EXPECT_EQ(desk.array().ubound() - desk.array().lbound() + 1, 2);
    EXPECT_EQ(desk.array().get(desk.array().lbound()), Variant(u"A1"));
    // No2 2 filters on the title, and mode 4 answers the matching row's address.
    const Variant draft = myHTMLBrowser().get_json_chrome内存状态信息(u"草稿", 4, 2);
    ASSERT_TRUE(draft.isArray());
    EXPECT_EQ(draft.array().get(draft.array().lbound()), Variant(u"https://swhome.example.com/#/"));
    EXPECT_TRUE(myHTMLBrowser().get_json_chrome内存状态信息(u"nowhere", 3, 1).isEmpty());

    // Mode 5: the text as received.
    EXPECT_EQ(myHTMLBrowser().get_json_chrome内存状态信息(u"", 5, 1), Variant(vb::fromUtf8(kList)));
}

TEST_F(DevToolsList, BadListsGiveNothing) {
    // HTML, truncated JSON, an empty body, a lone object and an array without objects each answer
    // Empty.
    for (const char* body : {"<html>not json</html>", "[ {\"id\": \"A1\", \"title", "", "{\"id\": \"A1\"}",
                             "[1, \"two\", null]"}) {
        SCOPED_TRACE(body);
        DevToolsStandIn devtools(body);
        EXPECT_TRUE(myHTMLBrowser().get_json_chrome内存状态信息(u"", 1, 1).isEmpty());
    }
}

TEST_F(DevToolsList, NothingIsAskedWhileNoChromeRuns) {
    // With process 101 gone no chrome.exe remains, so the reader must not send a request.
    world.remove(101);
    DevToolsStandIn devtools(kList);
    EXPECT_TRUE(myHTMLBrowser().get_json_chrome内存状态信息(u"", 5, 1).isEmpty());
    // The stand-in waits for a request that does not come: it gives up on its own.
}

}  // namespace
}  // namespace qm
