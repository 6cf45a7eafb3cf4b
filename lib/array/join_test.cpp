#include <gtest/gtest.h>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"
#include "runtime/list.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::String;
using vb::vec;

// T: row 1 x, y; row 2 an empty cell and z.
Variant T() { return table({{u"x", u"y"}, {u"", u"z"}}); }

struct PlainCase {
    const char* what;
    Variant data;
    String col, row;
    int16_t direction, result, keep;
    Variant expected;
    String colAfter;  // the caller's first separator afterwards
};

TEST(JoinPlainTable, Table) {
    const PlainCase cases[] = {
        {"rows across", T(), u",", u"chr(10)", 1, 1, 1, Variant(u"x,y\n,z"), u","},
        {"drop lines with an empty leading cell", T(), u",", u";", 1, 1, 2, Variant(u"x,y"), u","},
        {"columns down", T(), u",", u";", 2, 1, 1, Variant(u"x;,y;z"), u","},
        {"list of lines", T(), u",", u";", 1, 2, 1, vec({u"x,y", u",z"}), u","},
        {"no such direction", T(), u",", u";", 3, 1, 1, Variant(), u","},
        {"word chr(9)", T(), u"chr(9)", u";", 1, 1, 1, Variant(u"x\ty;\tz"), u"\t"},
        {"tab is no word here", T(), u"tab", u";", 1, 1, 1, Variant(u"xtaby;tabz"), u"tab"},
        {"chr(13) is no word", T(), u"chr(13)", u";", 1, 1, 1, Variant(u"xchr(13)y;chr(13)z"), u"chr(13)"},
        {"a range is read through its value", rangeOf(T()), u",", u";", 1, 1, 1, Variant(u"x,y;,z"), u","},
        {"numbers and Booleans in their text forms", table({{1.5, true}}), u",", u";", 1, 1, 1,
         Variant(u"1.5,True"), u","},
        {"a row with an array cell is left out", table({{Variant(1), vec({1})}, {Variant(2), Variant(3)}}), u",",
         u";", 1, 1, 1, Variant(u"2,3"), u","},
        {"a row with Null is left out", table({{Variant(vb::null)}, {Variant(2)}}), u",", u";", 1, 1, 1,
         Variant(u"2"), u","},
        {"no line gives Empty", table({{vec({1})}}), u",", u";", 1, 1, 1, Variant(), u","},
        {"no line as a list has no elements", table({{vec({1})}}), u",", u";", 1, 2, 1,
         Variant(Array::vector({})), u","},
        {"not a table", Variant(u"x"), u",", u";", 1, 1, 1, Variant(), u","},
        {"columns down: leading cell is row 1", table({{u"a", u"p"}, {u"b", u""}}, 0, 1), u",", u";", 2, 1, 2,
         Variant(u"a;b"), u","},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.what);
        String col = c.col, row = c.row;
        EXPECT_EQ(myArray().get_String_接拼二维纯数组(c.data, col, row, c.direction, c.result, c.keep), c.expected);
        EXPECT_EQ(col, c.colAfter);
    }
    String col = u",", row = u"chr(10)";
    myArray().get_String_接拼二维纯数组(T(), col, row);
    EXPECT_EQ(row, u"\n") << "the row word is written back";
}

TEST(JoinTable, NestedCells) {
    const Variant t = table({{Variant(u"x"), vec({1, 2})}, {Variant(u""), Variant(u"z")}});
    EXPECT_EQ(myArray().get_String_接拼二维(t, u";", u"chr(10)", u"+", 2), u"x;1+2\n;z");
    EXPECT_EQ(myArray().get_String_接拼二维(t, u";", u"chr(10)", u"+", 1), u";z");
    EXPECT_EQ(myArray().get_String_接拼二维(t, u";", u"chr(10)", u"+", 3), u"");

    // Inner tables rows across with a line feed; a List through its values; a vector of
    // vectors (kind 11) cannot be joined: its row is an empty line.
    auto list = vb::List::create();
    list->add(Variant(u"p"));
    list->add(Variant(u"q"));
    const Variant nested = table({{table({{1, 2}, {3, 4}}), Variant(list)},
                                  {vec({vec({1})}), Variant(u"w")},
                                  {Variant(u"e"), Variant(u"f")}});
    EXPECT_EQ(myArray().get_String_接拼二维(nested, u"|", u"/", u"+", 2), u"1+2\n3+4|p+q//e|f");

    String col = u"chr(9)", row = u"chr(10)", sub = u"chr(9)";
    myArray().get_String_接拼二维(t, col, row, sub, 2);
    EXPECT_EQ(col + row + sub, u"\t\n\t");
}

TEST(JoinNestedList, Table) {
    const Variant ab = vec({u"a", u"b"});
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(vec({ab, u"c"}), u"-", u"/", u"+", 1), u"a-b/c");
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(vec({vec({u"a", vec({1, 2})})}), u"-", u"/", u"+", 2), u"a-1+2");
    // Mode 1: a table element rows across; a row of rows cannot be joined.
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(vec({table({{1, 2}, {3, 4}}), 5}), u",", u"chr(10)", u"+", 1),
              u"1,2\n3,4\n5");
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(vec({vec({vec({1})})}), u",", u"/", u"+", 1), u"");
    // Mode 2: a table element with tabs between its cells and nested cells by the third
    // separator; an inner table of a vector element uses the caller's row separator.
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(vec({table({{Variant(1), vec({2, 3})}})}), u",", u"/", u"+", 2),
              u"1\t2+3");
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(vec({vec({Variant(u"a"), table({{1, 2}, {3, 4}})})}), u",", u"/",
                                              u"+", 2),
              u"a,1+2/3+4");
    // A List source and List elements are read through their values.
    auto inner = vb::List::create();
    inner->add(Variant(u"i"));
    inner->add(Variant(u"j"));
    auto outer = vb::List::create();
    outer->add(Variant(inner));
    outer->add(Variant(u"k"));
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(Variant(outer), u"-", u"/", u"+", 1), u"i-j/k");
    // Not a vector: the empty text.
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(Variant(u"text"), u"-", u"/", u"+", 1), u"");
    EXPECT_EQ(myArray().get_String_接拼一维嵌套(Variant(), u"-", u"/", u"+", 1), u"");
}

TEST(JoinRowOrColumn, Table) {
    const Variant missing = Variant::missing();
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 1, missing, 1, u"tab", 1), u"x\ty");
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 2, missing, 2, u",", 1), u"y,z");
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 1, vec({2, 1}), 1, u",", 2), u"y,x");
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 1, Variant(2), 1, u",", 1), u"y") << "one position";
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 1, missing, 3, u",", 1), u"");
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 1, vec({5, 1}), 1, u",", 1), u",x")
        << "a position outside the table reads Empty";
    // Cell by cell skips a cell without text and its separator; the join fails as a whole.
    const Variant withArray = table({{Variant(u"a"), vec({1}), Variant(u"c")}});
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(withArray, 1, missing, 1, u",", 1), u"a,c");
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(withArray, 1, missing, 1, u",", 2), u"");
    String sep = u"chr(9)";
    EXPECT_EQ(myArray().get_String_接拼二维指定行列(T(), 1, missing, 1, sep, 1), u"xchr(9)y");
    String tab = u"tab";
    myArray().get_String_接拼二维指定行列(T(), 1, missing, 1, tab, 1);
    EXPECT_EQ(tab, u"\t");
}

TEST(JoinRowsOrColumns, Table) {
    String col = u"tab", row = u"换行符";
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(T(), Variant(0), 1, col, row), u"x\ty\n\tz");
    EXPECT_EQ(col + row, u"\t\n");
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(T(), vec({2}), 2, u",", u";"), u"y;z");
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(T(), Variant::missing(), 2, u",", u";"), u"x,y;,z");
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(T(), Variant(2), 1, u",", u";"), u",z");
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(T(), vec({2, 1}), 1, u",", u";"), u",z;x,y");
    // A line that cannot be joined is left out; chr(10) is no word here.
    const Variant t = table({{Variant(1), vec({1})}, {Variant(2), Variant(3)}});
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(t, Variant(0), 1, u",", u"chr(10)"), u"2,3");
    EXPECT_EQ(myArray().get_String_接拼二维_多行列(Variant(5), Variant(0), 1, u",", u";"), u"");
}

}  // namespace
}  // namespace qm
