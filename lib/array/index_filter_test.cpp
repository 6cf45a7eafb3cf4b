/*
 * Tests the index filter of myArray against fixed cases and against a model built from direct
 * loops over random data. A three-row, two-column table and a three-item list show the basic
 * selections: rows by number, columns by letter, repeated and out-of-range positions, groups,
 * shift, direction 3, an Empty index, and delivery code 2 writing into the data. The model
 * namespace rebuilds each expected result from plain bounded reads. The random test compares the
 * filter's return for delivery 1, checks that data and index stay unchanged, then calls again with
 * delivery 2 and checks the data written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::itemsOf;
using testing::rowsOf;
using testing::tableOf;
using vb::Array;
using vb::Bound;
using vb::Variant;
using vb::vec;

using Items = std::vector<Variant>;
using Rows = std::vector<std::vector<Variant>>;

// Built once on the first call and kept as a static, so every test reads the same table; tests
// copy it before any call that may write back.
const Variant& tableD() {
    static const Variant d = tableOf({{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}});
    return d;
}

// Data and index are taken by value, so the filter's writes never reach the test's variables; the
// final 1 asks for the selection as the return value instead of writing it into data.
Variant select(Variant data, Variant index, int16_t direction = 1, int16_t shift = 0) {
    return myArray().get_Array_index过滤(data, index, direction, shift, 1);
}

TEST(IndexFilter, RowsColumnsAndGroupsInTheOrderListed) {
    const Variant listL = vec({u"p", u"q", u"r"});
    // Table rows are numbered from 1 here: 3 then 1 gives the third row and then the first, in the
    // order listed.
    EXPECT_EQ(rowsOf(select(tableD(), vec({3, 1}))), (Rows{{u"e", u"f"}, {u"a", u"b"}}));
    // Direction 2 selects columns, and a letter names a column by its place in the alphabet: B is
    // column 2, giving one column of three rows.
    EXPECT_EQ(rowsOf(select(tableD(), vec({u"B"}), 2)), (Rows{{u"b"}, {u"d"}, {u"f"}}));
    EXPECT_EQ(rowsOf(select(tableD(), vec({2, 2}))), (Rows{{u"c", u"d"}, {u"c", u"d"}}));
    // Position 5 lies beyond the three rows, so the selected row is kept and filled with Empty
    // values instead of being dropped.
    EXPECT_EQ(rowsOf(select(tableD(), vec({5}))), (Rows{{Variant(), Variant()}}));
    // A vector is read from position 0, and the direction does not change how it is read:
    // positions 2 and 0 give r then p.
    EXPECT_EQ(itemsOf(select(listL, vec({2, 0}), 2)), (Items{u"r", u"p"}));
    // Shift -1 lowers each position by one, so 3 and 1 read positions 2 and 0.
    EXPECT_EQ(itemsOf(select(listL, vec({3, 1}), 1, -1)), (Items{u"r", u"p"}));
    // A group entry gives one cell per row holding the values at each listed column: columns 1 and
    // 2 of the first row give a, b.
    EXPECT_EQ(rowsOf(select(tableD(), vec({Variant(vec({1, 2}))}), 2)),
              (Rows{{Variant(vec({u"a", u"b"}))}, {Variant(vec({u"c", u"d"}))}, {Variant(vec({u"e", u"f"}))}}));
    // With direction 1, a group of rows 1 and 3 gives one row whose cells pair the two rows column
    // by column.
    EXPECT_EQ(rowsOf(select(tableD(), vec({Variant(vec({1, 3}))}), 1)),
              (Rows{{Variant(vec({u"a", u"e"})), Variant(vec({u"b", u"f"}))}}));
    // Direction 3 selects nothing from a table and gives an array whose upper bound is -1.
    Variant none = select(tableD(), vec({1}), 3);
    ASSERT_TRUE(none.isArray());
    EXPECT_EQ(none.array().ubound(), -1);
    EXPECT_EQ(select(tableD(), Variant()), Variant());
    // Selecting every column in order returns the table as it was.
    EXPECT_EQ(rowsOf(select(tableD(), vec({u"A", u"B"}), 2)), rowsOf(tableD()));

    Variant data = tableD();
    // Delivery code 2 returns Empty and writes the selection, here the first row, into the
    // caller's variable.
    EXPECT_EQ(myArray().get_Array_index过滤(data, vec({1}), 1, 0, 2), Variant());
    EXPECT_EQ(rowsOf(data), (Rows{{u"a", u"b"}}));

    // A single number is a one-entry list, and the caller's variable holds it so.
    Variant index = 2;
    // The data is a temporary, so only the index is a variable the filter can rewrite; with the
    // remaining arguments left at their defaults, the item at position 2 is returned.
    EXPECT_EQ(itemsOf(myArray().get_Array_index过滤(*std::make_unique<Variant>(listL), index)),
              (Items{u"r"}));
    EXPECT_EQ(index, vec({2}));
}

// For a vector whose elements are rows, direction 1 picks whole elements and direction 2 picks
// positions inside each row.
TEST(IndexFilter, VectorsOfRows) {
    const Variant rows = vec({Variant(vec({u"a", u"b"})), Variant(vec({u"c", u"d"}))});
    EXPECT_EQ(itemsOf(select(rows, vec({1, 0}))), (Items{Variant(vec({u"c", u"d"})), Variant(vec({u"a", u"b"}))}));
    EXPECT_EQ(itemsOf(select(rows, vec({1}), 2)), (Items{Variant(vec({u"b"})), Variant(vec({u"d"}))}));
}

// The filter against direct loops over random data and lists: vectors, tables and vectors
// of rows with unusual lower bounds, typed and ragged inner arrays, number and letter
// entries, groups, repeated and out-of-range positions, offsets and every direction.
namespace model {

using Pos = std::optional<int64_t>;
// One list entry as the model sees it: a single position p, or the positions ps of a group; an
// unset position reads as Empty, which is how the unfilled first place of a list based at 1 is
// modelled.
struct Entry {
    bool group = false;
    Pos p;
    std::vector<Pos> ps;
};

// Reads by the array's own bounds; a value that is no one-dimensional array, an unset position, or
// a position outside the bounds reads as Empty.
Variant readAt(const Variant& v, Pos i) {
    if (!i || !v.isArray() || v.array().dims() != 1) return {};
    const Array& a = v.array();
    return *i >= a.lbound() && *i <= a.ubound() ? a.get(int32_t(*i)) : Variant();
}
// The same rule for a table: both row and column must lie inside their bounds, otherwise Empty.
Variant readAt(const Array& a, Pos r, Pos c) {
    if (!r || !c || a.dims() != 2) return {};
    return *r >= a.lbound(1) && *r <= a.ubound(1) && *c >= a.lbound(2) && *c <= a.ubound(2)
               ? a.get(int32_t(*r), int32_t(*c))
               : Variant();
}

// A single entry reads one value; a group reads each of its positions in order and wraps the
// values in a vector.
template <class Read>
Variant place(const Entry& e, Read read) {
    if (!e.group) return read(e.p);
    std::vector<Variant> values;
    for (Pos p : e.ps) values.push_back(read(p));
    return vec(std::move(values));
}

// Builds the expected result for data kind 1 (vector), 2 (table) or 11 (vector of rows) and the
// given direction; any pairing not matched below, such as direction 3, gives an array without
// elements.
Variant expected(const Variant& data, const std::vector<Entry>& entries, int kind, int direction) {
    const int64_t n = int64_t(entries.size());
    const Array& a = data.array();
    // A vector ignores the direction, and a vector of rows with direction 1 picks whole elements
    // in the same way.
    if (kind == 1 || (kind == 11 && direction == 1)) {
        std::vector<Variant> out;
        for (const Entry& e : entries) out.push_back(place(e, [&](Pos p) { return readAt(data, p); }));
        return vec(std::move(out));
    }
    // One output row per entry, with columns 1 to the upper bound whatever the lower bound; a
    // column at 0 is not kept, and a table whose upper column bound is below 1 falls through to
    // the empty result.
    if (kind == 2 && direction == 1 && a.ubound(2) >= 1) {
        Array t = Array::table(int32_t(n), a.ubound(2));
        for (int32_t k = 1; k <= n; ++k)
            for (int32_t c = 1; c <= a.ubound(2); ++c)
                t.set(k, c, place(entries[size_t(k - 1)], [&](Pos p) { return readAt(a, p, Pos(c)); }));
        return t;
    }
    // One output column per entry for every row from 1 to the upper row bound; reads outside the
    // table's bounds give Empty.
    if (kind == 2 && direction == 2 && a.ubound(1) >= 1) {
        Array t = Array::table(a.ubound(1), int32_t(n));
        for (int32_t r = 1; r <= a.ubound(1); ++r)
            for (int32_t k = 1; k <= n; ++k)
                t.set(r, k, place(entries[size_t(k - 1)], [&](Pos p) { return readAt(a, Pos(r), p); }));
        return t;
    }
    // Elements from 0 up are treated as rows; one that is no one-dimensional array, such as a text
    // or a table, reads Empty at every position, and an element below 0 is skipped.
    if (kind == 11 && direction == 2) {
        std::vector<Variant> rows;
        for (int32_t i = 0; i <= a.ubound(); ++i) {
            const Variant row = readAt(data, Pos(i));
            std::vector<Variant> out;
            for (const Entry& e : entries) out.push_back(place(e, [&](Pos p) { return readAt(row, p); }));
            rows.push_back(vec(std::move(out)));
        }
        return vec(std::move(rows));
    }
    return Array::vector({});
}

}  // namespace model

TEST(IndexFilter, AgainstDirectLoops) {
    // A fixed seed makes every failing round repeat with the same data.
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Element i holds tag*100+i, stored at random either as a number or as its text, so both forms
    // have to come back unchanged.
    auto vectorFrom = [&](int32_t lower, int32_t count, int32_t tag) {
        Array v(vb::vbVariant, {Bound{lower, lower + count - 1}});
        for (int32_t i = 0; i < count; ++i)
            v.set(lower + i, pick(0, 1) ? Variant(tag * 100 + i) : Variant(vb::CStr(Variant(tag * 100 + i))));
        return v;
    };
    for (int round = 0; round < 400; ++round) {
        const int kind = std::vector<int>{1, 2, 11}[size_t(pick(0, 2))];
        const int32_t extent = pick(1, 5);
        Variant data;
        if (kind == 1) {
            data = vectorFrom(pick(-2, 1), extent, 1);
        } else if (kind == 2) {
            const int32_t rl = pick(0, 2), cl = pick(0, 2), cols = pick(1, 4);
            // Cell values r*10+c show their own place: row 2, column 1 holds 21.
            Array t(vb::vbVariant, {Bound{rl, rl + extent - 1}, Bound{cl, cl + cols - 1}});
            for (int32_t r = rl; r < rl + extent; ++r)
                for (int32_t c = cl; c < cl + cols; ++c) t.set(r, c, Variant(r * 10 + c));
            data = t;
        } else {
            // The first element decides the kind; the others may be texts, tables, Long() or
            // arrays of other lengths and bounds.
            const int32_t lower = pick(-1, 1);
            Array rows(vb::vbVariant, {Bound{lower, lower + extent - 1}});
            for (int32_t i = 0; i < extent; ++i) {
                Variant row;
                switch (i == 0 ? 0 : pick(0, 4)) {
                    // Element 0 is always a vector, so the data counts as a vector of rows; cases
                    // 0 and 1 make vectors more likely than the other shapes.
                    case 0: case 1: row = vectorFrom(pick(0, 1), pick(1, 4), i + 2); break;
                    case 2: row = Variant(u"x"); break;
                    case 3: row = Array::table(2, 2); break;
                    default: {
                        Array typed(vb::vbLong, {Bound{0, 2}});
                        typed.set(1, Variant(7));
                        row = typed;
                    }
                }
                rows.set(lower + i, row);
            }
            data = rows;
        }
        const int16_t direction = int16_t(pick(1, 3)), shift = int16_t(pick(-1, 1));
        // The list is read from position 0: a list based at 1 leaves its first place Empty.
        const int32_t listLower = pick(0, 3) == 0 ? 1 : 0;
        std::vector<model::Entry> entries;
        // The place at 0 that such a list never fills becomes an entry with no position.
        if (listLower == 1) entries.emplace_back();
        std::vector<Variant> items;
        for (int k = 0, m = pick(1, 6); k < m; ++k) {
            const int p = pick(-1, extent + 2);
            model::Entry e;
            switch (pick(0, 5)) {
                case 0: items.emplace_back(int16_t(p)); e.p = p + shift; break;
                // nearbyint rounds halves to even under the default rounding mode: 2.5 gives 2,
                // 3.5 gives 4 and -0.5 gives 0.
                case 1: items.emplace_back(p + 0.5); e.p = int64_t(std::nearbyint(p + 0.5)) + shift; break;
                case 2:
                    // Letters exist only for positions 1 to 26; any other position stays a number.
                    if (p < 1 || p > 26) {
                        items.emplace_back(p);
                        e.p = p + shift;
                    } else {
                        // Position 3 becomes C, which the filter reads as 3 before the shift is
                        // added.
                        items.emplace_back(vb::String(1, char16_t(u'A' + p - 1)));
                        e.p = p + shift;
                    }
                    break;
                case 3: {
                    e.group = true;
                    std::vector<Variant> group;
                    for (int g = 0, gn = pick(1, 3); g < gn; ++g) {
                        // Group positions run from -1 to one past the extent, so some of them fall
                        // outside the data.
                        const int q = pick(-1, extent + 1);
                        group.emplace_back(q);
                        e.ps.push_back(q + shift);
                    }
                    items.push_back(vec(std::move(group)));
                    break;
                }
                default: items.emplace_back(p); e.p = p + shift;
            }
            entries.push_back(std::move(e));
        }
        Variant index = Array::vector(items, listLower);
        const Variant listBefore = index;
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << data << " / " << index
                                          << " direction " << direction << " shift " << shift);
        const Variant want = model::expected(data, entries, kind, direction);
        const Variant before = data;
        // Delivery 1 must match the model and leave both arguments as they were.
        EXPECT_EQ(myArray().get_Array_index过滤(data, index, direction, shift, 1), want);
        EXPECT_EQ(data, before);
        EXPECT_EQ(index, listBefore);
        // Written into the data: the selection, or the data emptied when it has no elements.
        EXPECT_EQ(myArray().get_Array_index过滤(data, index, direction, shift, 2), Variant());
        // When the expected result has no elements, the data is left as an array that was never
        // sized, rather than one with upper bound -1.
        if (vb::UBound(want) >= 0)
            EXPECT_EQ(data, want);
        else
            EXPECT_FALSE(data.array().isSized());
    }
}

// A range is no array: the filter does not read it, and gives an array without elements.
TEST(IndexFilter, RangesAreNotRead) {
    Variant range = rangeOf(tableD()), index = vec({1});
    const Variant got = myArray().get_Array_index过滤(range, index, 1, 0, 1);
    ASSERT_TRUE(got.isArray());
    // An upper bound of -1 marks the array without elements, as for direction 3 above.
    EXPECT_EQ(got.array().ubound(), -1);
}

}  // namespace
}  // namespace qm
