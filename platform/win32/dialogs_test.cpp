// The real boxes, clicked by a helper thread. They need a desktop (Wine with an X display,
// e.g. under xvfb-run); without one they are skipped.
#include "platform/dialogs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace platform;

bool haveDesktop() {
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!w) return false;
    DestroyWindow(w);
    return true;
}

// Finds the box by its title, lets `act` work on it, and gives up after five seconds.
class Clicker {
public:
    template <class F>
    Clicker(const wchar_t* title, F act)
        : thread_([this, title = std::wstring(title), act] {
              for (int i = 0; i < 250 && !found_; ++i) {
                  // Visible only once WM_INITDIALOG has filled it in.
                  HWND box = FindWindowW(L"#32770", title.c_str());
                  if (box && IsWindowVisible(box)) {
                      found_ = true;
                      act(box);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~Clicker() { thread_.join(); }
    bool found() const { return found_; }

private:
    std::atomic<bool> found_{false};
    std::thread thread_;
};

class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDesktop()) GTEST_SKIP() << "no desktop to show a box on";
        resetDialogs();  // not scripted: the real boxes
    }
    void TearDown() override { resetDialogs(); }
};

TEST_F(RealDialogs, MessageBoxReturnsTheButtonPressed) {
    int32_t answer = 0;
    {
        Clicker c(L"QM测试框", [](HWND box) { PostMessageW(box, WM_COMMAND, IDNO, 0); });
        answer = messageBox(u"是否继续？", vbYesNoCancel + vbQuestion, u"QM测试框");
    }
    EXPECT_EQ(answer, vbNo);
    ASSERT_EQ(shownDialogs().size(), 1u);
    EXPECT_EQ(shownDialogs()[0].answer, vbNo);
}

TEST_F(RealDialogs, InputBoxShowsTheDefaultAndReturnsTheText) {
    std::wstring shownDefault;
    InputBoxResult typed;
    {
        Clicker c(L"QM输入框", [&shownDefault](HWND box) {
            wchar_t buf[64] = {};
            GetDlgItemTextW(box, 101, buf, 64);
            shownDefault = buf;
            SetDlgItemTextW(box, 101, L"新的文字");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        typed = inputBoxEx(u"请输入名称", u"QM输入框", u"默认值");
    }
    EXPECT_EQ(shownDefault, L"默认值");
    EXPECT_FALSE(typed.cancelled);
    EXPECT_EQ(typed.text, u"新的文字");

    InputBoxResult cancelled;
    {
        Clicker c(L"QM输入框", [](HWND box) { PostMessageW(box, WM_COMMAND, IDCANCEL, 0); });
        cancelled = inputBoxEx(u"请输入名称", u"QM输入框", u"默认值");
    }
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.text, u"");
}

}  // namespace
