// The items that install or adjust Chrome and its driver, replace or register the library,
// and refresh the base folder C:\.zolv.
#include <vector>

#include "assistant/wizard/my_class_wizard.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// The three files 更新dll文件 sets aside and then copies from the main folder's program\.zolv. Its
// delete call names the same three by hand, so a change here must be made there too.
constexpr vb::StringView kLibraryFiles[] = {u"Veldra.dll", u"Veldra.exp", u"Veldra.lib"};
// Where 更新dll文件 keeps a working library file until the new ones are in place.
vb::String asideOf(const vb::String& path) {
    vb::String aside = path;
    // For example, C:\.zolv\Veldra.dll becomes C:\.zolv\Veldra.dll.aside, in the same folder as
    // the original.
    aside.append(u".aside");
    return aside;
}

}  // namespace

void MyClassWizard::安装chrome浏览器(const vb::String& mainPath) {
    // running(1) is the Chrome code, as in the full installation's labels. A No leaves everything
    // untouched.
    if (running(1)) {
        if (!Q(u"安装向导将关闭Chrome浏览器，是否继续？")) return;
        E(u"chrome.exe");
    }
    // chromeMajor yields 0 when no version can be read, so an unreadable version never blocks
    // here.
    if (chromeMajor() > kBrowserBaseline) {
        // Whatever the answer, the item ends: a newer Chrome must be removed by hand.
        world_.messageBox(u"已安装最新版本的chrome浏览器，请人工卸载后继续！", platform::vbYesNo, kWizardTitle);
        return;
    }
    if (!Q(u"将安装路径 “" + mainPath + u"program\\” 下的chrome浏览器！\n\n是否继续？")) return;

    // This is a lambda so that the second look, after the fetch, sees a download. A failing search
    // counts as nothing found.
    const auto package = [&] {
        return vb::valueOr(
            [&] {
                return anyFound(world_.GetNewestFile(mainPath + u"program", u"chrome-win;!zip,chrome_installer109;!32",
                                                     1, 2, true, 0));
            },
            false);
    };
    if (package()) {
        I(1);
    } else {
        fetch(29);
        if (package())
            I(1);
        else
            vb::resume([&] { world_.dp(u"无浏览器源文件，未能安装！"); });
    }
    world_.pause(500);

    // A Chrome for Testing build ends the item here; the driver, shortcut, update lock and
    // preferences below belong to the standard browser.
    if (vb::valueOr([&] { return vb::CBool(world_.is_ChromeForTesting(1)); }, false)) return;
    // A major of 0 means no version could be read, so these steps run only when a Chrome is found
    // after the install.
    if (chromeMajor() > 0) {
        // The running driver is ended before package 6, the driver package in the wizard's
        // numbering, is installed over it.
        E(u"chromedriver.exe");
        vb::resume([&] { world_.set_chrome快捷方式(u""); });
        world_.pause(200);
        vb::resume([&] { world_.set_chrome升级文件夹权限(); });
        world_.pause(200);
        I(6);
        world_.pause(1000);
        // The second argument is false here, where 初始化浏览器 passes true.
        vb::resume([&] { world_.set_初始化chrome浏览器(u"D:\\Chrome下载", false, 1); });
    }
}

void MyClassWizard::更新驱动chromedriver() {
    // The driver package is looked for first, and fetched as catalogue item 18 when missing. The
    // process is ended and package 6 installed even when that fetch fails.
    L(u"chromedriver", 18);
    E(u"chromedriver.exe");
    I(6);
}

void MyClassWizard::设置chrome浏览器启动参数() {
    if (!Q(u"确定桌面上存在chrome浏览器的快捷方式图标，将自动添加启动参数！")) return;
    vb::resume([&] { world_.set_chrome快捷方式(u""); });
}

void MyClassWizard::限制chrome浏览器自动升级() {
    vb::resume([&] { world_.set_chrome升级文件夹权限(); });
}

void MyClassWizard::卸载chrome浏览器() {
    vb::String command;
    vb::resume([&] {
        const vb::Variant table = world_.GetInstalledAppsFromRegistry(u"", 1, 0, u"!", 2, 1);
        // Only row 1, column 5 of the table is read. With no array, or an empty cell, command
        // stays empty and nothing is opened.
        if (table.isArray()) command = vb::TextOf(table.array().get(1, 5));
    });
    if (!command.empty()) vb::resume([&] { world_.open_Application(command, 2); });
}

void MyClassWizard::强行中止chrome接管() { E(u"chromedriver.exe"); }

void MyClassWizard::更新dll文件(const vb::String& mainPath) {
    if (!Q(u"将关闭所有Excel（或Wps）工作簿！\n随后将服务器的dll文件更新至本地系统！ \n是否继续？")) return;
    E(u"wps.exe");
    E(u"EXCEL.exe");
    E(u"chromedriver.exe");

    // The working library is copied aside before it is deleted: when neither the update nor
    // the main folder brings a new one, it is put back, so that the workbooks keep working.
    const vb::String zolv = u"C:\\.zolv\\";
    // aside lists only the files that existed and were copied, so the restore and the cleanup
    // touch nothing that was never saved.
    std::vector<vb::String> aside;
    for (vb::StringView file : kLibraryFiles) {
        const vb::String path = zolv + vb::String(file);
        vb::resume([&] {
            if (world_.FileExists(path) && world_.CopyFile(path, asideOf(path))) aside.push_back(path);
        });
    }
    // Deletes all .aside copies in one call; with nothing set aside it makes no call at all.
    const auto dropAside = [&] {
        std::vector<vb::Variant> copies;
        for (const vb::String& path : aside) copies.emplace_back(asideOf(path));
        if (!copies.empty()) vb::resume([&] { world_.set_Delete_FileFolder(vb::Variant(vb::Array::vector(copies))); });
    };

    vb::resume([&] {
        world_.set_Delete_FileFolder(vb::Variant(vb::Array::vector(
            {vb::Variant(zolv + u"Veldra.dll"), vb::Variant(zolv + u"Veldra.exp"), vb::Variant(zolv + u"Veldra.lib")})));
    });
    // A true answer is treated as the library still being held. The saved copies are dropped and
    // the item stops before any update.
    if (vb::valueOr([&] { return world_.isTrue(zolv + u"Veldra.dll"); }, false)) {
        dropAside();
        world_.messageBox(u"Dll文件被占用，请重新打开Tavrel小助理后继续！", platform::vbOKOnly, u"");
        return;
    }
    // Item "12" is the library's number in the wizard's catalogue table.
    vb::resume([&] { world_.set_Tavrel软件更新(u"12", 1, u"", false); });
    world_.pause(500);
    for (vb::StringView file : kLibraryFiles)
        vb::resume([&] { world_.CopyFile(mainPath + u"program\\.zolv\\" + vb::String(file), zolv + vb::String(file)); });
    world_.pause(300);

    // Only Veldra.dll decides the restore. When it is missing, every saved file is copied back,
    // over any .exp or .lib the update brought.
    if (!vb::valueOr([&] { return world_.FileExists(zolv + u"Veldra.dll"); }, false)) {
        for (const vb::String& path : aside)
            vb::resume([&] { world_.CopyFile(asideOf(path), path); });
    }
    // Runs on both the success path and the restore path, so no .aside file outlives the item.
    dropAside();
}

void MyClassWizard::注册dll文件() {
    if (!Q(u"将关闭所有Excel（或Wps）工作簿，随后进行dll文件注册！ \n是否继续？")) return;
    E(u"wps.exe");
    E(u"EXCEL.exe");
    vb::resume([&] { world_.set_Tavrel验证操作(u"", 3, u"chrome.exe", true); });
    world_.pause(300);
}

void MyClassWizard::初始化浏览器() {
    vb::resume([&] { world_.set_初始化chrome浏览器(u"D:\\Chrome下载", true, 1); });
}

void MyClassWizard::zolv文件夹更新(const vb::String& mainPath) {
    vb::resume([&] {
        const vb::String folder = world_.GetMainFolderPath(2, 3, false);
        // The search looks in the folder GetMainFolderPath(2, 3) gives, and fetches catalogue item
        // 24 when no veldra1 is found. The copy below runs whether or not that fetch succeeded.
        if (!anyFound(world_.GetNewestFile(folder, u"veldra1", 2, 2, false, 0))) fetch(24);
    });
    vb::resume([&] { world_.CopyFolder(mainPath + u"program\\.zolv", u"C:\\.zolv"); });
    world_.pause(300);
}

}  // namespace qm
