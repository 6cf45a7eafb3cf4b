/*
 * Tests the three sorts of the array library against hand-written cases and against reference
 * models on random data. mySort_JScript is checked on its four-part result, on its write-back and
 * on tables read by column or by row. mySort is checked on the plain values it returns. mySort函数
 * is checked mostly through the row positions it returns; its sorted rows and write-back get their
 * own test. The random tests build the order each code should give, then compare it with what the
 * library returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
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

using Texts = std::vector<vb::String>;

// Turns each item of an array into its text with CStr, so results can be compared against lists of
// expected texts.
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
    // Source offsets from the array's lower bound, as decimal text: a list counted from 1 still
    // gets "0" for its first element.
    Texts positions;
};

// Each call leaves out No2, and every case expects the four-part array, even the cases that sort
// nothing (empty lists and empty joined texts).
TEST(SortJScript, TextAndNumberOrdersWithSourcePositions) {
    const Variant babc = vec({u"b", u"a", u"b", u"c"});
    // Worked case for "-" against "/": the sort appends "/#" to each key, so "ab-c/#" < "ab/#"
    // because '-' is below '/', and "ab/#" < "abc/#" because '/' is below 'c'.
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
        // Rebuilds parts 3 and 4 from the expected lists; for babc with code 1 the values join to
        // "a|^|b|^|b|^|c".
        vb::String joinedValues, joinedPositions;
        for (size_t k = 0; k < c.values.size(); ++k) {
            joinedValues += (k ? u"|^|" : u"") + c.values[k];
            joinedPositions += (k ? u"|^|" : u"") + c.positions[k];
        }
        EXPECT_EQ(r.array().get(3), Variant(joinedValues)) << c.what;
        EXPECT_EQ(r.array().get(4), Variant(joinedPositions)) << c.what;
        // The four-part result leaves the caller's data as it was.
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
    // No2 2 writes the sorted values back as a String() array and returns Empty.
    EXPECT_EQ(myArray().mySort_JScript(data, 1, 2, 2), Variant());
    EXPECT_EQ(data, Variant(Array::strings({u"b", u"a"})));
    // Code 7 sorts nothing, so the write-back leaves an empty array (upper bound -1).
    myArray().mySort_JScript(data, 1, 7, 2);
    EXPECT_EQ(data.array().ubound(), -1);
    Variant untouched = vec({u"b", u"a"});
    // Any No2 other than 1 or 2 returns Empty at once and leaves the data alone.
    EXPECT_EQ(myArray().mySort_JScript(untouched, 1, 1, 3), Variant());
    EXPECT_EQ(untouched, vec({u"b", u"a"}));
}

// Thousands of values: the sorts then order compact keys and fall back to whole texts only
// where the beginnings agree. Texts share long beginnings, repeat, and run short of the key's
// separator; numbers repeat, with negatives and values that are no number.
TEST(SortJScript, LongListsAgreeWithTheKeyModels) {
    // A fixed seed keeps the random lists the same on every run.
    std::mt19937 rng(31);
    // The pieces include "/" and "#" from the key's separator, "-" and "0" around it, and a
    // character outside the 16-bit range, so that keys share long beginnings and compare near the
    // separator.
    const std::vector<vb::String> pieces = {u"", u"a", u"abcdefghij", u"abcdefgh", u"/", u"#",
                                            u"-", u"0", u"中", u"\U0001F600", u"z"};
    for (int n : {700, 3000}) {
        std::vector<Variant> texts, numbers;
        std::vector<double> numberOf;
        for (int i = 0; i < n; ++i) {
            vb::String t;
            for (int k = int(rng() % 4); k > 0; --k) t += pieces[rng() % pieces.size()];
            // About one value in four repeats an earlier one, which tests ties broken by source
            // position.
            texts.emplace_back(i > 0 && rng() % 4 == 0 ? texts[rng() % size_t(i)] : Variant(t));
            // x runs from -25 to 25 in steps of 0.25, so negative ties are common.
            const double x = double(int(rng() % 201) - 100) / 4;
            switch (rng() % 5) {
                // "x" is no number and its key is 0, as the model records.
                case 0: numbers.emplace_back(u"x"); numberOf.push_back(0); break;
                case 1: numbers.emplace_back(vb::CStr(Variant(x))); numberOf.push_back(x); break;
                default: numbers.emplace_back(x); numberOf.push_back(x); break;
            }
        }
        std::vector<size_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), size_t(0));
        std::vector<vb::String> literal;
        for (int i = 0; i < n; ++i) {
            char pos[16];
            // Zero-padded seven-digit positions make text order agree with position order, so the
            // literal key "text/#position" models the text sort as one plain comparison.
            std::snprintf(pos, sizeof pos, "%07d", i);
            literal.push_back(vb::CStr(texts[size_t(i)]) + u"/#" + vb::fromUtf8(pos));
        }
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return literal[a] < literal[b]; });
        Texts expected;
        for (size_t i : order) expected.push_back(vb::fromUtf8(std::to_string(i)));
        Variant data = Array::vector(texts);
        EXPECT_EQ(textsOf(myArray().mySort_JScript(data, 1, 1).array().get(2)), expected) << n;

        // The number model: by value; equal values below 0 go latest first, the others in source
        // order.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const double x = numberOf[a], y = numberOf[b];
            if (x != y) return x < y;
            return x < 0 ? a > b : a < b;
        });
        expected.clear();
        Texts values;
        for (size_t i : order) {
            expected.push_back(vb::fromUtf8(std::to_string(i)));
            // Expected values are the text of each number, whether it came in as a number or as a
            // text.
            values.push_back(vb::CStr(Variant(numberOf[i])));
        }
        data = Array::vector(numbers);
        Variant r = myArray().mySort_JScript(data, 1, 3);
        EXPECT_EQ(textsOf(r.array().get(2)), expected) << n;
        EXPECT_EQ(textsOf(r.array().get(1)), values) << n;
        // Descending is the exact reverse, including the flipped order of negative ties.
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(textsOf(myArray().mySort_JScript(data, 1, 4).array().get(2)), expected) << n;
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// ---- mySort: values only ----

TEST(SortValues, VectorsColumnsRowsAndCodes) {
    struct Case {
        const char* what;
        Variant data;
        Variant columns;
        int32_t byColumn;
        int16_t code;
        std::vector<Variant> expected;
    };
    // Column 3 holds numeric texts, so code 3 sorts them by value, and code 1 would sort them by
    // code unit.
    const Variant table = tableOf({{u"b", u"x", u"2"}, {u"a", u"y", u"10"}, {u"b", u"a", u"9"}});
    // Each call leaves out the separator, and the joined-columns case expects "||" between cells.
    // "a row over its columns" reads row 2 (a, y, 10), so its texts sort as "10", "a", "y". For
    // "leading numbers", Val gives 10 for "10kg" and 0 for "abc".
    const Case cases[] = {
        {"a list counted from 1 is read whole", Variant(Array::vector({u"b", u"c", u"a"}, 1)), 1, 1,
         1, {u"a", u"b", u"c"}},
        {"texts by code unit, numbers as texts", vec({u"9", u"10", 100}), 1, 1, 1,
         {u"10", u"100", u"9"}},
        {"descending", vec({u"b", u"c", u"a"}), 1, 1, 2, {u"c", u"b", u"a"}},
        {"leading numbers", vec({u"10kg", u"9", u"abc"}), 1, 1, 3, {0.0, 9.0, 10.0}},
        {"leading numbers descending", vec({u"10kg", u"9", u"abc"}), 1, 1, 4, {10.0, 9.0, 0.0}},
        {"one column", table, 3, 1, 3, {2.0, 9.0, 10.0}},
        {"columns 1 and 3 joined", table, vec({1, 3}), 1, 1,
         {u"a||10", u"b||2", u"b||9"}},
        {"a row over its columns", table, 2, 2, 1, {u"10", u"a", u"y"}},
        {"nested elements add nothing", vec({u"b", Variant(vec({1})), u"a"}), 1, 1, 1,
         {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        Variant data = c.data;
        EXPECT_EQ(itemsOf(myArray().mySort(data, c.columns, c.byColumn, c.code)), c.expected)
            << c.what;
    }
    Variant data = vec({u"b", u"a"});
    // Codes outside 1 to 4 give an unsized array, not Empty.
    for (int16_t code : {0, 5}) {
        Variant r = myArray().mySort(data, 1, 1, code);
        ASSERT_TRUE(r.isArray());
        EXPECT_FALSE(r.array().isSized()) << code;
    }
    // ByVal1ByRef2 1 returns the sorted list; 2 writes it into data and returns Empty.
    EXPECT_FALSE(myArray().mySort(data, 1, 1, 1, u"||", 1).isEmpty());
    EXPECT_EQ(myArray().mySort(data, 1, 1, 1, u"||", 2), Variant());
    EXPECT_EQ(itemsOf(data), (std::vector<Variant>{u"a", u"b"}));
}

// ---- mySort函数: rows by several columns ----

std::vector<double> positionsOf(Variant data, Variant columns, int16_t code) {
    // Calls with ByVal1ByRef2 1 and 2 as the last argument, so only the positions come back; these
    // are turned into doubles for comparison.
    std::vector<double> out;
    for (const Variant& v : itemsOf(myArray().mySort函数(data, columns, code, 1, 2)))
        out.push_back(vb::CDbl(v));
    return out;
}

TEST(SortRows, PositionsByTextsLeadingNumbersAndSeveralColumns) {
    using P = std::vector<double>;
    const Variant babc = vec({u"b", u"a", u"b", u"c"});
    // A vector's positions count from 0, so "a" at 1 comes first and the two "b"s keep their
    // source order 0, 2.
    EXPECT_EQ(positionsOf(babc, 1, 1), (P{1, 0, 2, 3}));
    EXPECT_EQ(positionsOf(babc, 1, 2), (P{3, 2, 0, 1}));
    // "100" goes before "10": its "0" ranks below the key's "|".
    EXPECT_EQ(positionsOf(vec({u"10", u"9", u"100"}), 1, 1), (P{2, 0, 1}));
    EXPECT_EQ(positionsOf(vec({u"10", u"9", u"100"}), 1, 3), (P{1, 0, 2}));
    // 10kg reads as the number 10, abc keeps its text key (after the numbers).
    EXPECT_EQ(positionsOf(vec({u"2.5", u"abc", u"10kg"}), 1, 3), (P{0, 2, 1}));
    // Negative numbers, thirteen integer digits and a fifth decimal sort by value.
    EXPECT_EQ(positionsOf(vec({u"5", u"-3", u"-12", u"0"}), 1, 3), (P{2, 1, 3, 0}));
    // 1e12 is at or above 1e10, so it takes the text path, where numberOfKey reads its leading
    // number; the order is still by value.
    EXPECT_EQ(positionsOf(vec({1e12, 1e12 - 1}), 1, 3), (P{1, 0}));
    // Rounding to five decimals keeps 12.00005 above 12.
    EXPECT_EQ(positionsOf(vec({12.00005, 12}), 1, 3), (P{1, 0}));
    EXPECT_EQ(positionsOf(vec({12.00005, 12}), 1, 4), (P{0, 1}));
    // Five decimals are kept: values equal to five decimals stay in source order.
    EXPECT_EQ(positionsOf(vec({1.000001, 1.000002, 1}), 1, 3), (P{0, 1, 2}));
    // A text before a digit in code order stays before the numbers, "-x" and "." between
    // the negative and the other numbers, letters after them.
    EXPECT_EQ(positionsOf(vec({u"b", u"-2", u" x", u".5", u"3", u"-x"}), 1, 3),
              (P{2, 1, 5, 3, 4, 0}));

    // A table's positions are its row numbers from 1.
    const Variant table = tableOf({{u"ab", u"x", u"c"}, {u"z", u"m", u"a"}, {u"a", u"y", u"bc"}});
    // Column 2 holds x, m, y, so rows come out as 2, 1, 3.
    EXPECT_EQ(positionsOf(table, 2, 1), (P{2, 1, 3}));
    // A letter names the same column as its number.
    EXPECT_EQ(positionsOf(table, u"B", 1), (P{2, 1, 3}));
    // A,C: ab+c and a+bc make the same key part and keep their source order.
    EXPECT_EQ(positionsOf(table, u"A,C", 1), (P{1, 3, 2}));
    EXPECT_EQ(positionsOf(table, vec({1, 3}), 1), (P{1, 3, 2}));
    // Number codes with several columns: further columns break ties as texts.
    const Variant numbers = tableOf({{u"2", u"b"}, {u"-1", u"z"}, {u"2", u"a"}, {u"10", u""}});
    EXPECT_EQ(positionsOf(numbers, u"1,2", 3), (P{2, 3, 1, 4}));

    // Bad codes, data that is not an array, and a table whose only cell is an array all give no
    // positions.
    for (int16_t code : {0, 5}) EXPECT_TRUE(positionsOf(babc, 1, code).empty()) << code;
    EXPECT_TRUE(positionsOf(Variant(u"abc"), 1, 1).empty());
    EXPECT_TRUE(positionsOf(tableOf({{Variant(vec({1}))}}), 1, 1).empty());
}

TEST(SortRows, SortedDataAndWriteBack) {
    Variant table = tableOf({{u"b", 1}, {u"a", 2}, {u"c", 3}});
    // The result pairs the sorted rows (part 1) with their positions (part 2).
    Variant r = myArray().mySort函数(table, 1, 1);
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(rowsOf(r.array().get(1)),
              (std::vector<std::vector<Variant>>{{u"a", 2}, {u"b", 1}, {u"c", 3}}));
    EXPECT_EQ(itemsOf(r.array().get(2)), (std::vector<Variant>{2.0, 1.0, 3.0}));

    // ByRef with code 2 writes the rows back in descending order and returns Empty.
    EXPECT_EQ(myArray().mySort函数(table, 1, 2, 2), Variant());
    EXPECT_EQ(rowsOf(table), (std::vector<std::vector<Variant>>{{u"c", 3}, {u"b", 1}, {u"a", 2}}));

    Variant rows = vec({Variant(vec({u"x", 2})), Variant(vec({u"y", 1}))});
    // In a vector of arrays, column 2 is each row's element at index 1; values 2 and 1 put row 1
    // first.
    r = myArray().mySort函数(rows, 2, 3);
    EXPECT_EQ(itemsOf(r.array().get(2)), (std::vector<Variant>{1.0, 0.0}));
    EXPECT_EQ(r.array().get(1).array().get(0), Variant(vec({u"y", 1})));

    Variant list = vec({u"b", u"a"});
    // Code 7 gives no positions, and the write-back leaves the list unsized.
    EXPECT_EQ(myArray().mySort函数(list, 1, 7, 2, 1), Variant());
    ASSERT_TRUE(list.isArray());
    EXPECT_FALSE(list.array().isSized());
    // A 返子数组1仅返index2 other than 1 or 2 returns Empty.
    EXPECT_EQ(myArray().mySort函数(list, 1, 1, 1, 3), Variant());
}

// Reference models on random tables: the literal keys of the text codes compared as whole
// texts, and (number, rest, position) for the number codes.
TEST(SortRows, AgreesWithTheKeyModelsOnRandomTables) {
    uint32_t seed = 99;
    // A linear congruential step keeps the random tables the same on every run.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // The pieces contain "|", "^" and the whole "|^|" separator, so key texts can hold parts of
    // the separator that ends them.
    const std::vector<vb::String> pieces = {u"", u"a", u"ab", u"b", u"|", u"^", u"-", u"0",
                                            u"1", u"中", u"A", u"|^|", u" "};
    auto text = [&] {
        vb::String s;
        for (int k = int(next() % 3); k > 0; --k) s += pieces[next() % pieces.size()];
        return s;
    };
    for (int round = 0; round < 30; ++round) {
        const int rows = 1 + int(next() % 40);
        std::vector<std::vector<Variant>> cells;
        std::vector<vb::String> textKeys;  // column 1 then 2, joined
        std::vector<double> numbers;
        std::vector<vb::String> rests;
        for (int r = 0; r < rows; ++r) {
            // Halves from -5 to 5, with 1e-5 added to about one in five: a value that differs only
            // at the fifth decimal must still sort apart.
            const double x = double(int(next() % 21) - 10) / 2 + (next() % 5 == 0 ? 1e-5 : 0);
            const vb::String rest = text();
            const vb::String first = text();
            // Columns 1 and 3 are texts and column 2 a number, so {1, 3} tests the text codes and
            // {2, 3} the number codes.
            cells.push_back({first, x, rest});
            textKeys.push_back(first + rest);
            numbers.push_back(x);
            rests.push_back(rest);
        }
        const Variant table = tableOf(cells);

        std::vector<vb::String> literal;
        for (int r = 0; r < rows; ++r) {
            char pos[16];
            std::snprintf(pos, sizeof pos, "%07d", r + 1);
            // Text model: the joined key, "|^|" and the padded row number, compared as one text.
            literal.push_back(textKeys[size_t(r)] + u"|^|" + vb::fromUtf8(pos));
        }
        std::vector<int> order(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) order[size_t(r)] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return literal[size_t(a)] < literal[size_t(b)]; });
        std::vector<double> expected;
        for (int r : order) expected.push_back(r + 1);
        EXPECT_EQ(positionsOf(table, vec({1, 3}), 1), expected) << "round " << round;
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(positionsOf(table, vec({1, 3}), 2), expected) << "round " << round;

        std::vector<vb::String> restKeys;
        for (int r = 0; r < rows; ++r) {
            char pos[16];
            std::snprintf(pos, sizeof pos, "%07d", r + 1);
            // Number model: equal numbers are ordered by the rest column's key text, with the row
            // number breaking the final tie.
            restKeys.push_back(rests[size_t(r)] + u"|^|" + vb::fromUtf8(pos));
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (numbers[size_t(a)] != numbers[size_t(b)]) return numbers[size_t(a)] < numbers[size_t(b)];
            return restKeys[size_t(a)] < restKeys[size_t(b)];
        });
        expected.clear();
        for (int r : order) expected.push_back(r + 1);
        EXPECT_EQ(positionsOf(table, vec({2, 3}), 3), expected) << "round " << round;
    }
}


// Thousands of rows, as the long lists above: text columns with long shared beginnings;
// a number column holding numbers, numeric texts and texts on every side of the numbers'
// keys (" x" before them, "-x" between the signs, letters after them).
TEST(SortRows, LongTablesAgreeWithTheKeyModels) {
    std::mt19937 rng(17);
    const std::vector<vb::String> pieces = {u"", u"a", u"abcdefghij", u"abcdefgh", u"|", u"^",
                                            u"0", u"中", u"\U0001F600"};
    // One text for each band outside the numbers: " x" before them, "-x" between the signs, "abc"
    // after them.
    const std::vector<vb::String> notNumbers = {u" x", u"-x", u"abc"};
    const int rows = 2500;
    std::vector<std::vector<Variant>> cells;
    std::vector<std::optional<double>> numberOf;
    for (int r = 0; r < rows; ++r) {
        auto text = [&] {
            vb::String t;
            for (int k = int(rng() % 3); k > 0; --k) t += pieces[rng() % pieces.size()];
            return t;
        };
        const double x = double(int(rng() % 81) - 40) / 4;
        Variant number = x;
        numberOf.emplace_back(x);
        // A third of the numbers come as their text, which must sort as the same number.
        if (rng() % 3 == 0) number = vb::CStr(Variant(x));
        // A fifth become texts that are no number; reset marks them as text keys for the model.
        if (rng() % 5 == 0) {
            number = notNumbers[rng() % notNumbers.size()];
            numberOf.back().reset();
        }
        cells.push_back({text(), number, text()});
    }
    const Variant table = tableOf(cells);
    // Builds a row's literal key from the CStr of the given columns, then "|^|" and the padded row
    // number; an empty column list leaves only the separator and position.
    auto literal = [&](int r, std::initializer_list<int> columns) {
        vb::String k;
        for (int c : columns) k += vb::CStr(cells[size_t(r)][size_t(c - 1)]);
        char pos[16];
        std::snprintf(pos, sizeof pos, "%07d", r + 1);
        return k + u"|^|" + vb::fromUtf8(pos);
    };
    // Each literal holds its row number, so the comparators never tie and std::sort gives one
    // order.
    auto check = [&](const Variant& columns, int16_t code, auto before) {
        std::vector<int> order(static_cast<size_t>(rows));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), before);
        std::vector<double> expected;
        for (int r : order) expected.push_back(r + 1);
        EXPECT_EQ(positionsOf(table, columns, code), expected) << code;
    };
    check(1, 1, [&](int a, int b) { return literal(a, {1}) < literal(b, {1}); });
    check(vec({1, 3}), 1, [&](int a, int b) { return literal(a, {1, 3}) < literal(b, {1, 3}); });
    // Number codes: texts before the numbers, negative numbers, texts between the signs,
    // numbers from 0, texts after the numbers.
    auto rank = [&](int r) {
        // Odd ranks are number bands (1 for below 0, 3 for the rest); even ranks are text bands.
        if (numberOf[size_t(r)]) return *numberOf[size_t(r)] < 0 ? 1 : 3;
        const vb::String t = vb::CStr(cells[size_t(r)][1]);
        return t == u" x" ? 0 : t == u"-x" ? 2 : 4;
    };
    for (bool rest : {false, true}) {
        const std::initializer_list<int> restColumns = {3}, none = {};
        const std::initializer_list<int> keyColumns = {2, 3}, keyColumn = {2};
        check(rest ? vec({2, 3}) : Variant(2), 3, [&](int a, int b) {
            if (rank(a) != rank(b)) return rank(a) < rank(b);
            // Text keys within a band compare by their whole key texts, which include column 3
            // when it is sorted on.
            if (rank(a) % 2 == 0) return literal(a, rest ? keyColumns : keyColumn) < literal(b, rest ? keyColumns : keyColumn);
            if (*numberOf[size_t(a)] != *numberOf[size_t(b)]) return *numberOf[size_t(a)] < *numberOf[size_t(b)];
            // Equal numbers fall to the rest column, or without it to the row number alone.
            return literal(a, rest ? restColumns : none) < literal(b, rest ? restColumns : none);
        });
    }
}

}  // namespace
}  // namespace qm
