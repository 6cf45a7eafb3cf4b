/*
 * Tests arr对某列赋值_可增列 with a table of cases over t3x2 and small vectors. Each case gives column,
 * text, mode and the result expected under delivery 1. Separate tests check three things: delivery
 * 2 writing back, removing the only column giving an unallocated result that is not written back,
 * and column bounds too large for an Integer.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// Rows 1 to 3 and columns 1 to 2, as the bounds check after an insert shows.
Variant t3x2() { return table({{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}}); }

struct WriteCase {
    const char* what;
    Variant data;
    int16_t column;
    vb::String text;
    int16_t mode;
    Variant expected;
};

TEST(ColumnWrite, Table) {
    const Variant e;
    // Column 0 lies below every column, so each old column shifts right and the new first column
    // reads the absent column 0. Column 5 copies the old columns unshifted and reads an absent
    // column 3 for the last. With -1, C = CU + 1 = 3: mode 5 keeps the columns before it, dropping
    // the last, and mode 1 writes outside the table. Mode 21 on a vector from 1 skips index 0, so
    // element 1 gets 10 + 1. Under mode 22, "5" + 2 is the Double 7, and "x" + 2 fails and keeps
    // 2.
    const WriteCase cases[] = {
        {"4: numbered column in front", t3x2(), 1, u"1", 4,
         table({{Variant(1.0), Variant(u"a"), Variant(u"b")},
                {Variant(2.0), Variant(u"c"), Variant(u"d")},
                {Variant(3.0), Variant(u"e"), Variant(u"f")}})},
        {"4: text no number leaves the column empty", t3x2(), 1, u"x", 4,
         table({{e, Variant(u"a"), Variant(u"b")}, {e, Variant(u"c"), Variant(u"d")}, {e, Variant(u"e"), Variant(u"f")}})},
        {"3 with -1 appends a column", t3x2(), -1, u"t", 3,
         table({{u"a", u"b", u"t"}, {u"c", u"d", u"t"}, {u"e", u"f", u"t"}})},
        {"3 below the first column: written nowhere", t3x2(), 0, u"t", 3,
         table({{e, Variant(u"a"), Variant(u"b")}, {e, Variant(u"c"), Variant(u"d")}, {e, Variant(u"e"), Variant(u"f")}})},
        {"3 beyond CU + 1: the new column stays empty", t3x2(), 5, u"t", 3,
         table({{Variant(u"a"), Variant(u"b"), e}, {Variant(u"c"), Variant(u"d"), e}, {Variant(u"e"), Variant(u"f"), e}})},
        {"5 with -1 removes the last column", t3x2(), -1, u"", 5, table({{u"a"}, {u"c"}, {u"e"}})},
        {"5 removes column 1", t3x2(), 1, u"", 5, table({{u"b"}, {u"d"}, {u"f"}})},
        {"1 writes the text", t3x2(), 2, u"z", 1, table({{u"a", u"z"}, {u"c", u"z"}, {u"e", u"z"}})},
        {"1 with -1 changes nothing", t3x2(), -1, u"z", 1, t3x2()},
        {"2 numbers from 5", t3x2(), 1, u"5", 2,
         table({{Variant(5.0), Variant(u"b")}, {Variant(6.0), Variant(u"d")}, {Variant(7.0), Variant(u"f")}})},
        {"2 with the empty text", t3x2(), 1, u"", 2, t3x2()},
        {"2 with -1 changes nothing", t3x2(), -1, u"5", 2, t3x2()},
        {"21 from 0", vec({1, 2, 3}), 1, u"10", 21, vec({10.0, 11.0, 12.0})},
        {"21 from 1", vecFrom(1, {1, 2, 3}), 1, u"10", 21, vecFrom(1, {11.0, 12.0, 13.0})},
        {"21 with the empty text", vec({1, 2}), 1, u"", 21, vec({1, 2})},
        {"22 adds or joins", vec({Variant(u"a"), Variant(2), e, Variant(vb::null)}), 1, u"5", 22,
         vec({Variant(u"5a"), Variant(7.0), Variant(u"5"), Variant(vb::null)})},
        {"22 with no number keeps numbers", vec({Variant(u"a"), Variant(2)}), 1, u"x", 22,
         vec({Variant(u"xa"), Variant(2)})},
        {"11 fills", vec({1, 2}), 1, u"t", 11, vec({u"t", u"t"})},
        {"a vector in a table mode is left as it is", vec({1, 2}), 1, u"t", 3, vec({1, 2})},
        {"a table in a vector mode is left as it is", t3x2(), 1, u"t", 11, t3x2()},
        {"no such mode", t3x2(), 1, u"t", 7, Variant()},
        {"a range is read through its values", rangeOf(t3x2()), 2, u"z", 1,
         table({{u"a", u"z"}, {u"c", u"z"}, {u"e", u"z"}})},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Variant data = c.data;
        EXPECT_EQ(myArray().arr对某列赋值_可增列(data, c.column, c.text, c.mode, 1), c.expected);
        // Delivery 1 works on a copy, so data must still equal the case's input.
        EXPECT_EQ(data, c.data) << "delivery 1 changes nothing";
    }
}

TEST(ColumnWrite, DeliveryWritesBackButNeverAnEmptyResult) {
    Variant data = t3x2();
    // Delivery 2 returns Empty and puts the three-column table into data.
    EXPECT_TRUE(myArray().arr对某列赋值_可增列(data, 1, u"1", 4, 2).isEmpty());
    EXPECT_EQ(boundsOf(data), (BoundsList{{1, 3}, {1, 3}}));

    Variant single = table({{u"a"}, {u"b"}});
    // CU - 1 = 0 is below CL = 1, so nothing is allocated and the kind reads -1.
    EXPECT_EQ(myArray().arr_get_具体数组种类(myArray().arr对某列赋值_可增列(single, 1, u"", 5, 1)).integer(), -1)
        << "removing the only column gives nothing";
    myArray().arr对某列赋值_可增列(single, 1, u"", 5, 2);
    EXPECT_EQ(single, table({{u"a"}, {u"b"}})) << "and leaves the caller's data as it was";

    Variant range = rangeOf(t3x2());
    // Delivery 2 on a range replaces it with the written table of its values.
    myArray().arr对某列赋值_可增列(range, 1, u"z", 1, 2);
    EXPECT_EQ(range, table({{u"z", u"b"}, {u"z", u"d"}, {u"z", u"f"}}));

    Variant untouched = t3x2();
    // Delivery 3 returns Empty and writes nothing back.
    EXPECT_TRUE(myArray().arr对某列赋值_可增列(untouched, 1, u"z", 1, 3).isEmpty());
    EXPECT_EQ(untouched, t3x2());
}

TEST(ColumnWrite, ColumnBoundsBeyondIntegerAreAFailedStep) {
    // Columns 39,999 to 40,000 do not fit an Integer: both column bounds read as 0, as VB
    // leaves an Integer whose assignment overflowed. C for -1 is then 1, which the table does
    // not have, and an inserted column makes columns 0 to 1 that hold only the text.
    Variant wide = Array(vb::vbVariant, {Bound{1, 1}, Bound{39999, 40000}});
    // Mode 1 with -1 aims at column 1, outside 39,999 to 40,000, so nothing changes.
    EXPECT_EQ(myArray().arr对某列赋值_可增列(wide, -1, u"t", 1, 1), wide);
    EXPECT_EQ(myArray().arr对某列赋值_可增列(wide, 1, u"t", 3, 1), table({{Variant(), Variant(u"t")}}, 1, 0));
}

}  // namespace
}  // namespace qm
