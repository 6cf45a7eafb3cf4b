// The questions around a missing main folder, and which configuration items need none.
#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/install_paths.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

constexpr int16_t kInstallationPackage = 21;
constexpr int16_t kAssistantProgram = 11;
constexpr char16_t kPackageName[] = u"Tavrel软件安装包";
constexpr int32_t kDesktop = 4;

// The newest file (by creation) of `folder` whose name contains `text`, as a full path; ""
// when none.
vb::String newestContaining(const vb::String& folder, const vb::String& text) {
    const vb::Variant found = kj::GetNewestFile(folder, text, 1, vb::Variant(int16_t(2)), true, 0);
    if (!found.isArray() || found.array().empty()) return u"";
    return vb::TextOf(found.array().get(found.array().lbound()));
}

// The catalogue download of one item: the names saved, its failures left to the existence
// test after it.
std::vector<vb::String> download(int16_t item, int16_t pacing, const vb::Variant& target) {
    std::vector<vb::String> names;
    vb::resume([&] {
        const vb::Variant saved = myPostGet().get_下载Tavrel常用文件(vb::Variant(item), 1, pacing, 1, target, u"tavrel", u"", 2);
        if (saved.isArray())
            for (int32_t i = saved.array().lbound(); i <= saved.array().ubound(); ++i)
                names.push_back(vb::TextOf(saved.array().get(i)));
    });
    return names;
}

}  // namespace

void downloadInstallationPackage() { download(kInstallationPackage, 2, vb::Variant(int16_t(0))); }

// The catalogue's lookup of the program's home folder scans the main-folder candidates and
// deletes one that holds no bytes, which the minimal folder still is: so the program is
// fetched into a staging folder and copied in once the folder is made.
void makeMinimalMainFolder(const vb::String& path) {
    const vb::String staging = platform::tempFolder() + u"qm-minimal-main-folder\\";
    myFolder().set_新建文件夹(vb::String(staging));
    const auto names = download(kAssistantProgram, 1, vb::Variant(staging));
    myFolder().set_新建文件夹(path + u"program\\workbooks");
    myFolder().set_新建文件夹(path + u"program\\.zolv");
    for (const vb::String& name : names) platform::copyFile(staging + name, path + name);
    platform::deleteFolder(staging);
    platform::waitClock().sleep(500);
}

bool MyClassSetup::set_Tavrel软件主目录判断(vb::String& path, int16_t No) {
    myFolder().get_path尾_斜杠处理(path, 1);
    if (No == 2) {
        const vb::String program = path + u"program";
        for (const char16_t* name : {u"SeleniumBasic", u"chrome_installer", u"mysql-connector"})
            if (newestContaining(program, name).empty()) return false;
        return true;
    }
    if (No != 1) return false;
    if (myFolder().isFolder(path)) return true;

    const vb::String question = u"1、“Tavrel软件”主目录及其下文件在电脑指定位置不存在！\r\n"
                                u"2、通关程序运行环境的安装与维护，均依赖此路径下的文件，必须存在！\r\n"
                                u"3、安装包下载后，生成主目录为：" + path + u"\r\n"
                                u"4、安装包大小250M左右，下载用时较长，下载完成会弹提示信息，请耐心等待！\r\n"
                                u"\r\n"
                                u"是否立即下载 ？";
    if (platform::messageBox(question, platform::vbYesNo, u"Orsanto") == platform::vbYes) {
        vb::String found;
        for (const vb::String& folder : {systemFolderElement(kDesktop), vb::String(u"D:\\"), vb::String(u"C:\\")}) {
            if (folder.empty()) continue;
            found = newestContaining(folder, kPackageName);
            if (!found.empty()) break;
        }
        if (!found.empty()) {
            const vb::String again = u"1、安装包已存在：" + found + u"\r\n"
                                     u"2、点击“否”，请人工解压安装包后，将“Tavrel软件”文件夹放至D盘(或C盘)根目录！\r\n"
                                     u"3、点击“是”，程序将重新下载安装包！";
            if (platform::messageBox(again, platform::vbYesNo, u"Orsanto") != platform::vbYes) return false;
        }
        downloadInstallationPackage();
        platform::waitClock().sleep(300);
    } else {
        makeMinimalMainFolder(path);
    }
    return myFolder().isFolder(path);
}

bool MyClassSetup::set_Tavrel软件主目录判断(vb::String&& path, int16_t No) {
    return set_Tavrel软件主目录判断(path, No);
}

bool MyClassSetup::is_qm项目不涉文件路径(vb::StringView itemName) {
    return vb::CBool(kj::IsMatchAnyParam(vb::Variant(vb::String(itemName)),
                                         vb::Variant(u"设置chrome浏览器启动参数,限制chrome浏览器自动升级,注册dll文件"), 2));
}

}  // namespace qm
