// The wizard's world in the running program: each call goes to the process-wide instance of
// the neighbouring part that owns the routine.
#include "assistant/browser/my_html_browser.h"
#include "assistant/check/my_class_check.h"
#include "assistant/common/library_object.h"
#include "assistant/common/my_class_startup.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_html_setup.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/wizard/setup_world.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"

namespace qm {

namespace {

// Each override hands the call to the process-wide instance of the part that owns the routine
// (myClassSetup(), myFolder(), myClassEnvironment(), myPostGet() and the rest) or to the platform
// layer. It fills in only the arguments the wizard never varies, such as empty search texts, a
// Missing list argument or list kind 2. The class keeps no state of its own, so one instance
// serves every caller.
class ProductionSetupWorld final : public SetupWorld {
public:
    int32_t messageBox(vb::StringView prompt, int32_t buttons, vb::StringView title) override {
        return platform::messageBox(prompt, buttons, title);
    }
    platform::InputBoxResult inputBox(vb::StringView prompt, vb::StringView title, vb::StringView defaultText) override {
        return platform::inputBoxEx(prompt, title, defaultText);
    }
    // The pause goes through the process's wait clock, the same clock the test world sleeps on, so
    // whichever clock is installed decides how the wait passes.
    void pause(uint32_t ms) override { platform::waitClock().sleep(ms); }

    void rebuildCatalogue() override { myClassSetup().get_qmHelper初始参数(); }
    vb::Variant NumberedItemList() override { return qm::NumberedItemList(); }
    vb::String ConfigItemHelp(vb::StringView key) override {
        const vb::Variant& table = qm::ConfigItemHelp();
        // Only a Dictionary object is searched. A non-object, another kind of object or a missing
        // key all give an empty string, and a found entry is turned to text whatever its type.
        const auto* d = table.isObject() ? dynamic_cast<const vb::Dictionary*>(table.objectPtr()) : nullptr;
        const vb::Variant* text = d ? d->find(vb::Variant(key)) : nullptr;
        return text ? vb::TextOf(*text) : vb::String();
    }
    vb::Variant form_listbox选择项(const vb::Variant& list, int16_t 不计尾空项1要计2, int16_t num_修正) override {
        // The start-up helper's third argument is passed as Missing, which the world's interface
        // never exposes; mode and correction go through unchanged.
        return myClassStartup().form_listbox选择项(list, 不计尾空项1要计2, vb::Variant::missing(), num_修正);
    }

    bool is_qm项目不涉文件路径(vb::StringView itemName) override {
        return myClassSetup().is_qm项目不涉文件路径(itemName);
    }
    vb::String get_常用App安装路径(int16_t kind, int16_t 文件1文件夹2, int16_t No, int16_t No2, bool bl,
                                  bool bl2) override {
        // The search folder and name are always empty here, and the Variant result is turned to
        // text, so the wizard always receives a string.
        return vb::TextOf(myClassEnvironment().get_常用App安装路径(kind, u"", u"", 文件1文件夹2, No, No2, bl, bl2));
    }
    bool set_Tavrel软件主目录判断(vb::String& path, int16_t mode) override {
        return myClassSetup().set_Tavrel软件主目录判断(path, mode);
    }
    vb::String GetMainFolderPath(int16_t mode, int16_t sub, bool create) override {
        return qm::GetMainFolderPath(mode, sub, create);
    }

    vb::String get_path尾_斜杠处理(vb::String& path, int16_t mode) override {
        return myFolder().get_path尾_斜杠处理(path, mode);
    }
    bool isFolder(vb::StringView path) override { return myFolder().isFolder(path); }
    bool isTrue(vb::StringView path) override { return myFolder().isTrue(path); }
    bool FolderExists(vb::StringView path) override { return platform::folderExists(path); }
    bool FileExists(vb::StringView path) override { return platform::fileExists(path); }
    bool CopyFile(vb::StringView from, vb::StringView to) override { return platform::copyFile(from, to); }
    bool CopyFolder(vb::StringView from, vb::StringView to) override { return platform::copyFolder(from, to); }
    void copy_源路径内文件复制到目标路径下(vb::StringView from, vb::StringView to, int16_t No) override {
        myFolder().copy_源路径内文件复制到目标路径下(from, to, No);
    }
    // The file list always uses kind 2 of get_Filelist; the folder is copied into an owned String
    // for the call.
    vb::Variant get_Filelist(vb::StringView folder) override { return myFolder().get_Filelist(vb::String(folder), 2); }
    void set_Delete_FileFolder(const vb::Variant& paths) override { myFolder().set_Delete_FileFolder(paths); }
    vb::Variant GetNewestFile(vb::StringView folder, vb::StringView pattern, int16_t listKind, int16_t matchType,
                              bool fullPath, int32_t dateRule) override {
        // matchType is wrapped in a Variant because the library routine takes it in that form;
        // every other argument passes through as given.
        return kj::GetNewestFile(vb::String(folder), vb::String(pattern), listKind, vb::Variant(matchType), fullPath,
                                 dateRule);
    }
    void dp(vb::StringView text) override { kj::dp(vb::Variant(text)); }

    vb::Variant ProcessInfo(vb::StringView name, int32_t No, int32_t No2, int32_t processCode) override {
        vb::String n(name);
        return myClassEnvironment().ProcessInfo(n, No, No2, processCode);
    }
    bool set_按进程名结束进程(vb::StringView name, int32_t processCode, int32_t No, int32_t No2) override {
        return myClassEnvironment().set_按进程名结束进程(vb::String(name), processCode, No, No2);
    }
    vb::Variant GetInstalledAppsFromRegistry(vb::StringView name, int32_t mode, int16_t sort,
                                             vb::StringView versionPattern, int16_t matchType,
                                             int16_t preset) override {
        return kj::GetInstalledAppsFromRegistry(vb::String(name), mode, sort, vb::String(versionPattern), matchType,
                                                preset);
    }

    bool appSetup(vb::StringView path, int16_t warn, int16_t packageNo, bool oldWindows109) override {
        // The path and package number are handed on as local copies, so nothing appSetup does with
        // its arguments reaches the caller's view or value.
        vb::String p(path);
        int16_t no = packageNo;
        return myClassSetup().appSetup(p, warn, no, oldWindows109);
    }
    vb::Variant get_下载Tavrel常用文件(const vb::Variant& No, int16_t No2, int16_t No3, int16_t No4, int16_t No5,
                                      vb::StringView bucket, vb::StringView prefix, int16_t No6) override {
        // No5 becomes a Variant for the download routine; bucket and prefix pass as the wizard
        // gives them.
        return myPostGet().get_下载Tavrel常用文件(No, No2, No3, No4, vb::Variant(No5), bucket, prefix, No6);
    }
    vb::Variant set_Tavrel软件更新(vb::StringView No, int32_t No2, vb::StringView savePath, bool ts) override {
        vb::String save(savePath);
        return myPostGet().set_Tavrel软件更新(No, No2, save, ts);
    }

    void set_Tavrel验证操作(vb::StringView tag, int16_t mode, vb::StringView processName, bool browser) override {
        myClassComLibrary().set_Tavrel验证操作(tag, mode, processName, browser);
    }
    // The library check is the free function EnsureComLibraryObject, not a member of the library
    // part's instance.
    bool ensureLibraryObject() override { return EnsureComLibraryObject(); }
    vb::Variant is_ChromeForTesting(int32_t mode) override { return myClassEnvironment().is_ChromeForTesting(mode); }
    vb::Variant get_chrome版本号_cd(int16_t mode) override { return myHTMLBrowser().get_chrome版本号_cd(mode); }
    void set_chrome快捷方式(vb::StringView startPath) override { myClassSetup().set_chrome快捷方式(vb::String(startPath)); }
    void set_chrome升级文件夹权限() override { myClassSetup().set_chrome升级文件夹权限(); }
    bool set_初始化chrome浏览器(vb::StringView downloadPath, bool ts, int16_t mode) override {
        return myHTMLSetup().set_初始化chrome浏览器(vb::String(downloadPath), ts, mode);
    }

    bool openURL(vb::StringView url, int16_t mode) override { return myClassStartup().openURL(url, mode); }
    bool open_Application(vb::StringView path, int16_t No) override {
        // The two text arguments between path and mode are always empty.
        return myClassStartup().open_Application(path, u"", u"", No);
    }
    // The wizard's call: no control, no forced remedy, no step log.
    void set_验证检测按钮功能() override { myClassCheck().set_验证检测按钮功能(vb::Variant::nothing(), 0, false); }
};

}  // namespace

SetupWorld& productionSetupWorld() {
    // The function-local static is built on the first call, its initialisation is guarded by the
    // language against concurrent first calls, and it lasts until the program ends, so every
    // caller gets this one object.
    static ProductionSetupWorld world;
    return world;
}

}  // namespace qm
