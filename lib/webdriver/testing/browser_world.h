// The browser test world: real chromedriver and headless Chromium for the tests of the driver
// and of the browser code above it, on both targets (Chromium and chromedriver are native
// programs; the driver starts chromedriver through tools/test-chromedriver.sh, under Wine by way
// of qm_wine_chromedriver.exe).
//
// ctest gives a browser test QM_CHROMEDRIVER (the chromedriver program as this system names
// it) and QM_BROWSER_PROFILES (a folder for profiles, as Chromium names it). A test that finds
// either missing fails, saying so: a browser test never skips.
//
// A HostBrowser plays the user's Chrome: a headless browser that a driver of ours launched
// with --remote-debugging-port on a free port, to which other drivers attach.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/webdriver/chrome_driver.h"
#include "platform/launcher.h"
#include "platform/processes.h"
#include "runtime/object.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::webdriver::testing {

// What is missing for browser tests ("" when nothing): the variables, chromedriver, Chromium.
std::string browserMissing();

// A profile folder of its own for one browser, deleted (with what the browser wrote) when
// the object goes.
class ProfileFolder {
public:
    ProfileFolder();
    ~ProfileFolder();
    ProfileFolder(const ProfileFolder&) = delete;
    ProfileFolder& operator=(const ProfileFolder&) = delete;
    // As Chromium names it (a Linux path).
    const vb::String& forBrowser() const { return native_; }
    // As this program names it (under Wine through drive Z:).
    vb::String forProgram() const;

private:
    vb::String native_;
};

// The switches of a test browser: headless, no sandbox (root), nothing that reaches the
// network, on `profile`; then `extra`.
std::vector<vb::String> testBrowserSwitches(const ProfileFolder& profile, std::vector<vb::String> extra = {});
// Options for a driver under test: the test chromedriver, the test switches on a profile of
// its own (kept alive by the options), the attach wait `attachWaitMs`.
std::shared_ptr<DriverOptions> testDriverOptions(uint32_t attachWaitMs = 2000);

// A new driver on testDriverOptions() (not started).
vb::Variant newTestDriver(uint32_t attachWaitMs = 2000);

// Calls a member of an object with arguments (the tests' shorthand).
vb::Variant call(const vb::Variant& target, vb::StringView member, std::initializer_list<vb::Variant> args = {});

// A browser listening on a DevTools port, started by a driver of ours; it ends with the
// object (the driver deletes its session, which closes the browser).
class HostBrowser {
public:
    // On a free port, or on `port` when given; with `downloads` (a folder as Chromium names
    // it) the browser saves what it downloads there without asking.
    explicit HostBrowser(uint16_t port = 0, vb::String downloads = {});
    ~HostBrowser();
    HostBrowser(const HostBrowser&) = delete;
    HostBrowser& operator=(const HostBrowser&) = delete;

    bool started() const { return port_ != 0; }
    const std::string& failure() const { return failure_; }
    uint16_t port() const { return port_; }
    // "127.0.0.1:<port>", the debugger address.
    vb::String address() const;
    // The driver that launched the browser (attached to its first tab).
    const vb::Variant& driver() const { return driver_; }

private:
    ProfileFolder profile_;
    vb::Variant driver_;
    uint16_t port_ = 0;
    std::string failure_;
};

// The world the browser code sees in a test, installed as the process service and the
// launcher for the object's life:
// - the processes are a ProcessWorld's records (a test adds what it needs) and, while they
//   run, "chrome.exe" for the host browser (its command line with --remote-debugging-port),
//   "chrome.exe" for each browser started without the switch or given as listening with
//   nothing on its port (the up-to-date Google Chrome, whose default profile ignores the
//   switch), and "chromedriver.exe" for each chromedriver a driver started;
// - ending a "chrome.exe" ends that browser (the host: its driver lets it go), ending a
//   "chromedriver.exe" is recorded (a driver shuts its own down);
// - starting `chromePath` starts a host browser when the arguments hold
//   "--remote-debugging-port=<n>" (on n) and otherwise a browser without the switch;
//   starting the test chromedriver starts it; every start is recorded.
// No test ends a real process by name: the world answers for them.
class BrowserWorld : public platform::ProcessService, public platform::Launcher {
public:
    explicit BrowserWorld(vb::String chromePath = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe");
    ~BrowserWorld() override;
    BrowserWorld(const BrowserWorld&) = delete;
    BrowserWorld& operator=(const BrowserWorld&) = delete;

    const vb::String& chromePath() const { return chromePath_; }
    // The records beside the browsers (add a spreadsheet host, an Excel, …).
    platform::ProcessWorld& others() { return others_; }

    // Starts the host browser on a free port now (as the user's Chrome that already runs
    // with the switch), saving downloads into `downloads` when given (see HostBrowser).
    // False, with failure(), when it does not start.
    bool startHost(vb::String downloads = {});
    // A "chrome.exe" with the switch on a port where nothing answers.
    void addDeafChrome(uint16_t port);
    // A "chrome.exe" without the switch.
    void addPlainChrome();

    HostBrowser* host() { return host_.get(); }
    // The host's port, or 0 while none runs.
    uint16_t hostPort() const;
    const std::string& failure() const { return failure_; }
    // Every start asked of the launcher, in order.
    const std::vector<platform::LaunchRequest>& launches() const { return launches_; }
    // The ids ended through the world, in order.
    const std::vector<uint32_t>& endedIds() const { return ended_; }

    std::optional<std::vector<platform::ProcessEntry>> snapshot(platform::SnapshotFields fields) override;
    platform::EndResult end(uint32_t id, vb::StringView imageName) override;
    platform::LaunchResult launch(const platform::LaunchRequest& request) override;

private:
    struct Browser {
        uint32_t id;
        vb::String commandLine;
    };
    vb::String chromePath_;
    platform::ProcessWorld others_;
    std::unique_ptr<HostBrowser> host_;
    uint32_t hostId_ = 0;
    std::vector<Browser> browsers_;                          // without a host behind them
    std::vector<std::pair<uint32_t, uint16_t>> drivers_;    // id, service port
    std::vector<platform::LaunchRequest> launches_;
    std::vector<uint32_t> ended_;
    uint32_t nextId_ = 7001;
    bool startingHost_ = false;
    std::string failure_;
};

}  // namespace qm::webdriver::testing
