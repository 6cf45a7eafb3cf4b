// The installed-software inventory: what the registry's App Paths, StartMenuInternet and
// Uninstall keys say is installed, read through the registry seam.
#include <array>
#include <atomic>
#include <exception>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/install_path_hook.h"
#include "lib/environment/my_class_environment.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {

using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryView;
using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// Null unless setInstallPathLookup has stored a function. While it is null, lookUpInstallPath
// falls back to the environment's own install-path query. It is read afresh on every call.
std::atomic<InstallPathLookup> installPathLookup{nullptr};

// InstalledItemNo 1 to 6. The WPS macro plug-in registers as "Microsoft Visual Basic for
// Applications 7.1 (x86)" and the like, so its name is matched with or without the "s".
constexpr StringView kItemNames[] = {u"Google chrome",
                                     u"Selenium",
                                     u"mysql connector",
                                     u"visual basic for application 7,visual basic for applications 7",
                                     u"Visual C++ 2015",
                                     u"wps office"};

// Each of these keys is searched under LocalMachine and then CurrentUser. Each subkey's default
// value is taken as the program's location.
constexpr StringView kAppKeys[] = {u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths",
                                   u"SOFTWARE\\Clients\\StartMenuInternet"};

// The root, path and view that openRegistryKey is given for one uninstall list.
struct UninstallKey {
    RegistryRoot root;
    StringView path;
    RegistryView view;
};
// Rows come out in this order unless sorted. In mode 2 a match stops the scan, so keys later in
// the list are never opened.
constexpr UninstallKey kUninstallKeys[] = {
    {RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", RegistryView::Wide64},
    {RegistryRoot::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
     RegistryView::Default},
    {RegistryRoot::CurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", RegistryView::Default},
    {RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData",
     RegistryView::Wide64},
};

// A value as text: REG_SZ only, up to its first NUL; anything else (another type, a missing
// value) is the empty text.
String readText(const RegistryKey& key, StringView name) {
    const auto value = key.value(name);
    return value && value->type == platform::kRegSz ? value->text() : String();
}

// Falls back to b whenever a reads as empty: missing, not REG_SZ, or an empty text. For example,
// an entry with only QuietDisplayName still gets a name.
String firstText(const RegistryKey& key, StringView a, StringView b) {
    String text = readText(key, a);
    return text.empty() ? readText(key, b) : text;
}

// A registry text made a path: variables expanded (whatever their length), command-line
// switches after " /" dropped, quotes removed.
String cleanText(String text) {
    // Whitespace-only text becomes empty, so callers skip the entry. Any other text keeps its
    // surrounding spaces.
    if (vb::Trim(text).empty()) return {};
    if (text.find(u'%') != String::npos) {
        text = platform::expandEnv(text);
        // Anything after a NUL in the expanded text is dropped, so the path ends where the text
        // does.
        if (const size_t nul = text.find(u'\0'); nul != String::npos) text.resize(nul);
    }
    if (const size_t cut = text.find(u" /"); cut != String::npos) text.resize(cut);
    std::erase(text, u'"');
    return text;
}

bool isExistingPath(const String& text) {
    // A text without a backslash (a bare "tool.exe") or one starting with "msiexec" is not looked
    // up on disk at all.
    if (text.empty() || text.starts_with(u"msiexec") || text.find(u'\\') == String::npos) return false;
    return platform::fileExists(text) || platform::folderExists(text);
}

using Row = std::array<Variant, 6>;

// One call's scan: the rows taken and whether a filtered row was found.
class Scan {
public:
    // name and version are held by reference, so the caller's strings must outlive the scan.
    // matchType goes to the matcher unchanged, and stopAtMatch ends the scan at the first filtered
    // row taken.
    Scan(const String& name, const String& version, int16_t matchType, bool stopAtMatch)
        : name_(name), version_(version), matchType_(matchType), stopAtMatch_(stopAtMatch) {}

    // Every key in the order the registry is searched; stops early in mode 2 at a match.
    void run() {
        // Four application scans (two keys, two roots each) run before the four uninstall keys.
        for (const StringView path : kAppKeys)
            for (const RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
                if (!done()) scanAppKey(root, path);
        for (const UninstallKey& k : kUninstallKeys)
            if (!done()) scanUninstallKey(k);
    }

    bool matched() const { return matched_; }
    // Returned by reference so the caller can move cells out rather than copy them.
    std::vector<Row>& rows() { return rows_; }

private:
    // False throughout when stopAtMatch_ is off, so modes other than 2 always visit every key.
    bool done() const { return stopAtMatch_ && matched_; }

    bool passes(const String& value, const String& pattern) const {
        // The matcher gets a local copy, so matchType_ stays as constructed whatever the matcher
        // does with its argument.
        int16_t matchType = matchType_;
        const Variant result =
            kj::IsMatchAnyParam(Variant(value), Variant(pattern), matchType, 3, u",", 2, 1, 0, false);
        // Only the text "True" counts as a pass; any other result, of any type, is a rejection.
        return result.isString() && result.str() == u"True";
    }

    bool versionPasses(const String& version) const {
        // "!" accepts any non-empty version. Application rows, which pass an empty version, are
        // therefore rejected by it.
        return version_ == u"!" ? !version.empty() : passes(version, version_);
    }

    void filterAndAdd(Row&& row, const String& name, const String& version) {
        // With neither filter, every row is taken and matched_ stays false. That is why mode 2
        // with an empty name answers false from the registry alone.
        if (!name_.empty() || !version_.empty()) {
            const bool taken = (name_.empty() || passes(name, name_)) && (version_.empty() || versionPasses(version));
            if (!taken) return;
            matched_ = true;
        }
        rows_.push_back(std::move(row));
    }

    void scanAppKey(RegistryRoot root, StringView path) {
        const RegistryKey key = platform::openRegistryKey(root, path);
        if (!key) return;
        for (const String& subkeyName : key.subkeys()) {
            if (done()) return;
            const RegistryKey subkey = key.open(subkeyName);
            if (!subkey) continue;
            // The default value (empty name) holds the location. A subkey whose default value is
            // missing, not REG_SZ or blank gives no row.
            const String location = cleanText(readText(subkey, u""));
            if (location.empty()) continue;
            const size_t exe = subkeyName.find(u".exe");
            // The name ends at the first ".exe": "chrome.exe" gives "chrome". The search is
            // case-sensitive, so "Big.EXE" stays whole.
            const String name = exe == String::npos ? subkeyName : subkeyName.substr(0, exe);
            Row row;
            row[0] = Variant(name);
            row[2] = Variant(location);
            row[5] = Variant(u"SpecialKeys");
            // Application rows carry no version, so any non-empty version filter other than one
            // the matcher passes on empty text rejects them.
            filterAndAdd(std::move(row), name, String());
        }
    }

    void scanUninstallKey(const UninstallKey& k) {
        const RegistryKey key = platform::openRegistryKey(k.root, k.path, k.view);
        if (!key) return;
        for (const String& subkeyName : key.subkeys()) {
            if (done()) return;
            const RegistryKey subkey = key.open(subkeyName);
            if (!subkey) continue;
            String name = firstText(subkey, u"DisplayName", u"QuietDisplayName");
            // SystemComponent is compared as text, so a DWORD 1 reads as empty and the entry is
            // kept.
            if (name.empty() || readText(subkey, u"SystemComponent") == u"1" ||
                readText(subkey, u"ReleaseType") == u"Security Update")
                continue;
            String uninstall = cleanText(readText(subkey, u"UninstallString"));
            const String rawLocation = readText(subkey, u"InstallLocation");
            // An entry is kept only if its cleaned uninstall command, install location or icon
            // names an existing file or folder.
            if (!isExistingPath(uninstall) && !isExistingPath(cleanText(rawLocation)) &&
                !isExistingPath(cleanText(readText(subkey, u"DisplayIcon"))))
                continue;
            String version = firstText(subkey, u"DisplayVersion", u"Version");
            Row row;
            row[0] = Variant(name);
            row[1] = Variant(version);
            // InstallSource is used only when InstallLocation is absent or empty, not when it
            // merely fails to exist.
            row[2] = Variant(cleanText(rawLocation.empty() ? readText(subkey, u"InstallSource") : rawLocation));
            row[3] = Variant(cleanText(readText(subkey, u"Publisher")));
            // Moved only after isExistingPath has read it above.
            row[4] = Variant(std::move(uninstall));
            row[5] = Variant(u"RegistryKeys");
            filterAndAdd(std::move(row), name, version);
        }
    }

    const String& name_;
    const String& version_;
    const int16_t matchType_;
    const bool stopAtMatch_;
    bool matched_ = false;
    std::vector<Row> rows_;
};

}  // namespace

// Null restores the fallback. Calls in progress keep the function they already loaded.
void setInstallPathLookup(InstallPathLookup lookup) { installPathLookup.store(lookup); }

String lookUpInstallPath(int32_t kind) {
    const InstallPathLookup lookup = installPathLookup.load();
    if (lookup) return lookup(kind);
    // kind is narrowed to int16_t for the environment's query, and its answer is turned into text.
    return vb::TextOf(myClassEnvironment().get_常用App安装路径(int16_t(kind), u"", u"", 1, 1, 1, false, false));
}

Variant MyClassEnvironment::get_获取计算机安装应用_注册表(String& arg, int32_t mode, int16_t sort, const String& arg2,
                                                          int16_t No, int16_t No2) {
    // For No2 1 to 6 the caller's arg is overwritten with the item's name, even when mode is
    // rejected just below. Any other No2 leaves arg as given.
    if (No2 >= 1 && No2 <= 6) arg = String(kItemNames[No2 - 1]);
    if (mode < 1 || mode > 5) return {};

    // Only mode 2 stops early; every other mode needs the full list.
    Scan scan(arg, arg2, No, mode == 2);
    try {
        scan.run();
    } catch (const std::exception&) {
        // A failing step (a pattern the matcher refuses) ends the scan; what was collected
        // so far stands.
    }

    // In mode 2 no table is built and sort is ignored.
    if (mode == 2) {
        if (scan.matched()) return Variant(true);
        // The registry may not name a program that is there all the same (a portable copy, a
        // per-user install without an uninstall entry): the install-path lookup looks for it.
        if (No2 == 1 || No2 == 2 || No2 == 6) return Variant(!lookUpInstallPath(No2).empty());
        return Variant(false);
    }

    std::vector<Row>& rows = scan.rows();
    // No rows gives Empty, so modes 3 to 5 answer Empty too rather than failing on a missing first
    // row.
    if (rows.empty()) return {};
    // Both dimensions are 1-based, as the r+1 and c+1 indexes below require.
    vb::Array table = vb::Array::table(int32_t(rows.size()), 6, 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int32_t c = 0; c < 6; ++c) table.set(int32_t(r) + 1, c + 1, std::move(rows[r][size_t(c)]));
    Variant result(std::move(table));
    if (sort != 0) {
        try {
            myArray().mySort函数(result, Variant(int32_t(1)), 1, 2, 1);
        } catch (const std::exception&) {
            // Unsorted rows are still the answer.
        }
    }
    switch (mode) {
    case 1: return result;
    // Modes 3, 4 and 5 answer from row 1 only: its version, location and uninstall command. When
    // sort is on, row 1 is whichever row sorts first.
    case 3: return result.array().get(1, 2);
    case 4: return result.array().get(1, 3);
    case 5: return result.array().get(1, 5);
    default: return {};
    }
}

// Binds a temporary to a named lvalue, so a call with String() still works; the item name written
// back is discarded with the temporary.
Variant MyClassEnvironment::get_获取计算机安装应用_注册表(String&& arg, int32_t mode, int16_t sort, const String& arg2,
                                                          int16_t No, int16_t No2) {
    return get_获取计算机安装应用_注册表(arg, mode, sort, arg2, No, No2);
}

namespace kj {

// Forwards to the shared environment object; arg is written back exactly as there.
Variant GetInstalledAppsFromRegistry(String& arg, int32_t mode, int16_t sort, const String& arg2, int16_t No,
                                     int16_t No2) {
    return myClassEnvironment().get_获取计算机安装应用_注册表(arg, mode, sort, arg2, No, No2);
}

Variant GetInstalledAppsFromRegistry(String&& arg, int32_t mode, int16_t sort, const String& arg2, int16_t No,
                                     int16_t No2) {
    // Resolves to the lvalue overload, because arg is named inside this body.
    return GetInstalledAppsFromRegistry(arg, mode, sort, arg2, No, No2);
}

}  // namespace kj

}  // namespace qm
