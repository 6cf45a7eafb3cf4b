#include "assistant/window/win32/win32_view.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "assistant/startup/window_refs.h"
#include "assistant/window/environment_form.h"
#include "assistant/window/my_class_window.h"
#include "platform/clock.h"

namespace qm::window {
namespace {

std::wstring textOf(HWND h) {
    const int n = GetWindowTextLengthW(h);
    std::wstring s(size_t(n) + 1, L'\0');
    GetWindowTextW(h, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}


// The real window of 环境配置, shown, behind oUF.
class Win32ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = 环境配置::create();
        view = std::make_unique<Win32View>(*form);
        setWindowReferences(vb::Variant(vb::ObjectRef(form)));
        myClassWindow().welcomeText = [] { return vb::String(u"欢迎使用"); };
        form->updateItem = [](vb::StringView) {};
        form->openAddress = [](vb::StringView) {};
        for (auto row : {u" 1.1 验证检测", u" 1.2 完整安装运行环境(首次安装)"}) ctl(u"List1").addItem(row);
        for (auto row : {u"a.zip", u"b.zip", u"c.zip"}) ctl(u"List3").addItem(row);
        form->show();
        platform::pumpMessages();
    }
    void TearDown() override {
        view.reset();
        setWindowReferences(vb::Variant::nothing());
        myClassWindow().welcomeText = nullptr;
    }
    Control& ctl(vb::StringView name) { return form->ctl(name); }
    HWND hwnd(vb::StringView name) { return HWND(view->controlWindow(ctl(name))); }
    HWND top() { return HWND(view->window()); }
    int px(int32_t twips) { return MulDiv(twips, view->dpi(), 1440); }

    vb::Ref<环境配置> form;
    std::unique_ptr<Win32View> view;
};

// Found by its class and by the fixed ids; the client area from the twips table at the
// screen's DPI; each list's client area placed by the sum of its frames' offsets; the three
// lists side by side, each clipped to its own frame; Activate ran once, after painting.
TEST_F(Win32ViewTest, LayoutInvariants) {
    EXPECT_EQ(FindWindowW(L"环境配置", nullptr), top());
    EXPECT_EQ(textOf(top()), L"Tavrel小助理（qmHelper）");
    for (const auto& c : form->controls())
        EXPECT_EQ(GetDlgCtrlID(HWND(view->controlWindow(*c))), kFirstControlId + c->index());
    RECT client;
    GetClientRect(top(), &client);
    EXPECT_EQ(client.right, px(kClientWidth));
    EXPECT_EQ(client.bottom, px(kClientHeight));

    POINT origin{0, 0};
    MapWindowPoints(hwnd(u"List1"), top(), &origin, 1);
    EXPECT_EQ(origin.x, px(520) + px(100) + px(-10));
    EXPECT_EQ(origin.y, px(840) + px(100) + px(-10));

    LONG previousRight = 0;
    for (auto name : {u"List1", u"List3", u"List2"}) {
        RECT list, frame, shown;
        GetWindowRect(hwnd(name), &list);
        GetWindowRect(GetParent(hwnd(name)), &frame);
        IntersectRect(&shown, &list, &frame);
        EXPECT_TRUE(EqualRect(&shown, &frame)) << "the list covers its frame";
        EXPECT_GT(shown.left, previousRight);
        previousRight = shown.right;
    }
    EXPECT_EQ(SendMessageW(hwnd(u"List1"), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(GetFocus(), hwnd(u"List1"));
}

// Model to view: captions (deferred, or at once through flush), rows, the current row;
// the fold resizes the real window.
TEST_F(Win32ViewTest, ModelChangesReachTheWindow) {
    ctl(u"Label7").setCaption(u"运行中");
    form->flush();
    EXPECT_EQ(textOf(hwnd(u"Label7")), L"运行中");

    for (int i = 0; i < 100; ++i) ctl(u"List3").addItem(u"row");
    ctl(u"List3").removeItem(0);
    ctl(u"List3").setListIndex(5);
    platform::pumpMessages();
    EXPECT_EQ(SendMessageW(hwnd(u"List3"), LB_GETCOUNT, 0, 0), 102);
    EXPECT_EQ(SendMessageW(hwnd(u"List3"), LB_GETCURSEL, 0, 0), 5);
    ctl(u"List1").setListIndex(1);
    ctl(u"List1").setSelected(1, false);
    EXPECT_EQ(SendMessageW(hwnd(u"List1"), LB_GETCURSEL, 0, 0), LB_ERR);

    myClassWindow().form_缩放窗体(vb::Variant(vb::ObjectRef(form)), 10395, 14145);
    RECT r;
    GetWindowRect(top(), &r);
    EXPECT_EQ(r.bottom - r.top, px(900));
    EXPECT_EQ(r.right - r.left, px(2400));
}

// View to model: the mouse messages a control receives become the model's events.
TEST_F(Win32ViewTest, MouseMessagesDriveTheModel) {
    SendMessageW(hwnd(u"Frame7"), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    platform::pumpMessages();
    const std::wstring help = textOf(hwnd(u"Label2"));
    EXPECT_EQ(help.rfind(L"○ 执行操作\n", 0), 0u);
    EXPECT_EQ(ctl(u"Frame7").backColor(), kButtonHover);

    // A press and release on the second row's box ticks it and makes it current.
    RECT item;
    SendMessageW(hwnd(u"List3"), LB_GETITEMRECT, 1, LPARAM(&item));
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    SendMessageW(hwnd(u"List3"), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd(u"List3"), WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(ctl(u"List3").selected(1));
    EXPECT_EQ(ctl(u"List3").listIndex(), 1);

    // The window's background brings the welcome text back; a double click folds.
    SendMessageW(top(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    platform::pumpMessages();
    EXPECT_EQ(textOf(hwnd(u"Label2")), L"欢迎使用");
    SendMessageW(top(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(top(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(form->height(), 900);
}

// Every control's font has every glyph of "配置项目" (the Part's faces resolve to an
// installed CJK font under the users' locale).
TEST_F(Win32ViewTest, FontsHaveTheGlyphs) {
    HDC dc = GetDC(top());
    for (const auto& c : form->controls()) {
        // Frames and shapes show no text.
        if (c->kind() == ControlKind::Shape || c->kind() == ControlKind::Frame) continue;
        HFONT font = HFONT(SendMessageW(HWND(view->controlWindow(*c)), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << vb::toUtf8(c->name());
        HGDIOBJ old = SelectObject(dc, font);
        WORD glyphs[4];
        ASSERT_EQ(GetGlyphIndicesW(dc, L"配置项目", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 4u);
        for (WORD g : glyphs) EXPECT_NE(g, 0xFFFF) << vb::toUtf8(c->name()) << " " << vb::toUtf8(c->font().name);
        SelectObject(dc, old);
    }
    ReleaseDC(top(), dc);
}

}  // namespace
}  // namespace qm::window
