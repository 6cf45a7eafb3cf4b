/*
 * Tests the merging of a table's rows or columns and the splitting of text into chunks or item
 * groups, both through the process-wide myArray(). Each check compares a whole result against a
 * literal built with vec() or the local strings() helper. When the result is meant to be
 * unallocated or Empty, the check reads its shape code with kind() instead of comparing values.
 * The 3 × 3 fixture holds row × 10 + column in each cell, so every merged text shows which cells
 * it came from.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

Variant strings(std::vector<vb::String> s) { return Variant(Array::strings(std::move(s))); }
// An unallocated result has no elements to compare, so its shape code -1 stands for it.
int16_t kind(const Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

Variant t3x3() { return table({{11, 12, 13}, {21, 22, 23}, {31, 32, 33}}); }

TEST(Merge, RowsAndColumns) {
    // Mode 2 joins the listed columns within each row: row 1 gives cells 11 and 13, so "11,13".
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(t3x3(), vec({1, 3}), 2, u","),
              vec({u"11,13", u"21,23", u"31,33"}));
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(t3x3(), vec({2, 3}), 1, u","),
              vec({u"21,31", u"22,32", u"23,33"}));
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(t3x3(), vec({2, 3}), 3, u","),
              vec({vec({21, 31}), vec({22, 32}), vec({23, 33})}));
    // With the index list missing, every column is merged, joined by the default "|^|".
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(t3x3(), Variant::missing(), 2),
              vec({u"11|^|12|^|13", u"21|^|22|^|23", u"31|^|32|^|33"}));
    // The default mode 0 is no mode, so the result is unallocated.
    EXPECT_EQ(kind(myArray().get_取得一维数组_合并多行列(t3x3())), -1) << "no mode given";
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(rangeOf(t3x3()), Variant(2), 4),
              vec({vec({12}), vec({22}), vec({32})}))
        << "a range's values, a single number as the index list";
}

TEST(Merge, UnreadableCellsAreEmptyNotStale) {
    // Column 3 does not exist for the second table; an index that is no number reads nothing.
    const Variant t = table({{u"a", u"b"}, {u"c", u"d"}});
    // Column 3 is missing here, so each row ends with the separator and an empty text.
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(t, vec({1, 3}), 2, u","), vec({u"a,", u"c,"}));
    EXPECT_EQ(myArray().get_取得一维数组_合并多行列(t, vec({u"x", 2}), 4, u","),
              vec({vec({Variant(), u"b"}), vec({Variant(), u"d"})}));
}

// One table-driven split call: the fields follow the method's arguments in order, and `what` names
// the failing case.
struct SplitCase {
    const char* what;
    Variant data;
    int16_t num, mode;
    vb::String sep;
    int16_t keepShort;
    Variant expected;
};

TEST(Split, Table) {
    const vb::String alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    std::vector<vb::String> letters;
    for (char16_t c : alphabet) letters.emplace_back(1, c);
    const SplitCase cases[] = {
        {"by 3", Variant(u"abcdefg"), 3, 1, u",", 1, strings({u"abc", u"def", u"g"})},
        {"short last dropped", Variant(u"abcdefg"), 3, 1, u",", 2, strings({u"abc", u"def"})},
        {"full last kept", Variant(u"abcdef"), 3, 1, u",", 2, strings({u"abc", u"def"})},
        {"the Base64 alphabet", Variant(alphabet), 1, 1, u",", 1, strings(letters)},
        {"shorter than one chunk", Variant(u"ab"), 3, 1, u",", 2, strings({})},
        {"array joined first", vec({u"ab", u"cd"}), 3, 1, u",", 1, strings({u"abc", u"d"})},
        {"items by 2", Variant(u"a,b,c,d,e"), 2, 2, u",", 1, strings({u"a,b", u"c,d", u"e"})},
        {"items by 1", Variant(u"a,b,c,d,e"), 1, 2, u",", 1, strings({u"a", u"b", u"c", u"d", u"e"})},
        {"items by 0", Variant(u"a,b,c,d,e"), 0, 2, u",", 1, strings({u"a,b,c,d,e"})},
        {"array items by 2", vec({u"x", u"y", u"z"}), 2, 2, u"-", 1, strings({u"x-y", u"z"})},
        {"array items by 1", vec({u"x", u"y"}), 1, 2, u"-", 1, vec({u"x", u"y"})},
        {"no such mode", Variant(u"abc"), 1, 3, u",", 1, Variant()},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(myArray().get_取得一维数组_分割字符串(c.data, c.num, c.mode, c.sep, c.keepShort), c.expected);
    }
    EXPECT_EQ(kind(myArray().get_取得一维数组_分割字符串(Variant(u"abc"), 0, 1)), -1);
    EXPECT_EQ(kind(myArray().get_取得一维数组_分割字符串(Variant(u""), 2, 1)), -1);
    EXPECT_EQ(kind(myArray().get_取得一维数组_分割字符串(Variant(u""), 2, 2)), -1);
    // Large counts in integer arithmetic: 32,767 characters by 2 give 16,384 chunks.
    const Variant big = myArray().get_取得一维数组_分割字符串(Variant(vb::String(32767, u'x')), 2, 1);
    // 32,767 characters by 2 make 16,383 full chunks plus one short chunk, so the upper bound from
    // 0 is 16,383 and the last element is a single "x".
    EXPECT_EQ(big.array().ubound(), 16383);
    EXPECT_EQ(big.array().get(16383), Variant(u"x"));
}

}  // namespace
}  // namespace qm
