/*
 * Tests the setup catalogue that get_qmHelper初始参数 builds into shared globals: the row lists, the
 * help, download and location tables, and the welcome text. dump renders every global as text
 * lines in one fixed order. Those lines are compared with a golden fixture read from testdata, so
 * a changed row or table entry shows as the first line that differs. Each test gets a fresh path
 * world, an in-memory registry, a fake wait clock, a temporary settings file and scripted dialogs,
 * with the catalogue reset before and after. Further tests check that rebuilding changes nothing,
 * that the main folder is looked up only while a shown window is registered, and how
 * configItemOfRow cuts a row.
 */
#include "assistant/setup/item_catalogue.h"
#include "assistant/common/shell_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assistant/common/window_refs.h"
#include "assistant/setup/my_class_setup.h"
#include "lib/environment/testing/path_world.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/testing/test_folder.h"
#include "runtime/array.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"

namespace qm {
namespace {

using vb::String;

// Turns each line break into the two characters backslash and n, so an entry with several lines
// stays on one dump line and matches one fixture line; every other character is copied unchanged.
String escaped(const String& text) {
    String out;
    for (char16_t c : text) {
        if (c == u'\n')
            out += u"\\n";
        else
            out += c;
    }
    return out;
}

// Writes a bracketed title line, then one line per element from lbound to ubound, so arrays based
// at 0 and at 1 dump alike; each element goes through CStr and escaped.
void dumpVector(std::vector<String>& lines, const char16_t* title, const vb::Variant& v) {
    lines.push_back(String(u"[") + title + u"]");
    const vb::Array& a = v.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) lines.push_back(escaped(vb::CStr(a.get(i))));
}

void dumpTable(std::vector<String>& lines, const char16_t* title, const vb::Variant& v) {
    lines.push_back(String(u"[") + title + u"]");
    // The cast assumes the global holds a Dictionary; entries come out in the dictionary's own
    // iteration order, written as key = item, and the golden file must follow that order.
    const auto& table = static_cast<const vb::Dictionary&>(*v.objectPtr());
    for (const auto& entry : table) lines.push_back(vb::CStr(entry.key) + u" = " + escaped(vb::CStr(entry.item)));
}

// Every global in the order the fixture lists them.
std::vector<String> dump() {
    std::vector<String> lines;
    dumpVector(lines, u"ConfigItemRows", ConfigItemRows());
    dumpVector(lines, u"NumberedItemList", NumberedItemList());
    // WelcomeText is a plain string rather than an array or table, so it gets its title and a
    // single escaped line here.
    lines.push_back(u"[WelcomeText]");
    lines.push_back(escaped(WelcomeText()));
    dumpTable(lines, u"ConfigItemHelp", ConfigItemHelp());
    dumpVector(lines, u"DownloadItemNames", DownloadItemNames());
    dumpTable(lines, u"DownloadItemTable", DownloadItemTable());
    dumpVector(lines, u"LocationRows", LocationRows());
    dumpTable(lines, u"LocationTable", LocationTable());
    return lines;
}

// The path is relative to the working directory; lines starting with # are fixture comments and
// are dropped, the rest converted from UTF-8. A missing file yields an empty vector, which the
// golden test rejects through ASSERT_FALSE.
std::vector<String> fixtureLines(const char* name) {
    std::ifstream in(std::string("testdata/") + name, std::ios::binary);
    std::vector<String> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.starts_with("#")) lines.push_back(vb::fromUtf8(line));
    return lines;
}

String entry(const vb::Variant& table, const String& key) {
    const vb::Variant* item = static_cast<const vb::Dictionary&>(*table.objectPtr()).find(vb::Variant(key));
    return item ? vb::CStr(*item) : String(u"<none>");
}

// A window that is up: shown, with a control that has the focus.
class ShownWindow : public vb::Object {
public:
    String typeName() const override { return u"环境配置"; }
    // Only the two member names shown are answered, case ignored: Visible is true and
    // ActiveControl is a new Collection object; any other name raises a no-such-member error.
    vb::Variant invoke(vb::StringView name, vb::CallKind, vb::Args) override {
        if (vb::equalsIgnoreCase(name, u"Visible")) return vb::Variant(true);
        if (vb::equalsIgnoreCase(name, u"ActiveControl")) return vb::Variant(vb::Collection::create());
        vb::raiseNoSuchMember(name);
    }
};

class ItemCatalogue : public ::testing::Test {
protected:
    // The catalogue is reset so that this test's build is the first one, and dialogs are reset so
    // shownDialogs lists only what this test caused.
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        resetCatalogueForTests();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);  // a box no one answers must not hold the test
    }
    void TearDown() override {
        // Clearing the window references keeps a ShownWindow set by one test from turning on the
        // main-folder step in the next test's build.
        setWindowReferences(vb::Variant::nothing());
        resetCatalogueForTests();
        platform::resetDialogs();
    }

    qm::testing::PathWorld world;
    platform::MemoryRegistry registry;  // no browser, no SeleniumBasic
    platform::ScopedRegistry registryScope{registry};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    platform::TestFolder folder;
    // A settings file with three keys, present only for the fixture's lifetime through the scoped
    // object.
    settings::testing::ScopedSettingsFile settingsFile{
        folder / u"settings.txt",
        "MakerWebHost=www.maker.example\nWpsDownloadPage=https://vendor.example/mobile\n"
        "ShareLinkMiravel=https://pan.example/s/miravel\n"};
};

// The first differing line is reported with its number, and <end> stands in for the side that has
// run out of lines.
TEST_F(ItemCatalogue, OneBuildGivesTheWrittenCatalogue) {
    world.file(u"D:\\Tavrel软件\\program\\readme.txt", "x");  // an empty main folder is no main folder
    const vb::Variant result = myClassSetup().get_qmHelper初始参数();

    const std::vector<String> expected = fixtureLines("catalogue_golden.txt");
    const std::vector<String> actual = dump();
    ASSERT_FALSE(expected.empty());
    // The loop runs to the longer of the two lists so extra or missing lines also fail; it stops
    // at the first difference, since every later line would be shifted.
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const String want = i < expected.size() ? expected[i] : u"<end>";
        const String got = i < actual.size() ? actual[i] : u"<end>";
        if (want != got) {
            ADD_FAILURE() << "line " << i + 1 << " of the fixture's entries:\n  want: " << vb::toUtf8(want)
                          << "\n  got:  " << vb::toUtf8(got);
            break;
        }
    }

    // The result: copies of the lists, the tables themselves.
    const vb::Array& slots = result.array();
    // The result array is based at 1 with eleven slots; slots 4, 7, 8 and 9 stay Empty, and slots
    // 3, 6 and 11 hold the very table objects of the globals, proven by equal pointers.
    EXPECT_EQ(slots.lbound(), 1);
    EXPECT_EQ(slots.ubound(), 11);
    for (int32_t empty : {4, 7, 8, 9}) EXPECT_TRUE(slots.get(empty).isEmpty()) << empty;
    EXPECT_EQ(slots.get(3).objectPtr(), ConfigItemHelp().objectPtr());
    EXPECT_EQ(slots.get(6).objectPtr(), LocationTable().objectPtr());
    EXPECT_EQ(slots.get(11).objectPtr(), DownloadItemTable().objectPtr());
    EXPECT_EQ(vb::CStr(slots.get(2).array().get(12)), u"13 更新dll文件");
    EXPECT_EQ(vb::CStr(slots.get(1).array().get(22)), u" 3.14 安装wps15374版");
    EXPECT_EQ(slots.get(10).array().ubound(), 15);
    EXPECT_EQ(slots.get(5).array().ubound(), 13);

    // The shell object is made by the first build and kept by later ones.
    ASSERT_TRUE(ShellObject.isObject() && !ShellObject.isNothing());
    // The pointer is recorded before a second build, so an equal pointer afterwards shows the
    // shell object was reused rather than replaced.
    const vb::Object* shell = ShellObject.objectPtr();
    myClassSetup().get_qmHelper初始参数();
    EXPECT_EQ(ShellObject.objectPtr(), shell);
}

// Rebuilding refills the lists from the same constants and keeps every table entry of the
// first build, also those from paths that have changed since: the run keeps what it showed.
TEST_F(ItemCatalogue, LaterBuildsChangeNothingAndPathsStayAsFirstFound) {
    myClassSetup().get_qmHelper初始参数();
    const std::vector<String> first = dump();
    EXPECT_TRUE(MainFolderPath().empty()) << "no window: no main-folder step";
    EXPECT_TRUE(platform::shownDialogs().empty()) << "a build before the window asks nothing";
    EXPECT_EQ(entry(DownloadItemTable(), u"qmHelperpath"), u"");
    EXPECT_EQ(entry(DownloadItemTable(), u"dll文件path"), u"program\\.zolv");
    EXPECT_TRUE(entry(DownloadItemTable(), u"chrome_installertag").ends_with(u"<br>保存路径：program"));
    EXPECT_TRUE(entry(DownloadItemTable(), u"qmHelpertag").ends_with(u"<br> 保存路径："));
    EXPECT_EQ(entry(LocationTable(), u"Tavrel软件主目录"), u"");

    world.file(u"D:\\Tavrel软件\\program\\readme.txt", "x");
    myClassSetup().get_qmHelper初始参数();
    EXPECT_EQ(dump(), first);
    // These counts would change if a rebuild added rows instead of refilling the lists.
    EXPECT_EQ(ConfigItemRows().array().ubound(), 22);
    EXPECT_EQ(static_cast<const vb::Dictionary&>(*ConfigItemHelp().objectPtr()).count(), 23);
    EXPECT_EQ(static_cast<const vb::Dictionary&>(*DownloadItemTable().objectPtr()).count(), 15 + 17 * 3 + 3);
    EXPECT_EQ(static_cast<const vb::Dictionary&>(*LocationTable().objectPtr()).count(), 11 + 13);
}

// With the window up, each build looks for the main folder; an incomplete one brings the
// offer of the installation package.
// A main folder that exists but lacks the runtime packages is found and asks nothing here:
// the environment check offers the package for it.
TEST_F(ItemCatalogue, WhileTheWindowIsUpTheMainFolderIsLookedUp) {
    world.file(u"D:\\Tavrel软件\\program\\readme.txt", "x");
    setWindowReferences(vb::Variant(vb::ObjectRef(vb::makeRef<ShownWindow>())));
    myClassSetup().get_qmHelper初始参数();
    // The folder found is recorded with its final backslash.
    EXPECT_EQ(MainFolderPath(), u"D:\\Tavrel软件\\");
    EXPECT_TRUE(platform::shownDialogs().empty());
}

// Rows start with a blank before the number; separator rows, the empty row and a row with no
// number all give an empty item, e.g. " 1.2 完整安装运行环境(首次安装)" gives 完整安装运行环境.
TEST(ConfigItemOfRow, TheTextAfterTheNumberUpToAParenthesis) {
    const struct {
        const char16_t *row, *item;
    } cases[] = {
        {u" 1.1 验证检测", u"验证检测"},
        {u" 1.2 完整安装运行环境(首次安装)", u"完整安装运行环境"},
        {u" 3.10 注册dll文件", u"注册dll文件"},
        {u" 3.1 初始化浏览器(下载pdf文件)", u"初始化浏览器"},
        {u" --- 主要单项安装设置 --------", u""},
        {u"", u""},
        {u"验证检测", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(configItemOfRow(c.row), c.item) << vb::toUtf8(c.row);
}

}  // namespace
}  // namespace qm
