// The environment check on a computer of doubles: the drives of the download world with its
// bucket on the local web server, an inventory in memory, the browser's and the driver's
// files, a process world, a spreadsheet host with open workbooks, the library's class, the
// Windows facts and the assistant's window as a form of the form model. What a Yes does and
// the clipboard are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_class_browser.h"
#include "assistant/check/environment_check.h"
#include "assistant/check/my_class_check.h"
#include "assistant/check/testing/check_computer.h"
#include "assistant/common/library_object.h"
#include "assistant/common/window_refs.h"
#include "assistant/setup/testing/download_world.h"
#include "assistant/window/form_model.h"
#include "lib/environment/install_path_hook.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "platform/com.h"
#include "platform/elevated.h"
#include "platform/output_capture.h"
#include "platform/processes.h"
#include "platform/system_info.h"
#include "platform/testing/test_child.h"

namespace qm {
namespace {

using platform::RegistryRoot;
using vb::String;
using vb::Variant;

using testing::kCheckChromeFolder;
using testing::kCheckUninstallKey;
constexpr char16_t kBaseData[] = u"C:\\.zolv\\Aldemor基础数据表20250101.xlsb";
constexpr char16_t kLibraryFile[] = u"C:\\.zolv\\Veldra.dll";

// The library's class as the check sees it: an object whose type name is MyDll.
class FakeLibrary : public vb::Object {
public:
    String typeName() const override { return u"MyDll"; }
};

// A driver that reads its page: the browser is under control.
class FakeDriver : public vb::Object {
public:
    String typeName() const override { return u"ChromeDriver"; }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (vb::equalsIgnoreCase(name, u"Url")) return Variant(u"http://127.0.0.1/desk");
        return Object::invoke(name, kind, args);
    }
};

class EnvironmentCheck : public testing::DownloadWorld {
protected:
    void SetUp() override {
        DownloadWorld::SetUp();
        if (IsSkipped()) return;
        setInstallPathLookup([](int32_t) { return String(); });
        myClassBrowser().resetDriverVersionForTests();

        // Everything installed; Chrome 139 with its driver.
        testing::installCheckComputer(testing::CheckComputer{}, registry, world, capture);

        // The main folder holds the runtime packages and three copies of the assistant.
        world.file(String(testing::kProgramFolder) + u"SeleniumBasic.exe", "MZ");
        world.file(String(testing::kProgramFolder) + u"chrome_installer.exe", "MZ");
        for (const char16_t* copy : {u"qmHelper_20230101.exe", u"qmHelper_20240101.exe", u"qmHelper_20250101.exe"})
            world.file(String(testing::kMainFolder) + copy, "MZ");
        world.file(kBaseData, "base");

        // The store: a later assistant and base data, the templates, a tool (the library
        // where a test wants it: a fetched one would be the file of every later check).
        put(u"qmHelper_20250405.exe", "MZ new");
        put(u"Aldemor基础数据表20250301.xlsb", "new base");
        put(u"商品数据导入新模板.xlsx", "t25");
        put(u"转关单数据导入模板.xlsx", "t26");
        put(u"核注清单导入模板.xlsx", "t27");
        put(u"program/winma_tool.exe", "MZ tool");

        // Running: this test as an assistant, an older copy, Chrome, Excel.
        processes.add({platform::currentProcessId(), 1, u"qmHelper.exe", u"E:\\Tavrel软件\\qmHelper.exe"});
        processes.add({501, 1, u"qmHelper_20240101.exe", u"E:\\Tavrel软件\\qmHelper_20240101.exe"});
        processes.add({502, 1, u"chrome.exe", String(kCheckChromeFolder) + u"chrome.exe"});
        if (wpsHost()) {
            host = testing::FakeHost::wps();
            host->path = u"C:\\Users\\a\\AppData\\Local\\Kingsoft\\WPS Office\\12.1.0.21541\\office6";
            // The running WPS program, whose file gives the install date.
            world.file(u"C:\\WPS Office\\office6\\wps.exe", "MZ");
            processes.add({503, 1, u"wps.exe", u"C:\\WPS Office\\office6\\wps.exe"});
            hosts.running(u"ket.Application", host);
        } else {
            processes.add({503, 1, u"EXCEL.EXE", u"C:\\Office\\EXCEL.EXE"});
            hosts.running(u"Excel.Application", host);
        }
        base = host->addWorkbook(u"Aldemor基础数据表20250101.xlsb", u"C:\\.zolv");
        notes = host->addWorkbook(u"核注清单导入模板.xlsx", u"E:\\Tavrel软件\\program\\workbooks");
        mine = host->addWorkbook(u"我的账本.xlsx");

        platform::registerFactory(u"Veldra.MyDll", [this]() -> vb::ObjectRef {
            if (!libraryRegistered) return {};
            return vb::makeRef<FakeLibrary>();
        });
        dllObject = Variant();
        cd() = Variant(vb::ObjectRef(vb::makeRef<FakeDriver>()));
        system.facts.caption = u"Microsoft Windows 10 专业版";
        system.facts.osArchitecture = u"64 位";

        // The assistant's window with its label and the button that starts the check.
        form = vb::makeRef<window::Form>(u"环境配置");
        form->add(window::ControlKind::Label, u"appName", nullptr, 0, 0, 100, 20).setCaption(u"qmHelper");
        form->add(window::ControlKind::Label, u"Label8", nullptr, 0, 40, 100, 20).setCaption(u"验证检测");
        setWindowReferences(Variant(form));
        button = vb::callByName(Variant(form), u"Label8", vb::CallKind::Get, {});
    }
    virtual bool wpsHost() const { return false; }
    void TearDown() override {
        setWindowReferences(Variant::nothing());
        cd() = Variant::nothing();
        dllObject = Variant();
        xlApp = Variant();
        platform::unregisterFactory(u"Veldra.MyDll");
        setInstallPathLookup(nullptr);
        myClassBrowser().resetDriverVersionForTests();
        DownloadWorld::TearDown();
    }

    // Runs the check from the window's button (or with Nothing), recording a Yes's action
    // and the clipboard.
    void run(const Variant& ele, int16_t No = 0) {
        const ScopedCheckActions scope(CheckActions{
            [this](vb::StringView c) { actions.push_back(u"run " + String(c)); },
            [this](vb::StringView l) { actions.push_back(u"open " + String(l)); },
            [this](vb::StringView p) { actions.push_back(u"start " + String(p)); },
            [this](vb::StringView t) { clipboard.push_back(String(t)); },
        });
        myClassCheck().set_验证检测按钮功能(ele, No, true);
    }
    String caption() const { return form->control(u"Label8").caption(); }
    std::vector<String> prompts() const {
        std::vector<String> out;
        for (const auto& d : platform::shownDialogs()) out.push_back(d.prompt);
        return out;
    }

    platform::ProcessWorld processes;
    platform::ScopedProcessService processScope{processes};
    platform::RecordingOutputCapture capture;
    platform::ScopedOutputCapture captureScope{capture};
    platform::FakeSystemInfo system;
    platform::ScopedSystemInfo systemScope{system};
    testing::HostRegistration hosts;
    testing::FakeHostRef host = testing::FakeHost::excel();  // or WPS: wpsHost()
    vb::Ref<testing::FakeWorkbook> base, notes, mine;
    vb::Ref<window::Form> form;
    Variant button;
    std::vector<String> actions, clipboard;
    bool libraryRegistered = true;
    platform::RecordingElevatedStarter starter;
    platform::ScopedElevatedStarter starterScope{starter};
};

String site() { return settings::makerSiteAddress(); }

// The whole road on a healthy computer inside the window: folders, the unsaved question,
// the updates, the older copies, the report, a Yes, the clipboard and the caption.
TEST_F(EnvironmentCheck, AHealthyComputerInsideTheWindow) {
    put(u"Veldra.dll", "MZ dll");
    notes->saved = false;
    platform::queueMessageBoxAnswer(platform::vbYes);  // close the changed workbook
    platform::queueMessageBoxAnswer(platform::vbYes);  // the report
    run(button);

    // The folders the workbooks expect.
    for (const char16_t* folder : {u"E:\\Tavrel软件\\program\\workbooks", u"E:\\Tavrel软件\\program\\.zolv", u"C:\\.zolv"})
        EXPECT_TRUE(platform::folderExists(folder)) << vb::toUtf8(folder);

    // The data workbooks closed unsaved after one question naming the changed one; the
    // user's own workbook stays open.
    const std::vector<String> shown = prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(vb::toUtf8(shown[0]),
              "以下工作簿有未保存的修改，关闭将丢失这些修改：\n核注清单导入模板.xlsx\n是否不保存直接关闭？");
    EXPECT_TRUE(base->closed);
    EXPECT_TRUE(notes->closed);
    EXPECT_EQ(base->closeSaveChanges, Variant(false));
    EXPECT_EQ(notes->closeSaveChanges, Variant(false));
    EXPECT_FALSE(mine->closed);

    // The assistant and the base data because the store has later ones; the library and the
    // templates always; then the tool.
    EXPECT_EQ(fetched(), (std::vector<String>{u"qmHelper_20250405.exe", u"Aldemor基础数据表20250301.xlsb", u"Veldra.dll",
                                              u"商品数据导入新模板.xlsx", u"转关单数据导入模板.xlsx", u"核注清单导入模板.xlsx",
                                              u"program/winma_tool.exe"}));

    // The older copies' process ended, this one spared; their files gone, the newest kept.
    EXPECT_EQ(processes.endedIds(), std::vector<uint32_t>{501});
    for (const char16_t* old : {u"qmHelper_20230101.exe", u"qmHelper_20240101.exe", u"qmHelper_20250101.exe"})
        EXPECT_FALSE(platform::fileExists(String(testing::kMainFolder) + old)) << vb::toUtf8(old);
    EXPECT_TRUE(platform::fileExists(String(testing::kMainFolder) + u"qmHelper_20250405.exe"));

    // The report, its Yes (the help articles) and the clipboard.
    const String report = u"官方网站 - " + site() +
                          u"\n   （更多软件及高清操作视频下载，更多常用功能的使用帮助）"
                          u"\n1、浏览器控制：True"
                          u"\n   （chrome浏览器:139；驱动:139；软件版本:20250405；电脑:WIN10 64位；"
                          u"\n      小助理:qmHelper；"
                          u"\n      基础数据表:Aldemor基础数据表20250301.xlsb）"
                          u"\n2、EXCEL版本号：2016以上"
                          u"\n\n3、是否转到官方网站查看更多？";
    EXPECT_EQ(vb::toUtf8(shown[1]), vb::toUtf8(report));
    EXPECT_EQ(platform::shownDialogs()[1].title, u"Orsanto");
    EXPECT_EQ(actions, std::vector<String>{u"open " + settings::setting(settings::kHelpArticlesPage)});
    EXPECT_EQ(clipboard, std::vector<String>{report});
    EXPECT_EQ(caption(), u"验证检测");
}

// A No keeps the changed workbook open; with nothing changed no question is asked. The
// wizard's call (Nothing, no step log) changes no caption; No to the report does nothing
// but the clipboard.
TEST_F(EnvironmentCheck, ChangedWorkbooksStayOpenOnNo) {
    notes->saved = false;
    mine->savedUnreadable = true;  // not a data workbook: never asked about
    platform::queueMessageBoxAnswer(platform::vbNo);
    platform::queueMessageBoxAnswer(platform::vbNo);
    form->control(u"Label8").setCaption(u"其他");
    myClassCheck().set_验证检测按钮功能();
    EXPECT_EQ(prompts().size(), 2u);
    EXPECT_TRUE(base->closed);
    EXPECT_FALSE(notes->closed);
    EXPECT_FALSE(mine->closed);
    EXPECT_EQ(caption(), u"其他");

    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    notes->saved = true;
    notes->closed = false;
    platform::queueMessageBoxAnswer(platform::vbNo);
    run(Variant::nothing());
    ASSERT_EQ(prompts().size(), 1u) << "only the report";
    EXPECT_TRUE(notes->closed);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(clipboard.size(), 1u);
}

// A Saved that cannot be read counts as changed; without a user the answer is No.
TEST_F(EnvironmentCheck, AnUnreadableSavedIsAChange) {
    notes->savedUnreadable = true;
    run(button);
    const std::vector<String> shown = prompts();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_NE(shown[0].find(u"核注清单导入模板.xlsx"), String::npos);
    EXPECT_FALSE(notes->closed);
}

// A failed pre-check: one OK box, nothing made, fetched or copied; the caption back.
TEST_F(EnvironmentCheck, AFailedPreCheckEndsAtOnce) {
    registry.setText(RegistryRoot::CurrentUser, String(kCheckUninstallKey) + u"chrome", u"DisplayName", u"Other");
    testing::PathWorld::remove(u"C:\\.zolv");
    run(button);
    const auto shown = platform::shownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, platform::vbOKOnly);
    EXPECT_NE(shown[0].prompt.find(u"Chrome浏览器未安装，请安装"), String::npos);
    EXPECT_FALSE(platform::folderExists(u"C:\\.zolv"));
    EXPECT_TRUE(fetched().empty());
    EXPECT_TRUE(processes.endedIds().empty());
    EXPECT_TRUE(clipboard.empty());
    EXPECT_EQ(caption(), u"验证检测");
}

// What a Yes does, inside and outside the window: a command runs; a link opens inside;
// outside the newest assistant starts even when a link was chosen.
TEST_F(EnvironmentCheck, WhatAYesDoes) {
    const struct {
        const char* name;
        bool inside;
        int16_t No;  // the test code forcing a remedy
        String action;
    } cases[] = {
        {"library forced unregistered: its command", true, 3, u"run {true_||_:_,_true} 执行操作:注册dll文件"},
        {"healthy inside: the help articles", true, 0, u"open " + settings::setting(settings::kHelpArticlesPage)},
        {"healthy outside: the newest assistant", false, 0, u"start E:\\Tavrel软件\\qmHelper_20250405.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        platform::queueMessageBoxAnswer(platform::vbYes);
        platform::queueMessageBoxAnswer(platform::vbYes);
        setWindowReferences(c.inside ? Variant(form) : Variant::nothing());
        world.file(kLibraryFile, "MZ");
        run(Variant::nothing(), c.No);
        EXPECT_EQ(actions, std::vector<String>{c.action});
    }
}

// Only the assistant's programs are its copies: a user's document named like it, dated
// later, is neither the newest copy (started by a Yes outside the window) nor deleted; with
// no program in the main folder a Yes starts nothing.
TEST_F(EnvironmentCheck, OnlyTheAssistantsProgramsAreItsCopies) {
    fixture.removeObject(bucketHost, u"qmHelper_20250405.exe");  // no later copy to fetch
    const String folder = testing::kMainFolder;
    const String document = folder + u"qmHelper使用说明20250601.docx";
    const struct {
        const char* name;
        bool programs, document;
        std::vector<String> actions;
    } cases[] = {
        {"three versions and a later document", true, true, {u"start E:\\Tavrel软件\\qmHelper_20250101.exe"}},
        {"the document alone", false, true, {}},
        {"nothing named like the assistant", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char16_t* copy : {u"qmHelper_20230101.exe", u"qmHelper_20240101.exe", u"qmHelper_20250101.exe"}) {
            if (c.programs)
                world.file(folder + copy, "MZ");
            else
                testing::PathWorld::remove(folder + copy);
        }
        if (c.document)
            world.file(document, "PK");
        else
            testing::PathWorld::remove(document);
        actions.clear();
        const size_t ended = processes.endedIds().size();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        platform::queueMessageBoxAnswer(platform::vbYes);
        setWindowReferences(Variant::nothing());
        world.file(kLibraryFile, "MZ");
        run(Variant::nothing());

        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(platform::fileExists(document), c.document);
        EXPECT_EQ(platform::fileExists(folder + u"qmHelper_20250101.exe"), c.programs);
        EXPECT_FALSE(platform::fileExists(folder + u"qmHelper_20230101.exe"));
        EXPECT_FALSE(platform::fileExists(folder + u"qmHelper_20240101.exe"));
        EXPECT_EQ(processes.endedIds().size() > ended, c.programs) << "running copies ended only for older programs";
    }
}

// The library object through the seam's factory table: a class that cannot be created
// gets its registration started; declined, the report names the remedy by the library
// file: unregistered while it exists, missing otherwise.
TEST_F(EnvironmentCheck, AnUnusableLibraryIsReportedByItsFile) {
    libraryRegistered = false;
    clock.onSleep([this](uint64_t) {
        if (!starter.starts.empty() && !starter.starts.back()->settled()) starter.decline(starter.starts.size() - 1);
    });
    for (bool file : {true, false}) {
        SCOPED_TRACE(file ? "file present" : "file missing");
        clipboard.clear();
        starter.starts.clear();
        starter.requests.clear();
        if (file) {
            world.file(kLibraryFile, "MZ");
        } else {
            testing::PathWorld::remove(kLibraryFile);
        }
        platform::queueMessageBoxAnswer(platform::vbNo);
        run(Variant::nothing());
        ASSERT_EQ(clipboard.size(), 1u);
        EXPECT_EQ(starter.requests.size(), 1u) << "one registration started";
        EXPECT_NE(clipboard[0].find(file ? u"3、解决方案：dll对象异常，疑为未注册！" : u"3、解决方案：dll文件缺失！"), String::npos)
            << vb::toUtf8(clipboard[0]);
    }
    clock.onSleep(nullptr);
}

// Outside the window the computer text has no assistant's name.
TEST_F(EnvironmentCheck, HostAndComputerLines) {
    setWindowReferences(Variant::nothing());
    run(Variant::nothing());
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_NE(clipboard[0].find(u"；电脑:WIN10 64位；\n      基础数据表:"), String::npos);
    EXPECT_EQ(clipboard[0].find(u"小助理:"), String::npos);
}

#ifdef _WIN32
// Under Wine with the system's processes: an older copy of the assistant running from the
// main folder is ended and its file deleted; the newest stays. (Natively the name filter
// could reach another checkout's or a developer's running assistant; Wine's process list is
// this prefix's alone.)
TEST_F(EnvironmentCheck, RealOlderCopiesAreEndedAndDeleted) {
    const String old = String(testing::kMainFolder) + u"qmHelper_20240101.exe";
    testing::PathWorld::remove(old);
    ASSERT_FALSE(platform::copyTestChild(testing::kMainFolder, u"qmHelper_20240101.exe", u"sleep").empty());
    platform::setProcessService(nullptr);
    platform::ChildProcesses children;
    const uint32_t id = children.start(old);
    ASSERT_NE(id, 0u);
    auto running = [id] {
        const auto list = platform::systemProcesses().snapshot(platform::SnapshotFields{});
        if (!list) return true;
        for (const auto& p : *list)
            if (p.id == id) return true;
        return false;
    };
    ASSERT_TRUE(running());
    platform::queueMessageBoxAnswer(platform::vbNo);
    run(Variant::nothing());
    EXPECT_TRUE(platform::waitUntil([&] { return !running(); }, 5000)) << "the older copy still runs";
    EXPECT_FALSE(platform::fileExists(old));
    EXPECT_TRUE(platform::fileExists(String(testing::kMainFolder) + u"qmHelper_20250405.exe"));
    platform::setProcessService(&processes);
}
#endif

class EnvironmentCheckOnWps : public EnvironmentCheck {
protected:
    bool wpsHost() const override { return true; }
};

// WPS build 21541 outside the window without browser control: the host line with its
// install date and no recommendation, the sandbox remedy, no command.
TEST_F(EnvironmentCheckOnWps, BrowserControlLostOnWps) {
    setWindowReferences(Variant::nothing());
    cd() = Variant::nothing();
    platform::queueMessageBoxAnswer(platform::vbYes);
    run(Variant::nothing());
    ASSERT_EQ(clipboard.size(), 1u);
    const String& report = clipboard[0];
    const String head = u"官方网站 - " + site() +
                        u"\n   （更多软件及高清操作视频下载，更多常用功能的使用帮助）"
                        u"\n1、浏览器控制：False"
                        u"\n   （chrome浏览器:139；驱动:139；软件版本:20250405；电脑:WIN10 64位；"
                        u"\n      基础数据表:Aldemor基础数据表20250301.xlsb）"
                        u"\n2、WPS版本号：21541（安装日期";
    ASSERT_EQ(vb::toUtf8(report.substr(0, head.size())), vb::toUtf8(head));
    const String date = report.substr(head.size(), 8);
    EXPECT_TRUE(std::all_of(date.begin(), date.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        << vb::toUtf8(date);
    EXPECT_EQ(vb::toUtf8(report.substr(head.size() + 8)),
              "）\n3、解决方案：浏览器控制异常，疑为WPS沙箱模式影响！请至WPS “设置 - 工作环境 - 沙箱保护” 取消勾选后重启WPS！"
              "\n\n4、是否转到 “Tavrel小助理（qmHelper）”，了解更多维护操作？");
    // Outside the window with no command, a Yes starts the newest assistant.
    EXPECT_EQ(actions, std::vector<String>{u"start E:\\Tavrel软件\\qmHelper_20250405.exe"});
}

}  // namespace
}  // namespace qm
