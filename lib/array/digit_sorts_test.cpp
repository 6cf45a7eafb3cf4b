#include <gtest/gtest.h>

#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;

TEST(DigitSort, ListOrdersByTheDigits) {
    const Variant files = vec({u"a20241231.xls", u"b20231105.xls", u"c20240101.xls"});
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(files, u"8", 3)),
              (Items{u"b20231105.xls", u"c20240101.xls", u"a20241231.xls"}));
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(files, u"8", 4)),
              (Items{u"a20241231.xls", u"c20240101.xls", u"b20231105.xls"}));
    EXPECT_EQ(myArray().mySort_提取数字排序1D(files, u"8", 1), Variant(u"a20241231.xls"));
    EXPECT_EQ(myArray().mySort_提取数字排序1D(files, u"8", 2), Variant(u"b20231105.xls"));
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(files, u"8", 5, 1)), (Items{2.0, 3.0, 1.0}));
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(files, u"8", 6, 1)), (Items{1.0, 3.0, 2.0}));

    // Without a run: zeros of the width, first.
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"x20240101", u"readme.txt"}), u"8", 3)),
              (Items{u"readme.txt", u"x20240101"}));
    // Runs of different widths compare as texts.
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"x9", u"x10"}), u"", 3)),
              (Items{u"x10", u"x9"}));
    // A longer run gives its first eight digits.
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"b123456789012", u"a12345679"}), u"8", 3)),
              (Items{u"b123456789012", u"a12345679"}));
    // Equal digits and texts: positions ascending, descending reversed.
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"a1", u"a1"}), u"", 5)), (Items{0.0, 1.0}));
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"a1", u"a1"}), u"", 6)), (Items{1.0, 0.0}));
    // An empty width on a text without digits: its digit part is empty, it sorts first and
    // keeps its value and position.
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"b2", u"none"}), u"", 3)),
              (Items{u"none", u"b2"}));
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序1D(vec({u"b2", u"none"}), u"", 5)), (Items{1.0, 0.0}));
    for (int32_t code : {0, 7}) EXPECT_EQ(myArray().mySort_提取数字排序1D(files, u"8", code), Variant());
}

TEST(DigitSort, TableRowsByAColumn) {
    const Variant table = tableOf({{u"pkg20230101.zip", 1}, {u"pkg20240505.zip", 2}, {u"pkg20231212.zip", 3}});
    Variant r = myArray().mySort_提取数字排序2D(table, u"8", 1, 2);
    EXPECT_EQ(rowsOf(r).front(), (Items{u"pkg20240505.zip", 2}));
    EXPECT_EQ(r.array().lbound(1), 1);
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序2D(table, u"8", 1, 4)), (Items{2.0, 3.0, 1.0}));
    EXPECT_EQ(itemsOf(myArray().mySort_提取数字排序2D(table, u"2,", 1, 3)), (Items{1.0, 3.0, 2.0}));
    EXPECT_EQ(myArray().mySort_提取数字排序2D(table, u"8", 1, 5), Variant());
}

}  // namespace
}  // namespace qm
