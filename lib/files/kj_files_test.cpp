/*
 * Checks the row selection and criteria filters of the kj files layer against two fixtures: the
 * list abcd() and the five-row table keyed(), whose expected subsets keyedRows() copies out row by
 * row. SelectByRangeSpec and RowsFromIndex results are compared whole. FilterRowsByCriteria goes
 * through filter(), which fixes key column 1 and return mode 1 and splits the returned pair into
 * kept rows and positions. positions() converts positions to one element type before printing
 * them, so texts and numbers compare alike. kind() reads the array kind for the cases where only
 * an empty outcome matters.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"
#include "lib/files/kj_files.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// The tests address this list by positions from 0, so position 2 is "c".
Variant abcd() { return vec({u"a", u"b", u"c", u"d"}); }

// Five rows from 1: a key and a number.
Variant keyed() {
    // The keys are chosen so that "a" occurs in rows 1, 2 and 5, "b" in rows 1, 3 and 5, and both
    // only in rows 1 and 5, which the criteria cases below rely on.
    return table({{Variant(u"ab1"), Variant(1)},
                  {Variant(u"a2"), Variant(2)},
                  {Variant(u"b3"), Variant(3)},
                  {Variant(u"c4"), Variant(4)},
                  {Variant(u"ba5"), Variant(5)}});
}

// The rows of keyed() named, in that order.
Variant keyedRows(std::initializer_list<int32_t> rows) {
    const Variant all = keyed();
    Array out = Array::table(int32_t(rows.size()), 2);
    // The output row counter is kept apart from the source row, so rows can be named out of order:
    // {5, 2} gives ba5 first, then a2.
    int32_t i = 1;
    for (int32_t r : rows) {
        out.set(i, 1, all.array().get(r, 1));
        out.set(i, 2, all.array().get(r, 2));
        ++i;
    }
    return Variant(std::move(out));
}

// SelectByRangeSpec returns list results as String() arrays, so the expected values are built from
// texts.
Variant texts(std::vector<vb::String> t) { return Variant(Array::strings(std::move(t))); }

// An array without elements reports kind -1, which the filter cases compare instead of whole
// values.
int16_t kind(const Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

TEST(SelectByRangeSpec, ListsByRowSpecification) {
    const Variant e;
    struct Case {
        const char* what;
        Variant spec;
        Variant expected;
    } cases[] = {
        {"2: the first two", Variant(2), texts({u"a", u"b"})},
        {"the text 2 as well", Variant(u"2"), texts({u"a", u"b"})},
        {"+2", Variant(u"+2"), texts({u"a", u"b"})},
        {"-2: the last two", Variant(-2), texts({u"c", u"d"})},
        {"positions 0 and 2", vec({0, 2}), texts({u"a", u"c"})},
        {"positions as texts, as the hash table reports them", vec({u"3", u"1"}), texts({u"d", u"b"})},
        {"a list of positions from 0", Variant(u"3,1:2"), texts({u"d", u"b", u"c"})},
        {"open end: the last position", Variant(u"2:"), texts({u"c", u"d"})},
        {"counted back from the last position", Variant(u"-2:"), texts({u"c", u"d"})},
        {"the empty text: every element", Variant(u""), Variant(Array::strings({u"a", u"b", u"c", u"d"}))},
        {"Empty: every element", e, Variant(Array::strings({u"a", u"b", u"c", u"d"}))},
        {"the parser's all-positions word", Variant(u"A,3，5：h,B:5"), Variant(Array::strings({u"a", u"b", u"c", u"d"}))},
        {"more than there are: empty texts", Variant(6), texts({u"a", u"b", u"c", u"d", u"", u""})},
        {"0 is position 0", Variant(0), texts({u"a"})},
        {"a descending range names nothing", Variant(u"3:2"), e},
    };
    // Each case selects from a fresh abcd() with only the row specification, so the column, shape,
    // joiner and negation defaults are in force. "3:2" runs backwards and names no position, so
    // the result is Empty. 6 asks for more elements than the list holds and gets two empty texts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Variant r = kj::SelectByRangeSpec(abcd(), c.spec);
        EXPECT_EQ(r, c.expected);
    }
    // Texts of the elements, whatever they hold; an element without one stays empty.
    EXPECT_EQ(kj::SelectByRangeSpec(vec({Variant(2.5), Variant(true), Variant(abcd())}), Variant(u"")),
              texts({u"2.5", u"True", u""}));
    // A one-element list: the empty specification still takes it.
    EXPECT_EQ(kj::SelectByRangeSpec(vec({u"x"}), Variant(u"")), texts({u"x"}));
}

TEST(SelectByRangeSpec, TablesGoToTheRowAndColumnSelection) {
    // The column specification "2,1" takes the columns in reverse order, so every row comes back
    // with its number before its key.
    EXPECT_EQ(kj::SelectByRangeSpec(keyed(), Variant(u""), Variant(u"2,1")),
              table({{Variant(1), Variant(u"ab1")},
                     {Variant(2), Variant(u"a2")},
                     {Variant(3), Variant(u"b3")},
                     {Variant(4), Variant(u"c4")},
                     {Variant(5), Variant(u"ba5")}}));
    // Texts as positions select table rows counted from 1, in the order given: row 5, then row 2.
    EXPECT_EQ(kj::SelectByRangeSpec(keyed(), vec({u"5", u"2"})), keyedRows({5, 2}));
    // The last argument, negate 1, keeps the rows that "1:3" does not name, which are rows 4 and
    // 5.
    EXPECT_EQ(kj::SelectByRangeSpec(keyed(), Variant(u"1:3"), Variant(u""), 1, 0, 0, u"tab", 1), keyedRows({4, 5}));
    // "A&B" joins columns 1 and 2 of row 2 with the joiner "|" into a single cell, "a2|2".
    EXPECT_EQ(kj::SelectByRangeSpec(keyed(), Variant(u"2"), Variant(u"A&B"), 1, 0, 0, u"|"), table({{u"a2|2"}}));
}

TEST(SelectByRangeSpec, NothingToSelectFrom) {
    // Empty, an unsized Variant() and a vector without elements give Empty from both functions.
    for (const Variant& v : {Variant(), Variant(Array(vb::vbVariant)), Variant(Array::vector({}))}) {
        SCOPED_TRACE(vb::toUtf8(vb::TypeName(v)));
        EXPECT_EQ(kj::SelectByRangeSpec(v, Variant(2)), Variant());
        EXPECT_EQ(kj::RowsFromIndex(v, 2), Variant());
    }
    // A text, a number or a missing argument is no array, so SelectByRangeSpec gives Empty.
    for (const Variant& v : {Variant(u"a,b"), Variant(3), Variant::missing()}) {
        SCOPED_TRACE(vb::toUtf8(vb::TypeName(v)));
        EXPECT_EQ(kj::SelectByRangeSpec(v, Variant(2)), Variant());
    }
}

TEST(RowsFromIndex, TheFirstRowsUpToN) {
    EXPECT_EQ(kj::RowsFromIndex(keyed(), 3), keyedRows({1, 2, 3}));
    EXPECT_EQ(kj::RowsFromIndex(keyed(), 5), keyed());
    // -2 goes to Cols_Rows as the row specification itself and selects the last two rows.
    EXPECT_EQ(kj::RowsFromIndex(keyed(), -2), keyedRows({4, 5}));
    // A list counts as one row.
    EXPECT_EQ(kj::RowsFromIndex(abcd(), 1), table({{u"a", u"b", u"c", u"d"}}));
}

// ---- FilterRowsByCriteria ----

struct Filtered {
    Variant rows, positions;
};

Filtered filter(Variant data, vb::String criteria, const vb::String& modes, int16_t negate = 0) {
    // data and criteria are copies, so anything written back into them stays inside this helper.
    const Variant pair = kj::FilterRowsByCriteria(data, 1, criteria, modes, 1, negate);
    EXPECT_TRUE(pair.isArray());
    // The failed expectation is already recorded above, so an empty Filtered is returned to let
    // the case go on.
    if (!pair.isArray()) return {};
    EXPECT_EQ(pair.array().lbound(), 1);
    return {pair.array().get(1), pair.array().get(2)};
}

// Positions compared by their numbers (the hash table reports texts, generated lists numbers).
std::string positions(const Variant& v) { return loose(v.isArray() ? Variant(myArray().get_一维数组_转换元素数据类型(v, 1, 1, 2, 5)) : v); }

// One call and what it should keep.
struct CriteriaCase {
    const char* what;
    vb::String criteria, modes;
    int16_t negate;
    Variant rows;
    // The positions as positions() prints them, or "Empty" when nothing came back.
    std::string positions;
};

TEST(FilterRowsByCriteria, OneCode) {
    const Variant files = vec({u"a.xlsm", u"b.txt", u"c.xlsm", u"ax"});
    // On the 0-based list, code 29 and the negate flag both keep b.txt and ax at positions 1 and
    // 3. The "(29)" prefix is not read as a code, so the whole text "(29)xlsm" is searched for and
    // no element contains it.
    const CriteriaCase cases[] = {
        {"contains", u"xlsm", u"2", 0, vec({u"a.xlsm", u"c.xlsm"}), "[0, 2]"},
        {"29: contains, negated", u"xlsm", u"29", 0, vec({u"b.txt", u"ax"}), "[1, 3]"},
        {"2 with the negation flag", u"xlsm", u"2", 1, vec({u"b.txt", u"ax"}), "[1, 3]"},
        {"a plain 9 is ends with", u"x", u"9", 0, vec({u"ax"}), "[3]"},
        {"an inline regular expression", u"(3)^a.*x$", u"2", 0, vec({u"ax"}), "[3]"},
        {"an inline code with two digits", u"(15)A*", u"2", 0, vec({u"a.xlsm", u"ax"}), "[0, 3]"},
        {"the inline code is not read for a trailing 9", u"(29)xlsm", u"2", 0, Variant(Array::vector({})), "[]"},
        {"several pieces of one criterion: any", u"txt,ax", u"2", 0, vec({u"b.txt", u"ax"}), "[1, 3]"},
        {"matches nothing", u"zzz", u"2", 0, Variant(Array::vector({})), "[]"},
    };
    for (const CriteriaCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Filtered f = filter(files, c.criteria, c.modes, c.negate);
        EXPECT_EQ(loose(f.rows), loose(c.rows));
        EXPECT_EQ(positions(f.positions), c.positions);
    }
}

TEST(FilterRowsByCriteria, SeveralCodesOnATable) {
    // For Empty expectations, only the kind of the result is compared, in the loop below.
    const Variant e;
    // Under 2,2 a row must pass both criteria: "a" keeps rows 1, 2 and 5 and "b" keeps rows 1, 3
    // and 5, which leaves 1 and 5. A trailing 9 on any code negates the call, so one passed
    // criterion suffices and rows 1, 2, 3 and 5 are kept. With the four characters \r\n present,
    // "a\nb\\r\\n5" splits into "a\nb" and "5", and no key holds either.
    const CriteriaCase cases[] = {
        {"2,2: a and b", u"a\nb", u"2,2", 0, keyedRows({1, 5}), "[1, 5]"},
        {"29,2: a or b", u"a\nb", u"29,2", 0, keyedRows({1, 2, 3, 5}), "[1, 2, 3, 5]"},
        {"2,29 is the same", u"a\nb", u"2,29", 0, keyedRows({1, 2, 3, 5}), "[1, 2, 3, 5]"},
        {"2,2 with the negation flag", u"a\nb", u"2,2", 1, keyedRows({1, 2, 3, 5}), "[1, 2, 3, 5]"},
        {"a literal \\r\\n separates", u"a\\r\\nb", u"2,2", 0, keyedRows({1, 5}), "[1, 5]"},
        {"real line breaks", u"a\r\nb", u"2,2", 0, keyedRows({1, 5}), "[1, 5]"},
        {"a literal \\r\\n wins over line feeds", u"a\nb\\r\\n5", u"2,2", 0, e, "Empty"},
        {"inline codes per criterion", u"(8)b\n(9)5", u"2,2", 0, keyedRows({5}), "[5]"},
        {"three criteria", u"a\nb\n1", u"2,2,2", 0, keyedRows({1}), "[1]"},
        {"a missing criterion is no test", u"b", u"2,2", 0, keyedRows({1, 3, 5}), "[1, 3, 5]"},
        {"a missing criterion under negation", u"b", u"29,2", 0, keyedRows({1, 3, 5}), "[1, 3, 5]"},
        {"a criterion no row passes", u"a\nz", u"2,2", 0, e, "Empty"},
        {"under negation: every row has a, b or c", u"a\nb\nc", u"29,2,2", 0, keyed(), "[1, 2, 3, 4, 5]"},
        {"under negation: no row has y or z", u"y\nz", u"29,2", 0, e, "Empty"},
    };
    for (const CriteriaCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Filtered f = filter(keyed(), c.criteria, c.modes, c.negate);
        // An expected Empty matches any result of kind -1.
        if (kind(c.rows) == -1) {
            EXPECT_EQ(kind(f.rows), -1);
        } else {
            EXPECT_EQ(f.rows, c.rows);
        }
        EXPECT_EQ(positions(f.positions), c.positions);
    }
}

TEST(FilterRowsByCriteria, InlineCodesAreWrittenBackWhole) {
    Variant files = vec({u"a.xlsm", u"b.txt", u"c.xlsm", u"ax"});
    // The single code's "(3)" prefix is removed from the caller's criteria after the call.
    vb::String criteria = u"(3)^a.*x$";
    EXPECT_EQ(kj::FilterRowsByCriteria(files, 1, criteria, u"2", 1, 0, Variant::missing(), 2), vec({u"ax"}));
    EXPECT_EQ(criteria, u"^a.*x$");
    // A pattern keeps its own brackets.
    criteria = u"(3)^(a|c)\\.xlsm$";
    EXPECT_EQ(kj::FilterRowsByCriteria(files, 1, criteria, u"2", 1, 0, Variant::missing(), 2),
              vec({u"a.xlsm", u"c.xlsm"}));
    EXPECT_EQ(criteria, u"^(a|c)\\.xlsm$");
    // Several codes leave the criteria as they were.
    criteria = u"(2)a\n(9)m";
    Variant rows = kj::FilterRowsByCriteria(files, 1, criteria, u"2,2", 1, 0, Variant::missing(), 2);
    EXPECT_EQ(rows, texts({u"a.xlsm"}));
    EXPECT_EQ(criteria, u"(2)a\n(9)m");
}

TEST(FilterRowsByCriteria, ReturnModesAndShapes) {
    Variant data = keyed();
    // The defaults, return mode 1 and shape 1, give the pair of rows and positions.
    const Variant pair = kj::FilterRowsByCriteria(data, 1, u"b", u"2");
    EXPECT_EQ(pair.array().get(1), keyedRows({1, 3, 5}));
    EXPECT_EQ(positions(pair.array().get(2)), "[1, 3, 5]");
    EXPECT_EQ(kj::FilterRowsByCriteria(data, 1, u"b", u"2", 1, 0, Variant::missing(), 2), keyedRows({1, 3, 5}));
    // Return mode 2 writes the kept rows into data and returns Empty, so data shrinks to rows 1
    // and 5.
    EXPECT_EQ(kj::FilterRowsByCriteria(data, 1, u"a\nb", u"2,2", 2), Variant());
    EXPECT_EQ(data, keyedRows({1, 5}));
    // The key column.
    data = table({{Variant(1), Variant(u"x")}, {Variant(2), Variant(u"y")}});
    // Key column 2 tests the second cell, so the row holding "y" is kept whole.
    EXPECT_EQ(kj::FilterRowsByCriteria(data, 2, u"y", u"1", 1, 0, Variant::missing(), 2),
              table({{Variant(2), Variant(u"y")}}));
}

TEST(FilterRowsByCriteria, SeveralCodesOnAList) {
    const Variant list = vec({u"ab", u"a", u"b", u"c"});
    // A list comes back as a String() list, with positions counted from 0.
    Filtered f = filter(list, u"a\nb", u"2,2");
    EXPECT_EQ(f.rows, texts({u"ab"}));
    EXPECT_EQ(positions(f.positions), "[0]");
    f = filter(list, u"a\nb", u"29,2");
    EXPECT_EQ(f.rows, texts({u"ab", u"a", u"b"}));
    EXPECT_EQ(positions(f.positions), "[0, 1, 2]");
    f = filter(list, u"a\nb\nc", u"29,2,2");  // every element has one
    EXPECT_EQ(f.rows, list);
    EXPECT_EQ(positions(f.positions), "[0, 1, 2, 3]");
    f = filter(list, u"a\nz", u"2,2");
    EXPECT_EQ(kind(f.rows), -1);
}

TEST(FilterRowsByCriteria, BadInputKeepsAnEmptyOutcome) {
    for (const Variant& v : {Variant(), Variant(u"a,b"), Variant(Array(vb::vbVariant)), Variant(Array::vector({}))}) {
        // The codes include texts that are no number, an empty text, a lone comma and a value far
        // beyond int16_t. None of them may give more than an empty outcome.
        for (const char16_t* modes : {u"2", u"2,2", u"29,2", u"x", u"", u",", u"99999999999"}) {
            SCOPED_TRACE(vb::toUtf8(vb::TypeName(v) + u" " + modes));
            const Filtered f = filter(v, u"a\nb", modes);
            EXPECT_LE(kind(f.rows), 0);
        }
    }
    // Codes that are no number are 0, which matches nothing.
    EXPECT_EQ(kind(filter(keyed(), u"a", u"x").rows), -1);
    EXPECT_EQ(kind(filter(keyed(), u"a\na", u"x,2").rows), -1);
    // A criterion that is no valid pattern matches nothing.
    EXPECT_EQ(kind(filter(keyed(), u"(3)a(", u"2").rows), -1);
}

}  // namespace
}  // namespace qm
