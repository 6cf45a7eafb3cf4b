// MyClassStartup's clipboard, its numbered applications and the test whether the runtime
// environment counts as configured.
#include <vector>

#include "assistant/common/my_class_startup.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

constexpr int32_t kAppWaitSeconds = 3;

vb::String textOrEmpty(const vb::Variant& v) {
    return vb::valueOr([&] { return vb::TextOf(v); }, vb::String());
}

// Starts WPS's repair and configuration tool minimised and waits a little for it to show.
void startWpsRepairTool() {
    const vb::String tool = textOrEmpty(myClassEnvironment().get_常用App安装路径(7, u"", u"", 1, 1, 1, false, false));
    if (tool.empty()) return;  // no WPS: nothing to start or wait for
    platform::launch(platform::LaunchRequest{tool, {}, platform::kWindowMinimized, false});
    vb::String name = u"ksomisc.exe";
    myClassEnvironment().判断进程是否存在(name, 0, 1, kAppWaitSeconds);
}

// The newest assistant program in `folder`: among the files whose name contains "qmHelper"
// and ends in ".exe", the one with the largest run of digits (a name without digits still
// counts, by its text). A document or script beside it is no program to start.
vb::String newestAssistant(vb::String folder) {
    if (folder.empty()) return {};
    vb::String listed = folder;
    std::vector<vb::Variant> programs;
    const bool listedAll = vb::resume([&] {
        const vb::Variant names = myFolder().get_Filelist(listed, 2, u"DateCreated", vb::Variant(u"qmHelper"),
                                                          vb::Variant(int16_t(2)), false, false, false, true);
        if (names.isArray() && names.array().dims() == 1)
            for (int32_t i = names.array().lbound(); i <= names.array().ubound(); ++i) {
                const vb::String name = textOrEmpty(names.array().get(i));
                if (vb::LCase(name).ends_with(u".exe")) programs.emplace_back(name);
            }
    });
    if (!listedAll || programs.empty()) return {};
    return vb::valueOr(
        [&] {
            return textOrEmpty(myFolder().get_文件名_按日期数字判断(folder, u"qmHelper", vb::Variant(int16_t(5)), 2, 2, true, 2, 2,
                                                              vb::Variant(vb::Array::vector(std::move(programs))), 4));
        },
        vb::String());
}

constexpr const char16_t* kWpsUpdateSteps =
    u"限制wps自动升级操作步骤：\n"
    u"\n"
    u"1、本操作将打开 “WPS Office 综合修复/配置工具” 窗口；\n"
    u"2、点击 “高级” 按钮，则打开 “WPS Office 配置工具” 窗口；\n"
    u"3、点击 “WPS Office 配置工具” 窗口的 “升级设置” 分页；\n"
    u"4、点击 “有更新时提醒我” 选项；\n"
    u"5、点击 “确定” 按钮，完成设置；\n"
    u"\n"
    u"是否继续 ?";

}  // namespace

vb::Variant MyClassStartup::a_剪贴板_发送接收字符串(int16_t mode, const vb::Variant& text) {
    switch (mode) {
    case 1:
        platform::putClipboardText(textOrEmpty(text));
        platform::waitClock().sleep(50);
        return {};
    case 2:
        return vb::Variant(platform::clipboardText());
    case 3:
        platform::clearClipboard();
        return {};
    default:
        return {};
    }
}

void MyClassStartup::open_App特定应用(int16_t code) {
    switch (code) {
    case 1:
    case 2: {
        open_Application(u"", u"", u"", 2, code == 1 ? u"excel.exe" : u"wps.exe");
        vb::String byCode;
        myClassEnvironment().判断进程是否存在(byCode, code == 1 ? kProcessExcel : kProcessWps, 1, kAppWaitSeconds);
        return;
    }
    case 4:
        if (platform::messageBox(kWpsUpdateSteps, platform::vbOKCancel, u"Tavrel小助理") != platform::vbOK) return;
        [[fallthrough]];
    case 3:
        startWpsRepairTool();
        return;
    case 5: {
        vb::String program =
            newestAssistant(textOrEmpty(myClassEnvironment().get_常用App安装路径(4, u"", u"", 1, 1, 1, true, false)));
        if (program.empty()) {
            vb::String desktop;
            vb::resume([&] { desktop = textOrEmpty(myClassEnvironment().get_常用系统文件夹路径().array().get(4)); });
            program = newestAssistant(desktop);
        }
        if (!program.empty()) open_Application(program, u"", u"", 1);
        return;
    }
    case 6:
        open_Application(u"SetAccessControl.exe", u"", u"", 1);
        return;
    default:
        return;
    }
}

vb::Variant MyClassStartup::open_Workbook(vb::StringView, vb::StringView, int16_t) { return {}; }

bool MyClassStartup::is_Tavrel初始环境(bool ts) {
    // Configured takes both programs: two rows of Chrome alone (machine and user, or a
    // second channel) are not enough, and a read that failed proves nothing.
    bool chrome = false, selenium = false;
    vb::resume([&] {
        const vb::Variant table = kj::GetInstalledAppsFromRegistry(u"Google chrome,Selenium", 1, 0, u"!", 2, 0);
        if (table.isArray() && table.array().dims() == 2) {
            const vb::Array& rows = table.array();
            for (int32_t r = rows.lbound(1); r <= rows.ubound(1); ++r) {
                const vb::String name = vb::LCase(textOrEmpty(rows.get(r, rows.lbound(2))));
                chrome = chrome || name.find(u"google chrome") != vb::String::npos;
                selenium = selenium || name.find(u"selenium") != vb::String::npos;
            }
        }
    });
    const bool configured = chrome && selenium;
    if (ts && !configured)
        platform::messageBox(u"运行环境未配置！请至Tavrel小助理执行 “完整安装运行环境” 操作。", platform::vbOKOnly);
    return configured;
}

}  // namespace qm
