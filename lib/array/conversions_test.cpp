/*
 * Tests two element-converting methods of MyArray. get_一维数组_转换元素数据类型 reads one row or column and
 * converts it by a numeric type code; with code 13 it sums a stretch instead. get_数据类型转换_数组元素
 * converts a whole array, or chosen table columns, by a code. Inputs are built with vec, tableOf
 * and rangeOf, and results are flattened with itemsOf or rowsOf for comparison. Most tests run a
 * table of cases whose label is printed on failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Array;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;
using Rows = std::vector<std::vector<Variant>>;

// True for an array that has no bounds, which some inputs produce instead of a list of Empty
// places.
bool unsized(const Variant& v) { return v.isArray() && !v.array().isSized(); }

// ---- one vector, converted ----

TEST(VectorConversion, CodesOnElements) {
    struct Case {
        const char* what;
        Variant data;
        int16_t code;
        Items expected;
    };
    // Code 4 shows the rounding: 2.5 gives 2 and 3.5 gives 4, while 40000 lies outside the Integer
    // range and becomes Empty. Code 10 also turns 256 and -1 into Empty.
    const Case cases[] = {
        {"a single value as text", 7, 3, {u"7"}},
        {"Integer rounds half to even, overflow is Empty", vec({2.5, 3.5, 40000}), 4,
         {Variant(int16_t(2)), Variant(int16_t(4)), Variant()}},
        {"leading numbers", vec({u"12 34x", u"abc", u"&H1F", u"1,234"}), 2, {1234.0, 0.0, 31.0, 1.0}},
        {"no text form fails", vec({vb::null, u"1"}), 2, {Variant(), 1.0}},
        {"Long", vec({u"12", u"1,234", u"x", true}), 5, {12, 1234, Variant(), -1}},
        {"Boolean", vec({u"True", 0, u"x"}), 9, {true, false, Variant()}},
        {"Byte", vec({255, 256, -1}), 10, {Variant(uint8_t(255)), Variant(), Variant()}},
        {"Currency keeps four decimals", vec({1.23456}), 11,
         {Variant(vb::Currency::fromScaled(12346))}},
        {"Date", vec({u"2024-01-05", 1}), 8, {Variant(vb::Date{45296}), Variant(vb::Date{1})}},
        {"variant copies arrays too", vec({Variant(vec({1})), u"a"}), 1, {Variant(vec({1})), u"a"}},
        {"code 0: Empty places", vec({1, 2}), 0, {Variant(), Variant()}},
        {"code 14: Empty places", vec({1, 2}), 14, {Variant(), Variant()}},
    };
    for (const Case& c : cases) {
        // The arguments are data, row, column, direction and code; direction 2 reads down the
        // given column.
        Variant r = myArray().get_一维数组_转换元素数据类型(c.data, 1, 1, 2, c.code);
        EXPECT_EQ(itemsOf(r), c.expected) << c.what;
        if (r.isArray() && r.array().isSized()) {
            // A sized result always starts at 0, whatever base the input had.
            EXPECT_EQ(r.array().lbound(), 0) << c.what;
        }
    }
}

TEST(VectorConversion, RowsColumnsAndShapes) {
    const Variant table = tableOf({{1, u"2"}, {3, u"4"}, {5, u"x"}});
    // Column 2 holds "2", "4" and "x". Code 5 turns them into 2, 4 and Empty.
    EXPECT_EQ(itemsOf(myArray().get_一维数组_转换元素数据类型(table, 1, 2, 2, 5)), (Items{2, 4, Variant()}));
    // Direction 1 reads across the given row, here row 2.
    EXPECT_EQ(itemsOf(myArray().get_一维数组_转换元素数据类型(table, 2, 1, 1, 3)), (Items{u"3", u"4"}));
    EXPECT_EQ(itemsOf(myArray().get_一维数组_转换元素数据类型(rangeOf(table), 3, 1, 1, 1)), (Items{5, u"x"}));
    // A row or column outside: n Empty places.
    EXPECT_EQ(itemsOf(myArray().get_一维数组_转换元素数据类型(table, 9, 1, 1, 3)), (Items{Variant(), Variant()}));
    // Directions other than 1 and 2 give an unsized array rather than Empty places.
    for (int16_t direction : {0, 3})
        EXPECT_TRUE(unsized(myArray().get_一维数组_转换元素数据类型(table, 1, 1, direction, 3)));
    EXPECT_TRUE(unsized(myArray().get_一维数组_转换元素数据类型(rangeOf(Variant(7)), 1, 1, 2, 3)));
    // Three dimensions: every access fails.
    Array cube(vb::vbVariant, {vb::Bound{1, 2}, vb::Bound{1, 2}, vb::Bound{1, 2}});
    // Each of the two places along the direction fails to read, so each becomes Empty.
    EXPECT_EQ(itemsOf(myArray().get_一维数组_转换元素数据类型(Variant(cube), 1, 1, 2, 3)),
              (Items{Variant(), Variant()}));
    // The value given stays as it was.
    EXPECT_EQ(table, tableOf({{1, u"2"}, {3, u"4"}, {5, u"x"}}));
}

TEST(VectorConversion, SumsOfStretches) {
    const Variant tens = vec({10, 20, 30, 40});
    struct Case {
        int16_t start;
        Variant end;
        Variant expected;
    };
    // Start is counted from 0 and end is exclusive. A negative value counts from the back, and an
    // end of 0, "" or Empty runs to the last element. So (1, 3) sums 20 + 30 = 50, (-2, 0) sums 30
    // + 40 = 70, and (3, 2) covers nothing and gives Empty.
    const Case cases[] = {
        {0, u"", Variant(100)}, {1, 3, Variant(50)}, {-2, 0, Variant(70)},
        {0, -1, Variant(60)},   {3, 2, Variant()},   {0, Variant(), Variant(100)},
        {1, u"3", Variant(50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(myArray().get_一维数组_转换元素数据类型(tens, 1, 1, 2, 13, c.start, c.end), c.expected)
            << c.start << ".." << c.end;
    // Texts that read as numbers add, while "x" and Empty add nothing: 1 + 2 gives the Double 3.
    EXPECT_EQ(myArray().get_一维数组_转换元素数据类型(vec({1, u"2", u"x", Variant()}), 1, 1, 2, 13),
              Variant(3.0));
    const Variant column = tableOf({{10}, {20}, {30}, {40}});
    // A one-column table sums like a vector: 20 + 30.
    EXPECT_EQ(myArray().get_一维数组_转换元素数据类型(column, 1, 1, 2, 13, 1, 3), Variant(50));
    // One Null among the elements makes the whole sum Null.
    EXPECT_EQ(myArray().get_一维数组_转换元素数据类型(vec({1, vb::null, 2}), 1, 1, 2, 13), Variant(vb::null));
    // Integer sums that overflow widen.
    EXPECT_EQ(myArray().get_一维数组_转换元素数据类型(
                  vec({Variant(int16_t(30000)), Variant(int16_t(30000))}), 1, 1, 2, 13),
              Variant(60000));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// ---- whole arrays, in place ----

Items convertedVector(Variant data, int16_t code) {
    // The third and fourth arguments are left out, so every column is converted and the result is
    // returned.
    return itemsOf(myArray().get_数据类型转换_数组元素(data, code));
}

TEST(ArrayConversion, VectorCodes) {
    const vb::Date march15{45000};  // 2023-03-15
    struct Case {
        const char* what;
        Variant data;
        int16_t code;
        Items expected;
    };
    // Elements that do not convert mostly stay as they were. Code 21 is the exception: "abc"
    // stays, but True and Empty become 0. Codes 81 to 84 write dates as text in different layouts.
    const Case cases[] = {
        {"numeric elements only", vec({u"12", u"1,234", u"abc", true, Variant()}), 21,
         {12.0, 1.0, u"abc", 0.0, 0.0}},
        {"leading numbers keep what has no text", vec({u"12x", vb::null}), 2, {12.0, vb::null}},
        {"Integer keeps what does not convert", vec({2.5, u"abc", 40000}), 4,
         {Variant(int16_t(2)), u"abc", 40000}},
        {"date and time when the text has a colon",
         vec({u"2023-03-15 08:05:09", u"2023/3/15", 20230315}), 13,
         {u"2023-03-15 08:05:09", u"2023-03-15", u"2023-03-15"}},
        {"eight digits that are no date", vec({u"20231345"}), 81, {u"2023/13/45"}},
        {"empty and Null become the empty text", vec({Variant(), vb::null, u""}), 81, {u"", u"", u""}},
        {"code 8 on an empty cell", vec({Variant()}), 8, {u""}},
        {"slashes", vec({Variant(march15)}), 82, {u"2023/03/15"}},
        {"Chinese", vec({Variant(march15)}), 83, {u"2023年03月15日"}},
        {"digits", vec({Variant(march15)}), 84, {u"20230315"}},
        {"date value", vec({u"2023-03-15"}), 8, {Variant(march15)}},
        {"capitals", vec({12, u"ab", vb::null}), 18, {u"12", u"AB", vb::null}},
        {"small letters", vec({u"AbC"}), 19, {u"abc"}},
        {"code 20 leaves the elements", vec({u"abc"}), 20, {u"abc"}},
        {"code 1 leaves the elements", vec({u"abc", 1}), 1, {u"abc", 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(convertedVector(c.data, c.code), c.expected) << c.what;

    // Code 3 makes a String() with the same bounds.
    Variant r = myArray().get_数据类型转换_数组元素(
        *std::make_unique<Variant>(Array::vector({1, vb::null, 2.5}, 1)), 3);
    // Code 3 gives a typed String array that keeps the lower bound 1 and turns Null into the empty
    // text.
    EXPECT_EQ(TypeName(r), u"String()");
    EXPECT_EQ(r.array().lbound(), 1);
    EXPECT_EQ(itemsOf(r), (Items{u"1", u"", u"2.5"}));
    Variant seven = 7;
    // A single value comes back as a one-element list.
    EXPECT_EQ(itemsOf(myArray().get_数据类型转换_数组元素(seven, 3)), (Items{u"7"}));
}

TEST(ArrayConversion, TablesColumnsAndDelivery) {
    const Variant table = tableOf({{u"1", u"abc", u"3"}, {40000, 2.5, u"x"}});
    Variant data = table;
    // The third argument picks the columns: 0 picks all of them, a list picks several, and a text
    // picks one.
    EXPECT_EQ(rowsOf(myArray().get_数据类型转换_数组元素(data, 4, 0)),
              (Rows{{Variant(int16_t(1)), u"abc", Variant(int16_t(3))},
                    {40000, Variant(int16_t(2)), u"x"}}));
    // Returning the result leaves the caller's variable untouched.
    EXPECT_EQ(data, table);
    EXPECT_EQ(rowsOf(myArray().get_数据类型转换_数组元素(data, 5, vec({3, 1}))),
              (Rows{{1, u"abc", 3}, {40000, 2.5, u"x"}}));
    // Only column 2 changes: "abc" reads as 0, and 2.5 stays 2.5.
    EXPECT_EQ(rowsOf(myArray().get_数据类型转换_数组元素(data, 2, u"2")),
              (Rows{{u"1", 0.0, u"3"}, {40000, 2.5, u"x"}}));
    // Code 21 on a table, a column outside, and codes without a conversion change nothing.
    for (auto [code, column] : {std::pair<int16_t, Variant>{21, Variant(0)}, {4, Variant(9)},
                                {14, Variant(0)}, {85, Variant(0)}})
        EXPECT_EQ(myArray().get_数据类型转换_数组元素(data, code, column), table) << code;

    // A range: its values, converted; written back, the variable holds the array.
    Variant range = rangeOf(table);
    // A fourth argument of 2 writes the result into the variable. The call then returns Empty, and
    // the variable afterwards holds the range's values.
    EXPECT_EQ(myArray().get_数据类型转换_数组元素(range, 1, 0, 2), Variant());
    EXPECT_EQ(range, table);
    Variant oneCell = rangeOf(Variant(u"5"));
    // The single cell of this range comes back as the text "5".
    EXPECT_EQ(myArray().get_数据类型转换_数组元素(oneCell, 5), Variant(u"5"));
}

}  // namespace
}  // namespace qm
