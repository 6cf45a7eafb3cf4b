// The browser test world: real chromedriver and headless Chromium for the tests of the driver
// and of the browser code above it, on both targets (Chromium and chromedriver are native
// programs; under Wine the driver starts chromedriver through tools/test-chromedriver.sh).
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
    HostBrowser();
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

}  // namespace qm::webdriver::testing
