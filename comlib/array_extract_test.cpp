// The library's list maker and its filter, called by name.
#include <gtest/gtest.h>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/array/testing/array_test_util.h"
#include "lib/array/testing/test_fakes.h"
#include "lib/environment/testing/fake_host.h"
#include "runtime/list.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::boundsOf;
using testing::call;
using testing::loose;
using testing::table;
using vb::Variant;

constexpr char16_t kExcelGlobal[] = u"{00020812-0000-0000-C000-000000000046}";

Variant extract(MyDll& o, std::vector<Variant> args) { return call(o, u"get_取得一维数组", std::move(args)); }

TEST(ListMaker, ShapesOfInput) {
    auto o = MyDll::create();
    const Variant range = rangeOf(table({{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(loose(extract(*o, {range})), "[1, 3, 5]");
    EXPECT_EQ(loose(extract(*o, {range, int32_t(2)})), "[3, 4]");
    EXPECT_EQ(loose(extract(*o, {range, int32_t(0), int16_t(1), int16_t(3)})), "[[1, 3, 5], [2, 4, 6]]");
    EXPECT_EQ(loose(extract(*o, {rangeOf(table({{1}, {2}})), int32_t(1)})), "[1, Empty]");  // one column: two
    EXPECT_EQ(loose(extract(*o, {vb::vec({u"a", u"b"}), int32_t(0), int16_t(1), int16_t(2)})), "[['a', 0], ['b', 1]]");
    EXPECT_EQ(loose(extract(*o, {Variant(7)})), "[7]");
    EXPECT_EQ(loose(extract(*o, {rangeOf(Variant(u"one"))})), "['one']");
    auto list = vb::List::create();
    for (int i = 1; i <= 4; ++i) list->add(Variant(i));
    EXPECT_EQ(loose(extract(*o, {Variant(list), int32_t(3), int16_t(2), int16_t(3)})), "[1, 2, 3, 4]");
    // A generic vector comes back as it is, bounds included; a typed one as a Variant() from 0.
    EXPECT_EQ(loose(extract(*o, {testing::vecFrom(1, {1, 2})})), "(from 1)[1, 2]");
    EXPECT_EQ(loose(extract(*o, {Variant(vb::Array::strings({u"x", u"y"}, 3))})), "['x', 'y']");
    EXPECT_EQ(loose(extract(*o, {vb::vec({1, 2}), int32_t(0), int16_t(1), int16_t(3)})), "[Empty, Empty]");
    // A column number outside the table leaves its elements Empty; a column below 1 gives none.
    EXPECT_EQ(loose(extract(*o, {table({{1}, {2}}), int32_t(0), int16_t(5)})), "[Empty, Empty]");
    const Variant none = extract(*o, {table({{1}, {2}}), int32_t(0), int16_t(0)});
    EXPECT_TRUE(none.isArray() && !none.array().isSized());
}

TEST(ListMaker, NestedRows) {
    auto o = MyDll::create();
    const Variant rows3 = vb::vec({vb::vec({1, 2}), vb::vec({3, 4}), vb::vec({5, 6})});
    EXPECT_EQ(loose(extract(*o, {rows3, int32_t(0), int16_t(2)})), "[2, 4, 6]");
    EXPECT_EQ(loose(extract(*o, {rows3, int32_t(0), int16_t(2), int16_t(2)})), "[[2, 0], [4, 1], [6, 2]]");
    // Mended: one or two rows give their elements (the library gave none).
    EXPECT_EQ(loose(extract(*o, {vb::vec({vb::vec({1, 2}), vb::vec({3, 4})}), int32_t(0), int16_t(2)})), "[2, 4]");
    EXPECT_EQ(loose(extract(*o, {vb::vec({vb::vec({1, 2})}), int32_t(0), int16_t(1)})), "[1]");
    // A scalar row counts for column 1 only; a table row gives its cell (col, 1); a short row Empty.
    const Variant mixed = vb::vec({vb::vec({1, 2}), Variant(u"s"), table({{7}, {8}}), vb::vec({9})});
    EXPECT_EQ(loose(extract(*o, {mixed, int32_t(0), int16_t(2)})), "[2, '', 8, Empty]");
    EXPECT_EQ(loose(extract(*o, {mixed, int32_t(0), int16_t(1)})), "[1, 's', 7, 9]");
    EXPECT_EQ(loose(extract(*o, {mixed, int32_t(0), int16_t(1), int16_t(3)})), "[Empty, Empty, Empty, Empty]");
}

TEST(ListMaker, FilterWithoutAHostKeepsEverything) {
    MyDll::forgetHostGlobalForTests();
    auto o = MyDll::create();
    const Variant r = extract(*o, {vb::vec({1, 5, 12}), int32_t(0), int16_t(1), int16_t(1), Variant(u"val>4")});
    EXPECT_EQ(loose(r), "(from 1)[['1', '5', '12'], [0, 1, 2]]");
    // Mode 2 ignores the expression.
    EXPECT_EQ(loose(extract(*o, {vb::vec({1}), int32_t(0), int16_t(1), int16_t(2), Variant(u"val>4")})), "[[1, 0]]");
}

TEST(ListMaker, FilterEvaluatesEachElementAsALiteral) {
    MyDll::forgetHostGlobalForTests();
    testing::HostRegistration registration;
    auto host = testing::FakeHost::excel();
    host->evaluateTable = {{u"1>4", Variant(false)},  {u"5>4", Variant(true)}, {u"12>4", Variant(true)},
                           {u"\"x\">4", Variant(true)}, {u"0>4", Variant(0)},  {u"TRUE>4", Variant(false)}};
    registration.creatable(kExcelGlobal, host);
    auto o = MyDll::create();
    Variant r = extract(*o, {vb::vec({1, 5, u"12", u"x", 0, true}), int32_t(0), int16_t(1), int16_t(1), Variant(u"val>4")});
    EXPECT_EQ(loose(r), "(from 1)[['5', '12', 'x'], [1, 2, 3]]");
    EXPECT_EQ(host->evaluated,
              (std::vector<vb::String>{u"1>4", u"5>4", u"12>4", u"\"x\">4", u"0>4", u"TRUE>4"}));
    EXPECT_EQ(registration.created(kExcelGlobal), 1);

    // A hostile cell arrives as one quoted text; the formula it would have made never reaches
    // the host. A refused formula (#NAME?) keeps the element, as a failed evaluation does.
    host->evaluated.clear();
    r = extract(*o, {vb::vec({u"1)+webservice(\"x\")+(1", u"a\"b"}), int32_t(0), int16_t(1), int16_t(1),
                     Variant(u"len(val)>0")});
    EXPECT_EQ(host->evaluated, (std::vector<vb::String>{u"len(\"1)+webservice(\"\"x\"\")+(1\")>0", u"len(\"a\"\"b\")>0"}));
    EXPECT_EQ(loose(r.array().get(2)), "[0, 1]");
    host->evaluated.clear();
    r = extract(*o, {vb::vec({u"a"}), int32_t(0), int16_t(1), int16_t(1), Variant(u"webservice(val)")});
    EXPECT_TRUE(host->evaluated.empty());  // the gate refused it
    EXPECT_EQ(loose(r.array().get(1)), "['a']");

    // The global object is made once and kept.
    extract(*o, {vb::vec({1}), int32_t(0), int16_t(1), int16_t(1), Variant(u"val>4")});
    EXPECT_EQ(registration.created(kExcelGlobal), 1);
    MyDll::forgetHostGlobalForTests();
}

TEST(ListMaker, MonitorValues) {
    MyDll::forgetHostGlobalForTests();
    auto o = MyDll::create();
    const Variant w = extract(*o, {vb::vec({1, 5}), int32_t(0), int16_t(1), int16_t(1), Variant(u"val>4"), int16_t(2)});
    ASSERT_EQ(boundsOf(w), (testing::BoundsList{{1, 10}}));
    const vb::Array& a = w.array();
    EXPECT_EQ(a.get(1), Variant(u"1：val>4"));
    EXPECT_EQ(a.get(3), Variant(u"3：1"));
    EXPECT_EQ(a.get(6), Variant(u"6：1 1 0"));
    EXPECT_EQ(a.get(9), Variant(u"9：1 1 1>4"));
    EXPECT_EQ(loose(a.get(10)), "['1', '5']");
}

TEST(ListMaker, CuttingText) {
    auto o = MyDll::create();
    auto cut = [&](Variant v, int16_t num, int16_t mode = 1) {
        return loose(call(*o, u"get_取得一维数组_分割字符串", {std::move(v), num, mode}));
    };
    EXPECT_EQ(cut(Variant(u"abcdefg"), 3), "['abc', 'def', 'g']");
    EXPECT_EQ(cut(Variant(u"a,b,c,d,e"), 2, 2), "['a,b', 'c,d', 'e']");
    EXPECT_EQ(cut(Variant(u"a,b,c,d,e"), 1, 2), "['a', 'b', 'c', 'd', 'e']");
    EXPECT_EQ(cut(vb::vec({u"ab", u"cd"}), 3), "['abc', 'd']");
}

}  // namespace
}  // namespace qm
