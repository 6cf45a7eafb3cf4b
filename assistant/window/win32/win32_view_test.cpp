#include "assistant/window/win32/win32_view.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assistant/common/window_refs.h"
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

// The shown window's client area as the screen has it: BitBlt from the window's DC into a
// DIB section (PrintWindow gives only the parent's background under Wine).
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB

    COLORREF at(int x, int y) const {
        const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    bool contains(const RECT& r) const { return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height; }

    // Kept for a person to look at: a 24-bit BMP.
    void save(const std::string& path) const {
        const int stride = (width * 3 + 3) & ~3;
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER info{};
        info.biSize = sizeof info;
        info.biWidth = width;
        info.biHeight = height;  // bottom-up, as every viewer reads
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        info.biSizeImage = DWORD(stride * height);
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof info;
        file.bfSize = file.bfOffBits + info.biSizeImage;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&info), sizeof info);
        std::vector<uint8_t> line(size_t(stride), 0);
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                line[size_t(x) * 3] = uint8_t(p);
                line[size_t(x) * 3 + 1] = uint8_t(p >> 8);
                line[size_t(x) * 3 + 2] = uint8_t(p >> 16);
            }
            out.write(reinterpret_cast<const char*>(line.data()), stride);
        }
    }
};

Capture capture(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Capture c;
    c.width = client.right;
    c.height = client.bottom;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = -c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, c.width, c.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    c.pixels.assign(p, p + size_t(c.width) * size_t(c.height));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return c;
}

// The folder gtest writes its XML to ("xml:<folder>/"), where the captures are kept.
std::string resultsFolder() {
    const char* out = std::getenv("GTEST_OUTPUT");
    std::string folder = out ? out : "";
    if (folder.rfind("xml:", 0) == 0) folder = folder.substr(4);
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) return ".\\";
    // gtest makes the folder only when it writes its XML, at the end.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// Pumps until `done` holds or two seconds pass; real input arrives through the server.
template <typename F>
bool pumpUntil(F done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        platform::pumpMessages();
        Sleep(10);
    }
    return done();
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
    // A control's rectangle, or a point in it, in the window's client coordinates.
    RECT rectOf(vb::StringView name) {
        const Win32View::Place p = view->placeOnWindow(ctl(name));
        return {p.left, p.top, p.right, p.bottom};
    }
    POINT pointIn(vb::StringView name, int x, int y) {
        const RECT r = rectOf(name);
        return {r.left + x, r.top + y};
    }
    // The mouse moved to a point of a drawn control, as the window receives it.
    void moveOnto(vb::StringView name, int x, int y) {
        const POINT p = pointIn(name, x, y);
        SendMessageW(top(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    }
    std::wstring shown(vb::StringView name) {
        const vb::String text = view->shownText(ctl(name));
        return {text.begin(), text.end()};
    }
    // Brings the window to the front of the screen and paints it completely.
    void showOnTop() {
        // The cursor away from the window, so that no real move interferes.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        SetWindowPos(top(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(top());
        form->flush();
        for (int i = 0; i < 20; ++i) {
            platform::pumpMessages();
            Sleep(10);
        }
        form->flush();
    }

    vb::Ref<环境配置> form;
    std::unique_ptr<Win32View> view;
};

// Found by its class and by the fixed ids; only the lists are windows; the client area from
// the twips table at the screen's DPI; each list and label placed by the sum of its frames'
// offsets; the three lists side by side, each cut to its own frame; Activate ran once, after
// painting.
TEST_F(Win32ViewTest, LayoutInvariants) {
    EXPECT_EQ(FindWindowW(L"环境配置", nullptr), top());
    EXPECT_EQ(textOf(top()), L"Tavrel小助理（qmHelper）");
    int windows = 0;
    for (const auto& c : form->controls()) {
        HWND h = HWND(view->controlWindow(*c));
        if (c->kind() != ControlKind::ListBox) {
            EXPECT_EQ(h, nullptr) << vb::toUtf8(c->name());
            continue;
        }
        EXPECT_EQ(GetDlgCtrlID(h), kFirstControlId + c->index());
        ++windows;
    }
    EXPECT_EQ(windows, 3);
    const RECT label9 = rectOf(u"Label9");
    EXPECT_EQ(label9.left, px(560) + px(4700) + px(200));
    EXPECT_EQ(label9.top, px(6360) + px(80) + px(120));
    RECT client;
    GetClientRect(top(), &client);
    EXPECT_EQ(client.right, px(kClientWidth));
    EXPECT_EQ(client.bottom, px(kClientHeight));

    POINT origin{0, 0};
    MapWindowPoints(hwnd(u"List1"), top(), &origin, 1);
    EXPECT_EQ(origin.x, px(520) + px(100) + px(-10));
    EXPECT_EQ(origin.y, px(840) + px(100) + px(-10));

    LONG previousRight = 0;
    for (auto [name, frameName] : {std::pair{u"List1", u"Frame1"}, {u"List3", u"Frame3"}, {u"List2", u"Frame2"}}) {
        // The part of the list's window its region lets show, in the window's coordinates.
        RECT list, shown;
        GetWindowRect(hwnd(name), &list);
        MapWindowPoints(nullptr, top(), reinterpret_cast<POINT*>(&list), 2);
        ASSERT_EQ(GetWindowRgnBox(hwnd(name), &shown), SIMPLEREGION) << vb::toUtf8(name);
        OffsetRect(&shown, list.left, list.top);
        const RECT frame = rectOf(frameName);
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
    EXPECT_EQ(shown(u"Label7"), L"运行中");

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
    moveOnto(u"Frame7", 3, 3);
    platform::pumpMessages();
    const std::wstring help = shown(u"Label2");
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
    EXPECT_EQ(shown(u"Label2"), L"欢迎使用");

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
        HFONT font = HFONT(view->controlFont(*c));
        ASSERT_NE(font, nullptr) << vb::toUtf8(c->name());
        HGDIOBJ old = SelectObject(dc, font);
        WORD glyphs[4];
        ASSERT_EQ(GetGlyphIndicesW(dc, L"配置项目", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 4u);
        for (WORD g : glyphs) EXPECT_NE(g, 0xFFFF) << vb::toUtf8(c->name()) << " " << vb::toUtf8(c->font().name);
        SelectObject(dc, old);
    }
    ReleaseDC(top(), dc);
}

// Pixels that differ from `background` inside `r`, and the rows of `r` holding any.
struct Ink {
    int pixels = 0;
    std::vector<int> rows;
};
Ink inkIn(const Capture& shot, const RECT& r, COLORREF background) {
    Ink ink;
    for (int y = r.top; y < r.bottom; ++y) {
        int before = ink.pixels;
        for (int x = r.left; x < r.right; ++x)
            if (shot.at(x, y) != background) ++ink.pixels;
        if (ink.pixels != before) ink.rows.push_back(y);
    }
    return ink;
}
// Bands of consecutive rows: the lines of text.
int bands(const std::vector<int>& rows) {
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1) ++n;
    return n;
}

// What the screen shows: the table's colours where no text is, in every kind of container
// (a frame, a flat button's margin, a list below its rows, the window's background, and
// transparent labels showing their container); Frame2's edge lies under its list as the
// list's negative offsets intend; glyphs in the labels, the help text on several lines
// after a hover, and the hovered button's new colour. The captures are kept as BMPs beside
// the test results.
TEST_F(Win32ViewTest, ScreenShowsTheColoursAndText) {
    showOnTop();
    const Capture shot = capture(top());
    shot.save(resultsFolder() + "window_capture.bmp");
    ASSERT_TRUE(shot.contains(rectOf(u"Label2")));

    const RECT list1 = rectOf(u"List1");
    struct Sample {
        const char* where;
        POINT at;
        int32_t colour;
    } samples[] = {
        {"Frame6, between two headings", pointIn(u"Frame6", px(3000), px(60)), rgb(232, 249, 255)},
        {"Frame7's margin", pointIn(u"Frame7", px(60), px(60)), kButtonNormal},
        {"Label7, opaque, beside its text", pointIn(u"Label7", 1, 1), kButtonNormal},
        {"List1 below its rows", POINT{list1.left + 10, list1.bottom - 10}, rgb(239, 254, 255)},
        {"the window's background", POINT{px(200), px(200)}, rgb(246, 251, 253)},
        {"Label1, transparent, in Frame6", pointIn(u"Label1", 1, 1), rgb(232, 249, 255)},
        {"empty 流量显示, transparent, in Frame6", pointIn(u"流量显示", 2, 2), rgb(232, 249, 255)},
        {"Label2, transparent, on the window", pointIn(u"Label2", 1, 1), rgb(246, 251, 253)},
        {"Frame2's top left corner, under List2", pointIn(u"Frame2", 0, 0), rgb(239, 254, 255)},
        {"Frame2's bottom edge, under List2", pointIn(u"Frame2", px(1000), px(5340) - 1), rgb(239, 254, 255)},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(shot.at(s.at.x, s.at.y), COLORREF(s.colour)) << s.where << " at " << s.at.x << "," << s.at.y;

    // The heading's four glyphs, drawn over the strip's colour: ink, and only in the label's
    // one line. An empty transparent label leaves its rectangle as the strip. (Label1 reaches
    // below Frame6, which clips it.)
    const RECT strip = rectOf(u"Frame6");
    const RECT whole1 = rectOf(u"Label1"), whole3 = rectOf(u"流量显示");
    RECT label1, label3;
    IntersectRect(&label1, &strip, &whole1);
    IntersectRect(&label3, &strip, &whole3);
    const Ink heading = inkIn(shot, label1, rgb(232, 249, 255));
    EXPECT_GT(heading.pixels, 60);
    EXPECT_EQ(bands(heading.rows), 1);
    EXPECT_EQ(inkIn(shot, label3, rgb(232, 249, 255)).pixels, 0);

    moveOnto(u"Frame7", 3, 3);
    showOnTop();
    const Capture hovered = capture(top());
    hovered.save(resultsFolder() + "window_capture_hover.bmp");
    EXPECT_EQ(hovered.at(pointIn(u"Frame7", px(60), px(60)).x, pointIn(u"Frame7", px(60), px(60)).y),
              COLORREF(kButtonHover));
    // The hint's line feeds break the text into lines, drawn in the help colour.
    const Ink help = inkIn(hovered, rectOf(u"Label2"), rgb(246, 251, 253));
    EXPECT_GT(help.pixels, 500);
    EXPECT_GE(bands(help.rows), 3);
    bool helpColour = false;
    const RECT r = rectOf(u"Label2");
    for (int y = r.top; y < r.bottom && !helpColour; ++y)
        for (int x = r.left; x < r.right && !helpColour; ++x) helpColour = hovered.at(x, y) == COLORREF(rgb(74, 124, 144));
    EXPECT_TRUE(helpColour);
}

// Lists, frames and labels are no child windows of their frames: they go where their frames
// move, go and come back, and the lists stay cut to them.
TEST_F(Win32ViewTest, FramesCarryWhatTheyHold) {
    Control& frame4 = ctl(u"Frame4");
    frame4.move(frame4.left() + 300, frame4.top(), frame4.width(), frame4.height());
    POINT origin{0, 0};
    MapWindowPoints(hwnd(u"List1"), top(), &origin, 1);
    EXPECT_EQ(origin.x, px(820) + px(100) + px(-10));
    RECT list, shown;
    GetWindowRect(hwnd(u"List1"), &list);
    MapWindowPoints(nullptr, top(), reinterpret_cast<POINT*>(&list), 2);
    ASSERT_EQ(GetWindowRgnBox(hwnd(u"List1"), &shown), SIMPLEREGION);
    OffsetRect(&shown, list.left, list.top);
    const RECT frame1 = rectOf(u"Frame1");
    EXPECT_TRUE(EqualRect(&shown, &frame1));

    frame4.setVisible(false);
    EXPECT_FALSE(IsWindowVisible(hwnd(u"List3")));
    ctl(u"Frame3").setVisible(false);
    frame4.setVisible(true);
    EXPECT_TRUE(IsWindowVisible(hwnd(u"List1")));
    EXPECT_FALSE(IsWindowVisible(hwnd(u"List3"))) << "its own frame is still hidden";
    ctl(u"Frame3").setVisible(true);
    EXPECT_TRUE(IsWindowVisible(hwnd(u"List3")));

    // The button frame and its label drawn where Frame5 took them, and Frame5's own colour
    // where they were.
    const POINT before = pointIn(u"Frame7", 2, 2);
    Control& frame5 = ctl(u"Frame5");
    frame5.move(frame5.left() + 300, frame5.top(), frame5.width(), frame5.height());
    showOnTop();
    const Capture shot = capture(top());
    const POINT after = pointIn(u"Frame7", 2, 2);
    EXPECT_EQ(shot.at(after.x, after.y), COLORREF(kButtonNormal));
    EXPECT_EQ(shot.at(before.x, before.y), COLORREF(rgb(232, 249, 255))) << "Frame5's colour where the button was";
    const RECT label7 = rectOf(u"Label7");
    EXPECT_GT(inkIn(shot, label7, kButtonNormal).pixels, 20) << "the label's text moved with it";
}

// The window's paints that reach Label2's rectangle, counted by a subclass over the view's
// own: Label2 is drawn by the window.
WNDPROC countedBase = nullptr;
RECT label2Place;
int label2Paints = 0;
LRESULT CALLBACK countingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    RECT update, both;
    if (msg == WM_PAINT && GetUpdateRect(h, &update, FALSE) && IntersectRect(&both, &update, &label2Place))
        ++label2Paints;
    return CallWindowProcW(countedBase, h, msg, wp, lp);
}

// The hover help writes "" and then the hint on every move; only the first of a thousand
// moves over one control repaints Label2.
TEST_F(Win32ViewTest, HoverRepaintsTheHelpOnlyWhenItChanges) {
    showOnTop();
    label2Place = rectOf(u"Label2");
    countedBase = WNDPROC(SetWindowLongPtrW(top(), GWLP_WNDPROC, LONG_PTR(countingProc)));
    label2Paints = 0;
    int afterFirst = 0;
    for (int i = 0; i < 1000; ++i) {
        moveOnto(u"Frame9", 3 + i % 5, 3);
        platform::pumpMessages();
        UpdateWindow(top());
        if (i == 0) afterFirst = label2Paints;
    }
    SetWindowLongPtrW(top(), GWLP_WNDPROC, LONG_PTR(countedBase));
    EXPECT_GE(afterFirst, 1);
    EXPECT_EQ(label2Paints, afterFirst);
    EXPECT_EQ(shown(u"Label2").rfind(L"○ ", 0), 0u);
}

// The real input path: the cursor moved onto Label9 and a click there through SendInput
// reach the model as MouseMove (the hover colour) and Click (the download of the ticked row).
TEST_F(Win32ViewTest, SendInputReachesTheModel) {
    std::vector<std::u16string> updated;
    form->updateItem = [&](vb::StringView item) { updated.emplace_back(item); };
    ctl(u"List3").setSelected(1, true);
    showOnTop();

    const RECT r = rectOf(u"Label9");
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(top(), &centre);
    ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(centre.x, 65536, GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = MulDiv(centre.y, 65536, GetSystemMetrics(SM_CYSCREEN));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ASSERT_EQ(SendInput(1, &move, sizeof move), 1u);
    EXPECT_TRUE(pumpUntil([&] { return ctl(u"Frame9").backColor() == kButtonHover; }));

    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, click, sizeof click[0]), 2u);
    EXPECT_TRUE(pumpUntil([&] { return !updated.empty(); }));
    EXPECT_EQ(updated, std::vector<std::u16string>{u"b.zip"});
    EXPECT_FALSE(ctl(u"List3").selected(1));
    EXPECT_EQ(shown(u"Label9"), L"下载项目");
}

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Timings, not a test (run by bench/window-bench-wine.sh): 10,000 rows into the shown List3
// through the model, against the same rows added to a bare shown LISTBOX of the same size
// with its redraw suspended, both until painted; then 1,000 hover moves over one control.
TEST_F(Win32ViewTest, DISABLED_Timing) {
    constexpr int kRows = 10000, kPasses = 5;
    std::vector<vb::String> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back(u"oss://bucket/folder/object-" + vb::fromUtf8(std::to_string(i)) + u".zip");
    showOnTop();
    Control& list3 = ctl(u"List3");
    RECT place;
    GetWindowRect(hwnd(u"List3"), &place);
    MapWindowPoints(nullptr, top(), reinterpret_cast<POINT*>(&place), 2);
    HWND bare = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                place.left, place.top, place.right - place.left, place.bottom - place.top, top(),
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    std::vector<double> model, baseline;
    for (int pass = 0; pass < kPasses; ++pass) {
        ShowWindow(bare, SW_HIDE);
        list3.clear();
        platform::pumpMessages();
        UpdateWindow(top());
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        for (const auto& row : rows) list3.addItem(row);
        platform::pumpMessages();
        UpdateWindow(hwnd(u"List3"));
        model.push_back(millisecondsSince(start));
        EXPECT_EQ(SendMessageW(hwnd(u"List3"), LB_GETCOUNT, 0, 0), kRows);

        SendMessageW(bare, LB_RESETCONTENT, 0, 0);
        ShowWindow(bare, SW_SHOW);
        UpdateWindow(bare);
        QueryPerformanceCounter(&start);
        SendMessageW(bare, WM_SETREDRAW, FALSE, 0);
        for (const auto& row : rows) SendMessageW(bare, LB_ADDSTRING, 0, LPARAM(row.c_str()));
        SendMessageW(bare, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(bare, nullptr, TRUE);
        UpdateWindow(bare);
        baseline.push_back(millisecondsSince(start));
    }
    DestroyWindow(bare);
    for (int pass = 0; pass < kPasses; ++pass)
        std::printf("fill pass %d: model %.1f ms, bare list %.1f ms\n", pass + 1, model[size_t(pass)], baseline[size_t(pass)]);
    const double ratio = median(model) / median(baseline);
    std::printf("fill medians: model %.1f ms, bare list %.1f ms, ratio %.2fx (bar 3x)\n", median(model),
                median(baseline), ratio);
    EXPECT_LT(ratio, 3.0);

    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < 1000; ++i) {
        moveOnto(u"Frame9", 3 + i % 5, 3);
        platform::pumpMessages();
        UpdateWindow(top());
    }
    std::printf("hover: 1000 moves over Frame9 in %.1f ms\n", millisecondsSince(start));
}

}  // namespace
}  // namespace qm::window
