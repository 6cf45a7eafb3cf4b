// JSON text to fillable arrays, both routes, called by name. Rows marked "mended" hold the
// sound behaviour where the library's old one was wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "comlib/js_text.h"
#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/array/testing/array_test_util.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::boundsOf;
using testing::BoundsList;
using testing::call;
using vb::Variant;

// A table's rows as texts: cells by loose(), Empty shown as "Empty".
std::string rowsOf(const Variant& t) {
    if (!t.isArray() || t.array().dims() != 2) return testing::loose(t);
    const vb::Array& a = t.array();
    std::string out;
    for (int32_t r = a.lbound(1); r <= a.ubound(1); ++r) {
        out += "[";
        for (int32_t c = a.lbound(2); c <= a.ubound(2); ++c)
            out += (c > a.lbound(2) ? ", " : "") + testing::loose(a.get(r, c));
        out += "]";
    }
    return out;
}

Variant best(MyDll& o, std::vector<Variant> args) { return call(o, u"json字符串解析_best", std::move(args)); }

TEST(JsonText, CutBetweenOrOutsideMarks) {
    auto o = MyDll::create();
    auto cut = [&](const char16_t* text, int16_t mode, int16_t fallback = 1) {
        return call(*o, u"get_string_根据首尾标志取文本", {Variant(text), Variant(u"[{"), Variant(u"}]"), mode, fallback});
    };
    EXPECT_EQ(call(*o, u"get_string_根据首尾标志取文本", {Variant(u"x[{a}]y[{b}]z")}), Variant(u"[{a}]y[{b}]"));
    EXPECT_EQ(cut(u"x[{a}]y[{b}]z", 2), Variant(u"a}]y[{b"));
    EXPECT_EQ(cut(u"x[{a}]y[{b}]z", 3), Variant(u"x[{}]z"));
    EXPECT_EQ(cut(u"x[{a}]y[{b}]z", 4), Variant(u"xz"));
    EXPECT_EQ(cut(u"[{}]", 2), Variant(u"[{}]"));  // an empty extract falls back too
    for (int16_t mode = 1; mode <= 5; ++mode) {
        EXPECT_EQ(cut(u"x[{a", mode), Variant(u"x[{a")) << mode;
        EXPECT_EQ(cut(u"a}]x", mode, 2), Variant(u"")) << mode;
    }
    EXPECT_EQ(cut(u"}]x[{", 1, 2), Variant(u""));  // marks in the wrong order: a failing step
}

TEST(JsonText, KindAndOneLevelOfEscaping) {
    auto o = MyDll::create();
    Variant r = call(*o, u"json_get类型及预处理", {Variant(u"[{\\\"a\\\":\\\"1\\\",\\\"b\\\":\\\"x\\\"}]")});
    EXPECT_EQ(testing::loose(r), "(from 1)[2, '[{\"a\":\"1\",\"b\":\"x\"}]']");
    EXPECT_EQ(r.array().get(1), Variant(int16_t(2)));
    EXPECT_EQ(call(*o, u"json_get类型及预处理", {Variant(u" {}")}).array().get(1), Variant(int16_t(0)));
    r = call(*o, u"json_get类型及预处理", {Variant(u"{\"a\":\"say \\\"hi\\\" now\",\"l\":\"[{\\\"b\\\":1}]\"}")});
    EXPECT_EQ(r.array().get(2), Variant(u"{\"a\":\"say &quot;hi&quot; now\",\"l\":[{\"b\":1}]}"));
}

TEST(JsonText, ListsAndObjectsAsTables) {
    auto o = MyDll::create();
    const Variant page(u"{\"total\":2,\"rows\":[{\"a\":\"1\",\"b\":null},{\"a\":\"2\",\"b\":\"x\"}]}");
    std::vector<Variant> args{page};
    Variant t = call(*o, u"json字符串解析_best", args);
    EXPECT_EQ(rowsOf(t), "['1', Empty]['2', 'x']");
    EXPECT_EQ(args[0], Variant(u"[{\"a\":\"1\",\"b\":null},{\"a\":\"2\",\"b\":\"x\"}]"));  // the cut text
    EXPECT_EQ(rowsOf(best(*o, {page, Variant(u"b|c|a")})), "[Empty, '', '1']['x', '', '2']");
    EXPECT_EQ(rowsOf(best(*o, {page, vb::vec({u"a", u"''", u""})})), "['1', '', '']['2', '', '']");
    EXPECT_EQ(rowsOf(best(*o, {page, testing::table({{u"b"}, {u"a"}})})), "[Empty, '1']['x', '2']");
    EXPECT_EQ(best(*o, {page, Variant::missing(), int16_t(2)}), Variant(u"a|b"));
    EXPECT_EQ(testing::loose(best(*o, {page, Variant(u"zz"), int16_t(3)})), "['a', 'b']");
    EXPECT_TRUE(best(*o, {page, Variant::missing(), int16_t(4)}).isEmpty());

    // The list part is cut only when its "[{" stands at 2 to 99.
    const vb::String start(u"[{\"a\":1},{\"a\":2}]");
    args = {Variant(start)};
    EXPECT_EQ(rowsOf(call(*o, u"json字符串解析_best", args)), "['1']['2']");
    EXPECT_EQ(args[0], Variant(start));
    const vb::String far = u"{\"pad\":\"" + vb::String(85, u'x') + u"\",\"l\":[{\"a\":1}]}";
    ASSERT_EQ(far.find(u"[{"), 99u);  // position 100
    EXPECT_EQ(rowsOf(best(*o, {Variant(far)})), "['" + std::string(85, 'x') + "', '[object Object]']");

    // Mended: a list with a blank after "[" is a list, not one object of empty cells.
    EXPECT_EQ(rowsOf(best(*o, {Variant(u"[ {\"a\":1}, {\"a\":2}]")})), "['1']['2']");
}

TEST(JsonText, ValueTexts) {
    auto o = MyDll::create();
    const Variant doc(u"{\"i\":42,\"d\":1.5,\"big\":3000000000,\"t\":true,\"f\":false,\"s\":\"a^^b\","
                      u"\"long\":12345678901234567,\"e\":\"\",\"el\":[],\"sl\":\"[]\",\"neg\":-7,"
                      u"\"l\":[1,\"a\",null,true,[2,3],{\"b\":1},1e21,-0,0.1]}");
    const Variant t = best(*o, {doc, Variant::missing(), int16_t(1), int16_t(1), int16_t(1)});
    // Mended: the 17-digit number keeps its digits (the engine rounded it).
    EXPECT_EQ(rowsOf(t),
              "['42', '1.5', '3000000000', 'True', 'False', 'a\"b', '12345678901234567', '', '', '', '-7', "
              "'1,a,,true,2,3,[object Object],1e+21,0,0.1']");
    // Mended: an escaped quote shows as a quote; the caller's text keeps "&quot;".
    std::vector<Variant> args{Variant(u"{\"a\":\"say \\\"hi\\\"\"}"), Variant::missing(), int16_t(1), int16_t(1),
                              int16_t(1)};
    EXPECT_EQ(rowsOf(call(*o, u"json字符串解析_best", args)), "['say \"hi\"']");
    EXPECT_EQ(args[0], Variant(u"{\"a\":\"say &quot;hi&quot;\"}"));
}

TEST(JsonText, Expansion) {
    auto o = MyDll::create();
    const Variant doc(u"{\"x\":{\"p\":1,\"q\":2},\"y\":[{\"m\":\"u\",\"n\":\"v\"},{\"m\":\"w\",\"n\":\"z\"}],"
                      u"\"s\":\"an Object\",\"nums\":[1,2],\"mixed\":[1,{\"k\":null}]}");
    auto run = [&](int16_t listPart, bool expand) {
        return best(*o, {doc, Variant::missing(), int16_t(1), int16_t(1), listPart, expand, Variant(u";")});
    };
    // Mended: a text that says "Object" is not expanded.
    EXPECT_EQ(rowsOf(run(1, true)), "['1;2', 'u;v\nw;z', 'an Object', '1,2', '\n']");
    EXPECT_EQ(rowsOf(run(1, false)), "['[object Object]', '[object Object],[object Object]', 'an Object', '1,2', "
                                     "'1,[object Object]']");
    // Cut to the list of y (its "[{" stands at 24), its rows are the table's.
    const Variant example(u"{\"x\":{\"p\":1,\"q\":2},\"y\":[{\"m\":\"u\",\"n\":\"v\"},{\"m\":\"w\",\"n\":\"z\"}]}");
    EXPECT_EQ(rowsOf(best(*o, {example, Variant::missing(), int16_t(1), int16_t(1), int16_t(2), true, Variant(u";")})),
              "['u', 'v']['w', 'z']");
}

TEST(JsonText, TextThatDoesNotRead) {
    auto o = MyDll::create();
    for (const char16_t* text : {u"", u"{\"a\":", u"{a:1}", u"not json", u"{\"a\":1"}) {
        EXPECT_EQ(rowsOf(best(*o, {Variant(text), Variant(u"a|b")})), "['', '']") << vb::toUtf8(text);
        const Variant none = best(*o, {Variant(text)});
        EXPECT_TRUE(none.isArray() && !none.array().isSized()) << vb::toUtf8(text);
    }
    // Too deep for the reader: not evaluable, no crash.
    const vb::String deep = vb::String(5000, u'[') + vb::String(5000, u']');
    EXPECT_EQ(rowsOf(best(*o, {Variant(u"{\"a\":" + deep + u"}"), Variant(u"a")})), "['']");
}

TEST(JsonText, MonitorValues) {
    auto o = MyDll::create();
    const Variant w = best(*o, {Variant(u"x[{\"a\":\"1\",\"b\":2},{\"a\":\"3\"}]"), Variant::missing(), int16_t(1),
                                int16_t(2)});
    ASSERT_EQ(boundsOf(w), (BoundsList{{1, 10}}));
    const vb::Array& a = w.array();
    EXPECT_EQ(a.get(1), Variant(u"1：[{\"a\":\"1\",\"b\":2},{\"a\":\"3\"}]"));
    EXPECT_EQ(a.get(2), Variant(u"2：21"));
    EXPECT_EQ(testing::loose(a.get(3)), "['a', 'b']");
    EXPECT_TRUE(a.get(4).isEmpty());
    EXPECT_EQ(a.get(5), Variant(u"5：1"));
    EXPECT_EQ(a.get(6), Variant(u"6：1"));
    EXPECT_EQ(a.get(7), Variant(u"7：占位"));
    EXPECT_EQ(a.get(8), Variant(u"a|b"));
    EXPECT_EQ(a.get(9), Variant(u"9：占位"));
}

TEST(JsonText, RouteTwoPicksMembersRowByRow) {
    auto o = MyDll::create();
    auto route2 = [&](const char16_t* data, const char16_t* ids) {
        return rowsOf(call(*o, u"get解析json字符串_Eval返回可填表数组_优先", {Variant(data), Variant(ids)}));
    };
    const char16_t* rows = u"[{\"entryId\":\"E1\",\"Id\":\"I1\",\"n\":123,\"t\":\"a,b\"},"
                           u"{\"entryId\":\"E2\",\"n\":45,\"t\":\"c\\\"d\"}]";
    // Mended: an id names its member exactly (Id no longer takes entryId's value); the last
    // member of the last row ends at its own quote (it once kept the closing bracket).
    EXPECT_EQ(route2(rows, u"Id|n||t|missing"), "['I1', '123', '', 'a,b', '']['', '45', '', 'c\"d', '']");
    EXPECT_EQ(route2(rows, u"entryId"), "['E1']['E2']");
    // Mended: an id is taken as written, not as a pattern (one id is a CSS selector).
    EXPECT_EQ(route2(u"[{\"a.b\":1,\"axb\":2,\"#f>div:nth-child(1)\":3}]", u"a.b|#f>div:nth-child(1)"), "['1', '3']");
    EXPECT_EQ(route2(u"[{\"x\":\"1\"}]", u"a.|x"), "['', '1']");
    // Mended: a text runs to its closing quote, not to the first ",\"".
    EXPECT_EQ(route2(u"[{\"a\":\"p,\"q\",\"b\":\"2\"}]", u"a"), "['p,']");
    EXPECT_EQ(route2(u"[{\"a\":{\"p\":1,\"q\":[2,3]},\"b\":null}]", u"a|b"), "['{\"p\":1,\"q\":[2,3]}', 'null']");
    // The first member of a name counts, wherever the rows put their members; an id given
    // twice fills both its columns.
    EXPECT_EQ(route2(u"[{\"a\":1,\"b\":2,\"a\":3},{\"b\":4,\"a\":5}]", u"a|b|a"), "['1', '2', '1']['5', '4', '5']");
    EXPECT_EQ(route2(u"", u"a|b"), "['', '']");
    EXPECT_EQ(route2(u"[{\"a\":\"unclosed", u"a"), "['unclosed']");  // never past the text
    EXPECT_EQ(route2(u"[{\"a\":", u"a"), "['']");
}

// The row reader steps over plain text several units at a time: quotes, escapes and the
// cut between rows fall on every position of such a step, and each reads the same.
TEST(JsonText, RouteTwoReadsMarksWhereverTheyFall) {
    auto o = MyDll::create();
    for (size_t pad = 0; pad < 9; ++pad) {
        SCOPED_TRACE(pad);
        const vb::String p(pad, u'x');
        const vb::String text =
            u"[{\"k\":\"" + p + u"a\\\"b\\\\\",\"" + p + u"n\":3,\"v\":1},{\"k\":\"c\",\"v\":2}]";
        const Variant t = call(*o, u"get解析json字符串_Eval返回可填表数组_优先", {Variant(text), Variant(u"k|v|" + p + u"n")});
        ASSERT_TRUE(t.isArray());
        const vb::Array& a = t.array();
        ASSERT_EQ(a.dims(), 2);
        ASSERT_EQ(a.ubound(1), 2);
        ASSERT_EQ(a.ubound(2), 3);
        const Variant expected[2][3] = {{Variant(p + u"a\"b\\\\"), Variant(u"1"), Variant(u"3")},
                                        {Variant(u"c"), Variant(u"2"), Variant(u"")}};
        for (int32_t r = 1; r <= 2; ++r)
            for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(a.get(r, c), expected[r - 1][c - 1]) << r << "," << c;
    }
}

// The texts a JavaScript engine gives (node's, written by tools/js_text_oracle.js).
TEST(JsonText, NumbersAndListsAsTheEngineWritesThem) {
    const char* dir = std::getenv("QM_TESTDATA");
    const std::filesystem::path file = std::filesystem::path(dir ? dir : "testdata") / "js_text_oracle.txt";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file.string();
    auto o = MyDll::create();
    std::string line;
    int numbers = 0, lists = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, input, expected;
        std::getline(fields, kind, '\t');
        std::getline(fields, input, '\t');
        std::getline(fields, expected);
        if (kind == "number") {
            const uint64_t bits = std::stoull(input, nullptr, 16);
            double x;
            std::memcpy(&x, &bits, sizeof x);
            EXPECT_EQ(vb::toUtf8(dll::jsNumberText(x)), expected) << input;
            ++numbers;
        } else if (kind == "list") {
            const Variant t = best(*o, {Variant(vb::fromUtf8("{\"v\":" + input + "}")), Variant(u"v"), int16_t(1),
                                        int16_t(1), int16_t(1)});
            EXPECT_EQ(vb::toUtf8(vb::TextOf(t.array().get(1, 1))), expected) << input;
            ++lists;
        }
    }
    EXPECT_GT(numbers, 30);
    EXPECT_GT(lists, 5);
}

}  // namespace
}  // namespace qm
