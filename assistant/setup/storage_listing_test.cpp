/*
 * Tests the listing end to end against a bucket on a local web server, calling get_hw对象存储桶清单 with
 * layouts 1 to 4 and checking its arrays, the requests made and the scripted message boxes. The
 * fixture's control JSON shapes each reply: page size, last-modified times, canned pages,
 * statuses, broken XML or an endless stream. Listing points the storage endpoint setting at a
 * unique host and scripts dialogs before each test, and every test is skipped when the local
 * server is unavailable. One test calls the fetch half alone, on a worker thread.
 */
#include "assistant/setup/storage_listing.h"

#include <gtest/gtest.h>

#include <thread>

#include "assistant/setup/my_post_get.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/net/xml_reader.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/dialogs.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm {
namespace {

using net::testing::HttpFixture;
using vb::Variant;

// Reads a one-dimensional array from its lower to its upper bound; a non-array gives an empty
// vector, so a missing result fails the comparison instead of crashing.
std::vector<vb::String> texts(const Variant& list) {
    std::vector<vb::String> out;
    if (!list.isArray()) return out;
    const vb::Array& a = list.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(vb::CStr(a.get(i)));
    return out;
}

// A listing XML page of keys, as a bucket answers.
std::string page(std::initializer_list<const char*> keys, const char* next = nullptr) {
    // IsTruncated is true only when next is given, so passing "" gives a truncated page with an
    // empty token, which ends the listing.
    std::string out = "<?xml version=\"1.0\"?><ListBucketResult xmlns=\"http://obs.example.com/doc/2015-06-30/\">";
    out += next ? std::string("<IsTruncated>true</IsTruncated><NextContinuationToken>") + next + "</NextContinuationToken>"
                : "<IsTruncated>false</IsTruncated>";
    for (const char* k : keys)
        out += std::string("<Contents><Key>") + k + "</Key><LastModified>2025-01-02T03:04:05.000Z</LastModified><Size>1</Size></Contents>";
    return out + "</ListBucketResult>";
}

// Escapes only quotes and backslashes, enough for the pages built here, whose tab and newline are
// written as XML entities.
std::string json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
    }
    void TearDown() override { platform::resetDialogs(); }
    // A region endpoint of the test's own; the bucket's host is "tavrel." + it.
    vb::String endpoint = u"obs." + HttpFixture::uniqueDomain();
    vb::String bucketHost = u"tavrel." + endpoint;
    // Ties the storage endpoint setting to this test's endpoint for as long as the fixture lives.
    settings::testing::ScopedSetting host{settings::kStorageEndpointHost, endpoint};
    HttpFixture fixture;
};

TEST_F(Listing, LayoutsOfThePartsCases) {
    // 3145728 bytes is 3 MiB, which layout 1 reports as 3.0 in its size array and layout 2 in
    // column 2.
    fixture.putObject(bucketHost, u"program/SeleniumBasic_setup.exe", std::string(3145728, 's'));
    fixture.putObject(bucketHost, u"Miravel助手20250301.xlsm", "w");
    fixture.putObject(bucketHost, u"backup20250301.zip", "z");
    fixture.putObject(bucketHost, u"qmHelper_20250101.exe", "old");
    fixture.putObject(bucketHost, u"qmHelper_20250826.exe", "new");
    fixture.putObject(bucketHost, u"chrome-win64.zip", "c");
    fixture.putObject(bucketHost, u"Tavrel软件安装包.zip", "p");
    // Overrides this key's last-modified time; layouts 1 and 2 report only its date part.
    fixture.setControl(bucketHost, "{\"last_modified\": {\"program/SeleniumBasic_setup.exe\": \"2025-03-01T08:00:00.000Z\"}}");

    // Keys in the service's order (by their UTF-8 bytes).
    const std::vector<vb::String> all = {u"Miravel助手20250301.xlsm", u"Tavrel软件安装包.zip", u"backup20250301.zip",
                                         u"chrome-win64.zip", u"program/SeleniumBasic_setup.exe",
                                         u"qmHelper_20250101.exe", u"qmHelper_20250826.exe"};
    // Layout 1 answers zero-based parallel arrays of names, sizes and dates; index 4 is the
    // program/ key in the order above.
    const Variant one = myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 1);
    ASSERT_TRUE(one.isArray());
    EXPECT_EQ(texts(one.array().get(0)), all);
    EXPECT_EQ(vb::CDbl(one.array().get(1).array().get(4)), 3.0);
    EXPECT_EQ(vb::CStr(one.array().get(2).array().get(4)), u"2025-03-01");
    EXPECT_EQ(one.array().get(0).array().lbound(), 0);

    // Layout 2 answers a one-based two-dimensional table, one row per key with name, size and date
    // columns; row 5 is the same key.
    const Variant two = myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 2);
    ASSERT_TRUE(two.isArray());
    EXPECT_EQ(two.array().dims(), 2);
    EXPECT_EQ(two.array().lbound(1), 1);
    EXPECT_EQ(two.array().ubound(1), 7);
    EXPECT_EQ(vb::CStr(two.array().get(5, 1)), u"program/SeleniumBasic_setup.exe");
    EXPECT_EQ(vb::CDbl(two.array().get(5, 2)), 3.0);
    EXPECT_EQ(vb::CStr(two.array().get(5, 3)), u"2025-03-01");

    // The window's list: the zip with a date goes, the newer assistant comes first.
    const Variant three = myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 3);
    // The program/ key and the dated backup zip are both absent from this list.
    const std::vector<vb::String> offered = {u"qmHelper_20250826.exe", u"qmHelper_20250101.exe", u"Tavrel软件安装包.zip",
                                             u"chrome-win64.zip", u"Miravel助手20250301.xlsm"};
    EXPECT_EQ(texts(three), offered);

    // A pattern of the caller's, and a layout that is none.
    EXPECT_EQ(texts(myPostGet().get_hw对象存储桶清单(u"QMHELPER", Variant::missing(), u"tavrel", 2, 1).array().get(0)),
              (std::vector<vb::String>{u"qmHelper_20250101.exe", u"qmHelper_20250826.exe"}));
    EXPECT_TRUE(myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 4).isEmpty());
    // None of the calls above, including the case-insensitive QMHELPER pattern and layout 4,
    // showed a message box.
    EXPECT_TRUE(platform::shownDialogs().empty());
    // Nothing matching raises.
    EXPECT_THROW(myPostGet().get_hw对象存储桶清单(u"nothing-like-this", Variant::missing(), u"tavrel", 2, 1), vb::Error);
}

TEST_F(Listing, ContinuationPagesAreFollowedToTheEnd) {
    for (const char16_t* key : {u"a1", u"a2", u"a3", u"a4", u"a5"}) fixture.putObject(bucketHost, key, "x");
    // With two keys per page, the five keys come as 2, 2 and 1, so three requests are logged,
    // carrying the fixture's tokens page-2 and page-3.
    fixture.setControl(bucketHost, "{\"page_size\": 2}");
    const Variant one = myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 1);
    EXPECT_EQ(texts(one.array().get(0)), (std::vector<vb::String>{u"a1", u"a2", u"a3", u"a4", u"a5"}));
    const auto log = fixture.requests(bucketHost);
    ASSERT_EQ(log.size(), 3u);
    // The token page-2 has only unreserved characters, so it reaches the server unchanged.
    EXPECT_EQ(log[0].path, u"/" + bucketHost + u"/?list-type=2");
    EXPECT_EQ(log[1].path, u"/" + bucketHost + u"/?list-type=2&continuation-token=page-2");
    EXPECT_EQ(log[2].path, u"/" + bucketHost + u"/?list-type=2&continuation-token=page-3");
}

TEST_F(Listing, PagesThatEndTheListingEarly) {
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::vector<vb::String> names;
        size_t requests;
    };
    // First case: the empty second page stops before a third request. Second case: page-2 comes
    // back again, yet both pages' keys are kept and two requests are made. Third case: an empty
    // token ends the listing after one request.
    const Case cases[] = {
        {"an empty truncated page", {page({"p1"}, "page-2"), page({}, "page-3"), page({"p3"})}, {u"p1"}, 2},
        {"a repeated token", {page({"p1"}, "page-2"), page({"p2"}, "page-2"), page({"p3"})}, {u"p1", u"p2"}, 2},
        {"truncated without a token", {page({"p1"}, ""), page({"p2"})}, {u"p1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one bucket host, so its request log is cleared for each case.
        fixture.clearRequests(bucketHost);
        std::string control = "{\"listing_pages\": [";
        // Builds listing_pages as a JSON array holding each canned page as a quoted XML string.
        for (size_t i = 0; i < c.pages.size(); ++i) control += (i ? "," : "") + json(c.pages[i]);
        fixture.setControl(bucketHost, control + "]}");
        const Variant one = myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 1);
        EXPECT_EQ(texts(one.array().get(0)), c.names);
        EXPECT_EQ(fixture.requests(bucketHost).size(), c.requests);
    }
}

TEST_F(Listing, OddKeysAreKeptAsText) {
    const std::string longKey(100000, 'k');
    // Keys with separators, entity-written tab and newline, a 100000-byte key, and an escaped
    // ampersand after a multibyte character; each must come back decoded and whole.
    const std::string listing = page({"a,b;c|d", "tab&#9;and&#10;line", longKey.c_str(), "\xE4\xB8\xAD&amp;.zip"});
    fixture.setControl(bucketHost, "{\"listing_pages\": [" + json(listing) + "]}");
    const Variant one = myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 1);
    const std::vector<vb::String> names = texts(one.array().get(0));
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], u"a,b;c|d");
    EXPECT_EQ(names[1], u"tab\tand\nline");
    EXPECT_EQ(names[2].size(), 100000u);
    EXPECT_EQ(names[3], u"中&.zip");
}

TEST_F(Listing, FailingRepliesShowTheirMessageAndGiveEmpty) {
    fixture.putObject(bucketHost, u"a&b.zip", "x");
    for (const char16_t* key : {u"b", u"c"}) fixture.putObject(bucketHost, key, "x");
    struct Case {
        const char* name;
        std::string control;
        const char16_t* message;
    };
    // Each case must show exactly one message starting with its prefix. In the last case the first
    // page succeeds, but the 500 on page two still makes the whole listing answer Empty.
    const Case cases[] = {
        {"403", "{\"status\": 403}", u"请求失败，状态码：403"},
        {"broken XML", "{\"broken_xml\": true}", u"XML解析错误：第 "},
        {"a failing second page", "{\"page_size\": 1, \"status\": {\"/?list-type=2&continuation-token=page-2\": 500}}",
         u"请求失败，状态码：500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dialog records are reset per case so that each case counts only its own message.
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        fixture.setControl(bucketHost, c.control);
        EXPECT_TRUE(myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 3).isEmpty());
        const auto shown = platform::shownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].prompt.starts_with(c.message)) << vb::toUtf8(shown[0].prompt);
    }
    // No connection at all: the error reaches the caller.
    settings::testing::ScopedSetting elsewhere(settings::kStorageEndpointHost, u"obs.example.org");
    // The endpoint now names a host the fixture does not serve, so the fetch fails outright and
    // the call throws instead of showing a message.
    EXPECT_THROW(myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 1), vb::Error);
}

// A page that never ends is read up to the XML reader's bound and no further, then refused.
TEST_F(Listing, AnEndlessPageIsRefused) {
    fixture.setControl(bucketHost, "{\"stream\": {\"/?list-type=2\": {}}}");
    EXPECT_TRUE(myPostGet().get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 3).isEmpty());
    const auto shown = platform::shownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    // The reader refuses the body that holds one byte past kXmlMaxBytes, and that refusal gives
    // this size message.
    EXPECT_EQ(shown[0].prompt, u"XML解析错误：文档超过 64 MB");
    const auto ends = fixture.streamEnds(bucketHost);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].cut);
    // The server may send some data past the bound before the cut takes effect; up to 4 MiB of
    // such overrun is allowed.
    EXPECT_LT(ends[0].sent, net::kXmlMaxBytes + (4u << 20));
}

TEST_F(Listing, TheFetchHalfRunsOnAnotherThread) {
    fixture.putObject(bucketHost, u"k1", "x");
    fixture.putObject(bucketHost, u"k2", "x");
    fixture.setControl(bucketHost, "{\"page_size\": 1}");
    ListingFetch fetched;
    // Calls the fetch half alone on a worker thread; its pages keep raw bodies, so the second
    // page's XML is searched as text.
    std::thread worker([&] { fetched = fetchBucketListing(u"tavrel", endpoint); });
    worker.join();
    EXPECT_FALSE(fetched.failed);
    ASSERT_EQ(fetched.pages.size(), 2u);
    EXPECT_EQ(fetched.pages[0].status, 200);
    EXPECT_NE(fetched.pages[1].body.find("<Key>k2</Key>"), std::string::npos);
    // An unserved host fails before any page arrives, so pages stays empty.
    const ListingFetch nowhere = fetchBucketListing(u"tavrel", u"obs.example.org");
    EXPECT_TRUE(nowhere.failed);
    EXPECT_TRUE(nowhere.pages.empty());
}

}  // namespace
}  // namespace qm
