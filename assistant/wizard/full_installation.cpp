// The full installation: one run that prepares a computer, asking before it ends a program
// and before each package, and ending at the first No.
#include <vector>

#include "assistant/wizard/my_class_wizard.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

void MyClassWizard::完整安装运行环境(const vb::String& mainPath) {
    // What could not be put in place, the packages in the order of their steps and the
    // library last: the closing message must not call an installation complete that is not.
    std::vector<vb::String> failed;
    const auto install = [&](int16_t package, vb::StringView label) {
        if (!I(package)) failed.emplace_back(label);
    };

    // Programs to close.
    std::vector<vb::String> labels;
    if (running(1)) labels.push_back(u"Chrome浏览器");
    if (running(2)) labels.push_back(u"Excel工作簿");
    if (running(3)) labels.push_back(u"WPS工作簿");
    if (!labels.empty()) {
        if (!Q(u"将关闭" + vb::Join(vb::Array::strings(labels), u"、") + u"，是否继续？")) return;
        E(u"chrome.exe");
        E(u"wps.exe");
        E(u"EXCEL.exe");
    }

    // The base folder, only when it is missing.
    if (!vb::valueOr([&] { return world_.FolderExists(u"C:\\.zolv"); }, false)) {
        vb::resume([&] { world_.CopyFolder(mainPath + u"program\\.zolv", u"C:\\.zolv"); });
        world_.pause(300);
    }

    // The workbooks: only those the main folder lacks. A workbook already there is the
    // user's, with the data typed into it; the package's fresh copy must not replace it.
    vb::resume([&] {
        const vb::String source = mainPath + u"program\\workbooks\\";
        const vb::Variant names = world_.get_Filelist(source);
        if (!names.isArray()) return;
        const vb::Array& a = names.array();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
            const vb::String name = vb::TextOf(a.get(i));
            if (name.empty()) continue;
            vb::resume([&] {
                if (!world_.FileExists(mainPath + name)) world_.CopyFile(source + name, mainPath + name);
            });
        }
    });

    // The runtime packages the inventory lacks.
    if (!installed(u"Visual C++ 2015")) {
        install(5, u"Visual C++ 2015");
        world_.pause(300);
    }
    if (!installed(u"mysql connector")) {
        if (!Q(u"基础文件更新已完成，将安装“mysql-connector”应用，是否继续？")) return;
        install(3, u"mysql-connector");
    }
    if (!installed(u"Selenium")) {
        if (!Q(u"将安装“SeleniumBasic”应用，是否继续？")) return;
        install(2, u"SeleniumBasic");
    }
    // The plug-in registers as "…Visual Basic for Applications 7.1 (x86)" and the like.
    if (!installed(u"visual basic for application 7,visual basic for applications 7")) {
        if (!Q(u"将安装wps宏插件，是否继续？")) return;
        install(4, u"wps宏插件");
    }
    if (!vb::valueOr([&] { return world_.FolderExists(u"C:\\.zolv"); }, false)) {
        if (!Q(u"请先人工复制“.zolv”文件夹至C盘根目录，再确定继续！\n是否继续？")) return;
    }

    // The library object.
    world_.pause(200);
    const bool libraryMissing = !vb::valueOr([&] { return world_.ensureLibraryObject(); }, false);

    // The browser.
    if (vb::valueOr([&] { return world_.FileExists(mainPath + u"program\\chrome-win64\\chrome.exe"); }, false)) {
        if (!Q(u"将安装官方 Chrome for Testing 新版浏览器，是否继续？")) return;
        install(1, u"chrome浏览器");
    } else {
        const int16_t major = chromeMajor();
        if (major > kBrowserBaseline) {
            world_.messageBox(u"计算机已安装了新版本chrome浏览器，请卸载后重新安装！", platform::vbOKOnly, u"");
            return;
        }
        if (major != kBrowserBaseline) {
            if (!Q(u"将安装标准版chrome浏览器，是否继续？")) return;
            install(1, u"chrome浏览器");
        }
    }

    // The standard Chrome's driver, shortcut, update lock and preferences.
    const bool forTesting = vb::valueOr([&] { return vb::CBool(world_.is_ChromeForTesting(1)); }, false);
    const bool standardListed = !forTesting && vb::valueOr(
                                                   [&] {
                                                       return vb::CBool(world_.GetInstalledAppsFromRegistry(
                                                           u"chrome", 2, 0, u"[1-9][0-9]", 3, 0));
                                                   },
                                                   false);
    if (standardListed) {
        // Ending the spreadsheet programs loses what the user typed since the run began
        // (or before, when one was started meanwhile): ask first, as at the start.
        std::vector<vb::String> open;
        if (running(2)) open.push_back(u"Excel工作簿");
        if (running(3)) open.push_back(u"WPS工作簿");
        if (!open.empty() && !Q(u"将关闭" + vb::Join(vb::Array::strings(open), u"、") + u"，是否继续？")) return;
        E(u"wps.exe");
        E(u"EXCEL.exe");
        I(6);
        vb::resume([&] { world_.set_chrome快捷方式(u""); });
        vb::resume([&] { world_.set_chrome升级文件夹权限(); });
        vb::resume([&] { world_.set_初始化chrome浏览器(u"D:\\Chrome下载", false, 1); });
    }

    if (libraryMissing) failed.emplace_back(u"Veldra.dll");
    const vb::String head = failed.empty() ? vb::String(u"已完成安装！请人工完成后续设置：")
                                           : u"安装未完成！以下项目未能安装：\n" + vb::Join(vb::Array::strings(failed), u"、");
    world_.messageBox(
        head +
            u"\n\n"
            u"1、打开任意程序工作簿，设置宏安全性为“中”或者“低”，然后点开程序窗体；\n"
            u"2、打开chrome浏览器，人工登录单一窗口任意模块，在程序窗体点击“验证检测”，返回结果为正常，即可开始通关功能使用！\n",
        platform::vbOKOnly, kWizardTitle);
}

}  // namespace qm
