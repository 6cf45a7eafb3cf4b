// The list and check-state routines on the assistant's own window, as the start-up, the
// dispatcher and the wizard use them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "assistant/common/check_state.h"
#include "assistant/common/my_class_startup.h"
#include "assistant/common/window_refs.h"
#include "assistant/window/environment_form.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm::window {
namespace {

using vb::String;
using vb::Variant;
using Texts = std::vector<String>;

// Hands every call to a control and hides everything else of it: the routines then take
// the late-bound road, row by row, as on another host's form.
class LateBoundOnly : public vb::Object {
public:
    explicit LateBoundOnly(Control& c) : control_(&c) {}
    String typeName() const override { return control_->typeName(); }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        return control_->invoke(name, kind, args);
    }

private:
    vb::Ref<Control> control_;
};

Texts textsOf(const Variant& v) {
    Texts out;
    const vb::Array& a = v.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(vb::CStr(a.get(i)));
    return out;
}

class ListRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override { setWindowReferences(Variant(vb::ObjectRef(form))); }
    void TearDown() override { setWindowReferences(Variant::nothing()); }
    Control& ctl(vb::StringView name) { return form->ctl(name); }
    Variant ref(vb::StringView name) { return Variant(vb::ObjectRef(&form->ctl(name))); }
    vb::Ref<环境配置> form = 环境配置::create();
};

// The window's lists read at once and late-bound give the same: the single-selection list's
// selected row is its current row, the check-box lists' are their boxes.
TEST_F(ListRoutinesTest, SelectionOfTheWindowsListsBothWays) {
    struct Case {
        const char* label;
        const char16_t* list;
        Texts rows;
        int32_t current;
        std::vector<int32_t> checked;
        int32_t n, m;
        Texts chosen;
    };
    const Case cases[] = {
        {"List1: the current row", u"List1", {u" 1.1 验证检测", u" 1.2 完整安装运行环境(首次安装)", u""}, 1, {}, 2, 1,
         {u" 1.2 完整安装运行环境(首次安装)"}},
        {"List1: no current row", u"List1", {u" 1.1 验证检测", u" 3.1 注册dll文件"}, -1, {}, 2, 0, {}},
        {"List3: boxes, not the current row", u"List3", {u"a.zip", u"b.zip", u"c.zip"}, 1, {0, 2}, 3, 2,
         {u"a.zip", u"c.zip"}},
        {"List2: the current row alone is not chosen", u"List2", {u" Tavrel软件主路径", u""}, 0, {}, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Control& list = ctl(c.list);
        list.clear();
        for (const String& row : c.rows) list.addItem(row);
        list.setListIndex(c.current);
        for (int32_t row : c.checked) list.setSelected(row, true);

        const Variant direct = myClassStartup().form_listbox选择项(ref(c.list), 1, ref(u"流量显示"), 0);
        EXPECT_EQ(ctl(u"流量显示").caption(),
                  u"共 " + vb::CStr(Variant(c.n)) + u" 条，选中 " + vb::CStr(Variant(c.m)) + u" 条");
        const Variant lateBound =
            myClassStartup().form_listbox选择项(Variant(vb::ObjectRef(vb::makeRef<LateBoundOnly>(list))), 1);
        for (const Variant* r : {&direct, &lateBound}) {
            const vb::Array& a = r->array();
            EXPECT_EQ(a.get(1), Variant(c.n));
            EXPECT_TRUE(a.get(2).isEmpty());  // a plain list box gives no whole List
            EXPECT_EQ(a.get(3), Variant(c.m));
            EXPECT_EQ(textsOf(a.get(4)), c.chosen);
            EXPECT_EQ(textsOf(a.get(6)), Texts(c.rows.begin(), c.rows.begin() + c.n));
            EXPECT_EQ(textsOf(a.get(7)), c.m ? c.chosen : textsOf(a.get(6)));
        }
        EXPECT_EQ(textsOf(direct.array().get(5)), textsOf(lateBound.array().get(5)));
    }
}

// The download rows still on their way arrive before the rows are read; list_读入数组
// fills the window's list as the start-up does.
TEST_F(ListRoutinesTest, PendingRowsArriveFirstAndListsFill) {
    Control& list3 = ctl(u"List3");
    list3.setPendingFill([&] {
        for (auto row : {u"---以下为对象存储文件---", u"qmHelper_20240105.exe"}) list3.addItem(row);
    });
    const Variant r = myClassStartup().form_listbox选择项(ref(u"List3"));
    EXPECT_EQ(r.array().get(1), Variant(2));
    EXPECT_FALSE(list3.fillPending());

    ctl(u"List1").addItem(u"旧");
    myClassStartup().list_读入数组(ref(u"List1"), Variant(vb::Array::strings({u" 1.1 验证检测", u""})), 1);
    EXPECT_EQ(ctl(u"List1").rows(), (Texts{u" 1.1 验证检测", u""}));
    myClassStartup().list_读入数组(ref(u"List1"), Variant(vb::Array::strings({u" 1.2 x"})), 2);
    EXPECT_EQ(ctl(u"List1").rows(), (Texts{u" 1.1 验证检测", u"", u" 1.2 x"}));
}

// The lookups and marks on the window: a list found by its Tag in the current form, a
// caption mark toggled, the busy marker on a button's caption and back.
TEST_F(ListRoutinesTest, LookupsMarksAndBusyCaptionOnTheWindow) {
    Variant none = Variant::nothing();
    const Variant found = kj::SetCheckByTag(Variant(u"提示语"), u"listbox", none, 2, 1);
    EXPECT_EQ(found.objectPtr(), &ctl(u"List1"));
    EXPECT_EQ(none.objectPtr(), form.get()) << "CurrentForm written back";
    // The window's controls have no Value: nothing matches by value.
    Variant f{vb::ObjectRef(form)};
    EXPECT_TRUE(kj::SetCheckByValue(Variant(u"执行操作"), u"label", f, 2, 1).isEmpty());
    // A caption mark on a label, reached by its Tag.
    ctl(u"Label1").setCaption(u"□ 配置项目");
    ctl(u"Label1").setTag(u"标记");
    EXPECT_EQ(kj::SetCheckByTag(Variant(u"标记"), u"label", f, 1, 5), Variant(true));
    EXPECT_EQ(ctl(u"Label1").caption(), u"√ 配置项目");

    kj::ToggleBusyCaption(ref(u"Label8"), u"进行中…");
    EXPECT_EQ(ctl(u"Label8").caption(), u"进行中…");
    kj::ToggleBusyCaption(ref(u"Label8"), u"进行中…");
    EXPECT_EQ(ctl(u"Label8").caption(), u"打开位置");
}

// Input that arrives while aWait pumps is handled inside the wait, before it returns.
TEST_F(ListRoutinesTest, AClickDuringAPumpingWaitRuns) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope(clock);
    clock.onPump([](uint64_t) { Form::deliverPosted(); });
    Control& list1 = ctl(u"List1");
    list1.addItem(u" 1.1 验证检测");
    form->post({InputKind::Down, &list1, 0, 0, 0});
    clock.onSleep([&](uint64_t ms) {
        if (ms == 100) {
            EXPECT_EQ(list1.listIndex(), -1) << "not before the first pump";
        }
    });
    EXPECT_TRUE(myClassStartup().aWait(0.2f, true, 2));
    EXPECT_EQ(list1.listIndex(), 0);
    EXPECT_EQ(clock.elapsedMs(), 300u);
}

// Timings, not a test (run under Wine by bench/window-bench-wine.sh; natively the pair in
// bench/pairs.txt): form_listbox选择项 over 10,000 rows of List3, every tenth checked,
// against copying the rows' texts into a vector, passes interleaved.
TEST_F(ListRoutinesTest, DISABLED_SelectionTiming) {
    constexpr int kRows = 10000, kPasses = 7, kCalls = 20;
    Control& list3 = ctl(u"List3");
    for (int i = 0; i < kRows; ++i) {
        list3.addItem(u"Miravel助手_20240105_" + vb::fromUtf8(std::to_string(100000 + i)) + u".xlsm");
        if (i % 10 == 0) list3.setSelected(i, true);
    }
    const Variant list = ref(u"List3");
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); };
    for (int pass = 1; pass <= kPasses; ++pass) {
        Clock::time_point start = Clock::now();
        for (int k = 0; k < kCalls; ++k) ASSERT_EQ(myClassStartup().form_listbox选择项(list).array().get(3), Variant(kRows / 10));
        const double ours = ms(start) / kCalls;
        start = Clock::now();
        for (int k = 0; k < kCalls; ++k) {
            std::vector<String> texts;
            texts.reserve(size_t(list3.listCount()));
            for (int32_t i = 0; i < list3.listCount(); ++i) texts.push_back(list3.list(i));
            ASSERT_EQ(texts.size(), size_t(kRows));
        }
        const double baseline = ms(start) / kCalls;
        std::printf("selection pass %d: ours %.3f ms, texts into a vector %.3f ms, %.2fx\n", pass, ours, baseline,
                    ours / baseline);
    }
}

}  // namespace
}  // namespace qm::window
