#include "assistant/window/environment_form.h"

#include <gtest/gtest.h>

#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/window/my_class_window.h"
#include "platform/clock.h"
#include "runtime/convert.h"

namespace qm::window {
namespace {

using vb::Variant;

std::string utf8(vb::StringView s) { return vb::toUtf8(s); }

std::string nameOf(const Variant& control) {
    return utf8(vb::CStr(vb::callByName(control, u"Name", vb::CallKind::Get, {})));
}

class CountingView : public FormView {
public:
    void changed(Control*, Change, int32_t) override {}
    void flush() override { ++flushes; }
    int flushes = 0;
};

// The window behind oUF, its outside calls recorded, the binding's routines recording too.
class EnvironmentFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = 环境配置::create();
        setWindowReferences(Variant(vb::ObjectRef(form)));
        myClassWindow().welcomeText = [] { return vb::String(u"欢迎"); };
        form->updateItem = [this](vb::StringView item) {
            calls.push_back("update " + utf8(item) + " while " + utf8(form->ctl(u"Label9").caption()));
        };
        form->openAddress = [this](vb::StringView address) { calls.push_back("open " + utf8(address)); };
        form->setView(&view);
        for (auto row : {u" 1.1 验证检测", u" 1.2 完整安装运行环境(首次安装)", u" 3.1 注册dll文件"})
            list(u"List1").addItem(row);
        for (auto row : {u"a.zip", u"b.zip", u"c.zip", u"d.zip", u"e.zip", u"f.zip"}) list(u"List3").addItem(row);
        for (auto row : {u" Tavrel软件主路径", u" chrome浏览器路径"}) list(u"List2").addItem(row);
    }
    void TearDown() override {
        form->setView(nullptr);
        setWindowReferences(Variant::nothing());
        myClassWindow().welcomeText = nullptr;
    }

    Control& list(vb::StringView name) { return form->ctl(name); }
    void click(vb::StringView name) {
        form->input({InputKind::Down, &form->ctl(name)});
        form->input({InputKind::Up, &form->ctl(name)});
    }
    void doubleClick(Control* c, int32_t row = -1) {
        form->input({InputKind::Down, c, 0, 0, row});
        form->input({InputKind::Up, c, 0, 0, row});
        form->input({InputKind::DoubleClick, c, 0, 0, row});
        form->input({InputKind::Up, c, 0, 0, row});
    }
    std::string help() { return utf8(form->ctl(u"Label2").caption()); }

    WizardBinding recorders() {
        WizardBinding b;
        b.set_Tavrel软件安装向导 = [this](Variant& item, int16_t mode, const Variant& l) {
            calls.push_back("wizard '" + utf8(vb::CStr(item)) + "' " + std::to_string(mode) + " " + nameOf(l) +
                            " while " + utf8(form->ctl(u"Label7").caption()));
        };
        b.form_列表框点击处理qmHelper = [this](const Variant& l, int16_t mode) {
            calls.push_back("dispatch " + nameOf(l) + " " + std::to_string(mode));
        };
        return b;
    }

    vb::Ref<环境配置> form;
    CountingView view;
    std::vector<std::string> calls;
};

// The hover help and the flat buttons' colours as the mouse goes over the button bar.
TEST_F(EnvironmentFormTest, HoverHelpAndButtonColours) {
    Control& frame7 = form->ctl(u"Frame7");
    Control& label7 = form->ctl(u"Label7");
    form->input({InputKind::Move, &frame7});
    EXPECT_EQ(frame7.backColor(), rgb(217, 239, 235));
    EXPECT_EQ(label7.backColor(), rgb(217, 239, 235));
    const std::string hint = help();
    EXPECT_EQ(hint.rfind("○ 执行操作\n 执行“配置项目”列表框选中项的操作；\n 1、验证检测。", 0), 0u) << hint;
    EXPECT_EQ(hint.find("<br>"), std::string::npos);

    form->input({InputKind::Move, &label7});  // the caption only colours: the hint stays
    EXPECT_EQ(help(), hint);
    EXPECT_EQ(label7.backColor(), kButtonHover);

    form->input({InputKind::Move, &form->ctl(u"Label9")});
    EXPECT_EQ(help().substr(help().size() - 2), "\r\n");  // the Tag's own line break stays
    EXPECT_NE(help().find("○ 下载项目\n 1、"), std::string::npos);
    EXPECT_EQ(form->ctl(u"Frame9").backColor(), kButtonHover);
    const std::string downloadHint = help();

    form->input({InputKind::Move, &form->ctl(u"Frame5")});
    for (auto name : {u"Frame7", u"Label7", u"Frame9", u"Label9", u"Frame8", u"Label8"})
        EXPECT_EQ(form->ctl(name).backColor(), rgb(211, 233, 232)) << utf8(name);
    EXPECT_EQ(help(), downloadHint);  // the bar itself shows no help

    form->input({InputKind::Move, nullptr});
    EXPECT_EQ(help(), "欢迎");
    // A list's Tag is the bare marker: no hint, the welcome text.
    form->ctl(u"Label2").setCaption(u"x");
    myClassWindow().form_控件MouseMove判断(Variant(vb::ObjectRef(&list(u"List1"))));
    EXPECT_EQ(help(), "欢迎");
}

TEST_F(EnvironmentFormTest, ButtonColourTable) {
    struct Case {
        int16_t which, mode;
        int32_t frame7, frame9, frame8;
    };
    const int32_t n = kButtonNormal, h = kButtonHover;
    const Case cases[] = {
        {1, 2, h, n, n}, {1, 1, n, n, n}, {2, 7, n, h, n}, {3, 2, n, h, h}, {5, 2, n, h, h}, {4, 2, n, n, n},
        {0, 2, n, n, n},
    };
    for (const auto& c : cases) {
        // Late-bound, as another part of the assistant would call it.
        vb::callByName(Variant(vb::ObjectRef(form)), u"按钮背景色设置", vb::CallKind::Method,
                       {Variant(c.which), Variant(c.mode)});
        EXPECT_EQ(form->ctl(u"Frame7").backColor(), c.frame7) << c.which << "," << c.mode;
        EXPECT_EQ(form->ctl(u"Frame9").backColor(), c.frame9) << c.which << "," << c.mode;
        EXPECT_EQ(form->ctl(u"Frame8").backColor(), c.frame8) << c.which << "," << c.mode;
        for (auto [frame, label] : {std::pair{u"Frame7", u"Label7"}, {u"Frame9", u"Label9"}, {u"Frame8", u"Label8"}})
            EXPECT_EQ(form->ctl(label).backColor(), form->ctl(frame).backColor());
    }
}

// Double clicks on the background and the strips fold the window and unfold it; the release
// that ends the double click is no click.
TEST_F(EnvironmentFormTest, DoubleClickFolds) {
    doubleClick(nullptr);
    EXPECT_EQ(form->width(), 2400);
    EXPECT_EQ(form->height(), 900);
    doubleClick(&form->ctl(u"Frame6"));
    EXPECT_EQ(form->width(), 14145);
    EXPECT_EQ(form->height(), 10395);
    EXPECT_EQ(form->scaleWidth(), kClientWidth);
    EXPECT_EQ(form->scaleHeight(), kClientHeight);

    // A double click on a button's frame runs its click action once.
    ScopedWizardBinding bound(recorders());
    doubleClick(&form->ctl(u"Frame8"));
    EXPECT_EQ(calls, (std::vector<std::string>{"dispatch List2 2"}));
    EXPECT_EQ(form->width(), 14145);
}

// The download action: checked rows in row order, or the current row when none is checked;
// the boxes cleared afterwards and the caption restored.
TEST_F(EnvironmentFormTest, DownloadAction) {
    Control& list3 = list(u"List3");
    list3.setListIndex(4);
    list3.setSelected(5, true);
    list3.setSelected(2, true);
    click(u"Label9");
    EXPECT_EQ(calls, (std::vector<std::string>{"update c.zip while 运行中", "update f.zip while 运行中"}));
    EXPECT_FALSE(list3.selected(2));
    EXPECT_FALSE(list3.selected(5));
    EXPECT_EQ(list3.listIndex(), 4);
    EXPECT_EQ(form->ctl(u"Label9").caption(), u"下载项目");
    EXPECT_GE(view.flushes, 2);

    calls.clear();
    click(u"Label9");
    EXPECT_EQ(calls, (std::vector<std::string>{"update e.zip while 运行中"}));
    calls.clear();
    list3.setListIndex(-1);
    click(u"Label9");
    EXPECT_EQ(calls, (std::vector<std::string>{"update  while 运行中"}));

    // The frame margin hands the list to the dispatcher instead and leaves the boxes.
    calls.clear();
    list3.setSelected(1, true);
    ScopedWizardBinding bound(recorders());
    click(u"Frame9");
    EXPECT_EQ(calls, (std::vector<std::string>{"dispatch List3 3"}));
    EXPECT_TRUE(list3.selected(1));
}

// The 执行操作 and 打开位置 buttons through the binding, bound or not.
TEST_F(EnvironmentFormTest, WizardAndLocationButtons) {
    Control& list1 = list(u"List1");
    list1.setListIndex(1);
    click(u"Label7");  // nothing bound: the caption still comes and goes, List1 is cleared
    EXPECT_EQ(list1.listIndex(), -1);
    EXPECT_EQ(form->ctl(u"Label7").caption(), u"执行操作");
    EXPECT_TRUE(calls.empty());

    ScopedWizardBinding bound(recorders());
    list1.setListIndex(0);
    click(u"Frame7");
    click(u"Label7");
    list(u"List2").setSelected(1, true);
    click(u"Label8");
    click(u"Frame8");
    EXPECT_EQ(calls, (std::vector<std::string>{"wizard '' 2 List1 while 执行操作", "wizard '' 2 List1 while 运行中",
                                                "dispatch List2 2", "dispatch List2 2"}));
    EXPECT_EQ(list1.listIndex(), -1);
    EXPECT_FALSE(list(u"List2").selected(1));
    EXPECT_EQ(form->ctl(u"Label8").caption(), u"打开位置");
}

// A release on a row shows its help through the dispatcher, then the current rows of the
// other two lists lose their flags; a double click on List1 opens a help article.
TEST_F(EnvironmentFormTest, ListRowsReleaseAndDoubleClick) {
    ScopedWizardBinding bound(recorders());
    Control& list1 = list(u"List1");
    Control& list2 = list(u"List2");
    Control& list3 = list(u"List3");
    list2.setListIndex(0);
    list2.setSelected(0, true);
    list2.setSelected(1, true);
    list3.setListIndex(3);
    list3.setSelected(3, true);
    form->input({InputKind::Down, &list1, 0, 0, 2});
    form->input({InputKind::Up, &list1, 0, 0, 2});
    EXPECT_EQ(calls, (std::vector<std::string>{"dispatch List1 1"}));
    EXPECT_FALSE(list2.selected(0));
    EXPECT_TRUE(list2.selected(1));
    EXPECT_FALSE(list3.selected(3));
    EXPECT_EQ(list1.listIndex(), 2);

    // A release on List3 clears List1's current row, which leaves it with none.
    form->input({InputKind::Down, &list3, 0, 0, 0});
    form->input({InputKind::Up, &list3, 0, 0, 0});
    EXPECT_EQ(list1.listIndex(), -1);

    calls.clear();
    doubleClick(&list1, 0);
    doubleClick(&list1, 1);
    doubleClick(&list1, 2);
    const std::string site = utf8(helpArticleAddress(0)).substr(0, utf8(helpArticleAddress(0)).size() - 1);
    // Each double click: the first release, the double click, the release that ends it.
    EXPECT_EQ(calls, (std::vector<std::string>{"dispatch List1 1", "open " + site + "47", "dispatch List1 1",
                                                "dispatch List1 1", "open " + site + "39", "dispatch List1 1",
                                                "dispatch List1 1", "dispatch List1 1"}));
}

// A second click that arrives while the first action waits with pumping runs inside it and
// restores its caption although the first action still runs.
TEST_F(EnvironmentFormTest, SecondClickDuringAWaitRunsNested) {
    platform::FakeWaitClock fake;
    fake.onPump([](uint64_t) { Form::deliverPosted(); });
    platform::ScopedWaitClock clock(fake);
    int depth = 0;
    WizardBinding b;
    b.set_Tavrel软件安装向导 = [&](Variant&, int16_t, const Variant&) {
        ++depth;
        calls.push_back("start " + std::to_string(depth) + " " + utf8(form->ctl(u"Label7").caption()));
        if (depth == 1) {
            form->post({InputKind::Down, &form->ctl(u"Label7")});
            form->post({InputKind::Up, &form->ctl(u"Label7")});
            platform::waitFor(100);
            calls.push_back("first resumes under " + utf8(form->ctl(u"Label7").caption()));
        }
        --depth;
    };
    ScopedWizardBinding bound(b);
    click(u"Label7");
    EXPECT_EQ(calls, (std::vector<std::string>{"start 1 运行中", "start 2 运行中", "first resumes under 执行操作"}));
    EXPECT_EQ(form->ctl(u"Label7").caption(), u"执行操作");
}

// The layout: each list inside its frame's strip of the list area, side by side as List1,
// List3, List2 without overlap; each flat button under its own list; the help text inside
// its rectangle; names unique; the window's own members.
TEST_F(EnvironmentFormTest, LayoutAndIdentity) {
    EXPECT_EQ(form->typeName(), u"环境配置");
    EXPECT_EQ(form->caption(), u"Tavrel小助理（qmHelper）");
    EXPECT_EQ(form->controls().size(), 22u);
    auto absLeft = [](const Control& c) {
        int32_t x = c.left();
        for (const Control* p = c.container(); p; p = p->container()) x += p->left();
        return x;
    };
    auto absTop = [](const Control& c) {
        int32_t y = c.top();
        for (const Control* p = c.container(); p; p = p->container()) y += p->top();
        return y;
    };
    const char16_t* lists[] = {u"List1", u"List3", u"List2"};
    const char16_t* buttons[] = {u"Frame7", u"Frame9", u"Frame8"};
    int32_t previousRight = 0;
    for (int i = 0; i < 3; ++i) {
        const Control& l = form->ctl(lists[i]);
        const Control& frame = *l.container();
        EXPECT_LE(l.left(), 0);  // the list's border lies outside its frame, which clips it
        EXPECT_GE(l.left() + l.width(), frame.width());
        const int32_t left = absLeft(frame), right = left + frame.width();
        EXPECT_GT(left, previousRight) << utf8(lists[i]);
        previousRight = right;
        const Control& b = form->ctl(buttons[i]);
        EXPECT_GE(absLeft(b), left) << utf8(buttons[i]);
        EXPECT_LE(absLeft(b) + b.width(), right) << utf8(buttons[i]);
        EXPECT_GT(absTop(b), absTop(frame) + frame.height());
    }
    EXPECT_LE(previousRight, kClientWidth);
    const Control& shape = form->ctl(u"Shape1");
    const Control& label2 = form->ctl(u"Label2");
    EXPECT_GT(label2.left(), shape.left());
    EXPECT_GT(label2.top(), shape.top());
    EXPECT_LT(label2.left() + label2.width(), shape.left() + shape.width());
    EXPECT_LT(label2.top() + label2.height(), shape.top() + shape.height());
    EXPECT_LE(shape.top() + shape.height(), kClientHeight);
    for (size_t i = 0; i < form->controls().size(); ++i)
        for (size_t j = i + 1; j < form->controls().size(); ++j)
            EXPECT_FALSE(vb::equalsIgnoreCase(form->controls()[i]->name(), form->controls()[j]->name()));
    EXPECT_FALSE(form->ctl(u"appName").visible());
    EXPECT_EQ(list(u"List1").style(), 0);
    EXPECT_EQ(list(u"List3").style(), 1);
    EXPECT_EQ(list(u"List2").style(), 1);
    // The progress label as the downloader reaches it.
    vb::callByName(vb::callByName(oUF(), u"Controls", vb::CallKind::Get, {Variant(u"流量显示")}), u"Caption",
                   vb::CallKind::Let, {Variant(u"12%")});
    EXPECT_EQ(form->ctl(u"流量显示").caption(), u"12%");
}

}  // namespace
}  // namespace qm::window
