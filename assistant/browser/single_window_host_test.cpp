#include "assistant/browser/single_window_host.h"

#include <gtest/gtest.h>

#include "assistant/browser/my_table.h"
#include "lib/settings/settings.h"
#include "lib/webdriver/testing/single_window_fixture.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

class SingleWindowHostTest : public ::testing::Test {
protected:
    void TearDown() override { settings::resetSettingsForTests(); }
};

struct HostCase {
    const char16_t* host;
    bool expected;
};

void expectHosts(std::initializer_list<HostCase> cases) {
    for (const HostCase& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.host));
        EXPECT_EQ(isSingleWindowHost(c.host), c.expected);
    }
}

TEST_F(SingleWindowHostTest, ConfiguredHostsAndTheirSubDomainsOnly) {
    expectHosts({
        {u"swlogin.example.com", true},
        {u"swdesk.example.com", true},
        {u"swhome.example.com", true},
        {u"swport.example.com", true},
        {u"sw01.example.com", true},
        {u"sw34.example.com", true},
        {u"SWLogin.Example.COM", true},   // host names ignore case
        {u"swlogin.example.com.", true},  // the fully qualified form
        {u"a.b.swdesk.example.com", true},
        // Not the service's: the query site, the document service, a parent domain, names
        // that merely end or begin with a configured one.
        {u"query.example.com", false},
        {u"docs.example.com", false},
        {u"example.com", false},
        {u"evilswlogin.example.com", false},
        {u"swlogin.example.com.evil.test", false},
        {u"swlogin-example.com", false},
        {u".swlogin.example.com", false},
        {u"", false},
        {u".", false},
        {u"sw12.example.com", false},  // regions 12 and 21 have no host
    });
}

TEST_F(SingleWindowHostTest, DeploymentHosts) {
    settings::overrideSettingForTests(settings::kSwLoginHost, u"127.0.0.1");
    settings::overrideSettingForTests(settings::kSwHomeHost, u" [::1] ");
    settings::overrideSettingForTests(settings::regionHostSetting(6), u"");
    settings::overrideSettingForTests(settings::regionHostSetting(7), u"SW.Region7.Test.");
    settings::overrideSettingForTests(settings::kCustomsQueryHost, u"query.sw.test");
    settings::overrideSettingForTests(settings::kSwDeskHost, u"sw.test");
    expectHosts({
        {u"127.0.0.1", true},
        {u"::1", true},
        {u"[::1]", true},
        {u"sw.region7.test", true},
        {u"x.sw.region7.test", true},
        {u"sw.test", true},
        // A sub-domain of the desk even where the query site has a setting of its own.
        {u"query.sw.test", true},
        // An address literal has no sub-domains; other names of the same machine are other hosts.
        {u"1.127.0.0.1", false},
        {u"127.0.0.10", false},
        {u"localhost", false},
        {u"swlogin.example.com", false},  // the replaced placeholder
        {u"sw06.example.com", false},     // an emptied region
        {u"", false},                     // never matched by an empty setting
    });
}

TEST_F(SingleWindowHostTest, Addresses) {
    struct Case {
        const char16_t* address;
        bool expected;
    } cases[] = {
        {u"https://swlogin.example.com/cas/login?service=x", true},
        {u"http://sw03.example.com:8180/cqsw/swProxy/", true},
        {u"  https://SWDESK.example.com  ", true},
        {u"https://user@swlogin.example.com/", true},
        {u"https://swlogin.example.com@evil.test/", false},
        {u"https://evil.test\\@swlogin.example.com/", false},
        {u"https://evil.test/?next=https://swlogin.example.com/", false},
        {u"https://evil.test/#https://swlogin.example.com", false},
        {u"https://evil.test/swlogin.example.com", false},
        {u"file:///C:/swlogin.example.com/singlewindow/login.html", false},
        {u"swlogin.example.com/singlewindow/login", false},
        {u"https://", false},
        {u"", false},
        {u"http://query.example.com/MNFTQ/MQuery.aspx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.address));
        EXPECT_EQ(isSingleWindowAddress(c.address), c.expected);
    }
}

// The pages the address table opens for the card login are the service's; the help
// document and the manifest query are not.
TEST_F(SingleWindowHostTest, AgreesWithTheAddressTable) {
    const vb::Variant t = myTable().get_通关常用网址(0, 1, 0);
    for (int32_t i : {11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 26, 27, 41, 42}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(isSingleWindowAddress(vb::CStr(t.array().get(i))));
    }
    EXPECT_FALSE(isSingleWindowAddress(vb::CStr(t.array().get(23))));
    EXPECT_FALSE(isSingleWindowAddress(vb::CStr(t.array().get(28))));
    for (int16_t region : {1, 3, 22, 34}) {
        SCOPED_TRACE(region);
        EXPECT_TRUE(isSingleWindowAddress(vb::CStr(myTable().get_地方版网址前段(region))));
    }
}

TEST_F(SingleWindowHostTest, TheTestWorldNamesTheFixtureServerOnly) {
    using webdriver::testing::kFixtureOtherHost;
    using webdriver::testing::kFixtureSingleWindowHost;
    {
        webdriver::testing::FixtureSingleWindowHost fixture;
        EXPECT_TRUE(isSingleWindowHost(kFixtureSingleWindowHost));
        EXPECT_TRUE(isSingleWindowAddress(u"http://127.0.0.1:8123/singlewindow/login.html"));
        EXPECT_FALSE(isSingleWindowHost(kFixtureOtherHost));
        EXPECT_FALSE(isSingleWindowAddress(u"http://localhost:8123/singlewindow/login.html"));
    }
    EXPECT_FALSE(isSingleWindowHost(kFixtureSingleWindowHost));
}

TEST_F(SingleWindowHostTest, TheCardPinIsASecretSetting) {
    bool found = false;
    for (const settings::SettingRow& row : settings::settingRows())
        if (row.name == settings::kCardPin) {
            found = true;
            EXPECT_TRUE(row.secret);
        }
    EXPECT_TRUE(found);
    // Compared without printing it.
    EXPECT_TRUE(settings::setting(settings::kCardPin) == u"573914");
}

}  // namespace
}  // namespace qm
