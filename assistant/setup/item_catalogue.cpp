/*
 * Builds the assistant's fixed catalogue and keeps it in one function-local static Catalogue: list
 * rows, the numbered items, the welcome text, the main folder, and three dictionaries of help
 * texts, download entries and locations. get_qmHelper初始参数 does the build. It sets the welcome text
 * and reads the working paths once, keeping them for later builds. It checks the main folder only
 * after the window has finished starting, then refills the lists and adds missing dictionary
 * entries through addOnce, each step inside its own vb::resume call. The accessor functions hand
 * out references to the same static, configItemOfRow parses a built row back to its item name, and
 * resetCatalogueForTests replaces the whole struct.
 */
#include "assistant/setup/item_catalogue.h"

#include <array>
#include <optional>
#include <vector>

#include "assistant/common/shell_object.h"
#include "assistant/common/window_state.h"
#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_class_setup.h"
#include "lib/environment/my_class_environment.h"
#include "lib/settings/settings.h"
#include "platform/dialogs.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

using vb::String;
using vb::StringView;

// Process-wide state shared by every build and every accessor. The four list Variants are
// reassigned on each build, while the three dictionary Variants are created once by dictionaryIn
// and only grow.
struct Catalogue {
    String welcome;
    String mainFolder;
    vb::Variant configRows, numberedItems, locationRows, downloadNames;
    vb::Variant configHelp, locationTable, downloadTable;
    // The working paths (1 to 6) of the run's first build: the tables take their values
    // from them once, so later builds need not look again.
    std::optional<std::array<String, 7>> workPaths;
    // How often the run offered the installation package for a missing main folder: once
    // at most, so that a user without it is not asked at every build.
    int installationOffers = 0;
};

// Constructed on first call; all accessors and builds read and write this one instance until
// resetCatalogueForTests assigns a fresh one.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// Returns the text of v, with an empty String as the value vb::valueOr falls back to.
String textOrEmpty(const vb::Variant& v) {
    return vb::valueOr([&] { return vb::TextOf(v); }, String());
}

// A global that already holds an object is reused as is, so entries from earlier builds stay.
// Anything else, including Nothing or an empty Variant, is replaced by a new binary-compare
// Dictionary. The cast assumes any object found here is a Dictionary.
vb::Dictionary& dictionaryIn(vb::Variant& global) {
    if (!global.isObject() || global.isNothing())
        global = vb::Variant(vb::Dictionary::create(vb::CompareMethod::Binary));
    return static_cast<vb::Dictionary&>(*global.objectPtr());
}

// Entries are written once per run: an entry present keeps the first build's value.
void addOnce(vb::Dictionary& table, const String& key, const String& value) {
    // Checking exists first means add never receives a duplicate key, so repeated builds can call
    // this freely.
    if (!table.exists(vb::Variant(key))) table.add(vb::Variant(key), vb::Variant(value));
}

vb::Variant stringVector(const std::vector<String>& texts) { return vb::Variant(vb::Array::strings(texts)); }

// ---- The texts ----

constexpr StringView kWelcomePieces[] = {
    u"欢迎使用 Tavrel小助理（qmHelper.exe）！<br>Tavrel通关软件的安装、维护平台，为您的通关自动化保驾护航，更简单方便！（双击窗体空白，可缩放）<br>",
    u"  1、执行操作：处理“配置项目”列表框选择项。使用前，进行运行环境初始配置；使用中，对各单项应用进行安装或对参数进行设置；<br>",
    u"  2、下载项目：处理“下载项目”列表框选择项。涉及版本更新的通关软件及相关应用，下载保存到相应的路径下；<br>",
    u"  3、打开位置：处理“常用位置”列表框选择项。打开通关软件涉及到的文件路径，以及相关网址。打开官方网站，可以下载所有通关软件、相关应用，以及查看主要功能的文字、视频帮助信息。 ",
};

// Rows of the configuration-item list: a row stored whole (group 0), or numbered within
// group 2 or 3.
struct ConfigRow {
    // 0 stores text unchanged; 2 and 3 get a " 2." or " 3." prefix plus a running count kept per
    // group. With 4, 5 and 14 rows in groups 0, 2 and 3, the list has 23 rows, and the last
    // becomes " 3.14 安装wps15374版".
    int group;
    StringView text;
};
constexpr ConfigRow kConfigRows[] = {
    {0, u" 1.1 验证检测"},
    {0, u" 1.2 完整安装运行环境(首次安装)"},
    {0, u" --- 主要单项安装设置 --------"},
    {2, u" 安装SeleniumBasic"},
    {2, u" 安装chrome浏览器"},
    {2, u" 安装mysql-connector"},
    {2, u" 安装wps宏插件"},
    {2, u" zolv文件夹更新"},
    {0, u" --- 其他单项安装设置 --------"},
    {3, u" 初始化浏览器(下载pdf文件)"},
    {3, u" 设置chrome浏览器启动参数"},
    {3, u" 限制chrome浏览器自动升级"},
    {3, u" 卸载chrome浏览器"},
    {3, u" 更新驱动chromedriver"},
    {3, u" 安装chrome浏览器109版"},
    {3, u" 更新驱动chromedriver109版"},
    {3, u" 强行中止chrome接管"},
    {3, u" 更新dll文件"},
    {3, u" 注册dll文件"},
    {3, u" 安装Visual_C++_2015"},
    {3, u" 取消wps沙箱保护"},
    {3, u" 限制wps自动升级"},
    {3, u" 安装wps15374版"},
};

// These 15 entries already carry their numbers in the text, so they are copied without any
// counting.
constexpr StringView kNumberedItems[] = {
    u"1 完整安装运行环境（首次安装必须）", u"2 安装mysql-connector", u"3 安装SeleniumBasic", u"4 安装wps15374版",
    u"5 安装wps宏插件", u"6 安装chrome浏览器", u"7 更新驱动chromedriver", u"8 安装chrome浏览器109版",
    u"9 更新驱动chromedriver109版", u"10 设置chrome浏览器启动参数", u"11 限制chrome浏览器自动升级",
    u"12 强行中止chrome接管", u"13 更新dll文件", u"14 注册dll文件", u"15 初始化浏览器（下载pdf文件必须）",
};

// A line feed goes between pieces only once out is non-empty, so empty leading pieces add no
// separator: {"", "a", "b"} gives "a\nb".
String joinedLines(std::initializer_list<StringView> lines) {
    String out;
    for (StringView line : lines) {
        if (!out.empty()) out += u'\n';
        out.append(line);
    }
    return out;
}

// Plain concatenation: each piece carries its own "<br>" or "\n" if it needs one.
String joined(std::initializer_list<StringView> pieces) {
    String out;
    for (StringView piece : pieces) out.append(piece);
    return out;
}

// Every key is the item name followed by "tag". The texts mix two separators: joinedLines entries
// use line feeds, while joined entries use "<br>" markers.
void addConfigHelp(vb::Dictionary& t) {
    const auto add = [&](StringView item, const String& text) { addOnce(t, String(item) + u"tag", text); };
    add(u"查看使用须知",
        joinedLines({u"1、操作系统：使用中文版Win7及以上版本操作系统（64位更佳）。",
                     u"2、Office版本：Office2013及以上中文版32位；WPS则需安装一个VBA插件，个别电脑只能使用15374版本。",
                     u"3、浏览器版本。必须使用特定版本的Chrome浏览器（与操作系统的位数须一致），后续不能进行更新升级，若浏览器有任何升级提示，均选择忽略！尽量设置chrome浏览器为默认浏览器。",
                     u"4、Tavrel小助理（qmHelper）是Tavrel通关软件的维护平台，可以作为常态工具使用，日常管理更方便。",
                     u"5、注意事项：",
                     u"（1）首次使用前须配置运行环境，执行“完整安装运行环境”操作，若安装包不存在，则程序会自动下载后进行安装；",
                     u"（2）运行环境安装过程中，严格按照引导提示进行，若单项应用的安装配置未成功，可后续执行小助理的单项配置操作；",
                     u"（3）使用程序前，必须启用office软件的宏，在开发工具的宏安全性中，将安全级别设置为“中”或“低”；",
                     u"（4）一个通关软件就是一个工作簿，包含相对独立的一套业务功能，对通关软件的更新就是使用新工作簿，通过程序窗体的导入用户数据功能，可转入原软件的相关数据；",
                     u"（5）充分使用 “验证检测” 功能，在Tavrel小助理及通关程序窗体中均可启用，可以检测运行环境的异常并给出解决方案。"}));
    // The key has no "(…)" suffix because configItemOfRow cuts the row " 1.2 完整安装运行环境(首次安装)" at
    // "(", which yields exactly this name. " 3.1 初始化浏览器(下载pdf文件)" matches the key at 216 the same
    // way.
    add(u"完整安装运行环境",
        joined({u"1、Tavrel通关软件首次使用时，程序会自动下载安装包（250M左右）；<br>",
                u"2、下载完成后程序将自动解压，将“Tavrel软件”文件夹放到非C盘的根目录下（D:\\Tavrel软件\\），然后安装！<br>",
                u"3、包含了配置电脑所需的第三方应用程序及Tavrel常用通关软件工作簿。<br>", u"4、win10/11使用", u"139",
                u"版 Chrome for Testing 浏览器（C:\\.zolv\\chrome-win64）；win7固定使用109标准版浏览器（官方最后一个版本）<br>",
                u"* 双击可查看更多帮助信息！"}));
    add(u"安装mysql-connector",
        joined({u"Tavrel通关软件必须使用mysql连接：<br>", u"1、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>",
                u"2、执行安装操作，若安装失败，则先安装 Visual_C++_2015.exe ；<br>", u"3、重新安装 mysql-connector.msi 。"}));
    add(u"安装Visual_C++_2015",
        joined({u"mysql-connector安装的基础：<br>", u"1、执行mysql-connector安装失败，则需先安装 Visual_C++_2015.exe ；<br>",
                u"2、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>",
                u"3、Visual_C++_2015安装完成后，再重新安装 mysql-connector.msi 。"}));
    add(u"安装SeleniumBasic",
        joined({u"Tavrel通关软件控制chrome浏览器的基础应用；<br>", u"1、若“Tavrel软件”主目录下不存在待安装应用文件，程序会先自动下载；<br>",
                u"2、执行安装操作，成功后执行 “更新驱动chromedriver” 同步更新其驱动文件。"}));
    add(u"zolv文件夹更新",
        joined({u"文件夹 “C:\\.zolv” 下为Tavrel通关软件的基础文档；<br>", u"1、若进行了初始环境的完整配置，则此文件夹已存在，非必要不用更新；<br>",
                u"2、未进行初始环境完整配置时，可将Tavrel软件主目录下的 “.zolv”文件夹复制到C盘根目录。"}));
    add(u"安装wps15374版",
        joined({u"1、少数电脑WPS运行通关软件存在问题，只能使用特定版本（15374）；<br>", u"2、安装WPS前，需关闭电脑所有打开的工作簿，会有安装提示；<br>",
                u"3、不需预先卸载电脑系统中的WPS，直接安装即可；<br>", u"4、若安装时不能弹出WPS的安装窗口，请重启电脑后再试。"}));
    add(u"安装wps宏插件",
        joined({u"WPS使用宏程序时，必须预先安装宏插件！<br>", u"1、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>",
                u"2、确认电脑已安装好WPS程序，执行安装操作；<br>", u"3、打开程序工作簿使用，提示是否启用宏时，选择启用。"}));
    add(u"取消wps沙箱保护",
        joinedLines({u"新版WPS使用Tavrel通关软件时，必须先取消沙箱保护！", u"1、在wps首页右上角的“全局设置”图标处，进入“设置”页面；",
                     u"2、在“工作环境”版块，取消“沙箱保护”选项的勾选；", u"3、点击“执行操作”按钮，跳转至官网查看更详细图文帮助。"}));
    add(u"限制wps自动升级",
        joined({u"部分电脑只能使用特定版本的WPS，因此必须限制它的自动升级！<br>",
                u"1、本操作将打开 “WPS Office 综合修复/配置工具” 窗口，在此窗口中开始进行设置；<br>",
                u"2、点击 “高级” 按钮，则打开 “WPS Office 配置工具” 窗口；<br>",
                u"3、点击 “WPS Office 配置工具” 窗口的 “升级设置” 分页，再点击 “有更新时提醒我” 选项；<br>",
                u"4、点击 “确定” 按钮，完成设置。"}));
    add(u"安装chrome浏览器",
        joined({u"Tavrel通关软件必须使用特定版本的浏览器，并搭配相应版本的驱动（chromedriver.exe）！<br>",
                u"1、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>",
                u"2、win7电脑上已装有高于109版本的Chrome浏览器，须先卸载，然后执行安装操作；<br>",
                u"3、win7电脑上安装完成后，执行 “设置chrome浏览器启动参数” 操作，完成浏览器配置；<br>", u"4、win10/11使用", u"139",
                u"版 Chrome for Testing 浏览器（C:\\.zolv\\chrome-win64）；win7固定使用109标准版浏览器（官方最后一个版本）"}));
    add(u"更新驱动chromedriver",
        joined({u"Tavrel通关软件必须使用与特定版本浏览器匹配的驱动，不得随意更新！<br>",
                u"1、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>", u"2、确定相同版本Chrome浏览器已安装；<br>",
                u"3、执行 “更新驱动chromedriver” 操作，完成驱动更新；<br>", u"4、重装 SeleniumBasic 会初始化驱动文件，必须更新配套驱动文件。"}));
    add(u"安装chrome浏览器109版",
        joined({u"win7电脑只能使用不超过109版本的浏览器，并搭配相应版本的驱动（chromedriver.exe）！<br>",
                u"1、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>", u"2、卸载电脑上新版本的Chrome浏览器后，执行安装操作；<br>",
                u"3、安装完成后，执行 “设置chrome浏览器启动参数” 操作，完成浏览器配置。"}));
    add(u"更新驱动chromedriver109版",
        joined({u"必须使用浏览器版本匹配的驱动，不得随意更新！<br>", u"1、若“Tavrel软件” 主目录下不存在待安装应用文件，程序会先自动下载；<br>",
                u"2、确定相同版本Chrome浏览器已安装；<br>", u"3、执行 “更新驱动chromedriver” 操作，完成驱动更新；<br>",
                u"4、重装 SeleniumBasic 会初始化驱动文件，必须更新配套驱动文件。"}));
    add(u"设置chrome浏览器启动参数",
        joined({u"Tavrel通关软件控制浏览器，必须设置浏览器启动参数！<br>", u"1、确保正确版本的Chrome浏览器已安装；<br>",
                u"2、执行 “设置chrome浏览器启动参数” 操作，完成参数设置。"}));
    add(u"限制chrome浏览器自动升级",
        joined({u"Tavrel通关软件必须使用特定版本的浏览器，不能随意升级！<br>", u"1、确保正确版本的Chrome浏览器已安装；<br>",
                u"2、执行 “限制chrome浏览器自动升级” 操作，完成限制设置；<br>", u"3、日常使用中，若浏览器有不同方式的升级提示，均选择忽略！"}));
    add(u"卸载chrome浏览器",
        joined({u"Tavrel通关软件必须使用特定版本的浏览器，不能随意升级！<br>",
                u"1、电脑若已安装最新版本Chrome浏览器，在安装旧版本前必须先行卸载新版本；<br>",
                u"2、弹出卸载确认框后，不用勾选 “同时删除您的浏览数据吗？” 选项，以保留原有用户数据；<br>",
                u"3、卸载完成后，再执行 “安装chrome浏览器” 项进行安装操作 ！"}));
    add(u"强行中止chrome接管",
        joined({u"控制浏览器时，程序卡死情况处理<br>", u"1、接管未配置启动参数的浏览器时，会导致程序处于卡死状态，无法退出；<br>",
                u"2、在 “Tavrel小助理” 中卡死时，打开程序工作簿窗体右键菜单，执行 “强行中止chrome接管” 操作；<br>",
                u"3、在程序工作簿中卡死时，执行操作 “Tavrel小助理” 的“强行中止chrome接管” 项！<br>",
                u"4、解除卡死状态后，需运行 “验证检测” 功能，排除浏览器配置故障，确保程序能正确控制浏览器！"}));
    add(u"更新dll文件",
        joined({u"Tavrel通关软件控制浏览器的基础文件，必须更新至最新版本 !<br>",
                u"1、dll文件（Veldra.dll、Veldra.exp、Veldra.lib）工作在“C:\\.zolv\\”路径下；<br>", u"2、执行 “更新dll文件” 操作，完成文件更新；<br>",
                u"3、若更新失败，可关闭Tavrel小助理及所有程序工作簿后，人工删除三个dll文件，再进行更新；<br>",
                u"4、若未看到“C:\\.zolv”文件夹，修改资源管理器为可以查看隐藏项目。"}));
    add(u"注册dll文件",
        joined({u"Tavrel通关软件控制浏览器的基础文件，必须进行注册 !<br>", u"1、确保dll文件已在“C:\\.zolv\\”路径下，否则先进行更新dll文件操作；<br>",
                u"2、执行 “注册dll文件” 操作，完成文件注册。"}));
    add(u"卸载SeleniumBasic", u"卸载SeleniumBasic应用，重装后必须更新 “chromedriver” 驱动！ ");
    add(u"初始化浏览器",
        joined({u"在使用pdf文件下载等功能时，必须进行浏览器初始化设置！<br>", u"1、确保正确版本的Chrome浏览器已安装，并完成了相关设置；<br>",
                u"2、执行 “初始化浏览器” 操作，程序会自动进行设置。"}));
    add(u"验证检测",
        joined({u"1、Tavrel通关软件运行环境配置完成后，进行初步验证检测！<br>", u"2、完整的验证检测，请打开程序工作簿后，在程序窗体上进行！<br>",
                u"3、本功能可对运行环境进行检测，发现配置问题并给出解决方案，是一项常态化功能。<br>", u"* 双击可查看更多帮助信息！"}));
}

// Fills the download table in two passes. The first maps each name alone to a share-link setting
// value. The second gives each item three keys: name+"name" (file pattern), name+"path" (folder)
// and name+"tag" (help text).
void addDownloadItems(vb::Dictionary& t, const std::array<String, 7>& wp) {
    namespace s = settings;
    const struct {
        StringView name, setting;
    } links[] = {
        {u"运行环境安装包", s::kShareLinkRuntimePackage}, {u"SeleniumBasic应用", s::kShareLinkSeleniumBasic},
        {u"新版chrome浏览器及驱动", s::kShareLinkChromeNew}, {u"88版chrome浏览器及驱动", s::kShareLinkChrome88},
        {u"wps安装包", s::kShareLinkWpsPackage}, {u"wps宏插件", s::kShareLinkWpsMacroPlugin},
        {u"dll文件", s::kShareLinkLibraryFiles}, {u"mysql-connector", s::kShareLinkMysqlConnector},
        {u"Aldemor基础数据表", s::kShareLinkAldemor}, {u"Miravel助手", s::kShareLinkMiravel},
        {u"Penhalo综合处理软件", s::kShareLinkPenhalo}, {u"Ombrisa综合处理软件", s::kShareLinkOmbrisa},
        {u"Tembrow转关软件", s::kShareLinkTembrow}, {u"Vintessa导入软件", s::kShareLinkVintessa},
        {u"Tolvane随附单据操作程序", s::kShareLinkTolvane},
    };
    // The setting is read as addOnce's argument, so it is looked up on every build, even when the
    // key already exists and the new value is dropped.
    for (const auto& link : links) vb::resume([&] { addOnce(t, String(link.name), s::setting(link.setting)); });

    // The main folder comes from the working paths kept at the first build, not from
    // Catalogue::mainFolder, so later changes to the latter do not reach these entries.
    const String& mainFolder = wp[5];
    const String& zolv = wp[4];
    const String saved = u"保存路径：";
    // pattern holds the text stored under the "name" key, such as "SeleniumBasic;exe". sub is
    // appended directly to the main folder, and an empty sub makes the path the main folder
    // itself.
    const struct {
        StringView item, pattern, sub;
        String tag;
    } items[] = {
        {u"运行环境安装包", u"Tavrel软件安装包;zip", u"",
         joined({u"1、Tavrel通关软件首次使用时，下载配置电脑运行环境的安装包；<br>",
                 u"2、下载解压后，尽量将“Tavrel软件”文件夹放到非C盘的根目录下，然后安装！<br>",
                 u"3、包含了配置电脑所需的第三方应用程序及Tavrel常用通关软件工作簿，Win7电脑尽量安装109版本。"})},
        {u"SeleniumBasic应用", u"SeleniumBasic;exe", u"program",
         joined({u"1、Tavrel通关软件控制浏览器的基础应用；<br>",
                 u"2、安装完成后，其安装目录“selenium”下的驱动文件“chromedriver.exe”需要更新，<br>",
                 u"复制与浏览器同版本的驱动文件至目录下，覆盖同名文件即可"})},
        {u"qmHelper", u"qmHelper;exe", u"",
         joined({u"Tavrel通关软件的安装、维护平台，为您的通关自动化保驾护航，更简单方便！<br>",
                 u"  1、执行操作：处理“配置项目”列表项。使用前，进行运行环境初始配置；使用中，对各单项应用进行安装或对参数进行设置；<br>",
                 u"  2、下载文件：处理“下载项目”列表项。下载常用的通关软件及相关应用，保存到Tavrel软件主目录（优先“D:\\Tavrel软件”）下；<br>",
                 u"  3、打开表格：处理“下载项目”列表项。打开常用的通关软件工作簿，工作簿名称中带有8个数字日期的，打开最新日期的版本；<br>",
                 u"  4、打开位置：处理“常用位置”列表项。打开通关软件涉及到的文件路径，以及相关网址。打开官方网站，可以查看下载所有通关软件、相关应用，及主要功能的文字视频帮助信息。<br> ",
                 saved, mainFolder})},
        {u"chrome-win", u"chrome-win;zip", u"program",
         joined({u"1、Tavrel通关软件必须使用", u"139", u"版 Chrome for Testing 浏览器；<br>",
                 u"2、此版本为谷歌官方绿色测试版浏览器，与电脑单独安装的标准版chrome浏览器互不干扰；<br>",
                 u"3、浏览器安装于 “C:\\.zolv\\” 下，安装包内含配套驱动文件（\\qmfile\\chromedriver.exe）；<br>",
                 u"4、win10/11使用", u"139", u"版 Chrome for Testing 浏览器；win7固定使用109标准版浏览器（官方最后一个版本）<br>",
                 saved, mainFolder, u"program"})},
        {u"chrome_installer", u"chrome_installer;exe", u"program",
         joined({u"1、Tavrel通关软件必须使用特定版本的chrome浏览器（chrome_installer.exe）；<br>",
                 u"2、浏览器与驱动文件（chromedriver.exe）必须配套使用，不能随意更新！<br>",
                 u"3、109版本chrome浏览器为支持win7电脑的最后一个版本<br>", saved, mainFolder, u"program"})},
        {u"chromedriver", u"chromedriver;exe", u"program",
         joined({u"1、Tavrel通关软件必须使用特定版本的驱动文件（chromedriver.exe），<br>",
                 u"2、驱动文件与chrome浏览器（chrome_installer.exe）必须配套使用，不能随意更新！<br>",
                 u"3、109版本chrome浏览器为支持win7电脑的最后一个版本<br>", saved, mainFolder, u"program"})},
        {u"wps安装包", u"WPS_Setup_15374;exe", u"program",
         joined({u"1、个别电脑对WPS版本有特别要求，只能使用此特定版本（15374）！<br>", u"2、安装程序时，不需预先卸载旧WPS，直接安装即可。"})},
        {u"wps宏插件", u"wps2019vba;exe", u"program", u"WPS宏插件，使用Excel宏功能则必须安装。要求安装好WPS程序后再安装此插件。"},
        {u"dll文件", u"Veldra;zip", u"program\\.zolv",
         joined({u"1、Tavrel通关软件控制浏览器的基础文件，必须更新至最新版本！<br>",
                 u"2、包括“Veldra.dll”、“Veldra.exp”、“Veldra.lib”三个文件，均在 “C:\\.zolv\\” 路径下。"})},
        {u"mysql-connector", u"mysql;zip", u"program",
         joined({u"1、Tavrel通关软件必须使用mysql连接访问服务器；<br>",
                 u"2、若安装 mysql-connector.msi 失败，则须先安装 Visual_C++_2015.exe ，成功后再安装 mysql-connector.msi ；<br>",
                 u"3、有时可能需要卸载 mysql-connector.msi 后，才能安装 Visual_C++_2015.exe 。"})},
        {u"Aldemor基础数据表", u"Aldemor基础数据表;zip", u"program\\workbooks",
         joined({u"Tavrel常用通关软件必须的基础数据表，也可独立使用。包含：<br>",
                 u"1、通关参数的查询和转换（主要涉及参数的中文名称、数字代码、英文代码等）；<br>", u"2、检验检疫编码查询等功能；<br>", saved,
                 zolv})},
        {u"Miravel助手", u"Miravel助手;zip", u"program\\workbooks",
         joined({u"对报关单详情数据进行综合处理的软件，包含：<br>", u"1、免费的通关相关功能25个大项；<br>", u"2、免费的通用办公自动化功能13个大项；<br>",
                 u"3、导出报关单详情数据的增值功能1项；<br>", u"有的大项功能含有数十小项的子功能，累计近两百项子功能；<br>", saved, mainFolder})},
        {u"Penhalo综合处理软件", u"Penhalo综合处理软件;zip", u"program\\workbooks",
         joined({u"对报关单据及整体数据进行处理的软件，包含：<br>", u"1、建立报关单快速登记本；<br>",
                 u"2、批量下载pdf报关单、放行、审结及查验通知书等，并可自动添加水印；<br>", u"3、建立税费单快速登记本，批量下载税费核对单等功能；<br>",
                 saved, mainFolder})},
        {u"Ombrisa综合处理软件", u"Ombrisa综合处理软件;zip", u"program\\workbooks",
         joined({u"对加工贸易各版块数据进行处理的软件，包含：<br>", u"1、建立核注清单快速登记本；<br>", u"2、批量导出核注清单表头、表体详细数据；<br>",
                 u"3、导出报关单数据转换为核注清单导入模版；<br>", u"4、批量下载核注清单pdf文件等功能；<br>", saved, mainFolder})},
        {u"Tembrow转关软件", u"Tembrow转关软件;zip", u"program\\workbooks",
         joined({u"对单一窗口转关单进行处理的软件，包含：<br>", u"1、自动查询并导出单一窗口报关单详情数据，直接录入到转关单详情页面；<br>",
                 u"2、批量生成转关单导入模版，自动上传到单一窗口；<br>", u"3、批量补录出口物流信息等功能；<br>", saved, mainFolder})},
        {u"Vintessa导入软件", u"Vintessa导入软件;zip", u"program\\workbooks",
         joined({u"把EXCEL商品信息生成标准单一窗口导入模版的软件，包含：<br>", u"1、把EXCEL商品信息生成标准导入模版，直接导入单一窗口；<br>",
                 u"2、把导出报关单数据转换为标准导入模版等功能；<br>", saved, mainFolder})},
        {u"Tolvane随附单据操作程序", u"Tolvane随附单据操作程序;zip", u"program\\workbooks",
         joined({u"包含将报关单随附单据的pdf文件，批量上传至单一窗口相应报关单中等功能；<br>", saved, mainFolder})},
    };
    // With a main folder of "D:\M\", the item "dll文件" gets path "D:\M\program\.zolv". The
    // concatenation adds no separator, so it relies on wp[5] ending in a backslash; an empty wp[5]
    // leaves just "program\.zolv".
    for (const auto& item : items)
        vb::resume([&] {
            const String name(item.item);
            addOnce(t, name + u"name", String(item.pattern));
            addOnce(t, name + u"path", mainFolder + String(item.sub));
            addOnce(t, name + u"tag", item.tag);
        });
    // These three items get only a "tag" entry, with no file pattern or folder.
    vb::resume([&] {
        addOnce(t, u"Ubrenta商品归类软件tag",
                joined({u"1、本查询软件以海关对外公开发布数据为基础，将进出口税则、商品及品目注释等内容集成于一个EXCEL工作薄中；<br>",
                        u"2、配合强大的EXCEL程序功能，到达任意工作表的任一品目或类、章处，不会超过四次鼠标点击，实现快速方便定位；<br>",
                        u"3、通过多种模式的筛选查找，轻松找到我们需要的税则信息，使整个归类相关文档变得透明直观；<br>", saved, zolv}));
        addOnce(t, u"Ivandor法规查询软件tag",
                joined({u"本软件收集了所有的海关法规，通过辅助程序，能够方便地进行多条件筛选查找，无重复法规混淆。<br>",
                        u"当海关发布新法规时，也可以轻松地自行添加补充；<br>", saved, zolv}));
        addOnce(t, u"Nellisk工具箱tag",
                joined({u"本工具箱包含10大程序模块：<br>", u"1、常用工具；2、计算程序；  3、公式录入；4、表名目录；<br>",
                        u"5、簿名目录；6、移动复制表；7、查询数据；8、批注工具；<br>", u"9、提取不重复项；10、窗体空白处右键菜单；<br>", saved, zolv}));
    });
}

// Each place gets name→address when it has an address, plus name+"tag"→help text. The four web
// entries are built from settings::makerSiteAddress, and the local ones from working-path slots 1,
// 3, 5 and 6. Slot 3 serves two entries.
void addLocations(vb::Dictionary& t, const std::array<String, 7>& wp) {
    const String site = settings::makerSiteAddress();
    const String downloads = site + u"/page.php?id=8";
    const String help = site + u"/article_category.php";
    const String environmentHelp = site + u"/article_category.php?id=13";
    const struct {
        StringView name;
        // nullopt marks a place with no stored address: the two system-window entries store only
        // their help text.
        std::optional<String> address;
        String tag;
    } places[] = {
        {u"官方网站", site, u"Orsanto的官方网站（" + site + u"）<br>包括更多软件及高清操作视频下载，更多常用功能的使用帮助等"},
        {u"官网下载中心", downloads, u"官方网站下载中心（" + downloads + u"）<br>可下载通关软件、环境配置应用及主要通关功能操作视频！"},
        {u"官网帮助中心", help, u"官方网站使用帮助（" + help + u"）<br>可查看环境配置、基础操作、通关软件等操作的图文或视频帮助信息！"},
        {u"运行环境帮助", environmentHelp,
         u"运行环境使用帮助（" + environmentHelp + u"）<br>可查看Tavrel软件运行环境相关的图文或视频帮助信息！"},
        {u"wps下载中心", settings::setting(settings::kWpsDownloadPage),
         joined({u"1、到wps官方网站下载最新版本wps软件！<br>", u"2、安装完成后，在wps首页右上角的“全局设置”图标处，进入“设置”页面；", u"\n",
                 u"3、在“工作环境”版块，取消“沙箱保护”选项的勾选。"})},
        {u"Tavrel软件主目录", wp[5],
         joined({u"1、Tavrel通关软件的主目录，运行环境部署、维护需要的应用及文件均在其内，<br>",
                 u"2、此目录尽量设置于D盘根目录（D:\\Tavrel软件\\），若无D盘则设于C盘根目录；<br>",
                 u"3、后续进行运行环境的维护，均是以此路径下的应用文件为基础！"})},
        {u"chrome浏览器安装路径", wp[1], u"chrome浏览器的默认安装路径，不能自行更改实际安装路径！"},
        {u"chrome浏览器下载路径", wp[6], u"chrome浏览器的实际下载路径，本软件的下载文件及通关软件下载的报关单等pdf文件均在此！"},
        {u"SeleniumBasic路径", wp[3],
         joined({u"1、SeleniumBasic 应用的安装路径，此应用是控制浏览器的基础；<br>",
                 u"2、浏览器配套的 chromedriver 驱动文件也在此路径下，可以人工覆盖实现驱动文件更新！"})},
        {u"chromedriver驱动路径", wp[3],
         joined({u"1、与浏览器版本匹配的 chromedriver 驱动文件，是控制浏览器的基础；<br>",
                 u"2、在 SeleniumBasic 应用的安装路径下，可以人工覆盖实现驱动文件更新！"})},
        {u"zolv路径", String(u"C:\\.zolv\\"),
         joined({u"1、Tavrel通关软件的基础数据目录，包含dll文件、Aldemor基础数据表等必备文件；<br>", u"2、此目录只能为：C:\\.zolv\\ ！"})},
        {u"卸载程序面板", std::nullopt,
         joined({u"打开电脑系统的卸载程序窗口，运行环境维护时部分应用必须先卸载后安装，如：<br>",
                 u"1、chrome浏览器不慎升级为最新版本了，必须卸载后再进行安装操作；<br>",
                 u"2、mysql-connector 安装失败，需先安装 “Visual_C++_2015.exe ”，有时需要先卸载后才能安装后者。"})},
        {u"设置默认应用", std::nullopt,
         joined({u"打开电脑系统的默认应用窗口<br>", u"1、运行Tavrel通关软件尽量设置chrome浏览器为默认应用；<br>", u"2、打开设置窗口后，人工完成设置。"})},
    };
    for (const auto& place : places)
        vb::resume([&] {
            if (place.address) addOnce(t, String(place.name), *place.address);
            addOnce(t, String(place.name) + u"tag", place.tag);
        });
}

// Splits at every comma and keeps surrounding spaces, so n commas give n+1 parts. "a, b," gives
// "a", " b", "". Empty text gives one empty part. The download list's 15 commas give its 16 names,
// each after the first starting with a space.
std::vector<String> splitAtComma(StringView text) {
    std::vector<String> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(u',', from)) != StringView::npos; from = at + 1)
        parts.emplace_back(text.substr(from, at - from));
    parts.emplace_back(text.substr(from));
    return parts;
}

// Slot 0 is never filled. Slots 1 to 6 take elements 1 to 6 of the array returned for argument 10.
// If that call returns something other than an array, all seven slots stay empty, and that empty
// result is still kept for the rest of the run.
std::array<String, 7> lookUpWorkPaths() {
    std::array<String, 7> wp;
    vb::resume([&] {
        const vb::Variant all = myClassEnvironment().get_常用Tavrel软件路径(10, false, false);
        if (!all.isArray()) return;
        // Each slot is read in its own vb::resume call, separately from the others.
        for (int32_t i = 1; i <= 6; ++i) vb::resume([&] { wp[size_t(i)] = textOrEmpty(all.array().get(i)); });
    });
    return wp;
}

// The main folder is missing: the recommended one, and the offer of the installation package
// (Yes) or of a minimal folder there (No).
void offerInstallationPackage(Catalogue& c) {
    // This overwrites mainFolder with the recommended folder, so after the offer it may be
    // non-empty even though no main folder exists yet.
    vb::resume([&] { c.mainFolder = textOrEmpty(myClassEnvironment().get_常用Tavrel软件路径(5, true, false)); });
    // Counted before the question: the box and the minimal folder's download handle the
    // window's messages, and an activation meanwhile builds the catalogue again.
    ++c.installationOffers;
    const int32_t answer = platform::messageBox(u"Tavrel软件主目录不存在，缺少基本配置环境！\n"
                                                u"1、点击“否”，放弃建立Tavrel软件主目录，部分功能将受限！\n"
                                                u"2、点击“是”，立即后台下载安装包（约400M大小），请等待一段时间；\n"
                                                u"3、安装包下载完成后，将自动建立Tavrel软件主目录，并进入后续操作流程！",
                                                platform::vbYesNo, u"Orsanto");
    // Only Yes starts the download; any other answer goes to the minimal-folder branch.
    if (answer == platform::vbYes)
        downloadInstallationPackage();
    else if (!c.mainFolder.empty())  // no recommended folder: nothing to make
        makeMinimalMainFolder(c.mainFolder);
}

}  // namespace

// These accessors return references into the shared Catalogue, so callers may change the values.
// The next build then reassigns the lists, but it only adds to the dictionaries.
String& WelcomeText() { return catalogue().welcome; }
String& MainFolderPath() { return catalogue().mainFolder; }
vb::Variant& ConfigItemRows() { return catalogue().configRows; }
vb::Variant& NumberedItemList() { return catalogue().numberedItems; }
vb::Variant& LocationRows() { return catalogue().locationRows; }
vb::Variant& DownloadItemNames() { return catalogue().downloadNames; }
vb::Variant& ConfigItemHelp() { return catalogue().configHelp; }
vb::Variant& LocationTable() { return catalogue().locationTable; }
vb::Variant& DownloadItemTable() { return catalogue().downloadTable; }

String configItemOfRow(StringView row) {
    // " 1.1 验证检测", " 2.3 安装mysql-connector", " 1.2 完整安装运行环境(首次安装)"; separators
    // (" --- …") carry none.
    size_t at = 0;
    while (at < row.size() && row[at] == u' ') ++at;
    // The number is the run of characters between the leading spaces and the next space. A row
    // with no later space, or one that starts straight with that space, has no number.
    const size_t numberEnd = row.find(u' ', at);
    if (numberEnd == StringView::npos || at == numberEnd) return {};
    // Only digits and dots are allowed, so a separator row such as " --- 主要单项安装设置 --------" fails
    // at its first "-" and yields "".
    for (size_t i = at; i < numberEnd; ++i)
        if (!(row[i] == u'.' || (row[i] >= u'0' && row[i] <= u'9'))) return {};
    StringView item = row.substr(numberEnd + 1);
    // Only the ASCII "(" ends the name: " 2.3 安装mysql-connector" yields "安装mysql-connector" whole,
    // and a full-width "（" is kept as part of the text.
    if (const size_t paren = item.find(u'('); paren != StringView::npos) item = item.substr(0, paren);
    return String(item);
}

// Assigning a value-initialized Catalogue also clears workPaths and installationOffers, and drops
// the dictionaries, so the next build recreates them.
void resetCatalogueForTests() { catalogue() = Catalogue{}; }

vb::Variant MyClassSetup::get_qmHelper初始参数() {
    Catalogue& c = catalogue();
    vb::resume([&] { ensureShellObject(); });
    // The pieces hold "<br>" markers; every one becomes a line feed here, so the stored welcome
    // text contains none.
    vb::resume([&] { c.welcome = vb::Replace(joined({kWelcomePieces[0], kWelcomePieces[1], kWelcomePieces[2], kWelcomePieces[3]}), u"<br>", u"\n"); });

    // This is set on the first build only, even when every path came back empty, so later builds
    // never retry the lookup.
    if (!c.workPaths) c.workPaths = lookUpWorkPaths();
    const std::array<String, 7>& wp = *c.workPaths;

    // Only while the window is up: the step may ask, and a question before the window exists
    // would come out of nowhere (and block the command-line road). A folder that exists but
    // is incomplete is left to the environment check, which offers the package itself.
    vb::resume([&] {
        if (!vb::CBool(myClassWindowState().form_is_窗体启动完成())) return;
        // This runs on every build once the window has started, so mainFolder follows the current
        // result of GetMainFolderPath(1, 0, false).
        c.mainFolder = GetMainFolderPath(1, 0, false);
        // Offers at most once per run. The counter is raised inside offerInstallationPackage
        // before the question, so a build re-entered during the box already sees 1.
        if (c.mainFolder.empty() && c.installationOffers == 0) offerInstallationPackage(c);
    });

    vb::resume([&] {
        std::vector<String> rows;
        // Indexed by group number; only slots 2 and 3 are used, so counting restarts at 1 in each
        // group on every build.
        int counters[4] = {0, 0, 0, 0};
        for (const ConfigRow& row : kConfigRows) {
            if (row.group == 0) {
                rows.emplace_back(row.text);
                continue;
            }
            // For the first group-2 row: " " + "2." + "1" + " 安装SeleniumBasic" gives " 2.1
            // 安装SeleniumBasic". The row text's own leading space separates the number from the
            // name, which configItemOfRow relies on.
            rows.push_back(u" " + vb::String(row.group == 2 ? u"2." : u"3.") + vb::CStr(vb::Variant(int32_t(++counters[row.group]))) +
                           String(row.text));
        }
        c.configRows = stringVector(rows);
    });

    vb::resume([&] {
        std::vector<String> items;
        for (StringView item : kNumberedItems) items.emplace_back(item);
        c.numberedItems = stringVector(items);
    });

    // The dictionary is created on the first build; later builds add only help texts whose keys
    // are missing.
    vb::resume([&] { addConfigHelp(dictionaryIn(c.configHelp)); });

    vb::resume([&] {
        // The separator row "---- 以下均为程序工作簿 ----" is kept as an ordinary name among the 16.
        c.downloadNames = stringVector(splitAtComma(
            u" 运行环境安装包, SeleniumBasic应用, 新版chrome浏览器及驱动, 109版chrome浏览器及驱动,"
            u" wps安装包（15374版）, wps宏插件, dll文件, mysql-connector, ---- 以下均为程序工作簿 ----, Aldemor基础数据表,"
            u" Miravel助手, Penhalo综合处理软件, Ombrisa综合处理软件, Tembrow转关软件,"
            u" Vintessa导入软件, Tolvane随附单据操作程序"));
    });
    vb::resume([&] { addDownloadItems(dictionaryIn(c.downloadTable), wp); });

    vb::resume([&] {
        c.locationRows = stringVector(splitAtComma(
            u" 官方网站, 官网下载中心, 官网帮助中心, 运行环境帮助, wps下载中心, --以下均为本地路径--, Tavrel软件主目录, chrome浏览器安装路径,"
            u" chrome浏览器下载路径, SeleniumBasic路径, chromedriver驱动路径, zolv路径, 卸载程序面板, 设置默认应用 "));
    });
    // The location rows and location table are built separately; the location table's keys carry
    // no leading space, while every row after the first does.
    vb::resume([&] { addLocations(dictionaryIn(c.locationTable), wp); });

    // Slots run from 1 to 11. Slots 4, 7, 8 and 9 stay empty, and the welcome text and main folder
    // are not included; callers reach those through the accessors.
    vb::Array result(vb::vbVariant, {vb::Bound{1, 11}});
    result.set(1, c.configRows);
    result.set(2, c.numberedItems);
    // This puts the Variant holding the dictionary object into the result, not a list of its
    // entries.
    result.set(3, c.configHelp);
    result.set(5, c.locationRows);
    result.set(6, c.locationTable);
    result.set(10, c.downloadNames);
    result.set(11, c.downloadTable);
    return vb::Variant(std::move(result));
}

}  // namespace qm
