#include "lib/webdriver/testing/browser_world.h"

#include <atomic>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/loopback.h"
#include "platform/paths.h"
#include "runtime/error.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace qm::webdriver::testing {

namespace {

vb::String env(vb::StringView name) { return platform::getEnv(name).value_or(vb::String()); }

// A Linux path as this program names it (under Wine through drive Z:).
vb::String ownName(vb::StringView linuxPath) {
#ifdef _WIN32
    vb::String out = u"Z:" + vb::String(linuxPath);
    for (char16_t& c : out)
        if (c == u'/') c = u'\\';
    return out;
#else
    return platform::fromNative(std::filesystem::path(vb::toUtf8(linuxPath)));
#endif
}

int processNumber() {
#ifdef _WIN32
    return ::_getpid();
#else
    return int(::getpid());
#endif
}

}  // namespace

std::string browserMissing() {
    const vb::String driver = env(u"QM_CHROMEDRIVER");
    const vb::String profiles = env(u"QM_BROWSER_PROFILES");
    if (driver.empty() || profiles.empty())
        return "QM_CHROMEDRIVER or QM_BROWSER_PROFILES is not set: run the test through ctest";
    if (!platform::fileExists(ownName(u"/usr/bin/chromedriver")))
        return "chromedriver is missing (Debian package chromium-driver)";
    if (!platform::fileExists(ownName(u"/usr/bin/chromium"))) return "Chromium is missing (Debian package chromium)";
    return {};
}

ProfileFolder::ProfileFolder() {
    static std::atomic<int> counter{0};
    const vb::String root = env(u"QM_BROWSER_PROFILES");
    native_ = root + u"/p" + vb::fromUtf8(std::to_string(processNumber()) + "-" + std::to_string(++counter));
    platform::createFolder(ownName(root));
}

ProfileFolder::~ProfileFolder() {
    if (!native_.empty()) platform::deleteFolder(ownName(native_));
}

std::vector<vb::String> testBrowserSwitches(const ProfileFolder& profile, std::vector<vb::String> extra) {
    std::vector<vb::String> s = {u"--headless=new",
                                 u"--no-sandbox",
                                 u"--disable-gpu",
                                 u"--disable-popup-blocking",
                                 u"--no-first-run",
                                 u"--no-default-browser-check",
                                 u"--disable-background-networking",
                                 u"--disable-component-update",
                                 u"--disable-sync",
                                 u"--user-data-dir=" + profile.forBrowser()};
    for (vb::String& e : extra) s.push_back(std::move(e));
    return s;
}

std::shared_ptr<DriverOptions> testDriverOptions(uint32_t attachWaitMs) {
    struct Owned : DriverOptions {
        ProfileFolder profile;
    };
    auto o = std::make_shared<Owned>();
    o->chromedriverPath = [] { return env(u"QM_CHROMEDRIVER"); };
    o->browserSwitches = testBrowserSwitches(o->profile);
    o->attachWaitMs = attachWaitMs;
    return o;
}

vb::Variant newTestDriver(uint32_t attachWaitMs) { return vb::Variant(newChromeDriver(testDriverOptions(attachWaitMs))); }

vb::Variant call(const vb::Variant& target, vb::StringView member, std::initializer_list<vb::Variant> args) {
    return vb::callByName(target, member, vb::CallKind::Method, args);
}

HostBrowser::HostBrowser() {
    if (std::string missing = browserMissing(); !missing.empty()) {
        failure_ = missing;
        return;
    }
    const std::optional<uint16_t> port = platform::pickFreeLoopbackPort();
    if (!port) {
        failure_ = "no free port";
        return;
    }
    auto options = std::make_shared<DriverOptions>();
    options->chromedriverPath = [] { return env(u"QM_CHROMEDRIVER"); };
    options->browserSwitches =
        testBrowserSwitches(profile_, {u"--remote-debugging-port=" + vb::fromUtf8(std::to_string(*port))});
    driver_ = vb::Variant(newChromeDriver(options));
    try {
        call(driver_, u"Start", {vb::Variant(u"chrome")});
        port_ = *port;
    } catch (const vb::Error& e) {
        failure_ = "the host browser did not start: " + vb::toUtf8(e.description());
    }
}

HostBrowser::~HostBrowser() { driver_ = vb::Variant(); }

vb::String HostBrowser::address() const { return u"127.0.0.1:" + vb::fromUtf8(std::to_string(port_)); }

}  // namespace qm::webdriver::testing
