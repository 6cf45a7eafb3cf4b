/*
 * Test scaffolding for the WebDriver code: it checks that chromedriver and Chromium are installed,
 * makes throwaway profile folders, builds headless browser switches and driver options, and runs a
 * real host browser through its own ChromeDriver. BrowserWorld installs itself as the platform's
 * launcher and process service. Launches of the Chrome path are answered with listed fake
 * browsers, or, when they carry a debugging port, with a started HostBrowser. Launches of the test
 * chromedriver run for real and are remembered by port. snapshot adds these to the list from
 * others_, and end removes them by id and image name.
 */
#include "lib/webdriver/testing/browser_world.h"

#include <atomic>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/loopback.h"
#include "platform/paths.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace qm::webdriver::testing {

namespace {

// An unset variable becomes an empty string, which browserMissing takes as not set.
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

// The process id keeps profile folder names of test processes running side by side apart.
int processNumber() {
#ifdef _WIN32
    return ::_getpid();
#else
    return int(::getpid());
#endif
}

}  // namespace

// Empty when everything is present; otherwise the reason to skip. The environment is checked
// first, then the two programs at fixed Linux paths.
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
    // Atomic, so folders made on several threads of one process still differ; e.g. process 412's
    // second folder is "<root>/p412-2".
    static std::atomic<int> counter{0};
    const vb::String root = env(u"QM_BROWSER_PROFILES");
    // native_ keeps the Linux form; ownName converts it wherever this program touches the folder.
    native_ = root + u"/p" + vb::fromUtf8(std::to_string(processNumber()) + "-" + std::to_string(++counter));
    platform::createFolder(ownName(root));
    // A folder of this name is one a run cut off at its time limit left: Wine hands out the
    // same process numbers again run after run.
    platform::deleteFolder(ownName(native_));
}

vb::String ProfileFolder::forProgram() const { return ownName(native_); }

ProfileFolder::~ProfileFolder() {
    if (!native_.empty()) platform::deleteFolder(ownName(native_));
}

// The fixed headless switches come first and the extra ones follow in their given order.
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
    // The options object owns its profile folder, so the folder lives as long as the options that
    // name it; the shared_ptr made for Owned still runs Owned's destructor through the base
    // pointer.
    struct Owned : DriverOptions {
        ProfileFolder profile;
    };
    auto o = std::make_shared<Owned>();
    // The path is read from the environment on each call.
    o->chromedriverPath = [] { return env(u"QM_CHROMEDRIVER"); };
    o->browserSwitches = testBrowserSwitches(o->profile);
    o->attachWaitMs = attachWaitMs;
    return o;
}

vb::Variant newTestDriver(uint32_t attachWaitMs) { return vb::Variant(newChromeDriver(testDriverOptions(attachWaitMs))); }

vb::Variant call(const vb::Variant& target, vb::StringView member, std::initializer_list<vb::Variant> args) {
    return vb::callByName(target, member, vb::CallKind::Method, args);
}

// On any failure failure_ holds the reason and the constructor returns early; a wanted port of 0
// means a free loopback port is picked.
HostBrowser::HostBrowser(uint16_t wanted, vb::String downloads) {
    if (std::string missing = browserMissing(); !missing.empty()) {
        failure_ = missing;
        return;
    }
    const std::optional<uint16_t> port = wanted != 0 ? std::optional<uint16_t>(wanted) : platform::pickFreeLoopbackPort();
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
        // Download preferences are set only when a folder is named, and before Start.
        if (!downloads.empty()) {
            auto prefs = vb::Dictionary::create();
            prefs->add(vb::Variant(u"download.default_directory"), vb::Variant(std::move(downloads)));
            prefs->add(vb::Variant(u"download.prompt_for_download"), vb::Variant(false));
            call(driver_, u"SetCapability", {vb::Variant(u"prefs"), vb::Variant(prefs)});
        }
        call(driver_, u"Start", {vb::Variant(u"chrome")});
        // port_ is recorded only after Start has returned without raising.
        port_ = *port;
    } catch (const vb::Error& e) {
        failure_ = "the host browser did not start: " + vb::toUtf8(e.description());
    }
}

HostBrowser::~HostBrowser() { driver_ = vb::Variant(); }

vb::String HostBrowser::address() const { return u"127.0.0.1:" + vb::fromUtf8(std::to_string(port_)); }

// ---- the world ----------------------------------------------------------------------------

namespace {

vb::String decimal(uint32_t n) { return vb::fromUtf8(std::to_string(n)); }

// The value of "--remote-debugging-port=<n>" among the arguments, 0 when absent.
uint16_t debuggingPort(const std::vector<vb::String>& arguments) {
    // Each argument may be a whole command line, so it is split first; the last match wins. For
    // example, "--remote-debugging-port=9222" gives 9222.
    static constexpr vb::StringView kSwitch = u"--remote-debugging-port=";
    uint16_t port = 0;
    for (const vb::String& a : arguments)
        for (const vb::String& piece : platform::splitArguments(a))
            if (piece.starts_with(kSwitch)) port = uint16_t(vb::CLng(vb::Variant(piece.substr(kSwitch.size()))));
    return port;
}

}  // namespace

BrowserWorld::BrowserWorld(vb::String chromePath) : chromePath_(std::move(chromePath)) {
    // From here on, every platform launch and process query of the test goes through this world
    // until the destructor undoes both.
    platform::setProcessService(this);
    platform::setLauncher(this);
}

BrowserWorld::~BrowserWorld() {
    platform::setLauncher(nullptr);
    platform::setProcessService(nullptr);
    // The host is dropped after both hooks are removed, so ending its chromedriver does not go
    // through this world.
    host_.reset();
}

bool BrowserWorld::startHost(vb::String downloads) {
    // While set, launch passes the host's own chromedriver to the system launcher without
    // recording it.
    startingHost_ = true;
    host_ = std::make_unique<HostBrowser>(0, std::move(downloads));
    startingHost_ = false;
    if (!host_->started()) {
        failure_ = host_->failure();
        host_.reset();
        return false;
    }
    hostId_ = nextId_++;
    return true;
}

uint16_t BrowserWorld::hostPort() const { return host_ ? host_->port() : 0; }

// The browser is only listed, with a debugging port in its command line; nothing is started on
// that port.
void BrowserWorld::addDeafChrome(uint16_t port) {
    browsers_.push_back({nextId_++, u"\"" + chromePath_ + u"\" --remote-debugging-port=" + decimal(port)});
}

void BrowserWorld::addPlainChrome() { browsers_.push_back({nextId_++, u"\"" + chromePath_ + u"\""}); }

// When others_ gives no list, no list is returned. Otherwise the fake entries are added with
// parent 4, and paths and command lines are filled in only when the fields ask for them.
std::optional<std::vector<platform::ProcessEntry>> BrowserWorld::snapshot(platform::SnapshotFields fields) {
    std::optional<std::vector<platform::ProcessEntry>> list = others_.snapshot(fields);
    if (!list) return list;
    const auto add = [&](uint32_t id, vb::StringView image, vb::StringView path, vb::StringView commandLine) {
        platform::ProcessEntry e;
        e.id = id;
        e.parentId = 4;
        e.imageName = vb::String(image);
        if (fields.fullPaths) e.fullPath = vb::String(path);
        if (fields.commandLines) e.commandLine = vb::String(commandLine);
        list->push_back(std::move(e));
    };
    if (host_)
        add(hostId_, u"chrome.exe", chromePath_,
            u"\"" + chromePath_ + u"\" --remote-debugging-port=" + decimal(host_->port()));
    for (const Browser& b : browsers_) add(b.id, u"chrome.exe", chromePath_, b.commandLine);
    // A chromedriver whose port no longer accepts is dropped here, so one that has shut itself
    // down vanishes from the next list.
    std::erase_if(drivers_, [](const auto& d) { return !platform::loopbackPortAccepts(d.second, 200); });
    for (const auto& [id, port] : drivers_)
        add(id, u"chromedriver.exe", u"C:\\Program Files\\SeleniumBasic\\chromedriver.exe",
            u"chromedriver.exe --port=" + decimal(port));
    return list;
}

platform::EndResult BrowserWorld::end(uint32_t id, vb::StringView imageName) {
    // Matches by id and by a case-insensitive image name. The host is really stopped by destroying
    // it.
    if (host_ && id == hostId_ && vb::equalsIgnoreCase(imageName, u"chrome.exe")) {
        host_.reset();
        ended_.push_back(id);
        return {platform::EndStatus::Ended, 0};
    }
    for (auto it = browsers_.begin(); it != browsers_.end(); ++it)
        if (it->id == id && vb::equalsIgnoreCase(imageName, u"chrome.exe")) {
            browsers_.erase(it);
            ended_.push_back(id);
            return {platform::EndStatus::Ended, 0};
        }
    // The driver stays in drivers_ and leaves the list at a later snapshot, once its port refuses.
    for (const auto& d : drivers_)
        if (d.first == id && vb::equalsIgnoreCase(imageName, u"chromedriver.exe")) {
            ended_.push_back(id);
            return {platform::EndStatus::Ended, 0};  // the driver that started it shuts it down
        }
    return others_.end(id, imageName);
}

platform::LaunchResult BrowserWorld::launch(const platform::LaunchRequest& request) {
    // The host's own chromedriver is the test's machinery, not a process of the world.
    if (startingHost_) return platform::systemLauncher().launch(request);
    // Every launch from here on is kept in launches_ for the test to inspect.
    launches_.push_back(request);
    if (vb::equalsIgnoreCase(request.program, chromePath_)) {
        const uint16_t port = debuggingPort(request.arguments);
        if (port == 0) {
            addPlainChrome();
            return {true, browsers_.back().id, std::nullopt};
        }
        // A further debugging launch while the host runs gets a fresh id and starts nothing.
        if (host_) return {true, nextId_++, std::nullopt};  // Chrome hands the start to the running one
        startingHost_ = true;
        host_ = std::make_unique<HostBrowser>(port);
        startingHost_ = false;
        if (!host_->started()) {
            failure_ = host_->failure();
            host_.reset();
            return {false, 0, std::nullopt};
        }
        hostId_ = nextId_++;
        return {true, hostId_, std::nullopt};
    }
    // Only an exact match with the environment's chromedriver path is launched for real.
    if (request.program == env(u"QM_CHROMEDRIVER")) {
        const platform::LaunchResult r = platform::systemLauncher().launch(request);
        uint16_t port = 0;
        for (const vb::String& a : request.arguments)
            if (a.starts_with(u"--port=")) port = uint16_t(vb::CLng(vb::Variant(a.substr(7))));
        if (r.started && port != 0) drivers_.emplace_back(nextId_++, port);
        return r;
    }
    // Any other program is reported as started with a fresh id, and nothing is run.
    return {true, nextId_++, std::nullopt};
}

}  // namespace qm::webdriver::testing
