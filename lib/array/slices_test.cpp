/*
 * Checks mySlice函数 on vectors and tables: stretches with open, negative and out-of-range bounds,
 * row and column bands, blocks, the write-back of normalised bounds and of the result, and values
 * that give no slice. Tables come from tableOf, and rangeOf wraps one as a range to show that the
 * slice is cut from its values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Array;
using vb::Variant;
using vb::vec;

using Rows = std::vector<std::vector<Variant>>;

TEST(Slice, StretchesOfAVector) {
    const Variant abcde = vec({u"a", u"b", u"c", u"d", u"e"});
    struct Case {
        Variant r1, c1;
        std::vector<Variant> expected;
    };
    // Each case is the first index, the last index and the expected items: -2 and -1 become 3 and
    // 4, Empty and -5 both become 0, and 3..9 pads five Empty items past the upper bound 4.
    const Case cases[] = {
        {1, 3, {u"b", u"c", u"d"}},
        {u"", u"", {u"a", u"b", u"c", u"d", u"e"}},
        {u"", 1, {u"a", u"b"}},
        {-2, -1, {u"d", u"e"}},
        {Variant(), -5, {u"a"}},
        {3, 9, {u"d", u"e", Variant(), Variant(), Variant(), Variant(), Variant()}},
    };
    for (const Case& c : cases) {
        Variant data = abcde;
        Variant r = myArray().mySlice函数(data, Variant(c.r1), Variant(c.c1));
        EXPECT_EQ(itemsOf(r), c.expected) << c.r1 << ".." << c.c1;
        EXPECT_EQ(r.array().lbound(), 0);
    }
    Variant data = abcde;
    // A reversed stretch and a bound that reads as no number both give Empty.
    EXPECT_EQ(myArray().mySlice函数(data, 3, 1), Variant());
    EXPECT_EQ(myArray().mySlice函数(data, u"x", 1), Variant());

    // The normalised bounds reach the caller's variables.
    Variant r1 = -2, c1 = u"";
    Variant r2, c2;
    // Passed as variables, the bounds are normalised in place: -2 + 5 = 3, and the open last bound
    // becomes the upper bound 4.
    myArray().mySlice函数(data, r1, c1, r2, c2);
    EXPECT_EQ(r1, Variant(3));
    EXPECT_EQ(c1, Variant(4));
}

TEST(Slice, BandsAndBlocksOfATable) {
    // 4 rows by 3 columns, cell (r, c) = r * 10 + c.
    Rows rows;
    for (int r = 1; r <= 4; ++r) rows.push_back({r * 10 + 1, r * 10 + 2, r * 10 + 3});
    const Variant table = tableOf(rows);
    Variant data = table;

    EXPECT_EQ(rowsOf(myArray().mySlice函数(data, 2, u"", 3, u"", 1)),
              (Rows{{21, 22, 23}, {31, 32, 33}}));
    Variant oneRow = myArray().mySlice函数(data, 2, u"", 2, u"", 1);
    EXPECT_EQ(oneRow.array().dims(), 1);
    EXPECT_EQ(itemsOf(oneRow), (std::vector<Variant>{21, 22, 23}));
    // In a table -1 is the row before the last.
    EXPECT_EQ(rowsOf(myArray().mySlice函数(data, 1, u"", -1, u"", 1)).size(), 3u);
    EXPECT_EQ(rowsOf(myArray().mySlice函数(data, u"", 2, u"", u"", 2)),
              (Rows{{12, 13}, {22, 23}, {32, 33}, {42, 43}}));
    EXPECT_EQ(itemsOf(myArray().mySlice函数(data, u"", 3, u"", 3, 2)),
              (std::vector<Variant>{13, 23, 33, 43}));
    // A one-cell block stays a table counted from 1, unlike a band of one row.
    Variant block = myArray().mySlice函数(data, 2, 3, 2, 3, 3);
    EXPECT_EQ(rowsOf(block), (Rows{{23}}));
    EXPECT_EQ(block.array().lbound(1), 1);
    EXPECT_EQ(block.array().lbound(2), 1);
    EXPECT_EQ(myArray().mySlice函数(data, 3, u"", 2, u"", 1), Variant());
    // Mode 4 is none of the three modes the slice handles.
    EXPECT_EQ(myArray().mySlice函数(data, 1, 1, 1, 1, 4), Variant());
    // An open first row reads as row 1.
    EXPECT_EQ(rowsOf(myArray().mySlice函数(data, u"", u"", 2, u"", 1)).size(), 2u);
    // A range is cut from its values.
    Variant range = rangeOf(table);
    EXPECT_EQ(itemsOf(myArray().mySlice函数(range, u"", 1, u"", 1, 2)),
              (std::vector<Variant>{11, 21, 31, 41}));
}

TEST(Slice, WriteBackAndValuesThatAreNoArray) {
    Variant data = vec({u"a", u"b", u"c"});
    EXPECT_EQ(myArray().mySlice函数(data, 1, u"", u"", u"", 2, 2), Variant());
    EXPECT_EQ(itemsOf(data), (std::vector<Variant>{u"b", u"c"}));

    // Bounds 1..0 are reversed, so the Empty slice empties data: it stays an array but loses its
    // bounds.
    myArray().mySlice函数(data, 1, 0, u"", u"", 2, 2);
    ASSERT_TRUE(data.isArray());
    EXPECT_FALSE(data.array().isSized());

    Variant text = u"abc";
    EXPECT_EQ(myArray().mySlice函数(text, 0, 1), Variant());
    Variant unsized = Array();
    EXPECT_EQ(myArray().mySlice函数(unsized), Variant());
}

}  // namespace
}  // namespace qm
