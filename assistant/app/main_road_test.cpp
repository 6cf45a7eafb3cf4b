// The start-up road on the headless window (both targets): the window up at once while the
// listing is held, the download rows after its reply, the command-line road, the closing.
#include "assistant/app/main_road.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/window_refs.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/my_class_setup.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/path_world.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using net::testing::HttpFixture;
using vb::String;

constexpr const char16_t* kSeparator = u"--- 以下为通关程序工作簿 -------------";

std::vector<String> vectorTexts(const vb::Variant& v) {
    std::vector<String> out;
    const vb::Array& a = v.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(vb::CStr(a.get(i)));
    return out;
}

std::vector<String> prompts() {
    std::vector<String> out;
    for (const auto& d : platform::shownDialogs()) out.push_back(d.prompt + u" | " + d.title);
    return out;
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        ASSERT_TRUE(world.ready());
        // A valid main folder: the lookup while the window is up offers nothing.
        world.file(u"D:\\Tavrel软件\\program\\SeleniumBasic_1.exe", "s");
        world.file(u"D:\\Tavrel软件\\program\\chrome_installer1.exe", "c");
        resetCatalogueForTests();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        fixture.putObject(bucketHost, u"qmHelper_20250826.exe", "a");
        fixture.putObject(bucketHost, u"Miravel助手20250301.xlsm", "w");
        fixture.putObject(bucketHost, u"Tavrel软件安装包.zip", "p");
        fixture.putObject(bucketHost, u"readme.txt", "not offered");
    }
    void TearDown() override {
        release();  // a held reply must not keep the worker
        resetMainRoadForTests();
        resetCatalogueForTests();
        platform::resetDialogs();
        platform::setAppTitle(u"");
    }

    void hold() { fixture.setControl(bucketHost, "{\"hold\": \"" + vb::toUtf8(releaseName) + "\"}"); }
    void release() {
        if (fixture.available()) fixture.release(releaseName);
    }
    window::Control& list(const char16_t* name) { return theWindow()->ctl(name); }

    HttpFixture fixture;
    String endpoint = u"obs." + HttpFixture::uniqueDomain();
    String bucketHost = u"tavrel." + endpoint;
    String releaseName = u"release-" + HttpFixture::uniqueDomain();
    settings::testing::ScopedSetting host{settings::kStorageEndpointHost, endpoint};
    qm::testing::PathWorld world;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry registryScope{registry};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    platform::ScopedOwnEndHook ownEnd;
    const std::vector<String> offered = {u"qmHelper_20250826.exe", u"Tavrel软件安装包.zip", kSeparator,
                                         u"Miravel助手20250301.xlsm"};
};

TEST_F(StartUp, TheWindowIsUpWhileTheListingIsHeldAndAReadWaitsForItsRows) {
    hold();
    runMain(u"");
    ASSERT_NE(theWindow(), nullptr);
    EXPECT_TRUE(theWindow()->visible());
    EXPECT_EQ(CurrentForm().objectPtr(), static_cast<vb::Object*>(theWindow()));
    EXPECT_EQ(oUF().objectPtr(), CurrentForm().objectPtr());
    EXPECT_EQ(list(u"List1").rows(), vectorTexts(ConfigItemRows()));
    EXPECT_EQ(list(u"List2").rows(), vectorTexts(LocationRows()));
    EXPECT_EQ(list(u"List1").listIndex(), 0) << "a valid main folder";
    EXPECT_EQ(list(u"Label2").caption(), WelcomeText());
    EXPECT_EQ(list(u"appName").caption(), platform::currentProgramName());
    EXPECT_TRUE(list(u"List3").fillPending()) << "the reply is held";

    // A read while the reply is held waits for it; the release comes from another thread.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        release();
    });
    const int32_t count = list(u"List3").listCount();
    releaser.join();
    EXPECT_EQ(count, int32_t(offered.size()));
    EXPECT_EQ(list(u"List3").rows(), offered);
    EXPECT_EQ(fixture.requests(bucketHost).size(), 1u) << "one request per run";
    EXPECT_TRUE(platform::shownDialogs().empty());
}

// The help panel as the user meets it: a button's hint, then the welcome text again once
// the mouse is over the window's background.
TEST_F(StartUp, TheBackgroundBringsBackTheWelcomeText) {
    runMain(u"");
    ASSERT_NE(theWindow(), nullptr);
    ASSERT_FALSE(WelcomeText().empty());
    window::环境配置& form = *theWindow();
    form.input({window::InputKind::Move, &form.ctl(u"Frame7")});
    ASSERT_NE(list(u"Label2").caption(), WelcomeText()) << "the button's hint";
    form.input({window::InputKind::Move, nullptr});
    EXPECT_EQ(list(u"Label2").caption(), WelcomeText());
}

TEST_F(StartUp, TheReplyFillsTheListAtAPumpWithoutARead) {
    runMain(u"");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (list(u"List3").fillPending() && std::chrono::steady_clock::now() < until) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(list(u"List3").fillPending());
    EXPECT_EQ(list(u"List3").rows(), offered);
}

TEST_F(StartUp, AListingWithoutTheMakersWorkbooksHasNoSeparator) {
    fixture.removeObject(bucketHost, u"Miravel助手20250301.xlsm");
    runMain(u"");
    EXPECT_EQ(list(u"List3").rows(), (std::vector<String>{u"qmHelper_20250826.exe", u"Tavrel软件安装包.zip"}));
}

TEST_F(StartUp, AFailedListingLeavesTheDownloadListEmpty) {
    struct Case {
        const char* control;     // the host's behaviour, or null: a host that does not resolve
        const char16_t* prompt;  // the box shown over the open window, or null: none
    };
    const Case cases[] = {
        {"{\"status\": 403}", u"请求失败，状态码：403"},
        {"{\"broken_xml\": true}", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control ? c.control : "unreachable");
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        std::optional<settings::testing::ScopedSetting> nowhere;
        if (c.control)
            fixture.setControl(bucketHost, c.control);
        else
            nowhere.emplace(settings::kStorageEndpointHost, u"obs.example.org");
        runMain(u"");
        EXPECT_TRUE(theWindow()->visible());
        EXPECT_EQ(list(u"List3").listCount(), 0);
        const auto shown = prompts();
        if (c.prompt) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], String(c.prompt) + u" | Tavrel助手");
        } else if (!c.control) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].starts_with(u"XML解析错误：")) << vb::toUtf8(shown[0]);
        }
        resetMainRoadForTests();
    }
}

TEST_F(StartUp, TheCommandLineRoad) {
    struct Case {
        const char16_t* text;
        bool ended;       // the process ended
        bool window;      // the window was created and shown
        const char16_t* box;
    };
    const Case cases[] = {
        {u"{false_||_:_,_true} msgbox:hello,world!", true, false, u"hello,world!"},
        // Both fields false: the commands ran and nothing would ever end a windowless process.
        {u"{false_||_:_,_false} msgbox:x", true, false, u"x"},
        {u"{true_||_:_,_true} msgbox:y", false, true, u"y"},
        {u"msgbox:z", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.text));
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        bool ended = false;
        try {
            runMain(c.text);
        } catch (const platform::OwnProcessEnded& e) {
            ended = true;
            EXPECT_EQ(e.exitCode, 0);
        }
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(theWindow() != nullptr && theWindow()->visible(), c.window);
        if (c.window) {
            EXPECT_EQ(CurrentForm().objectPtr(), static_cast<vb::Object*>(theWindow()));
        } else {
            EXPECT_TRUE(fixture.requests(bucketHost).empty()) << "no window, no listing";
        }
        const auto shown = prompts();
        if (c.box) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], String(c.box) + u" | Tavrel助手");
        } else {
            EXPECT_TRUE(shown.empty());
        }
        resetMainRoadForTests();
        fixture.clearRequests(bucketHost);
    }
}

// A newcomer without the main folder: the builds while the window is up (its activation, the
// list executor's and the wizard executor's for one 验证检测) offer the installation package
// once in the run; later builds ask nothing.
TEST_F(StartUp, WithoutAMainFolderThePackageIsOfferedOncePerRun) {
    constexpr char16_t kOffer[] = u"Tavrel软件主目录不存在，缺少基本配置环境！\n"
                                  u"1、点击“否”，放弃建立Tavrel软件主目录，部分功能将受限！\n"
                                  u"2、点击“是”，立即后台下载安装包（约400M大小），请等待一段时间；\n"
                                  u"3、安装包下载完成后，将自动建立Tavrel软件主目录，并进入后续操作流程！";
    constexpr char16_t kCheckQuestion[] = u"运行环境不完善，将下载安装包（250M左右）！\r\n是否立即下载？";
    struct Case {
        const char* name;
        int32_t answer;
        const char16_t* requested;  // the end of the object's name the answer fetched
        bool minimalFolder;         // the folders and the program under the recommended folder
    };
    const Case cases[] = {
        {"Yes: the installation package, fetched before the build goes on", platform::vbYes,
         u".zip", false},
        {"No: a minimal folder with the assistant's program", platform::vbNo, u"qmHelper_20250826.exe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PathWorld::remove(u"D:\\Tavrel软件");
        resetCatalogueForTests();
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        platform::queueMessageBoxAnswer(c.answer);
        fixture.clearRequests(bucketHost);
        runMain(u"");
        ASSERT_NE(theWindow(), nullptr);
        // The objects fetched (listings aside) by the time the start returned.
        std::set<String> fetched;
        for (const auto& r : fixture.requests(bucketHost))
            if (r.method == u"GET" && r.path.find(u"list-type") == String::npos) fetched.insert(r.path);
        ASSERT_EQ(fetched.size(), 1u);
        EXPECT_TRUE(fetched.begin()->ends_with(c.requested)) << vb::toUtf8(*fetched.begin());
        const bool made = c.minimalFolder;
        EXPECT_EQ(platform::folderExists(u"D:\\Tavrel软件\\program\\workbooks"), made);
        EXPECT_EQ(platform::folderExists(u"D:\\Tavrel软件\\program\\.zolv"), made);
        EXPECT_EQ(platform::fileExists(u"D:\\Tavrel软件\\qmHelper_20250826.exe"), made);
        EXPECT_EQ(MainFolderPath(), u"D:\\Tavrel软件\\");

        // A later build: the folder as found, "" while the package brought none (offline).
        myClassSetup().get_qmHelper初始参数();
        EXPECT_EQ(MainFolderPath(), made ? u"D:\\Tavrel软件\\" : u"");

        // One 验证检测 from the window: the list executor and the wizard's executor build the
        // catalogue again.
        window::环境配置& form = *theWindow();
        list(u"List1").setListIndex(0);
        list(u"List1").setSelected(0, true);
        form.input({window::InputKind::Down, &form.ctl(u"Label7")});
        form.input({window::InputKind::Up, &form.ctl(u"Label7")});

        int offers = 0, checkQuestions = 0, checkResults = 0;
        for (const auto& d : platform::shownDialogs()) {
            if (d.prompt == kOffer) {
                ++offers;
                EXPECT_EQ(d.title, u"Orsanto");
                EXPECT_EQ(d.buttons, platform::vbYesNo) << "no icon";
            }
            if (d.prompt == kCheckQuestion) ++checkQuestions;
            if (d.prompt.find(u"验证结果：") != String::npos) ++checkResults;
        }
        EXPECT_EQ(offers, 1);
        EXPECT_EQ(checkResults, 1) << "the check ran";
        // The check, which asks this itself, ends at its pre-check here (no Chrome): so every
        // such question would be a build's.
        EXPECT_EQ(checkQuestions, 0);
        resetMainRoadForTests();
        // The package lands on the prefix's desktop, which the other test programs share: left
        // there, it would be "a package already on the desktop" to their main-folder questions.
        testing::PathWorld::remove(world.desktop() + u"Tavrel软件安装包.zip");
    }
}

// An object that writes its name down when the last reference to it goes.
class Released : public vb::Object {
public:
    Released(std::vector<String>& log, String name) : log_(log), name_(std::move(name)) {}
    ~Released() override { log_.push_back(name_); }
    String typeName() const override { return u"Object"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind, vb::Args) override { vb::raiseNoSuchMember(name); }

private:
    std::vector<String>& log_;
    String name_;
};

TEST_F(StartUp, ClosingReleasesTheWorkbookThenTheHostAndEndsAtOnceAlsoInsideAWait) {
    clock.onPump([](uint64_t) { window::Form::deliverPosted(); });
    runMain(u"");
    std::vector<String> log;
    for (bool insideAWait : {false, true}) {
        SCOPED_TRACE(insideAWait ? "inside a pumping wait" : "directly");
        log.clear();
        xlApp = vb::Variant(vb::ObjectRef(vb::makeRef<Released>(log, u"xlApp")));
        xlBook = vb::Variant(vb::ObjectRef(vb::makeRef<Released>(log, u"xlBook")));
        bool after = false;
        try {
            if (insideAWait) {
                // A close that arrives while an operation waits with the window served.
                window::环境配置* form = theWindow();
                form->postTask([form] { form->queryUnload(); });
                myClassStartup().aWait(2, true, 20);
            } else {
                theWindow()->queryUnload();
            }
            after = true;
        } catch (const platform::OwnProcessEnded& e) {
            EXPECT_EQ(e.exitCode, 0);
        }
        EXPECT_FALSE(after) << "nothing runs after the close";
        EXPECT_EQ(log, (std::vector<String>{u"xlBook", u"xlApp"}));
        EXPECT_TRUE(xlBook.isNothing());
        EXPECT_TRUE(xlApp.isNothing());
    }
}

}  // namespace
}  // namespace qm
