/*
 * Tests the web request, download and batch-download routines against the local test web server,
 * with a fake wait clock that measures the waits they make. Each test gets its own host, so that
 * host's request log holds only that test's requests. The table test checks both the reply and how
 * long the routine waited. The download tests check that the target file is written only from a
 * whole, good reply. A lowered body bound shows that bodies over it give no reply and no file.
 */
#include "lib/net/post_get.h"

#include <gtest/gtest.h>

#include "lib/net/testing/http_fixture.h"
#include "platform/clock.h"
#include "platform/testing/test_folder.h"
#include "runtime/convert.h"

namespace qm::net {
namespace {

using testing::HttpFixture;
using vb::Variant;

// Gives "<no bytes>" for any result that is not an array, so a test that expects no bytes compares
// against that text.
std::string bytesText(const Variant& v) {
    if (!v.isArray()) return "<no bytes>";
    const auto b = v.array().byteData();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

class PostGet : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test of this fixture needs the server, so each one is skipped rather than failed
        // when the port file is missing.
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        host = u"api." + HttpFixture::uniqueDomain();
        fixture.putObject(host, u"ok.txt", "好的");
        fixture.putObject(host, u"img/1.bin", "one");
        fixture.putObject(host, u"img/2.bin", "two");
        // The object's bytes are meant to be read through the gb2312 charset that the control line
        // below attaches to this path.
        fixture.putObject(host, u"gbk.txt", "\xC4\xE3\xBA\xC3");
        fixture.setControl(host, "{\"content_type\": {\"/gbk.txt\": \"text/plain; charset=gb2312\"}}");
    }
    vb::String url(vb::StringView path) const { return u"https://" + host + vb::String(path); }
    HttpFixture fixture;
    vb::String host;
    // The clock is declared before its scope so that it is built first and destroyed last; the
    // scope uses it for its whole life.
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    platform::TestFolder folder;
};

TEST_F(PostGet, RequestsGiveTheReplyAfterTheStatusWait) {
    struct Case {
        const char* name;
        const char16_t* path;
        // The cases bear this out: method 2 sends a GET, method 1 a POST, and method 3 sends
        // nothing. Result 1 gives text, result 2 gives bytes, and result 3 gives Empty.
        int16_t method, result;
        Variant kind;
        const char16_t* cookie;
        std::optional<std::string> want;  // text (result 1, UTF-8) or bytes (result 2); nullopt: Empty
        bool waited;                      // the five-second status wait ran out
    };
    const Case cases[] = {
        {"GET text", u"/ok.txt", 2, 1, Variant(int16_t(1)), u"", "好的", false},
        {"GET bytes, kind 2", u"/ok.txt", 2, 2, Variant(int16_t(2)), u"", "\xE5\xA5\xBD\xE7\x9A\x84", false},
        {"GET text by its charset", u"/gbk.txt", 2, 1, Variant(u"1"), u"", "你好", false},
        {"404 returns its page", u"/none", 2, 1, Variant(int16_t(1)), u"", "<html><body>404 Not Found</body></html>\n",
         true},
        {"kind 3 sends nothing", u"/ok.txt", 2, 1, Variant(int16_t(3)), u"", std::nullopt, true},
        {"a kind that is no number", u"/ok.txt", 2, 1, Variant(u"x"), u"", std::nullopt, true},
        {"method 3 sends nothing", u"/ok.txt", 3, 1, Variant(int16_t(1)), u"", std::nullopt, true},
        {"result kind 3", u"/ok.txt", 2, 3, Variant(int16_t(1)), u"", std::nullopt, false},
        {"POST with a cookie", u"/ok.txt", 1, 1, Variant(int16_t(1)), u"sid=42", "status 501\n", true},
    };
    // Rewrites the host's control file in full, keeping the gb2312 entry.
    fixture.setControl(host, "{\"content_type\": {\"/gbk.txt\": \"text/plain; charset=gb2312\"},"
                             " \"status\": {\"/ok.txt\": null}}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole control, including the charset entry, so the POST case has to stay
        // last in the table.
        if (c.method == 1) fixture.setControl(host, "{\"status\": {\"/ok.txt\": 501}}");
        const uint64_t before = clock.elapsedMs();
        const Variant got = a_POST_GET(url(c.path), c.method, c.result, c.kind, c.cookie);
        if (!c.want)
            EXPECT_TRUE(got.isEmpty());
        else if (c.result == 1)
            EXPECT_EQ(vb::toUtf8(vb::CStr(got)), *c.want);
        else
            EXPECT_EQ(bytesText(got), *c.want);
        const uint64_t waited = clock.elapsedMs() - before;
        // Only the cases where the server answered 200 return at once; a 404, a 501, or a request
        // that was never sent runs the five-second wait. 6100 leaves room above that wait.
        if (c.waited) {
            EXPECT_GE(waited, 5000u);
            EXPECT_LE(waited, 6100u);
        } else {
            EXPECT_EQ(waited, 0u);
        }
    }
    // What went out: GETs with no headers of ours, the POST with its three and no body.
    const auto log = fixture.requests(host);
    // Of the nine cases, only the five GET cases that reach the server (text, bytes, charset, 404
    // and result kind 3) and the one POST are logged, so the POST comes last.
    ASSERT_EQ(log.size(), 6u);
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        EXPECT_EQ(log[i].method, u"GET");
        EXPECT_FALSE(log[i].header(u"Cookie"));
        EXPECT_FALSE(log[i].header(u"Content-type"));
    }
    const auto& post = log.back();
    EXPECT_EQ(post.method, u"POST");
    EXPECT_EQ(post.body, u"");
    EXPECT_EQ(post.header(u"Cookie"), u"sid=42");
    EXPECT_EQ(post.header(u"Content-type"), u"application/json; charset=UTF-8");
    // Only the start of the User-Agent is fixed, so the test checks its prefix.
    EXPECT_TRUE(post.header(u"User-Agent").value_or(u"").starts_with(u"Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
    // Without a cookie there is no Cookie header.
    a_POST_GET(url(u"/ok.txt"), 1, 1, Variant(int16_t(2)), u"");
    // The last logged request is the cookie-less POST just sent.
    EXPECT_FALSE(fixture.requests(host).back().header(u"Cookie"));
}

TEST_F(PostGet, ANameThatDoesNotResolveGivesEmptyAfterTheWait) {
    const uint64_t before = clock.elapsedMs();
    EXPECT_TRUE(a_POST_GET(u"https://nowhere.invalid/x", 2, 1, Variant(int16_t(1)), u"").isEmpty());
    // There is no upper bound here because name resolution may itself take real time.
    EXPECT_GE(clock.elapsedMs() - before, 5000u);
}

TEST_F(PostGet, DownloadsWriteOnlyAWholeGoodReply) {
    const vb::String target = folder / u"got.txt";
    // Every mode writes the same body to the file; only modes 1 and 2 also return it as bytes.
    for (int16_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        // The file is deleted first, so its content afterwards can only come from this download.
        platform::deleteFile(target);
        const Variant got = get_下载文件(url(u"/ok.txt"), target, mode);
        EXPECT_EQ(platform::readFile(target), "\xE5\xA5\xBD\xE7\x9A\x84");
        if (mode == 3)
            EXPECT_TRUE(got.isEmpty());
        else
            EXPECT_EQ(bytesText(got), "\xE5\xA5\xBD\xE7\x9A\x84");
        // An error page leaves the file as it was.
        platform::writeFile(target, "keep");
        const Variant page = get_下载文件(url(u"/missing.txt"), target, mode);
        EXPECT_EQ(platform::readFile(target), "keep");
        // In mode 3 the error page is not checked, because mode 3 returns Empty even on success.
        if (mode != 3) {
            EXPECT_EQ(bytesText(page), "<html><body>404 Not Found</body></html>\n");
        }
    }
    // A body cut short is no file either.
    const vb::String cut = u"cut." + HttpFixture::uniqueDomain();
    // A 40000-byte object cut after 100 bytes must leave the file with the "keep" text written by
    // the last loop round.
    fixture.putObject(cut, u"f.bin", std::string(40000, 'f'));
    fixture.setControl(cut, "{\"short_body\": 100}");
    EXPECT_TRUE(get_下载文件(u"https://" + cut + u"/f.bin", target, 1).isEmpty());
    EXPECT_EQ(platform::readFile(target), "keep");
    // Other modes and an empty address do nothing.
    EXPECT_TRUE(get_下载文件(url(u"/ok.txt"), folder / u"m4.txt", 4).isEmpty());
    EXPECT_TRUE(get_下载文件(u"", folder / u"m4.txt", 1).isEmpty());
    // Neither the unknown mode 4 nor the empty address creates the file.
    EXPECT_FALSE(platform::fileExists(folder / u"m4.txt"));
}

// A body kept in memory has the bound of every request routine, whether the server
// announces its length or lets the connection's end mark it; the test lowers the bound.
TEST_F(PostGet, ABodyOverTheBoundIsNoReply) {
    struct Bound {
        // Lowers the bound for this test only; the destructor resets it with 0 when the test body
        // ends.
        Bound() { setMaxBodyBytesForTests(1000); }
        ~Bound() { setMaxBodyBytesForTests(0); }
    } bound;
    struct Case {
        const char* control;
        size_t size;
        bool whole;
    };
    // 1000 bytes is exactly the bound and passes, while 1001 fails, both with a Content-Length and
    // when the body's end is marked by the connection closing. 300000 checks a long body with no
    // length.
    const Case cases[] = {
        {"{}", 1000, true},
        {"{}", 1001, false},
        {"{\"no_content_length\": true}", 1000, true},
        {"{\"no_content_length\": true}", 1001, false},
        {"{\"no_content_length\": true}", 300000, false},
    };
    const vb::String target = folder / u"big.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.size));
        // A fresh host for each case keeps one case's control file from applying to the next.
        const vb::String h = u"big." + HttpFixture::uniqueDomain();
        const std::string bytes(c.size, 'z');
        fixture.putObject(h, u"big.bin", bytes);
        fixture.setControl(h, c.control);
        const vb::String address = u"https://" + h + u"/big.bin";
        const Variant got = a_POST_GET(address, 2, 2, Variant(int16_t(2)), u"");
        EXPECT_EQ(bytesText(got), c.whole ? bytes : "<no bytes>");
        for (int16_t mode : {1, 3}) {
            platform::writeFile(target, "keep");
            get_下载文件(address, target, mode);
            EXPECT_EQ(platform::readFile(target), c.whole ? bytes : "keep") << "mode " << mode;
        }
    }
}

TEST_F(PostGet, AListOfDownloadsGoesOnPastAFailure) {
    vb::String path = folder.path();
    Variant urls(vb::Array::vector({Variant(url(u"/img/1.bin")), Variant(url(u"/img/none.bin")),
                                    Variant(url(u"/img/2.bin"))}));
    Variant names(vb::Array::vector({Variant(u"a"), Variant(u"b"), Variant(u"c")}));
    EXPECT_TRUE(get_下载文件_批量下图片(urls, names, path, u".jpg").isEmpty());
    // The folder argument is changed in place, gaining a trailing backslash.
    EXPECT_EQ(path, folder.path() + u"\\");
    EXPECT_EQ(platform::readFile(folder / u"a.jpg"), "one");
    EXPECT_FALSE(platform::fileExists(folder / u"b.jpg"));
    EXPECT_EQ(platform::readFile(folder / u"c.jpg"), "two");
    // Fewer names than addresses: the entries without a name are skipped.
    Variant one(vb::Array::vector({Variant(u"only")}));
    // With one name, only the first address is fetched; an empty extension leaves the bare name.
    get_下载文件_批量下图片(urls, one, path, u"");
    EXPECT_EQ(platform::readFile(folder / u"only"), "one");
    EXPECT_TRUE(get_百度开发者帐户参数_移至dll(1).isEmpty());
}

}  // namespace
}  // namespace qm::net
