// The file host's share page read through the user's Chrome: the session's test world, the
// share page of testdata/share/ from the local web server, and a download folder that the
// browser saves into and the profile's Preferences name.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "assistant/browser/cd.h"
#include "assistant/browser/testing/session_world.h"
#include "assistant/setup/my_html_setup.h"
#include "lib/environment/testing/path_world.h"
#include "lib/webdriver/testing/page_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

// The page's query: a key left out is an element the page does not show.
struct Shown {
    const char16_t* name;
    const char16_t* size;
    const char16_t* des;
    const char16_t* file;
};

String percentEncoded(vb::StringView text) {
    std::string out;
    for (unsigned char c : vb::toUtf8(text)) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += char(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return vb::fromUtf8(out);
}

class SharePage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.failure(), "");
        ASSERT_TRUE(pages.failure().empty()) << pages.failure();
        for (const char16_t* name : {u"share.html", u"link.html"}) {
            const auto text = platform::readFile(testing::testdataPath(u"share\\" + String(name)));
            ASSERT_TRUE(text.has_value()) << vb::toUtf8(name);
            pages.put(name, *text);
        }
        const std::string control = R"({"map": {)" + std::string(webdriver::testing::PageFixture::kJQueryMapEntry) +
                                    R"(}, "attachment": {"/files/setup-tool.zip": true, )"
                                    R"("/files/chrome_installer.exe": true}})";
        pages.server().setControl(pages.host(), control);
        pages.put(u"files/setup-tool.zip", "PK\x05\x06 a small archive");
        pages.put(u"files/chrome_installer.exe", "MZ the browser's installer");

        // The browser's Preferences name the folder (under Wine through Z:), and the browser
        // saves into it as Chromium names it.
        ASSERT_TRUE(platform::createFolder(downloads.forProgram()));
        String folder;
        for (char16_t c : downloads.forProgram()) folder += c == u'\\' ? String(u"\\\\") : String(1, c);
        world.paths.file(world.paths.appData() + u"Local\\Google\\Chrome\\User Data\\Default\\Preferences",
                         vb::toUtf8(u"{\"download\":{\"default_directory\":\"" + folder + u"\"}}"));
        ASSERT_TRUE(world.startListeningChrome(u"宿主页", downloads.forBrowser())) << world.browsers->failure();
        // The user's Chrome shows a page of the web (the share page opens beside it).
        webdriver::testing::call(world.browsers->host()->driver(), u"Get",
                                 {Variant(pages.put(u"home.html", "<!doctype html><title>首页</title><p>home</p>"))});
    }

    String url(const Shown& s) const {
        String query;
        auto add = [&](const char16_t* key, const char16_t* value) {
            if (!value) return;
            query += (query.empty() ? u"?" : u"&") + String(key) + u"=" + percentEncoded(value);
        };
        add(u"name", s.name);
        add(u"size", s.size);
        add(u"des", s.des);
        add(u"file", s.file);
        return pages.url(u"share.html" + query);
    }
    String fileUrl(vb::StringView name) const { return pages.url(u"files/" + String(name)); }

    // The user's Chrome shows the share page (the user followed its link); then the reader.
    Variant read(const String& url, int16_t mode) {
        webdriver::testing::call(world.browsers->host()->driver(), u"Get", {Variant(url)});
        return myHTMLSetup().lzy_蓝奏云外链下载页面(url, mode);
    }
    static Variant at(const Variant& result, int32_t i) { return result.array().get(i); }

    // Whether the server was asked for an object of files/.
    bool fileAsked(vb::StringView name) const {
        for (const auto& r : pages.server().requests(pages.host()))
            if (r.path.ends_with(u"/files/" + String(name))) return true;
        return false;
    }
    bool downloaded(vb::StringView name) const { return platform::fileExists(downloads.forProgram() + u"\\" + String(name)); }
    // Polls for a file the browser saves (real time).
    bool arrives(vb::StringView name) const {
        for (int i = 0; i < 100 && !downloaded(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return downloaded(name);
    }

    testing::SessionWorld world;
    webdriver::testing::PageFixture pages{false};
    webdriver::testing::ProfileFolder downloads;
};

TEST_F(SharePage, ReadsTheFivePlacesWithoutNavigating) {
    const Shown page{u"setup-tool.zip", u"大小：250.5 M", u"工具 \"v2\" it's", u"setup-tool.zip"};
    const Variant got = read(url(page), 3);
    ASSERT_TRUE(got.isArray());
    EXPECT_EQ(got.array().lbound(), 1);
    EXPECT_EQ(got.array().ubound(), 6);
    EXPECT_EQ(at(got, 1), Variant(u"setup-tool.zip"));
    EXPECT_EQ(at(got, 2), Variant(u"大小：250.5 M"));
    EXPECT_EQ(at(got, 3), Variant(u"250.5"));
    EXPECT_EQ(at(got, 4), Variant(u"工具 \"v2\" it's"));
    EXPECT_EQ(at(got, 5), Variant(fileUrl(u"setup-tool.zip")));  // the visible frame's, not the hidden one's
    EXPECT_TRUE(at(got, 6).isEmpty());
    EXPECT_FALSE(fileAsked(u"setup-tool.zip"));
    // Any mode but 1 and 2 reads only.
    EXPECT_EQ(at(read(url(page), 7), 1), Variant(u"setup-tool.zip"));
    EXPECT_FALSE(fileAsked(u"setup-tool.zip"));
}

TEST_F(SharePage, AMissingElementLeavesItsPlaceEmpty) {
    struct Case {
        Shown page;
        int32_t empty[2];  // places left Empty (0: none)
    } cases[] = {
        {{nullptr, u"大小：1 M", u"d", u"setup-tool.zip"}, {1, 0}},
        {{u"n", nullptr, u"d", u"setup-tool.zip"}, {2, 3}},
        {{u"n", u"大小：1 M", nullptr, u"setup-tool.zip"}, {4, 0}},
        {{u"n", u"大小：1 M", u"d", nullptr}, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(url(c.page)));
        const Variant got = read(url(c.page), 3);
        ASSERT_TRUE(got.isArray());
        for (int32_t i = 1; i <= 5; ++i) {
            const bool wantEmpty = i == c.empty[0] || i == c.empty[1];
            EXPECT_EQ(at(got, i).isEmpty(), wantEmpty) << "place " << i;
        }
    }
    // A size without the host's words stays as it is in place 3.
    EXPECT_EQ(at(read(url({u"n", u"约 3 K", u"d", nullptr}), 3), 3), Variant(u"约 3 K"));
}

TEST_F(SharePage, ModeOneOpensTheLinkAndTheBrowserDownloads) {
    const Variant got = read(url({u"setup-tool.zip", u"大小：0.1 M", u"d", u"setup-tool.zip"}), 1);
    ASSERT_TRUE(got.isArray());
    EXPECT_TRUE(at(got, 6).isEmpty());
    EXPECT_TRUE(fileAsked(u"setup-tool.zip"));
    EXPECT_TRUE(arrives(u"setup-tool.zip"));
}

TEST_F(SharePage, ModeTwoWaitsForTheDownloadedFile) {
    const Variant got = read(url({u"chrome_installer.exe", u"大小：0.1 M", u"d", u"chrome_installer.exe"}), 2);
    ASSERT_TRUE(got.isArray());
    EXPECT_EQ(at(got, 6), Variant(true));
    EXPECT_TRUE(downloaded(u"chrome_installer.exe"));
}

// While the browser still writes the partial "<name>.crdownload", the file has not arrived:
// the server holds the download after its first bytes, and the wait (on a clock of its own)
// ends with the partial still there. Once the server lets go, the same read answers true;
// and a plain file that is simply there is found at once.
TEST_F(SharePage, ModeTwoTakesOnlyAWholeFile) {
    const String name = u"held_tool.zip";
    const String release = u"release-" + pages.host();
    const std::string control = R"({"map": {)" + std::string(webdriver::testing::PageFixture::kJQueryMapEntry) +
                                R"(}, "attachment": {"/files/held_tool.zip": true},)"
                                R"( "hold_body": {"/files/held_tool.zip": [4096, ")" +
                                vb::toUtf8(release) + R"("]}})";
    pages.server().setControl(pages.host(), control);
    pages.put(u"files/" + name, std::string(300000, 'h'));
    const auto partialThere = [&] {
        for (const auto& e : platform::listFolder(downloads.forProgram()))
            if (e.name.ends_with(u".crdownload")) return true;
        return false;
    };
    const String page = url({name.c_str(), u"大小：0.3 M", u"d", name.c_str()});
    {
        platform::FakeWaitClock clock;
        platform::ScopedWaitClock scoped(clock);
        // Once the browser has asked for the file, the wait goes on only when its partial is
        // in the folder.
        bool partialSeen = false;
        clock.onSleep([&](uint64_t) {
            if (partialSeen || !fileAsked(name)) return;
            for (int i = 0; i < 200 && !partialThere(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            partialSeen = partialThere();
        });
        const Variant held = read(page, 2);
        ASSERT_TRUE(held.isArray());
        EXPECT_TRUE(partialSeen);
        EXPECT_EQ(at(held, 6), Variant(false));
        EXPECT_TRUE(partialThere());
    }
    pages.server().release(release);
    for (int i = 0; i < 200 && partialThere(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(partialThere());
    const Variant released = read(page, 2);
    ASSERT_TRUE(released.isArray());
    EXPECT_EQ(at(released, 6), Variant(true));
    EXPECT_EQ(platform::readFile(downloads.forProgram() + u"\\" + name), std::string(300000, 'h'));

    // A file that is there without a download.
    platform::writeFile(downloads.forProgram() + u"\\notes.txt", "plain");
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scoped(clock);
    EXPECT_EQ(at(read(url({u"notes.txt", u"大小：1 M", u"d", nullptr}), 2), 6), Variant(true));
    EXPECT_LT(clock.elapsedMs(), 20000u);  // not the name's 30 s
}

// Without a link nothing comes: the wait takes its name's full time and answers false. A
// page without a name, or with a name that reaches out of the folder, has nothing to wait for.
TEST_F(SharePage, WithoutALinkTheWaitTakesItsNamesTime) {
    struct Case {
        const char16_t* name;
        int32_t seconds;
    } cases[] = {
        {u"chrome_installer_v2.exe", 40},
        {u"Tavrel软件安装包2026.zip", 120},
        {u"WPS_Setup_15374.exe", 80},
        {u"Tavrel软件安装包 chrome_installer", 120},  // the first rule that applies
        {u"notes.txt", 30},
        {nullptr, 0},
        {u"..\\..\\Windows", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? vb::toUtf8(c.name) : std::string("no name"));
        const String page = url({c.name, u"大小：1 M", u"d", nullptr});
        EXPECT_EQ(at(read(page, 3), 1), c.name ? Variant(c.name) : Variant());  // the tab in front, read
        // The same read without the wait, and with it: the difference is the wait's time.
        uint64_t took[2];
        for (int16_t mode : {3, 2}) {
            platform::FakeWaitClock clock;
            platform::ScopedWaitClock scoped(clock);
            const Variant got = myHTMLSetup().lzy_蓝奏云外链下载页面(page, mode);
            ASSERT_TRUE(got.isArray());
            EXPECT_EQ(at(got, 1), c.name ? Variant(c.name) : Variant());
            EXPECT_EQ(at(got, 6), mode == 2 ? Variant(false) : Variant());
            took[mode == 2] = clock.elapsedMs();
        }
        EXPECT_GE(took[1], took[0] + uint64_t(c.seconds) * 1000);
        EXPECT_LT(took[1], took[0] + uint64_t(c.seconds) * 1000 + 3000);
    }
}

}  // namespace
}  // namespace qm
