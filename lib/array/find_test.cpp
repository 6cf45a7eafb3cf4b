/*
 * Tests the offset find through a helper that unpacks its four-element result: values, joined
 * values, indexes and joined indexes. The cases cover vectors and tables, first, last and all
 * hits, row and column offsets, targets outside the data, no hit, the pass-all condition, and a
 * range argument being replaced by its values.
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
using testing::tableOf;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;

struct Found {
    Items values;
    Variant valueText;
    Items indexes;
    Variant indexText;
};

// The default separator matches the joined texts expected below.
Found find(Variant data, Variant condition, int16_t row, int16_t col, int16_t No, int16_t No2,
           vb::String separator = u"|^|") {
    Variant r = myArray().myFind函数_Array_Offset(data, condition, row, col, No, No2, separator);
    return {itemsOf(r.array().get(1)), r.array().get(2), itemsOf(r.array().get(3)), r.array().get(4)};
}

TEST(Find, FirstLastAndAllHitsWithOffsets) {
    const Variant abcb = vec({u"a", u"b", u"c", u"b"});
    Found f = find(abcb, u"b", 0, 0, 1, 1);
    EXPECT_EQ(f.values, (Items{u"b"}));
    EXPECT_EQ(f.valueText, Variant(u"b"));
    EXPECT_EQ(f.indexes, (Items{u"1"}));
    EXPECT_EQ(f.indexText, Variant(u"1"));
    EXPECT_EQ(find(abcb, u"b", 0, 0, 1, 3).indexText, Variant(u"3"));
    f = find(abcb, u"b", 0, 0, 1, 2);
    EXPECT_EQ(f.values, (Items{u"b", u"b"}));
    EXPECT_EQ(f.valueText, Variant(u"b|^|b"));
    EXPECT_EQ(f.indexText, Variant(u"1|^|3"));
    EXPECT_EQ(find(abcb, u"b", 0, 0, 1, 2, u";").indexText, Variant(u"1;3"));
    // Hit "b" at 1 plus row offset 1 gives target 2, which holds "c".
    f = find(abcb, u"b", 1, 0, 1, 1);
    EXPECT_EQ(f.valueText, Variant(u"c"));
    EXPECT_EQ(f.indexText, Variant(u"2"));
    // An offset outside the data: the index text, and the empty value text (not the
    // previous hit's value).
    f = find(abcb, u"b", 1, 0, 1, 2);
    EXPECT_EQ(f.values, (Items{u"c", u""}));
    EXPECT_EQ(f.indexes, (Items{u"2", u"4"}));

    // No hit.
    f = find(abcb, u"z", 0, 0, 1, 1);
    EXPECT_EQ(f.values, (Items{u""}));
    EXPECT_EQ(f.valueText, Variant(u""));
    EXPECT_EQ(f.indexes, (Items{u""}));
    f = find(abcb, u"z", 0, 0, 1, 2);
    EXPECT_EQ(f.valueText, Variant());
    EXPECT_TRUE(f.values.empty());
    EXPECT_EQ(find(abcb, u"b", 0, 0, 1, 4).valueText, Variant());

    // An element without a text form is no hit, even for a condition the empty text passes.
    EXPECT_EQ(find(vec({vb::null, u"x"}), u"", 0, 0, 2, 1).indexText, Variant(u"1"));
}

TEST(Find, TablesByRowAndColumn) {
    const Variant table = tableOf({{u"a", u"-", 1}, {u"x", u"-", 42}, {u"b", u"-", 3}});
    // Hit "x" at row 2, column 1, plus column offset 2 gives cell 2,3, which holds 42.
    Found f = find(table, u"x", 0, 2, 1, 1);
    EXPECT_EQ(f.valueText, Variant(u"42"));
    EXPECT_EQ(f.indexText, Variant(u"2,3"));
    // Condition 16 passes every cell; hits come row by row, left to right.
    f = find(tableOf({{1, 2}, {3, 4}}), u"", 0, 0, 16, 2);
    EXPECT_EQ(f.indexes, (Items{u"1,1", u"1,2", u"2,1", u"2,2"}));
    EXPECT_EQ(f.values, (Items{u"1", u"2", u"3", u"4"}));
    // Walking backwards, row 3 is scanned first and its "-" is in column 2.
    EXPECT_EQ(find(table, u"-", 0, 0, 1, 3).indexText, Variant(u"3,2"));

    Variant range = rangeOf(table);
    // Passing a range replaces it with its values, even though the result is discarded.
    myArray().myFind函数_Array_Offset(range, u"x");
    EXPECT_EQ(range, table);
}

}  // namespace
}  // namespace qm
