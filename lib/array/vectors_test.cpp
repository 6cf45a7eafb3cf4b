/*
 * Exercises the one-dimensional extractor get_取一维simple_byval through a table of cases, its entry
 * get_取一维simple and array_, and the input normaliser get_arr_传入数据数组化. Each table row gives an
 * input, a position, a mode, a shape and the expected value. A non-empty bounds list also pins the
 * result's lower and upper bound per dimension. The entry tests check what becomes of the caller's
 * variable, which those methods take by reference.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"
#include "runtime/collection.h"
#include "runtime/dictionary.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// Reads the kind code that arr_get_具体数组种类 reports; the tests compare it with -1, the code expected
// for a result with no elements.
int16_t kind(const Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

// Range values: rows 1 to 3, columns 1 to 2.
Variant rangeValues() { return table({{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}}); }

// One row of the extractor table. In these rows, mode 1 takes a row, 2 a column and 3 is automatic
// (a table's first column, or its only row); shape 1 gives a flat vector, 2 a two-dimensional
// result.
struct ByvalCase {
    const char* what;
    Variant data;
    // Counts from 1 whatever the lower bound: on a table based at 0, index 1 reads column 0.
    int32_t index;
    int16_t mode;
    int16_t shape;
    Variant expected;
    BoundsList bounds;  // checked when not empty
};

TEST(GetSimple, ExtractorTable) {
    const Variant e;  // Empty
    const Variant t = rangeValues();
    const Variant oneRow = table({{1, 2, 3}});
    const Variant oneCol = table({{1}, {2}});
    const Variant zeroBased = table({{u"00", u"01"}, {u"10", u"11"}}, 0, 0);
    const Variant vFrom1 = vecFrom(1, {u"x", u"y", u"z"});
    // Worked shape 2 cases: vector p,q becomes one column of rows 1 to 2, bounds (1,2),(1,1); a
    // table column taken with shape 2 becomes a column pair whose column 0 stays Empty and column
    // 1 holds the values, bounds (1,3),(0,1).
    const ByvalCase cases[] = {
        {"number", Variant(7), 1, 3, 1, vec({7}), {{0, 0}}},
        {"Empty", e, 1, 3, 1, vec({e}), {{0, 0}}},
        {"vector shape 1 is itself", vecFrom(1, {u"p", u"q"}), 1, 3, 1, vecFrom(1, {u"p", u"q"}), {{1, 2}}},
        {"vector shape 2", vec({u"p", u"q"}), 1, 3, 2, table({{u"p"}, {u"q"}}), {{1, 2}, {1, 1}}},
        {"vector from 1 shape 2, no empty row", vFrom1, 1, 3, 2, table({{u"x"}, {u"y"}, {u"z"}}), {}},
        {"column 2", t, 2, 2, 1, vec({u"b", u"d", u"f"}), {{0, 2}}},
        {"row 2", t, 2, 1, 1, vec({u"c", u"d"}), {}},
        {"automatic prefers the column", t, 1, 3, 1, vec({u"a", u"c", u"e"}), {}},
        {"automatic: one row", oneRow, 1, 3, 2, vec({1, 2, 3}), {{0, 2}}},
        {"automatic: one column", oneCol, 2, 3, 1, vec({1, 2}), {}},
        {"0-based table, index 1 is column 0", zeroBased, 1, 2, 1, vec({u"00", u"10"}), {}},
        {"column 2 as a column pair", t, 2, 2, 2, table({{e, u"b"}, {e, u"d"}, {e, u"f"}}, 1, 0), {{1, 3}, {0, 1}}},
        {"row 1 as a column pair", t, 1, 1, 2, table({{e, u"a"}, {e, u"b"}}, 1, 0), {{1, 2}, {0, 1}}},
        {"column beyond the table", t, 5, 2, 1, vec({e, e, e}), {}},
        {"collection, shape 1", container(u"Collection", {1, 2}), 1, 3, 1, vec({1, 2}), {}},
        {"collection, shape 2", container(u"Collection", {1, 2}), 1, 3, 2, table({{1}, {2}}), {}},
        {"ArrayList, shape 1", container(u"ArrayList", {u"a"}), 1, 3, 1, vec({u"a"}), {}},
        {"ArrayList, shape 2", container(u"ArrayList", {u"a", u"b"}), 1, 3, 2, table({{u"a"}, {u"b"}}), {}},
        {"SortedList", container(u"SortedList", {3, 4}), 1, 3, 1, vec({3, 4}), {}},
        {"range", rangeOf(t), 2, 2, 1, vec({u"b", u"d", u"f"}), {}},
        {"range of one cell", rangeOf(Variant(9)), 1, 3, 1, vec({9}), {}},
    };
    for (const ByvalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Variant got = myArray().get_取一维simple_byval(c.data, c.index, c.mode, c.shape);
        EXPECT_EQ(got, c.expected);
        // Rows with an empty bounds list check only the values.
        if (!c.bounds.empty()) {
            EXPECT_EQ(boundsOf(got), c.bounds);
        }
    }
}

// Unknown mode or shape codes give a result of kind -1; mode 3 on a table is the exception and
// yields a vector whatever the shape.
TEST(GetSimple, ShapesOutsideTheCodesGiveNoElements) {
    const Variant t = rangeValues();
    EXPECT_EQ(kind(myArray().get_取一维simple_byval(t, 1, 4, 1)), -1);
    EXPECT_EQ(kind(myArray().get_取一维simple_byval(t, 1, 2, 3)), -1);
    EXPECT_EQ(kind(myArray().get_取一维simple_byval(vec({1}), 1, 3, 0)), -1);
    // Automatic on a table ignores the shape: always a vector.
    EXPECT_EQ(myArray().get_取一维simple_byval(t, 1, 3, 7), vec({u"a", u"c", u"e"}));
    // Three dimensions: read with two positions, every read fails, the length stands.
    Variant cube = Array(vb::vbVariant, {Bound{1, 2}, Bound{1, 2}, Bound{1, 2}});
    EXPECT_EQ(myArray().get_取一维simple_byval(cube, 1, 2, 1), vec({Variant(), Variant()}));
}

TEST(GetSimple, RealContainersOfTheRuntime) {
    // A live Collection: its keyed second item is read by position like the first.
    auto c = vb::Collection::create();
    c->add(Variant(u"one"));
    c->add(Variant(u"two"), Variant(u"k"));
    EXPECT_EQ(myArray().get_取一维simple_byval(Variant(c), 1, 3, 1), vec({u"one", u"two"}));
    auto d = vb::Dictionary::create();
    d->add(Variant(u"a"), Variant(1));
    d->add(Variant(u"b"), Variant(2));
    // A Dictionary yields its items, not its keys, in the order they were added.
    EXPECT_EQ(myArray().get_取一维simple_byval(Variant(d), 1, 3, 1), vec({1, 2}));
    EXPECT_EQ(myArray().get_取一维simple_byval(Variant(d), 1, 3, 2), table({{1}, {2}}));
}

TEST(GetSimple, EntryReplacesRangesAndWrapsValuesButReadsNoContainer) {
    Variant range = rangeOf(rangeValues());
    // Mode 3 reads the range's first column; by reference, the entry also leaves the range's
    // values in the caller's variable.
    EXPECT_EQ(myArray().get_取一维simple(range, 1, 3, 1, 1), vec({u"a", u"c", u"e"}));
    EXPECT_EQ(range, rangeValues()) << "the caller's range variable now holds its values";

    Variant coll = container(u"Collection", {1, 2});
    // With its defaults on a container, the entry wraps the object itself as the single element of
    // a 0-based vector.
    const Variant got = myArray().get_取一维simple(coll);
    ASSERT_EQ(boundsOf(got), (BoundsList{{0, 0}}));
    EXPECT_TRUE(got.array().get(0).isObject()) << "only the extractor reads containers";

    Variant text = Variant(u"1,3");
    // With ByVal1ByRef2 at 2 the return is Empty and the result goes into the caller's variable.
    EXPECT_TRUE(myArray().get_取一维simple(text, 1, 3, 1, 2).isEmpty());
    EXPECT_EQ(text, vec({u"1,3"})) << "ByVal1ByRef2 2 writes the vector back, unsplit";

    // An empty String array has kind -1; the entry leaves the variable with no dimensions but
    // still typed String().
    Variant noElements = Variant(Array::strings({}));
    EXPECT_TRUE(myArray().get_取一维simple(noElements, 1, 3, 1, 2).isEmpty());
    EXPECT_EQ(kind(noElements), -1);
    EXPECT_EQ(noElements.array().dims(), 0) << "an input of kind -1 erases the caller's array";
    EXPECT_EQ(TypeName(noElements), u"String()");

    Variant r2 = rangeOf(rangeValues());
    EXPECT_EQ(myArray().array_(r2), vec({u"a", u"c", u"e"}));
    EXPECT_TRUE(r2.isArray()) << "array_ passes the caller's variable on";
    EXPECT_EQ(myArray().array_(Variant(5)), vec({5}));
}

// One row of the normaliser table: num picks the row or column, mode the treatment, and a
// non-empty sep splits text into a 0-based String array.
struct NormaliseCase {
    const char* what;
    Variant data;
    int16_t num;
    int16_t mode;
    vb::String sep;
    Variant expected;
    BoundsList bounds;
};

TEST(InputNormalisation, Table) {
    const Variant e;
    const Variant abc = vec({u"a", u"b", u"c"});
    const Variant t2x3 = table({{11, 12, 13}, {21, 22, 23}});
    const Variant t3x2 = table({{11, 12}, {21, 22}, {31, 32}});
    const Variant t1based = table({{1, 2}});
    const Variant zeroBased = table({{u"00", u"01"}, {u"10", u"11"}}, 0, 0);
    // Worked cases: split text has bounds 0 to n-1, so empty text gives 0 to -1; mode 4 turns a 2
    // by 3 table into 3 by 2; on a table based at 0, mode 4 reads from 1, so only "11" lands, at
    // (1,1).
    const NormaliseCase cases[] = {
        {"text split", Variant(u"a,b"), 1, 1, u",", Variant(Array::strings({u"a", u"b"})), {{0, 1}}},
        {"empty text split", Variant(u""), 1, 1, u",", Variant(Array::strings({})), {{0, -1}}},
        {"number split is text", Variant(5), 1, 1, u",", Variant(Array::strings({u"5"})), {}},
        {"number, no separator", Variant(5), 1, 1, u"", vec({5}), {{0, 0}}},
        {"Empty, no separator", e, 1, 1, u"", vec({e}), {}},
        {"Null with a separator has no text", Variant(vb::null), 1, 1, u",", e, {}},
        {"table unchanged", t1based, 1, 1, u"", t1based, {{1, 1}, {1, 2}}},
        {"one-cell range", rangeOf(Variant(7)), 1, 1, u"", Variant(7), {}},
        {"mode 2 on a vector", abc, 1, 2, u"", table({{e, u"a"}, {e, u"b"}, {e, u"c"}}, 1, 0), {{1, 3}, {0, 1}}},
        {"mode 4 on a vector", abc, 1, 4, u"", table({{e, u"a"}, {e, u"b"}, {e, u"c"}}, 1, 0), {}},
        {"mode 2, row 2", t2x3, 2, 2, u"", table({{e, 21}, {e, 22}, {e, 23}}, 1, 0), {}},
        {"mode 3, column 2", t3x2, 2, 3, u"", vec({12, 22, 32}), {{0, 2}}},
        {"mode 3, column 5", t3x2, 5, 3, u"", vec({e, e, e}), {}},
        {"mode 3 on a vector", abc, 1, 3, u"", Variant(Array(vb::vbVariant)), {}},
        {"mode 4 transposes", t2x3, 1, 4, u"", table({{11, 21}, {12, 22}, {13, 23}}), {{1, 3}, {1, 2}}},
        {"mode 4 reads 0-based as 1-based", zeroBased, 1, 4, u"", table({{u"11", e}, {e, e}}), {}},
        {"mode 7", t2x3, 1, 7, u"", Variant(Array(vb::vbVariant)), {}},
        {"mode 2 on a single value", Variant(3), 1, 2, u"", Variant(Array(vb::vbVariant)), {}},
    };
    for (const NormaliseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy is passed, so the last check can show the argument is left as it was.
        Variant data = c.data;
        const Variant got = myArray().get_arr_传入数据数组化(data, c.num, c.mode, c.sep);
        EXPECT_EQ(got, c.expected);
        if (!c.bounds.empty()) {
            EXPECT_EQ(boundsOf(got), c.bounds);
        }
        EXPECT_EQ(data, c.data) << "argS is never changed";
    }
}

}  // namespace
}  // namespace qm
