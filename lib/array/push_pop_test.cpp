/*
 * Checks appending, popping and reversing on the instance that myArray() returns. myPush is tested
 * for where it grows and which values it leaves alone. Push and myPush_fast keep their open run in
 * members of that instance, so their tests use a fixture that clears the run before and after each
 * test, and each run ends with a closing call that trims the reservation. myPop函数 runs over a
 * table of cases, and myReverse函数 is checked on vectors, tables, a column, text, by-reference
 * delivery and a list.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"
#include "runtime/list.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// Array kind as an integer; the tests below expect -1 once an array has been emptied.
int16_t kind(const Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

// Push and myPush_fast keep their fill, capacity and cursor between calls; clearing them at both
// ends keeps a run left open by one test from reaching the next.
class Appenders : public ::testing::Test {
protected:
    void SetUp() override { myArray().resetAppendersForTests(); }
    void TearDown() override { myArray().resetAppendersForTests(); }
};

TEST(MyPush, GrowsAtTheUpperEnd) {
    Variant v;
    // With the default mode the result is Empty and only the by-reference argument changes.
    EXPECT_TRUE(myArray().myPush(v, Variant(u"a")).isEmpty());
    EXPECT_EQ(v, vec({u"a"}));
    EXPECT_EQ(myArray().myPush(v, Variant(u"b"), 2), vec({u"a", u"b"})) << "mode 2 also returns it";
    EXPECT_EQ(v, vec({u"a", u"b"}));

    // Another lower bound is kept and the element is not dropped.
    Variant from1 = vecFrom(1, {u"x"});
    myArray().myPush(from1, Variant(u"y"));
    EXPECT_EQ(from1, vecFrom(1, {u"x", u"y"}));

    // An unsized String array is dimensioned 0 To 0 in place rather than replaced, so its element
    // type stays String.
    Variant never = Array(vb::vbString);
    myArray().myPush(never, Variant(u"s"));
    EXPECT_EQ(boundsOf(never), (BoundsList{{0, 0}}));
    EXPECT_EQ(TypeName(never), u"String()");

    // Values that are no vector stay as they are.
    for (Variant other : {Variant(u"text"), Variant(3), Variant(vb::null), table({{1}})}) {
        const Variant before = other;
        // The table is skipped for its second dimension; text, the number and Null are not arrays.
        myArray().myPush(other, Variant(1));
        EXPECT_EQ(other, before);
    }
}

TEST(MyPush, StoresObjectsAsReferences) {
    auto list = vb::List::create();
    Variant v;
    myArray().myPush(v, Variant(list));
    list->add(Variant(5));
    // Equal pointers show that the array holds the pushed list object itself, not a copy taken at
    // push time.
    const Variant stored = v.array().get(0);
    EXPECT_EQ(stored.objectPtr(), list.get());
}

TEST(MyPush, LongRunsStayLinear) {
    Variant v;
    // Timing is not asserted; the checks are the final upper bound and one element from the
    // middle.
    for (int32_t k = 0; k < 200000; ++k) myArray().myPush(v, Variant(k));
    EXPECT_EQ(v.array().ubound(), 199999);
    EXPECT_EQ(v.array().get(123456), Variant(123456));
}

TEST_F(Appenders, PushReservesGrowsAndTrims) {
    // The first Push on Empty allocates 0 To 99999 and fills from slot 0, so after three pushes
    // slots 3 to 99999 are still Empty.
    Variant v;
    for (int k = 0; k < 3; ++k) myArray().Push(v, Variant(k));
    EXPECT_EQ(v.array().ubound(), 99999) << "the reservation is visible before the closing call";
    EXPECT_TRUE(v.array().get(99999).isEmpty());
    // The closing call, with the element left out, resizes to 0 To fill - 1 = 0 To 2 and clears
    // the run.
    myArray().Push(v);
    EXPECT_EQ(v, vec({0, 1, 2}));

    // An array with elements keeps them and the run continues after them.
    myArray().Push(v, Variant(3));
    // Reopening on {0,1,2} sets the fill to 3 and reserves up to index 100002; 3 goes to slot 3,
    // and the close trims to 0 To 3.
    myArray().Push(v);
    EXPECT_EQ(v, vec({0, 1, 2, 3}));

    // Closing with nothing appended empties the array.
    Variant w = vec({1});
    // The run is already closed, so the fill is 0, and closing replaces w with an empty array of
    // its element type, dropping its one element.
    myArray().Push(w);
    EXPECT_EQ(kind(w), -1);
}

TEST_F(Appenders, PushGrowsByHalfAfterTheFirstReservation) {
    Variant v;
    // Exactly 100,000 pushes fill the first reservation without growing it.
    for (int32_t k = 0; k < 100000; ++k) myArray().Push(v, Variant(k));
    EXPECT_EQ(v.array().ubound(), 99999);
    // A fill of 100,001 exceeds the capacity of 100,000, so the capacity becomes 100,000 * 3 / 2 =
    // 150,000, which is 0 To 149999.
    myArray().Push(v, Variant(100000));
    EXPECT_EQ(v.array().ubound(), 149999) << "the 100,001st element";
    myArray().Push(v);
    EXPECT_EQ(v.array().ubound(), 100000);
    EXPECT_EQ(v.array().get(100000), Variant(100000));
}

TEST_F(Appenders, OneOpenRunIsSharedByEveryArray) {
    Variant a, b;
    myArray().Push(a, Variant(u"a0"));
    myArray().Push(a, Variant(u"a1"));
    // b joins a's open run: its counter continues, and b holds no reservation to write into.
    myArray().Push(b, Variant(u"b"));
    EXPECT_TRUE(b.isEmpty());
    myArray().Push(a, Variant(u"a3"));
    myArray().Push(a);
    // Slot 2 was counted for b but never written into a, so it stays Empty and a3 lands in slot 3.
    EXPECT_EQ(a, vec({u"a0", u"a1", Variant(), u"a3"}));
}

TEST_F(Appenders, PushFastReservesThreeMillionAndTrims) {
    Variant v;
    // Empty data gets 0 To 3,000,000 with the cursor at 0; the next call sees that upper bound and
    // only writes at the cursor.
    myArray().myPush_fast(v, Variant(u"x"));
    EXPECT_EQ(v.array().ubound(), 3000000);
    myArray().myPush_fast(v, Variant(u"y"));
    myArray().myPush_fast(v, Variant(), 2);
    EXPECT_EQ(v, vec({u"x", u"y"}));

    // A numeric data value stands for the code: closing with nothing appended changes nothing.
    Variant code = Variant(u"2");
    // CInt of "2" turns the call into a close; the cursor is 0, so z is not stored and code is not
    // resized.
    myArray().myPush_fast(code, Variant(u"z"));
    EXPECT_EQ(code, Variant(u"2"));

    // An existing array continues after its last element.
    myArray().myPush_fast(v, Variant(u"z"));
    // The previous call found upper bound 1, set the cursor to 2 and reserved again, so z went to
    // slot 2.
    myArray().myPush_fast(v, Variant(), 2);
    EXPECT_EQ(v, vec({u"x", u"y", u"z"}));

    // Two arrays share the one cursor.
    Variant p, q;
    myArray().myPush_fast(p, Variant(1));
    myArray().myPush_fast(q, Variant(2));  // a new reservation: the cursor starts again
    myArray().myPush_fast(q, Variant(3));
    myArray().myPush_fast(q, Variant(), 2);
    EXPECT_EQ(q, vec({2, 3}));
    myArray().myPush_fast(p, Variant(), 2);
    EXPECT_EQ(p.array().ubound(), 3000000) << "p's run was taken over by q and is closed";
}

// One myPop函数 input, its separator and the texts expected; the separator is used only for text
// input.
struct PopCase {
    const char* what;
    Variant data;
    vb::String sep;
    std::vector<vb::String> expected;
};

TEST(MyPop, Table) {
    const Variant t = table({{1, 2}, {3, 4}});  // storage order: 1, 3, 2, 4
    const PopCase cases[] = {
        {"text", Variant(u"a,b,c"), u",", {u"a", u"b"}},
        {"text without the separator", Variant(u"abc"), u",", {}},
        {"numbers", vec({1, 2, 3}), u"", {u"1", u"2"}},
        {"one element", vec({1}), u"", {}},
        {"Empty and Null are empty texts", vec({Variant(), Variant(vb::null), 1}), u"", {u"", u""}},
        {"an element keeps its |^|", vec({u"a|^|b", u"c"}), u"", {u"a|^|b"}},
        {"a table is flattened column after column", t, u"", {u"1", u"3", u"2"}},
        {"a number is no array", Variant(5), u"", {}},
        {"an array without elements", Variant(Array::vector({})), u"", {}},
    };
    for (const PopCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Text loses everything from its last separator on: in "a,b,c" the last "," is at 4, which
        // leaves "a,b", split into a and b.
        const Variant got = myArray().myPop函数(c.data, c.sep);
        EXPECT_EQ(got, Variant(Array::strings(c.expected)));
    }
}

// Default arguments return the result and leave v unchanged, which the by-reference call further
// down relies on.
TEST(MyReverse, VectorsTablesColumnsAndTexts) {
    Variant v = vec({u"a", u"b", u"c"});
    EXPECT_EQ(myArray().myReverse函数(v), vec({u"c", u"b", u"a"}));
    Variant from1 = vecFrom(1, {1, 2});
    // A reversed vector starts at 0 whatever the source's lower bound.
    EXPECT_EQ(myArray().myReverse函数(from1), vec({2, 1}));

    Variant rows = table({{11, 12}, {21, 22}, {31, 32}});
    // Column 0 reverses whole rows into a table allocated from 1 in both dimensions; column 2
    // gives that column reversed as a vector.
    EXPECT_EQ(myArray().myReverse函数(rows, 0), table({{31, 32}, {21, 22}, {11, 12}}));
    EXPECT_EQ(myArray().myReverse函数(rows, 2), vec({32, 22, 12}));

    Variant text = Variant(u"abc");
    // Text becomes a one-element vector, so reversing it changes nothing.
    EXPECT_EQ(myArray().myReverse函数(text), vec({u"abc"}));

    // Mode 2 returns Empty and delivers the result into v.
    EXPECT_TRUE(myArray().myReverse函数(v, 0, 2).isEmpty());
    EXPECT_EQ(v, vec({u"c", u"b", u"a"}));

    Variant none = Variant(Array::vector({}));
    // An array without elements takes the early return, and none ends up as an emptied array.
    myArray().myReverse函数(none, 0, 2);
    EXPECT_EQ(kind(none), -1);
}

TEST(MyReverse, ReversesAListInPlace) {
    auto list = vb::List::create();
    for (int k = 1; k <= 3; ++k) list->add(Variant(k));
    Variant l = Variant(list);
    // The list is read through its valueS property and rewritten with Set at positions 1 to 3.
    EXPECT_TRUE(myArray().myReverse函数(l, 0, 2).isEmpty());
    EXPECT_EQ(l.objectPtr(), list.get()) << "nothing is written back";
    EXPECT_EQ(Variant(list->values()), vec({3, 2, 1}));
}

}  // namespace
}  // namespace qm
