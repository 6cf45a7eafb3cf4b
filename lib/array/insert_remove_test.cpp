/*
 * Tests the insert and remove routines of myArray. myUnshift and myShift run through case tables
 * with delivery 1, and the unshift table also checks that the argument stays unchanged. Then the
 * default delivery is checked, which writes the list back. myUnshift函数 and myShift函数 are tried on
 * texts, lists, tables and plain values, including the index that myUnshift函数 writes back.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

Variant abc() { return vec({u"a", u"b", u"c"}); }
Variant fruit() { return vec({u"apple", u"pear", u"plum"}); }

// One insertion of x: the data, the index, the position test No, and the list that delivery 1
// should return.
struct UnshiftCase {
    const char* what;
    Variant data;
    Variant index;
    int16_t No;
    Variant expected;  // the returned list (delivery 1)
};

TEST(MyUnshift, Table) {
    const Variant x = Variant(u"x");
    // A negative index counts from the end: with a, b, c the upper bound is 2, so -1 gives
    // position 3 after c, -2 gives 2 before c, and -6 gives -2 and changes nothing. A text index
    // is a pattern checked with test No; x goes before the first element that passes, or after it
    // when the pattern starts with -. The pattern \-p keeps a literal -, so no fruit passes.
    const UnshiftCase cases[] = {
        {"-1 appends", abc(), Variant(-1), 1, vec({u"a", u"b", u"c", x})},
        {"-2 before the last", abc(), Variant(-2), 1, vec({u"a", u"b", x, u"c"})},
        {"0 in front", abc(), Variant(0), 1, vec({x, u"a", u"b", u"c"})},
        {"1", abc(), Variant(1), 1, vec({u"a", x, u"b", u"c"})},
        {"3 is the end", abc(), Variant(3), 1, vec({u"a", u"b", u"c", x})},
        {"contains pe", fruit(), Variant(u"pe"), 2, vec({u"apple", x, u"pear", u"plum"})},
        {"-pe: after it", fruit(), Variant(u"-pe"), 2, vec({u"apple", u"pear", x, u"plum"})},
        {"\\-p is the literal -p", fruit(), Variant(u"\\-p"), 8, fruit()},
        {"greater than 5", vec({3, 7, 9}), Variant(u"5"), 6, vec({3, x, 7, 9})},
        {"less than 5", vec({6, 4}), Variant(u"5"), 7, vec({6, x, 4})},
        {"longer than 4", fruit(), Variant(u"4"), 4, vec({x, u"apple", u"pear", u"plum"})},
        {"shorter than 5", fruit(), Variant(u"5"), 5, vec({u"apple", x, u"pear", u"plum"})},
        {"starts with pl", fruit(), Variant(u"pl"), 8, vec({u"apple", u"pear", x, u"plum"})},
        {"ends with ar", fruit(), Variant(u"ar"), 9, vec({u"apple", x, u"pear", u"plum"})},
        {"equal is exact", fruit(), Variant(u"Pear"), 1, fruit()},
        {"code 3 never passes", fruit(), Variant(u"pear"), 3, fruit()},
        // A test that cannot be evaluated does not pass (the text is no number).
        {"no number never passes", vec({u"abc", 9}), Variant(u"5"), 6, vec({u"abc", x, 9})},
        // Positions outside the list leave it unchanged instead of dropping a value.
        {"beyond the end", abc(), Variant(5), 1, abc()},
        {"before the start", abc(), Variant(-6), 1, abc()},
        {"Empty is a list without elements", Variant(), Variant(-1), 1, vec({x})},
        {"a table is no list", table({{1}}), Variant(0), 1, table({{1}})},
    };
    for (const UnshiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        Variant data = c.data;
        EXPECT_EQ(myArray().myUnshift(data, x, c.index, c.No, 1), c.expected);
        EXPECT_EQ(data, c.data) << "delivery 1 leaves the argument alone";
    }
}

TEST(MyUnshift, DeliveryAndMissingData) {
    Variant data = abc();
    // With the index and both codes left at their defaults, the call returns Empty and x is
    // written in after the last element.
    EXPECT_TRUE(myArray().myUnshift(data, Variant(u"x")).isEmpty());
    EXPECT_EQ(data, vec({u"a", u"b", u"c", u"x"})) << "the defaults write back after the last";

    Variant unchanged = fruit();
    EXPECT_EQ(myArray().myUnshift(unchanged, Variant(u"x"), Variant(u"nothing"), 1, 2), fruit())
        << "no element passes: the list is returned whatever No2 says";
    EXPECT_EQ(unchanged, fruit());

    // Missing data returns Empty before any other check.
    Variant missing = Variant::missing();
    EXPECT_TRUE(myArray().myUnshift(missing, Variant(u"x")).isEmpty());
    EXPECT_TRUE(missing.isMissing()) << "nothing written";
}

struct ShiftCase {
    const char* what;
    Variant data;
    Variant index;
    int16_t No;
    Variant expected;
};

TEST(MyShift, Table) {
    // For removal a negative index gives n+1+i: with upper bound 2, -1 removes position 2, and -4
    // gives -1, which lies outside the list, so nothing is removed.
    const ShiftCase cases[] = {
        {"-1 the last", abc(), Variant(-1), 1, vec({u"a", u"b"})},
        {"-2", abc(), Variant(-2), 1, vec({u"a", u"c"})},
        {"0", abc(), Variant(0), 1, vec({u"b", u"c"})},
        {"text b", abc(), Variant(u"b"), 1, vec({u"a", u"c"})},
        {"text x", abc(), Variant(u"x"), 1, abc()},
        {"only element", vec({u"a"}), Variant(0), 1, Variant()},
        {"beyond the end", abc(), Variant(3), 1, abc()},
        {"before the start", abc(), Variant(-4), 1, abc()},
        {"contains", fruit(), Variant(u"l"), 2, vec({u"pear", u"plum"})},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        Variant data = c.data;
        EXPECT_EQ(myArray().myShift(data, c.index, c.No, 1), c.expected);
    }
    Variant data = abc();
    // With default arguments the last element is removed and the list is written back.
    EXPECT_TRUE(myArray().myShift(data).isEmpty());
    EXPECT_EQ(data, vec({u"a", u"b"}));
}

TEST(MyUnshiftFunction, TextsListsAndTheIndexWrittenBack) {
    Variant text = Variant(u"b,c");
    // The text is joined in front and split again; with an empty separator the whole text stays
    // one element, so a before bc gives abc.
    EXPECT_EQ(myArray().myUnshift函数(text, u",", u"a", 0, 1), Variant(Array::strings({u"a", u"b", u"c"})));
    Variant glued = Variant(u"bc");
    EXPECT_EQ(myArray().myUnshift函数(glued, u"", u"a", 0, 1), Variant(Array::strings({u"abc"})));

    Variant list = vec({u"b", u"c"});
    EXPECT_EQ(myArray().myUnshift函数(list, u"", u"a", 0, 1), vec({u"a", u"b", u"c"}));
    // Passed as a variable, a negative index is rewritten to the position used: -1 with upper
    // bound 1 gives 2.
    int32_t index = -1;
    EXPECT_EQ(myArray().myUnshift函数(list, u"", u"a", index, 1), vec({u"b", u"c", u"a"}));
    EXPECT_EQ(index, 2);
    // A literal index binds the overload that copies it, so nothing is written back.
    EXPECT_EQ(myArray().myUnshift函数(list, u"", u"a", 1, 1), vec({u"b", u"a", u"c"}));
    EXPECT_EQ(myArray().myUnshift函数(list, u"", u"a", 9, 1), list) << "outside: unchanged";

    Variant empty;
    EXPECT_EQ(myArray().myUnshift函数(empty, u"", u"t", 0, 1), vec({u"t"}));

    // Delivery 2 writes back, as the timer stack of the environment code uses it.
    Variant stack = vec({u"5"});
    EXPECT_TRUE(myArray().myUnshift函数(stack, u"", u"7", 0, 2).isEmpty());
    EXPECT_EQ(stack, vec({u"7", u"5"}));
}

TEST(MyShiftFunction, TextsAndLists) {
    const auto strings = [](std::vector<vb::String> s) { return Variant(Array::strings(std::move(s))); };
    // For a text, everything up to and including the first separator is dropped and the rest is
    // split; a text without the separator comes back as one element.
    EXPECT_EQ(myArray().myShift函数(Variant(u"a|^|b|^|c"), u"|^|"), strings({u"b", u"c"}));
    EXPECT_EQ(myArray().myShift函数(Variant(u"abc"), u","), strings({u"abc"}));
    EXPECT_EQ(myArray().myShift函数(vec({1, 2, 3}), u""), strings({u"2", u"3"}));
    EXPECT_EQ(myArray().myShift函数(vec({1}), u""), strings({}));
    // An element keeps its "|^|": nothing is joined and split again.
    EXPECT_EQ(myArray().myShift函数(vec({u"a", u"b|^|c", Variant()}), u""), strings({u"b|^|c", u""}));
    // Storage order is column after column, 1, 3, 2, 4, so dropping the first leaves 3, 2, 4.
    EXPECT_EQ(myArray().myShift函数(table({{1, 2}, {3, 4}}), u""), strings({u"3", u"2", u"4"}))
        << "a table column after column";
    // A value that is no array gives a string array without elements.
    EXPECT_EQ(myArray().myShift函数(Variant(5), u""), strings({}));
}

}  // namespace
}  // namespace qm
