/*
 * Tests arr某列清空或赋值, myMaxMinSum函数 and mySum函数 through myArray(), mostly as tables of cases that
 * give the input, the codes and the expected elements, with a label so a failing case names
 * itself. The column tests build data with vec, tableOf and Array::vector and read results back
 * with itemsOf and rowsOf. Each case copies its data first, because the call may write into it.
 * The extreme and sum tests are also checked against a plain loop over generated numbers, so a
 * change in the comparison, tie or addition rules shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <string>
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

// Turns an initializer list of Variants into a vector, so expected elements can be written inline
// and compared with itemsOf.
std::vector<Variant> items(std::initializer_list<Variant> v) { return v; }

// ---- column assign, sum, prefix, number and clear ----

TEST(ColumnOperation, PrefixSuffixAndSumOnAVectorWrittenBack) {
    // One call on a vector. op picks assignment (1), numeric addition (2), prefix (3) or suffix
    // (4), and expected lists the elements afterwards.
    struct Case {
        const char* what;
        int16_t op;
        Variant text;
        Variant data;
        std::vector<Variant> expected;
    };
    // Worked numbers for op 2: Val stops at the first character that is not part of a number, so
    // "1,234" gives 1 and "12abc" gives 12, each plus Val("1") = 1. Empty reads as "" and gives 0
    // + 1. A nested array has no text form, so it keeps its value.
    const Case cases[] = {
        {"path in front", 3, u"D:\\docs\\", vec({u"a.txt", u"b.txt"}),
         items({u"D:\\docs\\a.txt", u"D:\\docs\\b.txt"})},
        {"suffix behind", 4, u".bak", vec({u"a.txt", u"b.txt"}), items({u"a.txt.bak", u"b.txt.bak"})},
        {"leading numbers added", 2, u"1", vec({u"1,234", u"12abc", Variant()}),
         items({2.0, 13.0, 1.0})},
        {"assign any value", 1, 7.5, vec({u"a", 1}), items({7.5, 7.5})},
        {"joining with Null keeps the other side", 3, u"x", vec({vb::null, u"y"}), items({u"x", u"xy"})},
        {"no text form keeps the value", 2, u"1", vec({Variant(vec({1})), u"2"}),
         items({Variant(vec({1})), 3.0})},
    };
    for (const Case& c : cases) {
        Variant data = c.data;
        Variant text = c.text;
        // Only column and op are passed; the expectations show the result written back into data
        // and the call returning Empty.
        EXPECT_EQ(myArray().arr某列清空或赋值(data, 1, text, c.op), Variant()) << c.what;
        EXPECT_EQ(itemsOf(data), c.expected) << c.what;
    }
}

TEST(ColumnOperation, ATableChangesOnlyTheChosenColumnAndByValLeavesTheSourceAlone) {
    const Variant source = tableOf({{u"a", 1}, {u"b", 2}});
    Variant data = source;
    // Op 3 on column 2 with nested 1 and delivery 1: the work copy comes back as the result, and
    // the caller's table still equals source.
    Variant r = myArray().arr某列清空或赋值(data, 2, u"+", 3, 1, 1);
    EXPECT_EQ(data, source);
    EXPECT_EQ(rowsOf(r), (std::vector<std::vector<Variant>>{{u"a", u"+1"}, {u"b", u"+2"}}));

    // A column outside the table and operation 6 on a table change nothing.
    EXPECT_EQ(myArray().arr某列清空或赋值(data, 5, u"x", 1, 1, 1), source);
    EXPECT_EQ(myArray().arr某列清空或赋值(data, 1, u"", 6, 1, 1), source);
}

// Op 5 also stores each number into text, so text ends up holding the last number written.
TEST(ColumnOperation, NumberingPassesEachNumberThroughText) {
    // Counted from 1: the index of each element.
    Variant data = Array::vector({u"a", u"b", u"c"}, 1);
    Variant text = u"";
    myArray().arr某列清空或赋值(data, 1, text, 5, 1);
    EXPECT_EQ(itemsOf(data), items({1, 2, 3}));
    EXPECT_EQ(text, Variant(3));

    // Entered: a running count over every position written.
    Variant nested = vec({Variant(vec({u"x", u"y"})), u"z"});
    // With nested 3 the inner vector is entered first, so x and y get 1 and 2 from the running
    // count. Then z, which is not nested, gets 3.
    myArray().arr某列清空或赋值(nested, 1, text, 5, 3);
    EXPECT_EQ(itemsOf(nested.array().get(0)), items({1, 2}));
    EXPECT_EQ(nested.array().get(1), Variant(3));
    EXPECT_EQ(text, Variant(3));

    // Skipped nested elements get no number; the others keep their index.
    Variant skipped = vec({u"a", Variant(vec({u"x"})), u"c"});
    // Nested 2 with op 5 returns before apply, so element 1 keeps its array and uses up no number.
    // Elements 0 and 2 get their indexes, 0 and 2.
    myArray().arr某列清空或赋值(skipped, 1, text, 5, 2);
    EXPECT_EQ(skipped.array().get(0), Variant(0));
    EXPECT_EQ(skipped.array().get(1), Variant(vec({u"x"})));
    EXPECT_EQ(skipped.array().get(2), Variant(2));
}

TEST(ColumnOperation, NestedElementsAreOverwrittenSkippedOrEntered) {
    const Variant inner = vec({u"x", u"y"});
    const Variant inner2D = tableOf({{u"p", u"q"}});
    const Variant source = vec({u"a", inner, inner2D});

    Variant overwritten = source;
    // Nested 1 treats a nested element like any other, so op 1 replaces both inner arrays with the
    // text.
    myArray().arr某列清空或赋值(overwritten, 1, u"!", 1, 1);
    EXPECT_EQ(itemsOf(overwritten), items({u"!", u"!", u"!"}));

    Variant skipped = source;
    myArray().arr某列清空或赋值(skipped, 1, u"!", 1, 2);
    EXPECT_EQ(itemsOf(skipped), items({u"!", inner, inner2D}));

    Variant entered = source;
    // Op 3 with nested 3 walks the 1-D inner array from 0 and the 2-D one from (1, 1), putting ">"
    // in front of each element.
    myArray().arr某列清空或赋值(entered, 1, u">", 3, 3);
    EXPECT_EQ(itemsOf(entered.array().get(1)), items({u">x", u">y"}));
    EXPECT_EQ(rowsOf(entered.array().get(2)), (std::vector<std::vector<Variant>>{{u">p", u">q"}}));
    // The caller's nested arrays are not touched by a work copy.
    EXPECT_EQ(source.array().get(1), inner);

    // A typed nested array keeps an element it cannot hold.
    Variant typed = vec({Variant(Array::vector({}))});
    // An Integer array. Putting "x" in front of 4 gives a text this element type cannot hold, so
    // the write fails and 4 stays.
    Array numbers(vb::vbInteger, {vb::Bound{0, 1}});
    numbers.set(0, Variant(int16_t(4)));
    numbers.set(1, Variant(int16_t(5)));
    typed.arrayMut().set(0, Variant(numbers));
    myArray().arr某列清空或赋值(typed, 1, u"x", 3, 3);
    EXPECT_EQ(typed.array().get(0).array().get(0), Variant(int16_t(4)));
}

TEST(ColumnOperation, DroppingEmptyElementsGivesTexts) {
    // Empty, "" and Null have empty text and are dropped. 0 has the text "0", so it is kept as a
    // text.
    Variant data = vec({u"a", u"", Variant(), 0, u"b", vb::null});
    myArray().arr某列清空或赋值(data, 1, u"", 6);
    EXPECT_EQ(itemsOf(data), items({u"a", u"0", u"b"}));
    EXPECT_EQ(data.array().lbound(), 0);

    // Lower bound 3 with nothing kept: the result is still an array, with no elements and upper
    // bound -1.
    Variant allEmpty = Array::vector({u"", Variant()}, 3);
    myArray().arr某列清空或赋值(allEmpty, 1, u"", 6);
    ASSERT_TRUE(allEmpty.isArray());
    EXPECT_EQ(allEmpty.array().ubound(), -1);
}

TEST(ColumnOperation, CodesOutsideTheTablesAndNonArraysChangeNothing) {
    const Variant source = vec({u"a", u"b"});
    // Op 0 and op 7, and nested 0 and nested 4, fall outside the ranges visit accepts, so it
    // returns before reading anything.
    for (auto [op, nested] : {std::pair<int16_t, int16_t>{0, 1}, {7, 1}, {1, 0}, {3, 4}}) {
        Variant data = source;
        myArray().arr某列清空或赋值(data, 1, u"x", op, nested);
        EXPECT_EQ(data, source) << op << "/" << nested;
    }
    Variant single = u"abc";
    // A single text is neither shape 1 nor shape 2, so no operation runs.
    myArray().arr某列清空或赋值(single, 1, u"x", 3);
    EXPECT_EQ(single, Variant(u"abc"));
    Variant other = source;
    // Delivery 3 neither returns the work copy nor writes it back.
    EXPECT_EQ(myArray().arr某列清空或赋值(other, 1, u"x", 3, 1, 3), Variant());
    EXPECT_EQ(other, source);
}

// ---- sums and extremes ----

TEST(MaxMinSum, ExtremesTheirIndexesAndTheSum) {
    // code picks max (1), min (2) or sum (3). result 2 asks for the index of the extreme instead
    // of its value.
    struct Case {
        const char* what;
        Variant data;
        int16_t code;
        int16_t result;
        Variant expected;
    };
    // Tracing max: best starts at 3 from element 0. "7" times 1 gives the Double 7 at index 1. "x"
    // is not numeric and is skipped, and 5 is smaller than 7. The sum 3 + 7 + 5 is 15 as a Double,
    // because of the Double 7.
    const Variant mixed = vec({3, u"7", u"x", 5});
    // An equal value does not replace the best, so the first 9 wins. Empty is numeric and
    // multiplies to the Integer 0. An unknown code skips both loops and returns element 0's value.
    // A sum of Integers stays whole.
    const Case cases[] = {
        {"largest", mixed, 1, 1, 7.0},
        {"index of the largest", mixed, 1, 2, Variant(int32_t(1))},
        {"smallest", mixed, 2, 1, Variant(3)},
        {"index of the smallest", mixed, 2, 2, Variant(int32_t(0))},
        {"sum", mixed, 3, 1, 15.0},
        {"sum whatever the result switch", mixed, 3, 2, 15.0},
        {"earliest of equal largest", vec({5, 9, 9}), 1, 2, Variant(int32_t(1))},
        {"Empty counts as 0", vec({3, Variant(), 5}), 2, 1, Variant(int16_t(0))},
        {"Empty's index", vec({3, Variant(), 5}), 2, 2, Variant(int32_t(1))},
        {"grouped digits", vec({1, u"1,234"}), 1, 1, 1234.0},
        {"other code: element 0", mixed, 4, 1, Variant(3)},
        {"sum of whole numbers stays whole", vec({1, 2}), 3, 1, Variant(3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(myArray().myMaxMinSum函数(c.data, c.code, c.result), c.expected) << c.what;
}

TEST(MaxMinSum, AgreesWithADirectLoopOnRandomNumbers) {
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run checks the same 50 arrays.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 50; ++round) {
        std::vector<Variant> values;
        const int n = 1 + int(next() % 20);
        double best = 0, worst = 0, sum = 0;
        int bestAt = 0, worstAt = 0;
        for (int i = 0; i < n; ++i) {
            // Values are quarters from -25 to 24.75, so sums of up to 20 of them are exact in a
            // Double.
            const double x = double(int(next() % 200) - 100) / 4;
            values.emplace_back(x);
            sum += x;
            // Strict comparisons keep the first of equal values, the same tie rule as
            // myMaxMinSum函数.
            if (i == 0 || x > best) best = x, bestAt = i;
            if (i == 0 || x < worst) worst = x, worstAt = i;
        }
        const Variant data = Array::vector(values);
        EXPECT_EQ(myArray().myMaxMinSum函数(data, 1, 2), Variant(bestAt));
        EXPECT_EQ(myArray().myMaxMinSum函数(data, 2, 2), Variant(worstAt));
        EXPECT_EQ(myArray().myMaxMinSum函数(data, 1), Variant(best));
        EXPECT_DOUBLE_EQ(vb::CDbl(myArray().myMaxMinSum函数(data, 3)), sum);
    }
}

TEST(Sum, TextsWithBlanksAndCommasColumnsAndNestedElements) {
    // "1,234" and "1 234" each lose their comma or blank and add 1234. "x" and Empty fail the
    // conversion and add nothing.
    EXPECT_EQ(myArray().mySum函数(vec({u"1,234", u"1 234", u"x", Variant()})), Variant(2468.0));
    EXPECT_EQ(myArray().mySum函数(tableOf({{1, 10}, {2, 20}, {3, u"x"}}), 2), Variant(30.0));
    // A range is summed through its values.
    EXPECT_EQ(myArray().mySum函数(rangeOf(tableOf({{1, 10}, {2, 20}})), 1), Variant(3.0));

    const Variant nested = vec({Variant(vec({1, 2})), 3});
    // Mode 2 enters the nested vector (1 + 2) and then adds 3. Mode 1 tries to read the nested
    // array as text, fails, and adds only 3.
    EXPECT_EQ(myArray().mySum函数(nested, 1, 2), Variant(6.0));
    EXPECT_EQ(myArray().mySum函数(nested, 1, 1), Variant(3.0));
    EXPECT_EQ(myArray().mySum函数(vec({Variant(tableOf({{1, 2}, {3, 4}}))}), 1, 2), Variant(10.0));

    // Nothing added: the Integer 0.
    for (const Variant& v : {Variant(u"12"), Variant(), vec({u"x"}), Variant(Array())})
        EXPECT_EQ(myArray().mySum函数(v), Variant(int16_t(0)));
    // Mode 3 is neither 1 nor 2, so the call returns the starting Integer 0.
    EXPECT_EQ(myArray().mySum函数(vec({1}), 1, 3), Variant(int16_t(0)));
}

TEST(Sum, AgreesWithADirectLoop) {
    std::vector<Variant> values;
    double expected = 0;
    for (int i = 0; i < 300; ++i) {
        const int x = (i * 7919) % 1000 - 500;
        if (i % 3 == 0) {
            // Every third value is a text such as "1,700" for i = 27, worth 1700 once the comma is
            // dropped. Other multiples of 5 are "n/a" and add nothing.
            values.emplace_back(vb::String(u"1,") + vb::fromUtf8(std::to_string(i % 10)) + u"00");
            expected += 1000 + (i % 10) * 100;
        } else if (i % 5 == 0) {
            values.emplace_back(u"n/a");
        } else {
            values.emplace_back(x);
            expected += x;
        }
    }
    EXPECT_DOUBLE_EQ(vb::CDbl(myArray().mySum函数(Array::vector(values))), expected);
}

}  // namespace
}  // namespace qm
