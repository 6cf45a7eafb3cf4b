/*
 * Tests the bulk builders newHash and newHash_multi of MyHashTable, and its exports, each on a
 * table held by a fixture. Bulk builds from fiveRows, a 5-row table keyed in column 1. It checks
 * the positions left in arrIndex, the rows returned and the entries kept in the table. Exports
 * starts from Initialize, fills the table through Add or Add_multi, and reads it back through
 * Keys, valueS, GetAll, indices and length. texts and shape turn expected texts and array bounds
 * into values that one EXPECT_EQ can compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/keyed/testing/keyed_test_support.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Bound;
using vb::String;
using vb::Variant;
using vb::vec;

// Wraps each text in a Variant and returns them as one vector, so an expected position or key list
// compares with arrIndex or arrKey in one check.
Variant texts(std::vector<std::u16string> items) {
    std::vector<Variant> v;
    for (auto& s : items) v.emplace_back(s);
    return vec(std::move(v));
}

using Shape = std::vector<std::pair<int32_t, int32_t>>;
// Gives the lower and upper bound of each dimension, in dimension order: a 1-based table of 2 rows
// and 3 columns gives {{1, 2}, {1, 3}}.
Shape shape(const Variant& v) {
    Shape out;
    for (const Bound& b : v.array().bounds()) out.emplace_back(b.lower, b.upper);
    return out;
}

// Rows 1 to 5 keyed a, b, a, c, b in column 1; column c of row r holds "r<r>c<c>".
Variant fiveRows(int32_t columns = 4) {
    Array t = Array::table(5, columns);
    const char16_t* keys[] = {u"a", u"b", u"a", u"c", u"b"};
    for (int32_t r = 1; r <= 5; ++r) {
        t.set(r, 1, Variant(keys[r - 1]));
        for (int32_t c = 2; c <= columns; ++c)
            t.set(r, c, Variant(u"r" + vb::CStr(Variant(r)) + u"c" + vb::CStr(Variant(c))));
    }
    return Variant(t);
}

class Bulk : public ::testing::Test {
protected:
    // Every build reads keys from column 1 and values from column 2, and passes 1 as the seventh
    // argument, which FreshAndCumulativeBuilds shows clears the table first. colsBack lists the
    // columns to return, colIndex 1 adds the position column, filter and matchType choose keys,
    // and mark goes before each stored key.
    Variant build(const Variant& data, int32_t policy, int32_t selector, int32_t order,
                  const String& colsBack = {}, int32_t colIndex = 0, const String& filter = {},
                  int32_t matchType = 1, const String& mark = {}) {
        int32_t dims = 0;
        return ht.newHash(data, Variant::missing(), Variant(1), Variant(2), policy, dims, 1, selector, order,
                          matchType, u",", filter, mark, colsBack, colIndex, false);
    }
    MyHashTable ht;
};

TEST_F(Bulk, SelectorsAndOrdersOverTheFiveRowFixture) {
    // With keys a, b, a, c, b, selector 1 keeps every row, 2 only keys met once (c at 4), and 3
    // only keys met more than once. Order 1 keeps row order, while order 2 groups by key: a(1,3),
    // then b(2,5), then c(4). Policy 2 keeps one position per key, the last, so a 3, b 5, c 4
    // gives 3, 4, 5 in row order.
    struct Case {
        int32_t policy, selector, order;
        std::vector<std::u16string> positions;
    } cases[] = {
        {3, 1, 1, {u"1", u"2", u"3", u"4", u"5"}},
        {3, 1, 2, {u"1", u"3", u"2", u"5", u"4"}},
        {3, 1, 3, {u"1", u"3", u"2", u"5", u"4"}},
        {3, 2, 1, {u"4"}},
        {3, 2, 2, {u"4"}},
        {3, 3, 2, {u"1", u"3", u"2", u"5"}},
        {3, 3, 1, {u"1", u"2", u"3", u"5"}},
        {6, 3, 1, {u"1", u"2", u"3", u"5"}},
        {2, 1, 1, {u"3", u"4", u"5"}},
        {2, 3, 1, {}},  // every key keeps one position under policy 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.policy << "/" << c.selector << "/" << c.order);
        // With no listed columns, colIndex 1 returns all four source columns plus the position, so
        // rows is 5 columns wide here.
        Variant rows = build(fiveRows(), c.policy, c.selector, c.order, u"", 1);
        EXPECT_EQ(ht.arrIndex, texts(c.positions));
        if (c.positions.empty()) {
            EXPECT_EQ(myArray().arr_get_具体数组种类(rows), Variant(int16_t(-1)));
            continue;
        }
        ASSERT_TRUE(rows.isArray());
        // One result row per selected position, counted from 1.
        ASSERT_EQ(rows.array().ubound(1), int32_t(c.positions.size()));
        for (size_t i = 0; i < c.positions.size(); ++i) {
            // The last column holds the position; the others are the source row's cells.
            EXPECT_EQ(rows.array().get(int32_t(i + 1), 5), Variant(c.positions[i]));
            EXPECT_EQ(rows.array().get(int32_t(i + 1), 2), Variant(u"r" + c.positions[i] + u"c2"));
        }
    }
    // Order 3 with no position column; only the key list is checked.
    build(fiveRows(), 3, 1, 3);
    EXPECT_EQ(ht.arrKey(), texts({u"a", u"b", u"c"}));  // the key list stays sorted
}

TEST_F(Bulk, ColumnsOfTheResult) {
    // Selector 2 keeps only row 4, key c, met once; "3,1" returns column 3 and then column 1, in
    // the listed order, giving r4c3 and c.
    Variant rows = build(fiveRows(), 3, 2, 1, u"3,1");
    EXPECT_EQ(shape(rows), (Shape{{1, 1}, {1, 2}}));
    EXPECT_EQ(rows.array().get(1, 1), Variant(u"r4c3"));
    EXPECT_EQ(rows.array().get(1, 2), Variant(u"c"));
    rows = build(fiveRows(), 3, 2, 1, u"3,1", 1);  // the last listed column gives way to the position
    EXPECT_EQ(rows.array().get(1, 1), Variant(u"r4c3"));
    EXPECT_EQ(rows.array().get(1, 2), Variant(u"4"));
    // With no listed columns the width is 4 source columns plus the position, as with a switch of
    // 1.
    rows = build(fiveRows(), 3, 2, 1, u"", 2);  // a switch above 1 counts as 1
    EXPECT_EQ(rows.array().ubound(2), 5);

    // A zero-based table: column 0 is not returned, row 0 is never added.
    Array z = Array::table(3, 3, 0);
    // Row 0 gets a key of its own, so Exists can show the row was skipped.
    z.set(0, 1, Variant(u"row0"));
    z.set(1, 1, Variant(u"k"));
    z.set(1, 0, Variant(u"hidden"));
    z.set(2, 1, Variant(u"k"));
    // Rows 1 and 2 are keyed k; the result keeps columns 1 and 2 of the 3-wide table, and column
    // 0's "hidden" is left out.
    rows = build(Variant(z), 3, 1, 1);
    EXPECT_EQ(ht.arrIndex, texts({u"1", u"2"}));
    EXPECT_EQ(shape(rows), (Shape{{1, 2}, {1, 2}}));
    EXPECT_EQ(rows.array().get(1, 1), Variant(u"k"));
    EXPECT_FALSE(ht.Exists(Variant(u"row0")));

    // A bad column ends the builder: what was copied stays, arrIndex keeps its content.
    ht.arrIndex = Variant(u"before");
    // Column 9 lies past the four columns. Column 2 is copied into row 1 before the builder stops,
    // and the second result column stays Empty.
    rows = build(fiveRows(), 3, 1, 1, u"2,9");
    EXPECT_EQ(ht.arrIndex, Variant(u"before"));
    EXPECT_EQ(rows.array().get(1, 1), Variant(u"r1c2"));
    EXPECT_TRUE(rows.array().get(1, 2).isEmpty());
    EXPECT_TRUE(build(fiveRows(), 3, 4, 1).isEmpty());  // a selector outside 1 to 3
}

TEST_F(Bulk, PositionsSortAsNumbers) {
    // Eleven items at positions 0 to 10 of the vector: k at 0 and 10, z once at 9, and x
    // everywhere else.
    std::vector<Variant> items(11, Variant(u"x"));
    items[0] = Variant(u"k");
    items[10] = Variant(u"k");
    items[9] = Variant(u"z");
    Variant data = vec(items);
    // Selector 3 with order 2: k's group 0, 10 comes first, since k is met first, then x's 1 to 8.
    // z, met once, is dropped.
    build(data, 3, 3, 2);
    EXPECT_EQ(ht.arrIndex, texts({u"0", u"10", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}));
    Variant picked = build(data, 3, 1, 1);
    // Under row order, 9 comes before 10, where a text sort would put "10" after "1".
    EXPECT_EQ(ht.arrIndex.array().get(9), Variant(u"9"));
    EXPECT_EQ(ht.arrIndex.array().get(10), Variant(u"10"));
    // When every item of a vector is picked, the result equals the source vector itself rather
    // than a table.
    EXPECT_EQ(picked, data);
}

TEST_F(Bulk, VectorBuilds) {
    const Variant aba = texts({u"a", u"b", u"a"});
    int32_t dims = 0;
    // Selector 0 only fills the table and returns Empty; dims is set to 1 from the 1-dimensional
    // source.
    EXPECT_TRUE(ht.newHash(aba, Variant::missing(), Variant(1), Variant(2), 3, dims, 1, 0, 1, 1, u",", u"",
                           u"", u"", 0, false).isEmpty());
    EXPECT_EQ(dims, 1);
    Variant idx;
    // A key met at several positions finds them joined by the separator, both as the answer and in
    // idx; a key met once finds its position as a number.
    EXPECT_EQ(ht.Find(Variant(u"a"), 0, idx, 1), Variant(u"0,2"));
    EXPECT_EQ(idx, Variant(u"0,2"));
    idx = Variant();
    EXPECT_EQ(ht.Find(Variant(u"b"), 0, idx, 1), Variant(1));
    EXPECT_EQ(ht.arrKeyUBound(), 1);  // trimmed to the entries

    // A prefix on the keys; the filter sees the key without it.
    Variant kept = build(aba, 3, 1, 1, u"", 0, u"A", 1, u"x");
    EXPECT_TRUE(ht.Exists(Variant(u"xa")));
    EXPECT_FALSE(ht.Exists(Variant(u"xb")));
    EXPECT_EQ(kept, texts({u"a", u"a"}));

    // Values from data_2.
    dims = 1;
    // Policy 2 with data_2 as values: a is met at positions 0 and 2, and the value of the last
    // one, z, is kept.
    ht.newHash(aba, texts({u"x", u"y", u"z"}), Variant(1), Variant(2), 2, dims, 1, 0, 1, 1, u",", u"", u"",
               u"", 0, false);
    EXPECT_EQ(ht.Find(Variant(u"a")), Variant(u"z"));
}

TEST_F(Bulk, TableKeyAndValueColumnLists) {
    int32_t dims = 0;
    // Two key columns and two value columns are each joined with "|". Row 3 gives key a|r3c3 and
    // value r3c2|r3c4, and dims becomes 2 from the table.
    ht.newHash(fiveRows(), Variant::missing(), Variant(u"1,3"), Variant(u"2,4"), 2, dims, 1, 0, 1, 1, u"|", u"",
               u"", u"", 0, false);
    EXPECT_EQ(dims, 2);
    EXPECT_EQ(ht.Find(Variant(u"a|r3c3")), Variant(u"r3c2|r3c4"));
    // A key column list can also be a vector of column numbers.
    ht.newHash(fiveRows(), Variant::missing(), vec({Variant(3)}), Variant(2), 2, dims, 1, 0, 1, 1, u"|", u"",
               u"", u"", 0, false);
    EXPECT_EQ(ht.Find(Variant(u"r5c3")), Variant(u"r5c2"));

    // A single value column stores the cell itself.
    Array t = Array::table(1, 2);
    t.set(1, 1, Variant(u"k"));
    t.set(1, 2, Variant(42));
    build(Variant(t), 3, 0, 1);
    EXPECT_EQ(ht.Find(Variant(u"k")), Variant(42));
}

TEST_F(Bulk, FreshAndCumulativeBuilds) {
    int32_t dims = 2;
    ht.Initialize();
    ht.Add(u"old", Variant(1));
    // Seventh argument 2 keeps what is there: old plus a, b and c makes 4 entries.
    ht.newHash(fiveRows(), Variant::missing(), Variant(1), Variant(2), 3, dims, 2, 0, 1, 1, u",", u"", u"", u"", 0, false);
    EXPECT_TRUE(ht.Exists(Variant(u"old")));
    EXPECT_EQ(ht.entryCount(), 4);
    // Seventh argument 1 clears the table first, so old is gone.
    ht.newHash(fiveRows(), Variant::missing(), Variant(1), Variant(2), 3, dims, 1, 0, 1, 1, u",", u"", u"", u"", 0, false);
    EXPECT_FALSE(ht.Exists(Variant(u"old")));
    // Another keeping build, now with selector 1, over a table that holds the previous build's
    // positions.
    Variant rows = ht.newHash(fiveRows(), Variant::missing(), Variant(1), Variant(2), 3, dims, 2, 1, 1, 1, u",",
                              u"", u"", u"", 0, false);
    ASSERT_TRUE(ht.arrIndex.isArray());
    EXPECT_EQ(ht.arrIndex.array().size(), 10u);  // the earlier build's positions take part
    EXPECT_EQ(rows.array().ubound(1), 10);

    // A filter nothing passes leaves the table and its lists empty.
    Variant none = build(fiveRows(), 3, 1, 1, u"", 0, u"zzz");
    EXPECT_EQ(ht.entryCount(), 0);
    EXPECT_EQ(ht.arrKeyUBound(), -1);
    EXPECT_EQ(myArray().arr_get_具体数组种类(ht.arrIndex), Variant(int16_t(-1)));
    EXPECT_EQ(myArray().arr_get_具体数组种类(none), Variant(int16_t(-1)));

    // Not an array: nothing is added.
    dims = 0;
    EXPECT_TRUE(ht.newHash(Variant(u"x"), Variant::missing(), Variant(1), Variant(2), 3, dims, 1, 1, 1, 1, u",",
                           u"", u"", u"", 0, false).isEmpty());
    EXPECT_EQ(ht.entryCount(), 0);
}

TEST_F(Bulk, MultiValueBuild) {
    // The column numbers 3, 4 and 0 give the further values. valueN(2) holds column 3 of each row
    // and valueN(4) column 0, each joined per key with "|" as value is.
    Variant rows = ht.newHash_multi(fiveRows(), Variant(1), Variant(2), u"|", 3, 1, 1, 3, 4, 0);
    EXPECT_EQ(ht.colCount, 5);
    EXPECT_EQ(ht.arrIndex, texts({u"1", u"2", u"3", u"4", u"5"}));
    EXPECT_EQ(rows.array().ubound(1), 5);
    bool found = false;
    // FindSlot reports through found and returns the slot number, which slotAt turns into the
    // slot.
    const HashSlot* a = ht.slotAt(ht.FindSlot(u"a", found, 1).lng());
    EXPECT_EQ(a->value, Variant(u"r1c2|r3c2"));
    EXPECT_EQ(a->valueN(2), Variant(u"r1c3|r3c3"));
    EXPECT_EQ(a->valueN(4), Variant(u"|"));  // column 0 gives the empty text, joined too

    // Further columns 0, 0 and 5 leave colCount at 3.
    ht.newHash_multi(fiveRows(), Variant(1), Variant(2), u"|", 3, 1, 0, 0, 5, 0);
    EXPECT_EQ(ht.colCount, 3);
    // Key columns 1 and 3 are joined with "|", with filter b and prefix p. Only rows 2 and 5 are
    // added, each under its own composite key.
    ht.newHash_multi(fiveRows(), Variant(u"1,3"), Variant(2), u"|", 1, 1, 0, 2, 0, 0, u"b", u"p", u"", 2);
    EXPECT_TRUE(ht.Exists(Variant(u"pb|r2c3")));
    EXPECT_EQ(ht.entryCount(), 2);
}

class Exports : public ::testing::Test {
protected:
    // Each test starts from an initialized, empty table.
    void SetUp() override { ht.Initialize(); }
    MyHashTable ht;
};

TEST_F(Exports, SlotOrderAndRemovedEntries) {
    // late is added before early, so slot order and insertion order differ: Keys lists early
    // first, while arrKeyAt(0) is late.
    const String late = keyForSlot(200), early = keyForSlot(100);
    ht.Add(late, Variant(u"v200"), Variant(1), 3, u",");
    ht.Add(early, Variant(u"v100"), Variant(2), 3);
    EXPECT_EQ(ht.Keys(), vec({Variant(early), Variant(late)}));
    EXPECT_EQ(ht.valueS(), texts({u"v100", u"v200"}));
    EXPECT_EQ(ht.arrKeyAt(0), Variant(late));
    EXPECT_EQ(ht.length(), 2);

    // Selector 0 keeps every live slot; layout 1 gives one row per entry, with key, value and
    // indices columns.
    Variant all = ht.GetAll(Variant(), 0, 1, 1);
    EXPECT_EQ(shape(all), (Shape{{1, 2}, {1, 3}}));
    EXPECT_EQ(all.array().get(1, 1), Variant(early));
    EXPECT_EQ(all.array().get(2, 3), Variant(u"1"));
    // Layout 2 is a vector of three vectors (keys, values, indices), and item 1 holds the values.
    Variant parts = ht.GetAll(Variant(), 0, 2, 1);
    EXPECT_EQ(parts.array().get(1), texts({u"v100", u"v200"}));
    EXPECT_TRUE(ht.GetAll(Variant(), 0, 3, 1).isEmpty());

    ht.Remove(early);
    EXPECT_EQ(ht.Keys(), vec({Variant(late)}));
    EXPECT_EQ(ht.length(), 1);
    ht.Remove(late);
    EXPECT_EQ(ht.length(), 2);  // no live entry: the number of keys added
    EXPECT_EQ(ht.Keys().array().size(), 0u);
    // With no live slot the entry count is still not 0, so GetAll returns a table of no rows
    // rather than Empty.
    EXPECT_EQ(ht.GetAll(Variant(), 0, 1, 1).array().size(), 0u);

    // A table never filled has entry count 0: each export returns Empty and length returns 0.
    MyHashTable never;
    EXPECT_TRUE(never.Keys().isEmpty());
    EXPECT_TRUE(never.GetAll(Variant(), 0, 1, 1).isEmpty());
    EXPECT_EQ(never.length(), 0);
}

TEST_F(Exports, FiltersOnKeysAndValues) {
    ht.Add(u"k1", Variant(u"Red"), Variant(1), 1);
    ht.Add(u"k2", Variant(u"green"), Variant(2), 1);
    ht.Add(u"k3", Variant(u"blue"), Variant(3), 1);
    // Selector 2 tests each value against the list "red,BLUE" under matchType 1, which picks Red
    // and blue whatever their case; item 0 of the result is the key vector.
    Variant byValue = ht.GetAll(Variant(u"red,BLUE"), 2, 2, 1);
    std::vector<Variant> keys;
    for (size_t k = 0; k < byValue.array().get(0).array().size(); ++k)
        keys.push_back(byValue.array().get(0).array().getLinear(k));
    // Slot order is not insertion order, so the keys are sorted before comparing.
    std::sort(keys.begin(), keys.end(), [](const Variant& a, const Variant& b) { return a.str() < b.str(); });
    EXPECT_EQ(vec(keys), texts({u"k1", u"k3"}));
    Variant byKey = ht.GetAll(Variant(u"k2"), 1, 1, 1);
    EXPECT_EQ(byKey.array().ubound(1), 1);
    EXPECT_EQ(byKey.array().get(1, 2), Variant(u"green"));
}

TEST_F(Exports, IndicesWithAndWithoutCorrection) {
    // Two adds of k under policy 3 join its indices 3 and 7 as "3,7".
    ht.Add(u"k", Variant(1), Variant(3), 3, u",");
    ht.Add(u"k", Variant(1), Variant(7), 3);
    EXPECT_EQ(ht.indices(0, 2), texts({u"3,7"}));
    // Shift -1 with mode 2 gives each part as an item of its own, a Double, so one entry yields
    // two items.
    EXPECT_EQ(ht.indices(-1, 2), vec({Variant(2.0), Variant(6.0)}));
    EXPECT_EQ(ht.indices(-1, 1), texts({u"2,6"}));
    ht.Add(u"j", Variant(1), Variant(u"x"), 3);
    Variant one = ht.indices(1, 1);
    // Mode 1 gives one item per entry, whatever the index holds.
    ASSERT_EQ(one.array().size(), 2u);
}

TEST_F(Exports, MultiColumnForms) {
    ht.colCount = 4;
    ht.Add_multi(u"k", Variant(u"v"), Variant(1), 3, u",", Variant(u"x"), Variant(u"y"));
    // Layout 2 always has six parts, 0 to 5: key, value, indices, then value2 to value4.
    Variant parts = ht.GetAll_multi(Variant(), 0, 2, 1);
    ASSERT_EQ(parts.array().ubound(1), 5);
    EXPECT_EQ(parts.array().get(3), texts({u"x"}));
    EXPECT_EQ(parts.array().get(4), vec({Variant()}));  // colCount 4: value3 stays Empty
    // Selector 3 tests value2 "x" against "X"; the table is as wide as colCount, 4.
    Variant table = ht.GetAll_multi(Variant(u"X"), 3, 1, 1);
    EXPECT_EQ(shape(table), (Shape{{1, 1}, {1, 4}}));
    ht.colCount = 0;  // built without newHash_multi: still key, value and indices
    EXPECT_EQ(ht.GetAll_multi(Variant(), 0, 1, 1).array().ubound(2), 3);
}

}  // namespace
}  // namespace qm
