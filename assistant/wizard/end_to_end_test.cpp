// The full installation once through the program's own binding and the real neighbouring
// routines: a main folder on an added drive, an inventory that lacks only SeleniumBasic,
// C:\.zolv and Chrome 139 in place, a sleeping "EXCEL.EXE", the installers started on a
// recording launcher and the user's answers queued.
#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/setup/testing/download_world.h"
#include "assistant/startup/item_catalogue.h"
#include "assistant/startup/wizard_binding.h"
#include "assistant/wizard/my_class_wizard.h"
#include "platform/elevated.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"

namespace qm {
namespace {

using testing::kMainFolder;
using testing::kProgramFolder;
using vb::String;

class EndToEnd : public testing::DownloadWorld {
protected:
    void TearDown() override {
        children.endAll();
        testing::PathWorld::remove(u"C:\\.zolv");
        // The desktop shortcut the browser's set-up wrote.
        testing::PathWorld::remove(world.desktop() + u"Google Chrome.lnk");
        resetCatalogueForTests();
        DownloadWorld::TearDown();
    }

    static bool runs(uint32_t id) {
        const auto snapshot = platform::processSnapshot(false);
        return snapshot && std::any_of(snapshot->begin(), snapshot->end(), [&](const auto& p) { return p.id == id; });
    }

    platform::RecordingElevatedStarter elevated;
    platform::ScopedElevatedStarter elevatedScope{elevated};
    platform::ChildProcesses children;
};

TEST_F(EndToEnd, FullInstallationThroughTheBinding) {
    const String program(kProgramFolder), main(kMainFolder);
    // The packages and workbooks of the main folder; the base folder; Chrome 139's files.
    keep(program + u"SeleniumBasic_20250101.exe", "installer");
    keep(program + u"workbooks\\报关.xlsm", "package copy");
    testing::PathWorld::remove(u"C:\\.zolv");
    keep(u"C:\\.zolv\\Veldra.dll", "library");
    const String app = u"C:\\Program Files\\Google\\Chrome\\Application\\";
    keep(app + u"chrome.exe", "MZ");
    keep(app + u"chrome.VisualElementsManifest.xml",
         "<VisualElements\r\n ShowNameOnSquare150x150Logo='on'\r\n Square150x150Logo='139.0.7258.66\\Logo.png'/>");
    // Everything installed but SeleniumBasic.
    keep(u"E:\\apps\\x.txt", "x");
    std::string reg = "Windows Registry Editor Version 5.00\r\n\r\n";
    const char* rows[][3] = {{"Microsoft Visual C++ 2015 Redistributable (x64)", "14.0.24215", "E:\\\\apps"},
                             {"MySQL Connector/ODBC 8.0", "8.0.33", "E:\\\\apps"},
                             {"Microsoft Visual Basic for Application 7.0", "7.0.1590", "E:\\\\apps"},
                             {"Google Chrome", "139.0.7258.66",
                              "C:\\\\Program Files\\\\Google\\\\Chrome\\\\Application"}};
    int n = 0;
    for (const auto& row : rows) {
        reg += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QmWizard" +
               std::to_string(++n) + "]\r\n\"DisplayName\"=\"" + row[0] + "\"\r\n\"DisplayVersion\"=\"" + row[1] +
               "\"\r\n\"InstallLocation\"=\"" + row[2] + "\"\r\n\r\n";
    }
    registry.load(reg);
    // A spreadsheet program the user has open, started past the recording launcher.
    const String excel = platform::copyTestChild(u"E:\\apps\\office", u"EXCEL.EXE", u"sleep");
    ASSERT_FALSE(excel.empty());
    const platform::LaunchResult started = platform::systemLauncher().launch({excel, {}, platform::kWindowHidden, false});
    ASSERT_TRUE(started.started);
    children.adopt(started.processId, u"EXCEL.EXE");
    ASSERT_TRUE(platform::waitUntil([&] { return runs(started.processId); }));

    platform::queueMessageBoxAnswer(platform::vbYes);  // close Excel
    platform::queueMessageBoxAnswer(platform::vbYes);  // install SeleniumBasic
    ScopedWizardBinding empty{WizardBinding{}};
    bindSetupWizard();
    vb::Variant item{String(u"完整安装运行环境")}, path{String()};
    callItemExecutor(item, path);

    const auto boxes = platform::shownDialogs();
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].prompt, u"将关闭Excel工作簿，是否继续？");
    EXPECT_EQ(boxes[0].title, u"Orsanto - 安装向导");
    EXPECT_EQ(boxes[0].answer, platform::vbYes);
    EXPECT_EQ(boxes[1].prompt, u"将安装“SeleniumBasic”应用，是否继续？");
    EXPECT_EQ(boxes.back().title, u"Orsanto - 安装向导");
    EXPECT_TRUE(boxes.back().prompt.starts_with(u"已完成安装！请人工完成后续设置：")) << vb::toUtf8(boxes.back().prompt);
    EXPECT_EQ(platform::pendingAnswers(), 0u);

    const bool seleniumRan = std::any_of(launcher.requests.begin(), launcher.requests.end(), [&](const auto& r) {
        return r.program == program + u"SeleniumBasic_20250101.exe" && r.wait;
    });
    EXPECT_TRUE(seleniumRan);
    EXPECT_TRUE(platform::waitUntil([&] { return !runs(started.processId); }, 5000)) << "EXCEL.EXE still runs";
    EXPECT_EQ(platform::readFile(main + u"报关.xlsm").value_or(""), "package copy");
}

}  // namespace
}  // namespace qm
