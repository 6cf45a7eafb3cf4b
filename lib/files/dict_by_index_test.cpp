#include <gtest/gtest.h>

#include "lib/files/my_class_files.h"
#include "runtime/dictionary.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Variant;
using vb::vec;

// The dictionary's entries as (key, item) pairs in order.
std::vector<std::pair<Variant, Variant>> entries(const Variant& d) {
    std::vector<std::pair<Variant, Variant>> out;
    auto* dict = static_cast<vb::Dictionary*>(d.objectPtr());
    const Array keys = dict->keys();
    for (int32_t i = 0; i <= keys.ubound(); ++i) out.emplace_back(keys.get(i), *dict->find(keys.get(i)));
    return out;
}

using E = std::vector<std::pair<Variant, Variant>>;

TEST(DictByIndex, PositionsElementsAndBoth) {
    MyClassFiles& mc = myClassFiles();
    const Variant abc = vec({Variant("a"), Variant("b"), Variant("c")});
    EXPECT_EQ(vb::TypeName(mc.create_dict_按index(abc)), u"Dictionary");
    EXPECT_EQ(entries(mc.create_dict_按index(abc)),
              (E{{Variant("0"), Variant("a")}, {Variant("1"), Variant("b")}, {Variant("2"), Variant("c")}}));
    // Positions from 1.
    EXPECT_EQ(entries(mc.create_dict_按index(abc, Variant(int32_t(1)), 2, 1, 2, 1, 1))[0].first, Variant("1"));
    // Rule 1 under text compare: A counts as a and does not replace it.
    EXPECT_EQ(entries(mc.create_dict_按index(vec({Variant("a"), Variant("b"), Variant("A")}), Variant(int32_t(1)), 2, 2, 1, 1)),
              (E{{Variant("a"), Variant(int32_t(0))}, {Variant("b"), Variant(int32_t(1))}}));
    // Binary compare keeps them apart; rule 2 keeps the last position.
    EXPECT_EQ(entries(mc.create_dict_按index(vec({Variant("a"), Variant("A"), Variant("a")}), Variant(int32_t(1)), 2, 2, 2, 0)),
              (E{{Variant("a"), Variant(int32_t(2))}, {Variant("A"), Variant(int32_t(1))}}));
    // Rule 3 joins positions; as lists with the last switch 2.
    const Variant xyx = vec({Variant("x"), Variant("y"), Variant("x")});
    EXPECT_EQ(entries(mc.create_dict_按index(xyx, Variant(int32_t(1)), 2, 2, 3)),
              (E{{Variant("x"), Variant("0,2")}, {Variant("y"), Variant(int32_t(1))}}));
    EXPECT_EQ(entries(mc.create_dict_按index(xyx, Variant(int32_t(1)), 2, 2, 3, 1, 0, u",", u",", 2)),
              (E{{Variant("x"), Variant(Array::strings({u"0", u"2"}))}, {Variant("y"), Variant(Array::strings({u"1"}))}}));
    // Mode 3, rule 2, on (1, a): the position entry 1 replaces the element entry of 1.
    EXPECT_EQ(entries(mc.create_dict_按index(vec({Variant(int32_t(1)), Variant("a")}), Variant(int32_t(1)), 2, 3, 2)),
              (E{{Variant("1"), Variant("a")}, {Variant("0"), Variant(int32_t(1))}, {Variant("a"), Variant(int32_t(1))}}));
    // Mode 3, rule 3: all element entries first, then the position entries.
    EXPECT_EQ(entries(mc.create_dict_按index(vec({Variant("x"), Variant("x")}), Variant(int32_t(1)), 2, 3, 3)),
              (E{{Variant("x"), Variant("0,1")}, {Variant("0"), Variant("x")}, {Variant("1"), Variant("x")}}));
    // An element without a text form adds no element entry; other modes add nothing.
    EXPECT_EQ(entries(mc.create_dict_按index(vec({Variant(vb::null), Variant("b")}), Variant(int32_t(1)), 2, 2, 1)),
              (E{{Variant("b"), Variant(int32_t(1))}}));
    EXPECT_TRUE(entries(mc.create_dict_按index(abc, Variant(int32_t(1)), 2, 7)).empty());
}

TEST(DictByIndex, TablesByColumnAndJoinedColumns) {
    MyClassFiles& mc = myClassFiles();
    Array t = Array::table(2, 3);
    const char* cells[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) t.set(i + 1, j + 1, Variant(cells[i][j]));
    EXPECT_EQ(entries(mc.create_dict_按index(Variant(t), Variant(int32_t(2)), 2, 2)),
              (E{{Variant("b"), Variant(int32_t(0))}, {Variant("e"), Variant(int32_t(1))}}));
    EXPECT_EQ(entries(mc.create_dict_按index(Variant(t), Variant(int32_t(2)), 1, 2)),
              (E{{Variant("d"), Variant(int32_t(0))}, {Variant("e"), Variant(int32_t(1))}, {Variant("f"), Variant(int32_t(2))}}));
    // Columns 1 and 3 as the text "1,3": one key per row.
    EXPECT_EQ(entries(mc.create_dict_按index(Variant(t), Variant("1,3"), 2, 2, 2, 1, 0, u",", u"-")),
              (E{{Variant("a-c"), Variant(int32_t(0))}, {Variant("d-f"), Variant(int32_t(1))}}));
    EXPECT_EQ(entries(mc.create_dict_按index(Variant(t), vec({Variant(int32_t(3)), Variant(int32_t(1))}), 2, 2)),
              (E{{Variant("c,a"), Variant(int32_t(0))}, {Variant("f,d"), Variant(int32_t(1))}}));
}

}  // namespace
}  // namespace qm
