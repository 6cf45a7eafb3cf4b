// The computer the session tests see: the browser test world (real chromedriver and headless
// Chromium, the processes and starts of chrome.exe and chromedriver.exe), a Chrome installed
// at a path with blanks whose files tell the real browser's major version, a SeleniumBasic
// folder whose chromedriver.exe (the test child) says a major version, and the module's
// DevTools port on a free port. `cd` is Nothing before and after. Test support only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/common/library_object.h"
#include "lib/environment/testing/path_world.h"
#include "lib/webdriver/chrome_driver.h"
#include "lib/webdriver/testing/browser_world.h"
#include "platform/com.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/loopback.h"
#include "platform/output_capture.h"
#include "platform/registry.h"
#include "platform/testing/test_child.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm::testing {

// The major version of the test browser (Debian's Chromium), asked once of a browser of its
// own: under Wine a Windows program reads nothing a native program prints. Without a
// version, `failure` says which step failed.
struct TestBrowserVersion {
    std::string major, failure;
};

inline const TestBrowserVersion& testBrowserVersion() {
    static const TestBrowserVersion version = []() -> TestBrowserVersion {
        webdriver::testing::HostBrowser probe;
        if (!probe.started()) return {{}, "the probe browser did not start: " + probe.failure()};
        std::string agent;
        try {
            agent = vb::toUtf8(vb::CStr(
                webdriver::testing::call(probe.driver(), u"ExecuteScript", {vb::Variant(u"return navigator.userAgent")})));
        } catch (const vb::Error& e) {
            return {{}, "the probe browser's user agent could not be read: " + vb::toUtf8(e.description())};
        }
        const size_t at = agent.find("Chrome/");
        if (at == std::string::npos) return {{}, "the probe browser's user agent names no Chrome version: " + agent};
        return {agent.substr(at + 7, agent.find('.', at) - at - 7), {}};
    }();
    return version;
}

inline vb::String decimalText(uint32_t n) { return vb::fromUtf8(std::to_string(n)); }

// chromedriver.exe's answer to --version, given here rather than by a started program: on a
// loaded machine a start can take longer than the version query's limit (seconds under
// Wine), and the session would then find no version to match the browser's. Every other
// capture is the system's.
class DriverVersionCapture final : public platform::OutputCapture {
public:
    explicit DriverVersionCapture(vb::String driverPath) : driverPath_(std::move(driverPath)) {}
    platform::CaptureResult capture(const platform::CaptureRequest& request) override {
        if (!vb::equalsIgnoreCase(request.program, driverPath_) || request.arguments != std::vector<vb::String>{u"--version"})
            return platform::systemOutputCapture().capture(request);
        return {platform::CaptureStatus::Ended, 0, 4242, 0, "ChromeDriver " + major + ".0.1.2 (test)\r\n"};
    }
    std::string major;

private:
    vb::String driverPath_;
};

// The library's object as the assistant sees it: only its class name is asked.
class LibraryObjectDouble final : public vb::Object {
public:
    vb::String typeName() const override { return u"MyDll"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind, vb::Args) override { vb::raiseNoSuchMember(name); }
};

class SessionWorld {
public:
    static constexpr char16_t kChromeFolder[] = u"C:\\Program Files\\Google\\Chrome\\Application\\";
    static constexpr char16_t kDriverFolder[] = u"C:\\Program Files\\SeleniumBasic\\";

    // `installChrome` false: no chrome.exe anywhere to be found.
    explicit SessionWorld(bool installChrome = true) {
        if (!paths.ready()) {
            failure_ = "the drives are not in place";
            return;
        }
        if (std::string missing = webdriver::testing::browserMissing(); !missing.empty()) {
            failure_ = missing;
            return;
        }
        const TestBrowserVersion& version = testBrowserVersion();
        major_ = version.major;
        if (major_.empty()) {
            failure_ = "the test browser's version could not be read: " + version.failure;
            return;
        }
        // A run ended by force leaves what it made in the prefix's C:.
        testing::PathWorld::remove(u"C:\\Program Files\\Google");
        testing::PathWorld::remove(u"C:\\Program Files\\SeleniumBasic");
        if (installChrome) {
            paths.file(chromePath(), "MZ");
            paths.file(vb::String(kChromeFolder) + u"chrome.VisualElementsManifest.xml",
                       "<VisualElements\r\n ShowNameOnSquare150x150Logo='on'\r\n Square150x150Logo='" + major_ +
                           ".0.0.0\\Logo.png'/>");
        }
        driverSays(major_);
        browsers = std::make_unique<webdriver::testing::BrowserWorld>(chromePath());
        auto options = webdriver::testing::testDriverOptions();
        platform::registerFactory(u"Selenium.ChromeDriver", [options] { return webdriver::newChromeDriver(options); });
        platform::registerFactory(u"Veldra.MyDll", [] { return vb::ObjectRef(new LibraryObjectDouble); });
        const auto port = platform::pickFreeLoopbackPort();
        setChromeDebugPortForTests(port.value_or(0));
        platform::resetDialogs();
        platform::setScriptedDialogs(true);  // under Wine a real box would wait for a click
        cd() = vb::Variant::nothing();
    }
    ~SessionWorld() {
        // The session goes first, while the world still answers for its chromedriver.
        cd() = vb::Variant::nothing();
        browsers.reset();
        platform::unregisterFactory(u"Selenium.ChromeDriver");
        platform::unregisterFactory(u"Veldra.MyDll");
        dllObject = vb::Variant();
        setChromeDebugPortForTests(0);
        platform::resetDialogs();
        myClassBrowser().resetDriverVersionForTests();
    }
    SessionWorld(const SessionWorld&) = delete;
    SessionWorld& operator=(const SessionWorld&) = delete;

    // "" when the world is in place.
    const std::string& failure() const { return failure_; }
    const std::string& major() const { return major_; }
    static vb::String chromePath() { return vb::String(kChromeFolder) + u"chrome.exe"; }
    static vb::String driverPath() { return vb::String(kDriverFolder) + u"chromedriver.exe"; }

    // chromedriver.exe in the SeleniumBasic folder answers --version with `major`.
    void driverSays(const std::string& major) {
        myClassBrowser().resetDriverVersionForTests();
        driverVersion_.major = major;
        paths.folder(kDriverFolder);  // made through the world, so that it goes at the end
        platform::deleteFile(vb::String(kDriverFolder) + u"chromedriver.exe");
        const vb::String instructions = u"print ChromeDriver " + vb::fromUtf8(major) + u".0.1.2 (test)";
        if (platform::copyTestChild(kDriverFolder, u"chromedriver.exe", vb::StringView(instructions)).empty())
            failure_ = "the test child could not be copied";
    }

    // Starts the user's listening Chrome on the module's port now; its first tab titled
    // `title`; its downloads saved into `downloads` (a folder as Chromium names it) when given.
    bool startListeningChrome(vb::StringView title = u"宿主页", vb::String downloads = {}) {
        if (!browsers->startHost(std::move(downloads))) return false;
        setChromeDebugPortForTests(browsers->hostPort());
        // Chrome opens its new-tab page, whose own script may set the title after ours: a
        // page of our own keeps the title a test sets.
        webdriver::testing::call(browsers->host()->driver(), u"Get", {vb::Variant(u"about:blank")});
        webdriver::testing::call(browsers->host()->driver(), u"ExecuteScript",
                                 {vb::Variant(u"document.title = arguments[0]"), vb::Variant(title)});
        return true;
    }

    vb::String address() const { return u"127.0.0.1:" + decimalText(chromeDebugPort()); }

    testing::PathWorld paths;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry{registry};
    std::unique_ptr<webdriver::testing::BrowserWorld> browsers;

private:
    std::string failure_, major_;
    DriverVersionCapture driverVersion_{driverPath()};
    platform::ScopedOutputCapture scopedCapture_{driverVersion_};
};

// The session id of the driver in `cd` ("" when it has none).
inline vb::String cdSession() {
    return cd().isObject() && !cd().isNothing() ? webdriver::driverSessionId(*cd().object()) : vb::String();
}

}  // namespace qm::testing
