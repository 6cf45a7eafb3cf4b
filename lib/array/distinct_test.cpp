/*
 * Tests myDistinct函数 through a helper that reads the kept values and their positions from the
 * two-element result. The cases cover keeping the first, the last or none of each group of equal
 * values, ascending and descending order, and restoring source order. They also cover tables
 * compared on one or more condition columns, and vectors of row arrays. The mode that rewrites the
 * data in place is tested as well. Two randomized rounds compare the positions with brute-force
 * scans that record the first and last index of each group.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"
#include "runtime/text.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Array;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;
using Rows = std::vector<std::vector<Variant>>;

// Values kept, and their positions as doubles so that expected lists of plain numbers compare
// directly.
struct Kept {
    Items values;
    std::vector<double> positions;
};

// Calls with the last argument 1; in that mode the result's element 1 holds the kept values and
// element 2 their positions.
Kept distinct(Variant data, Variant columns, int16_t keep, int16_t order, Variant restore) {
    Variant r = myArray().myDistinct函数(data, columns, keep, order, restore, 1);
    Kept k;
    k.values = itemsOf(r.array().get(1));
    for (const Variant& p : itemsOf(r.array().get(2))) k.positions.push_back(vb::CDbl(p));
    return k;
}

TEST(Distinct, VectorsKeepTheFirstOrLastOfEqualTexts) {
    const Variant babc = vec({u"b", u"a", u"b", u"c"});
    struct Case {
        const char* what;
        int16_t keep, order;
        Variant restore;
        Items values;
        std::vector<double> positions;
    };
    // Traced on b,a,b,c: sorting gives a(1), b(0,2), c(3), so keeping the first gives {1,0,3} and
    // keeping the last gives {1,2,3}. Restoring puts the kept b first, giving {0,1,3}. Only the
    // Boolean True restores; the number 1 does not.
    const Case cases[] = {
        {"keep first", 1, 1, false, {u"a", u"b", u"c"}, {1, 0, 3}},
        {"keep first in source order", 1, 1, true, {u"b", u"a", u"c"}, {0, 1, 3}},
        {"only True restores", 1, 1, 1, {u"a", u"b", u"c"}, {1, 0, 3}},
        {"keep last", 2, 1, false, {u"a", u"b", u"c"}, {1, 2, 3}},
        {"descending: the first is the later one", 1, 2, false, {u"c", u"b", u"a"}, {3, 2, 1}},
        {"keep nothing", 3, 1, false, {}, {}},
    };
    for (const Case& c : cases) {
        Kept k = distinct(babc, 1, c.keep, c.order, c.restore);
        EXPECT_EQ(k.values, c.values) << c.what;
        EXPECT_EQ(k.positions, c.positions) << c.what;
    }
    // Equal texts are matched case-sensitively, so "A" and "a" both stay.
    EXPECT_EQ(distinct(vec({u"A", u"a"}), 1, 1, 1, false).values, (Items{u"A", u"a"}));
}

TEST(Distinct, TwelveKeptPositionsComeBackInSourceOrder) {
    std::vector<Variant> values;
    // The letters run from 'l' down to 'a', so the sort reverses them all and restoring has to
    // undo a full reversal.
    for (int i = 0; i < 12; ++i) values.emplace_back(vb::String(1, char16_t(u'l' - i)));
    values.emplace_back(u"l");  // a repeat of the first
    // Position 12 repeats position 0, so keeping the first drops it and the positions are exactly
    // 0..11.
    Kept k = distinct(Array::vector(values), 1, 1, 1, true);
    std::vector<double> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(i);
    EXPECT_EQ(k.positions, expected);
    EXPECT_EQ(k.values.front(), Variant(u"l"));
}

TEST(Distinct, RowsByConditionColumns) {
    const Variant table = tableOf({{u"x", 1}, {u"y", 2}, {u"x", 3}, {u"z", 4}});
    // Table rows count from 1; x appears at rows 1 and 3, so the first are {1,2,4} and the last
    // are {3,2,4}.
    Kept first = distinct(table, 1, 1, 1, false);
    EXPECT_EQ(first.positions, (std::vector<double>{1, 2, 4}));
    Kept last = distinct(table, 1, 2, 1, false);
    EXPECT_EQ(last.positions, (std::vector<double>{3, 2, 4}));
    // With both columns every row is distinct; the sort order x1, x3, y2, z4 gives {1,3,2,4}.
    EXPECT_EQ(distinct(table, vec({1, 2}), 1, 1, false).positions,
              (std::vector<double>{1, 3, 2, 4}));
    // A text column list is read by the comparison as the sort reads it.
    EXPECT_EQ(distinct(tableOf({{u"x", 1}, {u"x", 2}}), u"1,2", 1, 1, false).positions,
              (std::vector<double>{1, 2}));

    Variant data = table;
    // Mode 2 returns Empty and replaces the data with the kept rows in source order.
    EXPECT_EQ(myArray().myDistinct函数(data, 1, 1, 1, true, 2), Variant());
    EXPECT_EQ(rowsOf(data), (Rows{{u"x", 1}, {u"y", 2}, {u"z", 4}}));
    // Keeping nothing in mode 2 leaves an array with no bounds.
    myArray().myDistinct函数(data, 1, 3, 1, false, 2);
    ASSERT_TRUE(data.isArray());
    EXPECT_FALSE(data.array().isSized());

    // For a vector of row arrays, positions count from 0 and rows are compared on their element 1,
    // so the second "a" row is dropped.
    Variant rows = vec({Variant(vec({u"a", 1})), Variant(vec({u"a", 2})), Variant(vec({u"b", 3}))});
    EXPECT_EQ(distinct(rows, 1, 1, 1, true).positions, (std::vector<double>{0, 2}));
}

// Against a brute-force scan: the first (or last) of each group, in source order.
TEST(Distinct, AgreesWithABruteForceScan) {
    uint32_t seed = 5;
    // A linear congruential generator with a fixed seed makes every run see the same data.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 30; ++round) {
        std::vector<Variant> values;
        std::map<vb::String, std::pair<int, int>> groups;  // first and last position
        const int n = 1 + int((next() >> 8) % 50);
        for (int i = 0; i < n; ++i) {
            // Each text is a digit 0–8, with "a" appended roughly one time in three, so groups
            // repeat often.
            const vb::String t = vb::fromUtf8(std::to_string((next() >> 8) % 9)) + (((next() >> 8) % 3) ? u"" : u"a");
            values.emplace_back(t);
            auto [it, fresh] = groups.try_emplace(t, i, i);
            if (!fresh) it->second.second = i;
        }
        std::vector<double> firsts, lasts;
        for (const auto& [text, fl] : groups) {
            firsts.push_back(fl.first);
            lasts.push_back(fl.second);
        }
        // With restoring on, the positions come back in source order, so the expected firsts and
        // lasts are sorted.
        std::sort(firsts.begin(), firsts.end());
        std::sort(lasts.begin(), lasts.end());
        const Variant data = Array::vector(values);
        EXPECT_EQ(distinct(data, 1, 1, 1, true).positions, firsts) << round;
        EXPECT_EQ(distinct(data, 1, 2, 1, true).positions, lasts) << round;
        // Number order groups equal numbers; with texts that are the numbers themselves
        // equal texts end up side by side.
        if (round % 2 == 0) {
            std::vector<Variant> digits;
            // Only the digit is kept, so each text is a number and number order (order 3) must
            // group equal texts together.
            for (const Variant& v : values) digits.emplace_back(vb::Left(v.str(), 1));
            std::map<vb::String, int> firstOf;
            for (int i = 0; i < int(digits.size()); ++i) firstOf.try_emplace(digits[size_t(i)].str(), i);
            std::vector<double> expected;
            for (const auto& [text, first] : firstOf) expected.push_back(first);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(distinct(Array::vector(digits), 1, 1, 3, true).positions, expected) << round;
        }
    }
}


// Thousands of rows: the walk reads the sort's own texts of the condition column (text
// order) or the cells (number order); restoring the order keeps each kept row once.
TEST(Distinct, LongTablesAgreeWithABruteForceScan) {
    uint32_t seed = 11;
    // The low 8 bits of the generator are dropped because they cycle with short periods.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    // Pieces include the empty text and texts where one is a prefix of another, so concatenations
    // collide in many ways.
    const std::vector<vb::String> pieces = {u"abcdefghij", u"abcdefgh", u"a", u"A", u"7", u"-1", u""};
    Rows rows;
    // First and last row of each text (column 1) and of each number (column 2).
    std::map<vb::String, std::pair<int, int>> texts;
    std::map<double, std::pair<int, int>> numbers;
    for (int r = 1; r <= 3000; ++r) {
        const vb::String t = pieces[next() % pieces.size()] + pieces[next() % pieces.size()];
        // Numbers run from -7.5 to 7.5 in steps of 0.25.
        const double x = double(int(next() % 61) - 30) / 4;
        rows.push_back({Variant(t), Variant(x)});
        auto [it, fresh] = texts.try_emplace(t, r, r);
        if (!fresh) it->second.second = r;
        auto [jt, freshNumber] = numbers.try_emplace(x, r, r);
        if (!freshNumber) jt->second.second = r;
    }
    auto firstsAndLasts = [](const auto& groups) {
        std::pair<std::vector<double>, std::vector<double>> out;
        for (const auto& [key, fl] : groups) {
            out.first.push_back(fl.first);
            out.second.push_back(fl.second);
        }
        std::sort(out.first.begin(), out.first.end());
        std::sort(out.second.begin(), out.second.end());
        return out;
    };
    const auto [firsts, lasts] = firstsAndLasts(texts);
    const Variant table = tableOf(rows);
    EXPECT_EQ(distinct(table, 1, 1, 1, true).positions, firsts);
    EXPECT_EQ(distinct(table, 1, 2, 1, true).positions, lasts);
    // Descending: the first of each group is the later row.
    EXPECT_EQ(distinct(table, 1, 1, 2, true).positions, lasts);
    EXPECT_EQ(distinct(table, 1, 2, 2, true).positions, firsts);
    // Without restoring the order changes, but there is still exactly one row per distinct text.
    EXPECT_EQ(distinct(table, 1, 1, 1, false).positions.size(), texts.size());

    const auto [numberFirsts, numberLasts] = firstsAndLasts(numbers);
    // Order 3 on column 2 groups the rows by their numbers.
    EXPECT_EQ(distinct(table, 2, 1, 3, true).positions, numberFirsts);
    EXPECT_EQ(distinct(table, 2, 2, 3, true).positions, numberLasts);
}

}  // namespace
}  // namespace qm
