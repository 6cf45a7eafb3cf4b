// system_info_backend.h on Linux: /etc/os-release, uname, /proc/net/dev and the folders the
// environment names; the installed service stays in system_info.cpp.
#include "platform/system_info.h"

#include <net/if.h>
#include <sys/utsname.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/env.h"
#include "platform/system_info_backend.h"

namespace platform {

namespace {

// A value of /etc/os-release: quotes removed, "\" escapes taken.
std::string osReleaseValue(const std::string& key) {
    // A missing file or key gives "". Example: NAME="A \"B\"" gives A "B"; single-quoted values
    // keep their backslashes, and unquoted ones are returned as they stand.
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // Matching key + "=" at the start keeps "VERSION" from matching "VERSION_ID=...".
        if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            const char quote = v.front();
            std::string out;
            for (size_t i = 1; i + 1 < v.size(); ++i) {
                // The escaped character must come before the closing quote, so a backslash just
                // before that quote is kept as written.
                if (quote == '"' && v[i] == '\\' && i + 2 < v.size()) ++i;
                out += v[i];
            }
            return out;
        }
        return v;
    }
    return {};
}

// The flags file holds hex text with a "0x" prefix, which std::hex accepts; when it cannot be
// read, only the name "lo" counts as loopback.
bool isLoopback(const std::string& name) {
    std::ifstream in("/sys/class/net/" + name + "/flags");
    unsigned long flags = 0;
    if (in >> std::hex >> flags) return (flags & IFF_LOOPBACK) != 0;
    return name == "lo";
}

// An unset variable reads as "".
vb::String env(vb::StringView name) { return envOrEmpty(name); }

}  // namespace

namespace backend {

// Fields not set here keep their defaults. The caption is set only when PRETTY_NAME is non-empty.
// A machine name containing "64", such as x86_64 or aarch64, gives 64-bit; i686 gives 32-bit.
WindowsFacts systemWindowsFacts() {
    WindowsFacts f;
    if (const std::string pretty = osReleaseValue("PRETTY_NAME"); !pretty.empty()) f.caption = vb::fromUtf8(pretty);
    utsname u{};
    if (::uname(&u) == 0) {
        f.version = vb::fromUtf8(u.release);
        f.osArchitecture = std::string(u.machine).find("64") != std::string::npos ? u"64-bit" : u"32-bit";
    }
    return f;
}

// nullopt only when the file cannot be opened; a line whose nine numbers do not all parse is
// skipped.
std::optional<std::vector<AdapterCounters>> systemAdapterCounters() {
    std::ifstream in("/proc/net/dev");
    if (!in) return std::nullopt;
    std::vector<AdapterCounters> list;
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;  // the two header lines
        std::string name = line.substr(0, colon);
        // Interface names are padded with leading blanks before the colon.
        name.erase(0, name.find_first_not_of(' '));
        if (name.empty() || isLoopback(name)) continue;
        std::istringstream fields(line.substr(colon + 1));
        uint64_t v[9] = {};
        // All nine fields are read; a failure sets the stream's state, which the next line tests.
        for (auto& x : v) fields >> x;
        if (!fields) continue;
        // Received bytes come first; sent bytes are the ninth field.
        list.push_back({vb::fromUtf8(name), v[8], v[0]});
    }
    return list;
}

}  // namespace backend

// Empty when SystemRoot is unset.
vb::String windowsFolder() { return env(u"SystemRoot"); }

// With SystemRoot unset this is "\system32".
vb::String systemFolder() { return env(u"SystemRoot") + u"\\system32"; }

// The first non-empty of TMP, TEMP and USERPROFILE, with one trailing backslash added when
// missing: TMP="Z:\tmp" gives "Z:\tmp\".
vb::String tempFolder() {
    for (const char16_t* name : {u"TMP", u"TEMP", u"USERPROFILE"}) {
        vb::String t = env(name);
        if (t.empty()) continue;
        if (t.back() != u'\\') t += u'\\';
        return t;
    }
    // Falls back to the Windows folder; with SystemRoot unset this is just "\".
    return windowsFolder() + u"\\";
}

// Built from environment variables; an unset one leaves only the suffix, such as "\Desktop". An
// unknown csidl gives nullopt.
std::optional<vb::String> shellFolder(int32_t csidl) {
    const vb::String profile = env(u"USERPROFILE");
    const vb::String roaming = env(u"APPDATA");
    const vb::String local = env(u"LOCALAPPDATA");
    const vb::String windows = roaming + u"\\Microsoft\\Windows";
    switch (csidl) {
        case kCsidlDesktop: return profile + u"\\Desktop";
        case kCsidlPrograms: return windows + u"\\Start Menu\\Programs";
        case kCsidlPersonal: return profile + u"\\Documents";
        case kCsidlFavorites: return profile + u"\\Favorites";
        case kCsidlStartup: return windows + u"\\Start Menu\\Programs\\Startup";
        case kCsidlRecent: return windows + u"\\Recent";
        case kCsidlSendTo: return windows + u"\\SendTo";
        case kCsidlStartMenu: return windows + u"\\Start Menu";
        case kCsidlNetHood: return windows + u"\\Network Shortcuts";
        case kCsidlFonts: return windowsFolder() + u"\\Fonts";
        case kCsidlTemplates: return windows + u"\\Templates";
        case kCsidlAppData: return roaming;
        case kCsidlPrintHood: return windows + u"\\Printer Shortcuts";
        case kCsidlLocalAppData: return local;
        case kCsidlInternetCache: return local + u"\\Microsoft\\Windows\\INetCache";
        case kCsidlCookies: return local + u"\\Microsoft\\Windows\\INetCookies";
        case kCsidlHistory: return local + u"\\Microsoft\\Windows\\History";
        case kCsidlCommonAppData: return env(u"ProgramData");
        case kCsidlWindows: return windowsFolder();
        case kCsidlSystem: return systemFolder();
        case kCsidlProgramFiles: return env(u"ProgramFiles");
        case kCsidlProfile: return profile;
        default: return std::nullopt;
    }
}

}  // namespace platform
