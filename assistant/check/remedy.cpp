/*
 * Chooses the one remedy that the environment check's report ends with, walking its cases in a
 * fixed order: the library object, the MySQL connector, the browser's and driver's versions, then
 * the browser control or the help hint. Writer appends each numbered line to the caller's report
 * through the caller's counter. selectRemedy returns the link and the command that a Yes should
 * use. Two facts are looked up here rather than taken from RemedyFacts: the library file on disk
 * and the connector in the installed-software inventory. The test code No forces single branches
 * only where the order reaches them.
 */
#include "assistant/check/remedy.h"

#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "lib/settings/settings.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// Only its existence is checked, to choose between registering the library and downloading it
// again.
constexpr vb::StringView kLibraryFile = u"C:\\.zolv\\Veldra.dll";
// The MySQL connector's entry of the inventory's item list.
constexpr int16_t kInstalledItemMysqlConnector = 3;

// The remedies; each text follows the line's number.
constexpr vb::StringView kRegisterLibrary = u"、解决方案：dll对象异常，疑为未注册！请至Tavrel小助理执行 “注册dll文件” 操作！";
constexpr vb::StringView kLibraryMissing = u"、解决方案：dll文件缺失！请至Tavrel小助理执行 “更新dll文件” 操作！";
constexpr vb::StringView kConnectorMissing =
    u"、解决方案：mysql-connector未安装！请至Tavrel小助理执行 “安装mysql-connector” 操作！";
constexpr vb::StringView kChromeUpgraded =
    u"、解决方案：chrome浏览器被自动升级！请至Tavrel小助理执行 “安装chrome浏览器” 操作！";
constexpr vb::StringView kChromeMismatch =
    u"、解决方案：chrome浏览器与驱动文件的版本不匹配！"
    u"请至Tavrel小助理执行 “安装chrome浏览器、设置chrome浏览器启动参数” 操作！";
constexpr vb::StringView kDriverMismatch =
    u"、解决方案：驱动文件与chrome浏览器的版本不匹配！请至Tavrel小助理执行 “更新驱动chromedriver” 操作！";
constexpr vb::StringView kWpsSandbox =
    u"、解决方案：浏览器控制异常，疑为WPS沙箱模式影响！请至WPS “设置 - 工作环境 - 沙箱保护” 取消勾选后重启WPS！";
constexpr vb::StringView kStartParameters =
    u"、解决方案：浏览器控制异常，疑为启动参数未设置！请至Tavrel小助理执行 “设置chrome浏览器启动参数” "
    u"操作，无效则重启电脑再试！";

// The commands, run inside the assistant; the first shows the window afterwards, the
// others end the assistant.
constexpr vb::StringView kRegisterCommand = u"{true_||_:_,_true} 执行操作:注册dll文件";
constexpr vb::StringView kUpdateLibraryCommand = u"{false_||_:_,_true} 执行操作:更新dll文件";
constexpr vb::StringView kInstallChromeCommand =
    u"{false_||_:_,_true} 执行操作:安装chrome浏览器,设置chrome浏览器启动参数";
constexpr vb::StringView kUpdateDriverCommand = u"{false_||_:_,_true} 执行操作:更新驱动chromedriver";
constexpr vb::StringView kStartParametersCommand = u"{false_||_:_,_true} 执行操作:设置chrome浏览器启动参数";

// The WPS build whose sandbox does not stop the browser control.
constexpr vb::StringView kWpsBuildWithoutSandbox = u"15374";

class Writer {
public:
    Writer(vb::String& report, int16_t& n) : report_(report), n_(n) {}
    void remedy(vb::StringView text) {
        report_ += u"\n" + number() + vb::String(text);
        ++n_;
    }
    // lineFeeds is 1 after a remedy line and 2 for the closing help prompt, which a blank line
    // sets apart.
    void prompt(vb::StringView text, int lineFeeds) {
        report_ += vb::String(size_t(lineFeeds), u'\n') + number() + vb::String(text);
    }

private:
    vb::String number() const { return vb::CStr(vb::Variant(n_)); }
    vb::String& report_;
    int16_t& n_;
};

// Any failure of the file test counts as no file.
bool libraryFileExists() {
    return vb::valueOr([] { return myFolder().isFile(kLibraryFile); }, false);
}

// Asks the inventory for its connector item; a failing look-up or conversion gives false, so the
// connector counts as missing.
bool connectorInstalled() {
    return vb::valueOr(
        [] {
            vb::String name;
            return vb::CBool(kj::GetInstalledAppsFromRegistry(name, 2, 0, u"", 2, kInstalledItemMysqlConnector));
        },
        false);
}

}  // namespace

Remedy selectRemedy(vb::String& report, int16_t& n, vb::StringView prompt0, vb::StringView prompt1,
                    const RemedyFacts& facts, int16_t No) {
    Remedy out;
    Writer write(report, n);

    // A. The library object.
    if (!facts.libraryObject || No == 3 || No == 4) {
        if ((No == 3 || libraryFileExists()) && No != 4) {
            write.remedy(kRegisterLibrary);
            write.prompt(prompt0, 1);
            out.link = settings::setting(settings::kRegisterHelpLink);
            out.command = vb::String(kRegisterCommand);
        } else {
            write.remedy(kLibraryMissing);
            write.prompt(prompt0, 1);
            out.link = settings::setting(settings::kLibraryDownloadLink);
            out.command = vb::String(kUpdateLibraryCommand);
        }
        return out;
    }

    // B. The database connector.
    if (!connectorInstalled()) {
        write.remedy(kConnectorMissing);
        return out;
    }

    // C. The versions of the browser and its driver, compared as texts, then the browser
    // control or the hint.
    if (facts.chromeVersion > facts.driverVersion || No == 6) {
        write.remedy(kChromeUpgraded);
        write.prompt(prompt0, 1);
        out.command = vb::String(kInstallChromeCommand);
        out.versionRemedy = true;
    } else if (facts.chromeVersion != facts.driverVersion || No == 7 || No == 8) {
        // A driver at 109 or 139 sends the user to reinstall Chrome, and any other driver to
        // update the driver. No 8 picks the driver update even for those two versions.
        if ((facts.driverVersion == u"109" || facts.driverVersion == u"139" || No == 7) && No != 8) {
            write.remedy(kChromeMismatch);
            write.prompt(prompt0, 1);
            out.command = vb::String(kInstallChromeCommand);
        } else {
            write.remedy(kDriverMismatch);
            write.prompt(prompt0, 1);
            out.command = vb::String(kUpdateDriverCommand);
        }
        out.versionRemedy = true;
    }
    // After a version remedy, only codes 9, 10 and 18 reach this block. Its lines then follow the
    // version lines and its link replaces the empty one. The sandbox and hint branches keep the
    // version command; the start-parameter branch replaces it.
    if (!out.versionRemedy || No == 9 || No == 10 || No == 18) {
        if ((!facts.browserControl || No == 9 || No == 10) && No != 18) {
            // Needs an exact upper-case "WPS" and any build but 15374. No 9 takes this branch on
            // any host; No 10 only follows the host test.
            if ((facts.hostKind == u"WPS" && facts.hostVersion != kWpsBuildWithoutSandbox) || No == 9) {
                write.remedy(kWpsSandbox);
                write.prompt(prompt1, 2);
                out.link = settings::setting(settings::kWpsSandboxHelpLink);
            } else {
                // No prompt line is written here, so n ends one past the remedy.
                write.remedy(kStartParameters);
                out.link = settings::setting(settings::kHelpArticlesPage);
                out.command = vb::String(kStartParametersCommand);
            }
        } else {
            // The hint writes a prompt line only, so n does not advance.
            write.prompt(prompt1, 2);
            out.link = settings::setting(settings::kHelpArticlesPage);
        }
    }
    return out;
}

}  // namespace qm
