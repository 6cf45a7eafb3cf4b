// The wizard against a world of its own: each scenario is a world and the user's answers,
// and its oracle the transcript of what the wizard asked, ended, installed, fetched and
// copied, in order, with the files it leaves behind where they matter.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/window/environment_form.h"
#include "assistant/wizard/my_class_wizard.h"
#include "assistant/wizard/testing/fake_setup_world.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using testing::FakeSetupWorld;
using testing::PathWorld;
using Lines = std::vector<std::string>;

// Main folder of the standard world. It ends in a backslash, and every expected line that names
// the main folder spells it exactly this way; kProgram is the package subfolder under it, where
// packages, workbooks and the copy of the base folder live.
const vb::String kMain = u"D:\\Tavrel软件\\";
const vb::String kProgram = kMain + u"program\\";

// Lines that recur. The executor's preamble with the main folder given:
const Lines kPre = {"catalogue", "check main folder D:\\Tavrel软件\\ (1)"};
// Closing box of a successful full run, as the transcript records a box: its kind, the title in
// brackets, the text, then " -> " and the answer that was given.
const std::string kClosing =
    "box OK [Orsanto - 安装向导] 已完成安装！请人工完成后续设置：\n\n"
    "1、打开任意程序工作簿，设置宏安全性为“中”或者“低”，然后点开程序窗体；\n"
    "2、打开chrome浏览器，人工登录单一窗口任意模块，在程序窗体点击“验证检测”，返回结果为正常，即可开始通关功能使用！\n"
    " -> OK";
// The closing box of a run that left something out.
std::string failureBox(const std::string& labels) {
    // The labels arrive already joined in the order the steps ran, so failureBox("SeleniumBasic")
    // names one item and the offline scenario names six; the instructions after the list are the
    // same as in kClosing.
    return "box OK [Orsanto - 安装向导] 安装未完成！以下项目未能安装：\n" + labels +
           "\n\n"
           "1、打开任意程序工作簿，设置宏安全性为“中”或者“低”，然后点开程序窗体；\n"
           "2、打开chrome浏览器，人工登录单一窗口任意模块，在程序窗体点击“验证检测”，返回结果为正常，即可开始通关功能使用！\n"
           " -> OK";
}
// Tail of a full run when the standard browser is in use: workbook programs ended, install 6,
// shortcut, update lock and preferences with ask=0. Scenarios that use the for-testing browser
// package leave this tail out.
const Lines kStandardChrome = {"end wps.exe", "end EXCEL.exe", "install 6", "shortcut ", "update lock",
                               "preferences D:\\Chrome下载 ask=0 mode=1"};

// Takes the left list by value and appends to that copy, so the shared pieces such as kPre are
// never changed; order is kept, which matters because transcripts are compared line by line.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An absent file reads as "(missing)" instead of an empty optional, so a failed EXPECT_EQ prints a
// readable value.
std::string fileText(vb::StringView path) { return platform::readFile(path).value_or("(missing)"); }

// A list control as the entry reads it by late binding: rows, their selected flags and
// the current row.
class FakeList : public vb::Object {
public:
    // selected holds the indices of selected rows, in any order; current is what ListIndex
    // answers, and -1 stands for no current row, as the Entry scenarios use it.
    FakeList(std::vector<vb::String> rows, std::vector<int32_t> selected, int32_t current)
        : rows_(std::move(rows)), selected_(std::move(selected)), current_(current) {}
    // Answers the type name a list box reports, for callers that look at the object's type before
    // reading it.
    vb::String typeName() const override { return u"ListBox"; }
    // Dispatches on the member name. ListCount and ListIndex return before any argument is read;
    // List and Selected take argument 0 as a row index, converted with CLng.
    vb::Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        if (name == u"ListCount") return vb::Variant(int32_t(rows_.size()));
        if (name == u"ListIndex") return vb::Variant(current_);
        const int32_t i = vb::CLng(vb::argAt(args, 0));
        // An index outside 0..count-1 yields an empty string instead of raising, so reading past
        // the rows looks like an empty row.
        if (name == u"List") return vb::Variant(i >= 0 && i < int32_t(rows_.size()) ? rows_[size_t(i)] : vb::String());
        // A row counts as selected only if its index appears in selected_; duplicates in that list
        // make no difference.
        if (name == u"Selected")
            return vb::Variant(std::find(selected_.begin(), selected_.end(), i) != selected_.end());
        // Any other member raises, so the entry reading a member this fake lacks makes the test
        // fail loudly instead of getting a default.
        vb::raiseNoSuchMember(name);
    }

private:
    // Display text of each row, indexed from 0 as List reads it.
    std::vector<vb::String> rows_;
    // Indices of the selected rows, searched linearly on each Selected call.
    std::vector<int32_t> selected_;
    // Row reported by ListIndex; -1 when there is none.
    int32_t current_;
};

// One row of a scenario table, built by aggregate initialization. EntryInputBox and later tests
// fill it positionally, so reordering these fields changes what those initializers mean.
struct Scenario {
    // Label for SCOPED_TRACE and for the unused-answers failure message.
    const char* name;
    // The world, after the standard one has been laid out.
    std::function<void(FakeSetupWorld&, PathWorld&)> world;
    // Message-box answers in the order the boxes come.
    std::vector<int32_t> answers;
    // Drives the wizard, usually through item() for the executor or entry() for the entry method.
    std::function<void(MyClassWizard&)> run;
    // Whole expected transcript; equality is checked, so an extra, missing or reordered line fails
    // the scenario.
    Lines expected;
    // Checked after the run: what must hold of the files.
    std::function<void()> after = nullptr;
    // Passed to PathWorld; false gives a world without drive D:, where the Entry test finds the
    // main folder on C:.
    bool withD = true;
    // False stops standardWorld before anything is laid under the main folder, so the main-folder
    // check has nothing to find.
    bool withMainFolder = true;
    // Input-box answers (nullopt: Cancel).
    std::vector<std::optional<std::string>> inputs = {};
};

// Calls the executor with the item text and a path, kMain by default. Both arguments are named
// Variants because the executor receives them by reference and can write the path back, as
// ExecutorWritesTheBackslashBack shows.
std::function<void(MyClassWizard&)> item(const char16_t* text, const char16_t* path = u"D:\\Tavrel软件\\") {
    return [text, path](MyClassWizard& w) {
        vb::Variant itemName{vb::String(text)}, qmPath{vb::String(path)};
        w.set_Tavrel软件安装向导_2(itemName, qmPath);
    };
}

// Calls the entry with item text, mode and list. Mode defaults to 2 and the list to an empty
// Variant; EntryInputBox passes mode 1, which brings the input box.
std::function<void(MyClassWizard&)> entry(const char16_t* text, int16_t mode = 2, vb::Variant list = vb::Variant()) {
    return [text, mode, list](MyClassWizard& w) {
        vb::Variant itemName{vb::String(text)};
        w.set_Tavrel软件安装向导(itemName, mode, list);
    };
}

// Wraps a FakeList in an ObjectRef inside a Variant, the form in which the entry reads a list by
// late binding.
vb::Variant listOf(std::vector<vb::String> rows, std::vector<int32_t> selected, int32_t current) {
    return vb::Variant(vb::ObjectRef(vb::makeRef<FakeList>(std::move(rows), std::move(selected), current)));
}

// A computer in use: the main folder on D: with its packages, the base folder and one of
// the two workbooks already in the main folder (holding the user's data), everything
// installed with Chrome 139, nothing running, and a bucket that holds every item.
void standardWorld(FakeSetupWorld& w, PathWorld& p, bool withMainFolder) {
    // Clearing the base folder first means every scenario starts from the same three library
    // files, each holding "old", whatever an earlier run left.
    PathWorld::remove(u"C:\\.zolv");
    // The library files in the base folder read "old"; the main folder's copies read "new", so
    // later checks tell whether the main folder's copy was made.
    for (auto f : {u"Veldra.dll", u"Veldra.exp", u"Veldra.lib"}) p.file(u"C:\\.zolv\\" + vb::String(f), "old");
    // Each entry is name, version and an uninstall command. Only the browser has a command, used
    // by the uninstall item. Scenarios index this list, so the order matters: index 0 is the
    // Visual C++ runtime, indices 1 and 2 the next two packages, index 3 the plug-in, and the last
    // the browser.
    w.inventory = {{u"Microsoft Visual C++ 2015 Redistributable (x64)", u"14.0.24215", u""},
                   {u"MySQL Connector/ODBC 8.0", u"8.0.33", u""},
                   {u"SeleniumBasic", u"2.0.9.0", u""},
                   {u"Microsoft Visual Basic for Application 7.0", u"7.0.1590", u""},
                   {u"Google Chrome", u"139.0.7258.66", u"C:\\Chrome\\setup.exe"}};
    // Browser major version, kept in step with the inventory; scenarios set 140 for a newer
    // browser and 0 for none.
    w.chromeMajor = 139;
    // Maps a bucket number to the path a fetch writes, and "fetch N" in the transcript names that
    // number. Scenarios erase a key, for example 12 or 29, to make a fetch bring nothing. Entry 24
    // writes the marker file, which then reads "fetched".
    w.bucket = {{12, u"C:\\.zolv\\Veldra.dll"},
                {13, kProgram + u"SeleniumBasic-2.0.9.0.exe"},
                {14, kProgram + u"Visual_C++_2015_x64.exe"},
                {16, kProgram + u"mysql-connector-odbc-8.0.33.msi"},
                {18, kProgram + u"chromedriver_139.exe"},
                {22, kProgram + u"wps2019vba.exe"},
                {24, kProgram + u".zolv\\veldra1.txt"},
                {29, kProgram + u"chrome_installer109_x64.exe"}};
    // Without the main folder the world ends here, with the installed list and bucket but no
    // packages on D:.
    if (!withMainFolder) return;
    // Every package a full run may install is present, holding "package", so no fetch happens
    // unless a scenario removes one.
    for (auto f : {u"SeleniumBasic-2.0.9.0.exe", u"Visual_C++_2015_x64.exe", u"mysql-connector-odbc-8.0.33.msi",
                   u"chromedriver_139.exe", u"wps2019vba.exe", u"chrome_installer109_x64.exe"})
        p.file(kProgram + f, "package");
    // The main folder's copy of the base folder, including the marker veldra1.txt; without the
    // marker the base-folder item fetches bucket 24 first.
    for (auto f : {u"Veldra.dll", u"Veldra.exp", u"Veldra.lib", u"veldra1.txt"})
        p.file(kProgram + u".zolv\\" + f, "new");
    // Both workbooks have package copies, but only one is already in the main folder, holding
    // "user data". A full run must copy only the other, and userWorkbookKept checks that the
    // user's file is untouched.
    p.file(kProgram + u"workbooks\\报关.xlsm", "package copy");
    p.file(kProgram + u"workbooks\\随附.xlsm", "package copy");
    p.file(kMain + u"报关.xlsm", "user data");
}

// Fixture that plays tables of scenarios; each scenario gets fresh drives and a fresh fake world,
// while the numbered item list is built once for the suite.
class WizardScenarios : public ::testing::Test {
protected:
    // The wizard's numbered items, as the catalogue builds them.
    static void SetUpTestSuite() {
        // Keeps the drives in scope while the setup's initial parameters and the numbered list are
        // built.
        PathWorld drives;
        // Initial parameters come first, then the numbered list is taken, then the catalogue is
        // reset so its state from this build does not carry into the scenarios.
        myClassSetup().get_qmHelper初始参数();
        numbered = NumberedItemList();
        resetCatalogueForTests();
    }
    // Shared by every scenario through world.numbered; static inline so it lives for the whole
    // suite.
    static inline vb::Variant numbered;

    // Scripted dialogs make every box take the next queued answer instead of waiting for a user.
    void SetUp() override {
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
    }
    // Clears the base folder even when a scenario failed partway, so the next test starts clean.
    void TearDown() override {
        PathWorld::remove(u"C:\\.zolv");
        platform::resetDialogs();
    }

    // Runs a scenario; its transcript.
    Lines play(const Scenario& s, FakeSetupWorld* keep = nullptr) {
        // The drive layout lives for this one run. If it cannot be made, the expectation fails and
        // an empty transcript is returned, which also fails the caller's comparison.
        PathWorld drives(s.withD);
        EXPECT_TRUE(drives.ready());
        if (!drives.ready()) return {};
        FakeSetupWorld local;
        // A caller passes keep to read the world afterwards, for example lastInputPrompt;
        // otherwise a local world is used.
        FakeSetupWorld& world = keep ? *keep : local;
        // The standard world is laid first and the scenario's hook runs last, so each hook only
        // edits the standard world, for instance erasing an inventory entry or setting running
        // programs.
        standardWorld(world, drives, s.withMainFolder);
        world.numbered = numbered;
        // Text the usage-notes item shows, keyed by its tag; that scenario expects it as the box's
        // text.
        world.help[u"查看使用须知tag"] = u"须知：先完整安装运行环境。";
        if (s.world) s.world(world, drives);

        // Reset again so no answer queued before this scenario can be consumed by it.
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        // One queue serves both kinds of box: the input box, where there is one, comes first.
        for (const auto& in : s.inputs) {
            if (in)
                platform::queueInputBoxAnswer(vb::fromUtf8(*in));
            else
                platform::queueInputBoxCancel();
        }
        // Answers are taken in order, one per box: {Y, Y} answers the first two boxes, whatever
        // kind of Yes/No question they ask.
        for (int32_t a : s.answers) platform::queueMessageBoxAnswer(a);
        // The fake clock is installed only for the run, so waits during it do not use real time.
        platform::FakeWaitClock clock;
        platform::ScopedWaitClock installed(clock);
        // The wizard works on the fake world, which records each action it takes in
        // world.transcript.
        MyClassWizard wizard(world);
        s.run(wizard);
        // Every queued answer must have been used; a leftover means a box the scenario expected
        // never came.
        EXPECT_EQ(platform::pendingAnswers(), 0u) << s.name << ": answers left unused";
        // The files are checked before C:\.zolv is removed below.
        if (s.after) s.after();
        PathWorld::remove(u"C:\\.zolv");
        // Returned by value; the caller compares it with the scenario's expected lines.
        return world.transcript;
    }

    // Each scenario is compared with EXPECT_EQ under its own trace, so one mismatch is reported
    // and the rest of the table still runs.
    void playAll(const std::vector<Scenario>& table) {
        for (const Scenario& s : table) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(play(s), s.expected);
        }
    }
};

// Shorthand for the dialog answers; the transcript writes them as Yes, No and OK.
constexpr int32_t Y = platform::vbYes, N = platform::vbNo, OK = platform::vbOK;

// ---- The executor's ladder, its preamble and the single items ----

TEST_F(WizardScenarios, ExecutorItems) {
    // The question text without its answer; each scenario appends " -> No" or " -> Yes" to match
    // what was answered.
    const std::string qSelenium =
        "box YesNo [Orsanto - 安装向导] 将关闭所有Excel（或WPS）工作簿！\nSeleniumBasic安装完成后，需更新驱动文件 "
        "“chromedriver.exe” ！\n是否继续？";
    // Each row is an item text given to the executor. The rows show that matching is
    // case-sensitive, that a text naming two items runs the one first in table order, and that an
    // empty path is looked up only for items that need the main folder.
    const std::vector<Scenario> table = {
        {"a numbered 109 text runs the Chrome item",
         nullptr, {Y}, item(u"8 安装chrome浏览器109版"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将安装路径 “D:\\Tavrel软件\\program\\” 下的chrome浏览器！\n\n是否继续？ -> Yes",
                      "install 1", "pause 500", "end chromedriver.exe", "shortcut ", "pause 200", "update lock",
                      "pause 200", "install 6", "pause 1000", "preferences D:\\Chrome下载 ask=0 mode=1"}},
        {"a name in capitals runs only the preamble", nullptr, {}, item(u"安装SELENIUMBASIC"), kPre},
        {"two names: the first in table order runs", nullptr, {}, item(u"验证检测 完整安装运行环境"),
         kPre + Lines{"copy D:\\Tavrel软件\\program\\workbooks\\随附.xlsm -> D:\\Tavrel软件\\随附.xlsm", "pause 200",
                      "library check 3"} + kStandardChrome + Lines{kClosing}},
        {"MySQL with Visual C++ listed asks nothing and fetches its missing package",
         [](FakeSetupWorld&, PathWorld&) { PathWorld::remove(kProgram + u"mysql-connector-odbc-8.0.33.msi"); }, {},
         item(u"安装mysql-connector"), kPre + Lines{"fetch 16", "install 3"}},
        {"MySQL without Visual C++ installs it first",
         [](FakeSetupWorld& w, PathWorld&) { w.inventory.erase(w.inventory.begin()); }, {}, item(u"安装mysql-connector"),
         kPre + Lines{"install 5", "pause 300", "install 3"}},
        {"Visual C++ installs even when listed", nullptr, {}, item(u"安装Visual_C++_2015"), kPre + Lines{"install 5"}},
        {"SeleniumBasic declined after its fetch ends nothing",
         [](FakeSetupWorld& w, PathWorld&) {
             // The package is removed so its fetch (bucket 13) happens before the question, and
             // the workbook programs run, so a No must leave both running with no end line.
             PathWorld::remove(kProgram + u"SeleniumBasic-2.0.9.0.exe");
             w.running = {"wps.exe", "excel.exe"};
         },
         {N}, item(u"安装SeleniumBasic"), kPre + Lines{"fetch 13", qSelenium + " -> No"}},
        {"SeleniumBasic accepted: the workbooks' programs, the package, then the driver",
         [](FakeSetupWorld& w, PathWorld&) { w.running = {"wps.exe", "excel.exe"}; }, {Y}, item(u"安装SeleniumBasic"),
         kPre + Lines{qSelenium + " -> Yes", "end wps.exe", "end EXCEL.exe", "install 2", "end chromedriver.exe",
                      "install 6"}},
        {"the browser switch with an empty path never looks for the main folder", nullptr, {Y},
         item(u"设置chrome浏览器启动参数", u""),
         {"catalogue", "box YesNo [Orsanto - 安装向导] 确定桌面上存在chrome浏览器的快捷方式图标，将自动添加启动参数！ -> Yes",
          "shortcut "}},
        {"the browser switch declined changes nothing", nullptr, {N}, item(u"设置chrome浏览器启动参数", u""),
         {"catalogue", "box YesNo [Orsanto - 安装向导] 确定桌面上存在chrome浏览器的快捷方式图标，将自动添加启动参数！ -> No"}},
        {"an empty path is looked up for an item that needs the main folder", nullptr, {}, item(u"强行中止chrome接管", u""),
         {"find main folder -> D:\\Tavrel软件\\", "catalogue", "check main folder D:\\Tavrel软件\\ (1)",
          "end chromedriver.exe"}},
        {"WPS 15374 with a path lacking its backslash", nullptr, {Y}, item(u"安装wps15374版", u"D:\\Tavrel软件"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将关闭所有WPS工作簿，并安装路径 “D:\\Tavrel软件\\program\\” "
                      "下的15374版本WPS！\n是否继续？ -> Yes",
                      "end wps.exe", "install 7"}},
        {"the WPS plug-in declined after its package is looked for", nullptr, {N}, item(u"安装wps宏插件"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将关闭所有WPS工作簿，并安装路径 “D:\\Tavrel软件\\program\\” "
                      "下的宏插件！\n是否继续？ -> No"}},
        {"help page 54", nullptr, {}, item(u"限制wps自动升级"),
         kPre + Lines{"open https://files.example.com/article.php?id=54 mode=1"}},
        {"help page 52", nullptr, {}, item(u"取消wps沙箱保护"),
         kPre + Lines{"open https://files.example.com/article.php?id=52 mode=1"}},
        {"the environment check", nullptr, {}, item(u" 1.1 验证检测"), kPre + Lines{"environment check"}},
        {"the usage notes", nullptr, {OK}, item(u"查看使用须知"),
         kPre + Lines{"box OK [Tavrel小助理（qmHelper）] 须知：先完整安装运行环境。 -> OK"}},
        {"a text that names nothing", nullptr, {}, item(u"其他"), kPre},
    };
    // Every row runs against its own fresh world, so the order of the rows does not matter.
    playAll(table);
}

// ---- The full installation ----

TEST_F(WizardScenarios, FullInstallation) {
    // Copying the workbook that is missing from the main folder; the one holding user data is
    // never copied over.
    const std::string copyWorkbook = "copy D:\\Tavrel软件\\program\\workbooks\\随附.xlsm -> D:\\Tavrel软件\\随附.xlsm";
    // Common opening of a full run when nothing running needs ending: preamble, workbook copy,
    // pause and library check.
    const Lines untilLibrary = kPre + Lines{copyWorkbook, "pause 200", "library check 3"};
    // After-check: the user's workbook keeps "user data" and the copied one holds the package's
    // contents.
    const auto userWorkbookKept = [] {
        EXPECT_EQ(fileText(kMain + u"报关.xlsm"), "user data");
        EXPECT_EQ(fileText(kMain + u"随附.xlsm"), "package copy");
    };
    // Full-run scenarios; they vary the installed list, the running programs, the browser version
    // and the base folder, and the transcript shows which questions come and which steps are
    // skipped.
    const std::vector<Scenario> table = {
        {"nothing runs and everything is in place: no question, the standard set-up, the closing message",
         nullptr, {}, item(u"完整安装运行环境"), untilLibrary + kStandardChrome + Lines{kClosing}, userWorkbookKept},
        {"only Excel runs: asked, then all three ended",
         [](FakeSetupWorld& w, PathWorld&) { w.running = {"excel.exe"}; }, {Y}, item(u"完整安装运行环境"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将关闭Excel工作簿，是否继续？ -> Yes", "end chrome.exe", "end wps.exe",
                      "end EXCEL.exe", copyWorkbook, "pause 200", "library check 3"} +
             kStandardChrome + Lines{kClosing}},
        {"Chrome and WPS run, declined: nothing ended, nothing copied",
         [](FakeSetupWorld& w, PathWorld&) { w.running = {"chrome.exe", "wps.exe"}; }, {N}, item(u"完整安装运行环境"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将关闭Chrome浏览器、WPS工作簿，是否继续？ -> No"},
         [] { EXPECT_FALSE(platform::fileExists(kMain + u"随附.xlsm")); }},
        {"the Chrome for Testing package: its question, and no standard set-up",
         [](FakeSetupWorld&, PathWorld& p) { p.file(kProgram + u"chrome-win64\\chrome.exe", "cft"); }, {Y},
         item(u"完整安装运行环境"),
         untilLibrary + Lines{"box YesNo [Orsanto - 安装向导] 将安装官方 Chrome for Testing 新版浏览器，是否继续？ -> Yes",
                              "install 1", kClosing}},
        {"Chrome 140: the newer-Chrome message and no closing message",
         [](FakeSetupWorld& w, PathWorld&) {
             // Version and inventory are changed together, so the two ways of reading the
             // browser's version agree on 140.
             w.chromeMajor = 140;
             w.inventory.back().version = u"140.0.1.2";
         },
         {OK}, item(u"完整安装运行环境"),
         untilLibrary + Lines{"box OK [] 计算机已安装了新版本chrome浏览器，请卸载后重新安装！ -> OK"}},
        {"no Chrome: the standard Chrome, then its set-up",
         [](FakeSetupWorld& w, PathWorld&) {
             // No browser at all: version 0 and the last inventory entry, the browser, removed.
             w.chromeMajor = 0;
             w.inventory.pop_back();
         },
         {Y}, item(u"完整安装运行环境"),
         untilLibrary + Lines{"box YesNo [Orsanto - 安装向导] 将安装标准版chrome浏览器，是否继续？ -> Yes", "install 1"} +
             kStandardChrome + Lines{kClosing}},
        {"nothing installed: each package asked for in turn",
         [](FakeSetupWorld& w, PathWorld&) { w.inventory.clear(), w.chromeMajor = 0; }, {Y, Y, Y, Y},
         item(u"完整安装运行环境"),
         kPre + Lines{copyWorkbook, "install 5", "pause 300",
                      "box YesNo [Orsanto - 安装向导] 基础文件更新已完成，将安装“mysql-connector”应用，是否继续？ -> Yes",
                      "install 3", "box YesNo [Orsanto - 安装向导] 将安装“SeleniumBasic”应用，是否继续？ -> Yes", "install 2",
                      "box YesNo [Orsanto - 安装向导] 将安装wps宏插件，是否继续？ -> Yes", "install 4", "pause 200",
                      "library check 3", "box YesNo [Orsanto - 安装向导] 将安装标准版chrome浏览器，是否继续？ -> Yes",
                      "install 1"} +
             kStandardChrome + Lines{kClosing}},
        {"No to MySQL ends the run",
         [](FakeSetupWorld& w, PathWorld&) {
             // Erasing index 1 twice removes two neighbouring entries: the first erase shifts the
             // old index 2 down to 1, and the second erase removes it, so the second and third
             // packages are both missing and the first question asked is about the package at old
             // index 1.
             w.inventory.erase(w.inventory.begin() + 1);
             w.inventory.erase(w.inventory.begin() + 1);
         },
         {N}, item(u"完整安装运行环境"),
         kPre + Lines{copyWorkbook,
                      "box YesNo [Orsanto - 安装向导] 基础文件更新已完成，将安装“mysql-connector”应用，是否继续？ -> No"}},
        {"C:\\.zolv missing is copied from the main folder, and not asked for",
         [](FakeSetupWorld&, PathWorld&) { PathWorld::remove(u"C:\\.zolv"); }, {}, item(u"完整安装运行环境"),
         kPre + Lines{"copy folder D:\\Tavrel软件\\program\\.zolv -> C:\\.zolv", "pause 300", copyWorkbook, "pause 200",
                      "library check 3"} +
             kStandardChrome + Lines{kClosing},
         [] { EXPECT_EQ(fileText(u"C:\\.zolv\\Veldra.dll"), "new"); }},
        {"C:\\.zolv missing and its copy failing: the hand copy is asked for",
         [](FakeSetupWorld&, PathWorld&) {
             // Both the base folder and the main folder's copy are gone, so the folder copy fails
             // and the run asks for the copy to be made by hand.
             PathWorld::remove(u"C:\\.zolv");
             PathWorld::remove(kProgram + u".zolv");
         },
         {Y}, item(u"完整安装运行环境"),
         kPre + Lines{"copy folder D:\\Tavrel软件\\program\\.zolv -> C:\\.zolv", "pause 300", copyWorkbook,
                      "box YesNo [Orsanto - 安装向导] 请先人工复制“.zolv”文件夹至C盘根目录，再确定继续！\n是否继续？ -> Yes",
                      "pause 200", "library check 3"} +
             kStandardChrome + Lines{kClosing}},
        {"Excel started during the run: asked before it is ended, and No ends the run",
         [](FakeSetupWorld& w, PathWorld&) {
             // The first inventory entry is removed so install 5 runs, and startsAfterInstall
             // makes a workbook program start after it; the question then comes after the library
             // check, and No stops the run there.
             w.inventory.erase(w.inventory.begin());
             w.startsAfterInstall[5] = {"excel.exe"};
         },
         {N}, item(u"完整安装运行环境"),
         kPre + Lines{copyWorkbook, "install 5", "pause 300", "pause 200", "library check 3",
                      "box YesNo [Orsanto - 安装向导] 将关闭Excel工作簿，是否继续？ -> No"}},
        {"the plug-in listed under its registered name: not asked for",
         [](FakeSetupWorld& w, PathWorld&) {
             // The plug-in entry is renamed to another registered form of its name; the run still
             // counts it as installed and asks nothing about it.
             w.inventory[3].name = u"Microsoft Visual Basic for Applications 7.1 (x86) 简体中文";
         },
         {}, item(u"完整安装运行环境"), untilLibrary + kStandardChrome + Lines{kClosing}},
        {"offline: every installer answers False and no library object: each one named, in the steps' order",
         [](FakeSetupWorld& w, PathWorld&) {
             // Nothing installed, every install 1 to 5 failing and no library object made: the
             // failure box lists six labels in the order the steps ran.
             w.inventory.clear(), w.chromeMajor = 0;
             w.failingInstalls = {1, 2, 3, 4, 5};
             w.libraryMade = false;
         },
         {Y, Y, Y, Y}, item(u"完整安装运行环境"),
         kPre + Lines{copyWorkbook, "install 5", "pause 300",
                      "box YesNo [Orsanto - 安装向导] 基础文件更新已完成，将安装“mysql-connector”应用，是否继续？ -> Yes",
                      "install 3", "box YesNo [Orsanto - 安装向导] 将安装“SeleniumBasic”应用，是否继续？ -> Yes", "install 2",
                      "box YesNo [Orsanto - 安装向导] 将安装wps宏插件，是否继续？ -> Yes", "install 4", "pause 200",
                      "library check 3", "box YesNo [Orsanto - 安装向导] 将安装标准版chrome浏览器，是否继续？ -> Yes",
                      "install 1",
                      failureBox("Visual C++ 2015、mysql-connector、SeleniumBasic、wps宏插件、chrome浏览器、Veldra.dll")}},
        {"one installer answers False: only its package is named",
         [](FakeSetupWorld& w, PathWorld&) {
             // Index 2 is removed so only that package is asked for; it is also the one whose
             // install fails, so the failure box names it alone.
             w.inventory.erase(w.inventory.begin() + 2);
             w.failingInstalls = {2};
         },
         {Y}, item(u"完整安装运行环境"),
         kPre + Lines{copyWorkbook, "box YesNo [Orsanto - 安装向导] 将安装“SeleniumBasic”应用，是否继续？ -> Yes",
                      "install 2", "pause 200", "library check 3"} +
             kStandardChrome + Lines{failureBox("SeleniumBasic")}},
        {"every package in place but no library object",
         [](FakeSetupWorld& w, PathWorld&) { w.libraryMade = false; }, {}, item(u"完整安装运行环境"),
         untilLibrary + kStandardChrome + Lines{failureBox("Veldra.dll")}},
        {"Excel and WPS started during the run, accepted: both named, then the set-up",
         [](FakeSetupWorld& w, PathWorld&) {
             // As in the earlier started-during-the-run case, but two programs start and Yes is
             // answered, so both are named in one question and the standard set-up follows.
             w.inventory.erase(w.inventory.begin());
             w.startsAfterInstall[5] = {"excel.exe", "wps.exe"};
         },
         {Y}, item(u"完整安装运行环境"),
         kPre + Lines{copyWorkbook, "install 5", "pause 300", "pause 200", "library check 3",
                      "box YesNo [Orsanto - 安装向导] 将关闭Excel工作簿、WPS工作簿，是否继续？ -> Yes"} +
             kStandardChrome + Lines{kClosing}},
    };
    // Full-run rows also run independently; after-checks run only for the rows that set one.
    playAll(table);
}

// ---- The browser, library and base-folder items ----

TEST_F(WizardScenarios, BrowserLibraryAndBaseFolderItems) {
    // The install question without its answer, shared by the browser scenarios.
    const std::string qInstall =
        "box YesNo [Orsanto - 安装向导] 将安装路径 “D:\\Tavrel软件\\program\\” 下的chrome浏览器！\n\n是否继续？";
    // Steps after the browser is installed when the standard browser is in use.
    const Lines driverSteps = {"end chromedriver.exe", "shortcut ", "pause 200", "update lock", "pause 200",
                               "install 6", "pause 1000", "preferences D:\\Chrome下载 ask=0 mode=1"};
    // This question already includes its Yes answer, unlike qInstall.
    const std::string qDll =
        "box YesNo [Orsanto - 安装向导] 将关闭所有Excel（或Wps）工作簿！\n随后将服务器的dll文件更新至本地系统！ \n是否继续？ -> Yes";
    // Opening of an accepted library update: programs ended, each library file copied to an .aside
    // file, then all three deleted.
    const Lines dllStart = kPre + Lines{qDll, "end wps.exe", "end EXCEL.exe", "end chromedriver.exe",
                                        "copy C:\\.zolv\\Veldra.dll -> C:\\.zolv\\Veldra.dll.aside",
                                        "copy C:\\.zolv\\Veldra.exp -> C:\\.zolv\\Veldra.exp.aside",
                                        "copy C:\\.zolv\\Veldra.lib -> C:\\.zolv\\Veldra.lib.aside",
                                        "delete C:\\.zolv\\Veldra.dll C:\\.zolv\\Veldra.exp C:\\.zolv\\Veldra.lib"};
    // The main folder's library files copied over the deleted ones.
    const Lines dllCopies = {"copy D:\\Tavrel软件\\program\\.zolv\\Veldra.dll -> C:\\.zolv\\Veldra.dll",
                             "copy D:\\Tavrel软件\\program\\.zolv\\Veldra.exp -> C:\\.zolv\\Veldra.exp",
                             "copy D:\\Tavrel软件\\program\\.zolv\\Veldra.lib -> C:\\.zolv\\Veldra.lib"};
    // The .aside copies are deleted at the end of both the success path and the held-open path.
    const std::string dropAside =
        "delete C:\\.zolv\\Veldra.dll.aside C:\\.zolv\\Veldra.exp.aside C:\\.zolv\\Veldra.lib.aside";
    // After-check shared by every library scenario: no .aside file may remain.
    const auto noAside = [] {
        for (auto f : {u"Veldra.dll.aside", u"Veldra.exp.aside", u"Veldra.lib.aside"})
            EXPECT_FALSE(platform::fileExists(u"C:\\.zolv\\" + vb::String(f)));
    };
    // Browser, library and base-folder scenarios, each starting from the standard world.
    const std::vector<Scenario> table = {
        {"Chrome running: asked and ended first",
         [](FakeSetupWorld& w, PathWorld&) { w.running = {"chrome.exe"}; }, {Y, Y}, item(u"安装chrome浏览器"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 安装向导将关闭Chrome浏览器，是否继续？ -> Yes", "end chrome.exe",
                      qInstall + " -> Yes", "install 1", "pause 500"} +
             driverSteps},
        {"Chrome 140: the Yes/No message, and nothing installed whatever the answer",
         [](FakeSetupWorld& w, PathWorld&) { w.chromeMajor = 140; }, {Y}, item(u"安装chrome浏览器"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 已安装最新版本的chrome浏览器，请人工卸载后继续！ -> Yes"}},
        {"Chrome for Testing in use afterwards: no driver, shortcut, lock or preferences",
         [](FakeSetupWorld&, PathWorld& p) { p.file(kProgram + u"chrome-win64\\chrome.exe", "cft"); }, {Y},
         item(u"安装chrome浏览器"), kPre + Lines{qInstall + " -> Yes", "install 1", "pause 500"}},
        {"only a zip and a 32-bit installer: fetched, not found, logged, and the item goes on",
         [](FakeSetupWorld& w, PathWorld& p) {
             // The x64 installer is removed and bucket 29 is erased, so the fetch brings nothing;
             // a zip and a 32-bit installer are present, but the item still logs that it found no
             // source and continues with the driver steps.
             PathWorld::remove(kProgram + u"chrome_installer109_x64.exe");
             p.file(kProgram + u"chrome-win64.zip", "zip");
             p.file(kProgram + u"chrome_installer109_32.exe", "x86");
             w.bucket.erase(29);
         },
         {Y}, item(u"安装chrome浏览器"),
         kPre + Lines{qInstall + " -> Yes", "fetch 29", "log 无浏览器源文件，未能安装！", "pause 500"} + driverSteps},
        {"no package but the bucket has one: fetched and installed",
         [](FakeSetupWorld&, PathWorld&) { PathWorld::remove(kProgram + u"chrome_installer109_x64.exe"); }, {Y},
         item(u"安装chrome浏览器"), kPre + Lines{qInstall + " -> Yes", "fetch 29", "install 1", "pause 500"} + driverSteps},
        {"the installation declined", nullptr, {N}, item(u"安装chrome浏览器"), kPre + Lines{qInstall + " -> No"}},
        {"the driver", nullptr, {}, item(u"9 更新驱动chromedriver109版"),
         kPre + Lines{"end chromedriver.exe", "install 6"}},
        {"the update lock needs no main folder", nullptr, {}, item(u"限制chrome浏览器自动升级", u""),
         {"catalogue", "update lock"}},
        {"uninstalling starts Chrome's own command, not waited for", nullptr, {}, item(u"卸载chrome浏览器"),
         kPre + Lines{"start C:\\Chrome\\setup.exe mode=2"}},
        {"uninstalling without Chrome does nothing",
         [](FakeSetupWorld& w, PathWorld&) { w.inventory.pop_back(); }, {}, item(u"卸载chrome浏览器"), kPre},
        {"the library replaced: set aside, deleted, updated, copied, the copies removed", nullptr, {Y},
         item(u"更新dll文件"),
         dllStart + Lines{"update 12", "pause 500"} + dllCopies + Lines{"pause 300", dropAside},
         [&] {
             // The update succeeded: the library now holds the main folder's "new" contents.
             EXPECT_EQ(fileText(u"C:\\.zolv\\Veldra.dll"), "new");
             noAside();
         }},
        {"the library held open: the message, no update, no copies",
         [](FakeSetupWorld& w, PathWorld&) { w.libraryHeldOpen = true; }, {Y, OK}, item(u"更新dll文件"),
         dllStart + Lines{dropAside, "box OK [] Dll文件被占用，请重新打开Tavrel小助理后继续！ -> OK"},
         [&] {
             // Held open: no update or copy ran, so the file keeps "old".
             EXPECT_EQ(fileText(u"C:\\.zolv\\Veldra.dll"), "old");
             noAside();
         }},
        {"neither the update nor the main folder brings a library: the old files come back",
         [](FakeSetupWorld& w, PathWorld&) {
             // Neither the bucket nor the main folder can supply the library, so the copies fail
             // and the .aside files are copied back before being deleted.
             w.bucket.erase(12);
             PathWorld::remove(kProgram + u".zolv");
         },
         {Y}, item(u"更新dll文件"),
         dllStart + Lines{"update 12", "pause 500"} + dllCopies +
             Lines{"pause 300", "copy C:\\.zolv\\Veldra.dll.aside -> C:\\.zolv\\Veldra.dll",
                   "copy C:\\.zolv\\Veldra.exp.aside -> C:\\.zolv\\Veldra.exp",
                   "copy C:\\.zolv\\Veldra.lib.aside -> C:\\.zolv\\Veldra.lib", dropAside},
         [&] {
             // Every library file is back to its original "old" contents.
             for (auto f : {u"Veldra.dll", u"Veldra.exp", u"Veldra.lib"})
                 EXPECT_EQ(fileText(u"C:\\.zolv\\" + vb::String(f)), "old");
             noAside();
         }},
        {"the library declined", nullptr, {N}, item(u"更新dll文件"),
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将关闭所有Excel（或Wps）工作簿！\n随后将服务器的dll文件更新至本地系统！ "
                      "\n是否继续？ -> No"}},
        {"registering needs no main folder", nullptr, {Y}, item(u"注册dll文件", u""),
         {"catalogue",
          "box YesNo [Orsanto - 安装向导] 将关闭所有Excel（或Wps）工作簿，随后进行dll文件注册！ \n是否继续？ -> Yes",
          "end wps.exe", "end EXCEL.exe", "library check 3", "pause 300"}},
        {"the browser's preferences, asking before Chrome is ended", nullptr, {}, item(u"初始化浏览器(下载pdf文件)"),
         kPre + Lines{"preferences D:\\Chrome下载 ask=1 mode=1"}},
        {"the base folder with its marker file: copied again, nothing fetched", nullptr, {}, item(u"zolv文件夹更新"),
         kPre + Lines{"copy folder D:\\Tavrel软件\\program\\.zolv -> C:\\.zolv", "pause 300"},
         [] { EXPECT_EQ(fileText(u"C:\\.zolv\\Veldra.dll"), "new"); }},
        {"the base folder without its marker file: the bundle is fetched first",
         [](FakeSetupWorld&, PathWorld&) { PathWorld::remove(kProgram + u".zolv\\veldra1.txt"); }, {},
         item(u"zolv文件夹更新"),
         kPre + Lines{"fetch 24", "copy folder D:\\Tavrel软件\\program\\.zolv -> C:\\.zolv", "pause 300"},
         [] { EXPECT_EQ(fileText(u"C:\\.zolv\\veldra1.txt"), "fetched"); }},
    };
    // Library scenarios rely on C:\.zolv being reset between rows, which play does before and
    // after each run.
    playAll(table);
}

// ---- The entry ----

TEST_F(WizardScenarios, Entry) {
    // The entry's own main-folder lookup and check, which come before the catalogue when the item
    // text is empty.
    const Lines found = {"find main folder -> D:\\Tavrel软件\\", "check main folder D:\\Tavrel软件\\ (1)"};
    // The register question with Yes, repeated in each entry scenario that runs the registration.
    const std::string qRegister =
        "box YesNo [Orsanto - 安装向导] 将关闭所有Excel（或Wps）工作簿，随后进行dll文件注册！ \n是否继续？ -> Yes";
    // What the registration item records after its question is accepted.
    const Lines registerRun = {qRegister, "end wps.exe", "end EXCEL.exe", "library check 3", "pause 300"};
    // Row 1 is a separator and row 4 is empty; listOf picks rows by index, so {3} runs the
    // registration, {2, 3} runs the abort then the registration, and {1} runs nothing.
    const std::vector<vb::String> rows = {u" 1.1 验证检测", u" --- 主要单项安装设置 --------", u" 3.8 强行中止chrome接管",
                                          u" 3.10 注册dll文件", u""};
    // The last two rows set after, withD and withMainFolder positionally, in the field order of
    // Scenario.
    const std::vector<Scenario> table = {
        {"an empty item always checks the main folder, also for an item that needs none", nullptr, {Y},
         entry(u"", 2, listOf(rows, {3}, 0)), found + Lines{"catalogue"} + registerRun},
        {"the registration named skips the main folder", nullptr, {Y}, entry(u"注册dll文件"),
         Lines{"catalogue"} + registerRun},
        {"selected rows run in list order", nullptr, {Y}, entry(u"", 2, listOf(rows, {2, 3}, 0)),
         found + kPre + Lines{"end chromedriver.exe", "catalogue"} + registerRun},
        {"no selected row: the current row runs", nullptr, {}, entry(u"", 2, listOf(rows, {}, 0)),
         found + kPre + Lines{"environment check"}},
        {"no current row: an empty text, which runs nothing", nullptr, {}, entry(u"", 2, listOf(rows, {}, -1)),
         found + kPre},
        {"a separator row runs nothing", nullptr, {}, entry(u"", 2, listOf(rows, {1}, 0)), found + kPre},
        {"the main folder still missing after the offer: the message, and no item",
         nullptr, {OK}, entry(u"强行中止chrome接管"),
         {"find main folder -> D:\\Tavrel软件\\", "check main folder D:\\Tavrel软件\\ (1)",
          "box OK [Orsanto] 请先建立Tavrel软件主目录：D:\\Tavrel软件\\ -> OK"},
         nullptr, true, false},
        {"no drive D:: the main folder on C:, made by the offer",
         [](FakeSetupWorld& w, PathWorld&) { w.checkMakesMainFolder = true; }, {}, entry(u"强行中止chrome接管"),
         {"find main folder -> C:\\Tavrel软件\\", "check main folder C:\\Tavrel软件\\ (1)", "catalogue",
          "check main folder C:\\Tavrel软件\\ (1)", "end chromedriver.exe"},
         nullptr, false, false},
    };
    // Entry scenarios start from the standard world unless withD or withMainFolder is turned off.
    playAll(table);
}

// The input box: the answer read as CInt reads it, one numbered item for 1 to 15.
TEST_F(WizardScenarios, EntryInputBox) {
    // The entry's lookup and check, which precede the input box.
    const Lines found = {"find main folder -> D:\\Tavrel软件\\", "check main folder D:\\Tavrel软件\\ (1)"};
    // The input box line ends with the answer, or with "Cancel" when the box is cancelled.
    const auto input = [](const std::string& answer) { return "input [Orsanto - 安装向导] (1) -> " + answer; };
    // A newer browser makes item 8 ask its newer-browser question, which is answered No, so that
    // row installs nothing.
    const auto chrome140 = [](FakeSetupWorld& w, PathWorld&) { w.chromeMajor = 140; };
    const Lines newerChrome = {"box YesNo [Orsanto - 安装向导] 已安装最新版本的chrome浏览器，请人工卸载后继续！ -> No"};
    // One input answer, the message-box answers it needs, and what runs after the input line.
    struct Row {
        std::optional<std::string> answer;
        std::vector<int32_t> boxes;
        Lines ran;
    };
    // CInt trims and rounds half to even: " 2 " and "2.5" both give 2, which runs install 3, while
    // "3.5" gives 4 and brings the install question for item 4. Answers outside 1 to 15, text, an
    // empty answer, "99999" (beyond the 16-bit range CInt returns) and Cancel all run nothing
    // after the input line.
    const std::vector<Row> rows = {
        {"8", {N}, kPre + newerChrome},
        {" 2 ", {}, kPre + Lines{"install 3"}},
        {"2.5", {}, kPre + Lines{"install 3"}},
        {"3.5", {N},
         kPre + Lines{"box YesNo [Orsanto - 安装向导] 将关闭所有WPS工作簿，并安装路径 “D:\\Tavrel软件\\program\\” "
                      "下的15374版本WPS！\n是否继续？ -> No"}},
        {"12", {}, kPre + Lines{"end chromedriver.exe"}},
        {"0", {}, {}},
        {"16", {}, {}},
        {"abc", {}, {}},
        {"", {}, {}},
        {"99999", {}, {}},
        {std::nullopt, {}, {}},
    };
    // Each row keeps its own world so the prompt it saw can be read after the run.
    for (const Row& r : rows) {
        // A cancelled row is traced as "Cancel".
        SCOPED_TRACE(r.answer.value_or("Cancel"));
        FakeSetupWorld world;
        // Scenario in positional order: name, world hook, answers, mode 1 entry, an unused
        // expected list, no after-check, drive D: present, main folder present, and one input
        // answer.
        const Lines got = play({"input", chrome140, r.boxes, entry(u"", 1), {}, nullptr, true, true, {r.answer}}, &world);
        // Expected lines are built here because the lookup and the input line come before each
        // row's own lines.
        EXPECT_EQ(got, found + Lines{input(r.answer ? *r.answer : "Cancel")} + r.ran);
        const std::string prompt = vb::toUtf8(world.lastInputPrompt);
        // The prompt's head is checked up to item 2's text: main folder path, heading and item 1.
        EXPECT_EQ(prompt.substr(0, prompt.find("2 安装")),
                  "Tavrel软件主目录：\n（D:\\Tavrel软件\\）\n\n请选择配置项目：\n\n1 完整安装运行环境（首次安装必须）\n\n");
        // The prompt's tail must end with items 14 and 15; the message prints the whole prompt on
        // failure.
        EXPECT_TRUE(prompt.ends_with("\n\n14 注册dll文件\n\n15 初始化浏览器（下载pdf文件必须）")) << prompt;
    }
}

// Through the wizard binding on the window's own form: a click on 执行操作 runs the entry
// for the selected row and clears the list afterwards.
TEST_F(WizardScenarios, ThroughTheWindowsButton) {
    // Kept outside play because the run is driven through the window, not through item() or
    // entry().
    FakeSetupWorld world;
    auto form = window::环境配置::create();
    // The form is registered as the window reference for the click and unregistered after the run.
    setWindowReferences(vb::Variant(vb::ObjectRef(form)));
    window::Control& list1 = form->ctl(u"List1");
    for (auto row : {u" 1.1 验证检测", u" 3.8 强行中止chrome接管", u" 3.10 注册dll文件"}) list1.addItem(row);
    // Row 1 is the abort row, the only selection when the button is clicked.
    list1.setSelected(1, true);
    // The run installs a wizard binding that forwards the entry call to this wizard, then clicks
    // the label.
    const Lines got = play({"button", nullptr, {}, [&](MyClassWizard& w) {
                                WizardBinding b;
                                b.set_Tavrel软件安装向导 = [&](vb::Variant& itemName, int16_t mode, const vb::Variant& l) {
                                    w.set_Tavrel软件安装向导(itemName, mode, l);
                                };
                                // The binding lasts only until the end of this lambda, which
                                // covers both clicks.
                                ScopedWizardBinding bound(std::move(b));
                                // A Down then an Up on Label7 make the click; only after the Up
                                // must the entry have run.
                                form->input({window::InputKind::Down, &form->ctl(u"Label7")});
                                form->input({window::InputKind::Up, &form->ctl(u"Label7")});
                            }, {}},
                           &world);
    setWindowReferences(vb::Variant::nothing());
    // As with an empty item text: lookup and check, preamble, then the selected row's action.
    EXPECT_EQ(got, (Lines{"find main folder -> D:\\Tavrel软件\\", "check main folder D:\\Tavrel软件\\ (1)"} + kPre +
                    Lines{"end chromedriver.exe"}));
    // The click clears the selection after the entry has run.
    EXPECT_FALSE(list1.selected(1));
}

// The caller's path gains its backslash when the item needs the main folder.
TEST_F(WizardScenarios, ExecutorWritesTheBackslashBack) {
    // Holds the path after the call, to see what the executor wrote back into its argument.
    vb::Variant seen;
    play({"path", nullptr, {}, [&](MyClassWizard& w) {
              // A path without its trailing backslash, for an item that needs the main folder.
              vb::Variant itemName{vb::String(u"强行中止chrome接管")}, qmPath{vb::String(u"D:\\Tavrel软件")};
              w.set_Tavrel软件安装向导_2(itemName, qmPath);
              seen = qmPath;
          }, {}});
    // The executor appended the backslash to the caller's Variant.
    EXPECT_EQ(vb::TextOf(seen), u"D:\\Tavrel软件\\");
}

}  // namespace
}  // namespace qm
