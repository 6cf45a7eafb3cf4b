/*
 * Builds the assistant's window from the control table and routes its mouse events to actions. The
 * actions are the wizard entry, the list dispatcher, the download rule and the address opener.
 * Clicks on a button's caption label run the action under a temporary busy caption and clear that
 * list's checks afterwards. Clicks on the frame around the label call the same target without
 * either step. Most outside calls are wrapped in vb::resume.
 */
#include "assistant/window/environment_form.h"

#include "assistant/common/my_class_startup.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/window/my_class_window.h"
#include "lib/settings/settings.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::window {

namespace {

// The hover hints of the three flat buttons, on their caption labels.
constexpr const char16_t* kTagLabel7 =
    u"提示语：○ 执行操作<br> 执行“配置项目”列表框选中项的操作；<br> 1、验证检测。在Tavrel小助理和通关软件程序窗体上， “验证检测” 操作可对运行环境进行检测，发现配置问题并给出解决方案；<br> 2、完整安装运行环境。首次使用通关软件时，需要完整配置运行环境，程序会自动下载安装包，解压生成 “Tavrel软件” 主目录（默认D:\\Tavrel软件\\），然后执行安装操作；<br> 3、主要单项安装设置。运行环境的各主要设置，可逐项分别安装，各项合起来相当于执行“完整安装运行环境”项；<br> 4、其他单项安装设置。运行环境的其他辅助设置，可分别修复“验证检测”操作提示的故障。";
constexpr const char16_t* kTagLabel9 =
    u"\r\n提示语：○ 下载项目<br> 1、下载“下载项目”列表框中勾选项的应用文件，若均未勾选，则下载选中项的文件；<br> 2、文件保存的位置，点击列表框文件项，会分别显示各自的保存路径。\r\n";
constexpr const char16_t* kTagLabel8 =
    u"提示语：○ 打开位置<br> 打开“常用位置”列表框中勾选项的位置，若均未勾选，则打开选中项的位置。<br> 1、Tavrel软件主路径：Tavrel通关软件的主目录，运行环境部署、维护需要的应用及文件均在其内，此目录尽量设置于D盘根目录（D:\\Tavrel软件\\），若无D盘则设于C盘根目录；<br> 2、chrome浏览器路径：chrome浏览器的默认安装路径，不能自行更改实际安装路径；<br> 3、SeleniumBasic路径：SeleniumBasic 应用的安装路径，浏览器配套的驱动文件也在此路径下，可以人工覆盖实现驱动文件更新；<br> 4、chromedriver驱动路径：在 SeleniumBasic 应用的安装路径下，可以人工覆盖实现驱动文件更新；<br> 5、zolv路径：Tavrel通关软件的基础数据目录，包含dll文件、Aldemor基础数据表等必备文件。";

constexpr int32_t kStrip = rgb(232, 249, 255);
constexpr int32_t kListBack = rgb(239, 254, 255);
constexpr int32_t kListText = rgb(51, 51, 51);
constexpr int32_t kDarkRed = rgb(128, 0, 0);
constexpr int32_t kHelpText = rgb(74, 124, 144);
// A plain light background without a picture: transparent labels take their container's
// colour exactly.
constexpr int32_t kWindowBack = rgb(246, 251, 253);
// Doubles as a sentinel: the constructor skips setForeColor for rows whose foreColor equals it.
constexpr int32_t kNone = kButtonFace;

// Used as the Tag of the window and of List1 and List2. With only this bare marker, hovering shows
// the welcome text instead of a hint.
constexpr const char16_t* kListTag = u"提示语：";

}  // namespace

// name, kind, container, left, top, width, height, caption, back, fore, back style, font, size,
// list style, border, tag
const ControlSpec kEnvironmentControls[22] = {
    {u"Frame6", ControlKind::Frame, nullptr, 520, 360, 13020, 465, u"", kStrip, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"Label1", ControlKind::Label, u"Frame6", 240, 150, 975, 375, u"配置项目", kStrip, kNone, 0, u"黑体", 10.5, 0, 0, u""},
    {u"Label4", ControlKind::Label, u"Frame6", 4620, 150, 1215, 375, u"下载项目", kStrip, kNone, 0, u"黑体", 10.5, 0, 0, u""},
    {u"流量显示", ControlKind::Label, u"Frame6", 6360, 185, 2655, 255, u"", kStrip, kDarkRed, 0, u"黑体", 9.75, 0, 0, u""},
    {u"Label5", ControlKind::Label, u"Frame6", 9960, 150, 975, 375, u"常用位置", kStrip, kNone, 0, u"黑体", 10.5, 0, 0, u""},
    {u"Frame4", ControlKind::Frame, nullptr, 520, 840, 13020, 5535, u"", kStrip, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"Frame1", ControlKind::Frame, u"Frame4", 100, 100, 4000, 5340, u"", kStrip, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"List1", ControlKind::ListBox, u"Frame1", -10, -10, 4095, 5400, u"", kListBack, kListText, 1, u"黑体", 11.25, 0, 0, kListTag},
    {u"Frame3", ControlKind::Frame, u"Frame4", 4300, 100, 5265, 5340, u"", kStrip, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"List3", ControlKind::ListBox, u"Frame3", -10, -10, 5350, 5400, u"", kListBack, kListText, 1, u"黑体", 11.25, 1, 0, u""},
    {u"Frame2", ControlKind::Frame, u"Frame4", 9800, 100, 2925, 5340, u"", kStrip, kNone, 1, u"宋体", 11.25, 0, 1, u""},
    {u"List2", ControlKind::ListBox, u"Frame2", -10, -10, 3015, 5400, u"", kListBack, kListText, 1, u"黑体", 11.25, 1, 0, kListTag},
    {u"Frame5", ControlKind::Frame, nullptr, 560, 6360, 13020, 775, u"", kStrip, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"Frame7", ControlKind::Frame, u"Frame5", 560, 80, 1200, 550, u"", kButtonNormal, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"Label7", ControlKind::Label, u"Frame7", 200, 120, 855, 375, u"执行操作", kButtonNormal, kDarkRed, 1, u"微软雅黑", 10.5, 0, 0, kTagLabel7},
    {u"Frame9", ControlKind::Frame, u"Frame5", 4700, 80, 1200, 550, u"", kButtonNormal, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"Label9", ControlKind::Label, u"Frame9", 200, 120, 855, 375, u"下载项目", kButtonNormal, kDarkRed, 1, u"微软雅黑", 10.5, 0, 0, kTagLabel9},
    {u"Frame8", ControlKind::Frame, u"Frame5", 10080, 80, 1200, 550, u"", kButtonNormal, kNone, 1, u"宋体", 11.25, 0, 0, u""},
    {u"Label8", ControlKind::Label, u"Frame8", 200, 120, 855, 375, u"打开位置", kButtonNormal, kDarkRed, 1, u"微软雅黑", 10.5, 0, 0, kTagLabel8},
    {u"Shape1", ControlKind::Shape, nullptr, 580, 7200, 12975, 2670, u"", kWindowBack, kHelpText, 0, u"宋体", 11.25, 0, 1, u""},
    {u"Label2", ControlKind::Label, nullptr, 765, 7400, 12555, 2400, u"", kWindowBack, kHelpText, 0, u"微软雅黑", 10.5, 0, 0, u""},
    {u"appName", ControlKind::Label, nullptr, 6960, 0, 1335, 375, u"", kWindowBack, kNone, 0, u"宋体", 11.25, 0, 0, u""},
};

// Appends the id as text to the site address. For example, 47 gives the site address followed by
// "/article.php?id=47".
vb::String helpArticleAddress(int32_t id) {
    return settings::makerSiteAddress() + u"/article.php?id=" + vb::CStr(vb::Variant(id));
}

环境配置::环境配置() : Form(u"环境配置") {
    setCaption(u"Tavrel小助理（qmHelper）");
    setTag(kListTag);
    setBackColor(kWindowBack);
    setFont({u"宋体", 11.25, false});
    setClientSize(kClientWidth, kClientHeight);
    // Containers are looked up by name while the table is walked. Each frame therefore must come
    // before the controls placed in it, as Frame6 precedes Label1.
    for (const ControlSpec& s : kEnvironmentControls) {
        Control* container = s.container ? &control(s.container) : nullptr;
        Control& c = add(s.kind, s.name, container, s.left, s.top, s.width, s.height);
        c.setCaption(s.caption);
        c.setBackColor(s.backColor);
        if (s.foreColor != kNone) c.setForeColor(s.foreColor);
        c.setBackStyle(s.backStyle);
        c.setFont({s.fontName, s.fontSize, false});
        c.setBorderStyle(s.borderStyle);
        c.setTag(s.tag);
        // Only list boxes take the style column, which turns check boxes on when it is 1.
        if (s.kind == ControlKind::ListBox) c.setStyle(s.style);
    }
    control(u"appName").setVisible(false);
    updateItem = [](vb::StringView item) { myPostGet().set_Tavrel软件更新(item, 1, vb::String(), true); };
    openAddress = [](vb::StringView address) { myClassStartup().openURL(address, 1); };
}

// The constructor is private, so this is the only way to make the window.
vb::Ref<环境配置> 环境配置::create() { return vb::Ref<环境配置>(new 环境配置); }

// Wraps the named control as a late-bound object, the form callers outside the window expect.
vb::Variant 环境配置::ref(vb::StringView name) const { return vb::Variant(vb::ObjectRef(&control(name))); }

// Exposes the two public helpers to late-bound calls by case-insensitive name. Every other name
// goes to the base form.
vb::Variant 环境配置::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    if (vb::equalsIgnoreCase(name, u"取消列表框勾选")) {
        取消列表框勾选(vb::argAt(args, 0));
        return {};
    }
    if (vb::equalsIgnoreCase(name, u"按钮背景色设置")) {
        const vb::Variant& second = vb::argAt(args, 1);
        // An omitted second argument means 1, the normal colour.
        按钮背景色设置(vb::CInt(vb::argAt(args, 0)), second.isMissing() ? int16_t(1) : vb::CInt(second));
        return {};
    }
    return Form::invoke(name, kind, args);
}

void 环境配置::取消列表框勾选(const vb::Variant& obj) {
    int32_t count = 0;
    // If ListCount cannot be read, count stays 0 and nothing is cleared.
    vb::resume([&] { count = vb::CLng(vb::callByName(obj, u"ListCount", vb::CallKind::Get, {})); });
    for (int32_t i = 0; i < count; ++i)
        vb::resume([&] { vb::callByName(obj, u"Selected", vb::CallKind::Let, {vb::Variant(i), vb::Variant(false)}); });
}

void 环境配置::按钮背景色设置(int16_t which, int16_t 默认1变化2) {
    static const char16_t* const buttons[3][2] = {{u"Frame7", u"Label7"}, {u"Frame9", u"Label9"}, {u"Frame8", u"Label8"}};
    auto paint = [&](int i, int32_t colour) {
        Control& frame = control(buttons[i][0]);
        frame.setBackColor(colour);
        // The label reads the colour back from its frame, so the two always match after painting.
        // For example, which 2 with mode 7 paints Frame9 and Label9 in the hover colour.
        control(buttons[i][1]).setBackColor(frame.backColor());
    };
    if (which >= 1 && which <= 3)
        paint(which - 1, 默认1变化2 == 1 ? kButtonNormal : kButtonHover);
    else if (which == 4)
        for (int i = 0; i < 3; ++i) paint(i, kButtonNormal);
}

// Hands the caption label, whose Tag holds the hint, to the window's hover routine, which shows
// the hint in Label2.
void 环境配置::hoverHelp(vb::StringView labelName) { myClassWindow().form_控件MouseMove判断(ref(labelName)); }

void 环境配置::busy(vb::StringView label, vb::StringView caption, const std::function<void()>& action) {
    Control& c = control(label);
    // The caption is restored unconditionally after the action. A nested click on the same button,
    // handled while the action pumps messages, therefore puts the normal caption back before the
    // outer action ends.
    c.setCaption(kBusyCaption);
    // Drawn now: the action may run for minutes without the window handling a message.
    flush();
    action();
    c.setCaption(caption);
    flush();
}

// Collects checked rows in row order. For example, with rows 2 and 5 checked and row 4 current, it
// updates c.zip and then f.zip. With nothing checked it updates the current row, e.zip. With no
// current row it still calls the update rule once, with an empty item.
void 环境配置::downloadChecked() {
    std::vector<vb::String> items;
    Control& list = control(u"List3");
    vb::resume([&] {
        const int32_t count = list.listCount();
        for (int32_t i = 0; i < count; ++i)
            if (list.selected(i)) items.push_back(list.list(i));
    });
    if (items.empty())
        vb::resume([&] {
            const int32_t row = list.listIndex();
            items.push_back(row < 0 ? vb::String() : list.list(row));
        });
    // One resume per item, so a failing update does not skip the items after it.
    for (const auto& item : items) vb::resume([&] { if (updateItem) updateItem(item); });
    // Clears only the check flags. The current row of List3 stays as it was.
    取消列表框勾选(ref(u"List3"));
}

void 环境配置::openHelpArticle() {
    vb::resume([&] {
        Control& list = control(u"List1");
        const int32_t row = list.listIndex();
        const vb::String text = row < 0 ? vb::String() : list.list(row);
        int32_t article = 0;
        // Only rows naming these two items have an article. A double click on any other row opens
        // nothing.
        if (vb::InStr(text, u"验证检测") > 0)
            article = 47;
        else if (vb::InStr(text, u"完整安装运行环境") > 0)
            article = 39;
        if (article && openAddress) openAddress(helpArticleAddress(article));
    });
}

void 环境配置::afterRowRelease(Control& list) {
    // The dispatcher runs first, with mode 1, showing the released row's help. Then the current
    // row of each other list loses its flag. For a list without check boxes this leaves it with no
    // current row.
    vb::resume([&] { callListDispatcher(ref(list.name()), 1); });
    for (const char16_t* other : {u"List1", u"List3", u"List2"}) {
        if (list.name() == other) continue;
        vb::resume([&] {
            Control& c = control(other);
            const int32_t row = c.listIndex();
            // Lists with no current row report -1 and are left alone.
            if (row >= 0) c.setSelected(row, false);
        });
    }
}

void 环境配置::onEvent(const Event& e) {
    // An event on the window itself has no control and gets an empty name, which matches none of
    // the control names below.
    const vb::String name = e.control ? e.control->name() : vb::String();
    auto is = [&](std::initializer_list<vb::StringView> names) {
        for (auto n : names)
            if (name == n) return true;
        return false;
    };
    switch (e.kind) {
        case EventKind::Initialize:
        case EventKind::Load:
        case EventKind::Activate:
        case EventKind::QueryUnload:
            // The lifecycle hook is optional; unset, these events do nothing here.
            if (lifecycle) lifecycle(*this, e.kind);
            return;
        case EventKind::MouseMove:
            if (!e.control)
                myClassWindow().form_控件MouseMove判断(vb::Variant(vb::ObjectRef(this)));
            else if (is({u"Frame5"}))
                按钮背景色设置(4, 1);
            else if (is({u"Frame7"})) {
                hoverHelp(u"Label7");
                按钮背景色设置(1, 2);
            } else if (is({u"Label7"}))
                按钮背景色设置(1, 2);
            else if (is({u"Frame9", u"Label9"})) {
                hoverHelp(u"Label9");
                按钮背景色设置(2, 2);
            } else if (is({u"Frame8", u"Label8"})) {
                hoverHelp(u"Label8");
                按钮背景色设置(3, 2);
            }
            return;
        case EventKind::DblClick:
            if (!e.control || is({u"Frame4", u"Frame5", u"Frame6", u"Label2"}))
                myClassWindow().form_缩放窗体(vb::Variant(vb::ObjectRef(this)), 10395, 14145);
            else if (is({u"List1"}))
                openHelpArticle();
            return;
        case EventKind::Click: {
            // A named variable, because the wizard entry takes its item by non-const reference.
            vb::Variant noItem{vb::String()};
            // Frame clicks call the same targets as their labels. They show no busy caption and
            // leave the list's checks in place.
            if (is({u"Frame7"})) {
                vb::resume([&] { callWizardEntry(noItem, 2, ref(u"List1")); });
            } else if (is({u"Label7"})) {
                busy(u"Label7", u"执行操作", [&] {
                    vb::resume([&] { callWizardEntry(noItem, 2, ref(u"List1")); });
                    取消列表框勾选(ref(u"List1"));
                });
            } else if (is({u"Frame9"})) {
                vb::resume([&] { callListDispatcher(ref(u"List3"), 3); });
            } else if (is({u"Label9"})) {
                busy(u"Label9", u"下载项目", [&] { downloadChecked(); });
            } else if (is({u"Frame8"})) {
                vb::resume([&] { callListDispatcher(ref(u"List2"), 2); });
            } else if (is({u"Label8"})) {
                busy(u"Label8", u"打开位置", [&] {
                    vb::resume([&] { callListDispatcher(ref(u"List2"), 2); });
                    取消列表框勾选(ref(u"List2"));
                });
            }
            return;
        }
        case EventKind::MouseUp:
            // Only the three lists react to a release.
            if (is({u"List1", u"List2", u"List3"})) afterRowRelease(*e.control);
            return;
    }
}

}  // namespace qm::window
