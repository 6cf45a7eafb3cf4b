/*
 * Checks the array helpers reached through myArray() against table-driven cases. shapeCases builds
 * one value per shape, and a single test requires the kind code, the dimension count and the array
 * test to agree on each one without changing it. The get_Array下标修正 tests cover moving vectors and
 * tables to a new base, the inputs that leave the array as given, write-back under mode 2, and
 * failures that must leave the caller's variable as it was. The last groups check the bounds of
 * arrays built by Dim一维_嵌套一二维数组 and each mode of deliverResult.
 */
#include "lib/array/my_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/array/result_switch.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Bound;
using vb::Variant;
using vb::errorOf;

// Any other object.
class FakeCollection : public vb::Object {
public:
    // Only the type name is overridden. Alone, the value is expected to give kind 0; inside a
    // vector it is expected to give kind 1, like any element that is not an array.
    vb::String typeName() const override { return u"Collection"; }
};

// A table of `rows` x `cols` from `rowLower`/`colLower` whose cell (r, c) holds r * 10 + c.
Array numberedTable(int32_t rowLower, int32_t rows, int32_t colLower, int32_t cols) {
    // Example: numberedTable(0, 2, 1, 2) has rows 0..1 and columns 1..2, so cell (1, 2) holds 12.
    // The cell values come from the indices, so rebase tests can tell where each cell went.
    Array a(vb::vbVariant, {Bound{rowLower, rowLower + rows - 1}, Bound{colLower, colLower + cols - 1}});
    for (int32_t r = rowLower; r < rowLower + rows; ++r)
        for (int32_t c = colLower; c < colLower + cols; ++c) a.set(r, c, Variant(r * 10 + c));
    return a;
}

// The type check is a separate expectation, so a code returned as some other Variant type shows up
// as its own failure before the integer is compared.
int16_t kindOf(const Variant& v) {
    Variant k = myArray().arr_get_具体数组种类(v);
    EXPECT_EQ(k.type(), vb::vbInteger) << "the code is a Variant holding an Integer";
    return k.integer();
}

// One row of the shape table, giving the results the three queries are expected to return for the
// same value.
struct ShapeCase {
    const char* what;
    Variant value;
    int16_t kind;
    int16_t dims;     // arr_is_1维or2维
    bool isArray;     // arr_is_是否数组
};

// Arrays that need set calls after construction are built first as locals and then wrapped in
// Variants in the returned list.
std::vector<ShapeCase> shapeCases() {
    Array neverSized;  // Dim a()
    Array neverSizedText(vb::vbString);  // Dim s() As String
    Array noElements = Array::vector({});  // Array()
    Array splitOfEmptyText = Array::strings({});  // Split("")

    Array nestedFirst = Array::vector({Variant(Array::vector({Variant(1)})), Variant(2)});
    Array nestedLater = Array::vector({Variant(1), Variant(Array::vector({Variant(2)}))});
    Array emptyArrayFirst = Array::vector({Variant(Array::vector({})), Variant(2)});
    // The second argument sets the lower bound to 5. Only the element at the lower bound decides
    // the kind: here that is element 5, an empty array, so 11 is expected, while plainFromFive has
    // its array at element 6 and expects 1.
    Array nestedFromFive = Array::vector({Variant(Array::vector({})), Variant(2)}, 5);
    Array plainFromFive = Array::vector({Variant(1), Variant(Array::vector({}))}, 5);

    Array rows0cols1 = numberedTable(0, 2, 1, 2);
    Array rows0cols1Nested = numberedTable(0, 2, 1, 2);
    // With rows from 0 and columns from 1, (0, 1) is the first cell, so this table is expected to
    // give 22. In laterCellNested the array sits at (2, 2), the last cell, and the plain code 2 is
    // expected.
    rows0cols1Nested.set(0, 1, Variant(Array::vector({Variant(1)})));
    Array laterCellNested = numberedTable(1, 2, 1, 2);
    laterCellNested.set(2, 2, Variant(Array::vector({Variant(1)})));

    Array cube(vb::vbVariant, {Bound{0, 1}, Bound{0, 1}, Bound{0, 1}});
    Array cubeNested(vb::vbVariant, {Bound{1, 2}, Bound{1, 2}, Bound{1, 2}});
    const int32_t first[] = {1, 1, 1};
    cubeNested.set(first, Variant(Array::vector({})));
    // Bound{1, 0} leaves no rows. The table still counts as two dimensions, but it is expected to
    // give kind -1 like any array without elements.
    Array tableWithoutRows(vb::vbVariant, {Bound{1, 0}, Bound{1, 3}});

    const uint8_t raw[] = {1, 2};
    Array collection = Array::vector({Variant(vb::makeRef<FakeCollection>())});

    // In the table, -1 marks arrays without elements, 0 marks scalars and single objects, and 4
    // marks list objects. Ranges report 2 dimensions but are not arrays, and a three-dimensional
    // array is still expected to report 2.
    return {
        {"Empty", Variant(), -1, 0, false},
        {"Variant() never sized", Variant(neverSized), -1, 1, true},
        {"String() never sized", Variant(neverSizedText), -1, 1, true},
        {"Array() without elements", Variant(noElements), -1, 1, true},
        {"String() 0 To -1 as Split(\"\")", Variant(splitOfEmptyText), -1, 1, true},
        {"2-D without rows", Variant(tableWithoutRows), -1, 2, true},
        {"Integer", Variant(int16_t(5)), 0, 0, false},
        {"Double 0", Variant(0.0), 0, 0, false},
        {"text", Variant(u"1,2"), 0, 0, false},
        {"empty text", Variant(u""), 0, 0, false},
        {"Null", Variant(vb::null), 0, 0, false},
        {"Missing", Variant::missing(), 0, 0, false},
        {"Nothing", Variant::nothing(), 0, 0, false},
        {"other object", Variant(vb::makeRef<FakeCollection>()), 0, 0, false},
        {"empty List", Variant(vb::makeRef<FakeList>(std::vector<Variant>{})), 4, 0, false},
        {"List of arrays", Variant(vb::makeRef<FakeList>(std::vector<Variant>{Variant(noElements)})), 4, 0, false},
        {"range of several cells", rangeOf(Variant(numberedTable(1, 3, 1, 2))), 2, 2, false},
        {"range of one cell", rangeOf(Variant(42)), 0, 2, false},
        {"range of one empty cell", rangeOf(Variant()), 0, 2, false},
        {"vector, first element an array", Variant(nestedFirst), 11, 1, true},
        {"vector, first element an empty array", Variant(emptyArrayFirst), 11, 1, true},
        {"vector, only a later element an array", Variant(nestedLater), 1, 1, true},
        {"vector from 5, element 5 an array", Variant(nestedFromFive), 11, 1, true},
        {"vector from 5, element 6 an array", Variant(plainFromFive), 1, 1, true},
        {"vector of objects", Variant(collection), 1, 1, true},
        {"String() filled", Variant(Array::strings({u"a", u"b"})), 1, 1, true},
        {"Byte()", Variant(Array::bytes(raw)), 1, 1, true},
        {"table rows 0, columns 1, number at (0, 1)", Variant(rows0cols1), 2, 2, true},
        {"table rows 0, columns 1, array at (0, 1)", Variant(rows0cols1Nested), 22, 2, true},
        {"table, only a later cell an array", Variant(laterCellNested), 2, 2, true},
        {"three dimensions", Variant(cube), 2, 2, true},
        {"three dimensions, first cell an array", Variant(cubeNested), 22, 2, true},
    };
}

TEST(MyArrayShape, KindDimensionsAndArrayTestAgreeOnEveryShape) {
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.what);
        // A copy is taken so the last check can show that none of the three queries altered the
        // value it was given.
        const Variant before = c.value;
        EXPECT_EQ(kindOf(c.value), c.kind);
        EXPECT_EQ(myArray().arr_is_1维or2维(c.value), c.dims);
        Variant isArray = myArray().arr_is_是否数组(c.value);
        ASSERT_TRUE(isArray.isBoolean());
        EXPECT_EQ(isArray.boolean(), c.isArray);
        EXPECT_EQ(c.value, before) << "the tests leave the value alone";
    }
}

// An object whose members all fail, as a released COM object would.
class BrokenRange : public vb::Object {
public:
    vb::String typeName() const override { return u"Range"; }
    // Every member call raises, so any query that reads this object would fail.
    Variant invoke(vb::StringView, vb::CallKind, vb::Args) override { vb::raise(vb::err::AutomationError); }
};

// A kind of 0 is expected without any raise. A result of 2 from the dimension test shows it
// answers for a range without calling into it.
TEST(MyArrayShape, AnObjectThatFailsIsNotAnArrayAndRaisesNothing) {
    Variant broken(vb::makeRef<BrokenRange>());
    EXPECT_EQ(kindOf(broken), 0);
    EXPECT_EQ(myArray().arr_is_1维or2维(broken), 2) << "a range is not read by the dimension test";
}

TEST(MyArray, IsOneInstance) {
    // The same address on both calls shows myArray hands out one shared instance.
    EXPECT_EQ(&myArray(), &myArray());
}

// Builds a new String() with bounds 0..2 on every call, so expected values never share storage
// with the argument under test.
Array threeTexts() { return Array::strings({u"甲", u"乙", u"丙"}); }

TEST(MyArrayRebase, VectorMovesToTheNewBaseKeepingOrder) {
    Variant data(threeTexts());
    // With the default mode the result is returned and data is left alone. Rebasing 0..2 to 1
    // gives 1..3, and the element type becomes Variant even though the source was String().
    Variant r = myArray().get_Array下标修正(data, Variant(1));
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(vb::TypeName(r), u"Variant()") << "the rebased array is one of Variants";
    EXPECT_EQ(r.array().dims(), 1);
    EXPECT_EQ(r.array().lbound(), 1);
    EXPECT_EQ(r.array().ubound(), 3);
    EXPECT_EQ(r.array().get(1), Variant(u"甲"));
    EXPECT_EQ(r.array().get(2), Variant(u"乙"));
    EXPECT_EQ(r.array().get(3), Variant(u"丙"));
    EXPECT_EQ(data, Variant(threeTexts())) << "ByVal1ByRef2 1 leaves the argument alone";
}

// Each case should leave the array exactly as given. The text "0" counts as the current base 0,
// and a missing, Empty or Null base means no move. Even under mode 2 the array itself is returned
// rather than Empty.
TEST(MyArrayRebase, NothingHappensWithoutANewBaseOrAtTheSameBase) {
    const Variant asGiven(threeTexts());
    struct Case {
        const char* what;
        Variant base;
        int16_t mode;
    } cases[] = {
        {"same base", Variant(0), 1},
        {"same base, write-back asked", Variant(0), 2},
        {"base as text", Variant(u"0"), 1},
        {"missing base", Variant::missing(), 1},
        {"missing base, write-back asked", Variant::missing(), 2},
        {"Empty base", Variant(), 2},
        {"Null base", Variant(vb::null), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant data = asGiven;
        Variant r = myArray().get_Array下标修正(data, c.base, c.mode);
        EXPECT_EQ(r, asGiven) << "the array itself comes back";
        EXPECT_EQ(data, asGiven);
        EXPECT_EQ(vb::TypeName(data), u"String()") << "not turned into a Variant()";
    }
    Variant data = asGiven;
    EXPECT_EQ(myArray().get_Array下标修正(data), asGiven) << "the base defaults to missing";
}

// Both dimensions move to the same base. Example: rows 1..2 and columns 5..6 moved to -2 become
// rows -2..-1 and columns -2 + (6 - 5) = -2..-1, and cell (1, 5) lands at (-2, -2).
TEST(MyArrayRebase, TableMovesBothDimensions) {
    struct Case {
        const char* what;
        Array table;
        int32_t base;
    } cases[] = {
        {"rows 1..2, columns 1..3 to 0", numberedTable(1, 2, 1, 3), 0},
        {"rows 0..1, columns 0..2 to 1", numberedTable(0, 2, 0, 3), 1},
        {"rows 1..2, columns 5..6 to -2", numberedTable(1, 2, 5, 2), -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant data(c.table);
        Variant r = myArray().get_Array下标修正(data, Variant(c.base));
        ASSERT_TRUE(r.isArray());
        const Array& a = r.array();
        const Bound rows = c.table.bound(1), cols = c.table.bound(2);
        ASSERT_EQ(a.dims(), 2);
        EXPECT_EQ(a.lbound(1), c.base);
        EXPECT_EQ(a.ubound(1), c.base + rows.upper - rows.lower);
        EXPECT_EQ(a.lbound(2), c.base);
        EXPECT_EQ(a.ubound(2), c.base + cols.upper - cols.lower);
        for (int32_t i = rows.lower; i <= rows.upper; ++i)
            for (int32_t j = cols.lower; j <= cols.upper; ++j)
                EXPECT_EQ(a.get(i - rows.lower + c.base, j - cols.lower + c.base), c.table.get(i, j))
                    << "cell " << i << ", " << j;
    }
}

// Only the lower bound of the rows is compared with the new base. The rows already start at 1, so
// nothing moves even though the columns still start at 0.
TEST(MyArrayRebase, OnlyTheRowsDecideWhetherATableMoves) {
    // A column pair (rows 1.., columns 0..1) rebased to 1 keeps its columns at 0.
    Variant data(numberedTable(1, 3, 0, 2));
    const Variant asGiven = data;
    Variant r = myArray().get_Array下标修正(data, Variant(1), 2);
    EXPECT_EQ(r, asGiven) << "returned as it is";
    EXPECT_EQ(data, asGiven) << "nothing written back";
    EXPECT_EQ(r.array().lbound(2), 0);
}

TEST(MyArrayRebase, WriteBackReplacesTheCallersArrayAndReturnsEmpty) {
    Variant data(threeTexts());
    // Mode 2 replaces the caller's variable with the rebased array and returns Empty. Mode 3
    // neither returns the result nor writes it back.
    Variant r = myArray().get_Array下标修正(data, Variant(1), 2);
    EXPECT_TRUE(r.isEmpty());
    ASSERT_TRUE(data.isArray());
    EXPECT_EQ(data.array().lbound(), 1);
    EXPECT_EQ(data.array().get(3), Variant(u"丙"));

    Variant untouched(threeTexts());
    EXPECT_TRUE(myArray().get_Array下标修正(untouched, Variant(1), 3).isEmpty());
    EXPECT_EQ(untouched, Variant(threeTexts())) << "another switch value delivers nothing";
}

TEST(MyArrayRebase, AValueThatIsNoVariableCanBeRebased) {
    // The array is passed as a temporary. Base 5 turns 0..2 into 5..7, so element 7 holds the
    // third text.
    Variant r = myArray().get_Array下标修正(Variant(threeTexts()), Variant(5));
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().lbound(), 5);
    EXPECT_EQ(r.array().get(7), Variant(u"丙"));
}

TEST(MyArrayRebase, ObjectsStaySharedAndTheSourceKeepsItsCells) {
    Variant obj(vb::makeRef<FakeCollection>());
    Variant data(Array::vector({obj, Variant(Array::vector({Variant(1)}))}));
    const Variant before = data;
    Variant r = myArray().get_Array下标修正(data, Variant(1));
    // Objects are expected to be shared by reference: the pointer matches the source element.
    EXPECT_EQ(r.array().get(1).objectPtr(), obj.objectPtr());
    // The first element is an object, not an array, so the nested array in element 2 does not make
    // the kind 11.
    EXPECT_EQ(kindOf(r), 1);
    // Writing into the result must not reach data, so the rebased array holds its own cells.
    r.arrayMut().set(2, Variant(u"changed"));
    EXPECT_EQ(data, before);
}

// The cases expect 13 for data that is not an array, including lists and ranges, and for a base
// that is not a number. They expect 9 for arrays without elements that would have to move, and 6
// when the new upper bound passes the Int32 maximum.
TEST(MyArrayRebase, ErrorsReachTheCaller) {
    struct Case {
        const char* what;
        Variant data;
        Variant base;
        int error;
    } cases[] = {
        {"a number", Variant(5), Variant(1), 13},
        {"Empty", Variant(), Variant(1), 13},
        {"a text", Variant(u"a,b"), Variant(1), 13},
        {"a list object", Variant(vb::makeRef<FakeList>(std::vector<Variant>{Variant(1)})), Variant(1), 13},
        {"a range", rangeOf(Variant(numberedTable(1, 2, 1, 2))), Variant(0), 13},
        {"never sized", Variant(Array()), Variant(1), 9},
        {"no elements, moved", Variant(Array::strings({})), Variant(1), 9},
        {"a base that is no number", Variant(threeTexts()), Variant(u"abc"), 13},
        {"an upper bound beyond Long", Variant(threeTexts()), Variant(int32_t(2147483646)), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant data = c.data;
        EXPECT_EQ(errorOf([&] { myArray().get_Array下标修正(data, c.base, 2); }), c.error);
        EXPECT_EQ(data, c.data) << "a failed rebase writes nothing";
    }
}

TEST(MyArrayRebase, AnArrayWithoutElementsAtItsBaseIsReturnedUnchanged) {
    Variant data(Array::strings({}));
    // Split("") gives 0 To -1, so at base 0 there is nothing to move and no error. The same array
    // moved to base 1 fails with 9 in the cases above.
    EXPECT_EQ(myArray().get_Array下标修正(data, Variant(0)), Variant(Array::strings({})));
}

TEST(MyArrayNested, EachElementIsItsOwnSubArray) {
    // The arguments are (main upper, rows, columns, shape). Shape 1 here gives a main array 0..2
    // in which each element is a vector 0..3, and every cell starts out Empty.
    Variant oneD = myArray().Dim一维_嵌套一二维数组(2, 3, 0, 1);
    ASSERT_TRUE(oneD.isArray());
    EXPECT_EQ(vb::TypeName(oneD), u"Variant()");
    ASSERT_EQ(oneD.array().dims(), 1);
    EXPECT_EQ(oneD.array().lbound(), 0);
    EXPECT_EQ(oneD.array().ubound(), 2);
    for (int32_t i = 0; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const Variant sub = oneD.array().get(i);
        ASSERT_TRUE(sub.isArray());
        EXPECT_EQ(vb::TypeName(sub), u"Variant()");
        ASSERT_EQ(sub.array().dims(), 1);
        EXPECT_EQ(sub.array().lbound(), 0);
        EXPECT_EQ(sub.array().ubound(), 3);
        for (int32_t k = 0; k <= 3; ++k) EXPECT_TRUE(sub.array().get(k).isEmpty());
    }
    EXPECT_EQ(kindOf(oneD), 11);

    // Shape 2 gives each element a table with rows 1..2 and columns 1..4, so 2 * 4 = 8 cells,
    // while the main array still runs 0..1.
    Variant twoD = myArray().Dim一维_嵌套一二维数组(1, 2, 4, 2);
    ASSERT_EQ(twoD.array().ubound(), 1);
    for (int32_t i = 0; i <= 1; ++i) {
        SCOPED_TRACE(i);
        const Array sub = twoD.array().get(i).array();
        ASSERT_EQ(sub.dims(), 2);
        EXPECT_EQ(sub.bound(1).lower, 1);
        EXPECT_EQ(sub.bound(1).upper, 2);
        EXPECT_EQ(sub.bound(2).lower, 1);
        EXPECT_EQ(sub.bound(2).upper, 4);
        EXPECT_EQ(sub.size(), 8u);
    }

    // A write into element 0 must not appear in element 1, so each element holds its own array
    // rather than a shared one.
    twoD.arrayMut().at(0).arrayMut().set(2, 4, Variant(u"x"));
    EXPECT_EQ(twoD.array().get(0).array().get(2, 4), Variant(u"x"));
    EXPECT_TRUE(twoD.array().get(1).array().get(2, 4).isEmpty()) << "the other element is untouched";
}

TEST(MyArrayNested, OtherShapesAndImpossibleBoundsLeaveArraysWithoutBounds) {
    struct Case {
        const char* what;
        int32_t main, rows, cols;
        int16_t shape;
        // The value -2 is only a flag for this table and is never compared as a bound.
        int32_t mainUpper;  // -2: the main array itself has no bounds
    } cases[] = {
        {"shape code 0", 1, 3, 3, 0, 1},
        {"shape code 3", 2, 3, 3, 3, 2},
        {"sub-vector without positions", 1, -1, 0, 1, 1},
        {"sub-table without columns", 0, 2, 0, 2, 0},
        {"main array without positions", -1, 3, 0, 1, -2},
    };
    // Shape codes other than 1 and 2, or rows and columns giving no positions, leave every
    // sub-array without bounds. A main upper bound of -1 leaves the main array itself without
    // bounds, and its kind is then expected to be -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant r = myArray().Dim一维_嵌套一二维数组(c.main, c.rows, c.cols, c.shape);
        ASSERT_TRUE(r.isArray());
        if (c.mainUpper == -2) {
            EXPECT_FALSE(r.array().isSized());
            EXPECT_EQ(kindOf(r), -1);
            continue;
        }
        ASSERT_EQ(r.array().ubound(), c.mainUpper);
        for (int32_t i = 0; i <= c.mainUpper; ++i) {
            const Variant sub = r.array().get(i);
            ASSERT_TRUE(sub.isArray());
            EXPECT_FALSE(sub.array().isSized());
        }
    }
}

// Mode 1 returns the result and leaves the argument alone. Mode 2 writes the result into the
// argument and returns Empty. Every other mode tested, including 0 and -1, returns Empty and
// leaves the argument unchanged.
TEST(ResultSwitch, DeliversAsTheSwitchSays) {
    const Variant original(threeTexts());
    const Variant result(Array::vector({Variant(1)}));
    struct Case {
        const char* what;
        int16_t mode;
        Variant expectReturn;
        Variant expectArg;
    } cases[] = {
        {"1 returns", 1, result, original},
        {"2 writes back", 2, Variant(), result},
        {"0 delivers nothing", 0, Variant(), original},
        {"3 delivers nothing", 3, Variant(), original},
        {"-1 delivers nothing", -1, Variant(), original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant arg = original;
        EXPECT_EQ(deliverResult(arg, result, c.mode), c.expectReturn);
        EXPECT_EQ(arg, c.expectArg);
    }
}

// Under mode 2 a result without elements empties the caller's array but keeps its element type.
// Example: a String() emptied by an empty Variant() is still String(). A variable that held no
// array becomes Empty instead.
TEST(ResultSwitch, AResultWithoutElementsEmptiesTheCallersArrayKeepingItsType) {
    struct Case {
        const char* what;
        Variant arg;
        Variant result;
        Variant expectArg;
    } cases[] = {
        {"String() emptied by Empty", Variant(threeTexts()), Variant(), Variant(Array(vb::vbString))},
        {"String() emptied by Array()", Variant(threeTexts()), Variant(Array::vector({})),
         Variant(Array(vb::vbString))},
        {"Variant() emptied", Variant(Array::vector({Variant(1)})), Variant(Array::strings({})),
         Variant(Array())},
        {"table emptied", Variant(numberedTable(1, 2, 1, 2)), Variant(), Variant(Array())},
        {"a variable without an array gets Empty", Variant(u"x"), Variant(Array()), Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant arg = c.arg;
        EXPECT_TRUE(deliverResult(arg, c.result, 2).isEmpty());
        EXPECT_EQ(arg, c.expectArg);
        EXPECT_EQ(vb::TypeName(arg), vb::TypeName(c.expectArg));
        if (arg.isArray()) {
            EXPECT_FALSE(arg.array().isSized());
        }
    }
}

}  // namespace
}  // namespace qm
