// The driver session: creating and attaching `cd`, starting Chrome with the DevTools switch
// when it runs without, and the liveness probes the page code asks first.
#include <cmath>

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/common/my_class_startup.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_text.h"
#include "lib/webdriver/chrome_driver.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dialogs.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// Written into the caller's Url when it is a single digit; from then on that Url asks only for a
// live session, and no tab is matched against it.
constexpr StringView kOnlySession = u"仅cd有效";
// The text AttachChromeDriver returns on success; get_cd有效 compares the second attempt's result
// with this constant, so every other text counts as failure.
constexpr StringView kAttached = u"True";
// Each failure text is printed through kj::dp and also returned; a caller can tell success from
// failure only by comparing with kAttached.
constexpr StringView kNoListeningChrome = u"无带监听参数的chrome进程，未执行cd.start！";
constexpr StringView kVersionsDiffer = u"chrome浏览器与驱动版本号不一致！";
constexpr StringView kAttachFailed = u"执行了监听运作，但未成功！";
// The title of every message box this file shows.
constexpr StringView kBoxTitle = u"Orsanto";
// The user agent of the second start: the text ends in three dots, as the workbooks expect.
constexpr StringView kUserAgentSwitch =
    u"--user-agent=\"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36...\"";

String decimal(uint32_t n) { return vb::fromUtf8(std::to_string(n)); }

// Written without the leading dashes: the same text is searched for in Chrome's command lines and,
// with " --" put in front, is appended to the second start's parameters.
String listeningSwitch() { return u"remote-debugging-port=" + decimal(chromeDebugPort()); }

// A new driver by ProgID into `cd`; a failed creation leaves the old one.
void newDriverIntoCd(StringView progId) {
    // The factory for the ProgID has to exist before createObject can make the driver.
    ensureDriverClasses();
    // Creation errors are swallowed here, so cd is assigned only after createObject has returned a
    // driver.
    vb::resume([&] {
        Variant driver = platform::createObject(progId);
        cd() = std::move(driver);
    });
}

bool processRuns(StringView image) {
    String name(image);
    return myClassEnvironment().判断进程是否存在(name, 0, 1, 0);
}

bool listeningChromeRuns() {
    String proc = u"chrome.exe";
    String arg = listeningSwitch();
    // True when a chrome.exe command line holds the switch for the module's port. A failing query
    // counts as false, so it looks the same as a Chrome without the switch.
    return vb::valueOr([&] { return vb::CBool(myClassEnvironment().get_Process进程启动参数(arg, 1, proc, 2)); }, false);
}

void endAll(StringView image) { myClassEnvironment().set_按进程名结束进程(String(image), 0, 1, 1); }

// Where a driver that starts its own Chrome keeps the profile: the user's Chrome profile.
String userProfileFolder() {
    String appData = systemFolderElement(19);
    // The backslash is added only when missing, so "X:\A" and "X:\A\" both give
    // "X:\A\Local\Google\Chrome\User Data". An empty folder gives the relative
    // "Local\Google\Chrome\User Data".
    if (!appData.empty() && appData.back() != u'\\') appData.push_back(u'\\');
    return appData + u"Local\\Google\\Chrome\\User Data";
}

void showRestartBox() {
    // OK only: the user is told, not asked, and the ending of Chrome follows either way.
    platform::messageBox(u"Chrome浏览器未带指定参数启动，将关闭后自动启动！\n请处理好浏览器未完成工作，然后继续！",
                         platform::vbOKOnly, kBoxTitle);
}

// The port part of a debugger address ("127.0.0.1:9222" gives "9222").
String portOf(StringView address) {
    const size_t colon = address.find(u':');
    // Without a colon the port is empty, and the start parameter then ends at "=" with no number.
    return colon == StringView::npos ? String() : String(address.substr(colon + 1));
}

// Starts Chrome with the DevTools switch on the port of `address`; when the start only
// handed over to a Chrome that runs without the switch, that one is ended (after the box)
// and Chrome is started once more.
void chromeStartStep(StringView address) {
    const String chrome = textOrEmpty(myClassEnvironment().get_常用Tavrel软件路径(2));
    // With no Chrome path configured, nothing is launched; only the driver's profile is set, so a
    // later driver Start opens Chrome on the user's profile.
    if (chrome.empty()) {
        tryDriverCall(cd(), u"SetProfile", {Variant(userProfileFolder())});
        return;
    }
    const String param = chrome.find(u"remote") != String::npos ? String() : u"--remote-debugging-port=" + portOf(address);
    myClassStartup().open_Application(chrome, u"", param, 2);
    // Chrome gets 200 ms to appear before its command line is inspected.
    platform::waitClock().sleep(200);
    // No earlier chromedriver is left running next to the new driver put into cd.
    endAll(u"chromedriver.exe");
    newDriverIntoCd(u"Selenium.ChromeDriver");
    if (listeningChromeRuns()) return;
    showRestartBox();
    endAll(u"chrome.exe");
    // The second start carries both the port of `address` and the module's port; when they agree,
    // as in the tests, the same switch appears twice.
    myClassStartup().open_Application(chrome, u"", param + u" --" + listeningSwitch() + u" " + String(kUserAgentSwitch), 2);
    platform::waitClock().sleep(200);
}

// The first target id of the DevTools list ("" when there is none).
String firstTargetId(const Variant& ids) {
    if (!ids.isArray() || ids.array().size() == 0) return String();
    // The element is read at the array's lower bound, so zero- and one-based arrays both give
    // their first element.
    return textOrEmpty(ids.array().get(ids.array().lbound()));
}

}  // namespace

String chromeDebuggerAddress() { return u"127.0.0.1:" + decimal(chromeDebugPort()); }

void ensureDriverClasses() {
    // Registration runs only while the factory is missing, so repeated calls do not register
    // again.
    if (!platform::hasFactory(u"Selenium.ChromeDriver")) webdriver::registerDriverClasses(webdriver::defaultDriverOptions());
}

String AttachChromeDriver(Variant& cdObj, StringView address) {
    // A new driver replaces cd before any check, so even a failed attach leaves cd fresh and
    // unattached.
    newDriverIntoCd(u"selenium.chromedriver");
    String result;
    if (!listeningChromeRuns()) {
        result = String(kNoListeningChrome);
    } else {
        String browserMajor, driverMajor;
        // A failing read leaves its side empty; the two majors are compared as text.
        vb::resume([&] {
            const Variant versions = myHTMLBrowser().get_chrome版本号_cd(3);
            if (versions.isArray()) browserMajor = textOrEmpty(versions.array().get(2));
            driverMajor = textOrEmpty(myClassBrowser().get_chromedriver版本());
        });
        if (browserMajor != driverMajor) result = String(kVersionsDiffer);
    }
    if (!result.empty()) {
        // On failure nothing is attached; the text is printed and returned.
        kj::dp(Variant(result));
    } else {
        // The debuggerAddress capability makes Start attach to the Chrome already listening at
        // `address` instead of launching one.
        tryDriverCall(cd(), u"SetCapability", {Variant(u"debuggerAddress"), Variant(address)});
        tryDriverCall(cd(), u"Start", {Variant(u"chrome")});
        // Success is judged by the current tab's title: a page with an empty title reports
        // kAttachFailed even though the session exists.
        result = textOrEmpty(tryDriverCall(cd(), u"Title")).empty() ? String(kAttachFailed) : String(kAttached);
    }
    // Only a caller variable that already holds an object is replaced with cd; an empty one stays
    // empty.
    if (holdsObject(cdObj)) cdObj = cd();
    return result;
}

bool MyHTMLBrowser::get_cd有效(String& Url, int16_t No, StringView port, bool bl) {
    // An empty port means the module's own address on 127.0.0.1.
    const String address = port.empty() ? chromeDebuggerAddress() : String(port);
    // Like "#" matches a single digit, so "3" becomes kOnlySession, and the caller sees the change
    // through the reference.
    if (Url.size() == 1 && vb::Like(Url, u"#")) Url = String(kOnlySession);
    // When no chromedriver process runs, a fresh driver is put into cd before anything else.
    if (!processRuns(u"chromedriver.exe")) newDriverIntoCd(u"Selenium.ChromeDriver");

    String u = cdAddress();
    if (u.empty()) {
        // Chrome is started only when none runs. The check is then repeated because the start step
        // may launch nothing.
        if (!processRuns(u"chrome.exe")) chromeStartStep(address);
        if (processRuns(u"chrome.exe")) {
            if (!listeningChromeRuns()) {
                // The user's Chrome runs without the switch: ending it loses unsaved page
                // work, so the user is told before it goes.
                showRestartBox();
                endAll(u"chrome.exe");
                platform::waitClock().sleep(100);
                chromeStartStep(address);
            }
            // The first attach may fail on a stale driver. The retry ends every chromedriver,
            // makes a new driver and attaches once more, and any result but kAttached ends in
            // false.
            Variant none;
            AttachChromeDriver(none, address);
            u = cdAddress();
            if (u.empty()) {
                endAll(u"chromedriver.exe");
                newDriverIntoCd(u"Selenium.ChromeDriver");
                if (AttachChromeDriver(none, address) != kAttached) return false;
                u = cdAddress();
            }
        }
    }
    // With bl set, the call only ensures the session and reports false even when it exists.
    if (u.empty() || bl) return false;

    // When no page is asked for, a hidden current tab is traded for the first DevTools target.
    // True is returned whether or not a switch happened.
    if (Url.empty() || Url == kOnlySession) {
        Variant driver = cd();
        if (!is_cd页面visible(driver)) {
            const String id = firstTargetId(get_json_chrome内存状态信息(u"", 3, 1));
            if (!id.empty()) tryDriverCall(cd(), u"SwitchToWindowByName", {Variant(id)});
        }
        return true;
    }
    // First the current tab's address is matched against Url in mode No; an error counts as no
    // match.
    if (vb::valueOr([&] { return vb::CBool(kj::IsMatchAnyParam(Variant(u), Variant(Url), int16_t(No))); }, false))
        return true;
    // Otherwise the DevTools list is searched for Url. When it has a match, cd switches to that
    // target's id, and true is returned even if the id lookup comes back empty.
    const Variant urls = get_json_chrome内存状态信息(Url, 4, 1);
    if (!firstTargetId(urls).empty()) {
        const String id = firstTargetId(get_json_chrome内存状态信息(Url, 3, 1));
        if (!id.empty()) tryDriverCall(cd(), u"SwitchToWindowByName", {Variant(id)});
        return true;
    }
    return false;
}

bool MyHTMLBrowser::get_cd有效(String&& Url, int16_t No, StringView port, bool bl) {
    // Lets a temporary be passed; the rewrite to kOnlySession then goes nowhere.
    return get_cd有效(Url, No, port, bl);
}

bool MyHTMLBrowser::is_cd存在(StringView process_1) {
    // True only when the process (chrome.exe by default) runs and cd has a session address.
    if (!processRuns(process_1.empty() ? StringView(u"chrome.exe") : process_1)) return false;
    return !cdAddress().empty();
}

bool MyHTMLBrowser::is_cd页面visible(Variant& ocd) {
    // An empty variable is filled with cd, even when cd is Nothing, and the variable keeps it
    // after the call.
    if (!holdsObject(ocd)) ocd = cd();
    // A failed call, or a driver without a session, gives a text other than "visible", hence
    // false.
    return textOrEmpty(tryDriverCall(ocd, u"ExecuteScript", {Variant(u"return document.visibilityState")})) == u"visible";
}

int32_t MyHTMLBrowser::cd_start(int16_t 超时秒数, bool ts, Variant& cdObj) {
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    // A driver is made on the user's profile only when cd holds none; an existing cd keeps its own
    // settings, such as a debuggerAddress.
    if (!holdsObject(cd())) {
        newDriverIntoCd(u"selenium.chromedriver");
        tryDriverCall(cd(), u"SetProfile", {Variant(userProfileFolder())});
    }
    if (!holdsObject(cdObj)) cdObj = cd();
    tryDriverCall(cdObj, u"Start");
    // Whole seconds, halves to even; the tick counts modulo 2^32.
    const int32_t seconds = int32_t(std::nearbyint(double(platform::elapsed(start, clock.tick())) / 1000.0));
    // The limit must be strictly passed: a start of exactly 15 s against 15 keeps the first
    // driver.
    if (seconds > 超时秒数) {
        // With ts the user decides, and any answer but Yes returns without a restart; without ts
        // the restart follows silently.
        if (ts && platform::messageBox(u"程序接管浏览器超时，须检查浏览器控制的相关配置！\n也可先行应急使用浏览器，后续再检查配置！\n是否继续？",
                                       platform::vbYesNo, kBoxTitle) != platform::vbYes)
            return seconds;
        // The restart ends Chrome and makes a driver that launches its own Chrome on the user's
        // profile. The caller's variable then holds that driver, even if it held another.
        endAll(u"chrome.exe");
        clock.sleep(200);
        newDriverIntoCd(u"selenium.chromedriver");
        tryDriverCall(cd(), u"SetProfile", {Variant(userProfileFolder())});
        tryDriverCall(cd(), u"Start");
        clock.sleep(300);
        cdObj = cd();
    }
    // The seconds of the first start are returned, also after a restart.
    return seconds;
}

int32_t MyHTMLBrowser::set_仅监听chrome() {
    newDriverIntoCd(u"selenium.chromedriver");
    // cd now holds this driver, so cd_start sets no profile and its Start attaches to the module's
    // port; the limit is 15 s, with the question shown.
    tryDriverCall(cd(), u"SetCapability", {Variant(u"debuggerAddress"), Variant(chromeDebuggerAddress())});
    Variant none;
    return cd_start(15, true, none);
}

}  // namespace qm
