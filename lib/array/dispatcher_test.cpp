/*
 * Tests for the list dispatcher, calling it through a helper that asks for the result by value and
 * returns its items. The first test covers insert, remove, reverse, sort, join and move, including
 * positions outside the list. The second covers code 9's comparison, code 6's List object, Empty
 * input, delivery by reference and range inputs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/list.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::tableOf;
using vb::Array;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;

Items run(Variant list, int16_t code, int32_t index = 0, Variant element = Variant::missing(),
          int32_t offset = 0) {
    return itemsOf(myArray().myArray_综合函数(list, code, index, element, 1, offset));
}

TEST(ListOperations, InsertRemoveReverseSortConcatAndMove) {
    const Variant abc = vec({u"a", u"b", u"c"});
    const Variant abcd = vec({u"a", u"b", u"c", u"d"});
    // An empty array counts as no storage, so the insert gives just the element.
    EXPECT_EQ(run(Variant(Array()), 1, 0, u"x"), (Items{u"x"}));
    EXPECT_EQ(run(vec({u"a"}), 1, -1, u"x"), (Items{u"a", u"x"}));
    EXPECT_EQ(run(vec({u"a"}), 1, 1, u"x"), (Items{u"x", u"a"}));
    EXPECT_EQ(run(abc, 1, 1, u"x"), (Items{u"a", u"x", u"b", u"c"}));
    EXPECT_EQ(run(abc, 1, 3, u"x"), (Items{u"a", u"b", u"c", u"x"}));
    EXPECT_EQ(run(abc, 1, -1, u"x"), (Items{u"a", u"b", u"c", u"x"}));
    EXPECT_EQ(run(abc, 2, 1), (Items{u"a", u"c"}));
    EXPECT_EQ(run(abc, 2, -1), (Items{u"a", u"b"}));
    Variant one = vec({u"a"});
    // Removing the only element gives Empty rather than an empty list.
    EXPECT_EQ(myArray().myArray_综合函数(one, 2, 0), Variant());
    EXPECT_EQ(run(abc, 3), (Items{u"c", u"b", u"a"}));
    EXPECT_EQ(run(vec({u"b", u"c", u"a"}), 4), (Items{u"a", u"b", u"c"}));
    EXPECT_EQ(run(vec({u"b", u"c", u"a"}), 5), (Items{u"c", u"b", u"a"}));
    EXPECT_EQ(run(vec({10, 9}), 8, 0, 100), (Items{u"10", u"100", u"9"}));
    EXPECT_EQ(run(vec({u"a", u"b"}), 7, 0, vec({u"c", u"d"})), (Items{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(run(Variant(Array()), 7, 0, vec({u"c", u"d"})), (Items{u"c", u"d"}));
    EXPECT_EQ(run(abcd, 13, 3, Variant::missing(), -2), (Items{u"a", u"d", u"b", u"c"}));
    EXPECT_EQ(run(abcd, 13, 0, Variant::missing(), 2), (Items{u"b", u"c", u"a", u"d"}));
    EXPECT_EQ(run(abcd, 13, 1, Variant::missing(), 10), (Items{u"a", u"c", u"d", u"b"}));
    EXPECT_EQ(run(abcd, 13, 3, Variant::missing(), 1), (Items{u"a", u"b", u"c", u"d"}));
    // The moved number comes back as text while the others keep their type.
    EXPECT_EQ(run(vec({1, 2, 3}), 13, 0, Variant::missing(), 1), (Items{2, Variant(u"1"), 3}));

    // Positions outside the list leave it unchanged.
    EXPECT_EQ(run(abc, 1, 7, u"x"), itemsOf(abc));
    // Only -1 means the end; -2 is out of range.
    EXPECT_EQ(run(abc, 1, -2, u"x"), itemsOf(abc));
    EXPECT_EQ(run(abc, 2, 5), itemsOf(abc));
    EXPECT_EQ(run(abc, 2, -3), itemsOf(abc));
    EXPECT_EQ(run(abc, 13, 9, Variant::missing(), 1), itemsOf(abc));
}

TEST(ListOperations, CompareDistinctDeliveryAndRanges) {
    Variant ab = vec({u"a", u"b"});
    EXPECT_EQ(myArray().myArray_综合函数(ab, 9, 0, vec({u"a", u"b"})), Variant(true));
    // The comparison is case-sensitive here: "B" differs from "b".
    EXPECT_EQ(myArray().myArray_综合函数(ab, 9, 0, vec({u"a", u"B"})), Variant(false));
    EXPECT_EQ(myArray().myArray_综合函数(ab, 9, 0, vec({u"a", u"b", u"c"})), Variant(false));
    Variant fromOne = Array::vector({u"a", u"b"}, 1);
    // Lists starting at 1 compare false, because position 0 cannot be read.
    EXPECT_EQ(myArray().myArray_综合函数(fromOne, 9, 0, Array::vector({u"a", u"b"}, 1)), Variant(false));
    // Even with delivery 2, code 9 returns its answer and leaves argS unchanged.
    EXPECT_EQ(myArray().myArray_综合函数(ab, 9, 0, vec({u"a", u"b"}), 2), Variant(true));
    EXPECT_EQ(ab, vec({u"a", u"b"}));

    Variant letters = vec({u"A", u"b", u"a", u"B", u"c"});
    Variant distinct = myArray().myArray_综合函数(letters, 6);
    ASSERT_TRUE(distinct.isObject());
    EXPECT_EQ(TypeName(distinct), u"List");
    auto* list = dynamic_cast<vb::List*>(distinct.objectPtr());
    ASSERT_NE(list, nullptr);
    // These items show each value kept once, ignoring case, with the first spelling kept in
    // first-seen order.
    EXPECT_EQ(itemsOf(Variant(list->values())), (Items{u"A", u"b", u"c"}));

    Variant empty;
    for (int16_t code : {1, 3, 6, 9}) EXPECT_EQ(myArray().myArray_综合函数(empty, code), Variant());
    Variant data = vec({u"a"});
    // An unknown code delivered by reference stores Empty into the argument.
    EXPECT_EQ(myArray().myArray_综合函数(data, 11, 0, Variant::missing(), 2), Variant());
    EXPECT_EQ(data, Variant());
    data = vec({u"b", u"a"});
    myArray().myArray_综合函数(data, 4, 0, Variant::missing(), 2);
    EXPECT_EQ(itemsOf(data), (Items{u"a", u"b"}));

    // A range input is read as its one-dimensional list; reversing gives the rows' first values in
    // reverse order.
    Variant range = rangeOf(tableOf({{u"x", 1}, {u"y", 2}}));
    EXPECT_EQ(run(range, 3), (Items{u"y", u"x"}));
    Variant variable = rangeOf(tableOf({{u"x", 1}, {u"y", 2}}));
    myArray().myArray_综合函数(variable, 3);
    EXPECT_TRUE(variable.isArray());
}

}  // namespace
}  // namespace qm
