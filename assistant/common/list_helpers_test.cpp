// The list routines on a stand-in for another host's form, reached late-bound row by row.
#include <gtest/gtest.h>

#include "assistant/common/check_state.h"
#include "assistant/common/my_class_startup.h"
#include "assistant/common/testing/fake_controls.h"
#include "runtime/array.h"
#include "runtime/collection.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::FakeControl;
using testing::FakeForm;
using testing::FakeList;
using vb::String;
using vb::Variant;
using Texts = std::vector<String>;

Texts textsOf(const Variant& v) {
    Texts out;
    const vb::Array& a = v.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(vb::CStr(a.get(i)));
    return out;
}

std::vector<int32_t> numbersOf(const Variant& v) {
    std::vector<int32_t> out;
    const vb::Array& a = v.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(vb::CLng(a.get(i)));
    return out;
}

Variant ref(const vb::Ref<FakeList>& l) { return Variant(vb::ObjectRef(l)); }

TEST(FormListboxSelection, CountsAndCollectsTheRows) {
    struct Case {
        const char* label;
        Texts rows;
        std::vector<size_t> checked;
        int16_t trailing;
        int32_t correction;
        int32_t n, m;
        Texts chosen;
        std::vector<int32_t> indexes;
        Texts all;
    };
    const Case cases[] = {
        {"an empty last row is not counted", {u"甲", u"乙", u""}, {}, 1, 0, 2, 0, {}, {}, {u"甲", u"乙"}},
        {"with 2 it is", {u"甲", u"乙", u""}, {}, 2, 0, 3, 0, {}, {}, {u"甲", u"乙", u""}},
        {"only the last row is dropped", {u"甲", u"", u""}, {}, 1, 0, 2, 0, {}, {}, {u"甲", u""}},
        {"a checked empty last row is dropped with it", {u"甲", u""}, {1}, 1, 0, 1, 0, {}, {}, {u"甲"}},
        {"the correction moves the indexes only", {u"甲", u"乙", u"丙"}, {0, 2}, 1, 1, 3, 2, {u"甲", u"丙"},
         {1, 3}, {u"甲", u"乙", u"丙"}},
        {"a negative correction", {u"甲", u"乙"}, {1}, 1, -5, 2, 1, {u"乙"}, {-4}, {u"甲", u"乙"}},
        {"an empty list", {}, {}, 1, 0, 0, 0, {}, {}, {}},
        {"a list of one empty row", {u""}, {}, 1, 0, 0, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto list = vb::makeRef<FakeList>(u"ListBox", c.rows);
        for (size_t i : c.checked) list->checked[i] = 1;
        auto label = vb::makeRef<FakeControl>(u"Label", std::map<String, Variant>{{u"Caption", Variant(u"")}});
        const Variant r =
            myClassStartup().form_listbox选择项(ref(list), c.trailing, Variant(vb::ObjectRef(label)), c.correction);
        const vb::Array& a = r.array();
        ASSERT_EQ(a.lbound(), 1);
        ASSERT_EQ(a.ubound(), 7);
        EXPECT_EQ(a.get(1), Variant(c.n));
        EXPECT_EQ(a.get(3), Variant(c.m));
        EXPECT_EQ(textsOf(a.get(4)), c.chosen);
        EXPECT_EQ(numbersOf(a.get(5)), c.indexes);
        EXPECT_EQ(textsOf(a.get(6)), c.all);
        EXPECT_EQ(a.get(6).array().lbound(), 0);
        EXPECT_EQ(textsOf(a.get(7)), c.m > 0 ? c.chosen : c.all);
        EXPECT_EQ(label->get(u"Caption"),
                  Variant(u"共 " + vb::CStr(Variant(c.n)) + u" 条，选中 " + vb::CStr(Variant(c.m)) + u" 条"));
        // Slot 2: the whole List the control gives (a table of every row, the empty one too).
        ASSERT_TRUE(a.get(2).isArray());
        EXPECT_EQ(a.get(2).array().dims(), 2);
        EXPECT_EQ(int32_t(a.get(2).array().size()), int32_t(c.rows.size()));
    }
}

// A combo box has no Selected: nothing counts as selected and slot 7 is every row. A row
// that cannot be read stays empty in place; no label is written when none is given.
TEST(FormListboxSelection, ControlsThatAnswerOnlyInPart) {
    auto combo = vb::makeRef<FakeList>(u"ComboBox", Texts{u"上海", u"宁波", u"天津"}, false);
    combo->unreadable = {1};
    const Variant r = myClassStartup().form_listbox选择项(ref(combo));
    const vb::Array& a = r.array();
    EXPECT_EQ(a.get(1), Variant(3));
    EXPECT_EQ(a.get(3), Variant(0));
    EXPECT_EQ(textsOf(a.get(6)), (Texts{u"上海", u"", u"天津"}));
    EXPECT_EQ(textsOf(a.get(7)), (Texts{u"上海", u"", u"天津"}));
    EXPECT_TRUE(combo->caption.empty());

    // No list at all, or a control without rows: no rows, no raise; the label still counts.
    auto label = vb::makeRef<FakeControl>(u"Label", std::map<String, Variant>{{u"Caption", Variant(u"x")}});
    auto text = vb::makeRef<FakeControl>(u"TextBox", std::map<String, Variant>{{u"Value", Variant(u"a")}});
    for (const Variant& notAList : {Variant::nothing(), Variant(), Variant(vb::ObjectRef(text))}) {
        const Variant e = myClassStartup().form_listbox选择项(notAList, 1, Variant(vb::ObjectRef(label)));
        EXPECT_EQ(e.array().get(1), Variant(0));
        EXPECT_TRUE(e.array().get(2).isEmpty());
        EXPECT_TRUE(textsOf(e.array().get(6)).empty());
        EXPECT_EQ(label->get(u"Caption"), Variant(u"共 0 条，选中 0 条"));
    }
}

TEST(ListReadArray, ReplacesOrAppendsRowsFromArraysAndCollections) {
    auto list = vb::makeRef<FakeList>(u"ListBox", Texts{u"旧"});
    myClassStartup().list_读入数组(ref(list), Variant(vb::Array::strings({u"a", u"b"})), 2);
    EXPECT_EQ(list->rows, (Texts{u"旧", u"a", u"b"}));
    myClassStartup().list_读入数组(ref(list), Variant(vb::Array::strings({u"c"})), 1);
    EXPECT_EQ(list->rows, (Texts{u"c"}));

    // Elements as texts, in storage order; one without a text, or one the list refuses, is
    // passed over.
    vb::Array table = vb::Array::table(2, 2);
    table.set(1, 1, Variant(1));
    table.set(2, 1, Variant(2.5));
    table.set(1, 2, Variant(vb::null));
    table.set(2, 2, Variant(u"末"));
    myClassStartup().list_读入数组(ref(list), Variant(table), 1);
    EXPECT_EQ(list->rows, (Texts{u"1", u"2.5", u"末"}));

    auto items = vb::Collection::create();
    for (const char16_t* s : {u"x", u"refused", u"y"}) items->add(Variant(s));
    list->rejected = u"refused";
    myClassStartup().list_读入数组(ref(list), Variant(vb::ObjectRef(items)), 2);
    EXPECT_EQ(list->rows, (Texts{u"1", u"2.5", u"末", u"x", u"y"}));

    // Neither an array nor a collection: no rows; mode 1 still clears.
    myClassStartup().list_读入数组(ref(list), Variant(u"not a list"), 2);
    EXPECT_EQ(list->rows.size(), 5u);
    myClassStartup().list_读入数组(ref(list), Variant(vb::Array(vb::vbVariant)), 1);
    EXPECT_TRUE(list->rows.empty());
}

// Twice with the marker, then again later: the text saved the first time comes back each
// time, in a text box's Value and a check box's Caption.
TEST(ToggleBusyCaption, ShowsTheMarkerAndGivesTheFirstTextBack) {
    auto form = vb::makeRef<FakeForm>();
    auto text = form->add(u"TextBox", {{u"Name", Variant(u"tbBusy")}, {u"Value", Variant(u"开始")},
                                       {u"Caption", Variant(u"untouched")}});
    auto box = form->add(u"CheckBox", {{u"Name", Variant(u"cbBusy")}, {u"Caption", Variant(u"√ 检查")},
                                       {u"Value", Variant(true)}});
    for (const auto& c : {text, box}) {
        const String property = c == text ? u"Value" : u"Caption";
        const Variant before = c->get(property);
        const Variant v{vb::ObjectRef(c)};
        kj::ToggleBusyCaption(v, u"进行中…");
        EXPECT_EQ(c->get(property), Variant(u"进行中…"));
        kj::ToggleBusyCaption(v, u"进行中…");
        EXPECT_EQ(c->get(property), before);
        // Later the control shows something else; the marker comes and the first text is
        // what returns, not the later one.
        c->properties[property] = Variant(u"改过");
        kj::ToggleBusyCaption(v, u"进行中…");
        kj::ToggleBusyCaption(v, u"进行中…");
        EXPECT_EQ(c->get(property), before);
    }
    EXPECT_EQ(text->get(u"Caption"), Variant(u"untouched"));
    EXPECT_EQ(box->get(u"Value"), Variant(true));

    // A control showing the marker that was never saved gets an empty text; one without a
    // Name keeps the marker; Nothing changes nothing.
    auto fresh = form->add(u"Label", {{u"Name", Variant(u"lbNever")}, {u"Caption", Variant(u"… 进行中… …")}});
    kj::ToggleBusyCaption(Variant(vb::ObjectRef(fresh)), u"进行中…");
    EXPECT_EQ(fresh->get(u"Caption"), Variant(u""));
    auto nameless = form->add(u"Label", {{u"Caption", Variant(u"进行中…")}});
    kj::ToggleBusyCaption(Variant(vb::ObjectRef(nameless)), u"进行中…");
    EXPECT_EQ(nameless->get(u"Caption"), Variant(u"进行中…"));
    kj::ToggleBusyCaption(Variant::nothing(), u"进行中…");
    EXPECT_FALSE(vb::CBool(vb::callByName(kj::SavedCaptions(), u"Exists", vb::CallKind::Method, {Variant(u"")})));
}

}  // namespace
}  // namespace qm
