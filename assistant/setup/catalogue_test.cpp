// The catalogue lookup by number and by name on a computer whose main folder is
// E:\Tavrel软件, and the shape of the rows and the stem list.
#include <gtest/gtest.h>

#include "assistant/setup/catalogue.h"
#include "assistant/setup/my_post_get.h"
#include "lib/environment/testing/path_world.h"
#include "platform/system_info.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

// The main folder as the lookup reports it, without a final "\", for items 1 to 6 and 11; items 7
// to 10, 12 and 25 to 27 report kBase, and the rest kProgram.
constexpr char16_t kMain[] = u"E:\\Tavrel软件";
constexpr char16_t kProgram[] = u"E:\\Tavrel软件\\program\\";
constexpr char16_t kBase[] = u"C:\\.zolv\\";

// Builds the array, bounds 0 to 2, that the lookup returns: the item's number (or the argument
// given back), the row's first keyword, and the folder ("" when nothing matched).
Variant triple(const Variant& a, const Variant& b, const char16_t* folder) {
    vb::Array out(vb::vbVariant, {vb::Bound{0, 2}});
    out.set(0, a);
    out.set(1, b);
    out.set(2, Variant(String(folder)));
    return Variant(std::move(out));
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        world.file(String(kProgram) + u"x.txt", "x");
        fake.facts.caption = u"Microsoft Windows 10 Pro";
        fake.facts.osArchitecture = u"64-bit";
    }
    qm::testing::PathWorld world;
    platform::FakeSystemInfo fake;
    platform::ScopedSystemInfo scope{fake};
};

// Numbers: "05" and "5.0" become "/05/" and "/5.0/", which hold no "/N/" marker, and "0" is below
// the first place searched, so each comes back unmatched with an empty folder.
TEST_F(Catalogue, NumbersAndNames) {
    // Names: "chrome" has six characters, so it is a pattern searched for in each row, case
    // ignored, and row 17 is the first to hold it; "chromedriver109.zip" has seven or more, so
    // each row is the pattern, row 18's lookahead rejects it and row 20 takes it; "((" fails to
    // compile and matches nothing.
    const struct {
        Variant arg;
        Variant expected;
    } rows[] = {
        {Variant(u"5"), triple(Variant(int16_t(5)), Variant(u"Vintessa导入软件"), kMain)},
        {Variant(int16_t(11)), triple(Variant(int16_t(11)), Variant(u"qmHelper"), kMain)},
        {Variant(u"7"), triple(Variant(int16_t(7)), Variant(u"Aldemor基础数据表"), kBase)},
        {Variant(u"13"), triple(Variant(int16_t(13)), Variant(u"Selenium"), kProgram)},
        {Variant(u"28"), triple(Variant(int16_t(28)), Variant(u"chrome-win"), kProgram)},
        // Numbers must name a place exactly; 21 and 24 have no row.
        {Variant(u"05"), triple(Variant(u"05"), Variant(u"05"), u"")},
        {Variant(u"5.0"), triple(Variant(u"5.0"), Variant(u"5.0"), u"")},
        {Variant(u"109"), triple(Variant(u"109"), Variant(u"109"), u"")},
        {Variant(u"21"), triple(Variant(u"21"), Variant(u"21"), u"")},
        {Variant(u"24"), triple(Variant(u"24"), Variant(u"24"), u"")},
        {Variant(u"0"), triple(Variant(u"0"), Variant(u"0"), u"")},
        // Short names are patterns found in a row, long ones are tested against the row.
        {Variant(u"Veldra"), triple(Variant(int16_t(12)), Variant(u"Veldra"), kBase)},
        {Variant(u"veldra"), triple(Variant(int16_t(12)), Variant(u"Veldra"), kBase)},
        {Variant(u"chrome"), triple(Variant(int16_t(17)), Variant(u"^(?!.*chrome_installer109)(?=.*chrome_installer).*$"),
                                    kProgram)},
        {Variant(u"Miravel助手20250301.xlsm"), triple(Variant(int16_t(1)), Variant(u"Miravel助手"), kMain)},
        {Variant(u"chrome_installer_131.exe"),
         triple(Variant(int16_t(17)), Variant(u"^(?!.*chrome_installer109)(?=.*chrome_installer).*$"), kProgram)},
        {Variant(u"chromedriver109.zip"), triple(Variant(int16_t(20)), Variant(u"chromedriver109"), kProgram)},
        // Row 19's "." stands for any character, so it comes before row 23.
        {Variant(u"chrome_installer109（32位）.exe"),
         triple(Variant(int16_t(19)), Variant(u"chrome_installer109."), kProgram)},
        // Item 4's name holds item 2's alias, yet it is item 4.
        {Variant(u"Ombrisa综合处理软件2024.xlsm"), triple(Variant(int16_t(4)), Variant(u"Ombrisa综合处理软件"), kMain)},
        {Variant(u"转关模板"), triple(Variant(int16_t(26)), Variant(u"转关单数据导入模板"), kBase)},
        // Nothing names an item: not found, an invalid pattern, empty, a control character.
        {Variant(u"nothing at all"), triple(Variant(u"nothing at all"), Variant(u"nothing at all"), u"")},
        {Variant(u"(("), triple(Variant(u"(("), Variant(u"(("), u"")},
        {Variant(u""), triple(Variant(u""), Variant(u""), u"")},
        {Variant(u"qm\nHelper"), triple(Variant(u"qm\nHelper"), Variant(u"qm\nHelper"), u"")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(vb::TextOf(r.arg)));
        Variant arg = r.arg;
        // The first keyword is returned as written, so item 17 reports its whole pattern as its
        // name.
        EXPECT_EQ(myPostGet().get_通关软件文件名关键字及序号(arg), r.expected);
        EXPECT_EQ(arg, r.arg);  // only "29" and the alias are rewritten
    }
}

TEST_F(Catalogue, TheAliasAndTheRunningSystemsChromeRewriteTheArgument) {
    Variant alias(u"综合处理软件");
    // The alias is replaced by item 2's full name, which is long enough to be tested against row 2
    // and matches it.
    EXPECT_EQ(myPostGet().get_通关软件文件名关键字及序号(alias),
              triple(Variant(int16_t(2)), Variant(u"Penhalo综合处理软件"), kMain));
    EXPECT_EQ(alias, Variant(u"Penhalo综合处理软件"));

    const struct {
        const char16_t *caption, *bits, *item;
    } systems[] = {
        {u"Microsoft Windows 10 Pro", u"64-bit", u"28"},
        {u"Microsoft Windows 7 旗舰版", u"64 位", u"19"},
        {u"Microsoft Windows 7 旗舰版", u"32 位", u"23"},
    };
    for (const auto& s : systems) {
        SCOPED_TRACE(vb::toUtf8(s.item));
        fake.facts.caption = String(s.caption);
        fake.facts.osArchitecture = String(s.bits);
        // "29" is rewritten from the system generation before the marker search: 64-bit Windows 10
        // to 28, 64-bit Windows 7 to 19, and 32-bit Windows 7 to 23.
        Variant arg(u"29");
        const Variant got = myPostGet().get_通关软件文件名关键字及序号(arg);
        EXPECT_EQ(arg, Variant(String(s.item)));
        ASSERT_TRUE(got.isArray());
        EXPECT_EQ(vb::TextOf(got.array().get(0)), String(s.item));
    }
    // A system of neither generation: "29" stays and names nothing.
    fake.facts.caption = u"Microsoft Windows 10 专业版";
    fake.facts.osArchitecture = u"32 位";
    Variant arg(u"29");
    // Left as "29", the search reaches place 29, which returns an Empty value instead of an array.
    EXPECT_EQ(myPostGet().get_通关软件文件名关键字及序号(arg), Variant());
    EXPECT_EQ(arg, Variant(u"29"));
}

// Place 0, the two unused places and any place outside 0 to 28 are empty; each other row starts
// with its own "/N/" marker, and the stem list has 28 entries, entry N at index N - 1 starting
// with "N=".
TEST(CatalogueTables, RowsCarryTheirMarkerAndStemsTheirNumber) {
    for (int place = 0; place <= 28; ++place) {
        const String row(CatalogueRow(place));
        if (place == 0 || place == 21 || place == 24) {
            EXPECT_TRUE(row.empty()) << place;
            continue;
        }
        EXPECT_EQ(row.substr(0, row.find(u'|')), u"/" + vb::CStr(Variant(int32_t(place))) + u"/") << place;
    }
    EXPECT_TRUE(CatalogueRow(29).empty());
    EXPECT_TRUE(CatalogueRow(-1).empty());
    const vb::Array stems = vb::Split(CatalogueStemList(), u",");
    ASSERT_EQ(stems.size(), 28);
    for (int n = 1; n <= 28; ++n) {
        const String entry = vb::TextOf(stems.get(n - 1));
        EXPECT_EQ(entry.substr(0, entry.find(u'=')), vb::CStr(Variant(int32_t(n))));
    }
    // Index 11 is item 12, whose stem "Dll" differs from its row's keyword "Veldra".
    EXPECT_EQ(vb::TextOf(stems.get(11)), u"12=Dll");
    EXPECT_EQ(vb::TextOf(stems.get(20)), u"21=Tavrel软件安装包");
    EXPECT_EQ(vb::TextOf(stems.get(22)), u"23=chrome_installer109（32位）");
}

}  // namespace
}  // namespace qm
