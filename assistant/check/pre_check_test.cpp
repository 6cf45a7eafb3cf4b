// The pre-check's findings and text, on an inventory in memory, the browser's version from
// its installed files and the driver's from its own answer, and the window's appName label.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "assistant/browser/my_class_browser.h"
#include "assistant/check/my_class_check.h"
#include "assistant/check/testing/check_computer.h"
#include "assistant/common/window_refs.h"
#include "assistant/window/form_model.h"
#include "lib/environment/install_path_hook.h"
#include "lib/environment/testing/path_world.h"
#include "lib/settings/settings.h"
#include "platform/output_capture.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "runtime/array.h"

namespace qm {
namespace {

using platform::RegistryRoot;
using vb::String;
using vb::Variant;

using testing::CheckComputer;
using Computer = CheckComputer;

// Each test starts with an install-path lookup that gives an empty string for every id, a reset
// driver-version state and no window. TearDown puts the lookup and these states back the same way.
// The registry, process and output-capture members install themselves for the fixture's lifetime
// through the scope members declared after them.
class PreCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.ready());
        setInstallPathLookup([](int32_t) { return String(); });
        myClassBrowser().resetDriverVersionForTests();
        setWindowReferences(Variant::nothing());
    }
    void TearDown() override {
        setInstallPathLookup(nullptr);
        myClassBrowser().resetDriverVersionForTests();
        setWindowReferences(Variant::nothing());
    }

    // (passed, text) of one run on `c`.
    std::pair<bool, String> run(const Computer& c) {
        // Installs `c` into whichever registry registry_ points at, then runs the pre-check; a
        // result that is no array fails the test and gives (false, empty text).
        testing::installCheckComputer(c, *registry_, world_, capture_);
        const Variant result = myClassCheck().set_验证检测_预检();
        EXPECT_TRUE(result.isArray());
        if (!result.isArray()) return {};
        return {result.array().get(0).boolean(), String(result.array().get(1).str())};
    }

    // The fixed text before the verdict, built as the pre-check builds it, so a changed site
    // address or wording shows up in every expected string.
    static String heading() {
        return u"官方网站 - " + settings::makerSiteAddress() + u"\n   （更多软件及高清操作视频下载，更多常用功能的使用帮助）\n\n验证结果：\n";
    }
    // A failing report: the joined findings, then the assistant's name, which is qmHelper unless a
    // test gives the window's caption.
    static String failing(const String& findings, const String& name = u"qmHelper") {
        return heading() + findings + u"\n\n请至Tavrel小助理（" + name + u"）处理相应问题！";
    }

    testing::PathWorld world_;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry registryScope_{registry};
    // run() installs into this pointer, so FindingsByComputer can aim it at a fresh registry for
    // each case and then back again.
    platform::MemoryRegistry* registry_ = &registry;  // the one in use
    platform::ProcessWorld processes_;
    platform::ScopedProcessService processScope_{processes_};
    platform::RecordingOutputCapture capture_;
    platform::ScopedOutputCapture captureScope_{capture_};
};

TEST_F(PreCheck, HealthyComputerPasses) {
    const auto [passed, text] = run(Computer{});
    EXPECT_TRUE(passed);
    EXPECT_EQ(vb::toUtf8(text), vb::toUtf8(heading() + u"  chrome浏览器、selenium、mysql、wpsvba等应用均已安装"));
}

// Each computer gives its findings, numbered and joined as the report shows them.
TEST_F(PreCheck, FindingsByComputer) {
    // The text given as the driver's version when no driver file exists; it is no number, so with
    // the browser at the baseline the pre-check quotes it in the "driver too old" finding.
    const String noDriver = u"“C:\\Program Files\\SeleniumBasic\\”下无驱动文件“chromedriver.exe”";
    // Computer{} passes, so each case changes only the fields it names, and nullptr stands for a
    // version that cannot be read. Example: Chrome 120 with driver 109 is not above 139, not
    // equal, not at the baseline, and the driver is not at 139, so it falls to the mismatch
    // finding. An unreadable browser keeps the text 0, which is below the baseline, and with the
    // default driver it gets "browser too old".
    const struct {
        const char* name;
        Computer computer;
        String findings;  // "" when the check passes
    } cases[] = {
        {"browser upgraded past the baseline", {.chromeVersion = u"140.0.1.1"}, u"  1、chrome浏览器（140）被升级，请卸载重装"},
        {"driver older", {.driverVersion = u"120.0.1.1"}, u"  1、chromedriver（120）版本低，请更新"},
        {"browser older", {.chromeVersion = u"109.0.1.1"}, u"  1、chrome浏览器（109）版本低，请更新"},
        {"both differ from the baseline and each other",
         {.chromeVersion = u"120.0.1.1", .driverVersion = u"109.0.1.1"},
         u"  1、chrome浏览器（120）与chromedriver（109）版本不一致，请统一"},
        {"old Windows' pair", {.chromeVersion = u"109.0.1.1", .driverVersion = u"109.0.1.1"}, u""},
        {"browser version unreadable", {.chromeVersion = nullptr}, u"  1、chrome浏览器（0）版本低，请更新"},
        {"no driver file, browser at the baseline", {.driverVersion = nullptr},
         u"  1、chromedriver（" + noDriver + u"）版本低，请更新"},
        {"no driver file, browser older", {.chromeVersion = u"120.0.1.1", .driverVersion = nullptr},
         u"  1、chrome浏览器（120）版本低，请更新"},
        {"no Chrome: no version finding", {.chrome = false, .chromeVersion = u"140.0.1.1"}, u"  1、Chrome浏览器未安装，请安装"},
        {"Chrome and SeleniumBasic missing", {.chrome = false, .selenium = false},
         u"  1、Chrome浏览器未安装，请安装；\n  2、Selenium应用未安装，请安装"},
        {"connector only as its installer file", {.connector = false, .connectorInstaller = true}, u""},
        {"no WPS: the plug-in is not asked", {.plugin = false, .wps = false}, u""},
        {"three findings",
         {.chrome = false, .connector = false, .plugin = false},
         u"  1、Chrome浏览器未安装，请安装；\n  2、mysql-connector应用未安装，请安装；\n  3、wps宏插件未安装，请安装"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh registry per case keeps one case's inventory entries out of the next; the
        // driver-version state is reset for the same reason.
        platform::MemoryRegistry fresh;
        platform::ScopedRegistry scope(fresh);
        registry_ = &fresh;
        myClassBrowser().resetDriverVersionForTests();
        const auto [passed, text] = run(c.computer);
        // The case's installed files are removed before the next case installs its own.
        testing::removeCheckComputerFiles();
        // registry_ is pointed back before `fresh` is destroyed at the end of the iteration, so
        // the pointer never dangles.
        registry_ = &registry;
        // The verdict is passed exactly when the case expects no findings.
        EXPECT_EQ(passed, c.findings.empty());
        const String expected = c.findings.empty() ? heading() + u"  chrome浏览器、selenium、mysql、wpsvba等应用均已安装"
                                                   : failing(c.findings);
        EXPECT_EQ(vb::toUtf8(text), vb::toUtf8(expected));
    }
}

// The assistant is named by the window's appName label when the window is there.
TEST_F(PreCheck, NamesTheAssistantByTheWindowsLabel) {
    auto form = vb::makeRef<window::Form>(u"环境配置");
    // This label's caption becomes the assistant's name in the last line of the failing report.
    form->add(window::ControlKind::Label, u"appName", nullptr, 0, 0, 100, 20).setCaption(u"qmHelper_20250405");
    setWindowReferences(Variant(form));
    const auto [passed, text] = run(Computer{.selenium = false});
    EXPECT_FALSE(passed);
    EXPECT_EQ(vb::toUtf8(text), vb::toUtf8(failing(u"  1、Selenium应用未安装，请安装", u"qmHelper_20250405")));
    // An empty caption names it as without a window.
    form->control(u"appName").setCaption(u"");
    // Runs the pre-check again on the computer that run() installed above, without installing it a
    // second time.
    EXPECT_EQ(vb::toUtf8(myClassCheck().set_验证检测_预检().array().get(1).str()),
              vb::toUtf8(failing(u"  1、Selenium应用未安装，请安装")));
}

}  // namespace
}  // namespace qm
