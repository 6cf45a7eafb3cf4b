// Scripted dialogs: the same on both systems, so that tests never wait for a person.
#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Each test starts with an empty queue and record and with scripted mode on, so with nothing
// queued every box takes its headless answer instead of waiting for a person. TearDown also clears
// the app title so one test's title does not carry into the next.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        resetDialogs();
        setScriptedDialogs(true);
    }
    void TearDown() override {
        resetDialogs();
        setAppTitle(u"");
    }
};

// Checks that a message box with nothing queued gives exactly headlessAnswer for each button set,
// including sets with extra flags. For example, vbOKCancel + vbExclamation + vbSystemModal is
// 4145, whose low three bits are 1, so the answer is Cancel.
TEST_F(Dialogs, HeadlessAnswers) {
    const std::pair<int32_t, int32_t> cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel, vbCancel},
        {vbAbortRetryIgnore, vbAbort},
        {vbYesNoCancel, vbCancel},
        {vbYesNo, vbNo},
        {vbRetryCancel, vbCancel},
        {vbYesNo + vbQuestion + vbDefaultButton1, vbNo},
        {vbOKCancel + vbExclamation + vbSystemModal, vbCancel},
    };
    for (const auto& [buttons, answer] : cases) {
        EXPECT_EQ(headlessAnswer(buttons), answer) << buttons;
        EXPECT_EQ(messageBox(u"继续？", buttons), answer) << buttons;
    }
    // With nothing queued an input box ends cancelled with empty text, whatever its default.
    const InputBoxResult r = inputBoxEx(u"名称", u"", u"默认");
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.text, u"");
}

TEST_F(Dialogs, QueuedAnswersInOrderAndEveryBoxRecorded) {
    setAppTitle(u"Tavrel助手");
    queueMessageBoxAnswer(vbYes);
    queueInputBoxAnswer(u"张三");
    queueInputBoxCancel();
    queueMessageBoxAnswer(vbRetry);
    // Four answers are queued for five boxes; the fifth falls back to the headless answer.
    EXPECT_EQ(pendingAnswers(), 4u);

    EXPECT_EQ(messageBox(u"1、文件缺失\n是否继续？", vbYesNo + vbQuestion), vbYes);
    EXPECT_EQ(inputBox(u"姓名", u"输入", u"李四"), u"张三");
    const InputBoxResult cancelled = inputBoxEx(u"再次");
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(messageBox(u"重试？", vbRetryCancel, u"安装向导"), vbRetry);
    EXPECT_EQ(pendingAnswers(), 0u);
    EXPECT_EQ(messageBox(u"没有答案", vbYesNo), vbNo);  // queue used up: headless again

    const auto shown = shownDialogs();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].kind, ShownDialog::Kind::MessageBox);
    EXPECT_EQ(shown[0].prompt, u"1、文件缺失\n是否继续？");
    EXPECT_EQ(shown[0].title, u"Tavrel助手");  // no title given: the application's
    EXPECT_EQ(shown[0].buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(shown[0].answer, vbYes);
    EXPECT_EQ(shown[1].kind, ShownDialog::Kind::InputBox);
    EXPECT_EQ(shown[1].title, u"输入");
    EXPECT_EQ(shown[1].defaultText, u"李四");
    EXPECT_EQ(shown[1].input.text, u"张三");
    EXPECT_TRUE(shown[2].input.cancelled);
    EXPECT_EQ(shown[3].title, u"安装向导");
    EXPECT_EQ(shown[4].answer, vbNo);

    resetDialogs();
    EXPECT_TRUE(shownDialogs().empty());
}

TEST_F(Dialogs, AnswersWrittenAsText) {
    // The items are 6, 7, the text a,b"c, Cancel (the empty item), x, the quoted text 42, and 6.
    queueAnswersFromText(u"6,7,\"a,b\"\"c\",,x,\"42\",6");
    EXPECT_EQ(messageBox(u"1", vbYesNo), vbYes);
    EXPECT_EQ(messageBox(u"2", vbYesNo), vbNo);
    EXPECT_EQ(inputBox(u"3"), u"a,b\"c");
    EXPECT_TRUE(inputBoxEx(u"4").cancelled);
    EXPECT_EQ(inputBox(u"5"), u"x");
    // A quoted number is text: a message box given it answers as no one would.
    EXPECT_EQ(messageBox(u"6", vbOKCancel), vbCancel);
    // An input box takes a number as the text typed.
    EXPECT_EQ(inputBox(u"7"), u"6");
    EXPECT_EQ(pendingAnswers(), 0u);
}

TEST_F(Dialogs, DefaultTitleIsTheProgramName) {
    setAppTitle(u"");
    // With the title cleared, appTitle falls back to the program's own file name.
    EXPECT_EQ(appTitle(), u"qm_platform_tests");
    messageBox(u"x");
    EXPECT_EQ(shownDialogs().back().title, u"qm_platform_tests");
}

}  // namespace

namespace {

// A plain test without the fixture, so it resets and turns scripted mode on itself and resets
// again at the end. A queued text answers a picker, while a queued Cancel and an empty queue both
// give nullopt.
TEST(FolderPicker, AnsweredFromTheQueueAndCancelledHeadless) {
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    platform::queueInputBoxAnswer(u"D:\\x");
    platform::queueInputBoxCancel();
    EXPECT_EQ(platform::pickFolder(u"请选择文件夹"), vb::String(u"D:\\x"));
    EXPECT_EQ(platform::pickFolder(u"请选择文件夹"), std::nullopt);
    EXPECT_EQ(platform::pickFolder(u"请选择文件夹"), std::nullopt);  // nothing queued
    const auto shown = platform::shownDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, platform::ShownDialog::Kind::FolderPicker);
    EXPECT_EQ(shown[0].title, u"请选择文件夹");
    EXPECT_TRUE(shown[2].input.cancelled);
    platform::resetDialogs();
}

}  // namespace
