// The assistant's one window, 环境配置: three lists side by side (configuration items,
// download items, common locations), three flat buttons under them, the help panel Label2
// and the download progress label 流量显示, with what the user's actions on them do.
#pragma once

#include <cstdint>
#include <functional>

#include "assistant/window/form_model.h"

namespace qm::window {

// The controls, as data: place in this table + 1000 is each control's id in the Win32 view.
struct ControlSpec {
    const char16_t* name;
    ControlKind kind;
    const char16_t* container;  // nullptr: the window
    int32_t left, top, width, height;
    const char16_t* caption;
    int32_t backColor, foreColor;
    int16_t backStyle;  // 0 transparent, 1 opaque
    const char16_t* fontName;
    double fontSize;
    int16_t style;        // lists: 1 with check boxes
    int16_t borderStyle;  // frames: 1 with an edge
    const char16_t* tag;
};
extern const ControlSpec kEnvironmentControls[22];

// The window's client size in twips.
constexpr int32_t kClientWidth = 14055, kClientHeight = 10200;
// The flat buttons' colours, normal and under the mouse.
constexpr int32_t kButtonNormal = rgb(211, 233, 232);
constexpr int32_t kButtonHover = rgb(217, 239, 235);
// The busy caption of the three buttons while their action runs.
inline constexpr vb::StringView kBusyCaption = u"运行中";

class 环境配置 : public Form {
public:
    static vb::Ref<环境配置> create();

    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    // Clears the selected flag of every row of the list `obj`, first to last; failures are
    // passed over.
    void 取消列表框勾选(const vb::Variant& obj);
    // The background of one flat button: 1 执行操作, 2 下载项目, 3 打开位置; the normal colour
    // when `默认1变化2` is 1, the hover colour otherwise, the caption label taking its frame's
    // colour. 4 puts all three back to normal; other values do nothing.
    void 按钮背景色设置(int16_t 执行操作1下载项目2打开位置3总体恢复4, int16_t 默认1变化2 = 1);

    // What the actions call outside the window, replaceable in tests: the update rule of one
    // download item (decide by dates, no save path, report when nothing was needed) and the
    // address opener (browser first).
    std::function<void(vb::StringView item)> updateItem;
    std::function<void(vb::StringView address)> openAddress;
    // The lifecycle work (Initialize, Load, Activate, QueryUnload) of the start-up.
    std::function<void(环境配置&, EventKind)> lifecycle;

    Control& ctl(vb::StringView name) const { return control(name); }

protected:
    void onEvent(const Event& e) override;

private:
    环境配置();
    vb::Variant ref(vb::StringView name) const;
    void hoverHelp(vb::StringView labelName);
    void busy(vb::StringView label, vb::StringView caption, const std::function<void()>& action);
    void downloadChecked();
    void openHelpArticle();
    void afterRowRelease(Control& list);
};

// The address of a help article on the maker's web site.
vb::String helpArticleAddress(int32_t id);

}  // namespace qm::window
