/*
 * Tests for the digit-run extraction: a helper unpacks the three result slots, one test walks the
 * four modes and the pattern forms, another shows a table input. In mode 1 the slots hold lists
 * with one entry per element, in mode 2 lists of the matching elements only, in modes 3 and 4
 * single values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::tableOf;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;

struct Runs {
    Variant elements, runs, indexes;
};

// The default text takes the plain pattern of `length` digits, with no start, end or held number.
Runs extract(Variant data, int32_t length, int16_t mode, vb::String text = u"20-等") {
    Variant r = myArray().get_arr_提取数字处理(data, length, mode, text);
    return {r.array().get(1), r.array().get(2), r.array().get(3)};
}

TEST(DigitRuns, ModesAndPatterns) {
    const Variant three = vec({u"ab201cd", u"x12", u"2051"});
    // Mode 1 keeps every element; one without a run gets the empty text and still keeps its index.
    Runs r = extract(three, 3, 1);
    EXPECT_EQ(itemsOf(r.runs), (Items{u"201", u"", u"205"}));
    EXPECT_EQ(itemsOf(r.indexes), (Items{0, 1, 2}));
    EXPECT_EQ(itemsOf(r.elements), itemsOf(three));

    r = extract(vec({u"ab201cd", u"x12", u"3051"}), 3, 2, u"20-");
    EXPECT_EQ(itemsOf(r.runs), (Items{u"201"}));
    EXPECT_EQ(itemsOf(r.indexes), (Items{0}));

    // Both "301" runs tie for largest, so mode 3 keeps the earlier element at index 0; mode 4
    // picks "122" at index 1.
    const Variant ties = vec({u"a301", u"b122", u"c301"});
    EXPECT_EQ(extract(ties, 3, 3).indexes, Variant(0));
    EXPECT_EQ(extract(ties, 3, 4).indexes, Variant(1));
    EXPECT_EQ(extract(ties, 3, 4).runs, Variant(u"122"));

    // No dash: nothing matches.
    r = extract(three, 3, 1, u"5");
    EXPECT_EQ(itemsOf(r.runs), (Items{u"", u"", u""}));
    // With no match in modes 2 to 4, and with the out-of-range mode 5, every slot stays Empty.
    for (int16_t mode : {2, 3, 4, 5}) {
        r = extract(three, 3, mode, mode == 5 ? u"20-等" : u"5");
        EXPECT_EQ(r.elements, Variant()) << mode;
        EXPECT_EQ(r.runs, Variant()) << mode;
        EXPECT_EQ(r.indexes, Variant()) << mode;
    }
    // Ends with and holds.
    EXPECT_EQ(itemsOf(extract(vec({u"x120", u"x201"}), 3, 2, u"-20").runs), (Items{u"120"}));
    EXPECT_FALSE(itemsOf(extract(vec({u"x1209", u"x999"}), 4, 2, u"2-0").runs).empty());
}

// A table gives its first column, and that column replaces `data` because it is passed by
// reference.
TEST(DigitRuns, TablesGiveTheirFirstColumnAndWriteItBack) {
    Variant data = tableOf({{u"a123", u"x999"}, {u"b456", u"y999"}});
    Variant r = myArray().get_arr_提取数字处理(data, 3, 1);
    EXPECT_EQ(itemsOf(r.array().get(2)), (Items{u"123", u"456"}));
    EXPECT_EQ(itemsOf(data), (Items{u"a123", u"b456"}));
}

}  // namespace
}  // namespace qm
