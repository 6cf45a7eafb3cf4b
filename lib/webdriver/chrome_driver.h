// Our browser driver: the ChromeDriver, WebElement and By objects that the browser code
// calls late-bound, speaking W3C WebDriver to chromedriver over loopback.
//
// ChromeDriver members (ms; `raise` defaults to true; a time-out of -1 or Missing means the
// member's default):
//   SetCapability(name, value)   "debuggerAddress" (and Chrome's other options) go into
//                                goog:chromeOptions, other names are W3C capabilities
//   SetProfile(folder)           the browser's --user-data-dir (a Windows path)
//   Start([browser])             starts chromedriver on a free port and opens a session:
//                                attached to the browser at "debuggerAddress" (whose port
//                                must accept within the attach wait, else "session not
//                                created" without asking chromedriver), else on a browser
//                                chromedriver launches on the profile
//   Get(url, [timeout], [raise]) loads and polls document.readyState until "complete"
//   Url, Title, Window (.Maximize, .SetSize w h), Windows (.Count)
//   SwitchToWindowByName(name, [timeout], [raise])   a window handle or a window.name
//   SwitchToFrame(id, [timeout], [raise])            an element, a name or id, an index
//   SwitchToParentFrame, SwitchToDefaultContent
//   SwitchToAlert([timeout], [raise])                (.Accept, .Dismiss, .Text, .SendKeys)
//   ExecuteScript(script, [args]), WaitForScript(script, [args], [timeout])
//   Wait(ms)
//   FindElementById/ByCss/ByLinkText/ByPartialLinkText(value, [timeout], [raise])
//   FindElementsById/ByCss(value, [timeout]) → a List (waits only while it is empty)
//   WaitNotElement(by, [timeout])
//   Manage (.Cookies([name]) → a cookie with .Delete, .Name, .Value; all cookies as a List)
//   Quit
// WebElement: Click, SendKeys, Clear, IsSelected, IsDisplayed, Value, Attribute(name), Text,
//   TagName, Id.
// By: ID(id), Css(selector) → a By.
//
// Page loads use the strategy "none": a load never blocks a command, and Get's own time-out
// decides how long to watch it. An alert that is open when a command comes is dismissed and
// the command fails once ("unexpected alert open").
//
// A failure raises an error whose description starts with the W3C error code ("no such
// element: ...", "stale element reference: ...", "timeout: ...").
//
// Releasing the last reference to the driver (its elements hold it too) deletes the session,
// which leaves an attached browser running and closes a launched one, and shuts chromedriver
// down.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace qm::webdriver {

struct DriverOptions {
    // The chromedriver program (a Windows path), asked at each Start.
    std::function<vb::String()> chromedriverPath;
    // Switches for a browser the driver launches, after the profile switch.
    std::vector<vb::String> browserSwitches;
    // How long Start waits for the debugger address's port to accept.
    uint32_t attachWaitMs = 2000;
};

// The error numbers of driver failures: vbObjectError plus the JSON wire protocol's status.
inline constexpr int32_t kDriverErrorBase = int32_t(0x80040000u);

vb::ObjectRef newChromeDriver(std::shared_ptr<const DriverOptions> options);
vb::ObjectRef newBy();

// Registers "Selenium.ChromeDriver" and "Selenium.By" (platform::registerFactory), so that
// CreateObject of either reaches our classes on every system.
void registerDriverClasses(DriverOptions options);
// The program's options: chromedriver.exe in the SeleniumBasic folder.
DriverOptions defaultDriverOptions();

// For tests and the benchmark: the port of a driver's chromedriver (0 before Start and
// after Quit), and its session id ("" when none).
uint16_t driverServicePort(const vb::Object& driver);
vb::String driverSessionId(const vb::Object& driver);

}  // namespace qm::webdriver
