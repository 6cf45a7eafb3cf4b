// Everything the set-up wizard reaches outside itself: the boxes, the pauses and the
// neighbouring routines it asks and calls, each with the arguments the wizard passes. The
// wizard sees nothing else, so that the program binds it to the process-wide instances
// (productionSetupWorld()) and tests to a world of their own that records what was asked,
// ended, installed, fetched and copied. It also keeps the wizard and the environment check
// apart: the check's remedies come back to the wizard only through the wizard binding.
#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class SetupWorld {
public:
    virtual ~SetupWorld() = default;

    // ---- Boxes and pauses ----
    // MsgBox; an empty title is the program's own.
    virtual int32_t messageBox(vb::StringView prompt, int32_t buttons, vb::StringView title) = 0;
    virtual platform::InputBoxResult inputBox(vb::StringView prompt, vb::StringView title,
                                              vb::StringView defaultText) = 0;
    // A pause of the thread; the window handles no messages meanwhile.
    virtual void pause(uint32_t ms) = 0;

    // ---- The catalogue ----
    // Builds the catalogue anew (get_qmHelper初始参数).
    virtual void rebuildCatalogue() = 0;
    // The wizard's numbered items (a list from 0).
    virtual vb::Variant NumberedItemList() = 0;
    // The help text ConfigItemHelp holds under `key`; "" when none.
    virtual vb::String ConfigItemHelp(vb::StringView key) = 0;
    // The list control's rows: the array 1 To 7 of form_listbox选择项 (3 the number of
    // selected rows, 4 their texts).
    virtual vb::Variant form_listbox选择项(const vb::Variant& list, int16_t 不计尾空项1要计2, int16_t num_修正) = 0;

    // ---- The main folder ----
    virtual bool is_qm项目不涉文件路径(vb::StringView itemName) = 0;
    // get_常用App安装路径 with an empty search folder and name.
    virtual vb::String get_常用App安装路径(int16_t kind, int16_t 文件1文件夹2, int16_t No, int16_t No2, bool bl,
                                          bool bl2) = 0;
    // `path` gets its final "\" in place.
    virtual bool set_Tavrel软件主目录判断(vb::String& path, int16_t mode) = 0;
    virtual vb::String GetMainFolderPath(int16_t mode, int16_t sub, bool create) = 0;

    // ---- Files ----
    virtual vb::String get_path尾_斜杠处理(vb::String& path, int16_t 留斜杠1去斜杠2) = 0;
    virtual bool isFolder(vb::StringView path) = 0;
    virtual bool isTrue(vb::StringView path) = 0;
    virtual bool FolderExists(vb::StringView path) = 0;
    virtual bool FileExists(vb::StringView path) = 0;
    // Copies replacing what is there; whether everything was copied.
    virtual bool CopyFile(vb::StringView from, vb::StringView to) = 0;
    virtual bool CopyFolder(vb::StringView from, vb::StringView to) = 0;
    virtual void copy_源路径内文件复制到目标路径下(vb::StringView from, vb::StringView to, int16_t No) = 0;
    // The names of the folder's files (Empty when none).
    virtual vb::Variant get_Filelist(vb::StringView folder) = 0;
    virtual void set_Delete_FileFolder(const vb::Variant& paths) = 0;
    virtual vb::Variant GetNewestFile(vb::StringView folder, vb::StringView pattern, int16_t listKind,
                                      int16_t matchType, bool fullPath, int32_t dateRule) = 0;
    // The logging route, mode 1.
    virtual void dp(vb::StringView text) = 0;

    // ---- Processes and the installed software ----
    virtual vb::Variant ProcessInfo(vb::StringView name, int32_t No, int32_t No2, int32_t processCode) = 0;
    virtual bool set_按进程名结束进程(vb::StringView name, int32_t processCode, int32_t No, int32_t No2) = 0;
    virtual vb::Variant GetInstalledAppsFromRegistry(vb::StringView name, int32_t mode, int16_t sort,
                                                     vb::StringView versionPattern, int16_t matchType,
                                                     int16_t preset) = 0;

    // ---- Installs, downloads and updates ----
    virtual bool appSetup(vb::StringView path, int16_t 无源文件提示1不提示2, int16_t packageNo, bool oldWindows109) = 0;
    virtual vb::Variant get_下载Tavrel常用文件(const vb::Variant& No, int16_t No2, int16_t No3, int16_t No4,
                                              int16_t No5, vb::StringView bucket, vb::StringView prefix,
                                              int16_t No6) = 0;
    virtual vb::Variant set_Tavrel软件更新(vb::StringView No, int32_t No2, vb::StringView savePath, bool ts) = 0;

    // ---- The library and the browser ----
    virtual void set_Tavrel验证操作(vb::StringView tag, int16_t mode, vb::StringView processName, bool browser) = 0;
    // The library check of the full installation: set_Tavrel验证操作 mode 3 where the object
    // cannot be made yet, waiting for a registration it started (the user is answering the
    // elevation prompt); whether the library object is held afterwards.
    virtual bool ensureLibraryObject() = 0;
    virtual vb::Variant is_ChromeForTesting(int32_t mode) = 0;
    virtual vb::Variant get_chrome版本号_cd(int16_t mode) = 0;
    virtual void set_chrome快捷方式(vb::StringView startPath) = 0;
    virtual void set_chrome升级文件夹权限() = 0;
    virtual bool set_初始化chrome浏览器(vb::StringView downloadPath, bool ts, int16_t mode) = 0;

    // ---- Launching and the environment check ----
    virtual bool openURL(vb::StringView url, int16_t mode) = 0;
    virtual bool open_Application(vb::StringView path, int16_t No) = 0;
    virtual void set_验证检测按钮功能() = 0;
};

// The world of the running program: the process-wide instances of the neighbouring parts.
SetupWorld& productionSetupWorld();

}  // namespace qm
