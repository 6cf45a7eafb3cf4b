// The web server's file list from the local web server, on a computer whose main folder is
// E:\Tavrel软件: the entries, the keyword filter, odd lines, a failing fetch and the refresh.
#include <gtest/gtest.h>

#include <initializer_list>

#include "assistant/setup/my_class_setup.h"
#include "lib/environment/testing/path_world.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/settings.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "runtime/array.h"

namespace qm {
namespace {

using net::testing::HttpFixture;
using vb::String;
using vb::Variant;

constexpr char16_t kLocalCopy[] = u"E:\\Tavrel软件\\program\\other\\list.txt";

Variant list(std::initializer_list<const char16_t*> items) {
    vb::Array out(vb::vbVariant, {vb::Bound{0, int32_t(items.size()) - 1}});
    int32_t i = 0;
    for (const char16_t* item : items) out.set(i++, Variant(String(item)));
    return Variant(std::move(out));
}

Variant pair(const Variant& names, const Variant& sizes) {
    vb::Array out(vb::vbVariant, {vb::Bound{0, 1}});
    out.set(0, names);
    out.set(1, sizes);
    return Variant(std::move(out));
}

class ServerList : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        ASSERT_TRUE(world.ready());
        // A main folder that holds nothing counts as none.
        world.file(u"E:\\Tavrel软件\\program\\x.txt", "x");
    }
    void serve(std::string_view text) const { fixture.putObject(host, u"file/list.txt", text); }
    static Variant get(vb::StringView keywords = u"", bool refresh = false) {
        return myClassSetup().get_服务器文件名称list(keywords, refresh);
    }

    String host = u"www." + HttpFixture::uniqueDomain();
    settings::testing::ScopedSetting hostSetting{settings::kMakerWebHost, host};
    HttpFixture fixture;
    qm::testing::PathWorld world;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry{registry};
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scopedLauncher{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock{clock};
};

TEST_F(ServerList, NamesAndSizesFilteredKeywordByKeyword) {
    serve("list.txt\na.zip：3.2M\n\nb.exe：120K\n");
    const struct {
        const char16_t* keywords;
        Variant expected;
    } rows[] = {
        {u"", pair(list({u"a.zip", u"b.exe"}), list({u"3.2M", u"120K"}))},
        {u"zip", pair(list({u"a.zip"}), list({u"3.2M"}))},
        {u"ZIP", pair(list({u"a.zip"}), list({u"3.2M"}))},
        {u"a,zip", pair(list({u"a.zip", u"a.zip"}), list({u"3.2M", u"3.2M"}))},
        {u"exe,a.", pair(list({u"b.exe", u"a.zip"}), list({u"120K", u"3.2M"}))},
        {u"nothing", pair(Variant(), Variant())},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.keywords));
        EXPECT_EQ(get(r.keywords), r.expected);
    }
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_TRUE(platform::fileExists(kLocalCopy));
}

// CRLF lines, a line without a size (which must not shift the sizes after it), a second
// colon, and names that are no plain file names, which are left out with their sizes.
TEST_F(ServerList, OddLines) {
    serve("\xEF\xBB\xBFlist.txt\r\nc.txt\r\nd.bin：1K：x\r\n..\\evil.exe：6K\r\nsub/e.exe：7K\r\n.：1K\r\nf. ：2K\r\n"
          "g.zip：\r\nh.zip：9K");
    EXPECT_EQ(get(), pair(list({u"c.txt", u"d.bin", u"g.zip", u"h.zip"}), list({u"", u"1K", u"", u"9K"})));
}

// A reply other than 2xx saves nothing, and the old copy is gone: two empty lists.
TEST_F(ServerList, AFailedFetchGivesEmptyListsAndLeavesNoOldCopy) {
    world.file(kLocalCopy, "old.zip：1K\n");
    fixture.setControl(host, "{\"status\": {\"/file/list.txt\": 404}}");
    const Variant none = pair(list({}), list({}));
    EXPECT_EQ(get(), none);
    EXPECT_FALSE(platform::fileExists(kLocalCopy));
    fixture.setControl(host, "{}");
    EXPECT_EQ(get(u"zip"), pair(Variant(), Variant()));  // no list.txt at all
}

// The refresh page goes to the system's handler (no browser here) on every call, 500 ms
// before the list is read.
TEST_F(ServerList, TheRefreshIsOpenedOnEveryCall) {
    serve("a.zip：1K\n");
    const platform::LaunchRequest refresh{u"https://" + host + u"/file_update.php?key=qm", {}, platform::kWindowNormal,
                                          false};
    for (int call = 1; call <= 2; ++call) {
        EXPECT_EQ(get(u"", true), pair(list({u"a.zip"}), list({u"1K"})));
        ASSERT_EQ(launcher.requests.size(), size_t(call));
        EXPECT_EQ(launcher.requests.back(), refresh);
    }
    EXPECT_GE(clock.elapsedMs(), 1000u);
}

}  // namespace
}  // namespace qm
