// The list dispatcher and the item executor on a computer of the test's own: drives D: and E:
// (PathWorld), the browser's download folder D:\Chrome下载 given through the folder choice,
// starts recorded, boxes scripted, time on a fake clock.
#include <gtest/gtest.h>

#include <fstream>

#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/testing/download_world.h"
#include "assistant/window/environment_form.h"
#include "lib/environment/testing/path_world.h"
#include "lib/settings/settings.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/text.h"

namespace qm::window {
namespace {

using vb::String;
using vb::Variant;
using V = std::vector<String>;

constexpr char16_t kDownloads[] = u"D:\\Chrome下载\\";
constexpr char16_t kTarget[] = u"E:\\目标\\";
constexpr char16_t kLink[] = u"https://share.example.com/s/测试";

class ListDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        resetCatalogueForTests();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        // Entries of the test's own item; the executor's catalogue build adds the rest and
        // keeps these, as it keeps every entry of the run's first build.
        auto table = vb::Dictionary::create(vb::CompareMethod::Binary);
        table->add(Variant(u"测试项"), Variant(kLink));
        table->add(Variant(u"测试项name"), Variant(u"mysql;zip"));
        table->add(Variant(u"测试项path"), Variant(kTarget));
        table->add(Variant(u"测试项tag"), Variant(u"第一行<br>第二行"));
        table->add(Variant(u"相对项"), Variant(u""));
        table->add(Variant(u"相对项name"), Variant(u"rel;zip"));
        table->add(Variant(u"相对项path"), Variant(u"program\\workbooks"));
        DownloadItemTable() = Variant(vb::ObjectRef(table));
        world.folder(kDownloads);
        setWindowReferences(Variant(vb::ObjectRef(form)));
    }
    void TearDown() override {
        setWindowReferences(Variant::nothing());
        platform::resetDialogs();
        resetCatalogueForTests();
    }

    // The executor for one text without a list, with the folder choice answered.
    String run(const String& item, int16_t action, bool chooseFolder = true) {
        if (chooseFolder && action >= 1 && action <= 3) platform::queueInputBoxAnswer(kDownloads);
        Variant text{item};
        myClassSetup().form_列表框点击处理qmHelper_2(text, action, Variant::nothing());
        return vb::CStr(text);
    }
    Variant list(const char16_t* name, std::initializer_list<const char16_t*> rows, int32_t current = 0) {
        Control& c = form->ctl(name);
        c.clear();
        for (auto r : rows) c.addItem(r);
        c.setListIndex(current);
        return Variant(vb::ObjectRef(&c));
    }
    std::vector<String> messages() {
        std::vector<String> out;
        for (const auto& d : platform::shownDialogs())
            if (d.kind == platform::ShownDialog::Kind::MessageBox) out.push_back(d.prompt);
        return out;
    }
    static void write(const String& path, const std::string& bytes) {
        std::ofstream(platform::toNative(path), std::ios::binary) << bytes;
    }
    static bool exists(const String& path) { return platform::fileExists(path) || platform::folderExists(path); }

    qm::testing::PathWorld world;
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher launcherScope{launcher};
    vb::Ref<环境配置> form = 环境配置::create();
};

// Every row of every list, and each command-line item, gives the key the catalogue is read
// by; the executor writes it into `text` (action 0 does nothing else but the pause).
TEST_F(ListDispatchTest, KeysOfRowsAndItems) {
    struct Case {
        const char16_t* list;  // nullptr: a command-line item
        const char16_t* row;
        const char16_t* key;
    };
    const Case cases[] = {
        {u"List2", u" 官方网站", u"官方网站"},
        {u"List2", u" wps下载中心（新版）", u"wps下载中心"},
        {u"List3", u"chromedriver-win64_139.zip", u"chromedriver"},
        {u"List3", u"chrome_installer_139.exe", u"chrome_installer"},
        {u"List3", u"WPS_Setup_15374（正常控制浏览器）.exe", u"wps安装包"},
        {u"List3", u"chrome-win64 139.zip", u"chrome-win"},
        {u"List3", u"Miravel助手_20240105.xlsm", u"Miravel助手"},
        {u"List3", u"Aldemor基础数据表.xlsm", u"Aldemor基础数据表"},
        {u"List3", u"Tavrel软件安装包（250M） 2024.zip", u"Tavrel软件安装包"},
        {nullptr, u"dll文件", u"dll文件"},
        {nullptr, u"下载 mysql-connector（8.0）", u"mysql-connector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.row));
        Variant text{String(c.list ? u"" : c.row)};
        myClassSetup().form_列表框点击处理qmHelper_2(text, 0, c.list ? list(c.list, {c.row}) : Variant::nothing());
        EXPECT_EQ(vb::CStr(text), c.key);
    }
    // Separator rows are skipped, without a pause; a list without a current row and an empty
    // item do nothing at all.
    clock = platform::FakeWaitClock();
    for (const auto& [name, row] : {std::pair{u"List2", u"--以下均为本地路径--"},
                                    std::pair{u"List3", u"--- 以下为通关程序工作簿 -------------"}}) {
        Variant text{String(u"前")};
        myClassSetup().form_列表框点击处理qmHelper_2(text, 4, list(name, {row}));
        EXPECT_EQ(vb::CStr(text), u"前");
    }
    Variant text{String(u"前")};
    myClassSetup().form_列表框点击处理qmHelper_2(text, 4, list(u"List2", {u" 官方网站"}, -1));
    EXPECT_EQ(run(u"", 4), u"");
    EXPECT_EQ(clock.elapsedMs(), 0u);
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_TRUE(messages().empty());
}

// Mode 1 shows the current row's help; a blank row, or none, empties the help label.
TEST_F(ListDispatchTest, HelpOfTheCurrentRow) {
    myClassSetup().get_qmHelper初始参数();
    auto help = [&] { return form->ctl(u"Label2").caption(); };
    auto tableText = [](const Variant& table, const String& key) {
        return vb::Replace(vb::CStr(static_cast<vb::Dictionary&>(*table.objectPtr()).item(Variant(key))), u"<br>", u"\n");
    };
    const String full = tableText(ConfigItemHelp(), u"完整安装运行环境tag");
    ASSERT_FALSE(full.empty());
    myClassSetup().form_列表框点击处理qmHelper(list(u"List1", {u" 1.2 完整安装运行环境(首次安装)"}), 1);
    EXPECT_EQ(help(), u"○ 完整安装运行环境：\n" + full);

    myClassSetup().form_列表框点击处理qmHelper(list(u"List3", {u"WPS_Setup_15374（正常控制浏览器）.exe"}), 1);
    EXPECT_EQ(help(), u"○ wps安装包：\n" + tableText(DownloadItemTable(), u"wps安装包tag"));
    myClassSetup().form_列表框点击处理qmHelper(list(u"List3", {u"x", u"测试项_1.zip"}, 1), 1);
    EXPECT_EQ(help(), u"○ 测试项：\n第一行\n第二行");
    myClassSetup().form_列表框点击处理qmHelper(list(u"List2", {u" zolv路径"}), 1);
    EXPECT_EQ(help(), u"○ zolv路径：\n" + tableText(LocationTable(), u"zolv路径tag"));

    for (const Variant& blank : {list(u"List2", {u"   "}), list(u"List1", {u" 1.1 验证检测"}, -1)}) {
        form->ctl(u"Label2").setCaption(u"旧");
        myClassSetup().form_列表框点击处理qmHelper(blank, 1);
        EXPECT_EQ(help(), u"");
    }
    // A control without rows reads as a blank row.
    myClassSetup().form_列表框点击处理qmHelper(Variant(vb::ObjectRef(&form->ctl(u"Label7"))), 1);
    EXPECT_EQ(help(), u"");
}

// Opening a location: the system panels are started directly, never through a shell.
TEST_F(ListDispatchTest, OpenLocationTranscripts) {
    const String root = platform::getEnv(u"SystemRoot").value_or(u"C:\\Windows");
    auto sep = [](const String& folder) { return folder.ends_with(u"\\") ? folder : folder + u"\\"; };
    using R = platform::LaunchRequest;
    struct Case {
        const char16_t* row;
        std::vector<R> starts;
        std::vector<String> messages;
    };
    const Case cases[] = {
        {u" 卸载程序面板", {R{sep(root) + u"System32\\control.exe", V{u"appwiz.cpl"}, platform::kWindowNormal, false}}, {}},
        {u" 设置默认应用", {R{sep(root) + u"explorer.exe", V{u"ms-settings:defaultapps"}, platform::kWindowNormal, false}}, {}},
        {u" zolv路径", {R{u"C:\\.zolv\\", V{}, platform::kWindowNormal, false}}, {}},
        // No second field: the key stays the (empty) text.
        {u"官方网站", {}, {u"路径不存在！"}},
        {u" （", {}, {u"路径不存在！"}},
        // A key without a location opens nothing.
        {u" 没有这一项", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.row));
        launcher.requests.clear();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        myClassSetup().form_列表框点击处理qmHelper(list(u"List2", {c.row}), 2);
        EXPECT_EQ(launcher.requests, c.starts);
        EXPECT_EQ(messages(), c.messages);
    }
    // An address goes to openURL: the browser found, or the system's handler.
    launcher.requests.clear();
    myClassSetup().form_列表框点击处理qmHelper(list(u"List2", {u" 官方网站"}), 2);
    ASSERT_EQ(launcher.requests.size(), 1u);
    const auto& start = launcher.requests[0];
    EXPECT_TRUE(start.program == settings::makerSiteAddress() ||
                (!start.arguments.empty() && start.arguments.back() == settings::makerSiteAddress()))
        << vb::toUtf8(start.program);
}

// The download step deletes the current copy, taken literally, and opens the share link;
// the archive step extracts a sound archive and deletes it, keeps one it refuses or cannot
// read, and opens the target.
TEST_F(ListDispatchTest, DownloadAndArchive) {
    const String d = kDownloads;
    using R = platform::LaunchRequest;
    const R openLink{kLink, V{}, platform::kWindowNormal, false};
    const R openTarget{kTarget, V{}, platform::kWindowNormal, false};

    // "mysql,1.zip" read as a pattern would take every name with "mysql" or "1.zip".
    for (auto name : {u"mysql,1.zip", u"mysql-2.zip", u"other1.zip"}) world.file(d + name, "x");
    EXPECT_EQ(run(u"测试项", 1), u"测试项");
    EXPECT_FALSE(exists(d + u"mysql,1.zip"));
    EXPECT_TRUE(exists(d + u"mysql-2.zip"));
    EXPECT_TRUE(exists(d + u"other1.zip"));
    EXPECT_EQ(launcher.requests, std::vector<R>{openLink});
    EXPECT_EQ(clock.elapsedMs(), 500u);

    // A sound archive: extracted into the target (made for it), then deleted.
    platform::deleteFile(d + u"mysql-2.zip");
    write(d + u"mysql-3.zip", qm::testing::storedZip({{"sub/a.txt", "A"}}));
    launcher.requests.clear();
    run(u"测试项", 2);
    EXPECT_TRUE(platform::fileExists(String(kTarget) + u"sub\\a.txt"));
    EXPECT_FALSE(exists(d + u"mysql-3.zip"));
    EXPECT_EQ(launcher.requests, std::vector<R>{openTarget});

    // Refused ("..") and unreadable archives write nothing and stay.
    for (const auto& [name, bytes] : {std::pair{u"mysql-4.zip", qm::testing::storedZip({{"../escaped.txt", "E"}})},
                                      std::pair{u"mysql-5.zip", std::string("PK\x03\x04 broken")}}) {
        SCOPED_TRACE(vb::toUtf8(name));
        write(d + name, bytes);
        launcher.requests.clear();
        run(u"测试项", 2);
        EXPECT_TRUE(exists(d + name));
        EXPECT_FALSE(exists(u"E:\\escaped.txt"));
        EXPECT_EQ(launcher.requests, std::vector<R>{openTarget});
        platform::deleteFile(d + name);
    }
    EXPECT_TRUE(messages().empty());
}

// The installation package goes to the root of D: and its main folder is opened.
TEST_F(ListDispatchTest, TheInstallationPackageGoesToTheRootOfD) {
    const String d = kDownloads;
    auto table = static_cast<vb::Dictionary*>(DownloadItemTable().objectPtr());
    table->add(Variant(u"安装包项"), Variant(u""));
    table->add(Variant(u"安装包项name"), Variant(u"Tavrel软件安装包;zip"));
    table->add(Variant(u"安装包项path"), Variant(u"program"));  // relative: replaced by the drive's root
    write(d + u"Tavrel软件安装包_20240105.zip", qm::testing::storedZip({{"Tavrel软件/program/x.txt", "x"}}));
    run(u"安装包项", 2);
    EXPECT_TRUE(platform::fileExists(u"D:\\Tavrel软件\\program\\x.txt"));
    EXPECT_FALSE(exists(d + u"Tavrel软件安装包_20240105.zip"));
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, u"D:\\Tavrel软件");
}

// Targets that are not full paths, a cancelled folder choice and the newest workbook.
TEST_F(ListDispatchTest, RelativeTargetsCancelledChoiceAndWorkbooks) {
    const String d = kDownloads;
    world.file(d + u"rel-1.zip", qm::testing::storedZip({{"a.txt", "a"}}));
    run(u"相对项", 2);
    EXPECT_EQ(messages(), V{u"路径不存在！"});
    EXPECT_TRUE(exists(d + u"rel-1.zip"));
    EXPECT_TRUE(launcher.requests.empty());

    // Cancelled: no download folder, so no current copy is deleted; the link still opens.
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    world.file(d + u"mysql-9.zip", "x");
    platform::queueInputBoxCancel();
    run(u"测试项", 1, false);
    EXPECT_TRUE(exists(d + u"mysql-9.zip"));
    EXPECT_EQ(launcher.requests, (std::vector<platform::LaunchRequest>{{kLink, V{}, platform::kWindowNormal, false}}));

    // The newest dated base-data workbook of C:\.zolv, with the path as one argument.
    launcher.requests.clear();
    world.file(u"C:\\.zolv\\测试基础数据表20240105.xlsb", "x");
    world.file(u"C:\\.zolv\\测试基础数据表20231231.xlsb", "x");
    run(u"测试基础数据表", 6);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0],
              (platform::LaunchRequest{u"wps.exe", V{u"C:\\.zolv\\测试基础数据表20240105.xlsb"}, platform::kWindowHidden, true}));
    // Another workbook without a main folder: nothing to search.
    launcher.requests.clear();
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    run(u"Miravel助手", 7);
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_EQ(messages(), V{u"路径不存在！"});
    MainFolderPath() = u"E:\\Tavrel软件\\";
    world.file(u"E:\\Tavrel软件\\Miravel助手_20240301.xlsm", "x");
    run(u"Miravel助手", 7);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, u"excel.exe");
    EXPECT_EQ(launcher.requests[0].arguments, V{u"E:\\Tavrel软件\\Miravel助手_20240301.xlsm"});
}

// The help articles are on the maker's site as the setting gives it, whatever its scheme
// or path.
TEST(HelpArticles, AreOnTheMakersSite) {
    platform::TestFolder folder;
    settings::testing::ScopedSettingsFile file{folder / u"settings.txt", "MakerSiteAddress = http://intranet.test/站点\n"};
    EXPECT_EQ(helpArticleAddress(47), u"http://intranet.test/站点/article.php?id=47");
}

// The binding carries the window's buttons and the runner to these two.
TEST_F(ListDispatchTest, TheBindingReachesThem) {
    ScopedWizardBinding keep{WizardBinding{}};
    bindListRoutines();
    Variant text{String(u"dll文件")};
    callListExecutor(text, 0, Variant::nothing());
    EXPECT_EQ(clock.elapsedMs(), 500u);
    form->ctl(u"Label2").setCaption(u"旧");
    callListDispatcher(list(u"List2", {u""}), 1);
    EXPECT_EQ(form->ctl(u"Label2").caption(), u"");
}

}  // namespace
}  // namespace qm::window
