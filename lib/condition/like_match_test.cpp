// Like and character-class tests.
#include <gtest/gtest.h>

#include "lib/condition/my_class_condition.h"
#include "runtime/testing/test_support.h"

namespace {

using qm::myClassCondition;
using vb::String;
using vb::Variant;

// Each row pairs a text with the digits of the types it passes: "" passes the every-tests 1, 3 and
// 5 vacuously, "a-1" fails 7 because of "-", and 龥 and 一 sit at the ends of the CJK range while
// U+9FA6 lies past it.
TEST(MyLike, FormatCodes) {
    const struct {
        const char16_t* text;
        int16_t code;
    } rows[] = {
        {u"", 135},      {u"123", 12},      {u"abc", 34},   {u"中文", 56},
        {u"中文123", 268}, {u"abc中文", 469},  {u"a1中", 246},  {u"a-1", 24},
        {u"-", 0},       {u"abc123", 247},  {u"Ａ１", 0},     {u"〇", 0},
        {u"龥一", 56},     {u"\u9FA6", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.text));
        EXPECT_EQ(myClassCondition().myLike_返回格式代码(r.text), r.code);
    }
}

// A space breaks mixed type 7, and types 10 and 0 fall outside every case.
TEST(MyLike, MixedCodesNeedBothClassesAndNothingElse) {
    auto& mc = myClassCondition();
    EXPECT_FALSE(mc.myLike_字符串(u"abc", 7));
    EXPECT_TRUE(mc.myLike_字符串(u"abc1", 7));
    EXPECT_FALSE(mc.myLike_字符串(u"ab c1", 7));
    EXPECT_TRUE(mc.myLike_字符串(u"1中", 8));
    EXPECT_TRUE(mc.myLike_字符串(u"中a", 9));
    EXPECT_FALSE(mc.myLike_字符串(u"x", 10));
    EXPECT_FALSE(mc.myLike_字符串(u"", 0));
}

// Flag 3 is neither mode, and an invalid pattern fails even against identical text.
TEST(MyLike, PatternsAndCase) {
    auto& mc = myClassCondition();
    EXPECT_FALSE(mc.myLike_字符串(u"abc", 15, u"A*", 1));
    EXPECT_TRUE(mc.myLike_字符串(u"abc", 15, u"A*", 2));
    EXPECT_FALSE(mc.myLike_字符串(u"abc", 15, u"A*", 3));
    EXPECT_FALSE(mc.myLike_字符串(u"[a", 15, u"[a", 1));
    EXPECT_FALSE(mc.myLike_字符串(u"a", 15, u"[a", 2));
    EXPECT_TRUE(mc.myLike_字符串(u"a1", 15, u"?#", 1));
    EXPECT_TRUE(mc.myLike_字符串(u"q", 15, u"[!a-c]", 1));
    // Upper-casing both sides: "[Z-a]" holds Z, [, \, ], ^, _, ` and a; "b" becomes "B".
    EXPECT_FALSE(mc.myLike_字符串(u"b", 15, u"[Z-a]", 2));
    // A pattern that would be exponential for a naive matcher ends at once.
    EXPECT_FALSE(mc.myLike_字符串(String(5000, u'a'), 15, u"*a*a*a*a*a*a*a*b", 1));
}

// Elements are read in linear order; in a table the single "x" cell is enough for type 4, and the
// number 42 converts to digit text for type 1.
TEST(MyLike, ArraysStopAtTheFirstPassingElement) {
    auto& mc = myClassCondition();
    EXPECT_TRUE(mc.myLike(vb::vec({Variant(u"1"), Variant(u"ab"), Variant(u"3")}), 3));
    EXPECT_FALSE(mc.myLike(vb::vec({Variant(u"1"), Variant(u"2")}), 3));
    EXPECT_FALSE(mc.myLike(Variant(vb::Array::vector({})), 3));
    // Elements without a text form do not pass; the walk goes on.
    EXPECT_TRUE(mc.myLike(vb::vec({Variant(vb::null), vb::anArray(), Variant::nothing(),
                                   Variant(u"中")}),
                          6));
    EXPECT_FALSE(mc.myLike(Variant(vb::null), 3));
    vb::Variant table(vb::Array::table(2, 2));
    table.arrayMut().set(2, 1, Variant(u"x"));
    EXPECT_TRUE(mc.myLike(table, 4));
    EXPECT_TRUE(mc.myLike(Variant(int32_t(42)), 1));
}

}  // namespace
