/*
 * Table-driven tests of the array factories and of the two-dimensional wrapper. Results are
 * compared whole, element by element. Where a call must refuse, the tests check that the array
 * kind reported for the result is -1.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// The kind code of a value; the refused calls below report -1.
int16_t kind(const Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

struct CreateCase {
    const char* what;
    int32_t n, start, step;
    vb::String text;
    int16_t kind, shape;
    Variant expected;
};

TEST(CreateArray, Table) {
    const Variant e;
    // Each case lists the count, start, step, text, kind and shape, with the whole array expected.
    const CreateCase cases[] = {
        {"5", 5, 1, 1, u"", 1, 1, vec({1, 2, 3, 4, 5})},
        {"5 from 0", 5, 0, 1, u"", 1, 1, vec({0, 1, 2, 3, 4})},
        {"step -5", 3, 10, -5, u"", 1, 1, vec({10, 5, 0})},
        {"text before", 3, 1, 1, u"ab", 3, 1, vec({u"ab1", u"ab2", u"ab3"})},
        {"text after", 3, 1, 1, u"ab", 4, 1, vec({u"1ab", u"2ab", u"3ab"})},
        {"repeated text", 3, 1, 1, u"ab", 2, 1, vec({u"ab", u"ab", u"ab"})},
        {"repeated empty text", 3, 1, 1, u"", 2, 1, e},
        {"same width 1..12", 12, 1, 1, u"", 7, 1,
         vec({u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10", u"11", u"12"})},
        {"same width 8..10", 3, 8, 1, u"", 7, 1, vec({u"08", u"09", u"10"})},
        {"same width negative", 3, -12, 1, u"", 7, 1, vec({u"-012", u"-011", u"-010"})},
        {"empty texts", 2, 1, 1, u"", 8, 1, vec({u"", u""})},
        {"letters", 3, 1, 1, u"", 9, 1, vec({u"A", u"B", u"C"})},
        {"letters past Z", 2, 26, 1, u"", 9, 1, vec({u"Z", u"AA"})},
        {"column pair", 3, 1, 1, u"", 1, 2, table({{e, 1}, {e, 2}, {e, 3}}, 1, 0)},
        {"none", 0, 1, 1, u"", 1, 1, e},
        {"cell addresses join nothing", 3, 1, 1, u"", 5, 1, e},
        {"overflow stays Empty", 3, 2147483646, 1, u"", 1, 1, vec({2147483646, 2147483647, e})},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(myArray().get_Array创建数组(c.n, c.start, c.step, c.text, c.kind, c.shape), c.expected);
    }
    // Defaults supply the other arguments; a negative count is refused rather than giving Empty.
    EXPECT_EQ(kind(myArray().get_Array创建数组(-2)), -1);
    EXPECT_EQ(kind(myArray().get_Array创建数组(3, 1, 1, u"", 1, 3)), -1) << "shape 3";
    EXPECT_EQ(kind(myArray().get_Array创建数组(3, 1, 1, u"", 10)), -1) << "no such kind";
    EXPECT_EQ(kind(myArray().get_Array创建数组(2000000000)), -1) << "beyond what is allocated at once";
}

TEST(Arange, SequencesAndColumnLetters) {
    EXPECT_EQ(myArray().np_arange(4, 0, 2), vec({0, 2, 4, 6}));
    EXPECT_TRUE(myArray().np_arange(0).isEmpty());
    EXPECT_EQ(kind(myArray().np_arange(-1)), -1);
    EXPECT_EQ(myArray().np_arange_依列号(u"A", u"C"), vec({1, 2, 3}));
    EXPECT_EQ(myArray().np_arange_依列号(u"B", u"E", 2), vec({2, 4, 6, 8}));
    EXPECT_TRUE(myArray().np_arange_依列号(u"C", u"A").isEmpty());
    // Digits are no column letters; both convert to 0, which gives one element.
    EXPECT_EQ(myArray().np_arange_依列号(u"1", u"3"), vec({0})) << "digits do not convert";
}

TEST(TwoDimensional, Wrapping) {
    const Variant e;
    EXPECT_EQ(myArray().get_取得二维数组(Variant(u"x")), table({{u"x"}}));
    EXPECT_EQ(myArray().get_取得二维数组(vec({u"a", u"b"})), table({{u"a"}, {u"b"}}));
    EXPECT_EQ(myArray().get_取得二维数组(vec({u"a", u"b"}), 1, 0), table({{u"a", u"b"}}));
    // The vector's lower bound is 1, but reading starts at 0, so the first cell is Empty.
    EXPECT_EQ(myArray().get_取得二维数组(vecFrom(1, {u"a", u"b"}), 1, 0), table({{e, u"a"}}))
        << "a vector is read from 0 whatever its lower bound";
    EXPECT_EQ(kind(myArray().get_取得二维数组(vec({1}), 0, 0)), -1);
    const Variant t = table({{11, 12}, {21, 22}, {31, 32}});
    // With only the table given, the result is column 1 with rows from 0.
    EXPECT_EQ(myArray().get_取得二维数组(t), table({{11}, {21}, {31}}, 0, 1));
    EXPECT_EQ(myArray().get_取得二维数组(t, 2, 1, 2), table({{21, 22}}, 1, 0));
    EXPECT_EQ(myArray().get_取得二维数组(t, 0, 1, 1), t);
    EXPECT_TRUE(myArray().get_取得二维数组(t, 0, 1, 4).isEmpty());
    const Variant wrapped = myArray().get_取得二维数组(rangeOf(t));
    EXPECT_EQ(boundsOf(wrapped), (BoundsList{{1, 1}, {1, 1}}));
    // The range is not read for its values; it is stored as an object in a single cell.
    EXPECT_TRUE(wrapped.array().get(1, 1).isObject()) << "a range object is no array: one cell holding it";
}

}  // namespace
}  // namespace qm
