/*
 * Checks MyTable's answers against the default host settings: the regional base addresses, the
 * 45-entry address table of region 0, the two-step forms, a region without a base, and the
 * inventory print addresses. The expected strings are built from those default hosts, so changing
 * a default host setting changes these cases. Each test resets the settings in TearDown, so an
 * override made in one test cannot reach the next.
 */
#include "assistant/browser/my_table.h"

#include <gtest/gtest.h>

#include "lib/settings/settings.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using vb::Variant;

// Converts the Variant answer to a String so it can be compared with a char16_t literal; an
// unknown region compares equal to "".
vb::String base(int16_t region) { return vb::CStr(myTable().get_地方版网址前段(region)); }

// Reads entry i of the table's array; the caller must hold an array, which TheAddressTable asserts
// before it indexes.
vb::String element(const Variant& table, int32_t i) { return vb::CStr(table.array().get(i)); }

class MyTableTest : public ::testing::Test {
protected:
    // Without this reset, the overrides for regions 6 and 7 would stay in force and change the
    // bases seen by the later tests.
    void TearDown() override { settings::resetSettingsForTests(); }
};

// Regions 12 and 21 have no base, and 35 and -1 are outside 0 to 34, so all four answer "".
// Regions 3 and 34 keep their own scheme, port and path.
TEST_F(MyTableTest, RegionalBasesOnThePlaceholderHosts) {
    struct Case {
        int16_t region;
        const char16_t* base;
    } cases[] = {
        {0, u"https://swdesk.example.com/"},
        {1, u"https://sw01.example.com/"},
        {3, u"http://sw03.example.com:8180/cqsw/swProxy/"},
        {4, u"https://sw04.example.com:8096/GB/swProxy/"},
        {22, u"https://sw22.example.com/sdvplatformserver/swProxy/"},
        {34, u"http://sw34.example.com:8088/sw-local-server/swProxy/"},
        {12, u""},
        {21, u""},
        {35, u""},
        {-1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        EXPECT_EQ(base(c.region), c.base);
    }
    // Every region's base is either empty or ends in "/", because the table appends relative paths
    // such as "deskserver/..." directly after it.
    for (int16_t r = 0; r <= 34; ++r) {
        const vb::String b = base(r);
        EXPECT_TRUE(b.empty() || b.back() == u'/') << r;
    }
    // A deployment's host replaces the placeholder; an empty one leaves the region without
    // an address.
    settings::overrideSettingForTests(settings::regionHostSetting(6), u"gd.sw.test");
    // An empty host gives an empty base, not a scheme with no host after it.
    settings::overrideSettingForTests(settings::regionHostSetting(7), u"");
    // Only the host is replaced; region 6 keeps its https scheme and its "index/swProxy/" path.
    EXPECT_EQ(base(6), u"https://gd.sw.test/index/swProxy/");
    EXPECT_EQ(base(7), u"");
}

TEST_F(MyTableTest, TheAddressTable) {
    // Code 0 only logs the legend and answers Empty, not an array.
    EXPECT_TRUE(myTable().get_通关常用网址(0, 0, 0).isEmpty());  // the legend only

    const Variant t = myTable().get_通关常用网址(0, 1, 0);
    ASSERT_TRUE(t.isArray());
    // The bounds 0 and 44 give the 45 entries the header describes; 0, 24 and 35 are among the
    // empty ones.
    EXPECT_EQ(t.array().lbound(), 0);
    EXPECT_EQ(t.array().ubound(), 44);
    struct Case {
        int32_t index;
        const char16_t* address;
    } cases[] = {
        {0, u""},
        {1, u"https://swdesk.example.com/decserver/sw/dec/printCluster/entries/ftl/1/0/0/"},
        {3, u"https://swdesk.example.com/decserver/sw/dec/printCluster/ftlNotice/ftl/"},
        {7, u"https://swdesk.example.com/decserver/sw/doc/cus/download/"},
        {9, u"https://swdesk.example.com/trnserver/sw/trn/print/ftl/1/E/"},
        {11, u"https://swlogin.example.com/cas/login?service=https%3A%2F%2Fswhome.example.com%2Fsw%2Flogin.swdo"},
        {12, u"https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=dec001"},
        {13, u"http://sw03.example.com:8180/cqsw/swProxy/deskserver/sw/deskIndex;jsessionid="
             u"D07B1E5C93A8F26E4D1B7C05E9A3F681?menu_id=dec001"},
        {21, u"https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=jcf002"},
        {22, u"https://swhome.example.com/#/"},
        {23, u"https://docs.example.com/docs/Tw4NqXe8RbLs2VdY"},
        {24, u""},
        {25, u"https://swport.example.com/rtxwebserver/sw/rtx/decDetail/preview/"},
        {27, u"https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=swcebexp"},
        {28, u"http://query.example.com/MNFTQ/MQuery.aspx"},
        {35, u""},
        {41, u"https://swdesk.example.com/deskserver/sw/deskIndex?menu_id=nexp"},
        {43, u"https://swdesk.example.com/decserver/sw/dec/printCluster/entries/2/01/0/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(element(t, c.index), c.address);
    }
}

// With the two-step flag set, entries 1 and 2 change to the twoStepFtlPrint forms and 3, 5 and 6
// to twoStepNoticePrint, while 4 and 8 keep their one-step paths.
TEST_F(MyTableTest, TwoStepFormsAndRegionsWithoutABase) {
    const Variant two = myTable().get_通关常用网址(1, 1, 0);
    EXPECT_TRUE(element(two, 1).ends_with(u"/entries/twoStepFtlPrint/0/"));
    EXPECT_TRUE(element(two, 2).ends_with(u"/entries/twoStepFtlPrint/1/"));
    for (int i : {3, 5, 6}) EXPECT_TRUE(element(two, i).ends_with(u"/ftlNotice/twoStepNoticePrint/")) << i;
    EXPECT_TRUE(element(two, 4).ends_with(u"/entries/ciq/0/"));
    EXPECT_TRUE(element(two, 8).ends_with(u"/ftlNotice/ftl/"));

    // Region 12 has no base, so its addresses are left as bare relative paths.
    const Variant none = myTable().get_通关常用网址(0, 1, 12);
    EXPECT_EQ(element(none, 12), u"deskserver/sw/deskIndex?menu_id=dec001");
    EXPECT_EQ(element(none, 1), u"decserver/sw/dec/printCluster/entries/ftl/1/0/0/");
    const Variant national = myTable().get_通关常用网址(0, 1, 0);
    // These entries do not depend on the region's base, so region 12's entries equal region 0's;
    // entry 13 keeps region 3's host either way.
    for (int i : {11, 13, 22, 23, 25, 28, 42, 43, 44}) EXPECT_EQ(element(none, i), element(national, i)) << i;
}

// A module name overrides the code, and a name that contains "特殊监管区域" still selects Sas. An
// unknown name ("其他") leaves the module empty and does not fall back to code 1. Code 5 with
// direction 3 empties both parts, which gives "//print".
TEST_F(MyTableTest, InventoryPrintAddresses) {
    struct Case {
        const char16_t* number;
        const char16_t* moduleName;
        int16_t code, direction;
        const char16_t* tail;  // after the desk's "invtwebserver/sw/ems/invt/biz/"
    } cases[] = {
        {u"123", u"", 2, 1, u"Npts/import/print/123/not-chose/0/0"},
        {u"123", u"", 4, 2, u"Bws/export/print/123/not-chose/0/0"},
        {u"9", u"加工贸易账册", 1, 1, u"Nems/import/print/9/not-chose/0/0"},
        {u"9", u"区内特殊监管区域业务", 3, 2, u"Sas/export/print/9/not-chose/0/0"},
        {u"9", u"其他", 1, 1, u"/import/print/9/not-chose/0/0"},
        {u"9", u"", 5, 3, u"//print/9/not-chose/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.tail));
        EXPECT_EQ(vb::CStr(myTable().get_通关常用网址_核注清单下载(c.number, c.moduleName, c.code, c.direction)),
                  u"https://swdesk.example.com/invtwebserver/sw/ems/invt/biz/" + vb::String(c.tail));
    }
    // An empty inventory number answers Empty instead of an address.
    EXPECT_TRUE(myTable().get_通关常用网址_核注清单下载(u"", u"", 1, 1).isEmpty());
}

}  // namespace
}  // namespace qm
