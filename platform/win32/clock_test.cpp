#include "platform/clock.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

bool messageWaiting(UINT msg) {
    MSG m;
    return PeekMessageW(&m, nullptr, msg, msg, PM_NOREMOVE) != 0;
}

void drain(UINT msg) {
    MSG m;
    while (PeekMessageW(&m, nullptr, msg, msg, PM_REMOVE)) {
    }
}

// A wait handles the thread's messages; a plain sleep leaves them queued.
TEST(Win32Clock, WaitPumpsSleepDoesNot) {
    const UINT msg = WM_APP + 7;
    drain(msg);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), msg, 0, 0));
    platform::sleep(60);
    EXPECT_TRUE(messageWaiting(msg));
    platform::waitFor(60);
    EXPECT_FALSE(messageWaiting(msg));
}

// WM_QUIT is for the thread's own message loop: pumping must leave it there.
TEST(Win32Clock, PumpKeepsQuit) {
    drain(WM_QUIT);
    PostQuitMessage(3);
    platform::pumpMessages();
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
