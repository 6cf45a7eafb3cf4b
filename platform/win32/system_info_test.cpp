// The facts about Windows agree with what the script host reads through WMI's scripting
// interface, property by property (the query a workbook would run).
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include "platform/testing/system_oracles.h"
#include "platform/testing/test_folder.h"

namespace {

vb::String typed(const std::optional<vb::String>& v) { return v ? u"String:" + *v : u"Null:"; }

TEST(Win32WindowsFacts, TheScriptHostAgrees) {
    platform::TestFolder folder;
    auto oracle = platform::scriptHostWindowsFacts(folder);
    ASSERT_TRUE(oracle.count(u"END")) << "the script did not finish";
    const auto f = platform::windowsFacts();
    EXPECT_EQ(f.error, 0u);
    EXPECT_EQ(typed(f.caption), oracle[u"Caption"]);
    EXPECT_EQ(typed(f.version), oracle[u"Version"]);
    EXPECT_EQ(typed(f.osArchitecture), oracle[u"OSArchitecture"]);
    EXPECT_EQ(typed(f.name), oracle[u"Name"]);
    EXPECT_EQ(typed(f.countryCode), oracle[u"CountryCode"]);
    EXPECT_EQ(typed(f.buildNumber), oracle[u"BuildNumber"]);
    EXPECT_EQ(typed(f.serialNumber), oracle[u"SerialNumber"]);
    ASSERT_TRUE(f.primary.has_value());
    EXPECT_EQ(u"Boolean:" + vb::String(*f.primary ? u"-1" : u"0"), oracle[u"Primary"]);
    ASSERT_TRUE(f.productType.has_value());
    EXPECT_EQ(u"Long:" + vb::fromUtf8(std::to_string(*f.productType)), oracle[u"ProductType"]);
    // The first two characters of the architecture are its bits in every language.
    ASSERT_TRUE(f.osArchitecture.has_value());
    EXPECT_EQ(f.osArchitecture->substr(0, 2), u"64");
}

}  // namespace
