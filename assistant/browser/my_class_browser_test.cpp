#include "assistant/browser/my_class_browser.h"

#include <gtest/gtest.h>

#include "assistant/browser/field_id_lists.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"

namespace qm {
namespace {

using vb::Variant;

struct Dict {
    Variant held;
    vb::Dictionary& d() const { return dynamic_cast<vb::Dictionary&>(*held.objectPtr()); }
    int32_t count() const { return d().count(); }
    bool has(vb::StringView key) const { return d().exists(Variant(vb::String(key))); }
    // The item under `key`, "<missing>" when absent.
    vb::String at(vb::StringView key) const {
        const Variant* v = d().find(Variant(vb::String(key)));
        return v ? vb::CStr(*v) : vb::String(u"<missing>");
    }
};

Dict make(int16_t section, int16_t direction, int16_t kind = 1, vb::StringView text = u"", int16_t hash = 2,
          int16_t No = 0, int16_t scope = 2) {
    return Dict{myClassBrowser().create_dict_单一各版块中文名称及id(section, direction, kind, text, hash, No, scope)};
}

TEST(PageFieldDictionary, SectionsDirectionsAndFlags) {
    struct Case {
        const char* what;
        Dict dict;
        const char16_t* key;
        const char16_t* item;
    } cases[] = {
        {"basic query form", make(11, 1), u"统一编号", u"cusCiqNo1"},
        {"basic query form id", make(11, 1), u"id", u"dec_query_form"},
        {"advanced query form", make(12, 1), u"提运单号", u"billNo2"},
        {"import head, scoped selector", make(21, 1, 1, u"", 1, 0, 1), u"统一编号", u"#dec_head_form #cusCiqNo"},
        {"the form id stays bare", make(21, 1, 1, u"", 1, 0, 1), u"id", u"dec_head_form"},
        {"scoped without the hash", make(21, 1, 1, u"", 2, 0, 1), u"申报地海关", u"#dec_head_form customMasterName"},
        {"importer's side", make(21, 2), u"rcvgdTradeScc", u"境内收发货人代码"},
        {"exporter's side", make(22, 2), u"cnsnTradeScc", u"境内收发货人代码"},
        {"exporter's name", make(22, 1), u"境内收发货人名称", u"consignorCname"},
        {"repeated pair", make(21, 2), u"noteS", u"备注"},
        {"goods detail has no form", make(23, 1, 1, u"", 1, 0, 1), u"项号", u"# #gNo"},
        {"goods detail id", make(23, 1), u"id", u""},
        {"both ways, caption", make(13, 3), u"海关编号", u"entryId"},
        {"both ways, id", make(13, 3), u"entryId", u"海关编号"},
        {"ids only", make(13, 4), u"entryId", u""},
        {"ids only, no captions", make(13, 4), u"海关编号", u"<missing>"},
        {"text compare", make(13, 2, 1), u"ENTRYID", u"海关编号"},
        {"binary compare", make(13, 2, 2), u"ENTRYID", u"<missing>"},
        {"binary compare, exact key", make(13, 2, 2), u"entryId", u"海关编号"},
        {"duty reduction documents", make(55, 1, 1, u"", 1), u"文件名称", u"#entOrigFileName"},
        {"transit bills have no form", make(32, 1), u"id", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vb::toUtf8(c.dict.at(c.key)), vb::toUtf8(c.item));
    }
    // Each pair of a repeated caption is tried; only the first stays.
    const Dict head = make(21, 2);
    EXPECT_EQ(head.at(u"markNo"), u"标记唛码");
    EXPECT_EQ(make(21, 1).at(u"备注"), u"noteS");
}

// The express set is reached with a section code of 0 or below and its number.
TEST(PageFieldDictionary, TheExpressSet) {
    const Dict query = make(0, 1, 1, u"", 2, 13);
    EXPECT_EQ(query.count(), 3);  // the pairs known so far, and "id"
    EXPECT_EQ(query.at(u"申报时间"), u"dDate");
    EXPECT_EQ(query.at(u"查询按钮"), u"rollInBill_query");
    EXPECT_EQ(query.at(u"id"), u"mftQueryListForm");

    struct Case {
        int16_t section, direction, No, hash, scope;
        const char16_t* key;
        const char16_t* item;
    } cases[] = {
        {-1, 2, 18, 2, 2, u"entryIdTh", u"海关编号"},
        {0, 1, 16, 1, 1, u"商品编号（税号）", u"#nexpDecEntTable #codeTs"},
        {0, 3, 11, 2, 2, u"applTypeText", u"记录类型"},
        {0, 3, 11, 2, 2, u"记录类型", u"applTypeText"},
        {0, 4, 15, 1, 2, u"#declPortHidden", u""},
        {0, 1, 12, 2, 2, u"id", u"mftBodyTable"},
        {0, 1, 17, 2, 2, u"总运单号", u"billNo"},
        // The express numbers mean nothing with a section code above 0.
        {13, 1, 17, 2, 2, u"总运单号", u"<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.key));
        EXPECT_EQ(vb::toUtf8(make(c.section, c.direction, 1, u"", c.hash, c.No, c.scope).at(c.key)),
                  vb::toUtf8(c.item));
    }
}

TEST(PageFieldDictionary, SectionsWithoutAListGiveOnlyTheEmptyFormId) {
    for (int16_t section : {1, 10, 15, 20, 29, 30, 38, 45, 50, 56, 99, -5}) {
        SCOPED_TRACE(section);
        const Dict d = make(section, 1, 1, u"", 2, section <= 0 ? 0 : 13);
        EXPECT_EQ(d.count(), 1);
        EXPECT_EQ(d.at(u"id"), u"");
    }
    for (int16_t No : {0, 10, 19, -13}) {
        SCOPED_TRACE(No);
        EXPECT_EQ(make(0, 1, 1, u"", 2, No).count(), 1);
    }
    // An unknown direction adds no pair.
    EXPECT_EQ(make(13, 5).count(), 1);
}

TEST(PageFieldDictionary, AGivenListReplacesTheBuiltIn) {
    const Dict d = make(27, 1, 1, u"甲:a1,乙:b2");
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(d.at(u"甲"), u"a1");
    EXPECT_EQ(d.at(u"乙"), u"b2");
    EXPECT_EQ(d.at(u"id"), u"decDocTable");
    EXPECT_FALSE(d.has(u"统一编号"));

    // Entries without ":", empty entries, extra colons, an empty caption, repeated keys.
    const Dict odd = make(27, 1, 2, u",a:1,,b,c:2:3,:4,a:5,id:mine,A:6,");
    EXPECT_EQ(odd.at(u"a"), u"1");
    EXPECT_EQ(odd.at(u"A"), u"6");  // binary keys: another key
    EXPECT_FALSE(odd.has(u"b"));
    EXPECT_EQ(odd.at(u"c"), u"2");
    EXPECT_EQ(odd.at(u""), u"4");
    EXPECT_EQ(odd.at(u"id"), u"mine");  // a pair named "id" keeps it
    EXPECT_EQ(odd.count(), 5);
    EXPECT_EQ(make(27, 1, 1, u",a:1,A:6,").count(), 2);  // text keys: "A" is "a"
    EXPECT_EQ(make(27, 1, 1, u"just text").count(), 1);

    // Under direction 3 a pair whose caption is its id adds one key; the other addition
    // of the pair is tried all the same.
    const Dict both = make(27, 3, 1, u"x:x,y:x");
    EXPECT_EQ(both.at(u"x"), u"x");
    EXPECT_EQ(both.at(u"y"), u"x");
    EXPECT_EQ(both.count(), 3);
}

// A forgotten "," between two literal parts of a list joins two pairs into one entry whose
// id swallows the next caption: every entry of every built-in list is one caption and one
// id, without blanks.
TEST(PageFieldDictionary, BuiltInListsAreWellFormed) {
    auto check = [](FieldIdList list, int32_t code) {
        SCOPED_TRACE(code);
        if (list.pairs.empty()) return;
        size_t start = 0;
        while (start <= list.pairs.size()) {
            size_t end = list.pairs.find(u',', start);
            if (end == vb::StringView::npos) end = list.pairs.size();
            const vb::StringView entry = list.pairs.substr(start, end - start);
            start = end + 1;
            const size_t colon = entry.find(u':');
            ASSERT_NE(colon, vb::StringView::npos) << vb::toUtf8(entry);
            EXPECT_EQ(entry.find(u':', colon + 1), vb::StringView::npos) << vb::toUtf8(entry);
            EXPECT_GT(colon, 0u) << vb::toUtf8(entry);
            EXPECT_LT(colon + 1, entry.size()) << vb::toUtf8(entry);
            EXPECT_EQ(entry.find(u' '), vb::StringView::npos) << vb::toUtf8(entry);
        }
        EXPECT_EQ(list.formId.find(u' '), vb::StringView::npos);
    };
    int lists = 0;
    for (int32_t code = 0; code <= 60; ++code) {
        check(fieldIdList(code), code);
        lists += !fieldIdList(code).pairs.empty();
    }
    for (int32_t no = 11; no <= 18; ++no) {
        check(expressFieldIdList(no), no);
        lists += !expressFieldIdList(no).pairs.empty();
    }
    EXPECT_EQ(lists, 27 + 8);
}

}  // namespace
}  // namespace qm
