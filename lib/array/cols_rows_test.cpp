/*
 * Checks Cols_Rows against a table of hand-worked cases, one-dimensional and range sources, the
 * write-back of its reference parameters, the whole-sheet limit and the Integer offset overflow,
 * and then against direct nested loops over random specifications. get_Array_index取反 is checked
 * the same way, by a table of cases and against a plain set difference over random lists. The
 * random tests use fixed seeds, so every run sees the same cases.
 */
#include <gtest/gtest.h>

#include <random>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// T: 4 rows, 3 columns from 1; cell (r, c) holds the text of r and c ("11", "12", ...).
Variant T() {
    Array a = Array::table(4, 3);
    for (int32_t r = 1; r <= 4; ++r)
        for (int32_t c = 1; c <= 3; ++c) a.set(r, c, Variant(vb::CStr(Variant(r * 10 + c))));
    return Variant(std::move(a));
}

// -1 is the kind of an array without bounds, which the selector returns for an unknown shape or an
// empty selection.
int16_t kind(const Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

// The fields follow the argument order of Cols_Rows after the source: rows, cols, shape, offset,
// serial, joiner, negate.
struct SelectCase {
    const char* what;
    Variant rows, cols;
    int16_t shape, offset, serial;
    vb::String joiner;
    int16_t negate;
    Variant expected;
};

TEST(ColsRows, Table) {
    // e is the Empty expected wherever an entry names no cell. Example, "array specification, no
    // offset": {4, 1} keeps rows 4 and 1 despite offset 1, and "C" inside an array is not read as
    // a letter, so both cells are Empty.
    const Variant e;
    // Example, "offset 1, complement of row 1": row 1 with offset 1 names row 2, and its
    // complement over 1 .. 4 is rows 1, 3 and 4. The empty column specification with offset 1
    // means columns 2 .. 4, and column 4 lies outside the table, hence the trailing Empty.
    const SelectCase cases[] = {
        {"everything", Variant(u""), Variant(u""), 1, 0, 0, u"tab", 0, T()},
        {"2:3 by C,A", Variant(u"2:3"), Variant(u"C,A"), 1, 0, 0, u"tab", 0, table({{u"23", u"21"}, {u"33", u"31"}})},
        {"the last row", Variant(u"-1"), Variant(u""), 1, 0, 0, u"tab", 0, table({{u"41", u"42", u"43"}})},
        {"shape 4", Variant(u"+2"), Variant(u"B"), 4, 0, 0, u"tab", 0, vec({u"12"})},
        {"shape 5", Variant(u"1:4"), Variant(2), 5, 0, 0, u"tab", 0, vec({u"12", u"22", u"32", u"42"})},
        {"joined columns", Variant(1), Variant(u"A&C"), 1, 0, 0, u"tab", 0, table({{u"11\t13"}})},
        {"complement of rows 1,2", Variant(u"1,2"), Variant(u""), 1, 0, 0, u"tab", 1,
         table({{u"31", u"32", u"33"}, {u"41", u"42", u"43"}})},
        {"an empty specification is not complemented", Variant(u""), Variant(u""), 1, 0, 0, u"tab", 1, T()},
        {"serial column", Variant(u""), Variant(u""), 1, 0, 1, u"tab", 0,
         table({{Variant(1.0), Variant(u"11"), Variant(u"12"), Variant(u"13")},
                {Variant(2.0), Variant(u"21"), Variant(u"22"), Variant(u"23")},
                {Variant(3.0), Variant(u"31"), Variant(u"32"), Variant(u"33")},
                {Variant(4.0), Variant(u"41"), Variant(u"42"), Variant(u"43")}})},
        {"shape 2", Variant(2), Variant(u""), 2, 0, 0, u"tab", 0, vec({vec({u"21", u"22", u"23"})})},
        {"shape 3", Variant(u""), Variant(1), 3, 0, 0, u"tab", 0, vec({vec({u"11", u"21", u"31", u"41"})})},
        {"row 5 does not exist", Variant(5), Variant(1), 1, 0, 0, u"tab", 0, table({{e}})},
        // An array specification takes no offset; texts do, for rows and columns alike.
        {"offset 1: rows 2 to 5", Variant(u""), vec({1}), 1, 1, 0, u"tab", 0, table({{u"21"}, {u"31"}, {u"41"}, {e}})},
        {"offset 1: row 1 is row 2", Variant(1), vec({1}), 1, 1, 0, u"tab", 0, table({{u"21"}})},
        {"offset 1: column 1 is column 2", Variant(1), Variant(u"1"), 1, 1, 0, u"tab", 0, table({{u"22"}})},
        {"offset 1, complement of row 1", Variant(1), Variant(u""), 1, 1, 0, u"tab", 1,
         table({{Variant(u"12"), Variant(u"13"), e}, {Variant(u"32"), Variant(u"33"), e}, {Variant(u"42"), Variant(u"43"), e}})},
        {"an array specification is complemented too", Variant(u""), vec({2}), 1, 0, 0, u"tab", 1,
         table({{u"11", u"13"}, {u"21", u"23"}, {u"31", u"33"}, {u"41", u"43"}})},
        {"array specification, no offset", vec({4, 1}), vec({u"C"}), 1, 1, 0, u"tab", 0, table({{e}, {e}})},
        {"array specification of numbers", vec({4, 1}), vec({3}), 1, 0, 0, u"tab", 0, table({{u"43"}, {u"13"}})},
        {"a descending range names nothing", Variant(u"3:2"), Variant(u""), 1, 0, 0, u"tab", 0, table({{e, e, e}})},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(myArray().Cols_Rows(T(), c.rows, c.cols, c.shape, c.offset, c.serial, c.joiner, c.negate), c.expected);
    }
    // Shape 7 is outside 1 .. 5 and falls to the default branch.
    EXPECT_EQ(kind(myArray().Cols_Rows(T(), Variant(u""), Variant(u""), 7)), -1) << "shape 7";
}

TEST(ColsRows, OneDimensionalSourcesRangesAndWriteBacks) {
    const Variant v = vec({u"a", u"b", u"c", u"d"});
    // A vector becomes one row, so the column specification 2:3 picks b and c.
    EXPECT_EQ(myArray().Cols_Rows(v, Variant(u""), Variant(u"2:3"), 1), table({{u"b", u"c"}}));
    EXPECT_EQ(myArray().Cols_Rows(v, Variant(u"1"), Variant(u"1"), 4), v) << "shapes 4 and 5 return a vector as it is";
    EXPECT_EQ(myArray().Cols_Rows(rangeOf(T()), Variant(u"2"), Variant(u"2"), 1), table({{u"22"}}));

    // The specifications use a full-width comma and colon. Afterwards the caller's variables hold
    // the ASCII forms and the joiner holds a tab, so Cols_Rows writes back through its references.
    Variant src = T(), rows = Variant(u"1，2"), cols = Variant(u"A：B");
    vb::String joiner = u"tab";
    myArray().Cols_Rows(src, rows, cols, 1, 0, 0, joiner, 0);
    EXPECT_EQ(rows, Variant(u"1,2"));
    EXPECT_EQ(cols, Variant(u"A:B"));
    EXPECT_EQ(joiner, u"\t");

    // Joined cells: an empty first cell gives no leading separator; an empty middle cell
    // leaves two separators side by side.
    const Variant gaps = table({{Variant(u""), Variant(u"b"), Variant(u""), Variant(u"d")}});
    // Trace: "" keeps the text empty, "b" starts it, "" appends "-", and "d" appends "-d", giving
    // "b--d".
    EXPECT_EQ(myArray().Cols_Rows(gaps, Variant(u""), Variant(u"A&B&C&D"), 1, 0, 0, u"-"), table({{u"b--d"}}));
}

// A whole sheet (over 10,000 columns and 1,000,000 rows) is not read; a smaller range is.
class SizedRange : public vb::Object {
public:
    // The sizes are reported only through count; value_ is what Value returns.
    SizedRange(int32_t rows, int32_t cols, Variant value) : rows_(rows), cols_(cols), value_(std::move(value)) {}
    vb::String typeName() const override { return u"Range"; }
    // Columns and rows answer with a child whose cols_ holds the size, because count reports
    // cols_; any other name goes to Object::invoke.
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (name == u"Value") return value_;
        if (name == u"Columns") return Variant(vb::makeRef<SizedRange>(0, cols_, Variant()));
        if (name == u"rows") return Variant(vb::makeRef<SizedRange>(0, rows_, Variant()));
        if (name == u"count") return Variant(cols_);
        return Object::invoke(name, kind, args);
    }

private:
    int32_t rows_, cols_;
    Variant value_;
};

TEST(ColsRows, WholeSheetsAndOffsetOverflow) {
    // 1,048,576 rows and 16,384 columns exceed both limits, so Value is never read, T stays Empty,
    // and row 1 with column 1 selects one Empty cell.
    const Variant sheet(vb::makeRef<SizedRange>(1048576, 16384, T()));
    EXPECT_EQ(myArray().Cols_Rows(sheet, Variant(u"1"), Variant(u"1")), table({{Variant()}}));
    // Three columns are under the column limit, so the full height does not matter and Value is
    // read.
    const Variant block(vb::makeRef<SizedRange>(1048576, 3, T()));
    EXPECT_EQ(myArray().Cols_Rows(block, Variant(u"1"), Variant(u"1")), table({{u"11"}}));
    // 1 + 32767 overflows the Integer offset: the row list is not made, and its one entry
    // names no row.
    EXPECT_EQ(myArray().Cols_Rows(T(), Variant(u""), vec({1}), 1, 32767), table({{Variant()}}));
}

// Selection against direct nested loops over random specifications: number lists with
// repeats and positions outside the table, offsets, complements and joined columns.
TEST(ColsRows, AgainstNestedLoops) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 200; ++round) {
        const int32_t RU = pick(1, 6), CU = pick(1, 5);
        Array a = Array::table(RU, CU);
        for (int32_t r = 1; r <= RU; ++r)
            for (int32_t c = 1; c <= CU; ++c) a.set(r, c, Variant(r * 100 + c));
        const Variant src(a);
        // The offset of -1, 0 or 1 shifts every number in both text specifications.
        const int16_t o = int16_t(pick(-1, 1));
        const bool negate = pick(0, 3) == 0;
        // Rows: a list of numbers, some outside the table.
        std::vector<int32_t> named;
        vb::String rowSpec;
        for (int k = 0, n = pick(1, 5); k < n; ++k) {
            // Picks run from 0 to RU + 1, so a named row can lie just outside the table.
            named.push_back(pick(0, RU + 1));
            rowSpec += (k ? u"," : u"") + vb::CStr(Variant(named.back()));
        }
        if (named.size() == 1) rowSpec += u",";  // keep it a list (adds an empty entry)
        std::vector<std::optional<int32_t>> rows;
        if (negate) {
            for (int32_t r = 1; r <= RU; ++r) {
                bool hit = false;
                // A row is left out when any named number plus the offset equals it, so repeats
                // and numbers outside the table change nothing.
                for (int32_t x : named) hit = hit || x + o == r;
                if (!hit) rows.push_back(r);
            }
        } else {
            for (int32_t x : named) rows.push_back(x + o);
            if (named.size() == 1) rows.push_back(std::nullopt);
        }
        // Columns: one joined entry and one plain; complemented, the joined entry names no
        // number and only the plain one is left out.
        const int32_t j1 = pick(1, CU), j2 = pick(1, CU), j3 = pick(1, CU + 1);
        // Example: j1 = 2, j2 = 3 and j3 = 4 give "2&3,4", which is one joined column and one
        // plain column.
        const vb::String colSpec = vb::CStr(Variant(j1)) + u"&" + vb::CStr(Variant(j2)) + u"," + vb::CStr(Variant(j3));
        struct Col {
            bool joined;
            int32_t a, b;
        };
        std::vector<Col> cols;
        if (negate) {
            for (int32_t c = 1; c <= CU; ++c)
                if (c != j3 + o) cols.push_back({false, c, 0});
        } else {
            cols = {{true, j1 + o, j2 + o}, {false, j3 + o, 0}};
        }
        SCOPED_TRACE(vb::toUtf8(rowSpec + u" / " + colSpec));

        const Variant got = myArray().Cols_Rows(src, Variant(rowSpec), Variant(colSpec), 1, o, 0, u"+", negate ? 1 : 0);
        // An empty row or column list gives an array without bounds rather than a table.
        if (rows.empty() || cols.empty()) {
            EXPECT_EQ(kind(got), -1);
            continue;
        }
        // The cells of want stay Empty unless set, so a row entry with no position leaves its
        // whole row Empty.
        Array want = Array::table(int32_t(rows.size()), int32_t(cols.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::optional<int32_t> r = rows[i];
            if (!r) continue;
            const bool inside = *r >= 1 && *r <= RU;
            auto exists = [&](int32_t c) { return inside && c >= 1 && c <= CU; };
            auto text = [&](int32_t c) { return exists(c) ? vb::CStr(Variant(*r * 100 + c)) : vb::String(); };
            for (size_t j = 0; j < cols.size(); ++j) {
                const Col& c = cols[j];
                if (c.joined) {
                    const vb::String first = text(c.a), second = text(c.b);
                    // An empty first part leaves the second part alone; otherwise the two parts
                    // are joined by the "+" passed as the joiner, matching how the selector joins
                    // two parts.
                    want.set(int32_t(i + 1), int32_t(j + 1), Variant(first.empty() ? second : first + u"+" + second));
                } else if (exists(c.a)) {
                    // Plain cells keep the number itself, not its text, and cells outside the
                    // table stay Empty.
                    want.set(int32_t(i + 1), int32_t(j + 1), Variant(*r * 100 + c.a));
                }
            }
        }
        EXPECT_EQ(got, Variant(want));
    }
}

// Each case passes list, upper and lower. The complement comes back in ascending order, and as
// Empty when nothing remains or the list is a single value.
TEST(IndexComplement, Table) {
    const Variant e;
    struct Case {
        const char* what;
        Variant list;
        int32_t upper, lower;
        Variant expected;
    } cases[] = {
        {"2 and 4", vec({2, 4}), 5, 1, vec({1, 3, 5})},
        {"5, 1 and 3", vec({5, 1, 3}), 5, 1, vec({2, 4})},
        {"texts", vec({u"2", u"4"}), 5, 1, vec({1, 3, 5})},
        {"Empty", e, 5, 1, vec({1, 2, 3, 4, 5})},
        {"a list without elements", Variant(Array::vector({})), 3, 1, vec({1, 2, 3})},
        // Five entries over 1 .. 5 are examined like any other list.
        {"1, 1, 1, 1, 1", vec({1, 1, 1, 1, 1}), 5, 1, vec({2, 3, 4, 5})},
        {"every number named", vec({3, 1, 2}), 3, 1, e},
        {"a single value", Variant(2), 5, 1, e},
        {"from 0 by default", vec({1}), 2, 0, vec({0, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant list = c.list;
        EXPECT_EQ(myArray().get_Array_index取反(list, c.upper, c.lower), c.expected);
    }
    Variant list = vec({2});
    // With a fourth argument of 2, the result is Empty and the complement replaces the caller's
    // list instead.
    EXPECT_TRUE(myArray().get_Array_index取反(list, 3, 1, 2).isEmpty());
    EXPECT_EQ(list, vec({1, 3}));
    Variant all = vec({1, 2});
    myArray().get_Array_index取反(all, 2, 1, 2);
    EXPECT_EQ(kind(all), -1) << "an empty complement erases the list";
}

// The complement against a plain set difference: repeats, number texts, entries outside the
// interval.
TEST(IndexComplement, AgainstASetDifference) {
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        const int32_t lower = pick(-3, 3), upper = lower + pick(0, 12);
        std::vector<Variant> list;
        std::vector<bool> named(size_t(upper - lower + 1), false);
        for (int k = 0, n = pick(1, 15); k < n; ++k) {
            // Values reach up to 3 beyond each end, and about half are written as texts, which
            // must count as the same numbers.
            const int32_t v = pick(lower - 3, upper + 3);
            list.push_back(pick(0, 1) ? Variant(v) : Variant(vb::CStr(Variant(v))));
            // Only values inside the interval mark a number as named; the others cannot remove
            // anything.
            if (v >= lower && v <= upper) named[size_t(v - lower)] = true;
        }
        std::vector<Variant> expected;
        for (int32_t j = lower; j <= upper; ++j)
            if (!named[size_t(j - lower)]) expected.emplace_back(j);
        Variant index = Variant(Array::vector(list));
        // When every number is named, the expected result is Empty, not an empty vector.
        EXPECT_EQ(myArray().get_Array_index取反(index, upper, lower),
                  expected.empty() ? Variant() : Variant(Array::vector(expected)));
    }
}

}  // namespace
}  // namespace qm
