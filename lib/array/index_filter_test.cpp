#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/table_builders.h"
#include "runtime/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;
using Rows = std::vector<std::vector<Variant>>;

const Variant& tableD() {
    static const Variant d = tableOf({{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}});
    return d;
}

Variant select(Variant data, Variant index, int16_t direction = 1, int16_t shift = 0) {
    return myArray().get_Array_index过滤(data, index, direction, shift, 1);
}

TEST(IndexFilter, TheEdgeTable) {
    const Variant listL = vec({u"p", u"q", u"r"});
    EXPECT_EQ(rowsOf(select(tableD(), vec({3, 1}))), (Rows{{u"e", u"f"}, {u"a", u"b"}}));
    EXPECT_EQ(rowsOf(select(tableD(), vec({u"B"}), 2)), (Rows{{u"b"}, {u"d"}, {u"f"}}));
    EXPECT_EQ(rowsOf(select(tableD(), vec({2, 2}))), (Rows{{u"c", u"d"}, {u"c", u"d"}}));
    EXPECT_EQ(rowsOf(select(tableD(), vec({5}))), (Rows{{Variant(), Variant()}}));
    EXPECT_EQ(itemsOf(select(listL, vec({2, 0}), 2)), (Items{u"r", u"p"}));
    EXPECT_EQ(itemsOf(select(listL, vec({3, 1}), 1, -1)), (Items{u"r", u"p"}));
    EXPECT_EQ(rowsOf(select(tableD(), vec({Variant(vec({1, 2}))}), 2)),
              (Rows{{Variant(vec({u"a", u"b"}))}, {Variant(vec({u"c", u"d"}))}, {Variant(vec({u"e", u"f"}))}}));
    EXPECT_EQ(rowsOf(select(tableD(), vec({Variant(vec({1, 3}))}), 1)),
              (Rows{{Variant(vec({u"a", u"e"})), Variant(vec({u"b", u"f"}))}}));
    Variant none = select(tableD(), vec({1}), 3);
    ASSERT_TRUE(none.isArray());
    EXPECT_EQ(none.array().ubound(), -1);
    EXPECT_EQ(select(tableD(), Variant()), Variant());
    EXPECT_EQ(rowsOf(select(tableD(), vec({u"A", u"B"}), 2)), rowsOf(tableD()));

    Variant data = tableD();
    EXPECT_EQ(myArray().get_Array_index过滤(data, vec({1}), 1, 0, 2), Variant());
    EXPECT_EQ(rowsOf(data), (Rows{{u"a", u"b"}}));

    // A single number is a one-entry list, and the caller's variable holds it so.
    Variant index = 2;
    EXPECT_EQ(itemsOf(myArray().get_Array_index过滤(*std::make_unique<Variant>(listL), index)),
              (Items{u"r"}));
    EXPECT_EQ(index, vec({2}));
}

TEST(IndexFilter, VectorsOfRows) {
    const Variant rows = vec({Variant(vec({u"a", u"b"})), Variant(vec({u"c", u"d"}))});
    EXPECT_EQ(itemsOf(select(rows, vec({1, 0}))), (Items{Variant(vec({u"c", u"d"})), Variant(vec({u"a", u"b"}))}));
    EXPECT_EQ(itemsOf(select(rows, vec({1}), 2)), (Items{Variant(vec({u"b"})), Variant(vec({u"d"}))}));
}

}  // namespace
}  // namespace qm
