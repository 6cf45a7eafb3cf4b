// The browser's initialisation on a process world (a browser running or not), scripted
// answers and a fake clock, on the standard profile of the test's computer.
#include <gtest/gtest.h>

#include "assistant/common/testing/fake_controls.h"
#include "assistant/common/window_refs.h"
#include "assistant/setup/my_html_setup.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

constexpr char kProfile[] = R"({"download":{"default_directory":"E:\\old"},"profile":{"name":"用户1"}})";

class ChromeInitialisation : public ::testing::Test {
protected:
    explicit ChromeInitialisation(bool withD = true) : world(withD) {}
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        file = world.appData() + u"Local\\Google\\Chrome\\User Data\\Default\\Preferences";
        world.file(file, kProfile);
    }
    void TearDown() override { platform::resetDialogs(); }
    void runChrome() { processes.add({.id = 51, .imageName = u"chrome.exe", .fullPath = u"C:\\x\\chrome.exe"}); }
    std::string written() const { return platform::readFile(file).value_or(""); }
    std::vector<String> prompts() const {
        std::vector<String> out;
        for (const auto& d : platform::shownDialogs()) out.push_back(d.prompt);
        return out;
    }

    qm::testing::PathWorld world;
    platform::ProcessWorld processes;
    platform::ScopedProcessService scopedProcesses{processes};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock{clock};
    String file;
};

TEST_F(ChromeInitialisation, BrowserRunningOrNotQuestionOrNot) {
    const String question = u"Chrome浏览器进程将关闭，是否继续设置？";
    const String done = u"chrome浏览器初始化完成！";
    struct Case {
        const char* label;
        bool running;
        bool ts;
        int32_t answer;  // 0: none queued
        bool result;
        std::vector<String> shown;
        bool applied;
    };
    const Case cases[] = {
        {"not running, with messages: no question", false, true, 0, true, {done}, true},
        {"running, declined", true, true, platform::vbNo, false, {question}, false},
        {"running, accepted", true, true, platform::vbYes, true, {question, done}, true},
        {"running, silent", true, false, 0, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.file(file, kProfile);
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        if (c.answer) platform::queueMessageBoxAnswer(c.answer);
        if (c.running) runChrome();
        const size_t endingsBefore = processes.endings().size();
        String path = u"D:\\Chrome下载";
        EXPECT_EQ(myHTMLSetup().set_初始化chrome浏览器(path, c.ts), c.result);
        EXPECT_EQ(prompts(), c.shown);
        if (c.answer) {
            EXPECT_EQ(platform::shownDialogs()[0].title, u"初始化浏览器提示");
        }
        EXPECT_EQ(processes.endings().size() > endingsBefore, c.running && c.result) << "a running browser is ended unless declined";
        EXPECT_EQ(path, u"D:\\Chrome下载") << "single backslashes, as given";
        if (c.applied) {
            EXPECT_NE(written().find(R"("download":{"default_directory":"D:\\Chrome下载","directory_upgrade":true,"prompt_for_download":false})"),
                      std::string::npos)
                << written();
            EXPECT_NE(written().find(R"("bookmark_bar":{"show_on_all_tabs":true})"), std::string::npos);
        } else {
            EXPECT_EQ(written(), kProfile);
        }
        for (const auto& p : processes.processes()) processes.remove(p.id);
    }
}

TEST_F(ChromeInitialisation, AComboBoxOfTheCurrentFormGivesTheFolder) {
    auto form = vb::makeRef<testing::FakeForm>();
    form->add(u"TextBox", {{u"Tag", Variant(u"浏览器下载路径")}, {u"Value", Variant(u"F:\\textbox")}});
    auto combo = form->add(u"ComboBox", {{u"Tag", Variant(u"浏览器下载路径")}, {u"Value", Variant(u"E:\\我的下载")}});
    setWindowReferences(Variant(vb::ObjectRef(form)));

    String path = u"D:\\Chrome下载";
    EXPECT_TRUE(myHTMLSetup().set_初始化chrome浏览器(path, false));
    EXPECT_EQ(path, u"E:\\我的下载");
    EXPECT_NE(written().find(R"("default_directory":"E:\\我的下载")"), std::string::npos);
    EXPECT_TRUE(combo->writes.empty()) << "an existing drive: the combo box keeps its text";

    // A drive that does not exist moves to C:, in the combo box too.
    combo->properties[u"Value"] = Variant(u"Q:\\下载");
    EXPECT_TRUE(myHTMLSetup().set_初始化chrome浏览器(path, false));
    EXPECT_EQ(path, u"C:\\下载");
    EXPECT_EQ(combo->get(u"Value"), Variant(u"C:\\下载"));
    setWindowReferences(Variant::nothing());
}

TEST_F(ChromeInitialisation, SettingsThatCannotBeReadStillAnswerTrue) {
    qm::testing::PathWorld::remove(file);
    String path = u"D:\\Chrome下载";
    EXPECT_TRUE(myHTMLSetup().set_初始化chrome浏览器(path, false));
    EXPECT_FALSE(platform::fileExists(file));
}

class ChromeInitialisationWithoutD : public ChromeInitialisation {
protected:
    ChromeInitialisationWithoutD() : ChromeInitialisation(false) {}
};

TEST_F(ChromeInitialisationWithoutD, TheFolderMovesToC) {
    String path = u"D:\\Chrome下载";
    EXPECT_TRUE(myHTMLSetup().set_初始化chrome浏览器(path, false));
    EXPECT_EQ(path, u"C:\\Chrome下载");
    EXPECT_NE(written().find(R"("default_directory":"C:\\Chrome下载")"), std::string::npos) << written();
}

}  // namespace
}  // namespace qm
