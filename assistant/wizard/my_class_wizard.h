// The set-up wizard's part of MyClass: the entry that picks the configuration items and
// makes sure the main software folder exists, and the executor that carries out one item.
// Everything outside the wizard is reached through a SetupWorld; myClassWizard() is the
// program's instance over the production world, bound into the wizard binding by
// bindSetupWizard().
#pragma once

#include <cstdint>

#include "assistant/wizard/setup_world.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassWizard {
public:
    explicit MyClassWizard(SetupWorld& world) : world_(world) {}
    MyClassWizard(const MyClassWizard&) = delete;
    MyClassWizard& operator=(const MyClassWizard&) = delete;

    // The entry. Unless `itemName` names an item that needs no main folder, the main folder
    // is looked up and checked first; when it is still missing afterwards the user is told
    // and nothing runs. Mode 1 asks for one numbered item in an input box; other modes run
    // `itemName`, or with an empty `itemName` the selected rows of `List1` (its current row
    // when none is selected). Each text goes to the executor in turn. Always Empty.
    vb::Variant set_Tavrel软件安装向导(vb::Variant& itemName, int16_t 对话框选项目1_传入项目2,
                                      const vb::Variant& List1);

    // The executor: the first configuration item whose name occurs in `itemName` (case
    // included) runs, after the catalogue is rebuilt and, for an item that needs it, the
    // main folder is found (an empty `qmPath`) or given its final "\" (`qmPath` too) and
    // checked. A No to any of the item's questions ends the item. Always Empty.
    vb::Variant set_Tavrel软件安装向导_2(vb::Variant& itemName, vb::Variant& qmPath);

private:
    // The title of the wizard's boxes, and the Chrome version the workbooks are made for.
    static constexpr vb::StringView kWizardTitle = u"Orsanto - 安装向导";
    static constexpr int16_t kBrowserBaseline = 139;

    // The common steps. Q: a Yes/No question; false when declined.
    bool Q(vb::StringView text);
    // L: the newest package of "program\" matching `pattern`, else a download of `item`.
    void L(vb::StringView pattern, int32_t item);
    // E: ends every process of the name.
    void E(vb::StringView name);
    // I: runs the package, the 109 versions on old Windows; the installer's answer (false
    // when it could not be asked).
    bool I(int16_t package);
    // Whether the installed software lists a program whose name contains `name`.
    bool installed(vb::StringView name);
    // Whether ProcessCode `code` (1 chrome, 2 Excel, 3 WPS) runs.
    bool running(int32_t code);
    // The installed Chrome's major version from its files, 0 when unknown.
    int16_t chromeMajor();
    // Whether a newest-file search found something (a name, or a list with one).
    static bool anyFound(const vb::Variant& found);
    // The download of one catalogue item, as step L makes it.
    void fetch(int32_t item);

    // The items (mainPath with its final "\", or empty for the three that need none).
    void 完整安装运行环境(const vb::String& mainPath);
    void 安装mysql_connector();
    void 安装Visual_C_2015();
    void 安装SeleniumBasic();
    void 安装wps15374版(const vb::String& mainPath);
    void 安装wps宏插件(const vb::String& mainPath);
    void 限制wps自动升级();
    void 取消wps沙箱保护();
    void openHelpArticle(vb::StringView id);
    void 验证检测();
    void 查看使用须知();
    void 安装chrome浏览器(const vb::String& mainPath);
    void 更新驱动chromedriver();
    void 设置chrome浏览器启动参数();
    void 限制chrome浏览器自动升级();
    void 卸载chrome浏览器();
    void 强行中止chrome接管();
    void 更新dll文件(const vb::String& mainPath);
    void 注册dll文件();
    void 初始化浏览器();
    void zolv文件夹更新(const vb::String& mainPath);

    SetupWorld& world_;
};

// The program's wizard, over productionSetupWorld().
MyClassWizard& myClassWizard();

// Binds the entry and the executor of myClassWizard() into the wizard binding, through
// which the window's 执行操作 button and the command line's 执行操作 command reach them.
void bindSetupWizard();

}  // namespace qm
