// What the computer is: the facts about Windows that WMI gives, the byte counters of the
// network adapters, and the Windows, system, temporary and shell folders.
//
// Windows facts. Windows: WMI, Win32_OperatingSystem, its first object, through
//          IWbemLocator in the namespace ROOT\CIMV2, with CoSetProxyBlanket on the proxies
//          and never CoInitializeSecurity (a library loaded into Excel may not call it;
//          the process's owner decides its security). COM is initialised on the calling
//          thread when it is not already (an apartment of its own), and released after.
//          Linux: the caption is PRETTY_NAME of /etc/os-release, the version the kernel's
//          release, the architecture "64-bit" or "32-bit"; the other facts are missing.
// Adapter counters. Windows: GetIfTable2, loopback and filter interfaces left out, named as
//          the performance counters name them (the description with "(", ")", "#", "/"
//          and "\" made "[", "]", "_", "_", "_"). Linux: /proc/net/dev, loopback left out.
// Folders. Windows: GetWindowsDirectoryW, GetSystemDirectoryW, GetTempPathW, and
//          SHGetSpecialFolderLocation with SHGetPathFromIDListW (the wide forms: the ANSI
//          ones lose a user name outside the ANSI code page). Linux: the layout that env.h
//          gives (C:\Windows, C:\Users\<login>\Desktop, \Documents, \AppData\Roaming, ...).
//
// Tests put a FakeSystemInfo in place of the facts and counters.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/string.h"

namespace platform {

// Win32_OperatingSystem's properties as WMI gives them; each missing when it could not be
// read.
struct WindowsFacts {
    std::optional<vb::String> caption;         // Caption: "Microsoft Windows 10 专业版"
    std::optional<vb::String> version;         // Version: "10.0.19045"
    std::optional<vb::String> osArchitecture;  // OSArchitecture: "64 位", "64-bit"
    std::optional<vb::String> name;            // Name: caption|Windows folder|partition
    std::optional<vb::String> countryCode;     // CountryCode: "86"
    std::optional<vb::String> buildNumber;     // BuildNumber: "19045"
    std::optional<bool> primary;               // Primary
    std::optional<uint32_t> productType;       // ProductType: 1 workstation, 2 domain
                                               // controller, 3 server
    std::optional<vb::String> serialNumber;    // SerialNumber
    // Windows: the HRESULT of the step that failed when WMI gave nothing (0 when it did).
    uint32_t error = 0;
    friend bool operator==(const WindowsFacts&, const WindowsFacts&) = default;
};

// The bytes a network adapter has sent and received since it started.
struct AdapterCounters {
    vb::String name;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    friend bool operator==(const AdapterCounters&, const AdapterCounters&) = default;
};

// The facts and counters, through the installed service (the system's unless a test
// installed another).
WindowsFacts windowsFacts();
// Every adapter but loopback, in the system's order; nullopt when they cannot be read.
std::optional<std::vector<AdapterCounters>> adapterCounters();

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual WindowsFacts windowsFacts() = 0;
    virtual std::optional<std::vector<AdapterCounters>> adapterCounters() = 0;
};

// The system's, whatever is installed.
SystemInfo& systemSystemInfo();
// nullptr: the system's again. The caller keeps the service alive while installed.
void setSystemInfo(SystemInfo* info);

// Facts and counters for tests. Each adapterCounters() call answers the next of `samples`
// (the last one again once they run out; nullopt when there are none or `adaptersFail`).
class FakeSystemInfo : public SystemInfo {
public:
    WindowsFacts facts;
    std::vector<std::vector<AdapterCounters>> samples;
    bool adaptersFail = false;
    int factCalls = 0;
    int adapterCalls = 0;

    WindowsFacts windowsFacts() override {
        ++factCalls;
        return facts;
    }
    std::optional<std::vector<AdapterCounters>> adapterCounters() override {
        const size_t i = size_t(adapterCalls++);
        if (adaptersFail || samples.empty()) return std::nullopt;
        return samples[i < samples.size() ? i : samples.size() - 1];
    }
};

class ScopedSystemInfo {
public:
    explicit ScopedSystemInfo(SystemInfo& info) { setSystemInfo(&info); }
    ~ScopedSystemInfo() { setSystemInfo(nullptr); }
    ScopedSystemInfo(const ScopedSystemInfo&) = delete;
    ScopedSystemInfo& operator=(const ScopedSystemInfo&) = delete;
};

// ---- Folders -----------------------------------------------------------------------------

// "C:\Windows" (no final backslash); "" when it cannot be read.
vb::String windowsFolder();
// "C:\Windows\system32" (no final backslash); "" when it cannot be read.
vb::String systemFolder();
// The temporary folder with its final backslash, as GetTempPathW gives it; "" when it
// cannot be read.
vb::String tempFolder();

// The shell's folder numbers (CSIDL_*) that the system asks for.
enum Csidl : int32_t {
    kCsidlDesktop = 0,
    kCsidlPrograms = 2,
    kCsidlPersonal = 5,  // Documents
    kCsidlFavorites = 6,
    kCsidlStartup = 7,
    kCsidlRecent = 8,
    kCsidlSendTo = 9,
    kCsidlStartMenu = 11,
    kCsidlNetHood = 19,
    kCsidlFonts = 20,
    kCsidlTemplates = 21,
    kCsidlAppData = 26,
    kCsidlPrintHood = 27,
    kCsidlLocalAppData = 28,
    kCsidlInternetCache = 32,
    kCsidlCookies = 33,
    kCsidlHistory = 34,
    kCsidlCommonAppData = 35,
    kCsidlWindows = 36,
    kCsidlSystem = 37,
    kCsidlProgramFiles = 38,
    kCsidlProfile = 40,
};

// A shell folder by its number, without a final backslash ("C:\Users\a\Desktop"; Wine
// gives the documents folder with one, which is taken off here);
// nullopt when the shell cannot resolve it (or, on Linux, for a number not in the list
// above). On Windows a folder once resolved is kept for the life of the process.
std::optional<vb::String> shellFolder(int32_t csidl);

}  // namespace platform
