// The full installation once through the program's own binding and the real neighbouring
// routines: a main folder on an added drive whose packages are copies of the test child
// that record each start in an installer log, the inventory imported into the system's
// registry (everything but SeleniumBasic), C:\.zolv and Chrome 139 in place, a sleeping
// "EXCEL.EXE", the system's launcher and elevated starter, and the user's answers queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "assistant/common/library_object.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/wizard/my_class_wizard.h"
#include "lib/environment/testing/path_world.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/settings.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/testing/registry_fixture.h"
#include "platform/testing/test_child.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using vb::String;

constexpr char16_t kMainFolder[] = u"E:\\Tavrel软件\\";
constexpr char16_t kProgramFolder[] = u"E:\\Tavrel软件\\program\\";
constexpr char16_t kInstallerLog[] = u"E:\\installers.log";

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The package updates ask the bucket first: the local web server's, never the maker's.
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        ASSERT_TRUE(world.ready());
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        myPostGet().resetForTests();
    }
    void TearDown() override {
        children.endAll();
        // A registration the library check started ends before the next test.
        if (const auto& started = myClassComLibrary().lastRegistration()) started->wait(30000);
        inventory.remove();
        testing::PathWorld::remove(u"C:\\.zolv");
        // The desktop shortcut the browser's set-up wrote.
        testing::PathWorld::remove(world.desktop() + u"Google Chrome.lnk");
        resetCatalogueForTests();
        platform::resetDialogs();
        myPostGet().resetForTests();
    }

    static bool runs(uint32_t id) {
        const auto snapshot = platform::processSnapshot(false);
        return snapshot && std::any_of(snapshot->begin(), snapshot->end(), [&](const auto& p) { return p.id == id; });
    }

    // A package of "program\": a copy of the test child that appends its start to the log.
    void installer(vb::StringView name) {
        const String log(kInstallerLog);
        ASSERT_FALSE(platform::copyTestChild(kProgramFolder, name, u"log " + log).empty()) << vb::toUtf8(name);
    }

    // The uninstall entries of the installed software, as regedit's text, imported into the
    // system's registry (natively the registry files of the drives root).
    void installInventory(const std::vector<std::array<std::string, 3>>& rows) {
        std::string reg = "Windows Registry Editor Version 5.00\r\n\r\n";
        int n = 0;
        for (const auto& [name, version, location] : rows) {
            reg += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QmWizardEndToEnd" +
                   std::to_string(++n) + "]\r\n\"DisplayName\"=\"" + name + "\"\r\n\"DisplayVersion\"=\"" + version +
                   "\"\r\n\"InstallLocation\"=\"" + location + "\"\r\n\r\n";
        }
        world.file(u"E:\\fixtures\\wizard_inventory.reg", reg);
        inventory = platform::installRegistryFixture(u"E:\\fixtures\\wizard_inventory.reg");
    }

    String endpoint = u"obs." + net::testing::HttpFixture::uniqueDomain();
    settings::testing::ScopedSetting endpointSetting{settings::kStorageEndpointHost, endpoint};
    settings::testing::ScopedSetting webSetting{settings::kMakerWebHost,
                                                u"www." + net::testing::HttpFixture::uniqueDomain()};
    net::testing::HttpFixture fixture;
    testing::PathWorld world;
    platform::RegistryFixture inventory;
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock{clock};
    platform::ChildProcesses children;
};

TEST_F(EndToEnd, FullInstallationThroughTheBinding) {
    const String program(kProgramFolder), main(kMainFolder);
    // The packages: every one the full installation could run records its start, so the log
    // shows what ran and what the inventory spared.
    world.file(program + u"x.txt", "x");
    for (vb::StringView name : {u"SeleniumBasic_20250101.exe", u"Visual_C++_2015_x64.exe",
                                u"mysql-connector-odbc-8.0.33.exe", u"wps2019vba.exe", u"chrome_installer_139.exe"})
        installer(name);
    if (HasFatalFailure()) return;
    world.file(program + u"workbooks\\报关.xlsm", "package copy");
    // The base folder; Chrome 139's files.
    testing::PathWorld::remove(u"C:\\.zolv");
    world.file(u"C:\\.zolv\\Veldra.dll", "library");
    const String app = u"C:\\Program Files\\Google\\Chrome\\Application\\";
    world.file(app + u"chrome.exe", "MZ");
    world.file(app + u"chrome.VisualElementsManifest.xml",
               "<VisualElements\r\n ShowNameOnSquare150x150Logo='on'\r\n Square150x150Logo='139.0.7258.66\\Logo.png'/>");
    // Everything installed but SeleniumBasic.
    world.file(u"E:\\apps\\x.txt", "x");
    installInventory({{"Microsoft Visual C++ 2015 Redistributable (x64)", "14.0.24215", "E:\\\\apps"},
                      {"MySQL Connector/ODBC 8.0", "8.0.33", "E:\\\\apps"},
                      {"Microsoft Visual Basic for Application 7.0", "7.0.1590", "E:\\\\apps"},
                      {"Google Chrome", "139.0.7258.66", "C:\\\\Program Files\\\\Google\\\\Chrome\\\\Application"}});
    ASSERT_TRUE(inventory.installed());
    // A spreadsheet program the user has open.
    const String excel = platform::copyTestChild(u"E:\\apps\\office", u"EXCEL.EXE", u"sleep");
    ASSERT_FALSE(excel.empty());
    const uint32_t excelId = children.start(excel);
    ASSERT_NE(excelId, 0u);
    ASSERT_TRUE(platform::waitUntil([&] { return runs(excelId); }));

    platform::queueMessageBoxAnswer(platform::vbYes);  // close Excel
    platform::queueMessageBoxAnswer(platform::vbYes);  // install SeleniumBasic
    const platform::ElevatedStartRef registrationBefore = myClassComLibrary().lastRegistration();
    ScopedWizardBinding empty{WizardBinding{}};
    bindSetupWizard();
    vb::Variant item{String(u"完整安装运行环境")}, path{String()};
    callItemExecutor(item, path);

    // The questions, the shortcut's reminder and the closing message, and nothing else.
    std::vector<std::string> prompts, titles;
    for (const auto& box : platform::shownDialogs()) {
        prompts.push_back(vb::toUtf8(box.prompt));
        titles.push_back(vb::toUtf8(box.title));
    }
    // The closing message names the library when the check could not make its object (the
    // test's "Veldra.dll" is no library; natively there is no registration tool).
    const std::string head = isLibraryObject(dllObject) ? "已完成安装！请人工完成后续设置："
                                                        : "安装未完成！以下项目未能安装：\nVeldra.dll";
    const std::vector<std::string> expected{
        "将关闭Excel工作簿，是否继续？", "将安装“SeleniumBasic”应用，是否继续？",
        "请取消任务栏的chrome浏览器图标，并将桌面快捷方式添加至任务栏。\r\n若已经操作过，则不需重复！",
        head + vb::toUtf8(u"\n\n"
                          u"1、打开任意程序工作簿，设置宏安全性为“中”或者“低”，然后点开程序窗体；\n"
                          u"2、打开chrome浏览器，人工登录单一窗口任意模块，在程序窗体点击“验证检测”，返回结果为正常，即可开始通关功能使用！\n")};
    EXPECT_EQ(prompts, expected);
    EXPECT_EQ(titles, std::vector<std::string>(expected.size(), "Orsanto - 安装向导"));
    EXPECT_EQ(platform::pendingAnswers(), 0u);

    // SeleniumBasic's package ran, once, and no package of what the inventory lists.
    const auto starts = platform::readChildLog(kInstallerLog);
    ASSERT_EQ(starts.size(), 1u) << "installers started: " << starts.size();
    EXPECT_TRUE(vb::equalsIgnoreCase(starts[0].exe, program + u"SeleniumBasic_20250101.exe")) << vb::toUtf8(starts[0].exe);
    EXPECT_FALSE(runs(starts[0].id)) << "the package is waited for";

    EXPECT_TRUE(platform::waitUntil([&] { return !runs(excelId); }, 5000)) << "EXCEL.EXE still runs";
    EXPECT_EQ(platform::readFile(main + u"报关.xlsm").value_or(""), "package copy");

    // The library check: an object it could not make sends the library to the system's
    // registration tool through the elevated starter; the run went on whatever it found.
    if (!isLibraryObject(dllObject)) {
        const platform::ElevatedStartRef& started = myClassComLibrary().lastRegistration();
        ASSERT_TRUE(started && started != registrationBefore) << "no registration was started";
        EXPECT_TRUE(started->wait(30000)) << "the registration tool still runs";
    }
}

}  // namespace
}  // namespace qm
