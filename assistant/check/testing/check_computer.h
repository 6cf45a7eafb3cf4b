// A computer for the tests of the environment check and its pre-check: the inventory's
// entries in a registry in memory, the browser's installed files and the driver's file on
// PathWorld's drives, and what the driver answers to --version. Header-only; tests alone
// include it.
#pragma once

#include "lib/environment/testing/path_world.h"
#include "platform/output_capture.h"
#include "platform/registry.h"
#include "runtime/string.h"

namespace qm::testing {

inline constexpr char16_t kCheckUninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr char16_t kCheckChromeFolder[] = u"C:\\Program Files\\Google\\Chrome\\Application\\";
inline constexpr char16_t kCheckSeleniumFolder[] = u"C:\\Program Files\\SeleniumBasic\\";
inline constexpr char16_t kCheckDriver[] = u"C:\\Program Files\\SeleniumBasic\\chromedriver.exe";
inline constexpr char16_t kCheckConnectorInstaller[] =
    u"C:\\Program Files\\MySQL\\Connector ODBC 8.0\\myodbc-installer.exe";

// What the computer has: each program by its inventory name, and the two versions.
struct CheckComputer {
    bool chrome = true, selenium = true, connector = true, plugin = true, wps = true;
    const char16_t* chromeVersion = u"139.0.7258.66";  // nullptr: its files tell nothing
    const char16_t* driverVersion = u"139.0.7258.66";  // nullptr: no driver file
    bool connectorInstaller = false;                    // the connector's installer file
};

// An uninstall entry of the current user, installed at `location` (made on the drives).
inline void addCheckEntry(platform::MemoryRegistry& registry, PathWorld& world, const vb::String& key,
                          const vb::String& name, const vb::String& version, const vb::String& location) {
    const vb::String path = kCheckUninstallKey + key;
    registry.setText(platform::RegistryRoot::CurrentUser, path, u"DisplayName", name);
    if (!version.empty()) registry.setText(platform::RegistryRoot::CurrentUser, path, u"DisplayVersion", version);
    registry.setText(platform::RegistryRoot::CurrentUser, path, u"InstallLocation", location);
    world.folder(location);
}

// Puts `c` on the computer.
inline void installCheckComputer(const CheckComputer& c, platform::MemoryRegistry& registry, PathWorld& world,
                                 platform::RecordingOutputCapture& capture) {
    world.folder(kCheckChromeFolder);
    world.folder(kCheckSeleniumFolder);
    if (c.chrome) addCheckEntry(registry, world, u"chrome", u"Google Chrome", u"139.0.7258.66", kCheckChromeFolder);
    if (c.selenium) addCheckEntry(registry, world, u"selenium", u"SeleniumBasic", u"2.0.9.0", kCheckSeleniumFolder);
    if (c.connector) addCheckEntry(registry, world, u"connector", u"MySQL Connector/ODBC 8.0", u"", kCheckChromeFolder);
    if (c.plugin)
        addCheckEntry(registry, world, u"plugin", u"Visual Basic for Application 7.0 (zh-CN)", u"", kCheckChromeFolder);
    if (c.wps) addCheckEntry(registry, world, u"wps", u"WPS Office (12.1.0)", u"", kCheckChromeFolder);
    if (c.chromeVersion) {
        world.file(vb::String(kCheckChromeFolder) + u"chrome.exe", "MZ");
        world.file(vb::String(kCheckChromeFolder) + u"chrome.VisualElementsManifest.xml",
                   "<VisualElements Square150x150Logo='" + vb::toUtf8(c.chromeVersion) + "\\Logo.png'/>");
    }
    if (c.driverVersion) {
        world.file(kCheckDriver, "MZ");
        capture.result.output = "ChromeDriver " + vb::toUtf8(c.driverVersion) + " (x)\r\n";
    }
    if (c.connectorInstaller) world.file(kCheckConnectorInstaller, "MZ");
}

// Takes the files installCheckComputer made away again (the entries go with their registry).
inline void removeCheckComputerFiles() {
    PathWorld::remove(vb::String(kCheckChromeFolder) + u"chrome.exe");
    PathWorld::remove(vb::String(kCheckChromeFolder) + u"chrome.VisualElementsManifest.xml");
    PathWorld::remove(kCheckDriver);
    PathWorld::remove(kCheckConnectorInstaller);
}

}  // namespace qm::testing
