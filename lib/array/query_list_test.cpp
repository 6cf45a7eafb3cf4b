// The query-list parser.
#include <gtest/gtest.h>

#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"
#include "runtime/text.h"

namespace {

using vb::String;
using vb::Variant;

// Joins the elements with "|" and checks that the result starts at index 0; the joined form shows
// where the items were cut.
String joined(const Variant& v) {
    String out;
    const vb::Array& a = v.array();
    EXPECT_EQ(a.lbound(), 0);
    for (size_t k = 0; k < a.size(); ++k) {
        if (k > 0) out += u"|";
        out += vb::TextOf(a.getLinear(k));
    }
    return out;
}

TEST(QueryList, RangesAndItems) {
    const struct {
        const char16_t* in;
        int16_t mode;
        const char16_t* out;
    } rows[] = {
        {u"3-5", 1, u"3|4|5"},
        {u"1012-15", 1, u"1012|13|14|15"},
        {u"001-003", 1, u"001|002|003"},
        {u"8-12", 1, u"8|9|10|11|12"},
        {u"5-3", 1, u"5"},
        {u"a,2 - 4,x", 1, u"a|2|3|4|x"},
        {u"A-B,5-,-5", 1, u"A-B|5-|-5"},
        {u"2024-01-31", 1, u"2024"},
        {u"1-99999999", 1, u"1-99999999"},
        {u"a|b", 1, u"a|b"},
        {u"abc", 1, u"abc"},
        {u"", 1, u""},
        {u"1001,2,3", 2, u"1001|1002|1003"},
        {u"1001,2,3", 3, u"1001|2001|3001"},
    };
    auto& ma = qm::myArray();
    // Items whose "-" is not a numeric range, or whose range is longer than 100,000 numbers, come
    // back as literal items.
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.in));
        EXPECT_EQ(joined(ma.get_Array_解析待查询数据(Variant(r.in), r.mode)), r.out);
    }
}

TEST(QueryList, ArraysOfTerms) {
    auto& ma = qm::myArray();
    // The range in the second element makes the whole array be rejoined and split: x, 1, 2, 3.
    EXPECT_EQ(joined(ma.get_Array_解析待查询数据(vb::vec({Variant(u"x"), Variant(u"1-3")}), 1)),
              u"x|1|2|3");
    // Without a range the elements come back as they are.
    const Variant same = ma.get_Array_解析待查询数据(vb::vec({Variant(int32_t(7)), Variant(u"a,b")}), 1);
    EXPECT_EQ(same.array().get(0), Variant(int32_t(7)));
    EXPECT_EQ(same.array().get(1), Variant(u"a,b"));
    // Elements without a text form neither fail nor expand.
    const Variant odd = ma.get_Array_解析待查询数据(vb::vec({Variant(vb::null), vb::anArray()}), 1);
    EXPECT_EQ(odd.array().size(), 2u);
    Variant table(vb::Array::table(2, 2));
    table.arrayMut().set(1, 1, Variant(u"p"));
    table.arrayMut().set(2, 1, Variant(u"q"));
    table.arrayMut().set(1, 2, Variant(u"z"));
    // Only column 1 is read, so z in column 2 is dropped.
    EXPECT_EQ(joined(ma.get_Array_解析待查询数据(table, 1)), u"p|q");
}

}  // namespace
