// The system's folders, the adapter counters against /proc/net/dev (under Wine the same
// interfaces), and the stand-in for tests.
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/testing/system_oracles.h"

namespace {

// Only drive-letter paths count: "C:\Windows" passes, while "C:" (too short) and "\\server\share"
// fail.
bool isAbsolute(const vb::String& p) { return p.size() >= 3 && p[1] == u':' && p[2] == u'\\'; }

bool startsWithIgnoringCase(vb::StringView s, vb::StringView head) {
    return s.size() >= head.size() && vb::equalsIgnoreCase(s.substr(0, head.size()), head);
}

// The Windows folder has no trailing backslash, but the temp folder ends in exactly one. The check
// on the second-to-last character rejects a doubled one such as "C:\Temp\\".
TEST(SystemFolders, Shapes) {
    const vb::String windows = platform::windowsFolder();
    ASSERT_TRUE(isAbsolute(windows)) << vb::toUtf8(windows);
    EXPECT_NE(windows.back(), u'\\');
    EXPECT_TRUE(vb::equalsIgnoreCase(windows, platform::envOrEmpty(u"SystemRoot")));
    EXPECT_TRUE(vb::equalsIgnoreCase(platform::systemFolder(), windows + u"\\system32"));
    const vb::String temp = platform::tempFolder();
    ASSERT_TRUE(isAbsolute(temp));
    EXPECT_EQ(temp.back(), u'\\');
    EXPECT_NE(temp[temp.size() - 2], u'\\');

    const vb::String profile = platform::envOrEmpty(u"USERPROFILE");
    const vb::String roaming = platform::envOrEmpty(u"APPDATA");
    const vb::String local = platform::envOrEmpty(u"LOCALAPPDATA");
    // Each shell folder id is paired with the folder it must start with. History is expected under
    // LOCALAPPDATA's Microsoft subfolder, and Fonts and System under the Windows folder.
    const struct {
        int32_t csidl;
        vb::String under;  // the folder it lies in (or is)
    } cases[] = {
        {platform::kCsidlDesktop, profile},        {platform::kCsidlPersonal, profile},
        {platform::kCsidlFavorites, profile},      {platform::kCsidlPrograms, roaming},
        {platform::kCsidlStartup, roaming},        {platform::kCsidlRecent, roaming},
        {platform::kCsidlSendTo, roaming},         {platform::kCsidlStartMenu, roaming},
        {platform::kCsidlNetHood, roaming},        {platform::kCsidlTemplates, roaming},
        {platform::kCsidlPrintHood, roaming},      {platform::kCsidlAppData, roaming},
        {platform::kCsidlLocalAppData, local},     {platform::kCsidlInternetCache, local},
        {platform::kCsidlCookies, local},          {platform::kCsidlHistory, local + u"\\Microsoft"},
        {platform::kCsidlFonts, windows},          {platform::kCsidlWindows, windows},
        {platform::kCsidlSystem, windows},         {platform::kCsidlProfile, profile},
    };
    for (const auto& c : cases) {
        // The id is printed with any failure inside this iteration, so a failing case can be told
        // apart.
        SCOPED_TRACE(c.csidl);
        const auto folder = platform::shellFolder(c.csidl);
        ASSERT_TRUE(folder.has_value());
        EXPECT_TRUE(isAbsolute(*folder)) << vb::toUtf8(*folder);
        EXPECT_NE(folder->back(), u'\\') << vb::toUtf8(*folder);
        EXPECT_TRUE(startsWithIgnoringCase(*folder, c.under)) << vb::toUtf8(*folder);
    }
    // For AppData a prefix is not enough: it must equal APPDATA, ignoring case.
    EXPECT_TRUE(vb::equalsIgnoreCase(*platform::shellFolder(platform::kCsidlAppData), roaming));
    // Ids outside the table, large or negative, give no folder at all.
    EXPECT_EQ(platform::shellFolder(9999), std::nullopt);
    EXPECT_EQ(platform::shellFolder(-1), std::nullopt);
}

TEST(AdapterCounters, TheInterfacesOfProcNetDevButLoopback) {
    // The kernel is read before and after the adapter counters. The counters only grow, so each
    // counter must lie between the two readings.
    const auto before = platform::procNetDev();
    ASSERT_FALSE(before.empty()) << "no /proc/net/dev";
    const auto adapters = platform::adapterCounters();
    const auto after = platform::procNetDev();
    ASSERT_TRUE(adapters.has_value());

    std::vector<std::string> expected, names;
    for (const auto& [name, counts] : before)
        if (name != "lo") expected.push_back(name);
    for (const auto& a : *adapters) {
        const std::string name = vb::toUtf8(a.name);
        names.push_back(name);
        // Asserting presence first keeps the at() calls below from throwing on an unknown name.
        ASSERT_TRUE(before.count(name) && after.count(name)) << name;
        EXPECT_LE(before.at(name).received, a.bytesReceived) << name;
        EXPECT_GE(after.at(name).received, a.bytesReceived) << name;
        EXPECT_LE(before.at(name).sent, a.bytesSent) << name;
        EXPECT_GE(after.at(name).sent, a.bytesSent) << name;
    }
    std::sort(names.begin(), names.end());
    // Every non-loopback interface must appear, none twice, and no extra name.
    EXPECT_EQ(names, expected);
}

TEST(FakeSystemInfo, TakesTheSystemsPlace) {
    platform::FakeSystemInfo fake;
    fake.facts.caption = u"Microsoft Windows 10 专业版";
    fake.facts.productType = 1;
    // The two samples carry the same names and differ in every counter, so each call below shows
    // which sample answered.
    std::vector<platform::AdapterCounters> first, second;
    for (int i = 0; i < 150; ++i) {
        const vb::String name = u"Adapter " + vb::fromUtf8(std::to_string(i));
        first.push_back({name, uint64_t(i), uint64_t(2 * i)});
        second.push_back({name, uint64_t(i + 1000), uint64_t(2 * i + 4000)});
    }
    fake.samples = {first, second};
    {
        platform::ScopedSystemInfo scope(fake);
        EXPECT_EQ(platform::windowsFacts(), fake.facts);
        EXPECT_EQ(platform::adapterCounters(), first);
        EXPECT_EQ(platform::adapterCounters(), second);
        // Once the samples run out, the last one keeps being returned.
        EXPECT_EQ(platform::adapterCounters(), second) << "the last sample again";
        // The scope sees changes made to fake after it was installed. The failing call still
        // counts toward adapterCalls.
        fake.adaptersFail = true;
        EXPECT_EQ(platform::adapterCounters(), std::nullopt);
    }
    // There is one facts call and four adapter calls inside the scope. The call after the scope
    // goes to the system and is not counted by the fake.
    EXPECT_EQ(fake.factCalls, 1);
    EXPECT_EQ(fake.adapterCalls, 4);
    EXPECT_NE(platform::windowsFacts().osArchitecture, std::nullopt) << "the system's again";
}

}  // namespace
