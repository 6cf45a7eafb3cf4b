// The facts about Windows agree with what the script host reads through WMI's scripting
// interface, property by property (the query a workbook would run).
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/testing/test_folder.h"
#include "runtime/codepage.h"

namespace {

// The script prints "END" last: the script host prints nothing and ends well when a script
// fails, so only the marker tells a complete answer.
constexpr char kScript[] =
    "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
    "Set out = fso.CreateTextFile(WScript.Arguments(0), True, True)\r\n"
    "Set svc = GetObject(\"winmgmts:\\\\\" & \".\" & \"\\root\\cimv2\")\r\n"
    "Set items = svc.ExecQuery(\"Select * from Win32_OperatingSystem\")\r\n"
    "For Each o In items\r\n"
    "  out.WriteLine \"Caption=\" & TypeName(o.Caption) & \":\" & o.Caption\r\n"
    "  out.WriteLine \"Version=\" & TypeName(o.Version) & \":\" & o.Version\r\n"
    "  out.WriteLine \"OSArchitecture=\" & TypeName(o.OSArchitecture) & \":\" & o.OSArchitecture\r\n"
    "  out.WriteLine \"Name=\" & TypeName(o.Name) & \":\" & o.Name\r\n"
    "  out.WriteLine \"CountryCode=\" & TypeName(o.CountryCode) & \":\" & o.CountryCode\r\n"
    "  out.WriteLine \"BuildNumber=\" & TypeName(o.BuildNumber) & \":\" & o.BuildNumber\r\n"
    "  out.WriteLine \"Primary=\" & TypeName(o.Primary) & \":\" & CStr(CLng(o.Primary))\r\n"
    "  out.WriteLine \"ProductType=\" & TypeName(o.ProductType) & \":\" & o.ProductType\r\n"
    "  out.WriteLine \"SerialNumber=\" & TypeName(o.SerialNumber) & \":\" & o.SerialNumber\r\n"
    "  Exit For\r\n"
    "Next\r\n"
    "out.WriteLine \"END\"\r\n"
    "out.Close\r\n";

// Each property's "Type:value" as the script wrote it.
std::map<vb::String, vb::String> scriptHostFacts(const platform::TestFolder& folder) {
    folder.file(u"facts.vbs", kScript);
    const vb::String out = folder / u"facts.txt";
    const auto r = platform::systemLauncher().launch({platform::systemFolder() + u"\\cscript.exe",
                                                      {u"//nologo", folder / u"facts.vbs", out},
                                                      platform::kWindowHidden, true});
    EXPECT_TRUE(r.started);
    std::map<vb::String, vb::String> facts;
    const auto bytes = platform::readFile(out);
    if (!bytes || bytes->size() < 2) return facts;
    const vb::String text = vb::codepage::decode(bytes->substr(2), vb::codepage::kCodePageUtf16Le);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == vb::String::npos) end = text.size();
        const vb::String line = text.substr(start, end - start);
        start = end + 2;
        const size_t eq = line.find(u'=');
        if (line == u"END") facts[u"END"] = u"";
        if (eq != vb::String::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return facts;
}

vb::String typed(const std::optional<vb::String>& v) { return v ? u"String:" + *v : u"Null:"; }

TEST(Win32WindowsFacts, TheScriptHostAgrees) {
    platform::TestFolder folder;
    auto oracle = scriptHostFacts(folder);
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
