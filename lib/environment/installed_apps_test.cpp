// The installed-software inventory over one .reg fixture that both targets read alike (under
// Wine its rows sit among the prefix's own entries: only the "QmInv" rows count), and over
// registries held in memory where a test needs to see the opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/environment/install_path_hook.h"
#include "lib/environment/my_class_environment.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/testing/registry_fixture.h"
#include "platform/testing/test_folder.h"
#include "runtime/array.h"
#include "runtime/text.h"

namespace qm {
namespace {

using platform::RegistryRoot;
using vb::String;
using vb::Variant;

using Rows = std::vector<std::vector<std::string>>;

constexpr char16_t kUninstall[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char16_t kAppPaths[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";

String testdataPath(const char16_t* name) {
    return platform::fromNative(std::filesystem::absolute(platform::toNative(String(u"testdata\\") + name)));
}

// The scratch folder the fixture's paths point into (as %QM_INV_ROOT%), with the files they name.
class InventoryFolder {
public:
    InventoryFolder() {
        platform::setEnv(u"QM_INV_ROOT", folder_.path());
        for (const char16_t* f : {u"Tool", u"Alpha", u"Msi", u"Quiet", u"Wow", u"User"}) folder_.folder(f);
        for (const char16_t* f : {u"Tool\\tool.exe", u"Alpha\\uninst.exe", u"Msi\\msi.ico", u"Quiet\\q.exe",
                                  u"User\\remove.exe"})
            folder_.file(f, "x");
    }
    ~InventoryFolder() { platform::unsetEnv(u"QM_INV_ROOT"); }
    const String& path() const { return folder_.path(); }
    platform::TestFolder& folder() { return folder_; }

private:
    platform::TestFolder folder_;  // natively also the drives root, with its registry folder
};

// A table's rows as texts ("-" for Empty), the scratch folder written "<R>", keeping only
// the rows whose name begins with `mark`.
Rows rowsOf(const Variant& table, const String& root, const String& mark = u"QmInv") {
    Rows rows;
    if (table.isEmpty()) return rows;
    const vb::Array& a = table.array();
    EXPECT_EQ(a.dims(), 2);
    EXPECT_EQ(a.lbound(1), 1);
    EXPECT_EQ(a.lbound(2), 1);
    EXPECT_EQ(a.ubound(2), 6);
    for (int32_t r = a.lbound(1); r <= a.ubound(1); ++r) {
        if (!vb::LCase(a.get(r, 1).str()).starts_with(vb::LCase(mark))) continue;
        std::vector<std::string> row;
        for (int32_t c = 1; c <= 6; ++c) {
            const Variant cell = a.get(r, c);
            row.push_back(cell.isEmpty() ? "-" : vb::toUtf8(vb::Replace(cell.str(), root, u"<R>")));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const Rows& fixtureRows() {
    static const Rows rows = {
        {"QmInvBig.EXE", "-", "C:\\nowhere\\big.exe", "-", "-", "SpecialKeys"},
        {"QmInvTool", "-", "<R>\\Tool\\tool.exe", "-", "-", "SpecialKeys"},
        {"QmInvMine", "-", "D:\\x\\mine.exe", "-", "-", "SpecialKeys"},
        {"QmInvBrowser", "-", "QmInv Browser", "-", "-", "SpecialKeys"},
        {"QmInv Alpha", "1.2.3", "<R>\\Alpha\\", "Qm Soft", "<R>\\Alpha\\uninst.exe", "RegistryKeys"},
        {"QmInv Long", "", "<R>\\" + std::string(600, 'L'), "", "<R>\\Alpha\\uninst.exe", "RegistryKeys"},
        {"QmInv Msi", "3.1", "", "", "msiexec.exe", "RegistryKeys"},
        {"QmInv Quiet", "7", "<R>\\Quiet", "", "", "RegistryKeys"},
        {"QmInv SysDword", "2.0", "<R>\\Alpha", "", "", "RegistryKeys"},
        {"QmInv Wow", "32.0", "<R>\\Wow", "", "", "RegistryKeys"},
        {"QmInv User", "10.1", "", "Me", "<R>\\User\\remove.exe", "RegistryKeys"},
        {"QmInv UserData", "", "<R>\\Wow", "", "", "RegistryKeys"},
    };
    return rows;
}

Rows pick(std::initializer_list<size_t> indexes) {
    Rows rows;
    for (size_t i : indexes) rows.push_back(fixtureRows()[i]);
    return rows;
}

class InventoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_ = platform::installRegistryFixture(testdataPath(u"installed_apps.reg"));
        ASSERT_TRUE(fixture_.installed());
    }
    Variant inventory(String arg, int32_t mode, int16_t sort = 0, const String& arg2 = {}, int16_t No = 2,
                      int16_t No2 = 0) {
        return myClassEnvironment().get_获取计算机安装应用_注册表(arg, mode, sort, arg2, No, No2);
    }
    Rows table(String arg = {}, const String& arg2 = {}, int16_t sort = 0, int16_t No = 2) {
        return rowsOf(inventory(std::move(arg), 1, sort, arg2, No), folder_.path());
    }

    InventoryFolder folder_;
    platform::RegistryFixture fixture_;
};

TEST_F(InventoryFixture, EveryTakenEntryInScanningOrder) {
    // App Paths and StartMenuInternet first, then the uninstall keys (64-bit view,
    // WOW6432Node, the user's, the Installer's); left out: a text SystemComponent of "1", a
    // security update, an entry without a name, entries whose paths are missing, only
    // REG_EXPAND_SZ or only an msiexec command, and application keys without a REG_SZ
    // default value. Cleaning: variables expanded past 520 characters, switches after " /"
    // and quotes dropped.
    EXPECT_EQ(table(), fixtureRows());
    // The module procedure passes everything on.
    String arg;
    EXPECT_EQ(rowsOf(kj::GetInstalledAppsFromRegistry(arg, 1, 0, u"", 2, 0), folder_.path()), fixtureRows());
}

TEST_F(InventoryFixture, SortedByName) {
    // The array library's text order, which keys a name with its row after a separator: "QmInv
    // UserData" comes before "QmInv User".
    EXPECT_EQ(table({}, {}, 1), pick({4, 5, 6, 7, 8, 11, 10, 9, 0, 3, 2, 1}));
}

TEST_F(InventoryFixture, FiltersOnNameAndVersion) {
    const struct {
        const char16_t* name;
        const char16_t* version;
        int16_t matchType;
        Rows rows;
    } cases[] = {
        {u"qminv alpha,QmInv Wow", u"", 2, pick({4, 9})},     // contains one piece, case ignored
        {u"QmInvTool", u"", 1, pick({1})},                     // equal
        {u"", u"!", 2, pick({4, 6, 7, 8, 9, 10})},             // any version
        {u"", u".1", 2, pick({6, 10})},                        // the version contains ".1"
        {u"QmInv", u"^\\d+\\.\\d$", 3, pick({6, 8, 9, 10})},   // both as regular expressions
        {u"QmInv S", u"!", 2, pick({8})},
        {u"QmInv Nothing", u"", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.name) + " / " + vb::toUtf8(c.version));
        EXPECT_EQ(table(c.name, c.version, 0, c.matchType), c.rows);
    }
}

TEST_F(InventoryFixture, ResultModes) {
    EXPECT_EQ(inventory(u"QmInv User", 2), Variant(true));
    EXPECT_EQ(inventory(u"QmInv Alpha", 2, 0, u"9.9"), Variant(false));
    EXPECT_EQ(inventory(u"QmInv SysText", 2), Variant(false)) << "a system component";
    EXPECT_EQ(inventory(u"QmInv Security", 2), Variant(false));
    EXPECT_EQ(inventory(u"QmInv Expand", 2), Variant(false)) << "REG_EXPAND_SZ paths only";
    EXPECT_EQ(inventory(u"", 2), Variant(false)) << "without a filter nothing is a match";

    EXPECT_EQ(inventory(u"QmInv Alpha", 3), Variant(u"1.2.3"));
    EXPECT_EQ(inventory(u"QmInv Alpha", 4), Variant(folder_.path() + u"\\Alpha\\"));
    EXPECT_EQ(inventory(u"QmInv Alpha", 5), Variant(folder_.path() + u"\\Alpha\\uninst.exe"));
    EXPECT_EQ(inventory(u"QmInvTool", 3, 0, u"", 1), Variant()) << "an application key has no version";
    EXPECT_EQ(inventory(u"QmInv Nothing", 3), Variant());
    EXPECT_EQ(inventory(u"QmInv Nothing", 1), Variant());
    for (int32_t mode : {0, 6, -1}) EXPECT_EQ(inventory(u"QmInv Alpha", mode), Variant()) << mode;
}

// The WPS macro plug-in is found under the names it registers as, in both views.
TEST_F(InventoryFixture, TheMacroPlugInUnderItsRegisteredNames) {
    const Variant table = inventory({}, 1, 0, u"", 2, 4);
    ASSERT_TRUE(table.isArray());
    std::vector<std::string> names;
    for (const auto& row : rowsOf(table, folder_.path(), u"Microsoft Visual Basic")) names.push_back(row[0]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Microsoft Visual Basic for Applications 7.1 (x64)",
                                               "Microsoft Visual Basic for Applications 7.1 (x86)",
                                               "Microsoft Visual Basic for Applications 7.1 (x86) 简体中文"}));
    EXPECT_EQ(inventory({}, 2, 0, u"", 2, 4), Variant(true));
}

TEST_F(InventoryFixture, SixHundredEntriesAllListed) {
    std::string reg = "Windows Registry Editor Version 5.00\r\n\r\n";
    for (int i = 0; i < 600; ++i) {
        const std::string n = std::to_string(1000 + i);
        reg += "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QmInvMany" + n +
               "]\r\n\"DisplayName\"=\"QmInvMany" + n + "\"\r\n\"InstallLocation\"=\"%QM_INV_ROOT%\\\\Wow\"\r\n\r\n";
    }
    folder_.folder().file(u"many.reg", reg);
    platform::RegistryFixture many = platform::installRegistryFixture(folder_.folder() / u"many.reg");
    ASSERT_TRUE(many.installed());
    const Rows rows = rowsOf(inventory(u"QmInvMany", 1), folder_.path(), u"QmInvMany");
    ASSERT_EQ(rows.size(), 600u);
    EXPECT_EQ(rows.front()[0], "QmInvMany1000");
    EXPECT_EQ(rows.back()[0], "QmInvMany1599");
}

// ---- registries in memory ----

class InventoryInMemory : public ::testing::Test {
protected:
    InventoryInMemory() : scope_(registry_) {}
    ~InventoryInMemory() override { setInstallPathLookup(nullptr); }

    void entry(RegistryRoot root, const String& key, const String& name, const String& location) {
        registry_.setText(root, key, u"DisplayName", name);
        registry_.setText(root, key, u"DisplayVersion", u"1.0");
        registry_.setText(root, key, u"InstallLocation", location);
    }

    platform::MemoryRegistry registry_;
    platform::ScopedRegistry scope_;
    InventoryFolder folder_;
};

TEST_F(InventoryInMemory, ModeTwoStopsAtTheFirstMatchAndClosesEveryKey) {
    registry_.setText(RegistryRoot::LocalMachine, String(kAppPaths) + u"\\chrome.exe", u"", u"C:\\c\\chrome.exe");
    entry(RegistryRoot::CurrentUser, String(kUninstall) + u"\\x", u"Google Chrome", folder_.path());
    String arg = u"anything";
    EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(arg, 2, 0, u"", 2, 1), Variant(true));
    EXPECT_EQ(arg, u"Google chrome") << "the InstalledItemNo's name is written back";
    // The App Paths row "chrome" does not contain "Google chrome": the user's uninstall key
    // holds the match, and the Installer's key after it is never opened.
    const auto opens = registry_.opens();
    ASSERT_FALSE(opens.empty());
    EXPECT_TRUE(std::none_of(opens.begin(), opens.end(), [](const auto& o) { return o.path.find(u"UserData") != String::npos; }));
    EXPECT_EQ(registry_.openKeys(), 0);

    // Several rows of a full scan: every key closed too.
    EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(), 1).array().ubound(1), 2);
    EXPECT_EQ(registry_.openKeys(), 0);
}

TEST_F(InventoryInMemory, ModeTwoAsksTheInstallPathLookupForChromeSeleniumAndWps) {
    static std::vector<int32_t> asked;
    static String answer;
    asked.clear();
    setInstallPathLookup([](int32_t kind) {
        asked.push_back(kind);
        return answer;
    });
    answer = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
    for (int16_t item : {1, 2, 6}) EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(), 2, 0, u"", 2, item), Variant(true));
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 6}));
    // Other items, a plain name and another mode ask nothing.
    for (int16_t item : {0, 3, 4, 5}) EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(u"chrome"), 2, 0, u"", 2, item), Variant(false));
    EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(), 3, 0, u"", 2, 1), Variant());
    EXPECT_EQ(asked.size(), 3u);
    answer.clear();
    EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(), 2, 0, u"!", 2, 1), Variant(false));
    // A registry match answers before the lookup is asked.
    entry(RegistryRoot::LocalMachine, String(kUninstall) + u"\\g", u"Google Chrome", folder_.path());
    EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(), 2, 0, u"!", 2, 1), Variant(true));
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(InventoryInMemory, ItemNamesAndTheirMatches) {
    entry(RegistryRoot::LocalMachine, String(kUninstall) + u"\\vc", u"Microsoft VISUAL c++ 2015 x64 Runtime", folder_.path());
    entry(RegistryRoot::LocalMachine, String(kUninstall) + u"\\odbc", u"MySQL Connector/ODBC 8.0", folder_.path());
    const struct {
        int16_t item;
        const char16_t* name;
        bool installed;
    } cases[] = {{1, u"Google chrome", false},
                 {2, u"Selenium", false},
                 {3, u"mysql connector", true},
                 {4, u"visual basic for application 7,visual basic for applications 7", false},
                 {5, u"Visual C++ 2015", true},
                 {6, u"wps office", false},
                 {7, u"given", false},
                 {-1, u"given", false}};
    for (const auto& c : cases) {
        String arg = u"given";
        EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(arg, 2, 1, u"", 2, c.item), Variant(c.installed)) << c.item;
        EXPECT_EQ(arg, c.name);
    }
}

TEST_F(InventoryInMemory, BadEntriesAreSkipped) {
    const String base = String(kUninstall) + u"\\";
    // A refused subkey, a name of another type, a 255-character key name, a huge value.
    entry(RegistryRoot::LocalMachine, base + u"locked", u"Locked", folder_.path());
    registry_.refuse(RegistryRoot::LocalMachine, base + u"locked");
    registry_.setDword(RegistryRoot::LocalMachine, base + u"dword", u"DisplayName", 1);
    registry_.setText(RegistryRoot::LocalMachine, base + u"dword", u"InstallLocation", folder_.path());
    const String longName(255, u'N');
    entry(RegistryRoot::LocalMachine, base + longName, u"Long key", folder_.path());
    const String huge(100000, u'v');
    entry(RegistryRoot::LocalMachine, base + u"huge", u"Huge", folder_.path());
    registry_.setText(RegistryRoot::LocalMachine, base + u"huge", u"DisplayVersion", huge);
    // Texts cut at their first NUL.
    platform::RegistryValue withNul{platform::kRegSz, std::string("N\0u\0\0\0l\0l\0\0\0", 12)};  // "Nu", NUL, "ll"
    registry_.set(RegistryRoot::LocalMachine, base + u"nul", u"DisplayName", withNul);
    registry_.setText(RegistryRoot::LocalMachine, base + u"nul", u"InstallLocation", folder_.path());
    // Relative, "\" and climbing paths that name nothing.
    int path = 0;
    for (const char16_t* p : {u"\\", u"..\\..\\..\\..\\nowhere", u"rel\\x.exe", u""})
        entry(RegistryRoot::LocalMachine, base + u"p" + String(1, char16_t(u'0' + path++)), u"QmPath", p);

    const Variant t = myClassEnvironment().get_获取计算机安装应用_注册表(String(), 1);
    Rows names;
    for (int32_t r = 1; r <= t.array().ubound(1); ++r) names.push_back({vb::toUtf8(t.array().get(r, 1).str())});
    // "\\" is the root of the current drive, which exists.
    EXPECT_EQ(names, (Rows{{"Huge"}, {"Long key"}, {"Nu"}, {"QmPath"}}));
    EXPECT_EQ(myClassEnvironment().get_获取计算机安装应用_注册表(String(u"Huge"), 3), Variant(huge));
    EXPECT_EQ(registry_.openKeys(), 0);
    // A MatchType the matcher does not know and an odd pattern neither raise nor invent rows.
    for (int16_t matchType : {int16_t(0), int16_t(99), int16_t(-3)})
        EXPECT_NO_THROW(myClassEnvironment().get_获取计算机安装应用_注册表(String(u"[a"), 1, 1, u"((", matchType));
}

}  // namespace
}  // namespace qm
