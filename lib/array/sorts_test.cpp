#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/table_builders.h"
#include "runtime/convert.h"
#include "runtime/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Array;
using vb::Variant;
using vb::vec;

using Texts = std::vector<vb::String>;

Texts textsOf(const Variant& v) {
    Texts out;
    for (const Variant& x : itemsOf(v)) out.push_back(vb::CStr(x));
    return out;
}

// ---- values with their positions, as the script engine sorted them ----

struct JScriptCase {
    const char* what;
    Variant data;
    int16_t code;
    Texts values;
    Texts positions;
};

TEST(SortJScript, OrdersOfTheEdgeTable) {
    const Variant babc = vec({u"b", u"a", u"b", u"c"});
    const JScriptCase cases[] = {
        {"text ascending, equal texts in source order", babc, 1, {u"a", u"b", u"b", u"c"},
         {u"1", u"0", u"2", u"3"}},
        {"text descending is ascending reversed", babc, 2, {u"c", u"b", u"b", u"a"},
         {u"3", u"2", u"0", u"1"}},
        {"- ranks below the key's /, letters above it", vec({u"ab", u"ab-c", u"abc"}), 1,
         {u"ab-c", u"ab", u"abc"}, {u"1", u"0", u"2"}},
        {"texts of numbers by code unit", vec({9, 10}), 1, {u"10", u"9"}, {u"1", u"0"}},
        {"numbers by value", vec({9, 10}), 3, {u"9", u"10"}, {u"0", u"1"}},
        {"no number and the empty text count as 0", vec({10, 9, u"x", u""}), 3,
         {u"0", u"0", u"9", u"10"}, {u"2", u"3", u"1", u"0"}},
        {"equal negative numbers: the later first", vec({-1, -1}), 3, {u"-1", u"-1"},
         {u"1", u"0"}},
        {"equal negative numbers descending", vec({-1, -1}), 4, {u"-1", u"-1"}, {u"0", u"1"}},
        // The number comes back whole, not cut to five decimals.
        {"full precision", vec({u"1,234", 2.123456789}), 3, {u"2.123456789", u"1234"},
         {u"1", u"0"}},
        {"one empty text: one value, one position", vec({u""}), 1, {u""}, {u"0"}},
        // The joined texts separated the values once; a value holding them shifts nothing.
        {"separators inside values", vec({u"b|^|x", u"a[|]y"}), 1, {u"a[|]y", u"b|^|x"},
         {u"1", u"0"}},
        {"Null and arrays as the empty text", vec({u"a", vb::null, Variant(vec({1}))}), 1,
         {u"", u"", u"a"}, {u"1", u"2", u"0"}},
        {"a list counted from 1: positions are offsets",
         Variant(Array::vector({u"b", u"a"}, 1)), 1, {u"a", u"b"}, {u"1", u"0"}},
        {"code 5: nothing", babc, 5, {}, {}},
        {"not an array: nothing", Variant(u"abc"), 1, {}, {}},
        {"never sized: nothing", Variant(Array()), 1, {}, {}},
    };
    for (const JScriptCase& c : cases) {
        Variant data = c.data;
        Variant r = myArray().mySort_JScript(data, 1, c.code);
        ASSERT_TRUE(r.isArray()) << c.what;
        EXPECT_EQ(r.array().lbound(), 1) << c.what;
        EXPECT_EQ(textsOf(r.array().get(1)), c.values) << c.what;
        EXPECT_EQ(textsOf(r.array().get(2)), c.positions) << c.what;
        EXPECT_EQ(TypeName(r.array().get(1)), u"String()") << c.what;
        vb::String joinedValues, joinedPositions;
        for (size_t k = 0; k < c.values.size(); ++k) {
            joinedValues += (k ? u"|^|" : u"") + c.values[k];
            joinedPositions += (k ? u"|^|" : u"") + c.positions[k];
        }
        EXPECT_EQ(r.array().get(3), Variant(joinedValues)) << c.what;
        EXPECT_EQ(r.array().get(4), Variant(joinedPositions)) << c.what;
        EXPECT_EQ(data, c.data) << c.what;
    }
}

TEST(SortJScript, ColumnsAndRowsOfTablesAndWriteBack) {
    Variant table = tableOf({{u"x", 3}, {u"y", 1}, {u"z", 2}});
    Variant r = myArray().mySort_JScript(table, 2, 3);
    EXPECT_EQ(textsOf(r.array().get(1)), (Texts{u"1", u"2", u"3"}));
    EXPECT_EQ(textsOf(r.array().get(2)), (Texts{u"1", u"2", u"0"}));  // rows 2, 3, 1

    Variant oneRow = tableOf({{u"c", u"a", u"b"}});
    r = myArray().mySort_JScript(oneRow, 1, 1);
    EXPECT_EQ(textsOf(r.array().get(1)), (Texts{u"a", u"b", u"c"}));
    EXPECT_EQ(textsOf(r.array().get(2)), (Texts{u"1", u"2", u"0"}));  // column offsets

    Variant data = vec({u"b", u"a"});
    EXPECT_EQ(myArray().mySort_JScript(data, 1, 2, 2), Variant());
    EXPECT_EQ(data, Variant(Array::strings({u"b", u"a"})));
    myArray().mySort_JScript(data, 1, 7, 2);
    EXPECT_EQ(data.array().ubound(), -1);
    Variant untouched = vec({u"b", u"a"});
    EXPECT_EQ(myArray().mySort_JScript(untouched, 1, 1, 3), Variant());
    EXPECT_EQ(untouched, vec({u"b", u"a"}));
}

}  // namespace
}  // namespace qm
