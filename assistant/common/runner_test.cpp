#include <gtest/gtest.h>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/start_param.h"
#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "runtime/convert.h"

namespace qm {
namespace {

// Runs a string and writes down what it did, in order: boxes with text and title, calls
// through the wizard binding with their items, then how the run ended.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        platform::setAppTitle(u"Tavrel助手");
    }
    void TearDown() override {
        platform::resetDialogs();
        platform::setAppTitle(u"");
    }

    // The boxes shown since the last look.
    void noteBoxes() {
        const auto boxes = platform::shownDialogs();
        for (; seen < boxes.size(); ++seen) {
            const auto& b = boxes[seen];
            const char16_t* kind = b.kind == platform::ShownDialog::Kind::MessageBox ? u"box " : u"input ";
            log.push_back(kind + b.prompt + u" | " + b.title);
        }
    }

    std::vector<vb::String> run(vb::String text) {
        log.clear();
        seen = 0;
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        WizardBinding recorders;
        recorders.set_Tavrel软件安装向导_2 = [&](vb::Variant& item, vb::Variant& path) {
            noteBoxes();
            log.push_back(u"item [" + vb::CStr(item) + u"] path [" + vb::CStr(path) + u"]");
        };
        recorders.form_列表框点击处理qmHelper_2 = [&](vb::Variant& item, int16_t action, const vb::Variant& list) {
            noteBoxes();
            log.push_back(u"list [" + vb::CStr(item) + u"] " + vb::CStr(vb::Variant(action)) +
                          (list.isNothing() ? u" no list" : u" a list"));
        };
        ScopedWizardBinding binding(std::move(recorders));
        windowOpener() = [&] {
            noteBoxes();
            log.push_back(u"window shown");
        };
        platform::ScopedOwnEndHook hook;
        try {
            myClassStartup().set_启动参数控制qmHelper(text);
            noteBoxes();
            // After showing the window the runner returns too: the window is its outcome.
            if (log.empty() || log.back() != u"window shown") log.push_back(u"returned");
        } catch (const platform::OwnProcessEnded& e) {
            noteBoxes();
            log.push_back(u"process ended " + vb::CStr(vb::Variant(e.exitCode)));
        }
        windowOpener() = nullptr;
        return log;
    }

    std::vector<vb::String> log;
    size_t seen = 0;
};

TEST_F(Runner, CarriesOutTheStringThenShowsTheWindowEndsOrReturns) {
    using L = std::vector<vb::String>;
    const vb::String ended = u"process ended 0";
    struct Case {
        const char16_t* text;
        L transcript;
    };
    const Case cases[] = {
        // The value of a box is not cut at the comma.
        {u"{false_||_:_,_true} msgbox:hello,world!", {u"box hello,world! | Tavrel助手", ended}},
        {u"{false_||_:_,_true} MsgBox:a||INPUTBOX:b", {u"box a | Tavrel助手", u"input b | Tavrel助手", ended}},
        // The remedies the environment check hands over, verbatim.
        {u"{true_||_:_,_true} 执行操作:注册dll文件", {u"item [注册dll文件] path []", u"window shown"}},
        {u"{false_||_:_,_true} 执行操作:更新dll文件", {u"item [更新dll文件] path []", ended}},
        {u"{false_||_:_,_true} 执行操作:安装chrome浏览器,设置chrome浏览器启动参数",
         {u"item [安装chrome浏览器] path []", u"item [设置chrome浏览器启动参数] path []", ended}},
        {u"{false_||_:_,_true} 执行操作:更新驱动chromedriver", {u"item [更新驱动chromedriver] path []", ended}},
        {u"{false_||_:_,_true} 执行操作:设置chrome浏览器启动参数", {u"item [设置chrome浏览器启动参数] path []", ended}},
        // Items keep their blanks; the executor's actions by command.
        {u"{false_||_:_,_true} 下载文件:a, b||归档文件:c||打开位置:d",
         {u"list [a] 3 no list", u"list [ b] 3 no list", u"list [c] 2 no list", u"list [d] 4 no list", ended}},
        {u"{false_||_:_,_true} 下载文件:", {ended}},
        {u"{false_||_:_,_false} msgbox:x", {u"box x | Tavrel助手", u"returned"}},
        // No header: nothing runs, the window shows (field 0 is missing).
        {u"msgbox:x", {u"window shown"}},
        {u"{false_||_:_,_true}", {ended}},
        {u"{false_||_:_,_true} unknown:1,2||msgbox:y", {u"box y | Tavrel助手", ended}},
        // A value holding a second name-value separator is cut there.
        {u"{false_||_:_,_true} msgbox:a:b", {u"box a | Tavrel助手", ended}},
        // A lone name has no value: nothing runs, boxes included.
        {u"{false_||_:_,_true} msgbox", {ended}},
        // Fields as truth values: numbers as CBool reads them, other texts and missing ones true.
        {u"{0_||_:_,_1} msgbox:n", {u"box n | Tavrel助手", ended}},
        {u"{0_||_:_,_0} msgbox:n", {u"box n | Tavrel助手", u"returned"}},
        {u"{2.5_||_:_,_0}", {u"window shown"}},
        {u"{FALSE_||_:_,_False}", {u"returned"}},
        {u"{yes_||_:_,_false}", {u"window shown"}},
        {u"{false_||_:_,_maybe}", {ended}},
        {u"{false_||_:}", {ended}},
        // Other separators; a header without field 3 does not cut values.
        {u"{false_;_=_|_false} 归档文件=x|y;打开位置=z", {u"list [x] 2 no list", u"list [y] 2 no list",
                                                         u"list [z] 4 no list", u"returned"}},
        {u"{false_||_:} 下载文件:a,b", {u"list [a,b] 3 no list", ended}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.text), c.transcript) << vb::toUtf8(c.text);
}

TEST_F(Runner, AnEmptyStringIsThisProcesssOwnWrittenBack) {
    vb::String command;
    windowOpener() = [] {};
    platform::ScopedOwnEndHook hook;
    try {
        myClassStartup().set_启动参数控制qmHelper(command);
    } catch (const platform::OwnProcessEnded&) {
    }
    windowOpener() = nullptr;
    EXPECT_EQ(command, kj::ownStartString());
}

TEST_F(Runner, AFailingCommandDoesNotStopTheRun) {
    WizardBinding failing;
    std::vector<vb::String> items;
    failing.set_Tavrel软件安装向导_2 = [&](vb::Variant& item, vb::Variant&) {
        items.push_back(vb::CStr(item));
        vb::raise(5);
    };
    ScopedWizardBinding binding(std::move(failing));
    vb::String text = u"{false_||_:_,_false} 执行操作:a,b||msgbox:after";
    myClassStartup().set_启动参数控制qmHelper(text);
    EXPECT_EQ(items, (std::vector<vb::String>{u"a", u"b"}));
    ASSERT_EQ(platform::shownDialogs().size(), 1u);
    EXPECT_EQ(platform::shownDialogs()[0].prompt, u"after");
}

}  // namespace
}  // namespace qm
