#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/array/my_array.h"
#include "lib/array/testing/table_builders.h"
#include "lib/array/testing/test_fakes.h"
#include "lib/condition/my_class_condition.h"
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

struct Kept {
    Variant values;
    Items positions;
};

Kept filter(Variant data, Variant arg, int16_t No = 2, bool negate = false, int16_t index = 1,
            int16_t direction = 1, int16_t length = 2, vb::String pattern = {}) {
    Variant r = myArray().myFilter函数_筛选过滤数组(data, index, arg, pattern, length, No, 1, negate,
                                                    direction);
    EXPECT_TRUE(r.isArray());
    if (!r.isArray()) return {};
    return {r.array().get(1), itemsOf(r.array().get(2))};
}

TEST(CriteriaFilter, VectorsKeepTheMatchingElementsAndTheirPositions) {
    const Variant fruit = vec({u"apple", u"Pear", u"grape"});
    Kept k = filter(fruit, u"P");
    EXPECT_EQ(itemsOf(k.values), (Items{u"apple", u"Pear", u"grape"}));
    EXPECT_EQ(k.positions, (Items{0, 1, 2}));
    k = filter(fruit, u"P", 2, true);
    EXPECT_EQ(k.values, Variant());
    EXPECT_TRUE(k.positions.empty());

    k = filter(fruit, u"pear", 1);
    EXPECT_EQ(itemsOf(k.values), (Items{u"Pear"}));
    EXPECT_EQ(k.positions, (Items{1}));

    k = filter(Array::vector({u"a", u"b", u"c"}, 1), u"b", 1);
    EXPECT_EQ(k.positions, (Items{1}));
    EXPECT_EQ(itemsOf(k.values), (Items{u"b"}));

    // A missing condition keeps everything; the data as given, positions from 0.
    for (const Variant& missing : {Variant::missing(), Variant()}) {
        k = filter(vec({u"a", u"b", u"c"}), missing);
        EXPECT_EQ(k.values, vec({u"a", u"b", u"c"}));
        EXPECT_EQ(k.positions, (Items{0, 1, 2}));
    }
    // Lengths need no condition.
    k = filter(vec({u"abcd", u"ab", u"abcde"}), Variant::missing(), 4, false, 1, 1, 3);
    EXPECT_EQ(k.positions, (Items{0, 2}));
    // Regular expressions take pattern1.
    k = filter(vec({u"a1", u"b", u"c22"}), Variant::missing(), 3, false, 1, 1, 2, u"\\d");
    EXPECT_EQ(k.positions, (Items{0, 2}));
}

TEST(CriteriaFilter, TablesRowsOfVectorsAndDelivery) {
    const Variant table = tableOf({{u"x", u"keep"}, {u"y", u"drop"}, {u"z", u"keep it"}});
    Kept k = filter(table, u"keep", 2, false, 2, 1);
    EXPECT_EQ(rowsOf(k.values), (Rows{{u"x", u"keep"}, {u"z", u"keep it"}}));
    EXPECT_EQ(k.positions, (Items{1, 3}));
    k = filter(table, u"y", 1, false, 2, 2);  // row 2 decides which columns stay
    EXPECT_EQ(rowsOf(k.values), (Rows{{u"x"}, {u"y"}, {u"z"}}));
    EXPECT_EQ(k.positions, (Items{1}));
    // A table counted from 0 is rebased: positions are row numbers from 1.
    k = filter(tableOf({{u"a"}, {u"b"}}, 0), u"b", 1);
    EXPECT_EQ(k.positions, (Items{2}));

    const Variant rows = vec({Variant(vec({u"a", u"1"})), Variant(vec({u"b", u"2"}))});
    k = filter(rows, u"2", 1, false, 2, 1);
    EXPECT_EQ(k.positions, (Items{1}));
    EXPECT_EQ(itemsOf(k.values), (Items{Variant(vec({u"b", u"2"}))}));

    // The empty-text marker: items whose text is empty; the caller's variable changes.
    Variant data = vec({u"a", u"", u"b"});
    Variant marker = u"\"\"";
    Variant r = myArray().myFilter函数_筛选过滤数组(data, 1, marker, u"", 2, 1);
    EXPECT_EQ(itemsOf(r.array().get(2)), (Items{1}));
    EXPECT_EQ(marker, Variant(u""));

    // Written back; no hit erases the caller's array.
    data = vec({u"a", u"b"});
    EXPECT_EQ(myArray().myFilter函数_筛选过滤数组(data, 1, u"b", u"", 2, 1, 2), Variant());
    EXPECT_EQ(itemsOf(data), (Items{u"b"}));
    EXPECT_EQ(myArray().myFilter函数_筛选过滤数组(data, 1, u"zz", u"", 2, 2, 2), Variant());
    ASSERT_TRUE(data.isArray());
    EXPECT_FALSE(data.array().isSized());
}

TEST(CriteriaFilter, EmptyDataAndOtherKinds) {
    Variant empty;
    EXPECT_EQ(myArray().myFilter函数_筛选过滤数组(empty, 1, u"a"), Variant());
    Variant unsized = Array();
    EXPECT_EQ(myArray().myFilter函数_筛选过滤数组(unsized, 1, u"a"), Variant());
    // A single value, a List, a table of arrays: nothing kept, even where the empty text
    // would pass.
    for (Variant other : {Variant(u""), Variant(vb::makeRef<FakeList>()), tableOf({{Variant(vec({1}))}})}) {
        Variant r = myArray().myFilter函数_筛选过滤数组(other, 1, u"\"\"", u"", 2, 1);
        ASSERT_TRUE(r.isArray());
        EXPECT_EQ(r.array().get(1), Variant());
        EXPECT_EQ(r.array().get(2), Variant());
    }
    // A range: its values.
    Kept k = filter(rangeOf(tableOf({{u"a"}, {u"b"}})), u"b", 1);
    EXPECT_EQ(k.positions, (Items{2}));
}

// Long lists reach the matcher in parts where a verdict depends on the text alone; the
// answer is the whole list's, also at the seams and for a last part of one text, and the
// largest n and position tests still see every text at its own position.
TEST(CriteriaFilter, LongListsGiveTheWholeListsAnswer) {
    const int n = 8193;
    std::vector<Variant> words, numbers;
    Items expected;
    for (int i = 0; i < n; ++i) {
        const bool hit = i % 997 == 0 || i == 4095 || i == 4096 || i == 8191 || i == 8192;
        words.emplace_back(vb::String(hit ? u"xAb" : u"xy") + vb::CStr(Variant(i)));
        if (hit) expected.emplace_back(i);
        numbers.emplace_back(int32_t((i * 7919) % n));  // a permutation of 0 .. n - 1
    }
    const Variant list = Array::vector(words);
    EXPECT_EQ(filter(list, u"ab").positions, expected);
    Items rest;
    for (int i = 0, k = 0; i < n; ++i) {
        if (k < int(expected.size()) && vb::CLng(expected[size_t(k)]) == i) {
            ++k;
            continue;
        }
        rest.emplace_back(i);
    }
    EXPECT_EQ(filter(list, u"ab", 2, true).positions, rest);

    // The three largest numbers, wherever they lie; the text at position 4100.
    Items largest;
    for (int i = 0; i < n; ++i)
        if ((i * 7919) % n >= n - 3) largest.emplace_back(i);
    EXPECT_EQ(filter(Array::vector(numbers), u"3", 13).positions, largest);
    {
        // A host already attached: the expressions need none, and none is looked for.
        testing::HostRegistration hosts;
        xlApp = Variant(testing::FakeHost::excel());
        const Variant head = Array::vector(std::vector<Variant>(words.begin(), words.begin() + 4101));
        EXPECT_EQ(filter(head, u"@#=4101", 12).positions, (Items{4100}));
        xlApp = Variant();
    }
}

// Data not given: the cells selected in the spreadsheet host the user works in.
class CriteriaFilterSelection : public ::testing::Test {
protected:
    void SetUp() override { xlApp = Variant(); }
    void TearDown() override { xlApp = Variant(); }

    Variant run(Variant& data, Variant condition, int16_t ByVal1ByRef2 = 1, int16_t index = 1) {
        return myArray().myFilter函数_筛选过滤数组(data, index, condition, u"", 2, 2, ByVal1ByRef2);
    }
    bool selectionRead() const {
        return std::find(host->calls.begin(), host->calls.end(), u"Selection.Value") != host->calls.end();
    }

    testing::HostRegistration hosts;
    testing::FakeHostRef host = testing::FakeHost::excel();
};

TEST_F(CriteriaFilterSelection, FiltersTheRowsOfTheRunningHostsSelection) {
    host->selectionValue = tableOf({{u"apple", 1}, {u"Pear", 2}, {u"grape", 3}});
    hosts.running(u"Excel.Application", host);
    Variant notGiven = Variant::missing();
    Variant r = run(notGiven, u"AP");
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(rowsOf(r.array().get(1)), (Rows{{u"apple", 1}, {u"grape", 3}}));
    EXPECT_EQ(itemsOf(r.array().get(2)), (Items{1, 3}));
    EXPECT_TRUE(selectionRead());
    EXPECT_TRUE(xlApp.isObject());  // the host chosen stays in xlApp

    // Written back: there is no variable, so nothing reaches the caller.
    EXPECT_EQ(run(notGiven, u"AP", 2), Variant());
    EXPECT_TRUE(notGiven.isMissing());

    // No condition: everything, with the selection's values rather than the missing data.
    r = run(notGiven, Variant::missing());
    EXPECT_EQ(rowsOf(r.array().get(1)), (Rows{{u"apple", 1}, {u"Pear", 2}, {u"grape", 3}}));
    EXPECT_EQ(itemsOf(r.array().get(2)), (Items{0, 1, 2}));

    // One selected cell is a single value: nothing kept.
    host->selectionValue = Variant(u"apple");
    r = run(notGiven, u"AP");
    EXPECT_EQ(r.array().get(1), Variant());
    EXPECT_EQ(r.array().get(2), Variant());
}

TEST_F(CriteriaFilterSelection, NoHostOrAFailingOneKeepsNothing) {
    // Nothing runs and nothing can be created.
    Variant notGiven = Variant::missing();
    Variant r = run(notGiven, u"\"\"");
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().get(1), Variant());
    EXPECT_EQ(r.array().get(2), Variant());
    EXPECT_EQ(run(notGiven, u"a", 2), Variant());
    EXPECT_TRUE(notGiven.isMissing());

    // A host whose selection cannot be read.
    host->failing.insert(u"Selection");
    hosts.running(u"Excel.Application", host);
    r = run(notGiven, u"\"\"");
    EXPECT_EQ(r.array().get(1), Variant());
    EXPECT_EQ(r.array().get(2), Variant());
}

TEST_F(CriteriaFilterSelection, GivenDataNeverConsultsTheHost) {
    host->selectionValue = tableOf({{u"apple"}});
    hosts.running(u"Excel.Application", host);
    Variant empty;
    EXPECT_EQ(run(empty, u"a"), Variant());
    Variant data = vec({u"apple"});
    EXPECT_EQ(itemsOf(run(data, u"a").array().get(2)), (Items{0}));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(xlApp.isEmpty());
}

TEST(CriteriaFilter, GroupedMatchingAndTypeTwentyOneWithoutComma) {
    const Variant words = vec({u"xa", u"yb", u"za", u"q"});
    Kept k = filter(words, u"a,b", 21);
    EXPECT_FALSE(k.positions.empty());
    for (const Variant& p : k.positions) EXPECT_NE(vb::CLng(p), 3);
    // Without a comma type 21 runs as contains.
    k = filter(words, u"a", 21);
    EXPECT_EQ(k.positions, (Items{0, 2}));
}

// Against the matcher called one text at a time.
TEST(CriteriaFilter, AgreesWithTheMatcherOneTextAtATime) {
    uint32_t seed = 3;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const std::vector<vb::String> pieces = {u"a", u"B", u"c", u"ab", u"中", u"1", u""};
    const Variant conditions[] = {Variant(u"a"), Variant(u"a,c"), Variant(u"b;a"), Variant(u"中")};
    for (int round = 0; round < 20; ++round) {
        std::vector<Variant> values;
        const int n = 1 + int((next() >> 8) % 30);
        for (int i = 0; i < n; ++i)
            values.emplace_back(pieces[(next() >> 8) % pieces.size()] + pieces[(next() >> 8) % pieces.size()]);
        const Variant& condition = conditions[round % 4];
        const int16_t type = int16_t(round % 2 ? 2 : 8);
        Items expected;
        for (int i = 0; i < n; ++i)
            if (isMatchTrue(kj::IsMatchAnyParam(values[size_t(i)], condition, int16_t(type), 3, u",",
                                                2, 1, 0, false)))
                expected.emplace_back(i);
        EXPECT_EQ(filter(Array::vector(values), condition, type).positions, expected) << round;
    }
}

}  // namespace
}  // namespace qm
