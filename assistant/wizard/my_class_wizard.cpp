#include "assistant/wizard/my_class_wizard.h"

#include <vector>

#include "assistant/common/wizard_binding.h"
#include "lib/settings/settings.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

namespace {


// The package numbers appSetup takes.
enum SetupPackage : int16_t {
    kChromePackage = 1,
    kSeleniumPackage = 2,
    kMysqlPackage = 3,
    kWpsMacroPackage = 4,
    kVisualCPackage = 5,
    kDriverPackage = 6,
    kWps15374Package = 7,
};

// The catalogue numbers of the object storage.
enum CatalogueItem : int32_t {
    // L and fetch pass these as the item to download. 12 also appears as the text "12" in 更新dll文件,
    // and 24 and 29 as bare numbers in the browser items.
    kLibraryItem = 12,
    kSeleniumItem = 13,
    kVisualCItem = 14,
    kMysqlItem = 16,
    kDriverItem = 18,
    kWpsMacroItem = 22,
    kBaseFolderItem = 24,
    kChromeItem = 29,
};

}  // namespace

// ---- The entry ----

vb::Variant MyClassWizard::set_Tavrel软件安装向导(vb::Variant& itemName, int16_t 对话框选项目1_传入项目2,
                                                 const vb::Variant& List1) {
    const vb::String item = vb::TextOf(itemName);
    vb::String path;

    // The folder is resolved unless the item is named and flagged as not touching files. A failing
    // flag check counts as needing it, and an empty item always resolves it.
    if (item.empty() || !vb::valueOr([&] { return world_.is_qm项目不涉文件路径(item); }, false)) {
        vb::resume([&] { path = world_.get_常用App安装路径(4, 1, 1, 1, true, false); });
        vb::resume([&] { world_.set_Tavrel软件主目录判断(path, 1); });
        // Without the folder nothing runs, and the user is told which path to create.
        if (!vb::valueOr([&] { return world_.isFolder(path); }, false)) {
            vb::resume([&] { world_.messageBox(u"请先建立Tavrel软件主目录：" + path, platform::vbOKOnly, u"Orsanto"); });
            return {};
        }
    }

    std::vector<vb::Variant> texts;
    if (对话框选项目1_传入项目2 == 1) {
        vb::resume([&] {
            const vb::Variant numbered = world_.NumberedItemList();
            vb::String prompt = u"Tavrel软件主目录：\n（" + path + u"）\n\n请选择配置项目：\n\n";
            std::vector<vb::String> lines;
            if (numbered.isArray()) {
                const vb::Array& a = numbered.array();
                for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
                    // Entries are separated by a blank line, with none before the first.
                    if (i > a.lbound()) prompt += u"\n\n";
                    prompt += vb::TextOf(a.get(i));
                }
            }
            const platform::InputBoxResult answer = world_.inputBox(prompt, kWizardTitle, u"1");
            if (answer.cancelled) return;
            // As VB's CInt reads the answer: blanks around, a half to the even neighbour; no
            // number, or one beyond the 16-bit range, raises and runs nothing.
            const int16_t n = vb::CInt(vb::Variant(answer.text));
            // Only 1 to 15 is accepted, and it must still fall within the list. With lbound 0 and
            // 12 entries, 12 maps to index 11 and 13 is refused.
            if (!numbered.isArray() || n < 1 || n > 15) return;
            const vb::Array& a = numbered.array();
            if (a.lbound() + n - 1 > a.ubound()) return;
            texts.push_back(a.get(a.lbound() + n - 1));
        });
    } else if (!item.empty()) {
        texts.push_back(vb::Variant(item));
    } else {
        vb::resume([&] {
            const vb::Variant rows = world_.form_listbox选择项(List1, 1, 0);
            if (!rows.isArray()) return;
            const vb::Array& r = rows.array();
            // Element 3 decides. Zero takes the list box's current entry, or an empty text when
            // ListIndex is negative. Otherwise element 4 holds one chosen entry or an array of
            // them.
            if (vb::CLng(r.get(3)) == 0) {
                const int32_t current = vb::CLng(vb::callByName(List1, u"ListIndex", vb::CallKind::Get, {}));
                vb::String text;
                if (current >= 0)
                    text = vb::TextOf(vb::callByName(List1, u"List", vb::CallKind::Get, {vb::Variant(current)}));
                // An empty text is still passed on. The executor then resolves the folder and
                // rebuilds the catalogue, but matches no rung.
                texts.push_back(vb::Variant(text));
            } else {
                const vb::Variant selected = r.get(4);
                if (selected.isArray()) {
                    const vb::Array& s = selected.array();
                    for (int32_t i = s.lbound(); i <= s.ubound(); ++i) texts.push_back(s.get(i));
                } else {
                    texts.push_back(selected);
                }
            }
        });
    }

    // qmPath is shared by the loop, so a path the executor normalises and writes back is what
    // later items receive.
    vb::Variant qmPath{path};
    for (vb::Variant& text : texts) set_Tavrel软件安装向导_2(text, qmPath);
    return {};
}

// ---- The executor ----

vb::Variant MyClassWizard::set_Tavrel软件安装向导_2(vb::Variant& itemName, vb::Variant& qmPath) {
    const vb::String item = vb::TextOf(itemName);
    const bool needsFolder = !vb::valueOr([&] { return world_.is_qm项目不涉文件路径(item); }, false);

    vb::String mainPath;
    if (needsFolder) {
        const vb::String given = vb::TextOf(qmPath);
        if (given.empty()) {
            vb::resume([&] { mainPath = world_.get_常用App安装路径(4, 1, 1, 1, true, false); });
        } else {
            mainPath = given;
            vb::resume([&] { world_.get_path尾_斜杠处理(mainPath, 1); });
            // Only a string or an empty variant is overwritten. An empty given path resolves
            // mainPath without writing it back.
            if (qmPath.isString() || qmPath.isEmpty()) qmPath = vb::Variant(mainPath);
        }
    }
    // The catalogue is rebuilt for every item, including those that need no folder.
    vb::resume([&] { world_.rebuildCatalogue(); });
    if (needsFolder) {
        // The item runs whatever the check finds: the item's own steps deal with a folder
        // that is still missing.
        vb::String checked = mainPath;
        // A copy is passed, so whatever the check does to its argument leaves mainPath as the item
        // receives it.
        vb::resume([&] { world_.set_Tavrel软件主目录判断(checked, 1); });
    }

    // The ladder: the first name found decides; the order matters where names share text.
    struct Rung {
        vb::StringView name;
        // Each entry sets exactly one of plain and withPath; the call below tests plain first.
        void (MyClassWizard::*plain)();
        void (MyClassWizard::*withPath)(const vb::String&);
    };
    static const Rung kLadder[] = {
        {u"完整安装运行环境", nullptr, &MyClassWizard::完整安装运行环境},
        {u"安装mysql-connector", &MyClassWizard::安装mysql_connector, nullptr},
        {u"安装Visual_C++_2015", &MyClassWizard::安装Visual_C_2015, nullptr},
        {u"安装SeleniumBasic", &MyClassWizard::安装SeleniumBasic, nullptr},
        {u"安装wps15374版", nullptr, &MyClassWizard::安装wps15374版},
        {u"安装wps宏插件", nullptr, &MyClassWizard::安装wps宏插件},
        {u"限制wps自动升级", &MyClassWizard::限制wps自动升级, nullptr},
        {u"安装chrome浏览器", nullptr, &MyClassWizard::安装chrome浏览器},
        {u"更新驱动chromedriver", &MyClassWizard::更新驱动chromedriver, nullptr},
        {u"设置chrome浏览器启动参数", &MyClassWizard::设置chrome浏览器启动参数, nullptr},
        {u"限制chrome浏览器自动升级", &MyClassWizard::限制chrome浏览器自动升级, nullptr},
        {u"卸载chrome浏览器", &MyClassWizard::卸载chrome浏览器, nullptr},
        {u"强行中止chrome接管", &MyClassWizard::强行中止chrome接管, nullptr},
        {u"更新dll文件", nullptr, &MyClassWizard::更新dll文件},
        {u"注册dll文件", &MyClassWizard::注册dll文件, nullptr},
        {u"初始化浏览器", &MyClassWizard::初始化浏览器, nullptr},
        {u"验证检测", &MyClassWizard::验证检测, nullptr},
        {u"取消wps沙箱保护", &MyClassWizard::取消wps沙箱保护, nullptr},
        {u"查看使用须知", &MyClassWizard::查看使用须知, nullptr},
        {u"zolv文件夹更新", nullptr, &MyClassWizard::zolv文件夹更新},
    };
    for (const Rung& rung : kLadder) {
        // Matching is by containment, so extra text around a name still matches.
        if (item.find(rung.name) == vb::String::npos) continue;
        // A step's failure is the item's own business; nothing reaches the caller.
        vb::resume([&] {
            if (rung.plain)
                (this->*rung.plain)();
            else
                (this->*rung.withPath)(mainPath);
        });
        // Only the first matching rung runs, even when a text contains several names.
        break;
    }
    return {};
}

// ---- The common steps ----

bool MyClassWizard::Q(vb::StringView text) {
    // A failing dialog counts as 0, which is not vbYes. An error therefore reads as No, and the
    // caller stops.
    return vb::valueOr([&] { return world_.messageBox(text, platform::vbYesNo, kWizardTitle); }, int32_t(0)) ==
           platform::vbYes;
}

void MyClassWizard::L(vb::StringView pattern, int32_t item) {
    vb::Variant found;
    vb::resume([&] {
        const vb::String folder = world_.GetMainFolderPath(2, 1, false);
        // When the search fails, found stays empty and the item is fetched.
        found = world_.GetNewestFile(folder, pattern, 1, 3, true, 5);
    });
    if (!anyFound(found)) fetch(item);
}

bool MyClassWizard::anyFound(const vb::Variant& found) {
    // Both result shapes are accepted: a non-empty array, or a non-empty text for a single file.
    if (found.isArray()) return !found.array().empty();
    return !vb::TextOf(found).empty();
}

void MyClassWizard::fetch(int32_t item) {
    vb::resume([&] { world_.get_下载Tavrel常用文件(vb::Variant(item), 1, 2, 1, 0, u"tavrel", u"", 2); });
}

void MyClassWizard::E(vb::StringView name) {
    vb::resume([&] { world_.set_按进程名结束进程(name, 1, 1, 1); });
}

bool MyClassWizard::I(int16_t package) {
    // A failure gives false. Only the full installation reads the result, to list what failed.
    return vb::valueOr([&] { return world_.appSetup(u"", 1, package, true); }, false);
}

bool MyClassWizard::installed(vb::StringView name) {
    // A failing registry query counts as not installed, so the package is offered again.
    return vb::valueOr(
        [&] { return vb::CBool(world_.GetInstalledAppsFromRegistry(name, 2, 1, u"", 2, 0)); }, false);
}

bool MyClassWizard::running(int32_t code) {
    // The codes used are 1 for Chrome, 2 for Excel and 3 for WPS, as the full installation's
    // labels show.
    return vb::valueOr([&] { return vb::CBool(world_.ProcessInfo(u"", 1, 1, code)); }, false);
}

int16_t MyClassWizard::chromeMajor() {
    return vb::valueOr(
        [&] {
            const vb::Variant version = world_.get_chrome版本号_cd(3);
            // No array, too short an array, or a non-number at element 2 all yield 0, which
            // callers read as no Chrome.
            return vb::CInt(version.array().get(2));
        },
        int16_t(0));
}

// ---- The single packages, the help pages, the check and the notes ----

void MyClassWizard::安装mysql_connector() {
    // Visual C++ 2015 is installed first only when the inventory lacks it, with a pause before the
    // connector.
    if (!installed(u"Visual C++ 2015")) {
        L(u"Visual_C", kVisualCItem);
        I(kVisualCPackage);
        world_.pause(300);
    }
    L(u"mysql-connector", kMysqlItem);
    I(kMysqlPackage);
}

void MyClassWizard::安装Visual_C_2015() {
    L(u"Visual_C", kVisualCItem);
    I(kVisualCPackage);
}

void MyClassWizard::安装SeleniumBasic() {
    // The package is looked for, and possibly fetched, before the question, so a download can
    // happen even when the user then declines.
    L(u"selenium", kSeleniumItem);
    if (!Q(u"将关闭所有Excel（或WPS）工作簿！\nSeleniumBasic安装完成后，需更新驱动文件 “chromedriver.exe” ！\n是否继续？"))
        return;
    E(u"wps.exe");
    E(u"EXCEL.exe");
    I(kSeleniumPackage);
    // After the install the driver is ended, then the driver package is ensured and installed, as
    // the prompt announces.
    E(u"chromedriver.exe");
    L(u"chromedriver", kDriverItem);
    I(kDriverPackage);
}

void MyClassWizard::安装wps15374版(const vb::String& mainPath) {
    // No L call comes first, so nothing is fetched for package 7.
    if (!Q(u"将关闭所有WPS工作簿，并安装路径 “" + mainPath + u"program\\” 下的15374版本WPS！\n是否继续？")) return;
    E(u"wps.exe");
    I(kWps15374Package);
}

void MyClassWizard::安装wps宏插件(const vb::String& mainPath) {
    // As for SeleniumBasic, the fetch happens before the question.
    L(u"wps2019vba", kWpsMacroItem);
    if (!Q(u"将关闭所有WPS工作簿，并安装路径 “" + mainPath + u"program\\” 下的宏插件！\n是否继续？")) return;
    E(u"wps.exe");
    I(kWpsMacroPackage);
}

void MyClassWizard::限制wps自动升级() { openHelpArticle(u"54"); }
void MyClassWizard::取消wps沙箱保护() { openHelpArticle(u"52"); }

void MyClassWizard::openHelpArticle(vb::StringView id) {
    // For example, id 54 gives the maker site's address followed by /article.php?id=54.
    vb::resume([&] { world_.openURL(settings::makerSiteAddress() + u"/article.php?id=" + vb::String(id), 1); });
}

void MyClassWizard::验证检测() {
    vb::resume([&] { world_.set_验证检测按钮功能(); });
}

void MyClassWizard::查看使用须知() {
    // A failing lookup gives an empty text, and the box is still shown.
    const vb::String notes = vb::valueOr([&] { return world_.ConfigItemHelp(u"查看使用须知tag"); }, vb::String());
    world_.messageBox(notes, platform::vbOKOnly, u"Tavrel小助理（qmHelper）");
}

// ---- The program's instance ----

MyClassWizard& myClassWizard() {
    // Built on first use from productionSetupWorld and kept for the program's life.
    static MyClassWizard wizard(productionSetupWorld());
    return wizard;
}

void bindSetupWizard() {
    WizardBinding& binding = wizardBinding();
    // Both slots call through myClassWizard, so the instance is built at the first wizard call,
    // not at binding, and the methods' results are dropped.
    binding.set_Tavrel软件安装向导 = [](vb::Variant& itemName, int16_t mode, const vb::Variant& list) {
        myClassWizard().set_Tavrel软件安装向导(itemName, mode, list);
    };
    binding.set_Tavrel软件安装向导_2 = [](vb::Variant& itemName, vb::Variant& qmPath) {
        myClassWizard().set_Tavrel软件安装向导_2(itemName, qmPath);
    };
}

}  // namespace qm
