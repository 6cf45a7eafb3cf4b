// The Windows generation over the system-information double: each mode for the families
// and bit widths the browser packages are chosen by.
#include <gtest/gtest.h>

#include "assistant/setup/my_class_setup.h"
#include "lib/environment/my_class_environment.h"
#include "platform/system_info.h"
#include "runtime/array.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

// Each row sets the fake's caption and architecture, then checks every mode: old32, old64 and
// new64 are the expected answers of modes 5, 6 and 7, and generation is that of mode 8. The Server
// 2022 row expects the older group's answers.
TEST(OsGeneration, ModesByFamilyAndBitWidth) {
    platform::FakeSystemInfo fake;
    // While the scope lives, the environment's reads come from fake.facts instead of the system.
    platform::ScopedSystemInfo scope(fake);
    const struct {
        const char16_t *caption, *architecture;
        bool old32, old64, new64;
        const char16_t* generation;
    } rows[] = {
        {u"Microsoft Windows 10 专业版", u"32 位", false, false, false, u"32WIN10"},
        {u"Microsoft Windows 11 家庭中文版", u"64 位", false, false, true, u"64WIN10"},
        {u"Microsoft Windows 10 Pro", u"64-bit", false, false, true, u"64WIN10"},
        {u"Microsoft Windows 8.1 Pro", u"64-bit", false, true, false, u"64WIN7"},
        {u"Microsoft Windows 8 Enterprise", u"32-bit", true, false, false, u"32WIN7"},
        {u"Microsoft Windows 7 旗舰版", u"32 位", true, false, false, u"32WIN7"},
        {u"Microsoft Windows Server 2022 Standard", u"64 位", false, true, false, u"64WIN7"},
        {nullptr, nullptr, false, false, false, u"WIN7"},  // WMI gave nothing
    };
    MyClassSetup& setup = myClassSetup();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption ? vb::toUtf8(r.caption) : "nothing");
        // Reset on each row so that a field set by an earlier row does not leak into the last row,
        // which sets neither.
        fake.facts = {};
        if (r.caption) fake.facts.caption = String(r.caption);
        if (r.architecture) fake.facts.osArchitecture = String(r.architecture);
        EXPECT_EQ(setup.GetOSGeneration(1), Variant(String(r.caption ? r.caption : u"")));
        // Mode 3 is expected to give the first two characters of the architecture text, so "64 位"
        // and "64-bit" both give "64".
        EXPECT_EQ(setup.GetOSGeneration(3), Variant(String(r.architecture ? String(r.architecture).substr(0, 2) : u"")));
        EXPECT_EQ(setup.GetOSGeneration(4), Variant(u"32"));
        EXPECT_EQ(setup.GetOSGeneration(5), Variant(r.old32));
        EXPECT_EQ(setup.GetOSGeneration(6), Variant(r.old64));
        EXPECT_EQ(setup.GetOSGeneration(7), Variant(r.new64));
        // Modes 5 to 9 read the facts once.
        const int before = fake.factCalls;
        // For the row without facts, the family still falls in the older group and the bit text is
        // empty, so mode 8 gives "" + "WIN7" = "WIN7", while modes 5 and 6 are false because an
        // empty width equals no number.
        EXPECT_EQ(setup.GetOSGeneration(8), Variant(String(r.generation)));
        // Mode 8 needs both the family and the bit width, yet it must read the details only once.
        EXPECT_EQ(fake.factCalls - before, 1);
        EXPECT_EQ(setup.GetOSGeneration(9), myClassEnvironment().get_OS详细信息());
    }
    fake.facts.caption = u"Microsoft Windows 8.1 专业版";
    EXPECT_EQ(setup.GetOSGeneration(2), Variant(u"WIN8.1"));
    // Any mode outside 1 to 9, including 0 and negative ones, gives Empty.
    for (int32_t mode : {0, 10, -1, 1000}) EXPECT_EQ(setup.GetOSGeneration(mode), Variant()) << mode;
}

}  // namespace
}  // namespace qm
